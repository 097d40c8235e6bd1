#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test against the real platform services: the
# Linux build's, then the Windows build's under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh
scripts/with-test-session.sh ctest --test-dir build --output-on-failure -j"${KRD_JOBS:-$(nproc)}"
bash scripts/test-windows.sh
