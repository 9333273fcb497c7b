#!/usr/bin/env bash
# usage: scripts/bench-transfer.sh [MEBIBYTES [TURNS]]    (default: 256 MiB, 3 turns)
#
# Prints, for one file of MEBIBYTES over the sandbox's veth pair: the upload speed of a student
# into the console (port 9925) and the send speed of the console's file-send window to a student
# (port 9926), beside wsockpeer.exe doing the same exchange with bare Winsock under the same Wine,
# the ratio of the two, and how much the console's working set grew meanwhile. Console and peer
# take TURNS turns each, one after the other, and the medians are compared: the machine is
# shared, and its load comes and goes. Looks only at the processes of its own sandbox.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
exec bash "$repo/scripts/sandbox.sh" /usr/bin/python3 "$repo/scripts/bench-transfer.py" "${1:-256}" "${2:-3}"
