"""Benchmark of the classroom command service, run inside the sandbox by bench-classroom.sh:
200 students connect and announce themselves at once, each from its own classroom address;
then, while the console still draws their log lines and notices, they announce themselves again
one at a time, 10 ms apart. Prints the time until every one is answered (the console seats a
student before it answers), the reply latencies, and how long the log box takes to show all
200 lines; beside the same for wsockpeer.exe, a bare Winsock service under the same Wine."""
import os
import selectors
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPO / "tests" / "e2e"))

from classroom_peers import (COMMAND_PORT, WELCOME, Console, extra_addresses, gbk,  # noqa: E402
                             remove_addresses, reply, write_settings)
from lib import harness, netns  # noqa: E402

STUDENTS = 200
TIMEOUT = 60
SPACING = 0.010
EM_GETLINECOUNT = 0xBA
PEER = REPO / "build" / "tests" / "e2e" / "wsockpeer.exe"


class Sandbox:
    def __init__(self):
        self.teacher_ip = os.environ["SANDBOX_TEACHER_IP"]
        self.student_ips = tuple(os.environ["SANDBOX_STUDENT_IPS"].split())


def connect_all(addresses, teacher_ip):
    classroom = netns.Namespace(os.environ["SANDBOX_CLASSROOM_NS"])
    socks = []
    for address in addresses:
        s = classroom.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.bind((address, 0))
        s.connect((teacher_ip, COMMAND_PORT))
        socks.append(s)
    for s in socks:
        s.settimeout(10)
        got = b""
        while len(got) < len(WELCOME):
            got += s.recv(len(WELCOME) - len(got))
        assert got == WELCOME, got
        s.setblocking(False)
    return socks


def burst(socks, expected):
    """All announce at once; returns (seconds until the last is answered, latencies)."""
    sel = selectors.DefaultSelector()
    start = time.monotonic()
    sent, received = {}, {s: b"" for s in socks}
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
    sel.close()
    return time.monotonic() - start, latencies, start


def one_at_a_time(socks, expected):
    """Each announces again, 10 ms after the one before, and waits for its answer."""
    latencies = []
    for i, s in enumerate(socks):
        began = time.monotonic()
        s.sendall(b"user=" + gbk(f"学生{i + 1:03d}"))
        got = b""
        while len(got) < len(expected) and time.monotonic() - began < 5:
            try:
                got += s.recv(4096)
            except BlockingIOError:
                time.sleep(0.0002)
        assert got == expected, got
        latencies.append(time.monotonic() - began)
        time.sleep(max(0.0, SPACING - (time.monotonic() - began)))
    return latencies


def percentiles(latencies):
    ordered = sorted(latencies)
    p99 = ordered[min(len(ordered) - 1, int(len(ordered) * 0.99))]
    return statistics.median(ordered) * 1000, p99 * 1000


class LogWatch:
    """When the log box first holds `count` lines more than its first, watched from a thread
    so that the students go on meanwhile."""

    def __init__(self, probe, console, count):
        memo = next(w for w in console.children() if w["class"] == "TRichEdit")
        self.shown_at = None
        self.thread = threading.Thread(target=self._watch, args=(probe, memo, count), daemon=True)
        self.thread.start()

    def _watch(self, probe, memo, count):
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            if probe.send(memo, EM_GETLINECOUNT) >= count + 1:
                self.shown_at = time.monotonic()
                return
            time.sleep(0.02)

    def seconds_after(self, start):
        self.thread.join(TIMEOUT)
        return self.shown_at - start


def console_figures(wine, probe, addresses, teacher_ip):
    expected = reply(teacher_ip)
    with tempfile.TemporaryDirectory() as tmp:
        program = harness.copy_program(REPO / "dist", Path(tmp) / "program")
        write_settings(program, students=STUDENTS)
        console = Console(wine, probe, program)
        console.start_service()
        socks = connect_all(addresses, teacher_ip)
        watch = LogWatch(probe, console, len(socks))
        total, latencies, start = burst(socks, expected)
        later = one_at_a_time(socks, expected)
        shown = watch.seconds_after(start)
        seated = len([line for line in console.log() if "上线了" in line])
        for s in socks:
            s.close()
        wine.close()
    return total, latencies, later, shown, seated


def peer_figures(addresses, teacher_ip):
    service = subprocess.Popen(["wine", str(PEER), "service", str(COMMAND_PORT), teacher_ip, "60"],
                               stdout=subprocess.PIPE, stdin=subprocess.DEVNULL)
    try:
        assert service.stdout.readline().strip() == b"ready"
        socks = connect_all(addresses, teacher_ip)
        total, latencies, _ = burst(socks, reply(teacher_ip))
        later = one_at_a_time(socks, reply(teacher_ip))
        for s in socks:
            s.close()
    finally:
        service.kill()
        service.wait()
    return total, latencies, later


def main():
    sandbox = Sandbox()
    probe = harness.Probe(os.environ.get("WINPROBE", REPO / "build" / "tests" / "e2e" / "winprobe.exe"))
    wine = harness.Wine(probe)
    classroom = netns.Namespace(os.environ["SANDBOX_CLASSROOM_NS"])
    added = extra_addresses(classroom, sandbox, STUDENTS - len(sandbox.student_ips))
    addresses = list(sandbox.student_ips) + added
    try:
        total, latencies, later, shown, seated = console_figures(wine, probe, addresses, sandbox.teacher_ip)
        ref_total, ref_latencies, ref_later = peer_figures(addresses, sandbox.teacher_ip)
    finally:
        remove_addresses(classroom, added)
    print(f"students: {len(addresses)}, answered: {len(latencies)}, seated (log lines): {seated}; "
          "reference: wsockpeer.exe (bare Winsock service) under the same Wine")
    print(f"all announcing at once, all answered after: console {total * 1000:.0f} ms   "
          f"reference {ref_total * 1000:.0f} ms   ratio {total / ref_total:.1f}")
    for what, ours, ref in (("at once", latencies, ref_latencies), ("then one at a time, 10 ms apart", later,
                                                                    ref_later)):
        p50, p99 = percentiles(ours)
        r50, r99 = percentiles(ref)
        print(f"reply latency {what}: console median {p50:.1f} ms, p99 {p99:.1f} ms   "
              f"reference median {r50:.1f} ms, p99 {r99:.1f} ms   p99 ratio {p99 / r99:.1f}")
    print(f"log box shows all {len(addresses)} lines after: {shown * 1000:.0f} ms (from the first announcement)")
    return 0 if len(latencies) == len(addresses) and seated >= len(addresses) else 1


if __name__ == "__main__":
    sys.exit(main())
