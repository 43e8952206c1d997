#!/bin/sh
# Installs the Debian packages the project builds and runs with, when they
# are missing. Needs root (or sudo) only when something must be installed;
# without either it names what is missing and the one command that installs it.
#
#   tools/setup.sh            what the app needs (run.sh): nothing from npm
#   tools/setup.sh --tests    and the browser tests' npm packages, once this
#                             Node.js is checked against what it needs
set -eu

# fonts-dejavu-extra brings the italic serif the home page's credit line uses;
# libpango1.0-dev and libcairo2-dev are only the benchmarks' points of comparison.
# The web app: emscripten builds it, fonttools cuts its fonts down, node runs
# its build steps and, with Chromium, its browser tests (playwright-core from
# npm, at the versions tests/web/package-lock.json pins; no browser download).
# clang and libclang-rt-14-dev build the fuzzers (libFuzzer and its sanitizers);
# clang-format checks the code's one face. SQLite keeps the reader's annotations,
# eSpeak NG reads aloud, brotli compresses the site, OpenDyslexic is a reading font.
PACKAGES="build-essential cmake pkg-config ca-certificates curl libgtest-dev libbenchmark-dev nlohmann-json3-dev
libstb-dev fonts-dejavu-core fonts-dejavu-extra libsdl2-dev libpango1.0-dev libcairo2-dev libspng-dev
emscripten fonttools python3 nodejs chromium clang libclang-rt-14-dev clang-format
libsqlite3-dev libespeak-ng-dev espeak-ng-data brotli fonts-opendyslexic terser"
SCRIPT_DIR=${0%/*}

FOR_TESTS=
[ "${1:-}" = --tests ] && FOR_TESTS=1

# The browser tests' npm packages, once the system has npm and a Node.js
# that every package in the lock file allows (npm ci alone would only warn).
web_test_packages() {
    [ -n "$FOR_TESTS" ] || return 0
    web="$SCRIPT_DIR/../tests/web"
    [ -f "$web/package-lock.json" ] || return 0
    node "$SCRIPT_DIR/check-node.mjs" "$web/package-lock.json" || exit 1
    if [ ! -d "$web/node_modules/playwright-core" ] || [ "$web/package-lock.json" -nt "$web/node_modules" ]; then
        (cd "$web" && npm ci --no-audit --no-fund --loglevel=error) && touch "$web/node_modules"
    fi
}

missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
# Debian's npm, unless the machine has an npm of its own.
if ! command -v npm >/dev/null 2>&1 && ! dpkg-query -W -f='${Status}' npm 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing npm"
fi
if [ -z "$missing" ]; then
    web_test_packages
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    SUDO=
elif command -v sudo >/dev/null 2>&1 && { sudo -n true 2>/dev/null || [ -t 0 ]; }; then
    # sudo without a password, or a terminal to ask for one on.
    SUDO=sudo
else
    install="apt-get update && apt-get install -y --no-install-recommends$missing"
    if command -v sudo >/dev/null 2>&1; then
        command="sudo sh -c '$install'"
    else
        command="su -c '$install'"
    fi
    {
        echo "setup: these Debian packages are missing:$missing"
        echo "setup: root is needed to install them; run this, then try again:"
        echo "  $command"
    } >&2
    exit 1
fi

echo "setup: installing$missing"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing
web_test_packages
