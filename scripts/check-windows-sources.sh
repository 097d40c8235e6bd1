#!/usr/bin/env bash
# Compiles (syntax only) the program's sources for 64-bit Windows with mingw-w64, so that the
# Windows side of the platform layer, and everything else, keeps compiling for its real target.
# Usage: check-windows-sources.sh BINARY_DATA_DIR GENERATED_DIR -DNAME=VALUE...
# (the folder of BinaryData.h, the build's generated sources, then the framework's definitions)
set -uo pipefail
cd "$(dirname "$0")/.."

compiler=x86_64-w64-mingw32-g++-posix
if ! command -v "$compiler" >/dev/null; then
    echo "$compiler is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
fi

binary_data=$1 generated=$2
shift 2
defines=("$@" -DNOMINMAX)
# libsodium's headers are the same on every platform; only they are taken from the host.
sodium=$(mktemp -d)
trap 'rm -rf "$sodium"' EXIT
ln -s /usr/include/sodium.h /usr/include/sodium "$sodium/"

includes=(-I. -isystem /usr/share/juce/modules -isystem "$sodium" -I "$binary_data")

check() {
    "$compiler" -std=c++17 -fsyntax-only -w "${defines[@]}" "${includes[@]}" "$1" || { echo "FAILED for Windows: $1"; return 1; }
}
export -f check
export compiler
export defines_text="${defines[*]}" includes_text="${includes[*]}"

shopt -s nullglob
{ ls platform/windows/*.cpp platform/*.cpp; find services plus app -name '*.cpp'; echo "$generated/BuildSettings.cpp"; } |
    xargs -P "$(nproc)" -I{} bash -c 'defines=($defines_text); includes=($includes_text); check "$1"' _ {}
