"""The console as a teacher meets it: first start, the tray icon, a second copy, the settings
dialog and closing the window."""
import shutil

import pytest

from lib.harness import pixel, wait_for

DEFAULTS = b"broadSocket=9000\r\nsocket=230\r\nstudents=50\r\n"

# name: (caption, enabled) of the command buttons, as the window shows them at start.
BUTTONS = {
    "启动服务(&S)": True,
    "关闭服务(&Q)": False,
    "开始广播(&G)": False,
    "停止广播(&T)": False,
    "保存日志(&L)": True,
    "清除日志(&C)": True,
    "远程关机(&O)": True,
    "群发文件(&F)": False,
}

# Client positions of the flat buttons the title row paints (on the panel at 6,5).
SET_BUTTON = (612 + 25, 2 + 10)
CLOSE_BUTTON = (688 + 10, 2 + 10)


def start_console(wine, probe, program_dir):
    proc = wine.start(program_dir / "teacher.exe")
    main = probe.wait_window(pid=proc.pid, title="教师端", cls="TForm1", timeout=30)
    return proc, main


def panel_of(probe, proc):
    return probe.find(pid=proc.pid, title="教师端", cls="TPanel")


def message_box(probe, title, text):
    box = probe.wait_window(title=title, cls="#32770", timeout=15)
    shown = [w["text"] for w in probe.windows(title=title) if w["class"] == "Static"]
    assert text in shown
    return box


def answer(probe, title, button_id):
    button = probe.find(title=title, cls="Button", id=button_id)
    assert button, f"no button {button_id} in {title}"
    probe.click(button)


def visible(probe, hwnd):
    return any(w["hwnd"] == hwnd and w["visible"] for w in probe.windows())


def test_first_start_writes_settings_and_shows_the_window(wine, probe, program_dir, screenshot):
    assert not (program_dir / "config.cfg").exists()
    proc, main = start_console(wine, probe, program_dir)

    assert wait_for(lambda: (program_dir / "config.tmp").exists(), 10)
    assert (program_dir / "config.cfg").read_bytes() == DEFAULTS
    assert (program_dir / "config.tmp").read_bytes() == b"BroadSocket=9000\r\n"
    assert main["client"] == [722, 520]

    children = probe.windows(pid=proc.pid, title="教师端")
    shown = {w["text"]: w["enabled"] for w in children if w["class"] == "TButton"}
    assert shown == BUTTONS
    assert any(w["class"] == "TRichEdit" for w in children)
    assert any(w["class"] == "TScrollBox" for w in children)

    app = probe.find(pid=proc.pid, cls="TApplication")
    assert app["text"] == "Dudozuv电子教室教师端"

    shot = screenshot("main-window")
    left, top = main["rect"][0], main["rect"][1]
    r, g, b = pixel(shot, left + 300, top + 5 + 12)   # the title strip, between the texts
    assert b > 100 and b > r + 40, "the title strip is deep blue"
    r, g, b = pixel(shot, left + 2, top + 300)        # the background's margin
    assert min(r, g, b) > 150, "the background is a light blue-grey"


def test_tray_icon_click_hides_and_restores(wine, probe, program_dir):
    proc, main = start_console(wine, probe, program_dir)
    icons = wait_for(lambda: [w for w in probe.tray() if w["class"] == "__winex11_tray_icon"], 15,
                     what="the tray icon")
    assert len(icons) == 1
    probe.lclick(icons[0], 5, 5)
    wait_for(lambda: not visible(probe, main["hwnd"]), 10, what="the window to hide")
    probe.lclick(icons[0], 5, 5)
    wait_for(lambda: visible(probe, main["hwnd"]), 10, what="the window to come back")


def test_second_copy_says_so_and_ends(wine, probe, program_dir):
    first, _ = start_console(wine, probe, program_dir)
    # What the second copy would rewrite if it read the settings: it must not.
    odd = b"broadSocket=9000\r\nsocket=9\r\nstudents=50\r\n"
    (program_dir / "config.cfg").write_bytes(odd)
    (program_dir / "config.tmp").unlink()

    second = wine.start(program_dir / "teacher.exe")
    message_box(probe, "Error ", "同时只能运行一个程序")
    answer(probe, "Error ", 1)   # IDOK
    assert second.wait(15) == 0
    assert first.running
    assert (program_dir / "config.cfg").read_bytes() == odd
    assert not (program_dir / "config.tmp").exists()
    icons = [w for w in probe.tray() if w["class"] == "__winex11_tray_icon"]
    assert len(icons) == 1


def test_settings_saved_and_restart_hands_over_to_update2(wine, probe, program_dir, recorder):
    shutil.copy(recorder, program_dir / "update2.exe")
    proc, main = start_console(wine, probe, program_dir)
    probe.lclick(panel_of(probe, proc), *SET_BUTTON)
    # Raises when the dialog does not show.
    probe.wait_window(pid=proc.pid, title="Dudozuv网络教室", timeout=15)
    spins = [w for w in probe.windows(pid=proc.pid, title="Dudozuv网络教室") if w["class"] == "TSpinEdit"]
    assert [w["text"] for w in spins] == ["50", "230", "9000"]
    probe.settext(spins[0], "60")
    probe.click(probe.find(pid=proc.pid, title="Dudozuv网络教室", cls="TButton", text="确定修改"))

    message_box(probe, "系统提示", "重新运行软件后生效。继续吗?")
    assert (program_dir / "config.cfg").read_bytes() == b"broadSocket=9000\r\nsocket=230\r\nstudents=60\r\n"
    answer(probe, "系统提示", 6)   # IDYES
    assert proc.wait(15) == 0
    log = program_dir / "update2.exe.log"
    assert wait_for(log.exists, 15, what="update2.exe to start")
    assert log.read_text().splitlines() == ["-s"]


def test_closing_asks_and_no_keeps_the_console(wine, probe, program_dir):
    proc, main = start_console(wine, probe, program_dir)
    panel = panel_of(probe, proc)
    probe.lclick(panel, *CLOSE_BUTTON)
    message_box(probe, "系统提示", "所有学生机连接将断开，您确定要退出吗？")
    answer(probe, "系统提示", 7)   # IDNO
    wait_for(lambda: probe.find(title="系统提示") is None, 10, what="the question to go")
    assert proc.running and visible(probe, main["hwnd"])

    probe.lclick(panel, *CLOSE_BUTTON)
    message_box(probe, "系统提示", "所有学生机连接将断开，您确定要退出吗？")
    answer(probe, "系统提示", 6)   # IDYES
    assert proc.wait(15) == 0
    assert not [w for w in probe.tray() if w["class"] == "__winex11_tray_icon"]
