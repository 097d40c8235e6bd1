#!/usr/bin/env bash
# Builds the benchmarks in Release into build/bench and runs each of them.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build="$repo/build/bench"

bash "$repo/scripts/install-deps.sh" --bench

cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKRD_BUILD_BENCHMARKS=ON -DBUILD_TESTING=OFF >/dev/null

for source in "$repo"/bench/*.cpp; do
    target="bench_$(basename "$source" .cpp)"
    cmake --build "$build" -j8 --target "$target"
    "$build/bench/$target"
done
