#!/usr/bin/env bash
# Builds the benchmarks in Release into build/bench-release (a folder of their own: scripts/build.sh
# writes build/) and runs each of them, or only those named: bench/run.sh request_overhead ...
# Each run works in folders of its own (a temporary folder and a HOME with its configuration and
# downloads folders), so that two runs at once never meet. A benchmark that fails does not stop
# the others: the run names it and exits non-zero at the end.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build="$repo/build/bench-release"

bash "$repo/scripts/install-deps.sh" --bench

if [ $# -gt 0 ]; then
    names=("$@")
else
    names=()
    for source in "$repo"/bench/*.cpp; do
        names+=("$(basename "$source" .cpp)")
    done
fi

targets=()
for name in "${names[@]}"; do
    targets+=("bench_$name")
done

# Two runs at once share the build folder: one of them builds at a time.
mkdir -p "$repo/build"
(
    flock 9
    cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKRD_BUILD_BENCHMARKS=ON -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$build" -j"${KRD_JOBS:-6}" --target "${targets[@]}"
) 9>"$repo/build/bench-release.lock"

run=$(mktemp -d "${TMPDIR:-/tmp}/krd-bench-run.XXXXXX")
trap 'rm -rf "$run"' EXIT
mkdir -p "$run/home" "$run/tmp"

echo "load before: $(uptime)"
failed=()

for name in "${names[@]}"; do
    if ! (cd "$run/tmp" && env HOME="$run/home" TMPDIR="$run/tmp" XDG_CONFIG_HOME="$run/home/.config" \
              XDG_DATA_HOME="$run/home/.local/share" XDG_CACHE_HOME="$run/home/.cache" \
              "$build/bench/bench_$name"); then
        echo "bench/run.sh: $name failed" >&2
        failed+=("$name")
    fi
done

echo "load after: $(uptime)"

if [ ${#failed[@]} -gt 0 ]; then
    echo "bench/run.sh: ${#failed[@]} of ${#names[@]} benchmarks failed: ${failed[*]}" >&2
    exit 1
fi
