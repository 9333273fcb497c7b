#!/usr/bin/env bash
# usage: scripts/bench-skin.sh [MEGABYTES]    (default: 16)
#
# Prints the skin decoder's speed (MB of unpacked data a second, best of 3) on three raw LZHUF
# streams of MEGABYTES MiB each: picture-like pixels, redundant ini-like text, random bytes.
# Beside it stands the reference measured in the same run, the engine's earlier decoder that
# moved every byte through a std::function (kept in the benchmark program only), and the
# ratio. Natively (the packer's build) and under Wine inside scripts/sandbox.sh (the engine as
# the programs build it, in skin_bench.exe). Fails when the two decoders disagree on a byte.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
megabytes=${1:-16}
build=${BUILD_DIR:-$repo/build}
work=$(mktemp -d /tmp/bench-skin.XXXXXX)
trap 'rm -rf "$work"' EXIT

"$repo/scripts/skin-pack" bench-inputs "$work" "$megabytes"
streams=()
for name in picture redundant random; do streams+=("$work/$name.lzh"); done

echo "native:"
"$repo/scripts/skin-pack" bench 3 "${streams[@]}"

if [ ! -f "$build/build.ninja" ]; then
  echo "wine: skipped (no cross build configured in $build)"
  exit 0
fi
cmake --build "$build" --target skin_bench >/dev/null
echo "wine:"
bash "$repo/scripts/sandbox.sh" wine "$build/skin/skin_bench.exe" 3 "${streams[@]/#/Z:}"
