#!/usr/bin/env bash
# usage: scripts/bench-skin.sh [MEGABYTES]    (default: 16)
#
# Prints the skin decoder's speed (MB of unpacked container per second, best of 3) on a large
# skin archive: natively (the packer's build of the engine's reader) and under Wine (the
# engine as the programs link it, in skin-bench.exe). The archive packs the default skin's
# ini with generated pictures, half smooth gradients and half noise, up to MEGABYTES.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
megabytes=${1:-16}
build=${BUILD_DIR:-$repo/build}
work=$(mktemp -d /tmp/bench-skin.XXXXXX)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/skin"
cp "$repo/skin/default/skin.ini" "$work/skin/"
/usr/bin/python3 - "$work/skin" "$megabytes" <<'PY'
import random, struct, sys
folder, megabytes = sys.argv[1], int(sys.argv[2])
rng = random.Random(2001)
w = h = 256
row = w * 3
total, n = 0, 0
while total < megabytes << 20:
    noisy = n % 2
    rows = []
    for y in range(h):
        if noisy:
            rows.append(bytes(rng.getrandbits(8) for _ in range(row)))
        else:
            rows.append(bytes(((x * 7 + y * 3 + n * 11) // 4) & 0xFF for x in range(row)))
    pixels = b"".join(rows)
    head = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(f"{folder}/pic{n:04d}.bmp", "wb") as f:
        f.write(head + info + pixels)
    total += 54 + len(pixels)
    n += 1
PY
"$repo/scripts/skin-pack" pack "$work/big.skn" "$work/skin"
echo "archive: $(stat -c %s "$work/big.skn") bytes packed"

echo -n "native:   "
"$repo/scripts/skin-pack" bench "$work/big.skn" 3

if [ ! -f "$build/build.ninja" ]; then
  echo "wine:     skipped (no cross build configured in $build)"
  exit 0
fi
cmake --build "$build" --target skin_bench >/dev/null
prefix=${WINEPREFIX:-/tmp/wine-skin-bench}
echo -n "wine:     "
WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all LANG=zh_CN.UTF-8 \
  wine "$build/skin/skin_bench.exe" "Z:$work/big.skn" 3
