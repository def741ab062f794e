#!/usr/bin/env bash
# Builds the release tree with the benchmarks, runs them, the whole-process figures and the
# instructions per tick under Xvfb, and writes the figures into docs/PERFORMANCE.md (between its
# "figures" markers).
# Usage: bench/run.sh [RUNS [GAMES]]   RUNS: start-up runs of the game and of the floor (default
# 30); GAMES: whole games of each (default 7)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-30}
games=${2:-7}
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZALINDO_BENCH=ON \
      -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target zalindo zalindo_bench zalindo_probe \
      zalindo_floor >/dev/null

figures=$(mktemp)
trap 'rm -f "$figures" "$figures.md"' EXIT
{
    echo "Measured $(date -u +%Y-%m-%d) on $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo |
        cut -d: -f2 | sed 's/^ //'), Qt $(pkg-config --modversion Qt6Core 2>/dev/null ||
        echo 6), $(c++ --version | head -n1), load average $(cut -d' ' -f1-3 /proc/loadavg)."
    echo
    echo "### Benchmarks (Google Benchmark, offscreen platform, one run)"
    echo
    QT_QPA_PLATFORM=offscreen "$build/bench/zalindo_bench" --figures="$figures.md" \
        >"$build/bench/zalindo_bench.log" 2>&1
    cat "$figures.md"
    echo
    echo "### Whole process (Xvfb)"
    echo
    bench/whole_game.sh "$build" "$runs" "$games"
    echo
    echo "### Instructions per tick (callgrind, Xvfb)"
    echo
    bench/tick_instructions.sh "$build" 2>/dev/null
} >"$figures"

doc=docs/PERFORMANCE.md
awk -v figures="$figures" '
    /<!-- figures:begin -->/ { print; while ((getline line < figures) > 0) print line; skip = 1; next }
    /<!-- figures:end -->/ { skip = 0 }
    !skip { print }
' "$doc" >"$doc.new"
mv "$doc.new" "$doc"
echo "figures written to $doc"
