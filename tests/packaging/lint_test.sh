#!/usr/bin/env bash
# What Debian and the software centres check of the package: lintian with no error, no warning
# and no stale override, the AppStream metadata valid for appstreamcli, and the package's own
# papers in step with the game (changelog and metadata at the package's version, the licence text
# the notice of the about window, the metadata's desktop entry and screenshot).
# Usage: lint_test.sh <folder with the .deb> <source folder> <version>
set -uo pipefail
deb_dir=$1
src=$2
version=$3
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
unpack_deb "$deb_dir" "$version"

# lintian: every tag it reports, informational ones too, so that a stale override shows.
# (Run as root, lintian first says that it would rather not be.)
lintian --display-info --fail-on error,warning "$deb" >"$work/lintian.out" 2>&1
status=$?
grep -v '^running with root privileges' "$work/lintian.out"
check "lintian reports no error and no warning (status $status)" "$status"
grep -Eq ': (unused-override|mismatched-override)' "$work/lintian.out"
[ $? -ne 0 ]
check "every lintian override is still needed" $?

# The AppStream metadata, named after its component id.
shopt -s nullglob
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
[ ${#metainfo[@]} -eq 1 ]
check "one AppStream metadata file in usr/share/metainfo" $?
[ ${#metainfo[@]} -ge 1 ] || exit 1
metainfo=${metainfo[0]}
appstreamcli validate --no-net --explain "$metainfo"
check "appstreamcli validate --no-net accepts ${metainfo##*/}" $?

# The texts, or with a second argument the attribute values, of the metadata's elements at a path.
xml() {
    python3 - "$metainfo" "$@" <<'PY'
import sys
import xml.etree.ElementTree as tree
for element in tree.parse(sys.argv[1]).findall(sys.argv[2]):
    print(element.get(sys.argv[3]) if len(sys.argv) > 3 else (element.text or "").strip())
PY
}
id=$(xml ./id)
[ "$(basename "$metainfo")" = "$id.metainfo.xml" ]
check "the metadata file is named after its id $id" $?
launchable=$(xml './launchable[@type="desktop-id"]')
[ -n "$launchable" ] && [ -f "$root/usr/share/applications/$launchable" ]
check "the metadata launches the packaged desktop entry ${launchable:-(none)}" $?
newest=$(xml ./releases/release version | head -n1)
[ "$newest" = "$version" ]
check "the metadata's newest release is $version (found ${newest:-none})" $?
homepage=$(dpkg-deb -f "$deb" Homepage)
screenshot=$(xml './screenshots/screenshot[@type="default"]/image')
[ -f "$src/docs/screenshot.png" ] && [ "${screenshot#"$homepage"/}" != "$screenshot" ] &&
    [ "$(basename "$screenshot")" = screenshot.png ]
check "the screenshot is docs/screenshot.png under the homepage ($screenshot)" $?

# The changelog's newest entry is this version.
doc=$root/usr/share/doc/zalindo
changelog_version=$(gzip -dc "$doc/changelog.gz" | dpkg-parsechangelog -l - -S Version 2>/dev/null)
[ "$changelog_version" = "$version" ]
check "the changelog's newest entry is $version (found ${changelog_version:-none})" $?

# The copyright file gives the game's terms as the about window states them.
notice=$(awk '/m_notice = MakeLabel/,/NoticePlace/' "$src/src/about/AboutWindow.cpp" |
         grep -o '"[^"]*"' | grep -v '"Label2"' | sed 's/^"//; s/"$//; s/\\n$//' | tr '\n' ' ' |
         tr -s ' ' | sed 's/ $//')
licence=$(tr -s ' \n' '  ' <"$doc/copyright")
[ -n "$notice" ] && [ "${licence#*"$notice"}" != "$licence" ]
check "the copyright file holds the about window's notice: $notice" $?

exit "$fail"
