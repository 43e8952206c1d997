# Every target of ours gets the same warning and sanitizer flags.
add_library(build_flags INTERFACE)
target_compile_options(build_flags INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
  -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual -Wnull-dereference -Wformat=2)
if(JOSUE_WERROR)
  target_compile_options(build_flags INTERFACE -Werror)
endif()
if(JOSUE_SANITIZE)
  target_compile_options(build_flags INTERFACE -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow -fno-omit-frame-pointer)
  target_link_options(build_flags INTERFACE -fsanitize=address,undefined,float-cast-overflow)
endif()
if(JOSUE_TSAN)
  target_compile_options(build_flags INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(build_flags INTERFACE -fsanitize=thread)
endif()
if(JOSUE_FUZZ)
  # Every library gets the fuzzer's coverage; the fuzz targets add libFuzzer's
  # main. Float-to-int overflow is undefined and counts as a finding.
  target_compile_options(build_flags INTERFACE -fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow
    -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(build_flags INTERFACE -fsanitize=address,undefined,float-cast-overflow)
endif()
