#!/usr/bin/env bash
# Prepares the libraries the Windows build links, from Debian only: zlib from libz-mingw-w64-dev,
# and libpng, libjpeg-turbo and libsodium built as static libraries for x86_64-w64-mingw32 from
# Debian's own source packages. The result is cached per machine (it takes about a minute to make)
# and found again as long as this script is unchanged. Prints the folder that holds it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --windows >&2

stamp=$(sha256sum scripts/prepare-windows-deps.sh cmake/MingwToolchain.cmake | sha256sum | cut -c1-16)
prefix=${KRD_WINDOWS_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/krd-windows-deps}/$stamp
if [ -f "$prefix/ready" ]; then
    echo "$prefix"
    exit 0
fi

toolchain=$PWD/cmake/MingwToolchain.cmake
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# apt-get source needs deb-src entries for the suites the machine installs from.
ensure_source_entries() {
    if apt-get source --print-uris libsodium >/dev/null 2>&1; then
        return
    fi
    if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources
    else
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list
    fi | "${sudo[@]}" tee /etc/apt/sources.list.d/krd-deb-src.sources.tmp >/dev/null
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        "${sudo[@]}" mv /etc/apt/sources.list.d/krd-deb-src.sources.tmp /etc/apt/sources.list.d/krd-deb-src.sources
    else
        "${sudo[@]}" mv /etc/apt/sources.list.d/krd-deb-src.sources.tmp /etc/apt/sources.list.d/krd-deb-src.list
    fi
    "${sudo[@]}" apt-get update -qq
}

# The newest version of a source package whose files the mirror still serves.
fetch_source() {
    local package=$1 version
    for version in "" $(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -rV); do
        if (cd "$work" && apt-get source -qq "$package${version:+=$version}" >/dev/null 2>&1); then
            return
        fi
        rm -rf "${work:?}/"*
    done
    echo "could not fetch the source of $package" >&2
    exit 1
}

build_sodium() {
    fetch_source libsodium
    cd "$work"/libsodium-*/
    ./autogen.sh -s >/dev/null 2>&1
    ./configure --host=x86_64-w64-mingw32 --disable-shared --prefix="$prefix" \
        CC=x86_64-w64-mingw32-gcc-posix >/dev/null
    make -j"$(nproc)" >/dev/null 2>&1
    make install >/dev/null
    cd - >/dev/null
    rm -rf "${work:?}/"*
}

build_with_cmake() {
    local package=$1; shift
    fetch_source "$package"
    local source=$(ls -d "$work"/*/ | head -n 1)
    cmake -S "$source" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >/dev/null
    cmake --build "$work/build" -j"$(nproc)" >/dev/null
    cmake --install "$work/build" >/dev/null
    # JUCE includes libjpeg with its internals.
    if [ -f "$source/jpegint.h" ]; then cp "$source/jpegint.h" "$prefix/include/"; fi
    rm -rf "${work:?}/"*
}

ensure_source_entries
rm -rf "$prefix"
mkdir -p "$prefix"
build_sodium
build_with_cmake libjpeg-turbo -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF
build_with_cmake libpng1.6 -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include

# JUCE includes jpeglib.h inside a namespace of its own, after windows.h has declared a global
# "boolean": the library's type must then be declared in that namespace too.
sed -i 's|^#ifndef __RPCNDR_H__ .*$|#if 1|' "$prefix/include/jconfig.h"

touch "$prefix/ready"
echo "$prefix"
