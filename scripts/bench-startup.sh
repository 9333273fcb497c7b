#!/usr/bin/env bash
# usage: scripts/bench-startup.sh [ROUNDS]    (default: 15)
#
# Benchmark, not a test: how long the console takes to show its window, beside a minimal Win32
# program built with the same toolchain (tools/startup) that shows a window of the same size
# and place, under the same Wine. Prints the median of each and the ratio. Both run inside the
# network sandbox, the console from a copy of dist/.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$repo/build}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target teacher minimal_window >/dev/null
exec bash "$repo/scripts/sandbox.sh" /usr/bin/python3 "$repo/scripts/bench-startup.py" \
  "$build/tools/startup/minimal_window.exe" "$repo/dist" "${1:-15}"
