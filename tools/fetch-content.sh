#!/bin/sh
# Puts the six book files the app reads into a content directory, checking
# every file against its pinned SHA-256 before it is moved into place.
#
#   tools/fetch-content.sh TARGET_DIR [SOURCE_DIR]
#
# With SOURCE_DIR, or when ../shared/content next to the repository exists,
# the files are copied from there; otherwise they are downloaded from the
# pinned upstream commit. The texts are third-party data: never put TARGET_DIR
# under version control.
set -eu

COMMIT=6a5a40f0418f20622f24134d83a8eb37572a2f0d
BASE_URL="https://raw.githubusercontent.com/damarals/biblias/$COMMIT/data/canonical"

# "<sha256> <VERSION>/<BOOK>" for every file the app needs.
SUMS='d000f28ebdeea47e5620e7e0dddc8585d44595ac0b9513be38379ff5020ae168 BLIVRE/JOS
dd66ed3872ccd3af8e04bc7ba45e2c56b21fc54a433f299f60d41a13ed4e5461 BLIVRE/DAN
ab34e80329ac95d5e1da32f165ba55ab7bb8289c4fa708e617dc2d4fb39275e0 BLIVRE/ECC
ed298f2ba4cc50120d77f48a26b0224a30d9215f28e6734734433a4288ec5bea TB/JOS
291b48798cc24b9f423bfe8c095faf33a7c44a7b5f4eabfd77e14324100e984d TB/DAN
6535ec84c1c7ba9a6d3c8619c8b523a3f3a722a312deaf6327e21c63566814fa TB/ECC'

die() { echo "fetch-content: $*" >&2; exit 1; }

[ $# -ge 1 ] && [ $# -le 2 ] || die "usage: $0 TARGET_DIR [SOURCE_DIR]"
TARGET=$1
SCRIPT_DIR=$(cd "$(dirname "$0")" && pwd)
REPO_DIR=$(dirname "$SCRIPT_DIR")

if [ $# -eq 2 ]; then
    SOURCE=$2
    [ -d "$SOURCE/biblias" ] || die "$SOURCE has no biblias/ directory"
elif [ -d "$REPO_DIR/../shared/content/biblias" ]; then
    SOURCE="$REPO_DIR/../shared/content"
else
    SOURCE=
fi

command -v sha256sum >/dev/null 2>&1 || die "sha256sum is needed"
if [ -z "$SOURCE" ]; then
    if command -v curl >/dev/null 2>&1; then
        download() { curl -fsSL --retry 2 -o "$2" "$1"; }
    elif command -v wget >/dev/null 2>&1; then
        download() { wget -q -O "$2" "$1"; }
    else
        die "neither curl nor wget is available"
    fi
fi

mkdir -p "$TARGET"
STAGE=$(mktemp -d "$TARGET/.fetch.XXXXXX")
trap 'rm -rf "$STAGE"' EXIT INT TERM

# Fetch and check everything first, so a failure leaves the target untouched.
echo "$SUMS" | while read -r sum name; do
    staged="$STAGE/$(echo "$name" | tr / _).json"
    if [ -n "$SOURCE" ]; then
        cp "$SOURCE/biblias/$name.json" "$staged" || die "cannot copy $name.json from $SOURCE"
    else
        download "$BASE_URL/$name.json" "$staged" || die "cannot download $name.json"
    fi
    actual=$(sha256sum "$staged" | cut -d' ' -f1)
    [ "$actual" = "$sum" ] || die "checksum mismatch for $name.json: got $actual, expected $sum"
done

echo "$SUMS" | while read -r sum name; do
    mkdir -p "$TARGET/biblias/$(dirname "$name")"
    mv "$STAGE/$(echo "$name" | tr / _).json" "$TARGET/biblias/$name.json"
done
if [ -n "$SOURCE" ]; then
    echo "fetch-content: copied and verified 6 files from $SOURCE into $TARGET"
else
    echo "fetch-content: downloaded and verified 6 files into $TARGET"
fi
