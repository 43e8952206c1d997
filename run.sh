#!/bin/sh
# Sets up, builds and runs the app: a desktop window when there is a
# display, otherwise a headless demo whose log and screenshots go to out/demo.
set -eu
cd "$(dirname "$0")"
tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
CONTENT=$(tools/content-dir.sh)
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec build/release/hosts/josue --content "$CONTENT" "$@"
fi
echo "No display found: running the headless demo instead."
mkdir -p out/demo
build/release/hosts/josue --headless --script tools/demo.script --content "$CONTENT" \
    --prefs out/demo/prefs.json --out out/demo
echo "Log: out/demo/log.txt; screenshots: out/demo/*.png"
