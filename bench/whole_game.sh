#!/usr/bin/env bash
# Whole-process figures of the release build under Xvfb:
#  - start-up: process start to the main window's first painted frame, against a bare Qt window
#    of the same size, RUNS runs each, alternating (medians, and the median of the pair ratios);
#  - a whole game, started with Enter: ball and countdown ticks delivered, CPU time over the game
#    as a share of one core, peak resident memory; once through the probe (which counts ticks)
#    and once through the game itself (read from /proc).
# Usage: bench/whole_game.sh BUILD_DIR [RUNS]   (prints Markdown on stdout)
source "$(dirname "$0")/../scripts/xvfb.sh"
set -uo pipefail
build=$(cd "$1" && pwd)
runs=${2:-10}
probe=$build/bench/zalindo_probe
game=$build/src/zalindo
work=$(mktemp -d)
cleanup() {
    [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null
    kill "${xvfb_pid:-}" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

start_xvfb "$work" "$work/xvfb.log" || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=$xvfb_display
export QT_QPA_PLATFORM=xcb
cd "$work"

median() { sort -g | awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }
now_ns() { date +%s%N; }

# --- Start-up
: >"$work/game.times"; : >"$work/bare.times"; : >"$work/ratios"
"$probe" bare-window >/dev/null 2>&1; "$probe" first-frame >/dev/null 2>&1 # warm-up
for _ in $(seq "$runs"); do
    t0=$(now_ns); "$probe" first-frame >/dev/null 2>&1; t1=$(now_ns)
    "$probe" bare-window >/dev/null 2>&1; t2=$(now_ns)
    g=$(( (t1 - t0) / 1000 )); b=$(( (t2 - t1) / 1000 ))
    echo "$g" >>"$work/game.times"; echo "$b" >>"$work/bare.times"
    awk -v g="$g" -v b="$b" 'BEGIN {printf "%.3f\n", g / b}' >>"$work/ratios"
done
game_ms=$(median <"$work/game.times" | awk '{printf "%.1f", $1 / 1000}')
bare_ms=$(median <"$work/bare.times" | awk '{printf "%.1f", $1 / 1000}')
ratio=$(median <"$work/ratios")

wait_for_window() {
    for _ in $(seq 200); do
        wid=$(xdotool search --name '^Form1$' 2>/dev/null | head -n1)
        [ -n "$wid" ] && { echo "$wid"; return 0; }
        sleep 0.05
    done
    return 1
}
start_game() { # wid
    xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
    sleep 0.2
    xdotool key --window "$1" Return
}

# --- A whole game through the probe: ticks delivered, CPU over the game
"$probe" count-ticks "$work/ticks" >"$work/probe.log" 2>&1 &
app_pid=$!
wid=$(wait_for_window) || { echo "the probe's window did not appear" >&2; exit 1; }
sleep 0.5
start_game "$wid"
for _ in $(seq 400); do [ -s "$work/ticks" ] && break; sleep 0.1; done
wait "$app_pid" 2>/dev/null; app_pid=
[ -s "$work/ticks" ] || { echo "the probe wrote no tick counts" >&2; cat "$work/probe.log" >&2; exit 1; }
# shellcheck disable=SC1091
. "$work/ticks"

# --- The reference: a bare window with the game's two timers doing nothing, a game long
"$probe" timer-only "$work/timers" >"$work/timers.log" 2>&1
ref_cpu=$(awk -F= '/^cpu_seconds/ {print $2}' "$work/timers")
ref_wall=$(awk -F= '/^wall_seconds/ {print $2}' "$work/timers")
ref_ticks=$(awk -F= '/^ball_ticks/ {print $2}' "$work/timers")

# --- A whole game of the game itself, read from /proc
hz=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14, $15}' "/proc/$1/stat"; } # user, system
"$game" >"$work/game.log" 2>&1 &
app_pid=$!
wid=$(wait_for_window) || { echo "the game's window did not appear" >&2; exit 1; }
sleep 0.5
read -r u0 s0 < <(cpu_ticks "$app_pid"); w0=$(now_ns)
start_game "$wid"
sleep 29.5
read -r u1 s1 < <(cpu_ticks "$app_pid"); w1=$(now_ns)
hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$app_pid/status")
kill "$app_pid"; wait "$app_pid" 2>/dev/null; app_pid=
game_cpu=$(awk -v c=$((u1 - u0 + s1 - s0)) -v hz="$hz" 'BEGIN {printf "%.2f", c / hz}')
game_user=$(awk -v c=$((u1 - u0)) -v hz="$hz" 'BEGIN {printf "%.2f", c / hz}')
game_sys=$(awk -v c=$((s1 - s0)) -v hz="$hz" 'BEGIN {printf "%.2f", c / hz}')
game_wall=$(awk -v w=$((w1 - w0)) 'BEGIN {printf "%.2f", w / 1e9}')

cat <<MD
| Start-up (Xvfb), $runs runs each | median |
|---|---|
| Game: process start to the main window's first painted frame | $game_ms ms |
| Reference: a bare frameless Qt window of the same size, to its first frame | $bare_ms ms |
| Ratio game / bare window (median of the pair ratios) | ${ratio}× |

| A whole game (Xvfb) | figure | limit or reference |
|---|---|---|
| Ball ticks delivered (probe) | $ball_ticks | 2,900 |
| Countdown ticks delivered (probe) | $countdown_ticks | 29 |
| Game's wall time, start to end (probe) | ${wall_seconds} s | 29 s |
| CPU time over the game (probe) | ${cpu_seconds} s = $(awk -v c="$cpu_seconds" -v w="$wall_seconds" 'BEGIN {printf "%.2f", 100 * c / w}') % of one core | 5 % |
| Peak resident memory (probe) | $((peak_rss_kib / 1024)) MiB | |
| CPU time over ${game_wall} s of a game (the game, /proc) | ${game_cpu} s = $(awk -v c="$game_cpu" -v w="$game_wall" 'BEGIN {printf "%.2f", 100 * c / w}') % of one core | 5 % |
| … of which user / kernel | ${game_user} s / ${game_sys} s | |
| Peak resident memory (the game, VmHWM) | $((hwm / 1024)) MiB | |
| Reference: a bare window and the two timers doing nothing, ${ref_wall} s | ${ref_cpu} s = $(awk -v c="$ref_cpu" -v w="$ref_wall" 'BEGIN {printf "%.2f", 100 * c / w}') % of one core, $ref_ticks ticks | |
| Ratio of CPU time, game (probe) / timers doing nothing | $(awk -v a="$cpu_seconds" -v b="$ref_cpu" 'BEGIN {printf "%.2f", a / b}')× | |
MD
