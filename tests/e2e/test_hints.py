"""Hints as the teacher sees them: the mouse rests on a seat or a button and its hint appears in
the program's hint window."""
import subprocess

import pytest

from classroom_peers import Console, Student, reply
from lib.harness import wait_for

# Client positions of title-row buttons on the main window's panel (at 6,5 of the window).
TITLE_BUTTONS = {"设置软件参数": (612 + 25, 2 + 10), "关闭": (688 + 10, 2 + 10)}
PORT_HINT = "学生机软件端口与此设置一致时才能连接"


@pytest.fixture
def console(wine, probe, program_dir):
    return Console(wine, probe, program_dir)


def rest_pointer(x, y):
    """The real pointer goes to a point of the screen and stays there."""
    subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y)], check=True, timeout=30,
                   stdin=subprocess.DEVNULL)


def shown_hint(console):
    """The text of the program's visible hint window, once one shows."""
    def hint():
        shown = [w for w in console.probe.windows(pid=console.proc.pid, cls="THintWindow") if w["visible"]]
        return shown and shown[0]["text"]
    return wait_for(hint, 5, what="a hint window")


def centre(window):
    left, top, right, bottom = window["rect"]
    return (left + right) // 2, (top + bottom) // 2


def test_a_seat_shows_its_student_address(console, classroom, sandbox, screenshot):
    console.start_service()
    student = Student(classroom, sandbox.student_ips[0], sandbox.teacher_ip)
    try:
        assert student.announce("张三", sandbox.teacher_ip) == reply(sandbox.teacher_ip)
        console.wait_log("张三[")
        left, top = console.seat_panel()["rect"][:2]
        x, y = console.seat_centre(1)
        rest_pointer(left + x, top + y)
        assert shown_hint(console) == sandbox.student_ips[0]
        screenshot("hint-over-seat")
    finally:
        student.close()


def test_a_command_button_shows_its_hint(console):
    rest_pointer(*centre(console.button("群发文件(&F)")))
    assert shown_hint(console) == "给所有在线学生发送文件"


@pytest.mark.parametrize("hint", TITLE_BUTTONS)
def test_a_title_button_shows_its_hint(console, hint):
    panel = console.probe.find(pid=console.proc.pid, title="教师端", cls="TPanel")
    left, top = panel["rect"][:2]
    x, y = TITLE_BUTTONS[hint]
    rest_pointer(left + x, top + y)
    assert shown_hint(console) == hint


def test_a_port_field_of_the_settings_shows_its_hint(console):
    panel = console.probe.find(pid=console.proc.pid, title="教师端", cls="TPanel")
    console.probe.lclick(panel, *TITLE_BUTTONS["设置软件参数"])
    console.probe.wait_window(pid=console.proc.pid, title="Dudozuv网络教室", timeout=15)
    spins = [w for w in console.probe.windows(pid=console.proc.pid, title="Dudozuv网络教室")
             if w["class"] == "TSpinEdit"]
    _, socket, broad_socket = spins
    for spin in (socket, broad_socket):
        rest_pointer(*centre(spin))
        assert shown_hint(console) == PORT_HINT
