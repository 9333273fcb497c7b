#!/usr/bin/env bash
# usage: tools/skin-gallery/make-gallery.sh [OUT.png]   (default: out/skin-gallery.png)
#
# Draws the default skin with the skin engine's primitives (skin-gallery.exe under Wine, in the
# sandbox of scripts/sandbox.sh like every Wine program of ours) and converts the picture to PNG
# with ImageMagick.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$repo/build}
out=${1:-$repo/out/skin-gallery.png}
cmake --build "$build" --target skin_gallery skin_files >/dev/null
work=$(mktemp -d /tmp/skin-gallery.XXXXXX)
trap 'rm -rf "$work"' EXIT
bash "$repo/scripts/sandbox.sh" wine "$build/skin/skin_gallery.exe" \
  "Z:$build/tests/skin-tests/mxskin20.skn" "Z:$work/gallery.bmp"
mkdir -p "$(dirname "$out")"
/usr/bin/convert "$work/gallery.bmp" "$out"
echo "$out"
