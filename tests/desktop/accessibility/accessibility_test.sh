#!/usr/bin/env bash
# What a screen reader hears of the game in real windows, read as a screen reader reads it:
# through AT-SPI, the Linux accessibility API. The game runs on Xvfb in a private D-Bus session
# (CTest starts this script under dbus-run-session), whose accessibility bus is switched on the
# way Orca switches it on, before the game starts; Qt's bridge then puts the game on that bus by
# itself (no Qt-only variable forces it). A client of AT-SPI (screen_reader.py) then checks:
#  - every control of the main window against a table of the role, name, value and actions it
#    must have (the colour boxes by their captions, the name box, the difficulty squares, the
#    score and the time with their captions, the buttons);
#  - a difficulty chosen and a game started, paused and restarted by AT-SPI actions alone, the
#    time heard as it changes;
#  - one row of the easy list in the high-score window, read as a row of a table;
#  - the exit button's action ends the game, with exit code 0.
# Usage (under dbus-run-session): accessibility_test.sh GAME
here=$(dirname "$0")
source "$(dirname "${BASH_SOURCE[0]}")/../../support/x11.sh"
set -uo pipefail
game=$1
# The Python of the system, whose GObject bindings the system's packages install.
python=/usr/bin/python3
unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON QT_ACCESSIBILITY NO_AT_BRIDGE

use_session_bus || { echo "FAIL: no session bus of the test's own (run under dbus-run-session)"; exit 1; }
# What the session starts (the accessibility bus, its registry, their settings) keeps its files
# in the test's folder, not in the home of whoever runs the test.
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.UpdateActivationEnvironment \
    "{'HOME': '$work/home', 'XDG_RUNTIME_DIR': '$work/runtime'}" >/dev/null
check "the session's services get a home of their own" $?
# Switched on as Orca does: the bus launcher's IsEnabled property, which its clients watch.
gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled '<true>' >/dev/null
check "the accessibility bus is switched on" $?

start_xvfb
# The easy list, whose first row the client reads; the others as the game makes them.
printf 'Ana=15\r\nMarko=9\r\n' >"$work/HighScoreLako.ini"
for _ in 1 2 3 4 5 6 7 8; do printf '...=0\r\n'; done >>"$work/HighScoreLako.ini"
start_game "$game"

"$python" "$here/screen_reader.py" 1 Ana 15
check "a screen reader hears the game as it should (the checks above)" $?

ended_within "$game_pid"
check_ended "$game_pid" "the exit button's action ends the game"
game_pid=
[ $fail -eq 0 ] || { echo "--- game's output"; cat "$work/game.log"; }
exit $fail
