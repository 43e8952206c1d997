#!/bin/sh
# Sets up, builds and runs the app: a desktop window when there is a
# display, otherwise a headless demo whose log and screenshots go to out/demo.
#
#   ./run.sh [--page NAME] [--content DIR] [--version BLIVRE|TB|ALM1911] [other window options]
#   ./run.sh --web [--port N]   the web app, served on this machine's network
#
# The book texts are found (or fetched) before anything is built, so a
# missing content directory is reported at once.
set -eu
cd "$(dirname "$0")"

if [ "${1:-}" = --web ]; then
    shift
    port=8080
    if [ "${1:-}" = --port ] && [ -n "${2:-}" ]; then port=$2; fi
    tools/setup.sh
    tools/content-dir.sh >/dev/null || exit 1
    cmake --preset web >/dev/null
    cmake --build --preset web -j "$(nproc)"
    exec python3 tools/web/serve.py build/web/site --port "$port"
fi

page= content= version= prev=
for a in "$@"; do
    case $prev in
        --page) page=$a; prev=; continue ;;
        --content) content=$a; prev=; continue ;;
        --version) version=$a; prev=; continue ;;
        --prefs|--size) prev=; continue ;;
    esac
    prev=$a
done

tools/setup.sh

if [ -n "$content" ]; then
    if [ ! -d "$content/biblias" ]; then
        echo "run.sh: $content holds no book texts (it needs biblias/<VERSION>/<BOOK>.json);" >&2
        echo "README.md, section \"The book texts\", says where they come from." >&2
        exit 1
    fi
    CONTENT=$content
    pass_content=
else
    # content-dir.sh prints its own message when the texts cannot be had.
    CONTENT=$(tools/content-dir.sh) || exit 1
    pass_content=1
fi

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
APP=build/release/hosts/josue

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    if [ -n "$pass_content" ]; then
        exec "$APP" --content "$CONTENT" "$@"
    fi
    exec "$APP" "$@"
fi

# The headless demo: a short tour of the page asked for (the home page by default).
mkdir -p out/demo
tour=tools/demo.script
if [ -n "$page" ] && [ "$page" != inicio ]; then
    tour=tools/demo-$page.script
    if [ ! -f "$tour" ]; then
        # A page without a tour of its own: its first screen.
        tour=out/demo/tour.script
        printf 'frames 30\nscreenshot out/demo/%s.png\n' "$page" >"$tour"
    fi
fi
echo "No display found: running the headless demo${page:+ of page $page} instead."
set -- --headless --script "$tour" --content "$CONTENT" --prefs out/demo/prefs.json --out out/demo
[ -n "$page" ] && set -- "$@" --page "$page"
[ -n "$version" ] && set -- "$@" --version "$version"
"$APP" "$@"
echo "Log: out/demo/log.txt; screenshots: out/demo/*.png"
