#!/usr/bin/env bash
# usage: sudo scripts/bench-skin-windows.sh
#
# Benchmark, not a test: the skinned windows' cost. Opens and closes a skinned dialog 500
# times and switches the skin off and on 200 times (tests/e2e/skinhost.exe), printing the GDI
# and USER object counts before and after, the time to skin a window and to paint its frame
# 1,000 times beside the native figures; opens and closes the console's settings dialog and
# file-send window, skinned with their controls, 300 times each, printing the object counts
# before and after; drags the skinned thumb of a scroll box of 200 seats for 2,000 steps from
# end to end and back, printing the time per step beside the same positions scrolled natively
# and the counts before and after; then times the console's start-up with and without its
# skin. Runs inside the network sandbox, as the console must.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
exec bash "$repo/scripts/sandbox.sh" /usr/bin/python3 "$repo/scripts/bench-skin-windows.py"
