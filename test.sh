#!/bin/sh
# Sets up, builds and passes the tests: the code's one face (clang-format over
# every tracked C++ file), then warnings as errors, AddressSanitizer
# and UndefinedBehaviorSanitizer, then the thread tests under ThreadSanitizer,
# then the web app's site and its tests in Chromium, then a short run of each
# fuzzer (tests/fuzz/run.sh). Each part says how long it took.
set -eu
cd "$(dirname "$0")"
tools/setup.sh --tests
JOBS=$(nproc)
export JOBS
part() {
    start=$(date +%s)
    "$@"
    echo "test.sh: $* took $(( $(date +%s) - start )) s"
}
# Every C++ file as .clang-format has it; fix with clang-format -i FILE.
code_format() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
    else
        find app content engine hosts tests bench tools \( -name '*.cpp' -o -name '*.h' \) -print0 |
            xargs -0 clang-format --dry-run --Werror
    fi
}
tests_with_sanitizers() {
    cmake --preset test >/dev/null
    cmake --build --preset test -j "$JOBS"
    ctest --preset test -j "$JOBS"
}
thread_tests() {
    cmake --preset tsan >/dev/null
    cmake --build --preset tsan -j "$JOBS" --target josue_tsan_tests
    build/tsan/tests/josue_tsan_tests
}
web_tests() {
    cmake --preset web >/dev/null
    cmake --build --preset web -j "$JOBS"
    (cd tests/web && node --test --test-concurrency=1)
}
part code_format
part tests_with_sanitizers
if ls tests/tsan/*.cpp >/dev/null 2>&1; then
    part thread_tests
fi
part web_tests
part tests/fuzz/run.sh
