"""The peer of scripts/bench-transfer.sh, run inside the sandbox: plays the students and the
teacher around a console of its own, and around wsockpeer.exe, the same exchange done with bare
Winsock under the same Wine; prints both and the ratio."""
import os
import shutil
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
    """The largest resident size of the processes while it is open, sampled every 50 ms."""

    def __init__(self, procs):
        self.procs = procs
        self.before = rss_kib(procs)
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


def console_figures(wine, probe, work, classroom, student_ip, teacher_ip, data, chosen):
    program = harness.copy_program(REPO / "dist", work / "program")
    console = Console(wine, probe, program)
    console.start_service()
    student = Student(classroom, student_ip, teacher_ip)
    student.announce("bench", teacher_ip)
    procs = own_processes("teacher.exe")
    watch = WorkingSet(procs)
    up = timed_upload(classroom, student_ip, teacher_ip, data, 9925)
    up_growth = watch.close()

    receiver = StudentReceiver(classroom, student_ip)
    try:
        window = SendWindow(console)
        window.choose(chosen)
        watch = WorkingSet(procs)
        window.press("发送")
        down = received(receiver, 1)
        down_growth = watch.close()
        assert receiver.files[0][1] == data
    finally:
        receiver.close()
        student.close()
        wine.close()
    return up, up_growth, down, down_growth


def peer_figures(work, classroom, student_ip, teacher_ip, data, chosen):
    env = {**os.environ}
    stored = work / "peer-received.bin"
    receiving = subprocess.Popen(["wine", str(PEER), "receive", str(PEER_PORT), winpath(stored)],
                                 stdout=subprocess.PIPE, stdin=subprocess.DEVNULL, env=env)
    try:
        assert receiving.stdout.readline().strip() == b"ready"
        up = timed_upload(classroom, student_ip, teacher_ip, data, PEER_PORT)
        assert receiving.wait(60) == 0
    finally:
        if receiving.poll() is None:
            receiving.kill()
    assert stored.read_bytes() == data

    receiver = StudentReceiver(classroom, student_ip)
    try:
        sending = subprocess.run(["wine", str(PEER), "send", student_ip, str(STUDENT_PORT), winpath(chosen),
                                  "bench.bin"], stdin=subprocess.DEVNULL, env=env, timeout=900)
        assert sending.returncode == 0
        down = received(receiver, 1)
        assert receiver.files[0][1] == data
    finally:
        receiver.close()
    return up, down


def main():
    size = int(sys.argv[1]) << 20
    env = os.environ
    teacher_ip = env["SANDBOX_TEACHER_IP"]
    student_ip = env["SANDBOX_STUDENT_IPS"].split()[0]
    classroom = netns.Namespace(env["SANDBOX_CLASSROOM_NS"])
    probe = harness.Probe(REPO / "build" / "tests" / "e2e" / "winprobe.exe")
    wine = harness.Wine(probe)
    work = Path(tempfile.mkdtemp(prefix="bench-transfer."))
    data = pattern_bytes(size, 1)
    chosen = work / "bench.bin"
    chosen.write_bytes(data)
    try:
        up, up_growth, down, down_growth = console_figures(wine, probe, work, classroom, student_ip, teacher_ip,
                                                           data, chosen)
        ref_up, ref_down = peer_figures(work, classroom, student_ip, teacher_ip, data, chosen)
    finally:
        wine.close()
        classroom.close()
        shutil.rmtree(work, ignore_errors=True)

    print(f"file: {size >> 20} MiB over the sandbox veth ({student_ip} <-> {teacher_ip}), "
          "reference: wsockpeer.exe (bare Winsock) under the same Wine")
    for what, ours, ref, growth in (("upload into the console (9925)", up, ref_up, up_growth),
                                    ("send from the console (9926)  ", down, ref_down, down_growth)):
        print(f"{what}: {size / ours / MB:7.1f} MB/s   reference {size / ref / MB:7.1f} MB/s   "
              f"ratio {ref / ours:5.2f}   console working set +{growth:.1f} MiB")


if __name__ == "__main__":
    main()
