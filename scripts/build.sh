#!/usr/bin/env bash
# Installs what is missing, then configures and builds everything into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
# The benchmarks are built too, so that they keep compiling; bench/run.sh runs them.
cmake -S . -B build -DCMAKE_BUILD_TYPE="${KRD_BUILD_TYPE:-Debug}" -DKRD_BUILD_BENCHMARKS=ON >/dev/null
cmake --build build -j"${KRD_JOBS:-$(nproc)}" "$@"
