#!/usr/bin/env bash
# Builds and runs the tests under a sanitizer, each kind in a build folder of its own, the JUCE
# library compiled with the same sanitizer:
#   asan  every test under AddressSanitizer + UndefinedBehaviorSanitizer, leaks too (build/asan)
#   tsan  the tests labelled "threaded" under ThreadSanitizer (build/tsan)
# With --build first, it only builds.
# Usage: scripts/test-sanitizers.sh [--build] asan|tsan [CTEST_OPTION...]
set -euo pipefail
cd "$(dirname "$0")/.."

build_only=false
if [ "${1:-}" = --build ]; then
    build_only=true
    shift
fi
kind=${1:-}
shift || true
case "$kind" in
    asan)
        sanitize=address target=all
        # The layer check and the start script's test are scripts: nothing of them is instrumented.
        selection=(-E '^(layers|app/shell/start)$') ;;
    tsan)
        sanitize=thread target=krd_threaded_tests
        selection=(-L threaded) ;;
    *)
        echo "usage: $0 [--build] asan|tsan [CTEST_OPTION...]" >&2
        exit 2 ;;
esac

bash scripts/install-deps.sh
cmake -S . -B "build/$kind" -DCMAKE_BUILD_TYPE=Debug -DKRD_SANITIZE="$sanitize" >/dev/null
cmake --build "build/$kind" -j"${KRD_JOBS:-$(nproc)}" --target "$target"
if $build_only; then
    exit 0
fi

# Allocations are traced by the slow unwinder, which also walks through the uninstrumented
# libraries: the leak suppressions name where those libraries were loaded from.
export ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Only the internals of uninstrumented libraries (GLib, GIO, libsecret, GStreamer with its
# plug-ins and FFmpeg, PulseAudio, OpenSSL) are suppressed.
export TSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/tsan.supp second_deadlock_stack=1"
scripts/with-test-session.sh ctest --test-dir "build/$kind" --output-on-failure -j"${KRD_JOBS:-$(nproc)}" \
    "${selection[@]}" "$@"

# GStreamer's HTTP source loads libsoup 3.0 when it is installed and libsoup 2.4 otherwise, and
# users' machines have either. The run above took 3.0; the programs that play through that source
# run again with 2.4, which the source takes when it finds it already loaded.
# (grep reads the whole list: with -q it could stop early, and pipefail would then see ldconfig's
# broken pipe as a failure.)
installed() { ldconfig -p | grep -F "$1 (" >/dev/null; }
if [ "$kind" = tsan ] && installed libsoup-3.0.so.0 && installed libsoup-2.4.so.1; then
    echo "Again with libsoup 2.4:"
    scripts/with-test-session.sh env LD_PRELOAD=libsoup-2.4.so.1 \
        ctest --test-dir "build/$kind" --output-on-failure -j"${KRD_JOBS:-$(nproc)}" \
        -L threaded -R '^(plus/relay|plus/player|plus/video|app/plus)$' "$@"
fi
