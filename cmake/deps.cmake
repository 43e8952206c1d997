# All dependencies come from Debian packages (tools/setup.sh installs them).
# The header-only libraries are found on the build machine even in the web
# build, whose toolchain otherwise looks only inside its own sysroot.
find_path(NLOHMANN_INCLUDE_DIR nlohmann/json.hpp REQUIRED PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
find_path(STB_INCLUDE_DIR stb/stb_truetype.h REQUIRED PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
# No threads on the web (they need cross-origin isolation that static hosts
# cannot send): an empty target stands in for them there.
if(EMSCRIPTEN)
  add_library(josue_threads INTERFACE)
else()
  find_package(Threads REQUIRED)
  add_library(josue_threads INTERFACE)
  target_link_libraries(josue_threads INTERFACE Threads::Threads)
endif()
# stb is included as <stb/...> from a directory that holds only stb/, so that
# nothing else from the system include directory leaks in through it.
set(JOSUE_STB_DIR ${CMAKE_BINARY_DIR}/stb-include)
file(MAKE_DIRECTORY ${JOSUE_STB_DIR})
if(NOT EXISTS ${JOSUE_STB_DIR}/stb)
  file(CREATE_LINK ${STB_INCLUDE_DIR}/stb ${JOSUE_STB_DIR}/stb SYMBOLIC)
endif()
add_library(josue_stb INTERFACE)
target_include_directories(josue_stb SYSTEM INTERFACE ${JOSUE_STB_DIR})
# nlohmann-json the same way: its own CMake target adds the whole system
# include directory, which a cross build (the web one) must never see.
set(JOSUE_JSON_DIR ${CMAKE_BINARY_DIR}/json-include)
file(MAKE_DIRECTORY ${JOSUE_JSON_DIR})
if(NOT EXISTS ${JOSUE_JSON_DIR}/nlohmann)
  file(CREATE_LINK ${NLOHMANN_INCLUDE_DIR}/nlohmann ${JOSUE_JSON_DIR}/nlohmann SYMBOLIC)
endif()
add_library(josue_json INTERFACE)
target_include_directories(josue_json SYSTEM INTERFACE ${JOSUE_JSON_DIR})
