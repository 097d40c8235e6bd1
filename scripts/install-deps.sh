#!/usr/bin/env bash
# Installs, with apt-get, every Debian package the build, the application and the tests need.
# Idempotent: packages already present are skipped, and apt-get runs only when something is missing.
# With --bench, also what the benchmarks in bench/ compare against; with --media, the GStreamer
# tools and encoders that scripts/make-plus-media.sh makes the test media with; with --windows,
# what the Windows build and its tests under Wine need.
set -euo pipefail

packages=(
  # toolchain
  cmake g++ make pkg-config ccache
  # framework and libraries
  juce-modules-source libsodium-dev libcurl4-openssl-dev libsecret-1-dev
  libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev
  libpng-dev libjpeg-dev zlib1g-dev
  # video engine
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  # the start script's test, which reads the window list of its display
  x11-utils
  # tests: GoogleTest, the HTTPS test backend, the secret store, a display, repeatable fonts,
  # and the standard clients that read through the media relay (curl; GStreamer's souphttpsrc,
  # which is in plugins-good)
  googletest libgtest-dev python3 openssl dbus dbus-x11 gnome-keyring xvfb xauth fonts-liberation curl
  # both libsoup versions that souphttpsrc may load on a user's machine (2.4 comes with JUCE's
  # dependencies), so that the ThreadSanitizer run plays through each
  libsoup-3.0-0 libsoup2.4-1
  # a syntax check of the sources for 64-bit Windows
  g++-mingw-w64-x86-64-posix
  # the sanitizer builds (GCC's runtimes) and the fuzz targets: clang with libFuzzer and its
  # sanitizer runtimes, llvm-symbolizer for readable crash reports
  libasan8 libubsan1 libtsan2 clang libclang-rt-14-dev llvm
)

for option in "$@"; do
  case "$option" in
    # a real TLS server for the download benchmark, and the standard tools the others race
    --bench) packages+=(nginx curl unzip) ;;
    # gst-launch-1.0, x264enc (ugly) and voaacenc (bad)
    --media) packages+=(gstreamer1.0-tools gstreamer1.0-plugins-ugly gstreamer1.0-plugins-bad) ;;
    # the libraries' sources and their build tools, zlib for mingw, Wine to run the result, and
    # wixl to make the MSI package its tests install
    --windows) packages+=(dpkg-dev autoconf automake libtool nasm libz-mingw-w64-dev wine wine64 wixl) ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
