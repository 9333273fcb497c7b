#!/usr/bin/env bash
# usage: scripts/bench-classroom.sh
#
# Benchmark, not a test: 200 students connect to the console's command service at once and
# announce themselves; prints the time until all are answered and the reply latency (median,
# p99). Runs the console from dist/ inside the network sandbox.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
exec bash "$repo/scripts/sandbox.sh" /usr/bin/python3 "$repo/scripts/bench-classroom.py"
