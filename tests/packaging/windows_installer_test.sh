#!/usr/bin/env bash
# The Windows packages as a player gets them, under Wine in a fresh prefix: the portable zip runs
# from any folder (also one named outside ASCII), and the installer installs silently for the
# user, registers itself in "Apps", adds its Start-menu entries, and its silent uninstall removes
# the program and nothing of the player's: the lists in %APPDATA%\Zalindo and a file of the
# player's own in the program's folder stay. The game is also started from its Start-menu
# entry's target, on an Xvfb display of the test's own, and must come up and make the player's
# folder.
#
#   windows_installer_test.sh SETUP_EXE ZIP
set -uo pipefail
# shellcheck source=../support/check.sh
source "${BASH_SOURCE[0]%/*}/../support/check.sh"
source "${BASH_SOURCE[0]%/*}/../../scripts/xvfb.sh"

setup=$(readlink -f "$1")
zip=$(readlink -f "$2")
scratch=$(mktemp -d)
export WINEPREFIX=$scratch/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
    wineserver -k 2>/dev/null
    kill "${xvfb_pid:-}" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
start_xvfb "$scratch" "$scratch/xvfb.log" || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=$xvfb_display
unset QT_QPA_PLATFORM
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
    out=$(cd "$scratch" && wine "$1/zalindo-passwd.exe" --help 2>&1 | tr -d '\r')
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

# --- Silent install, for this user only.
wine "$setup" /S >/dev/null 2>&1
install_status=$?
wineserver -w
check "the installer runs silently" "$install_status"
for file in zalindo.exe zalindo-passwd.exe uninstall.exe Meta.ani zalindo.conf LICENCE.txt \
    Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll \
    styles/qwindowsvistastyle.dll licences/README.txt; do
    check "installed: $file" "$([ -f "$installed/$file" ]; echo $?)"
done
runs_from "$installed"
check "the installed programs run" $?

registry=$(wine reg query "$key" 2>/dev/null | tr -d '\r')
value() { sed -n "s/^ *$1 \+REG_[A-Z_]\+ \+//p" <<<"$registry"; }
check "Apps: its name" "$([ "$(value DisplayName)" = Zalindo ]; echo $?)"
check "Apps: its version" "$([ -n "$(value DisplayVersion)" ]; echo $?)"
check "Apps: its publisher" "$([ "$(value Publisher)" = "Zalindo tim" ]; echo $?)"
check "Apps: its icon is the game's" \
    "$(grep -qi 'Programs\\Zalindo\\zalindo.exe,0$' <<<"$(value DisplayIcon)"; echo $?)"
check "Apps: a quiet uninstall" "$(grep -q 'uninstall.exe" /S$' <<<"$(value QuietUninstallString)"; echo $?)"
check "Apps: no modify or repair" \
    "$([ "$(value NoModify)" = 0x1 ] && [ "$(value NoRepair)" = 0x1 ]; echo $?)"
check "Apps: an estimated size" "$([ $(($(value EstimatedSize))) -gt 0 ]; echo $?)"

# A shortcut holds its target's path in UTF-16 (and in the code page): the game's exe.
link="$menu/Zalindo.lnk"
check "Start menu: the game" "$([ -f "$link" ]; echo $?)"
check "Start menu: the uninstaller" "$([ -f "$menu/Uninstall Zalindo.lnk" ]; echo $?)"
check "the game's entry points at the installed game" \
    "$(targets=$(strings -a -el "$link"; strings -a "$link")
       grep -qi 'Programs\\Zalindo\\zalindo.exe' <<<"$targets"; echo $?)"

(cd "$scratch" && wine "$installed/zalindo.exe" >/dev/null 2>&1) &
game_pid=$!
started=false
for _ in $(seq 1 60); do
    # A window of the game's: the main window, or the message about the lists it has not yet.
    if [ -f "$appdata/Meta.ani" ] &&
        [ -n "$(xdotool search --onlyvisible --classname '^zalindo.exe$' 2>/dev/null)" ]; then
        started=true
        break
    fi
    sleep 0.5
done
check "the game starts from its entry, shows a window, makes %APPDATA%\\Zalindo with the cursor" \
    "$($started; echo $?)"
wineserver -k 2>/dev/null
wait "$game_pid" 2>/dev/null

# --- The player's files, then a silent uninstall.
mkdir -p "$appdata"
printf 'Nepoznati=34\r\n...=0\r\n' >"$appdata/HighScoreLako.ini"
printf 'Ana=12\r\n' >"$appdata/HighScoreTesko.ini"
lists_before=$(cd "$appdata" && sha256sum HighScore*.ini)
echo "mine" >"$installed/notes.txt"
wine "$installed/uninstall.exe" /S >/dev/null 2>&1
wineserver -w
check "the program is gone" "$([ ! -e "$installed/zalindo.exe" ] && [ ! -e "$installed/platforms" ]; echo $?)"
check "a file of the player's in its folder stays" "$([ -f "$installed/notes.txt" ]; echo $?)"
check "the lists stay, byte for byte" \
    "$([ "$(cd "$appdata" && sha256sum HighScore*.ini)" = "$lists_before" ]; echo $?)"
check "the Start-menu entries are gone" "$([ ! -e "$menu" ]; echo $?)"
check "Apps no longer lists it" "$(wine reg query "$key" >/dev/null 2>&1; [ $? -ne 0 ]; echo $?)"
exit "$fail"
