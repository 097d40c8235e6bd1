#!/usr/bin/env bash
# Installs what is missing, prepares the Windows libraries, then configures and builds the 64-bit
# Windows application and its test programs into build/windows with mingw-w64.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
deps=$(bash scripts/prepare-windows-deps.sh)
juce_config=$(dirname "$(dpkg -L juce-modules-source | grep '/JUCEConfig.cmake$' | head -n 1)")
cmake -S . -B build/windows \
    -DCMAKE_TOOLCHAIN_FILE=cmake/MingwToolchain.cmake -DKRD_WINDOWS_DEPS="$deps" -DJUCE_DIR="$juce_config" \
    -DCMAKE_BUILD_TYPE="${KRD_BUILD_TYPE:-Release}" -DKRD_LINUX_PROGRAM="${KRD_LINUX_PROGRAM:-}" >/dev/null
cmake --build build/windows -j"${KRD_JOBS:-$(nproc)}" "$@"
