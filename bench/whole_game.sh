#!/usr/bin/env bash
# Whole-process figures of the release build under Xvfb, each against the floor (bench/Floor.cpp:
# the least a Qt program does to play the same game), runs alternating game / floor:
#  - start-up: from launch to the first frame painted and flushed, `zalindo_probe first-frame`
#    (the game's own start-up) against `zalindo_floor first-frame`, RUNS pairs (medians, and the
#    median of the pair ratios);
#  - a whole game, started with Enter: the CPU time (user + system, from /proc) each program uses
#    from just before the press to 29.5 s after it, the game binary itself against the floor,
#    GAMES pairs; and once through the probe, which counts the ball and countdown ticks delivered
#    and reads the game's CPU time and peak memory itself.
# Usage: bench/whole_game.sh BUILD_DIR [RUNS [GAMES]]   (prints Markdown on stdout)
#   RUNS: start-up pairs (default 30); GAMES: whole-game pairs (default 7, at least 3)
# shellcheck source=../tests/support/x11.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tests/support/x11.sh"
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
set -uo pipefail
build=$(cd "$1" && pwd)
runs=${2:-30}
games=${3:-7}
[ "$games" -ge 3 ] || games=3
probe=$build/bench/zalindo_probe
floor=$build/bench/zalindo_floor
game=$build/src/zalindo
bench_start x11

# --- Start-up: launch to first frame, as each program reports it (ZALINDO_LAUNCH_NS)
first_frame_ms() { # program
    ZALINDO_LAUNCH_NS=$(date +%s%N) "$1" first-frame 2>/dev/null |
        awk -F= '/^first_frame_ms=/ {print $2}'
}
: >"$work/game.times"; : >"$work/floor.times"; : >"$work/startup.ratios"
first_frame_ms "$probe" >/dev/null; first_frame_ms "$floor" >/dev/null # warm-up
for _ in $(seq "$runs"); do
    g=$(first_frame_ms "$probe"); f=$(first_frame_ms "$floor")
    if [ -z "$g" ] || [ -z "$f" ]; then echo "a first-frame run printed no time" >&2; exit 1; fi
    echo "$g" >>"$work/game.times"; echo "$f" >>"$work/floor.times"
    ratio "$g" "$f" >>"$work/startup.ratios"
done
game_ms=$(median %.1f <"$work/game.times")
floor_ms=$(median %.1f <"$work/floor.times")
startup_ratio=$(median %.2f <"$work/startup.ratios")
startup_range=$(range "$work/startup.ratios")

# --- A whole game through the probe: ticks delivered, CPU over the game, peak memory
"$probe" count-ticks "$work/ticks" >"$work/probe.log" 2>&1 &
app_pid=$!
wid=$(wait_for_window Zalindo) || { echo "the probe's window did not appear" >&2; exit 1; }
sleep 0.5
press_enter
for _ in $(seq 400); do [ -s "$work/ticks" ] && break; sleep 0.1; done
wait "$app_pid" 2>/dev/null; app_pid=
[ -s "$work/ticks" ] || { echo "the probe wrote no tick counts" >&2; cat "$work/probe.log" >&2; exit 1; }
ball_ticks='' countdown_ticks='' wall_seconds='' cpu_seconds='' peak_rss_kib=0
# shellcheck disable=SC1091
. "$work/ticks"

# --- Whole games, game / floor alternating, CPU read from /proc over the same span
for i in $(seq "$games"); do
    play_once game Zalindo "$game"
    play_once floor Floor "$floor" play "$work/floor.ticks.$i"
done
pair_figures
floor_ball=$(cat "$work"/floor.ticks.* 2>/dev/null | awk -F= '/^ball_ticks/ {print $2}' | median)
floor_countdown=$(cat "$work"/floor.ticks.* 2>/dev/null |
    awk -F= '/^countdown_ticks/ {print $2}' | median)

cat <<MD
| Start-up (Xvfb), $runs runs each, alternating | median |
|---|---|
| Game (\`zalindo_probe first-frame\`): launch to the main window's first frame | $game_ms ms |
| Floor (\`zalindo_floor first-frame\`): launch to its first frame | $floor_ms ms |
| Ratio game / floor (median of the pair ratios; range $startup_range) | **${startup_ratio}×** (target ≤ 1.1×) |

| A whole game (Xvfb), $games games each, alternating | game | floor |
|---|---|---|
| CPU time from the start press to the end (/proc, ${span} s), median | ${game_cpu} s = $(percent "$game_cpu" "$span") % of one core | ${floor_cpu} s = $(percent "$floor_cpu" "$span") % of one core |
| Ratio game / floor (median of the pair ratios; range $cpu_range) | **${cpu_ratio}×** (target ≤ 1.1×) | |
| Peak resident memory (VmHWM), median | $game_hwm MiB | $floor_hwm MiB |
| Ball / countdown ticks delivered (limits 2,900 / 29) | $ball_ticks / $countdown_ticks (probe) | $floor_ball / $floor_countdown (median) |

| A whole game through the probe (the game with tick counters) | figure |
|---|---|
| Wall time, start to end | ${wall_seconds} s (29 s) |
| CPU time over the game (getrusage) | ${cpu_seconds} s = $(percent "$cpu_seconds" "$wall_seconds") % of one core (limit 5 %) |
| Peak resident memory | $((peak_rss_kib / 1024)) MiB |
MD
