#!/usr/bin/env bash
# usage: scripts/run.sh    (as root; from another account it asks sudo for root)
#
# Sets up this machine, builds the programs and runs the teacher console from dist/ inside the
# sandbox (scripts/sandbox.sh), whose network reaches nothing outside it. On your X display
# (when $DISPLAY works) it runs until you close it; otherwise it runs on a virtual display
# and ends after a screenshot. Either way the screenshot is out/teacher-screenshot.png.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/scripts/as-root.sh"
cd "$repo"
shot=$repo/out/teacher-screenshot.png

if [ "${1:-}" = --in-sandbox ]; then
  mkdir -p "$repo/out"
  cd "$repo/dist"
  wine teacher.exe &
  console=$!
  sleep 6
  import -window root "$shot"
  echo "run: screenshot of the console saved to $shot"
  if ! kill -0 "$console" 2>/dev/null; then
    set +e
    wait "$console"
    rc=$?
    echo "run: teacher.exe ended early (exit $rc)" >&2
    exit $rc
  fi
  if [ "$SANDBOX_XVFB" = 1 ]; then
    echo "run: the console ran on a virtual display: stopping it"
    kill -TERM "$console"
    exit 0
  fi
  echo "run: the console runs on $DISPLAY until you close it"
  wait "$console"
  exit
fi

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release
cmake --build build
[ -f dist/teacher.exe ] || { echo "run: dist/teacher.exe was not built" >&2; exit 1; }
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  export SANDBOX_USE_DISPLAY=1
fi
exec bash scripts/sandbox.sh bash "$repo/scripts/run.sh" --in-sandbox
