#!/usr/bin/env bash
# usage: scripts/bench-transfer.sh [MEBIBYTES]    (default: 256)
#
# Prints, for one file of MEBIBYTES over the sandbox's veth pair: the upload speed of a student
# into the console (port 9925), the send speed of the console's file-send window to a student
# (port 9926), the raw TCP speed of the same bytes on the same path in both directions (the
# ceiling), and the console's peak working set while it received the upload. Runs the console
# in a sandbox of its own.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
exec bash "$repo/scripts/sandbox.sh" /usr/bin/python3 "$repo/scripts/bench-transfer.py" "${1:-256}"
