# All dependencies come from Debian packages (tools/setup.sh installs them).

# Header-only libraries are included as <stb/...> and <nlohmann/...> from a
# directory of their own that holds only that folder, so that nothing else
# from the system include directory leaks in through it (nlohmann's own CMake
# target adds the whole system include directory, which a cross build, the
# web one, must never see). They are found on the build machine even in the
# web build, whose toolchain otherwise looks only inside its own sysroot.
function(header_folder target folder probe)
  string(TOUPPER ${folder} upper)
  find_path(${upper}_INCLUDE_DIR ${folder}/${probe} REQUIRED PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
  set(dir ${CMAKE_BINARY_DIR}/${folder}-include)
  file(MAKE_DIRECTORY ${dir})
  if(NOT EXISTS ${dir}/${folder})
    file(CREATE_LINK ${${upper}_INCLUDE_DIR}/${folder} ${dir}/${folder} SYMBOLIC)
  endif()
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE ${dir})
endfunction()

header_folder(stb_headers stb stb_truetype.h)
header_folder(nlohmann_headers nlohmann json.hpp)

# No threads on the web (they need cross-origin isolation that static hosts
# cannot send): an empty target stands in for them there.
add_library(thread_support INTERFACE)
if(NOT EMSCRIPTEN)
  find_package(Threads REQUIRED)
  target_link_libraries(thread_support INTERFACE Threads::Threads)
endif()
