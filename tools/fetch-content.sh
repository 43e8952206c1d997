#!/bin/sh
# Puts the nine book files the app reads into a content directory, checking
# every file against its pinned SHA-256 before it is moved into place.
#
#   tools/fetch-content.sh TARGET_DIR [SOURCE_DIR]
#
# With SOURCE_DIR, or when ../shared/content next to the repository exists,
# the files are copied from there; otherwise they are downloaded from the
# pinned upstream commit. The texts are third-party data: never put TARGET_DIR
# under version control.
#
# A failure leaves nothing behind: neither a partly filled target nor the
# empty directories made for it.
set -eu

COMMIT=6a5a40f0418f20622f24134d83a8eb37572a2f0d
HOST=raw.githubusercontent.com
BASE_URL="https://$HOST/damarals/biblias/$COMMIT/data/canonical"
# Seconds: to reach the server, and for one whole file (the largest is ~0.5 MB).
CONNECT_TIMEOUT=10
FILE_TIMEOUT=60

# "<sha256> <VERSION>/<BOOK>" for every file the app needs.
SUMS='d000f28ebdeea47e5620e7e0dddc8585d44595ac0b9513be38379ff5020ae168 BLIVRE/JOS
dd66ed3872ccd3af8e04bc7ba45e2c56b21fc54a433f299f60d41a13ed4e5461 BLIVRE/DAN
ab34e80329ac95d5e1da32f165ba55ab7bb8289c4fa708e617dc2d4fb39275e0 BLIVRE/ECC
ed298f2ba4cc50120d77f48a26b0224a30d9215f28e6734734433a4288ec5bea TB/JOS
291b48798cc24b9f423bfe8c095faf33a7c44a7b5f4eabfd77e14324100e984d TB/DAN
6535ec84c1c7ba9a6d3c8619c8b523a3f3a722a312deaf6327e21c63566814fa TB/ECC
ab6fc872824a6a4c796c8b5d93fbb1bc6d82a11ca617e9c60ed74f5026355217 ALM1911/JOS
0cb5497d52449dc893fe2d858a5acf4510a466714b210281f40c6fcf333d575d ALM1911/DAN
561a03174468b679cf6861f81a793dcb9747cbb784f7922108c56d8938c0925c ALM1911/ECC'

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
        download() { curl -fsS --connect-timeout "$CONNECT_TIMEOUT" --max-time "$FILE_TIMEOUT" -o "$2" "$1"; }
    elif command -v wget >/dev/null 2>&1; then
        download() { wget -q --connect-timeout="$CONNECT_TIMEOUT" --timeout="$FILE_TIMEOUT" --tries=1 -O "$2" "$1"; }
    else
        die "neither curl nor wget is available to download the book texts"
    fi
fi

# The first directory on the way to TARGET that does not exist yet: on a
# failure it and everything under it go again.
made=
probe=$TARGET
while [ ! -e "$probe" ]; do
    made=$probe
    probe=$(dirname "$probe")
done
mkdir -p "$TARGET"
STAGE=$(mktemp -d "$TARGET/.fetch.XXXXXX")
ERRORS="$STAGE/errors"
ok=
cleanup() {
    rm -rf "$STAGE"
    if [ -z "$ok" ] && [ -n "$made" ]; then rm -rf "$made"; fi
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# The one message a failed download gives: what went wrong and what to do.
cannot_download() {
    # curl says "curl: (6) Could not resolve host: ..."; its number means
    # nothing to a reader and its parentheses would double ours.
    reason=$(head -n 1 "$ERRORS" 2>/dev/null | sed 's/^curl: //; s/^([0-9]*) //')
    {
        echo "fetch-content: cannot download the book texts from $HOST${reason:+ ($reason)}."
        echo "The app needs them in a content directory holding biblias/<VERSION>/<BOOK>.json."
        echo "Put them in one yourself and then either run ./run.sh --content DIR"
        echo "or set JOSUE_CONTENT=DIR; README.md, section \"The book texts\", says where they come from."
    } >&2
    exit 1
}

# Fetch and check everything first, so a failure leaves the target untouched.
# (A here-document, not a pipe: a failure must end this shell, not a subshell.)
while read -r sum name; do
    staged="$STAGE/$(echo "$name" | tr / _).json"
    if [ -n "$SOURCE" ]; then
        cp "$SOURCE/biblias/$name.json" "$staged" 2>"$ERRORS" || die "cannot copy $name.json from $SOURCE"
    else
        download "$BASE_URL/$name.json" "$staged" 2>"$ERRORS" || cannot_download
    fi
    actual=$(sha256sum "$staged" | cut -d' ' -f1)
    [ "$actual" = "$sum" ] || die "checksum mismatch for $name.json: got $actual, expected $sum"
done <<SUMS_END
$SUMS
SUMS_END

while read -r sum name; do
    mkdir -p "$TARGET/biblias/$(dirname "$name")"
    mv "$STAGE/$(echo "$name" | tr / _).json" "$TARGET/biblias/$name.json"
done <<SUMS_END
$SUMS
SUMS_END
ok=1
if [ -n "$SOURCE" ]; then
    echo "fetch-content: copied and verified 9 files from $SOURCE into $TARGET"
else
    echo "fetch-content: downloaded and verified 9 files into $TARGET"
fi
