#!/usr/bin/env bash
# Instructions per ball tick in user space under callgrind, the game against the floor
# (bench/Floor.cpp), each started with Enter under Xvfb: the counters are zeroed once the game
# runs, collected over SECONDS of play, and divided by the ball ticks the program handled in that
# span (the calls of its tick handler). The steady counterpart of whole_game.sh's CPU ratio.
# Usage: bench/tick_instructions.sh BUILD_DIR [SECONDS]   (Markdown on stdout; needs valgrind)
# shellcheck source=../tests/support/x11.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tests/support/x11.sh"
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
set -uo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-8}
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }
bench_start x11

# Prints "instructions ticks" for one program: name title tick-function command...
measure() {
    local name=$1 title=$2 tick=$3 out
    shift 3
    out=$work/$name.out
    valgrind --tool=callgrind --callgrind-out-file="$out" "$@" >"$work/$name.log" 2>&1 &
    app_pid=$!
    wid=$(wait_for_window "$title") || { echo "the $name window did not appear" >&2; cat "$work/$name.log" >&2; exit 1; }
    sleep 2
    press_enter 0.5
    sleep 2
    callgrind_control --zero "$app_pid" >/dev/null
    sleep "$seconds"
    callgrind_control --dump "$app_pid" >/dev/null
    kill "$app_pid"; wait "$app_pid" 2>/dev/null; app_pid=
    # The dump taken after zeroing is the highest numbered one.
    local dump
    dump=$(ls "$out".* 2>/dev/null | sort -t. -k3 -n | tail -n1)
    [ -n "$dump" ] || { echo "no callgrind dump for $name" >&2; exit 1; }
    callgrind_annotate --inclusive=yes --tree=caller "$dump" 2>/dev/null |
        awk -v tick="$tick" '
            /^Events recorded:/ {next}
            /PROGRAM TOTALS/ {gsub(",", "", $1); total = $1}
            index($0, tick) && /^ +[0-9,]+ \(/ && /\(([0-9]+)x\)/ {
                match($0, /\(([0-9]+)x\)/); n = substr($0, RSTART + 1, RLENGTH - 3); calls += n
            }
            END {print total, calls}'
}

read -r game_ir game_ticks < <(measure game Zalindo "MainWindow::ballTick" "$build/src/zalindo")
read -r floor_ir floor_ticks < <(measure floor Floor "FloorWindow::stepBall" \
    "$build/bench/zalindo_floor" play "$work/floor.ticks")
per() { awk -v i="$1" -v t="$2" 'BEGIN {if (t > 0) printf "%.1f", i / t / 1000; else print "?"}'; }
game_k=$(per "$game_ir" "$game_ticks")
floor_k=$(per "$floor_ir" "$floor_ticks")
cat <<MD
| Per ball tick under callgrind (user space, $seconds s of play) | game | floor |
|---|---|---|
| Ball ticks handled | $game_ticks | $floor_ticks |
| Instructions per tick (all the process did over the span / ticks) | ${game_k} k | ${floor_k} k |
| Ratio game / floor | **$(ratio "$game_k" "$floor_k" %.2f)×** (target ≤ 1.0×) | |
MD
