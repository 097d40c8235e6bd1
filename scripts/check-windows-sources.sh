#!/usr/bin/env bash
# Compiles (syntax only) the program's sources for 64-bit Windows with mingw-w64, so that the
# Windows side of the platform layer, and everything else, keeps compiling for its real target.
# Usage: check-windows-sources.sh GENERATED_INCLUDE_DIR...   (where BinaryData.h lies)
set -uo pipefail
cd "$(dirname "$0")/.."

compiler=x86_64-w64-mingw32-g++-posix
if ! command -v "$compiler" >/dev/null; then
    echo "$compiler is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
fi

defines=(-DJUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1 -DJUCE_STANDALONE_APPLICATION=1 -DJUCE_USE_CURL=0
         -DJUCE_WEB_BROWSER=0 -DJUCE_DISPLAY_SPLASH_SCREEN=0 -DJUCE_MODAL_LOOPS_PERMITTED=1 -DNOMINMAX)
for module in core events data_structures graphics gui_basics gui_extra cryptography; do
    defines+=("-DJUCE_MODULE_AVAILABLE_juce_$module=1")
done
# libsodium's headers are the same on every platform; only they are taken from the host.
sodium=$(mktemp -d)
trap 'rm -rf "$sodium"' EXIT
ln -s /usr/include/sodium.h /usr/include/sodium "$sodium/"

includes=(-I. -isystem /usr/share/juce/modules -isystem "$sodium")
for dir in "$@"; do includes+=(-I "$dir"); done

check() {
    "$compiler" -std=c++17 -fsyntax-only -w "${defines[@]}" "${includes[@]}" "$1" || { echo "FAILED for Windows: $1"; return 1; }
}
export -f check
export compiler
export defines_text="${defines[*]}" includes_text="${includes[*]}"

shopt -s nullglob
sources=(platform/windows/*.cpp platform/*.cpp services/*.cpp plus/*.cpp app/*.cpp)
printf '%s\n' "${sources[@]}" |
    xargs -P "$(nproc)" -I{} bash -c 'defines=($defines_text); includes=($includes_text); check "$1"' _ {}
