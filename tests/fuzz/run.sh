#!/bin/sh
# Builds the fuzzers (preset "fuzz"), writes their seed corpora and runs each
# for SECONDS (default 15). The corpora grow in build/fuzz/corpus; a finding
# is kept as build/fuzz/findings/<fuzzer>-crash-... and fails the run.
#   tests/fuzz/run.sh          the short run of ./test.sh
#   tests/fuzz/run.sh 3600     an hour each
# Replay a finding: build/fuzz/tests/fuzz/fuzz_<name> FILE
set -eu
cd "$(dirname "$0")/../.."
EACH=${1:-15}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${JOBS:-$(nproc)}"
BIN=build/fuzz/tests/fuzz
rm -rf build/fuzz/seeds
"$BIN/fuzz_seeds" build/fuzz/seeds
mkdir -p build/fuzz/findings
for name in book hymnal number prefs design script query import; do
    case $name in
        book) len=400000 ;;
        design) len=200000 ;;
        script|query) len=4096 ;;
        *) len=65536 ;;
    esac
    mkdir -p "build/fuzz/corpus/$name"
    log="build/fuzz/$name.log"
    if ! "$BIN/fuzz_$name" -max_total_time="$EACH" -max_len="$len" -timeout=30 -rss_limit_mb=4096 \
        -print_final_stats=1 -artifact_prefix="build/fuzz/findings/$name-" \
        "build/fuzz/corpus/$name" "build/fuzz/seeds/$name" >"$log" 2>&1; then
        tail -n 60 "$log" >&2
        echo "fuzz: $name found a fault; the input is in build/fuzz/findings/" >&2
        exit 1
    fi
    # The last status line: executions, edges covered (cov) and speed.
    echo "fuzz $name: $(grep -E '^#[0-9]+' "$log" | tail -n 1)"
done
