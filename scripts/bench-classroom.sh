#!/usr/bin/env bash
# usage: scripts/bench-classroom.sh
#
# Benchmark, not a test: 200 students connect to the console's command service at once and
# announce themselves, then again one at a time 10 ms apart while the console still draws;
# prints the time until all are answered, the reply latencies (median, p99) and how long the
# log box takes to show all lines, beside wsockpeer.exe (a bare Winsock service) under the same
# Wine, and the ratios. Runs the console from dist/ inside the network sandbox.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
exec bash "$repo/scripts/sandbox.sh" /usr/bin/python3 "$repo/scripts/bench-classroom.py"
