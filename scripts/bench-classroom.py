"""Benchmark of the classroom command service, run inside the sandbox by bench-classroom.sh:
200 students connect and announce themselves at once, each from its own classroom address.
Prints the time until every one is answered (the console seats a student before it answers)
and the reply latency of the announcements."""
import os
import selectors
import socket
import statistics
import sys
import tempfile
import time
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPO / "tests" / "e2e"))

from classroom_peers import (COMMAND_PORT, WELCOME, Console, extra_addresses, gbk,  # noqa: E402
                             remove_addresses, reply, write_settings)
from lib import harness, netns  # noqa: E402

STUDENTS = 200
TIMEOUT = 60


class Sandbox:
    def __init__(self):
        self.teacher_ip = os.environ["SANDBOX_TEACHER_IP"]
        self.student_ips = tuple(os.environ["SANDBOX_STUDENT_IPS"].split())


def run(addresses, teacher_ip):
    """Connects all, then announces all at once; returns (total seconds, latencies)."""
    classroom = netns.Namespace(os.environ["SANDBOX_CLASSROOM_NS"])
    expected = WELCOME + reply(teacher_ip)
    sel = selectors.DefaultSelector()
    socks = []
    for address in addresses:
        s = classroom.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.bind((address, 0))
        s.connect((teacher_ip, COMMAND_PORT))
        s.setblocking(False)
        socks.append(s)
    start = time.monotonic()
    sent = {}
    received = {s: b"" for s in socks}
    for i, s in enumerate(socks):
        s.sendall(b"user=" + gbk(f"学生{i + 1:03d}"))
        sent[s] = time.monotonic()
        sel.register(s, selectors.EVENT_READ)
    latencies = []
    deadline = start + TIMEOUT
    while len(latencies) < len(socks) and time.monotonic() < deadline:
        for key, _ in sel.select(0.5):
            s = key.fileobj
            received[s] += s.recv(4096)
            if len(received[s]) >= len(expected):
                latencies.append(time.monotonic() - sent[s])
                sel.unregister(s)
                assert received[s] == expected, received[s]
    total = time.monotonic() - start
    for s in socks:
        s.close()
    return total, latencies, len(socks)


def main():
    sandbox = Sandbox()
    probe = harness.Probe(os.environ.get("WINPROBE", REPO / "build" / "tests" / "e2e" / "winprobe.exe"))
    wine = harness.Wine(probe)
    classroom = netns.Namespace(os.environ["SANDBOX_CLASSROOM_NS"])
    added = extra_addresses(classroom, sandbox, STUDENTS - len(sandbox.student_ips))
    try:
        with tempfile.TemporaryDirectory() as tmp:
            program = harness.copy_program(REPO / "dist", Path(tmp) / "program")
            write_settings(program, students=STUDENTS)
            console = Console(wine, probe, program)
            console.start_service()
            total, latencies, count = run(list(sandbox.student_ips) + added, sandbox.teacher_ip)
            seated = len([line for line in console.log() if "上线了" in line])
            wine.close()
    finally:
        remove_addresses(classroom, added)
    latencies.sort()
    print(f"students: {count}, answered: {len(latencies)}, seated (log lines): {seated}")
    print(f"all answered after: {total * 1000:.0f} ms")
    if latencies:
        p99 = latencies[min(len(latencies) - 1, int(len(latencies) * 0.99))]
        print(f"reply latency: median {statistics.median(latencies) * 1000:.1f} ms, "
              f"p99 {p99 * 1000:.1f} ms")
    return 0 if len(latencies) == count == seated else 1


if __name__ == "__main__":
    sys.exit(main())
