#!/usr/bin/env bash
# Runs a Windows program under Wine in a prefix of its own (WINEPREFIX must name it), never the
# default prefix in the home folder. The prefix is made on first use; runs side by side wait for it.
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX must name a private Wine prefix}"
export WINEPREFIX
export WINEDEBUG=${WINEDEBUG:--all}
# No .NET or HTML engine downloads when the prefix is made: there is no network.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

wine=$(command -v wine64 || echo /usr/lib/wine/wine64)

wait_for_wineserver() {
    "$(dirname "$wine")/wineserver" --wait 2>/dev/null || wineserver --wait 2>/dev/null || true
}

# Making a prefix starts many Wine processes, and Wine's process creation fails now and then on a
# loaded machine: a prefix whose making failed is made again from nothing.
make_prefix() {
    local attempt status
    for attempt in 1 2 3; do
        status=0
        "$wine" wineboot --init >/dev/null 2>&1 || status=$?
        wait_for_wineserver
        if [ "$status" = 0 ] && [ -f "$WINEPREFIX/system.reg" ]; then
            return 0
        fi
        echo "wine-run.sh: making the Wine prefix $WINEPREFIX failed (status $status, attempt $attempt)" >&2
        rm -rf "$WINEPREFIX"
        mkdir -p "$WINEPREFIX"
    done
    return 1
}

mkdir -p "$WINEPREFIX"
(
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        make_prefix
    fi
) 9>"$WINEPREFIX.lock"
# Wine kills a process whose Unix-side exit outlasts half a second after its last thread; the tests
# name a runner (KRD_WINE_RUNNER) that exits with the code Windows recorded for the program.
if [ -n "${KRD_WINE_RUNNER:-}" ]; then
    exec "$wine" "$KRD_WINE_RUNNER" "$@"
fi
exec "$wine" "$@"
