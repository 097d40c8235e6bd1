#!/usr/bin/env bash
# Builds the libFuzzer programs of fuzz/ with clang (address and undefined behaviour sanitizers)
# into build/fuzz, then runs one of them, or all of them side by side, for SECONDS each (0: no
# time limit, e.g. with -runs=1000000). Each starts from its seeds in fuzz/corpus/NAME/ and the
# inputs it found before (build/fuzz/corpus/NAME/), with fuzz/NAME.dict when there is one. A
# crash is kept in build/fuzz/crashes/NAME/; replay it with build/fuzz/fuzz/fuzz_NAME FILE.
# scripts/fuzz.sh --build only builds them all.
# Usage: scripts/fuzz.sh NAME|all SECONDS [LIBFUZZER_OPTION...] | --build
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" != --build ] && [ $# -lt 2 ]; then
    echo "usage: $0 NAME|all SECONDS [LIBFUZZER_OPTION...] | --build" >&2
    echo "targets: $(cd fuzz && ls -- *.cpp | sed 's/\.cpp$//' | tr '\n' ' ')" >&2
    exit 2
fi
name=$1 seconds=${2:-0}
shift $(( $# < 2 ? $# : 2 ))

bash scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKRD_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
if [ "$name" = all ] || [ "$name" = --build ]; then target=krd_fuzzers; else target=fuzz_$name; fi
cmake --build build/fuzz -j"${KRD_JOBS:-$(nproc)}" --target "$target"
if [ "$name" = --build ]; then
    exit 0
fi

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Runs one target; with a log file, only its closing figures are shown unless it fails.
run() {
    local name=$1 log=${2:-}
    local options=(-max_total_time="$seconds" -timeout=30 -print_final_stats=1
                   -artifact_prefix="build/fuzz/crashes/$name/")
    [ -f "fuzz/$name.dict" ] && options+=(-dict="fuzz/$name.dict")
    mkdir -p "build/fuzz/corpus/$name" "build/fuzz/crashes/$name" "fuzz/corpus/$name"
    local command=("build/fuzz/fuzz/fuzz_$name" "${options[@]}" "${extra[@]}"
                   "build/fuzz/corpus/$name" "fuzz/corpus/$name")
    if [ -z "$log" ]; then
        "${command[@]}"
        return
    fi
    if "${command[@]}" >"$log" 2>&1; then
        echo "$name: $(grep -E '^Done [0-9]+ runs' "$log" | tail -1)"
    else
        echo "$name: FAILED (log: $log)"
        tail -60 "$log"
        return 1
    fi
}

extra=("$@")
if [ "$name" != all ]; then
    run "$name"
    exit
fi

# Each target fuzzes on one core; half of the cores run them side by side.
mkdir -p build/fuzz/logs
names=$(cd fuzz && ls -- *.cpp | sed 's/\.cpp$//')
export seconds
export -f run
printf '%s\n' $names |
    EXTRA="${extra[*]}" xargs -P "$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))" -I{} \
        bash -c 'extra=($EXTRA); run "$1" "build/fuzz/logs/$1.log"' _ {} |
    tee build/fuzz/logs/summary.txt || true
failed=$(grep -c ': FAILED' build/fuzz/logs/summary.txt || true)
total=$(printf '%s\n' $names | wc -l)
echo "fuzz: $(( total - failed )) passed, $failed failed"
[ "$failed" -eq 0 ]
