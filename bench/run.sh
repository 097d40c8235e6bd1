#!/usr/bin/env bash
# Builds the benchmarks in Release into build/bench-release (a folder of their own: scripts/build.sh
# writes build/) and runs each of them, or only those named: bench/run.sh request_overhead ...
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build="$repo/build/bench-release"

bash "$repo/scripts/install-deps.sh" --bench

cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKRD_BUILD_BENCHMARKS=ON -DBUILD_TESTING=OFF >/dev/null

if [ $# -gt 0 ]; then
    names=("$@")
else
    names=()
    for source in "$repo"/bench/*.cpp; do
        names+=("$(basename "$source" .cpp)")
    done
fi

for name in "${names[@]}"; do
    target="bench_$name"
    cmake --build "$build" -j"${KRD_JOBS:-8}" --target "$target"
    "$build/bench/$target"
done
