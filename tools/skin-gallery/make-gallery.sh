#!/usr/bin/env bash
# usage: tools/skin-gallery/make-gallery.sh [OUT.png]   (default: out/skin-gallery.png)
#
# Draws the default skin with the skin engine's primitives (skin-gallery.exe under Wine, on a
# virtual display of its own) and converts the picture to PNG with ImageMagick.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$repo/build}
out=${1:-$repo/out/skin-gallery.png}
cmake --build "$build" --target skin_gallery skin_files >/dev/null
work=$(mktemp -d /tmp/skin-gallery.XXXXXX)
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
WINEPREFIX=${WINEPREFIX:-/tmp/wine-skin-gallery} WINEARCH=win32 WINEDEBUG=-all LANG=zh_CN.UTF-8 \
  DISPLAY=$display wine "$build/skin/skin_gallery.exe" "Z:$build/tests/skin-tests/mxskin20.skn" \
  "Z:$work/gallery.bmp"
mkdir -p "$(dirname "$out")"
/usr/bin/convert "$work/gallery.bmp" "$out"
echo "$out"
