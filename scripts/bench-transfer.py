"""The peer of scripts/bench-transfer.sh, run inside the sandbox: plays the students and the
teacher around a console of its own and prints the figures."""
import os
import shutil
import socket
import sys
import tempfile
import threading
import time
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]
sys.path[:0] = [str(REPO / "tests" / "e2e")]

from classroom_peers import Console, Student  # noqa: E402
from lib import harness, netns  # noqa: E402
from transfer_peers import SendWindow, StudentReceiver, pattern_bytes, upload  # noqa: E402

RAW_PORT = 47990
MB = 1e6


def linux_pids(exe_name):
    """Linux processes of the Wine program `exe_name`."""
    found = []
    for entry in Path("/proc").iterdir():
        try:
            if entry.name.isdigit() and exe_name in (entry / "cmdline").read_bytes().decode("utf-8", "replace"):
                found.append(entry)
        except OSError:
            continue
    return found


def status_kib(proc, key):
    for line in (proc / "status").read_text().splitlines():
        if line.startswith(key + ":"):
            return int(line.split()[1])
    return 0


def raw_tcp(sender_ns_socket, receiver_socket, target, data):
    """Seconds to move `data` from one socket to a listener, as fast as TCP goes."""
    receiver_socket.bind(target)
    receiver_socket.listen(1)
    got = [0]

    def receive():
        conn, _ = receiver_socket.accept()
        with conn:
            while chunk := conn.recv(1 << 20):
                got[0] += len(chunk)

    t = threading.Thread(target=receive)
    t.start()
    start = time.monotonic()
    with sender_ns_socket as s:
        s.connect(target)
        s.sendall(data)
    t.join(300)
    receiver_socket.close()
    assert got[0] == len(data)
    return time.monotonic() - start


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
        program = harness.copy_program(REPO / "dist", work / "program")
        console = Console(wine, probe, program)
        console.start_service()
        student = Student(classroom, student_ip, teacher_ip)
        student.announce("bench", teacher_ip)

        teacher = linux_pids("teacher.exe")
        before = max(status_kib(p, "VmRSS") for p in teacher)
        start = time.monotonic()
        upload(classroom, student_ip, teacher_ip, "bench.bin", data)
        up = time.monotonic() - start
        peak = max(status_kib(p, "VmHWM") for p in teacher)

        receiver = StudentReceiver(classroom, student_ip)
        window = SendWindow(console)
        window.choose(chosen)
        start = time.monotonic()
        window.press("发送")
        harness.wait_for(lambda: receiver.files, 600, interval=0.05, what="the student to receive the file")
        down = time.monotonic() - start
        assert receiver.files[0][1] == data
        receiver.close()
        student.close()
        wine.close()

        raw_up = raw_tcp(classroom.socket(), socket.socket(), (teacher_ip, RAW_PORT), data)
        raw_down = raw_tcp(socket.socket(), classroom.socket(), (student_ip, RAW_PORT), data)
    finally:
        wine.close()
        classroom.close()
        shutil.rmtree(work, ignore_errors=True)

    mib = size >> 20
    print(f"file: {mib} MiB over the sandbox veth ({student_ip} <-> {teacher_ip})")
    print(f"upload into the console (9925):   {size / up / MB:8.1f} MB/s   raw TCP same path: {size / raw_up / MB:8.1f} MB/s")
    print(f"send from the console (9926):     {size / down / MB:8.1f} MB/s   raw TCP same path: {size / raw_down / MB:8.1f} MB/s")
    print(f"console working set: {before / 1024:.1f} MiB before the upload, peak {peak / 1024:.1f} MiB")


if __name__ == "__main__":
    main()
