#!/usr/bin/env bash
# The shell harness itself, with no display: what every real-window test and benchmark leans on.
#  - the clean-up runs its steps the last registered first, stops a program that leads a session
#    with everything in the session (a Windows program's runner, Wine's loader and the program),
#    leaves alone a program whose variable was cleared, and removes the scratch folder (kept with
#    ZALINDO_KEEP_WORK);
#  - a poll's deadline on a Wayland desktop is as long as asked;
#  - the statistics: a median of an odd and an even count, unsorted; a range; a ratio; a share.
# Usage: harness_test.sh
set -uo pipefail
support=$(cd "$(dirname "$0")" && pwd)
source "$support/check.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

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
out=$(OUTSIDE=$outside bash "$scratch/user.sh")
echo "$out"
value() { awk -v k="$1" '$1 == k {print $2}' <<<"$out"; }
work=$(value work) leader=$(value leader) child=$(value child) ended=$(value ended)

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
kill "$outside" 2>/dev/null
[ -n "$work" ] && [ ! -e "$work" ]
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
