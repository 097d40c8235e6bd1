#!/usr/bin/env bash
# Renders the same pages with the Linux program and with the Windows program under Wine, and
# checks that the images match but for small font differences (scripts/compare-png.py).
# Usage: compare-renders.sh LINUX_PROGRAM WINDOWS_PROGRAM   (WINEPREFIX names the Wine prefix)
set -euo pipefail
cd "$(dirname "$0")/.."
linux_program=$1 windows_program=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for page in render render-explore render-club render-settings-en; do
    "$linux_program" "--$page=$work/$page-linux.png" >/dev/null
    scripts/wine-run.sh "$windows_program" "--$page=Z:$work/$page-windows.png" >/dev/null
    printf '%s: ' "$page"
    python3 scripts/compare-png.py "$work/$page-linux.png" "$work/$page-windows.png" 0.02 || status=1
done
exit $status
