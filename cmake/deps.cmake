# All dependencies come from Debian packages (tools/setup.sh installs them).
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_path(STB_INCLUDE_DIR stb/stb_truetype.h REQUIRED)
# stb is included as <stb/...> from a directory that holds only stb/, so that
# nothing else from the system include directory leaks in through it.
set(JOSUE_STB_DIR ${CMAKE_BINARY_DIR}/stb-include)
file(MAKE_DIRECTORY ${JOSUE_STB_DIR})
if(NOT EXISTS ${JOSUE_STB_DIR}/stb)
  file(CREATE_LINK ${STB_INCLUDE_DIR}/stb ${JOSUE_STB_DIR}/stb SYMBOLIC)
endif()
add_library(josue_stb INTERFACE)
target_include_directories(josue_stb SYSTEM INTERFACE ${JOSUE_STB_DIR})
