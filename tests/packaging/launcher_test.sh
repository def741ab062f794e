#!/usr/bin/env bash
# The installed launcher, run from an unpacked package with a stand-in for the game that reports
# where it was started, with which Qt platform and arguments: the data folder (XDG rules), the
# copy of the cursor, the choice of Qt's platform, and refusals when no folder can be made.
# Usage: launcher_test.sh <folder with the .deb>
set -uo pipefail
deb=$(ls "$1"/zalindo_*.deb | head -n1)
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
at_exit 'chmod -R u+w "$work"'
root=$work/root
dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x"; exit 1; }
cat >"$root/usr/libexec/zalindo/zalindo" <<'STUB'
#!/bin/sh
printf 'cwd=%s\nqpa=%s\n' "$PWD" "${QT_QPA_PLATFORM-<unset>}"
for a in "$@"; do printf 'arg=%s\n' "$a"; done
STUB
launcher=$root/usr/games/zalindo
shipped=$root/usr/share/zalindo/Meta.ani

# Runs the launcher with only the given environment; its output goes to $work/out.
run() { env -i PATH=/usr/bin:/bin "$@" >"$work/out" 2>"$work/err"; }
got() { sed -n "s/^$1=//p" "$work/out"; }

# Where the game starts: name, environment (space-separated), expected folder.
home=$work/home
cases=(
    "default folder|HOME=$home|$home/.local/share/zalindo"
    "XDG_DATA_HOME|HOME=$home XDG_DATA_HOME=$work/xdg|$work/xdg/zalindo"
    "empty XDG_DATA_HOME|HOME=$home XDG_DATA_HOME=|$home/.local/share/zalindo"
    "relative XDG_DATA_HOME is ignored|HOME=$home XDG_DATA_HOME=rel/dir|$home/.local/share/zalindo"
    "XDG_DATA_HOME without HOME|XDG_DATA_HOME=$work/xdg2|$work/xdg2/zalindo"
)
for c in "${cases[@]}"; do
    IFS='|' read -r name envs expected <<<"$c"
    rm -rf "$home"
    # shellcheck disable=SC2086 # the environment list is split on purpose
    run $envs "$launcher"
    [ "$(got cwd)" = "$expected" ] && cmp -s "$expected/Meta.ani" "$shipped"
    check "$name: the game starts in $expected, which holds the cursor" $?
done
# Nothing but the cursor is left in the folder (no half-copied temporary).
[ "$(ls -A "$work/xdg2/zalindo")" = Meta.ani ]
check "the data folder holds only Meta.ani after the first start" $?

# A cursor the player put there is kept.
echo "my own cursor" >"$work/xdg/zalindo/Meta.ani"
run HOME="$home" XDG_DATA_HOME="$work/xdg" "$launcher"
[ "$(cat "$work/xdg/zalindo/Meta.ani")" = "my own cursor" ]
check "an existing Meta.ani is left alone" $?

# Folders with spaces, and arguments passed on unchanged.
run HOME="$home" XDG_DATA_HOME="$work/a b" "$launcher" "one two" "" '$HOME'
[ "$(got cwd)" = "$work/a b/zalindo" ] && [ "$(got arg)" = $'one two\n\n$HOME' ]
check "a folder with a space and arguments with spaces and \$ pass through" $?

# Started through a symlink (say ~/bin/zalindo), it still finds the game and the cursor.
mkdir -p "$work/bin" && ln -s "$launcher" "$work/bin/zalindo"
rm -rf "$home"
run HOME="$home" "$work/bin/zalindo"
[ "$(got cwd)" = "$home/.local/share/zalindo" ] && [ -f "$home/.local/share/zalindo/Meta.ani" ]
check "a symlink to the launcher works" $?

# The Qt platform: name, environment, expected QT_QPA_PLATFORM. On Wayland, Qt's Wayland platform
# first and X (through XWayland) where it can't start.
qpa_cases=(
    "X11 session|DISPLAY=:5|<unset>"
    "Wayland with XWayland|WAYLAND_DISPLAY=wayland-0 DISPLAY=:5|wayland;xcb"
    "Wayland without XWayland|WAYLAND_DISPLAY=wayland-0|wayland;xcb"
    "an empty choice counts as none|WAYLAND_DISPLAY=wayland-0 DISPLAY=:5 QT_QPA_PLATFORM=|wayland;xcb"
    "the player's choice of X|WAYLAND_DISPLAY=wayland-0 DISPLAY=:5 QT_QPA_PLATFORM=xcb|xcb"
    "the player's choice of Wayland|WAYLAND_DISPLAY=wayland-0 QT_QPA_PLATFORM=wayland|wayland"
)
for c in "${qpa_cases[@]}"; do
    IFS='|' read -r name envs expected <<<"$c"
    # shellcheck disable=SC2086
    run HOME="$home" $envs "$launcher"
    [ "$(got qpa)" = "$expected" ]
    check "$name: QT_QPA_PLATFORM is $expected" $?
done

# No folder can be made: a message, and the game is not started.
touch "$work/file"
run HOME="$home" XDG_DATA_HOME="$work/file" "$launcher"
status=$?
[ "$status" -ne 0 ] && [ ! -s "$work/out" ] && grep -q "cannot create" "$work/err"
check "a file in the way stops the launcher with a message" $?
run "$launcher"
status=$?
[ "$status" -ne 0 ] && [ ! -s "$work/out" ] && grep -q "HOME" "$work/err"
check "neither HOME nor XDG_DATA_HOME stops the launcher with a message" $?

# A missing shipped cursor is no reason not to play (the game falls back to the arrow).
rm "$shipped"
rm -rf "$home"
run HOME="$home" "$launcher"
[ "$(got cwd)" = "$home/.local/share/zalindo" ] && [ ! -e "$home/.local/share/zalindo/Meta.ani" ]
check "without a shipped cursor the game still starts" $?

exit "$fail"
