#!/usr/bin/env bash
# Makes the README's pictures of the pages with the program's own render mode, from the embedded
# catalogue, with no installations detected, and the Club PLUS page from the render tests' preview
# catalogue.
# Usage: scripts/make-readme-images.sh   (builds first; writes docs/images/*.png)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh --target KRDSoftwareCenter
program=$PWD/build/KRDSoftwareCenter
images=$PWD/docs/images
mkdir -p "$images"

# The Windows folders detection searches are not set: the pages show what a new computer shows.
# The window takes its language from the locale: the pictures are English whatever the desktop's.
run() {
    env -u CommonProgramW6432 -u CommonProgramFiles -u LOCALAPPDATA -u ProgramW6432 -u ProgramFiles \
        LC_ALL=en_US.UTF-8 "$@" >/dev/null
}

run "$program" "--render=$images/my-library.png"
run "$program" "--render-explore=$images/free-and-demos.png"
run "$program" "--render-club=$images/club.png"
run "$program" "--render-settings-en=$images/settings.png"
run env KRD_PLUS_PREVIEW_JSON="$PWD/tests/app/render/plus-preview.json" "$program" "--render-plus=$images/club-plus.png"
echo "README images written to $images"
