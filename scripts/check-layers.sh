#!/usr/bin/env bash
# Holds the layers apart: services/ never includes app/ or plus/, plus/ never includes app/,
# platform/ includes nothing of the product and of the framework only juce_core, and no code
# outside platform/ asks which platform it is built for. The one exception is the video surface
# (platform/*/Video*: the component that shows a media engine's picture), which may also use
# juce_gui_basics and juce_gui_extra.
set -uo pipefail
cd "${1:-$(dirname "$0")/..}"

failed=0
report() {
    local rule=$1 hits=$2
    if [ -n "$hits" ]; then
        printf '%s\n%s\n' "$rule" "$hits"
        failed=1
    fi
}

sources() { find "$@" -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null; }
includes() { sources "$1" | xargs -r grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($2)" ; }

report "services/ must not include app/ or plus/:" "$(includes services 'app/|plus/')"
report "plus/ must not include app/:" "$(includes plus 'app/')"
report "platform/ must not include the product:" "$(includes platform 'app/|services/|plus/|tests/')"
juce_includes() { sources platform | xargs -r grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<juce_' | grep -v '<juce_core/'; }
video_surface='^platform/[a-z]+/Video[A-Za-z]*\.(h|cpp):[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*<juce_gui_(basics|extra)/'
report "platform/ uses only juce_core of the framework (the video surface also its GUI modules):" \
    "$(juce_includes | grep -vE "$video_surface")"
report "platform conditionals belong in platform/:" \
    "$(sources app services plus tests bench fuzz | xargs -r grep -nE '^[[:space:]]*#[[:space:]]*(if|ifdef|ifndef|elif).*(JUCE_WINDOWS|JUCE_LINUX|JUCE_MAC|_WIN32|_WIN64|__linux__|__APPLE__|_MSC_VER|__MINGW)')"

exit $failed
