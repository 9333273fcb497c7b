"""The sandbox and the harness themselves: where Wine runs, what the network carries, and
whether winprobe can see and drive a real window."""
import os
import socket
import subprocess
import sys
import textwrap
from pathlib import Path

import pytest

from lib import harness, netns

UDP_PORT = 3333

SENDER = textwrap.dedent("""
    import socket, sys, time
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
    for i in range(3):
        s.sendto(b"hello %d" % i, ("255.255.255.255", int(sys.argv[1])))
        time.sleep(0.2)
""")

LISTENER = textwrap.dedent("""
    import socket, sys
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("0.0.0.0", int(sys.argv[1])))
    s.settimeout(10)
    print("ready", flush=True)
    data, peer = s.recvfrom(100)
    print(peer[0], data.decode(), flush=True)
""")


def wineservers(prefix):
    found = []
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            if (entry / "comm").read_text().strip() not in ("wineserver", "wineserver32",
                                                             "wineserver64"):
                continue
            environ = (entry / "environ").read_bytes().split(b"\0")
            if f"WINEPREFIX={prefix}".encode() in environ:
                found.append(entry)
        except OSError:
            continue
    return found


def test_wine_and_the_tests_run_in_the_teacher_namespace(sandbox):
    teacher = netns.inode(sandbox.teacher_ns)
    servers = wineservers(sandbox.prefix)
    assert servers, f"no wineserver for {sandbox.prefix}"
    assert all(os.stat(p / "ns" / "net").st_ino == teacher for p in servers)
    assert os.stat("/proc/self/ns/net").st_ino == teacher
    assert netns.inode(sandbox.classroom_ns) != teacher


def send_broadcasts():
    subprocess.run([sys.executable, "-c", SENDER, str(UDP_PORT)], check=True, timeout=30)


def listen_in_process(classroom):
    s = classroom.socket(socket.AF_INET, socket.SOCK_DGRAM)
    with s:
        s.bind(("0.0.0.0", UDP_PORT))
        s.settimeout(10)
        send_broadcasts()
        data, peer = s.recvfrom(100)
    return peer[0], data.decode()


def listen_in_subprocess(classroom):
    proc = classroom.start([sys.executable, "-c", LISTENER, UDP_PORT],
                           stdout=subprocess.PIPE, text=True)
    assert proc.stdout.readline().strip() == "ready"
    send_broadcasts()
    out, _ = proc.communicate(timeout=15)
    peer, data = out.split(" ", 1)
    return peer, data.strip()


@pytest.mark.parametrize("listen", [listen_in_process, listen_in_subprocess],
                         ids=["classroom-socket", "classroom-command"])
def test_broadcast_from_the_teacher_reaches_the_classroom(sandbox, classroom, listen):
    peer, data = listen(classroom)
    assert peer == sandbox.teacher_ip
    assert data.startswith("hello ")


def test_each_student_connects_from_its_own_address(sandbox, classroom):
    with socket.create_server((sandbox.teacher_ip, 0)) as server:
        server.settimeout(10)
        port = server.getsockname()[1]
        for ip in sandbox.student_ips[:3]:
            with classroom.socket() as student:
                student.settimeout(10)
                student.bind((ip, 0))
                student.connect((sandbox.teacher_ip, port))
                conn, peer = server.accept()
                conn.close()
                assert peer[0] == ip


# Wine's notepad stands in for a program under test: a window with a child edit, a text, and a
# modal question when it closes with changes.
EM_GETSEL = 0x00B0
EM_SETMODIFY = 0x00B9
EM_POSFROMCHAR = 0x00D6
IDNO = 7


def test_winprobe_reads_and_drives_a_window(probe, wine, screenshot, wait_for):
    notepad = wine.start(r"C:\windows\notepad.exe")
    top = probe.wait_window(pid=notepad.pid)
    assert probe.wait_window(title=top["text"])["hwnd"] == top["hwnd"]
    edit = probe.find(pid=notepad.pid, cls="Edit")
    assert edit and edit["parent"] == top["hwnd"] and edit["visible"]

    assert probe.settext(edit, "学生 1 号\r\n第二行") == 1
    assert probe.find(pid=notepad.pid, cls="Edit")["text"] == "学生 1 号\r\n第二行"

    # A click at the start of the second line puts the caret there.
    second_line = len("学生 1 号\r\n")
    at = probe.send(edit, EM_POSFROMCHAR, second_line)
    probe.lclick(edit, (at & 0xFFFF) + 1, (at >> 16) + 2)
    wait_for(lambda: probe.send(edit, EM_GETSEL) == second_line | second_line << 16,
             what="the caret on the second line")

    picture = screenshot()
    left, top_y, right, bottom = edit["rect"]
    assert harness.pixel(picture, (left + right) // 2, (top_y + bottom) // 2) == (255, 255, 255)

    probe.send(edit, EM_SETMODIFY, 1)
    probe.close(top)
    question = probe.wait_window(pid=notepad.pid, cls="#32770")
    assert question["owner"] == top["hwnd"]
    no = wait_for(lambda: probe.find(pid=notepad.pid, top_cls="#32770", cls="Button", id=IDNO),
                  what="the dialog's No button")
    probe.click(no)
    assert notepad.wait(10) == 0
    assert not any(w["pid"] == notepad.pid for w in probe.windows())


def test_programs_started_by_programs_are_ended_too(probe, wine, wait_for):
    starter = wine.start(r"C:\windows\system32\cmd.exe", "/c", "start", "notepad.exe")
    assert starter.wait(10) == 0
    wait_for(lambda: any(p["exe"].lower() == "notepad.exe" for p in probe.ps()),
             what="the notepad that cmd started")
    wine.close()
    assert wine.leftovers() == []
