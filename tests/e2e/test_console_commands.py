"""The main window's other commands as a teacher meets them: the seat grid, the log box saved
and loaded, the upgrade button, the main menu on the tray icon, and a pop-up notice."""
import re
import shutil
import subprocess
import time

import pytest

from classroom_peers import Console, Student
from lib.harness import pixel, wait_for

# Client position of the flat "升级" button the title row paints (on the panel at 6,5).
UPGRADE_BUTTON = (558 + 25, 2 + 10)
# Seat 1 on the seat panel: its picture (32 x 32) stands centred above the caption.
SEAT1_SCREEN = (8 + 27, 8 + 12)          # the monitor's screen in the offline picture
OFFLINE_SCREEN = (0x4A, 0x52, 0x60)
# A notice: PopWidth 200, PopHeight 80.
NOTICE_SIZE = (188, 76)


def start_console(wine, probe, program_dir):
    proc = wine.start(program_dir / "teacher.exe")
    main = probe.wait_window(pid=proc.pid, title="教师端", cls="TForm1", timeout=30)
    return proc, main


def window_of(probe, pid, hwnd):
    return next((w for w in probe.windows(pid=pid) if w["hwnd"] == hwnd), None)


def visible(probe, pid, hwnd):
    w = window_of(probe, pid, hwnd)
    return bool(w and w["visible"])


def near(colour, wanted, tolerance=10):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, wanted))


def click_screen(x, y, button=1):
    """A real click of the X pointer, where the teacher would click."""
    subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", str(button)],
                   check=True, timeout=30, stdin=subprocess.DEVNULL)


def message_text(probe, caption):
    probe.wait_window(title=caption, cls="#32770", timeout=15)
    return [w["text"] for w in probe.windows(title=caption) if w["class"] == "Static" and w["text"]]


def acknowledge(probe, caption):
    probe.click(probe.find(title=caption, cls="Button", id=1))   # IDOK
    wait_for(lambda: probe.find(title=caption, cls="#32770") is None, 10, what=f"{caption} to go")


def command_button(probe, proc, caption):
    return probe.find(pid=proc.pid, title="教师端", cls="TButton", text=caption)


def save_log(probe, proc, expect_caption):
    probe.click(command_button(probe, proc, "保存日志(&L)"))
    texts = message_text(probe, expect_caption)
    acknowledge(probe, expect_caption)
    return texts


def choose_menu_item(probe, proc, icon, index):
    """Opens the main menu on the tray icon and clicks its item `index` (0: "显示/隐藏窗口")."""
    probe.rclick(icon, 5, 5)
    menu = probe.wait_window(pid=proc.pid, cls="#32768", timeout=15)
    left, top, right, bottom = menu["rect"]
    item = (bottom - top) / 6
    assert item > 12, "the menu lists its six items"
    click_screen(left + 30, int(top + item * index + item / 2))
    wait_for(lambda: not probe.windows(pid=proc.pid, cls="#32768", visible=True), 10,
             what="the menu to close")


def test_the_seat_grid_shows_fifty_offline_seats(wine, probe, program_dir, screenshot):
    proc, main = start_console(wine, probe, program_dir)
    children = probe.windows(pid=proc.pid, title="教师端")
    box = next(w for w in children if w["class"] == "TScrollBox")
    seats = next(w for w in children if w["class"] == "TPanel" and w["parent"] == box["hwnd"])
    assert seats["client"] == [689, 5 * 55 + 20]

    shot = screenshot("seat-grid")
    left, top = seats["rect"][0], seats["rect"][1]
    for column in (0, 11):
        for row in (0, 3):
            x, y = left + SEAT1_SCREEN[0] + 55 * column, top + SEAT1_SCREEN[1] + 55 * row
            assert near(pixel(shot, x, y), OFFLINE_SCREEN), f"seat at row {row}, column {column}"


def test_log_saved_twice_in_a_day_and_refused_without_its_folder(wine, probe, program_dir):
    log_file = program_dir / "log" / (time.strftime("%Y%m%d") + ".log")
    proc, main = start_console(wine, probe, program_dir)
    probe.click(command_button(probe, proc, "启动服务(&S)"))
    wait_for(lambda: not command_button(probe, proc, "启动服务(&S)")["enabled"], 15,
             what="the service to start")

    texts = save_log(probe, proc, "Dudozuv电子教室教师端")
    assert any(t.startswith("已保存在") and t.endswith(log_file.name) for t in texts), texts
    block = log_file.read_bytes()
    assert re.fullmatch(r"启动服务 \d\d:\d\d:\d\d\r\n", block.decode("gbk"))

    save_log(probe, proc, "Dudozuv电子教室教师端")
    assert log_file.read_bytes() == block + b"-" * 43 + b"\r\n" + block

    shutil.rmtree(program_dir / "log")
    texts = save_log(probe, proc, "系统提示")
    assert any(t.startswith("日志没有保存:程序目录下没有日志文件夹") for t in texts), texts
    assert proc.running
    assert not (program_dir / "log").exists()


def test_an_old_log_is_loaded_through_the_open_dialog(wine, probe, program_dir):
    old = "启动服务 08:00:00\r\n李四[10.231.0.12]上线了  08:05:00\r\n"
    (program_dir / "log" / "20240301.log").write_bytes(old.encode("gbk"))
    proc, main = start_console(wine, probe, program_dir)
    icons = wait_for(lambda: [w for w in probe.tray() if w["class"] == "__winex11_tray_icon"], 15,
                     what="the tray icon")
    choose_menu_item(probe, proc, icons[0], 2)   # 加载记录日志
    probe.wait_window(pid=proc.pid, cls="#32770", timeout=15)
    edit = wait_for(lambda: next((w for w in probe.windows(pid=proc.pid, cls="#32770")
                                  if w["class"] == "Edit" and w["visible"]), None), 10,
                    what="the file name box")
    probe.settext(edit, "20240301.log")
    probe.click(probe.find(pid=proc.pid, top_cls="#32770", cls="Button", id=1))   # Open
    wait_for(lambda: not probe.windows(pid=proc.pid, cls="#32770", visible=True), 10,
             what="the open dialog to close")

    # What the box now holds is what a save writes.
    save_log(probe, proc, "Dudozuv电子教室教师端")
    saved = (program_dir / "log" / (time.strftime("%Y%m%d") + ".log")).read_bytes().decode("gbk")
    assert saved == "[20240301.log]\r\n" + old


def test_upgrade_button_marks_the_request_and_starts_the_updater_each_time(
        wine, probe, program_dir, recorder):
    shutil.copy(recorder, program_dir / "update.exe")
    marker = program_dir / "upgrade.tmp"
    started = program_dir / "update.exe.log"
    assert not marker.exists()
    proc, main = start_console(wine, probe, program_dir)
    panel = probe.find(pid=proc.pid, title="教师端", cls="TPanel")

    probe.lclick(panel, *UPGRADE_BUTTON)
    wait_for(lambda: started.exists() and started.read_text().splitlines() == ["-s"], 15,
             what="the updater to start with -s")
    assert marker.read_bytes() == b""

    # Left as the updater found it: a marker that is there already is not touched.
    marker.write_bytes(b"asked before")
    stamp = marker.stat().st_mtime_ns
    probe.lclick(panel, *UPGRADE_BUTTON)
    wait_for(lambda: started.read_text().splitlines() == ["-s", "-s"], 15,
             what="the updater to start a second time")
    assert marker.read_bytes() == b"asked before"
    assert marker.stat().st_mtime_ns == stamp
    assert proc.running


def test_tray_menu_show_hide_toggles_the_window(wine, probe, program_dir):
    proc, main = start_console(wine, probe, program_dir)
    icons = wait_for(lambda: [w for w in probe.tray() if w["class"] == "__winex11_tray_icon"], 15,
                     what="the tray icon")
    choose_menu_item(probe, proc, icons[0], 0)
    wait_for(lambda: not visible(probe, proc.pid, main["hwnd"]), 10, what="the window to hide")
    choose_menu_item(probe, proc, icons[0], 0)
    wait_for(lambda: visible(probe, proc.pid, main["hwnd"]), 10, what="the window to come back")
    assert proc.running


def screen_size():
    out = subprocess.run(["xdpyinfo"], capture_output=True, text=True, check=True, timeout=30).stdout
    return tuple(map(int, re.search(r"dimensions:\s+(\d+)x(\d+)", out).groups()))


def test_a_notice_rises_at_the_bottom_right_and_goes_after_its_stay(
        wine, probe, program_dir, classroom, sandbox, screenshot):
    """A student coming online: the notice rises above the bottom right corner of the work area
    (the whole screen here: Xvfb has no taskbar), stays its 3 seconds and goes."""
    console = Console(wine, probe, program_dir)
    console.start_service()
    student = Student(classroom, sandbox.student_ips[0], sandbox.teacher_ip)
    student.announce("张三", sandbox.teacher_ip)
    notice = probe.wait_window(pid=console.proc.pid, cls="TPoPMsg", timeout=15)
    work_right, work_bottom = screen_size()

    def grown():
        w = window_of(probe, console.proc.pid, notice["hwnd"])
        size = w and (w["rect"][2] - w["rect"][0], w["rect"][3] - w["rect"][1])
        return w if size == NOTICE_SIZE else None

    shown = wait_for(grown, 10, interval=0.05, what="the notice to grow to its size")
    grown_at = time.monotonic()
    left, top, right, bottom = shown["rect"]
    assert left == work_right - 204
    assert right == work_right - 16
    assert bottom == work_bottom - 3
    assert shown["exstyle"] & 0x8, "the notice stays on top"
    shot = screenshot("notice")
    r, g, b = pixel(shot, left + 10, top + 6)      # the top strip
    assert b > 150 and b > r + 60, "the top strip is blue"
    r, g, b = pixel(shot, left + 94, bottom - 8)   # the body, below the text
    assert min(r, g, b) > 200, "the body is light"

    wait_for(lambda: window_of(probe, console.proc.pid, notice["hwnd"]) is None, 15,
             what="the notice to go")
    # Seen grown no earlier than it was, and gone no earlier than it went: its 3 s stay and
    # 1 s fade, give or take how long the probe takes to look.
    assert 3.5 < time.monotonic() - grown_at < 5.5, "the notice stayed its 3 seconds and faded"
    student.close()
