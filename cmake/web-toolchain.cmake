# The web build: Debian's emscripten, found through emcc on PATH (its
# wrapper lives inside the emscripten tree, next to the CMake platform file).
find_program(JOSUE_EMCC emcc REQUIRED)
get_filename_component(JOSUE_EMCC_REAL "${JOSUE_EMCC}" REALPATH)
get_filename_component(JOSUE_EMSCRIPTEN_ROOT "${JOSUE_EMCC_REAL}" DIRECTORY)
include("${JOSUE_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")
# The engine aborts a step by throwing: native wasm exceptions, which every
# current browser runs (emscripten otherwise drops exceptions).
# SIMD (every current browser has it) lets the compiler widen the pixel loops.
# No run-time type information: nothing asks a type its name (the engine
# keys its services by address), and its names were ~35 KB of the wasm. The
# thrown types keep theirs, for catch.
# Bulk memory makes each memcpy, memmove and memset one wasm instruction: the
# size-optimised C library would otherwise copy a byte at a time, and a
# scroll moves megabytes of rows each frame.
# Link-time optimisation drops and merges code across the libraries and
# emscripten's own (7 KB of the gzipped wasm) without slowing a frame.
set(CMAKE_CXX_FLAGS_INIT "-fwasm-exceptions -msimd128 -fno-rtti -mbulk-memory -flto")
set(CMAKE_C_FLAGS_INIT "-fwasm-exceptions -mbulk-memory -flto")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fwasm-exceptions -flto")
