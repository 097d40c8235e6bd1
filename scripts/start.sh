#!/usr/bin/env bash
# Installs what is missing, builds, and starts the application: against the local demo backend,
# unless KRD_CENTER_API_URL names another one.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ]; then
    echo "There is no display (DISPLAY is not set): the window needs an X server." >&2
    echo "Run it on a virtual one instead:" >&2
    echo "  xvfb-run -a -s \"-screen 0 1280x900x24\" scripts/start.sh" >&2
    exit 1
fi

# The window starts from a build of its own, optimised, apart from the tests' debug build in
# build/. A debug build is slow to use and, without a window manager, reports the X server's
# refusal of a property name about once a second for as long as it runs.
build_optimised() {
    local folder=$1
    shift
    bash scripts/install-deps.sh
    cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF "$@" >/dev/null
    cmake --build "$folder" -j"${KRD_JOBS:-$(nproc)}" --target KRDSoftwareCenter
}

if [ -z "${KRD_CENTER_API_URL:-}" ]; then
    # The demo computer's Windows folders, so that nothing of this computer's own is touched.
    # It keeps what was installed into it, and the demo backend keeps its sessions there, so a
    # session signed in at one start is restored at the next; delete build/demo-computer to
    # start afresh.
    computer="$PWD/build/demo-computer"
    export ProgramW6432="$computer/Program Files" ProgramFiles="$computer/Program Files"
    export CommonProgramW6432="$ProgramW6432/Common Files" CommonProgramFiles="$ProgramW6432/Common Files"
    export LOCALAPPDATA="$computer/Users/demo/AppData/Local"
    if [ ! -d "$computer" ]; then
        # An older Kalbrin Pro, so that the library offers its update.
        bundle="$LOCALAPPDATA/Programs/Common/VST3/Kalbrin Pro.vst3/Contents"
        mkdir -p "$bundle/Resources" "$bundle/x86_64-win" "$CommonProgramW6432/VST3"
        printf '{"Name": "Kalbrin Pro", "Version": "1.0.50"}\n' >"$bundle/Resources/moduleinfo.json"
    fi
    echo "Demo computer: $computer"

    sessions="$computer/demo-backend-sessions.json"
    work=$(mktemp -d)
    python3 tests/backend/server.py --demo --workdir "$work" --sessions "$sessions" >"$work/ready" &
    backend=$!
    # The folder holds the demo's CA key and update signing key: it goes also when the backend
    # ended first (a kill that fails must not stop the trap under set -e).
    trap 'kill "$backend" 2>/dev/null || true; rm -rf "$work"' EXIT
    until grep -q "SSL_CERT_FILE=" "$work/ready"; do
        kill -0 "$backend" 2>/dev/null || { echo "The demo backend did not start." >&2; exit 1; }
        sleep 0.1
    done
    KRD_CENTER_API_URL=$(sed -n 's/^ *KRD_CENTER_API_URL=//p' "$work/ready")
    SSL_CERT_FILE=$(sed -n 's/^ *SSL_CERT_FILE=//p' "$work/ready")
    export KRD_CENTER_API_URL SSL_CERT_FILE
    echo "Demo backend at $KRD_CENTER_API_URL"
    grep -v "_URL=\|SSL_CERT_FILE=\|listening" "$work/ready" || true
    echo "Sign in as demo@tolvak.example with the password demo (or the e-mail code 12345678)."
    echo "A session signed in at an earlier start is restored: the demo backend keeps it in $sessions."

    # The demo's update channel offers a newer version: the demo runs a build of its own whose
    # settings name the demo backend as the maker's shop and carry the key made for this run.
    # The product's own build (build/release, below) keeps its settings.
    build_optimised build/demo \
        -DKRD_SHOP_HOST="$(echo "$KRD_CENTER_API_URL" | sed 's|^https://||; s|/.*$||')" \
        -DKRD_UPDATE_PUBLIC_KEY="$(cat "$work/update-public-key")"
    build/demo/KRDSoftwareCenter "$@"
    exit
fi

build_optimised build/release
build/release/KRDSoftwareCenter "$@"
