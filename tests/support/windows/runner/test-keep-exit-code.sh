#!/usr/bin/env bash
# A Windows program whose Unix-side exit lasts 1.5 s: Wine kills it with SIGKILL after it returned
# 3, so run directly its Linux parent sees 137; through the runner (KRD_WINE_RUNNER) it is 3.
# Usage: test-keep-exit-code.sh EXIT_WITH_PROGRAM
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$1
: "${KRD_WINE_RUNNER:?KRD_WINE_RUNNER must name the runner}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -shared -fPIC -O2 "$here/SlowExit.c" -o "$work/slow-exit.so"

exit_code() { # runner or "" ; prints the status the Linux parent sees
    local status=0
    KRD_WINE_RUNNER=$1 SLOW_EXIT_PROGRAM=$(basename "$program") SLOW_EXIT_MS=1500 LD_PRELOAD="$work/slow-exit.so" \
        "$here/../../../../scripts/wine-run.sh" "$program" 3 >/dev/null 2>&1 || status=$?
    echo "$status"
}

direct=$(exit_code "") kept=$(exit_code "$KRD_WINE_RUNNER")
echo "run directly: $direct (Wine's SIGKILL is 137), through the runner: $kept (the program's own code is 3)"
[ "$direct" = 137 ] && [ "$kept" = 3 ]
