"""The peer of scripts/bench-transfer.sh, run inside the sandbox: plays the students and the
teacher around a console of its own, and around wsockpeer.exe, the same exchange done with bare
Winsock under the same Wine; prints both and the ratio."""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]
sys.path[:0] = [str(REPO / "tests" / "e2e")]

from classroom_peers import Console, Student  # noqa: E402
from lib import harness, netns  # noqa: E402
from lib.harness import wait_for, winpath  # noqa: E402
from transfer_peers import STUDENT_PORT, SendWindow, StudentReceiver, pattern_bytes, upload  # noqa: E402

PEER = REPO / "build" / "tests" / "e2e" / "wsockpeer.exe"
PEER_PORT = 47991
MB = 1e6


def own_processes(exe_name):
    """The Linux processes of the Wine program `exe_name` in this sandbox's network namespace:
    whatever runs elsewhere on the machine is none of this benchmark's business."""
    own = os.stat("/proc/self/ns/net").st_ino
    found = []
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            if (os.stat(entry / "ns" / "net").st_ino == own
                    and exe_name in (entry / "cmdline").read_bytes().decode("utf-8", "replace")):
                found.append(entry)
        except OSError:
            continue  # it ended meanwhile
    return found


def rss_kib(procs):
    total = 0
    for proc in procs:
        try:
            for line in (proc / "status").read_text().splitlines():
                if line.startswith("VmRSS:"):
                    total += int(line.split()[1])
        except OSError:
            continue
    return total


class WorkingSet:
    """The largest resident size of the processes while it is open, sampled every 50 ms, above
    `before` (KiB; their size now when not given)."""

    def __init__(self, procs, before=None):
        self.procs = procs
        self.before = rss_kib(procs) if before is None else before
        self.peak = self.before
        self.running = True
        self.thread = threading.Thread(target=self._sample, daemon=True)
        self.thread.start()

    def _sample(self):
        while self.running:
            self.peak = max(self.peak, rss_kib(self.procs))
            time.sleep(0.05)

    def close(self):
        self.running = False
        self.thread.join(5)
        return (self.peak - self.before) / 1024


def timed_upload(classroom, student_ip, teacher_ip, data, port):
    start = time.monotonic()
    upload(classroom, student_ip, teacher_ip, "bench.bin", data, port=port)
    return time.monotonic() - start


def received(receiver, count):
    """Seconds from accepting to completing the `count`-th file the receiver took."""
    wait_for(lambda: len(receiver.timings) >= count, 900, interval=0.05, what="the student to receive the file")
    accepted, completed = receiver.timings[count - 1]
    return completed - accepted


class ConsoleSide:
    """A console of its own, a student seated at it, and its file-send window with the file chosen."""

    def __init__(self, wine, probe, work, net, chosen):
        self.net = net
        program = harness.copy_program(REPO / "dist", work / "program")
        console = Console(wine, probe, program)
        console.start_service()
        self.student = Student(net.classroom, net.student_ip, net.teacher_ip)
        self.student.announce("bench", net.teacher_ip)
        self.procs = own_processes("teacher.exe")
        self.window = SendWindow(console)
        self.window.choose(chosen)
        # Growth counts from before the first transfer of each way: turns must not pile up.
        self.before = {}
        self.growth = {"up": 0.0, "down": 0.0}

    def watch(self, way):
        return WorkingSet(self.procs, self.before.setdefault(way, rss_kib(self.procs)))

    def upload(self, data):
        watch = self.watch("up")
        seconds = timed_upload(self.net.classroom, self.net.student_ip, self.net.teacher_ip, data, 9925)
        self.growth["up"] = max(self.growth["up"], watch.close())
        return seconds

    def send(self, data):
        watch = self.watch("down")
        count = len(self.net.receiver.timings) + 1
        self.window.press("发送")
        seconds = received(self.net.receiver, count)
        wait_for(lambda: self.window.status() == "全部发送完毕", 60, interval=0.05, what="the send run to end")
        self.growth["down"] = max(self.growth["down"], watch.close())
        assert self.net.receiver.files[-1][1] == data
        return seconds

    def close(self):
        self.student.close()


class PeerSide:
    """wsockpeer.exe doing the same exchanges with bare Winsock."""

    def __init__(self, work, net, chosen):
        self.work, self.net, self.chosen = work, net, chosen

    def upload(self, data):
        stored = self.work / "peer-received.bin"
        receiving = subprocess.Popen(["wine", str(PEER), "receive", str(PEER_PORT), winpath(stored)],
                                     stdout=subprocess.PIPE, stdin=subprocess.DEVNULL)
        try:
            assert receiving.stdout.readline().strip() == b"ready"
            seconds = timed_upload(self.net.classroom, self.net.student_ip, self.net.teacher_ip, data, PEER_PORT)
            assert receiving.wait(60) == 0
        finally:
            if receiving.poll() is None:
                receiving.kill()
        assert stored.read_bytes() == data
        return seconds

    def send(self, data):
        count = len(self.net.receiver.timings) + 1
        sending = subprocess.run(["wine", str(PEER), "send", self.net.student_ip, str(STUDENT_PORT),
                                  winpath(self.chosen), "bench.bin"], stdin=subprocess.DEVNULL, timeout=900)
        assert sending.returncode == 0
        seconds = received(self.net.receiver, count)
        assert self.net.receiver.files[-1][1] == data
        return seconds


class Network:
    def __init__(self):
        env = os.environ
        self.teacher_ip = env["SANDBOX_TEACHER_IP"]
        self.student_ip = env["SANDBOX_STUDENT_IPS"].split()[0]
        self.classroom = netns.Namespace(env["SANDBOX_CLASSROOM_NS"])
        self.receiver = StudentReceiver(self.classroom, self.student_ip)

    def close(self):
        self.receiver.close()
        self.classroom.close()


def main():
    size = int(sys.argv[1]) << 20
    rounds = int(sys.argv[2])
    probe = harness.Probe(REPO / "build" / "tests" / "e2e" / "winprobe.exe")
    wine = harness.Wine(probe)
    work = Path(tempfile.mkdtemp(prefix="bench-transfer."))
    data = pattern_bytes(size, 1)
    chosen = work / "bench.bin"
    chosen.write_bytes(data)
    net = Network()
    times = {(side, way): [] for side in ("console", "peer") for way in ("up", "down")}
    try:
        console = ConsoleSide(wine, probe, work, net, chosen)
        peer = PeerSide(work, net, chosen)
        # Console and peer take turns, so that the machine's other work weighs on both alike.
        for _ in range(rounds):
            for way in ("up", "down"):
                for name, side in (("console", console), ("peer", peer)):
                    move = side.upload if way == "up" else side.send
                    times[(name, way)].append(move(data))
        console.close()
    finally:
        wine.close()
        net.close()
        shutil.rmtree(work, ignore_errors=True)

    print(f"file: {size >> 20} MiB over the sandbox veth ({net.student_ip} <-> {net.teacher_ip}), "
          f"median of {rounds} turns each; reference: wsockpeer.exe (bare Winsock) under the same Wine")
    for way, what in (("up", "upload into the console (9925)"), ("down", "send from the console (9926)  ")):
        ours, ref = statistics.median(times[("console", way)]), statistics.median(times[("peer", way)])
        print(f"{what}: {size / ours / MB:7.1f} MB/s   reference {size / ref / MB:7.1f} MB/s   "
              f"ratio {ref / ours:5.2f}   console working set +{console.growth[way]:.1f} MiB")


if __name__ == "__main__":
    main()
