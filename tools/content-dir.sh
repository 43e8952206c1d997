#!/bin/sh
# Prints the content directory the README's commands use, fetching the book
# texts into the user's data directory first when they are not there yet.
# Fails, with one message on stderr, when there are none to be had.
set -eu
SCRIPT_DIR=$(cd "$(dirname "$0")" && pwd)
REPO_DIR=$(dirname "$SCRIPT_DIR")

if [ -n "${JOSUE_CONTENT:-}" ]; then
    if [ ! -d "$JOSUE_CONTENT/biblias" ]; then
        echo "content-dir: JOSUE_CONTENT is $JOSUE_CONTENT, which holds no book texts" \
             "(it needs biblias/<VERSION>/<BOOK>.json)." >&2
        exit 1
    fi
    echo "$JOSUE_CONTENT"
    exit 0
fi
if [ -d "$REPO_DIR/../shared/content/biblias" ]; then
    (cd "$REPO_DIR/../shared/content" && pwd)
    exit 0
fi
DATA=${XDG_DATA_HOME:-$HOME/.local/share}/josue/content
if [ ! -f "$DATA/biblias/BLIVRE/JOS.json" ]; then
    "$SCRIPT_DIR/fetch-content.sh" "$DATA" >&2
fi
echo "$DATA"
