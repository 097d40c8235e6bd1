#!/usr/bin/env bash
# Starts the window the way the README does, on a virtual display of its own with no window
# manager, and checks that it runs from an optimised build and leaves the terminal quiet: a debug
# build reports the X server's refusal of a property name about once a second.
# Usage: start-window-test.sh SOURCE_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd)
cd "$source_dir"

work=$(mktemp -d)
program=
starter=
# On the way out everything this test started goes: the window, or, when it never came, the
# whole start (its build, the demo backend, the display).
cleanup() {
    if [ -n "$program" ]; then
        kill "$program" 2>/dev/null || true
    elif [ -n "$starter" ]; then
        kill -- "-$starter" 2>/dev/null || true
    fi
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "$1" >&2
    echo "--- start.sh output (last lines):" >&2
    tail -n 40 "$work/out" >&2
    echo "--- start.sh errors (last lines):" >&2
    tail -n 40 "$work/err" >&2
    exit 1
}

# The single-instance lock in a folder of this run's own, so that a window already open on this
# machine does not take this start for its second one.
mkdir "$work/var-tmp"
set -m  # the start gets a process group of its own
tests/support/private-var-tmp.sh "$work/var-tmp" \
    xvfb-run -a -s "-screen 0 1280x900x24" scripts/start.sh >"$work/out" 2>"$work/err" &
starter=$!
set +m

# A process start.sh runs from this checkout (several checkouts may run theirs at once), by a
# pattern of its command line.
find_process() {
    local process
    for process in /proc/[0-9]*; do
        case "$(tr '\0' ' ' 2>/dev/null <"$process/cmdline")" in $1) ;; *) continue ;; esac
        if [ "$(readlink "$process/cwd" 2>/dev/null)" = "$source_dir" ]; then
            echo "${process#/proc/}"
            return
        fi
    done
}
find_program() { find_process "build/demo/KRDSoftwareCenter "; }
find_backend() { find_process "*tests/backend/server.py --demo *"; }

# The first start builds the program: allow for a slow, loaded machine.
for _ in $(seq 1500); do
    program=$(find_program)
    [ -n "$program" ] && break
    kill -0 "$starter" 2>/dev/null || fail "start.sh ended before the window started."
    sleep 1
done
[ -n "$program" ] || fail "The window did not start."

# The display xvfb-run made for the window, and its key.
program_variable() { tr '\0' '\n' <"/proc/$program/environ" | sed -n "s/^$1=//p"; }
display=$(program_variable DISPLAY)
XAUTHORITY=$(program_variable XAUTHORITY)
export XAUTHORITY
window_shown() {
    xwininfo -display "$display" -root -tree >"$work/windows" 2>&1 && grep -q '"KRD Software Center"' "$work/windows"
}
for _ in $(seq 600); do
    window_shown && break
    kill -0 "$program" 2>/dev/null || fail "The window ended by itself."
    sleep 0.1
done
window_shown || fail "No window appeared: $(cat "$work/windows")"

# A debug build prints its X errors several times a second while it runs.
sleep 10
kill -0 "$program" 2>/dev/null || fail "The window ended by itself."

problems=
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' build/demo/CMakeCache.txt)
case "$build_type" in
    Release|RelWithDebInfo) ;;
    *) problems+="The window runs from a build of type '$build_type', not an optimised one. " ;;
esac
x_errors=$(cat "$work/out" "$work/err" | grep -c "X returned" || true)
[ "$x_errors" -eq 0 ] || problems+="The terminal shows $x_errors lines of X errors."
[ -z "$problems" ] || fail "$problems"

# The demo backend's folder holds its CA key and the update channel's signing key: it goes when
# the window ends, also when the backend ended first.
backend=$(find_backend)
[ -n "$backend" ] || fail "The demo backend is not running."
backend_folder=$(tr '\0' '\n' <"/proc/$backend/cmdline" | sed -n '/^--workdir$/{n;p}')
kill "$backend"
kill "$program"
program=
wait "$starter" || true
[ ! -e "$backend_folder" ] || fail "start.sh left the demo backend's folder behind: $backend_folder"
echo "The window ran from a $build_type build with a quiet terminal."
