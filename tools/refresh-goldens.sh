#!/bin/sh
# Rewrites the golden images in tests/data/golden from the current renderer
# and page designs. Run it only after an intended change of the look, then
# look at every new image before committing it.
#
#   tools/refresh-goldens.sh [BUILD_DIR]     (default: build/test)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build/test"}
if [ ! -f "$build/CMakeCache.txt" ]; then
  (cd "$root" && cmake --preset test >/dev/null)
fi
cmake --build "$build" --target josue_tests -j"$(nproc)"
JOSUE_REFRESH_GOLDENS=1 "$build/tests/josue_tests" --gtest_filter='Pages/Golden.*'
"$build/tests/josue_tests" --gtest_filter='Pages/Golden.*'
echo "Refreshed:"
ls -l "$root/tests/data/golden"
