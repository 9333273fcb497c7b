"""Every framed window of both programs shows its program's icon in the caption, not Wine's
default one: the console's settings dialog and file-send window, the updater's wizard."""
import datetime
import subprocess

import pytest

from classroom_peers import Console, Student
from lib.harness import screenshot
from transfer_peers import SendWindow
from updater_world import IDYES, NEWER, UpdaterWorld

SET_BUTTON = (612 + 25, 2 + 10)   # "设置" on the main window's panel
SEARCH = (64, 40)                 # where a caption's icon can stand, from the window's corner


def raw_pixels(args, channels):
    out = subprocess.run(["convert", *args, "-depth", "8", f"{'rgba' if channels == 4 else 'rgb'}:-"],
                         capture_output=True, check=True, timeout=30).stdout
    return [tuple(out[i:i + channels]) for i in range(0, len(out), channels)]


def icon_16(ico):
    """The opaque pixels of the 16 × 16 picture of an icon file: {(x, y): (r, g, b)}."""
    sizes = subprocess.run(["identify", "-format", "%w\n", str(ico)], capture_output=True, text=True,
                           check=True, timeout=30).stdout.split()
    pixels = raw_pixels([f"{ico}[{sizes.index('16')}]"], 4)
    return {(i % 16, i // 16): p[:3] for i, p in enumerate(pixels) if p[3] == 255}


def shows_icon(png, window, icon):
    """Whether the icon's picture stands somewhere near the window's top-left corner."""
    left, top = window["rect"][:2]
    w, h = SEARCH
    pixels = raw_pixels([str(png), "-crop", f"{w}x{h}+{left}+{top}", "+repage"], 3)

    def at(dx, dy):
        return all(max(abs(a - b) for a, b in zip(pixels[(dy + y) * w + dx + x], colour)) <= 8
                   for (x, y), colour in icon.items())
    return any(at(dx, dy) for dy in range(h - 16) for dx in range(w - 16))


@pytest.fixture
def console(wine, probe, program_dir):
    return Console(wine, probe, program_dir)


def test_the_console_windows_show_the_console_icon(console, repo, classroom, sandbox, tmp_path):
    icon = icon_16(repo / "console/res/teacher.ico")
    panel = console.probe.find(pid=console.proc.pid, title="教师端", cls="TPanel")
    console.probe.lclick(panel, *SET_BUTTON)
    settings = console.probe.wait_window(pid=console.proc.pid, title="Dudozuv网络教室", timeout=15)
    assert shows_icon(screenshot(tmp_path / "settings.png"), settings, icon)
    console.probe.click(console.probe.find(pid=console.proc.pid, title="Dudozuv网络教室", cls="TButton",
                                           text="放弃修改"))

    console.start_service()
    student = Student(classroom, sandbox.student_ips[0], sandbox.teacher_ip)   # something to send to
    try:
        student.announce("张三", sandbox.teacher_ip)
        console.wait_log("张三[")
        send = SendWindow(console)
        assert shows_icon(screenshot(tmp_path / "send.png"), send.window, icon)
    finally:
        student.close()


def test_the_updater_wizard_shows_the_updater_icon(program_dir, repo, probe, wine, classroom, sandbox, tmp_path):
    world = UpdaterWorld(program_dir, repo, probe, wine, classroom, tmp_path)
    server = world.server(sandbox.student_ips[0])
    world.update_ini([f"主服务器={server.base}"])
    world.schedule(datetime.datetime.now() - datetime.timedelta(days=20))
    world.local_file("notes_a.txt")
    server.manifest("teacher.ini", [("notes_a.txt", NEWER)])
    world.start()
    world.answer(world.message_box()[2], IDYES)
    wizard = world.wizard()
    assert shows_icon(screenshot(tmp_path / "wizard.png"), wizard, icon_16(repo / "updater/res/update.ico"))
