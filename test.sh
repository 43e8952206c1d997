#!/bin/sh
# Sets up, builds and passes the tests: warnings as errors, AddressSanitizer
# and UndefinedBehaviorSanitizer, then the thread tests under ThreadSanitizer,
# then the web app's site and its tests in Chromium.
set -eu
cd "$(dirname "$0")"
tools/setup.sh
JOBS=$(nproc)
cmake --preset test >/dev/null
cmake --build --preset test -j "$JOBS"
ctest --preset test -j "$JOBS"
if ls tests/tsan/*.cpp >/dev/null 2>&1; then
    cmake --preset tsan >/dev/null
    cmake --build --preset tsan -j "$JOBS" --target josue_tsan_tests
    build/tsan/tests/josue_tsan_tests
fi
cmake --preset web >/dev/null
cmake --build --preset web -j "$JOBS"
(cd tests/web && node --test --test-concurrency=1)
