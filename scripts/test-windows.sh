#!/usr/bin/env bash
# Installs what is missing, builds the Windows application and its test programs, and runs them
# under Wine (in a private prefix inside build/windows) with ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

# With the Linux program built (scripts/test.sh builds it first), the two render the same pages.
if [ -x build/KRDSoftwareCenter ]; then export KRD_LINUX_PROGRAM=$PWD/build/KRDSoftwareCenter; fi
bash scripts/build-windows.sh
scripts/with-test-session.sh ctest --test-dir build/windows --output-on-failure -j"${KRD_JOBS:-$(nproc)}"
