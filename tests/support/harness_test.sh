#!/usr/bin/env bash
# The shell harness itself, with no display: what every real-window test and benchmark leans on.
#  - every script finds the harness one way, by its path from the script's own file, so that it
#    runs by hand from any folder as well as from CTest; each part of the harness loads so from
#    any folder, also by a bare name;
#  - the clean-up runs its steps the last registered first, stops a program that leads a session
#    with everything in the session (a Windows program's runner, Wine's loader and the program),
#    leaves alone a program whose variable was cleared, and removes the scratch folder (kept with
#    ZALINDO_KEEP_WORK);
#  - a poll's deadline on a Wayland desktop is as long as asked;
#  - the statistics: a median of an odd and an even count, unsorted; a range; a ratio; a share.
# Usage: harness_test.sh
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/desktop.sh"
source "$(dirname "${BASH_SOURCE[0]}")/check.sh"
support=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
sources=$(cd "$support/../.." && pwd)
scratch=$work/scratch
mkdir "$scratch"

# The one way to find the harness: a line that sources one of its files (tests/support/*.sh, or
# a lib.sh beside a script) names it as "$(dirname "${BASH_SOURCE[0]}")/PATH", PATH from the
# script's own folder; nothing reads the harness's place from the environment.
one_way='$(dirname "${BASH_SOURCE[0]}")/'
# (This test loads the harness every way on purpose, and is left out.)
harness_files=$(cd "$support" && ls -- *.sh | paste -sd'|')
scripts=0 lines=0 strays=
while IFS= read -r script; do
    [ "$script" -ef "$support/harness_test.sh" ] && continue
    scripts=$((scripts + 1))
    while IFS= read -r line; do
        lines=$((lines + 1))
        path=$(sed -n 's/^[[:space:]]*\(source\|\.\)[[:space:]]*"\(.*\)"[[:space:]]*$/\2/p' <<<"$line")
        [ "${path#"$one_way"}" != "$path" ] && [ -f "$(dirname "$script")/${path#"$one_way"}" ] ||
            strays+=$'\n'"  ${script#"$sources"/}: $line"
    done < <(grep -E "^[[:space:]]*(source|\.)[[:space:]].*/($harness_files|lib\.sh)\"" "$script")
    ! grep -q 'ZALINDO_TEST''_SUPPORT' "$script" ||
        strays+=$'\n'"  ${script#"$sources"/}: reads the harness's place from the environment"
done < <(find "$sources/tests" "$sources/bench" "$sources/scripts" -name '*.sh' -type f)
[ "$lines" -gt 0 ] && [ -z "$strays" ]
check "the $scripts scripts find the harness from their own files ($lines lines)$strays" $?
# Each part of the harness loads the parts it needs from its own folder, whichever way it was
# named: by a bare name in its folder, by a path from the sources (what it and they define).
while IFS='|' read -r name defines; do
    for from in "$support|$name" "$sources|tests/support/$name"; do
        # shellcheck disable=SC2016 # expanded by the inner shell
        (cd "${from%%|*}" && bash -c 'source "$1" >/dev/null 2>&1 && declare -F $2 >/dev/null' \
            _ "${from#*|}" "$defines")
        check "$name loads when sourced as ${from#*|} in ${from%%|*}" $?
    done
done <<EOF
check.sh|check
desktop.sh|at_exit stop_program check_ended
stats.sh|median ratio
x11.sh|start_xvfb press_ball at_exit check
wayland.sh|wayland_desktop press_ball at_exit check
EOF

# A script that uses the harness: starts a "program" in a session of its own, which starts a child
# of its own, registers one more program (OUTSIDE) whose variable it then clears and two steps,
# and exits. It reports its scratch folder and the process ids on stdout.
cat >"$scratch/user.sh" <<EOF
source "$support/desktop.sh"
set -uo pipefail
at_exit "echo step: first registered"
setsid bash -c 'sleep 300 & echo "child \$!"; wait' >"\$work/session.out" &
leader=\$!
stop_at_exit leader
ended=\$OUTSIDE
stop_at_exit ended
at_exit "echo step: last registered"
for _ in \$(seq 100); do [ -s "\$work/session.out" ] && break; sleep 0.05; done
echo "work \$work"
echo "leader \$leader"
cat "\$work/session.out"
echo "ended \$ended"
# As a check that saw the program end would: the clean-up must leave this one alone.
ended=
EOF

# A program the script knows of but that is not its own child (had it been, the clean-up would
# wait for it): as one that ended would be, once its id is cleared.
sleep 300 &
outside=$!
stop_at_exit outside
out=$(OUTSIDE=$outside bash "$scratch/user.sh")
echo "$out"
value() { awk -v k="$1" '$1 == k {print $2}' <<<"$out"; }
user_work=$(value work) leader=$(value leader) child=$(value child) ended=$(value ended)

[ "$(grep '^step:' <<<"$out" | paste -sd'|')" = "step: last registered|step: first registered" ]
check "the clean-up runs its steps the last registered first" $?
gone() { # pid: the process ends within a few seconds (a signal is delivered in its own time;
    # an ended process left to the system's first process to reap counts as gone)
    for _ in $(seq 100); do
        [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null || echo gone)" = Z ] && return 0
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.05
    done
    return 1
}
[ -n "$leader" ] && gone "$leader"
check "the program that leads a session is stopped" $?
[ -n "$child" ] && gone "$child"
check "... and so is the child in its session" $?
[ -n "$ended" ] && kill -0 "$ended" 2>/dev/null
check "a program whose variable was cleared is left alone" $?
[ -n "$user_work" ] && [ ! -e "$user_work" ]
check "the scratch folder is removed" $?

out=$(ZALINDO_KEEP_WORK=1 bash -c "source '$support/desktop.sh'; echo kept")
kept=$(awk '$1 == "work:" {print $2}' <<<"$out")
[ -n "$kept" ] && [ -d "$kept" ]
check "ZALINDO_KEEP_WORK keeps the scratch folder and says where ($kept)" $?
[ -n "$kept" ] && rm -rf "$kept"

# A poll's deadline on a Wayland desktop, in nanoseconds from now: long ones too (awk's %d stops
# at 2^31, which cut every deadline to 2.1 s).
for seconds in 0.5 30; do
    left=$(bash -c "source '$support/wayland.sh'; deadline $seconds; echo \$((limit - \$(date +%s%N)))")
    awk -v l="$left" -v s="$seconds" 'BEGIN{exit !(l > (s - 1) * 1e9 && l <= s * 1e9)}'
    check "a deadline of $seconds s leaves that time ($left ns)" $?
done

source "$support/stats.sh"
while IFS='|' read -r what got expected; do
    [ "$got" = "$expected" ]
    check "$what: $got" $?
done <<EOF
median of an odd count, unsorted|$(printf '3\n10\n1\n' | median)|3
median of an even count: the mean of the middle two|$(printf '4\n1\n10\n2\n' | median)|3
median in a format|$(printf '1.25\n1.5\n' | median %.2f)|1.38
median compares numbers, not text|$(printf '9\n10\n11\n' | median)|10
range of a series|$(printf '1.5\n0.25\n1\n' >"$scratch/r"; range "$scratch/r")|0.25–1.50
ratio|$(ratio 3 2)|1.500
ratio in a format|$(ratio 2 3 %.2f)|0.67
percent|$(percent 0.59 29.5)|2.00
EOF
exit "$fail"
