#!/usr/bin/env bash
# usage: scripts/test.sh    (as root; from another account it asks sudo for root)
#
# Sets up this machine, builds everything and runs all tests: the unit tests (CTest, under Wine)
# and then the end-to-end tests (pytest), both inside one sandbox (scripts/sandbox.sh).
# Exits non-zero when the build or any test fails.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/scripts/as-root.sh"
cd "$repo"

verdict() {
  case $1 in
    0) echo "passed" ;;
    5) echo "FAILED (no test ran)" ;;
    124) echo "FAILED (timed out)" ;;
    *) echo "FAILED (exit $1)" ;;
  esac
}

if [ "${1:-}" = --in-sandbox ]; then
  set +e
  echo "== unit tests"
  ctest --test-dir build --output-on-failure -j4 --no-tests=error --timeout 300
  unit=$?
  echo "== end-to-end tests"
  # Debian's python3 with python3-pytest, whatever else PATH offers first.
  timeout -k 10 1200 /usr/bin/python3 -m pytest -q tests/e2e
  e2e=$?
  echo "== summary"
  echo "unit tests (ctest):         $(verdict $unit)"
  echo "end-to-end tests (pytest):  $(verdict $e2e)"
  [ $unit = 0 ] && [ $e2e = 0 ]
  exit
fi

echo "== setup"
bash scripts/setup.sh
echo "== build"
if ! { cmake -S . -B build -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
         -DCMAKE_BUILD_TYPE=Release && cmake --build build; }; then
  echo "== summary"
  echo "build: FAILED"
  exit 1
fi
echo "== fuzzing the skin reader (bounded)"
fuzz=0
bash scripts/fuzz-skin.sh --seconds 30 || fuzz=$?
bash scripts/sandbox.sh bash "$repo/scripts/test.sh" --in-sandbox || tests=$?
echo "skin reader fuzzing:        $(verdict $fuzz)"
[ $fuzz = 0 ] && [ "${tests:-0}" = 0 ]
