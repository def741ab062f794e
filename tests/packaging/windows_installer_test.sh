#!/usr/bin/env bash
# The Windows packages as a player gets them, under Wine in a fresh prefix: the portable zip runs
# from any folder (also one named outside ASCII), and the installer installs silently for the
# user, over an older install whose program was zalindo.exe, registers itself in "Apps", adds the
# game to the Start menu, and its silent uninstall removes the program and nothing of the
# player's: the lists in %APPDATA%\Zalindo and a file of the player's own in the program's folder
# stay. The packages' terms name every shipped file and the source archive of Qt beside them.
# The game is also started from its Start-menu entry's target, on an Xvfb display of the test's
# own: it makes the player's folder, its error box is captioned "Zalindo", its window carries
# the game's icon, and while it runs a silent install or uninstall fails and changes nothing.
#
#   windows_installer_test.sh SETUP_EXE ZIP ICO
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/x11.sh"

setup=$(readlink -f "$1")
zip=$(readlink -f "$2")
ico=$(readlink -f "$3")
packages=$(dirname "$setup")
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
start_wine --own "$work/prefix"
wineboot -i >/dev/null 2>&1
check "a fresh Wine prefix" $?
user=$(wine cmd /c 'echo %USERNAME%' 2>/dev/null | tr -d '\r')
home=$WINEPREFIX/drive_c/users/$user
appdata=$home/AppData/Roaming/Zalindo
installed=$home/AppData/Local/Programs/Zalindo
menu="$home/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Zalindo"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zalindo'

# The programs load everything they need from their own folder: zalindo-passwd links the same
# Qt, libsodium and runtime DLLs as the game, and needs no display to answer --help.
runs_from() { # folder
    local out
    out=$(cd "$work" && wine "$1/zalindo-passwd.exe" --help 2>&1 | tr -d '\r')
    [ $? -eq 0 ] && grep -q 'AppData\\Roaming\\Zalindo\\zalindo.conf' <<<"$out"
}

# --- The portable zip, unpacked into a folder no installer would choose.
portable="$WINEPREFIX/drive_c/Igre Đorđa"
mkdir -p "$portable"
unzip -q "$zip" -d "$portable"
check "the zip holds one folder, zalindo-<version>" "$([ "$(ls "$portable" | wc -l)" -eq 1 ]; echo $?)"
unpacked=$(ls -d "$portable"/zalindo-*)
runs_from "$unpacked"
check "the portable programs run from a folder named outside ASCII" $?

# --- Silent install, for this user only, over an older version: its program was zalindo.exe,
# and it had a shortcut to its uninstaller in the Start menu.
mkdir -p "$installed" "$menu"
echo "an older game" >"$installed/zalindo.exe"
echo "an older shortcut" >"$menu/Uninstall Zalindo.lnk"
wine "$setup" /S >/dev/null 2>&1
install_status=$?
wineserver -w
check "the installer runs silently" "$install_status"
for file in Zalindo.exe zalindo-passwd.exe uninstall.exe Meta.ani zalindo.conf LICENCE.txt \
    Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll \
    styles/qwindowsvistastyle.dll licences/README.txt; do
    check "installed: $file" "$([ -f "$installed/$file" ]; echo $?)"
done
programs=$(cd "$installed" && ls | grep -ix 'zalindo.exe' | paste -sd' ')
check "one program, named Zalindo.exe, where the older version had zalindo.exe ($programs)" \
    "$([ "$programs" = Zalindo.exe ]; echo $?)"
runs_from "$installed"
check "the installed programs run" $?

# --- What comes with it: the settings name the player's copy where Windows keeps it, and the
# notes of the terms name every file shipped (no DLL that is not) and Qt's source archive,
# which lies beside the packages with the source package and the options Qt was built with.
conf=$(tr -d '\r' <"$installed/zalindo.conf")
check "the shipped settings name %APPDATA%\\Zalindo\\zalindo.conf, not the Linux place" \
    "$(grep -qF '%APPDATA%\Zalindo\zalindo.conf' <<<"$conf" && ! grep -q '\.config' <<<"$conf"
       echo $?)"
notes=$installed/licences/README.txt
unnamed=$(cd "$installed" && find . -name '*.exe' -o -name '*.dll' | sed 's|^\./||' |
    grep -vx uninstall.exe | while IFS= read -r f; do grep -qF "$f" "$notes" || echo "$f"; done)
check "the notes name every shipped program and DLL${unnamed:+ (not: $unnamed)}" \
    "$([ -z "$unnamed" ]; echo $?)"
absent=$(grep -o '[A-Za-z0-9_.+/-]*\.dll' "$notes" | sort -u |
    while IFS= read -r f; do [ -f "$installed/$f" ] || echo "$f"; done)
check "the notes name no DLL that is not shipped${absent:+ ($absent)}" "$([ -z "$absent" ]; echo $?)"
qt_tar=$(grep -o 'zalindo-[0-9.]*-qt-source\.tar' "$notes" | head -n1)
check "the notes name Qt's source archive ($qt_tar)" "$([ -n "$qt_tar" ]; echo $?)"
if [ -n "$qt_tar" ] && [ -f "$packages/$qt_tar" ]; then
    members=$(tar -tf "$packages/$qt_tar")
    check "Qt's source archive holds the source package" \
        "$(grep -q 'qt6-base_.*\.dsc$' <<<"$members" &&
           grep -q 'qt6-base_.*\.orig\.tar\.' <<<"$members" &&
           grep -q 'qt6-base_.*\.debian\.tar\.' <<<"$members"; echo $?)"
    building=$(tar -xOf "$packages/$qt_tar" --wildcards '*/BUILDING.txt')
    check "Qt's source archive says how Qt was configured" \
        "$(grep -q 'configure' <<<"$building" && grep -q -- '-xplatform' <<<"$building" &&
           grep -q -- 'win32-g++' <<<"$building" && grep -q -- '-no-feature-tabletevent' <<<"$building"
           echo $?)"
else
    check "Qt's source archive lies beside the packages" 1
fi

registry=$(wine reg query "$key" 2>/dev/null | tr -d '\r')
value() { sed -n "s/^ *$1 \+REG_[A-Z_]\+ \+//p" <<<"$registry"; }
check "Apps: its name" "$([ "$(value DisplayName)" = Zalindo ]; echo $?)"
check "Apps: its version" "$([ -n "$(value DisplayVersion)" ]; echo $?)"
check "Apps: its publisher" "$([ "$(value Publisher)" = "Zalindo tim" ]; echo $?)"
check "Apps: its icon is the game's" \
    "$(grep -q 'Programs\\Zalindo\\Zalindo.exe,0$' <<<"$(value DisplayIcon)"; echo $?)"
check "Apps: a quiet uninstall" "$(grep -q 'uninstall.exe" /S$' <<<"$(value QuietUninstallString)"; echo $?)"
check "Apps: no modify or repair" \
    "$([ "$(value NoModify)" = 0x1 ] && [ "$(value NoRepair)" = 0x1 ]; echo $?)"
check "Apps: an estimated size" "$([ $(($(value EstimatedSize))) -gt 0 ]; echo $?)"

# A shortcut holds its target's path in UTF-16 (and in the code page): the game's exe.
link="$menu/Zalindo.lnk"
check "Start menu: the game" "$([ -f "$link" ]; echo $?)"
check "Start menu: only the game (Apps has the uninstaller)" \
    "$([ "$(ls "$menu")" = Zalindo.lnk ]; echo $?)"
check "the game's entry points at the installed game" \
    "$(targets=$(strings -a -el "$link"; strings -a "$link")
       grep -q 'Programs\\Zalindo\\Zalindo.exe' <<<"$targets"; echo $?)"

# The game from its entry's target, by its file's name as it is on the disk (Wine would open
# it under any case, and the program's name, which its error box shows, is the name it was
# started by); prints the ids of its visible windows once it shows one.
game_windows() { xdotool search --onlyvisible --classname '^[zZ]alindo\.exe$' 2>/dev/null; }
start_installed() {
    local program
    program=$(cd "$installed" && ls | grep -ix 'zalindo\.exe' | head -n1)
    (cd "$work" && exec wine "$installed/$program" >/dev/null 2>&1) &
    game_pid=$!
    for _ in $(seq 1 60); do
        [ -f "$appdata/Meta.ani" ] && [ -n "$(game_windows)" ] && { sleep 1; return 0; }
        sleep 0.5
    done
    return 1
}
stop_installed() {
    wineserver -k 2>/dev/null
    { wait "$game_pid"; } 2>/dev/null
}

# First start: a list that cannot be read (a folder in its place) brings up the error box at once,
# before the main window; its caption is the program's name, as a player knows the game.
mkdir -p "$appdata/HighScoreLako.ini"
start_installed
check "the game starts from its entry, shows a window, makes %APPDATA%\\Zalindo with the cursor" $?
titles=$(for w in $(game_windows); do xdotool getwindowname "$w"; done | paste -sd'|')
check "the error box is captioned \"Zalindo\" (windows: $titles)" \
    "$(grep -qx Zalindo <<<"$(tr '|' '\n' <<<"$titles")"; echo $?)"
stop_installed
rmdir "$appdata/HighScoreLako.ini"

# The window's icon as Wine hands it to X (_NET_WM_ICON, from the window's Windows icon): the
# game's, compared pixel by pixel with the frame of the same size in the game's .ico, not
# Windows' generic program icon.
icon_is_the_games() { # window
    xprop -id "$1" -notype -f _NET_WM_ICON 32c _NET_WM_ICON >"$work/icon.txt" 2>/dev/null || return 1
    python3 - "$work/icon.txt" "$ico" <<'PY'
import re, subprocess, sys
values = [int(v) for v in re.findall(r"\d+", open(sys.argv[1]).read().split("=", 1)[-1])]
images, i = {}, 0
while i + 2 <= len(values):
    w, h = values[i], values[i + 1]
    images[(w, h)] = values[i + 2:i + 2 + w * h]
    i += 2 + w * h
if not images:
    sys.exit("no icon")
frames = subprocess.run(["identify", "-format", "%w %h\n", sys.argv[2]], capture_output=True,
                        text=True, check=True).stdout.split("\n")
for index, frame in enumerate(frames):
    size = tuple(int(v) for v in frame.split()) if frame else None
    if size not in images:
        continue
    raw = subprocess.run(["convert-im6.q16", f"{sys.argv[2]}[{index}]", "-depth", "8", "rgba:-"],
                         capture_output=True, check=True).stdout
    off = 0
    for n, argb in enumerate(images[size]):
        r, g, b, a = raw[4 * n:4 * n + 4]
        mine = ((argb >> 16) & 255, (argb >> 8) & 255, argb & 255, argb >> 24)
        if a > 128 and max(abs(x - y) for x, y in zip(mine, (r, g, b, a))) > 24:
            off += 1
        elif (a > 128) != (mine[3] > 128):
            off += 1
    print(f"{size[0]}x{size[1]}: {off} of {len(images[size])} pixels differ from the game's icon")
    sys.exit(0 if off <= len(images[size]) // 20 else 1)
sys.exit(f"no frame of the game's icon has a size of the window's icons: {sorted(images)}")
PY
}

# Second start, with the lists in place: the main window.
cleared() { for _ in $(seq 10); do printf '...=0\r\n'; done; }
for list in Lako Srednje Tesko; do cleared >"$appdata/HighScore$list.ini"; done
start_installed
check "the game starts again with its lists" $?
icon_ok=1
for w in $(game_windows); do icon_is_the_games "$w" && icon_ok=0 && break; done
check "the game's window carries the game's icon" "$icon_ok"

# While it runs, neither the installer nor the uninstaller touches anything, and both say so.
# (The uninstaller waits for itself only when told its folder with _?=.)
state() { # the files with their inodes and change times, the Start menu and the Apps entry
    (cd "$installed" && find . -printf '%p %i %C@\n' | LC_ALL=C sort)
    ls "$menu"
    wine reg query "$key" 2>/dev/null | tr -d '\r'
}
before=$(state)
wine "$setup" /S >/dev/null 2>&1
status=$?
check "with the game running a silent install fails (exit code $status)" "$([ "$status" -ne 0 ]; echo $?)"
check "... and changes nothing" "$([ "$(state)" = "$before" ]; echo $?)"
wine "$installed/uninstall.exe" /S "_?=$(winepath -w "$installed" | tr -d '\r')" >/dev/null 2>&1
status=$?
check "with the game running a silent uninstall fails (exit code $status)" "$([ "$status" -ne 0 ]; echo $?)"
check "... and changes nothing: files, shortcut, Apps entry" "$([ "$(state)" = "$before" ]; echo $?)"
stop_installed
wine "$setup" /S >/dev/null 2>&1
status=$?
wineserver -w
check "once the game has ended a silent install succeeds" "$status"

# --- The player's files, then a silent uninstall.
mkdir -p "$appdata"
printf 'Nepoznati=34\r\n...=0\r\n' >"$appdata/HighScoreLako.ini"
printf 'Ana=12\r\n' >"$appdata/HighScoreTesko.ini"
lists_before=$(cd "$appdata" && sha256sum HighScore*.ini)
echo "mine" >"$installed/notes.txt"
wine "$installed/uninstall.exe" /S "_?=$(winepath -w "$installed" | tr -d '\r')" >/dev/null 2>&1
status=$?
wineserver -w
check "the silent uninstall succeeds" "$status"
check "the program is gone" \
    "$(! ls "$installed" | grep -qix 'zalindo.exe' && [ ! -e "$installed/platforms" ]; echo $?)"
check "a file of the player's in its folder stays" "$([ -f "$installed/notes.txt" ]; echo $?)"
check "the lists stay, byte for byte" \
    "$([ "$(cd "$appdata" && sha256sum HighScore*.ini)" = "$lists_before" ]; echo $?)"
check "the Start-menu entries are gone" "$([ ! -e "$menu" ]; echo $?)"
check "Apps no longer lists it" "$(wine reg query "$key" >/dev/null 2>&1; [ $? -ne 0 ]; echo $?)"
exit "$fail"
