#!/usr/bin/env bash
# Installs what is missing, builds, and starts the application: against the local demo backend,
# unless KRD_CENTER_API_URL names another one.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh --target KRDSoftwareCenter

if [ -z "${DISPLAY:-}" ]; then
    echo "There is no display (DISPLAY is not set): the window needs an X server." >&2
    echo "Run it on a virtual one instead:" >&2
    echo "  xvfb-run -a -s \"-screen 0 1280x900x24\" scripts/start.sh" >&2
    exit 1
fi

if [ -z "${KRD_CENTER_API_URL:-}" ]; then
    work=$(mktemp -d)
    python3 tests/backend/server.py --demo --workdir "$work" >"$work/ready" &
    backend=$!
    trap 'kill "$backend" 2>/dev/null; rm -rf "$work"' EXIT
    until grep -q "SSL_CERT_FILE=" "$work/ready"; do
        kill -0 "$backend" 2>/dev/null || { echo "The demo backend did not start." >&2; exit 1; }
        sleep 0.1
    done
    KRD_CENTER_API_URL=$(sed -n 's/^ *KRD_CENTER_API_URL=//p' "$work/ready")
    SSL_CERT_FILE=$(sed -n 's/^ *SSL_CERT_FILE=//p' "$work/ready")
    export KRD_CENTER_API_URL SSL_CERT_FILE
    echo "Demo backend at $KRD_CENTER_API_URL"
fi

build/KRDSoftwareCenter "$@"
