"""The console in the flat title skin: its settings dialog's skinned close button, its own close
question, and its tray menu and seat menu as skinned pop-ups whose chosen item runs."""
import pytest

from classroom_peers import SEAT_ORIGIN, SEAT_SIZE, VK_DOWN, VK_ESCAPE, VK_RETURN, WM_KEYDOWN
from lib.harness import pixel, wait_for
from lib.screen import mouse, shot_until
from lib.skins import install
from test_skin_title import (CLOSE, ITEM, MENU_BACK, close_centre, menu_border_shown, popup_windows,  # noqa: F401
                             title_skin)
from test_startup import CLOSE_BUTTON, SET_BUTTON, answer, message_box, panel_of, start_console, visible

QUESTION = "所有学生机连接将断开，您确定要退出吗？"
SETTINGS = "Dudozuv网络教室"


@pytest.fixture
def title_program(program_dir, title_skin):
    """The program folder with the flat title skin as its skin."""
    return install(program_dir, title_skin)


def skinned_menu(probe, proc, screenshot, name):
    """The pop-up menu of the console once its border and first item show the skin."""
    menu = probe.wait_window(pid=proc.pid, cls="#32768", timeout=15)
    left, top, right, bottom = menu["rect"]
    png = menu_border_shown(screenshot, name, menu)
    assert pixel(png, left + 1, (top + bottom) // 2) == MENU_BACK, "border from MenuBackground"
    assert pixel(png, right - 8, top + 6) in (ITEM[0], ITEM[3]), "item from the MenuItem strip"
    return menu


def test_the_settings_dialog_closes_by_its_skinned_close_button(wine, probe, title_program, screenshot):
    """The main window draws its own title row (it has no caption); its dialogs have the skin's."""
    proc, main = start_console(wine, probe, title_program)
    probe.lclick(panel_of(probe, proc), *SET_BUTTON)
    dialog = probe.wait_window(pid=proc.pid, title=SETTINGS, timeout=15)
    cx, cy = close_centre(dialog)
    png = shot_until(screenshot, "console-settings-title", lambda p: pixel(p, cx, cy) == CLOSE[0])
    assert pixel(png, cx, cy) == CLOSE[0]
    mouse("mousemove", cx, cy)
    mouse("click", 1)
    wait_for(lambda: probe.find(pid=proc.pid, title=SETTINGS) is None, 10, what="the dialog to close")
    probe.lclick(panel_of(probe, proc), *CLOSE_BUTTON)
    message_box(probe, "系统提示", QUESTION)
    answer(probe, "系统提示", 7)   # IDNO
    assert proc.running and visible(probe, main["hwnd"])


def test_tray_menu_is_skinned_and_its_item_runs(wine, probe, title_program, screenshot):
    proc, main = start_console(wine, probe, title_program)
    icon = wait_for(lambda: [w for w in probe.tray() if w["class"] == "__winex11_tray_icon"], 15,
                    what="the tray icon")[0]
    probe.rclick(icon, 5, 5)
    menu = skinned_menu(probe, proc, screenshot, "console-tray-menu")
    probe.post(menu, WM_KEYDOWN, VK_DOWN)
    probe.post(menu, WM_KEYDOWN, VK_RETURN)  # the first item: 显示/隐藏窗口
    wait_for(lambda: not visible(probe, main["hwnd"]), 10, what="the window hidden by the menu")


def test_seat_menu_is_skinned(wine, probe, title_program, screenshot):
    proc, main = start_console(wine, probe, title_program)
    children = probe.windows(pid=proc.pid, title="教师端")
    box = next(w for w in children if w["class"] == "TScrollBox")
    seats = next(w for w in children if w["class"] == "TPanel" and w["parent"] == box["hwnd"])
    probe.lclick(seats, SEAT_ORIGIN + SEAT_SIZE // 2, SEAT_ORIGIN + SEAT_SIZE // 2)
    menu = skinned_menu(probe, proc, screenshot, "console-seat-menu")
    probe.post(menu, WM_KEYDOWN, VK_ESCAPE)
    wait_for(lambda: not popup_windows(probe), 10, what="the seat menu to close")
