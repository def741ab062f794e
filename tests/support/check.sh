# shellcheck shell=bash
# The test scripts' checks (sourced): each prints "ok: …" or "FAIL: …"; `fail` is 1 once any
# check has failed, for the script's exit status.

# shellcheck disable=SC2034 # read by the script that sources this
fail=0
check() { # description, condition result
    if [ "$2" -eq 0 ]; then echo "ok: $1"; else echo "FAIL: $1"; fail=1; fi
}
