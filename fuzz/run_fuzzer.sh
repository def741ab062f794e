#!/usr/bin/env bash
# Runs one libFuzzer target for a bounded time on a scratch copy of its seed corpus; a crash,
# leak or sanitizer report fails with the end of the fuzzer's log, the input kept in ARTIFACTS.
# Usage: run_fuzzer.sh TARGET CORPUS SECONDS ARTIFACTS
set -euo pipefail
target=$1 corpus=$2 seconds=$3 artifacts=$4
name=$(basename "$target"); name=${name#fuzz_}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -d "$corpus" ] && cp -r "$corpus/." "$work/"
mkdir -p "$artifacts"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
echo "fuzzing $name for ${seconds}s"
if ! "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$artifacts/$name-" "$work" >"$work.log" 2>&1; then
    echo "fuzz target $name failed:"
    tail -n 40 "$work.log"
    rm -f "$work.log"
    exit 1
fi
tail -n 12 "$work.log"
rm -f "$work.log"
