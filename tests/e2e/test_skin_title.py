"""The skinned title bar, pop-up menus and menu bar on the screen: menuhost.exe (a form with a
main menu and a pop-up menu) in a skin of flat colours made for these tests, where every
picture and frame has a colour of its own, and the console in the default skin."""
import time

import pytest

from lib import harness
from lib.harness import built_program, pixel, wait_for
from lib.screen import centre, mouse, region, shot_until
from lib.skins import pack, strip
from test_skin_windows import FLAT_FRAME as FRAME

BORDER = {"left": (200, 30, 30), "right": (30, 200, 30), "top": (30, 30, 200), "bottom": (200, 200, 30)}
INACTIVE = {k: tuple(c // 2 for c in v) for k, v in BORDER.items()}
# Close button frames: normal, pressed, mouse over, inactive window.
CLOSE = [(10, 120, 220), (220, 40, 40), (40, 220, 40), (120, 120, 120)]
CLOSE_X, CLOSE_Y, BUTTON_W, BUTTON_H = 24, 5, 16, 14
MENU_BACK = (90, 60, 30)
# Menu item frames: normal, separator, unused, selected, unused.
ITEM = [(200, 220, 240), (60, 60, 60), (1, 2, 3), (250, 200, 0), (4, 5, 6)]
BAR = [(0, 150, 150), (0, 75, 75)]
TITLE_ACTIVE, TITLE_INACTIVE = (255, 255, 0), (0, 255, 255)


@pytest.fixture(scope="session")
def title_skin(repo, tmp_path_factory):
    """The flat skin with title buttons, menu pictures and title colours, packed by the build."""
    folder = tmp_path_factory.mktemp("title-skin")
    fl, ft, fr, fb = (FRAME[k] for k in ("left", "top", "right", "bottom"))

    def pictures(name, w, h, colours, vertical):
        (folder / name).write_bytes(strip(colours, w, h, vertical))
    pictures("left.bmp", fl, 40, [BORDER["left"], INACTIVE["left"]], False)
    pictures("right.bmp", fr, 40, [BORDER["right"], INACTIVE["right"]], False)
    pictures("top.bmp", 20, ft, [BORDER["top"], INACTIVE["top"]], True)
    pictures("bottom.bmp", 20, fb, [BORDER["bottom"], INACTIVE["bottom"]], True)
    pictures("close.bmp", BUTTON_W, BUTTON_H, CLOSE, False)
    pictures("menuback.bmp", 9, 9, [MENU_BACK], False)
    pictures("menuitem.bmp", 12, 12, ITEM, False)
    pictures("menubar.bmp", 20, 20, BAR, True)
    colour = "%d,%d,%d"
    (folder / "skin.ini").write_text(
        "[Personality]\n"
        "Left=left.bmp\nLeftFrame=2\nLeftStretch=1\nLeftTrans=0\n"
        "Right=right.bmp\nRightFrame=2\nRightStretch=1\nRightTrans=0\n"
        "Top=top.bmp\nTopFrame=2\nTopStretch=1\nTopTrans=0\n"
        "Bottom=bottom.bmp\nBottomFrame=2\nBottomStretch=1\nBottomTrans=0\n"
        "TextShift=30\nTextRightClip=60\n"
        "menuBar=menubar.bmp\nTileMenu=0\nTileLeftMenu=2\nTileRightMenu=2\n"
        "[Colours]\n"
        f"TitleTextActive={colour % TITLE_ACTIVE}\nTitleTextNoActive={colour % TITLE_INACTIVE}\n"
        "MenuText=0,0,0\nMenuBarText=0,0,0\nHilightText=0,0,0\n"
        "[ButtonIcon]\nAction=3\nAlign=0\nXcoord=6\nYcoord=4\nVisibility=0\n"
        f"[ButtonClose]\nButtonImage=close.bmp\nframe=4\nAction=0\nAlign=1\nXcoord={CLOSE_X}\n"
        f"Ycoord={CLOSE_Y}\nVisibility=200\n"
        "[MenuItem]\nImage=menuitem.bmp\nLeftWidth=3\nRightWidth=3\nTopHeight=3\nBottomHeight=3\n"
        "[MenuBackground]\nImage=menuback.bmp\nLeftWidth=3\nRightWidth=3\nTopHeight=3\nBottomHeight=3\n")
    return pack(repo, folder, "title.skn")


@pytest.fixture(scope="session")
def menuhost(repo):
    return built_program(repo, "menuhost.exe")


WM_SKINQUERY = 0x3504


def start_host(wine, probe, menuhost, skin, *at, frame_known=True):
    """menuhost once its window answers as skinned and, for the flat skin, has the size of its
    frame; a skin whose frame the test does not know gets a moment to fit it."""
    proc = wine.start(menuhost, harness.winpath(skin), *map(str, at))
    host = wait_for(lambda: probe.find(pid=proc.pid, title="MenuHost", cls="TForm"), 15, what="MenuHost")
    wait_for(lambda: probe.send(host, WM_SKINQUERY) == 1, 15, what="MenuHost skinned")
    if not frame_known:
        time.sleep(1)
    window = wait_for(lambda: (lambda w: w if w and (framed(w) or not frame_known) else None)(
        probe.find(pid=proc.pid, title="MenuHost", cls="TForm")), 15, what="MenuHost in its skin frame")
    return proc, window


def framed(window):
    left, top, right, bottom = window["rect"]
    cw, ch = window["client"]
    return right - left == cw + FRAME["left"] + FRAME["right"] and \
        bottom - top > ch + FRAME["top"] + FRAME["bottom"]


def close_centre(window):
    left, top, right, _ = window["rect"]
    return right - CLOSE_X + BUTTON_W // 2, top + CLOSE_Y + BUTTON_H // 2


def near(colour, wanted, tolerance=40):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, wanted))


def caption_colours(png, window):
    """The colours of the caption's text row, sampled along the title strip."""
    left, top, right, _ = window["rect"]
    return {rgb for _, rgb in region(png, left + 30, top + 4, right - left - 100, FRAME["top"] - 8)}


def output_has(proc, line, timeout=10):
    return wait_for(lambda: line in proc.output, timeout, what=f"{line!r} from {proc.name}")


def popup_windows(probe):
    return [w for w in probe.windows(cls="#32768", visible=True)]


def open_popup(probe, what):
    return wait_for(lambda: (popup_windows(probe) or [None])[0], 10, what=what)


def menu_border_shown(screenshot, name, menu):
    """A screenshot once the menu's left border shows MenuBackground (the last one otherwise)."""
    left, top, _, bottom = menu["rect"]
    return shot_until(screenshot, name, lambda p: pixel(p, left + 1, (top + bottom) // 2) == MENU_BACK)


def test_title_bar_active_inactive_hover_pressed_and_close(wine, probe, menuhost, title_skin, screenshot):
    proc, window = start_host(wine, probe, menuhost, title_skin)
    cx, cy = close_centre(window)
    mouse("mousemove", 5, 5)
    png = shot_until(screenshot, "title-active", lambda p: pixel(p, cx, cy) == CLOSE[0])
    assert pixel(png, cx, cy) == CLOSE[0]
    assert any(near(c, TITLE_ACTIVE, 60) for c in caption_colours(png, window)), "caption in the active colour"
    mouse("mousemove", cx, cy)
    png = shot_until(screenshot, "title-hover", lambda p: pixel(p, cx, cy) == CLOSE[2])
    assert pixel(png, cx, cy) == CLOSE[2], "mouse over frame"
    mouse("mousedown", 1)
    png = shot_until(screenshot, "title-pressed", lambda p: pixel(p, cx, cy) == CLOSE[1])
    assert pixel(png, cx, cy) == CLOSE[1], "pressed frame"
    # Released outside the button: nothing happens, and the button is normal again.
    mouse("mousemove", cx - 150, cy + 80)
    mouse("mouseup", 1)
    png = shot_until(screenshot, "title-left", lambda p: pixel(p, cx, cy) == CLOSE[0])
    assert pixel(png, cx, cy) == CLOSE[0]
    assert "close" not in proc.output

    other, _ = start_host(wine, probe, menuhost, title_skin, 560, 100)
    png = shot_until(screenshot, "title-inactive", lambda p: pixel(p, cx, cy) == CLOSE[3])
    assert pixel(png, cx, cy) == CLOSE[3], "inactive frame"
    assert any(near(c, TITLE_INACTIVE, 60) for c in caption_colours(png, window)), "caption in the inactive colour"
    wine.stop(other)

    mouse("mousemove", *centre(window))
    mouse("click", 1)  # the first host active again
    shot_until(screenshot, "title-active-again", lambda p: pixel(p, cx, cy) == CLOSE[0])
    mouse("mousemove", cx, cy)
    mouse("click", 1)
    output_has(proc, "close")
    assert proc.wait(15) == 0


def test_system_menu_from_the_icon_and_alt_space_minimise_and_restore(wine, probe, menuhost, title_skin,
                                                                      screenshot):
    proc, window = start_host(wine, probe, menuhost, title_skin)
    left, top, _, _ = window["rect"]
    mouse("mousemove", left + 12, top + 10)
    mouse("click", 1)
    menu = open_popup(probe, "the system menu")
    ml, mt, mr, mb = menu["rect"]
    png = menu_border_shown(screenshot, "title-system-menu", menu)
    assert pixel(png, ml + 1, (mt + mb) // 2) == MENU_BACK
    assert pixel(png, mr - 5, mt + 6) in (ITEM[0], ITEM[3]), "items from the MenuItem strip"
    mouse("key", "Escape")
    wait_for(lambda: not popup_windows(probe), 10, what="the system menu to close")
    time.sleep(0.6)  # a second opening within the double-click time would close the window

    mouse("key", "alt+space")  # the window has the keyboard back after the menu
    menu = open_popup(probe, "the system menu by Alt+Space")
    ml, mt, mr, mb = menu["rect"]
    png = menu_border_shown(screenshot, "title-system-menu-keys", menu)
    assert pixel(png, ml + 1, (mt + mb) // 2) == MENU_BACK
    mouse("key", "Escape")
    wait_for(lambda: not popup_windows(probe), 10, what="the system menu to close")

    probe.post(window, 0x0112, 0xF020)  # WM_SYSCOMMAND SC_MINIMIZE, as the minimise button posts it
    wait_for(lambda: probe.find(pid=proc.pid, title="MenuHost", cls="TForm")["rect"][1] != top, 10,
             what="the window minimised")
    probe.post(window, 0x0112, 0xF120)  # SC_RESTORE
    wait_for(lambda: framed(probe.find(pid=proc.pid, title="MenuHost", cls="TForm")), 10,
             what="the window restored in its frame")


def bar_item(window, index):
    """The screen centre of bar item `index` (File, Edit, Help: about 40 pixels apart)."""
    left, top, _, _ = window["rect"]
    return left + FRAME["left"] + 6 + 18 + 40 * index, top + FRAME["top"] + 9


def test_menu_bar_by_mouse_arrows_alt_letter_and_escape(wine, probe, menuhost, title_skin, screenshot):
    proc, window = start_host(wine, probe, menuhost, title_skin)
    left, top, right, _ = window["rect"]
    band = (right - 20, top + FRAME["top"] + 4)
    png = shot_until(screenshot, "menu-bar", lambda p: pixel(p, *band) == BAR[0])
    assert pixel(png, *band) == BAR[0], "the bar from the active frame of the menu-bar picture"

    mouse("mousemove", *bar_item(window, 0))
    mouse("click", 1)
    first = open_popup(probe, "the File submenu")
    ml, mt, mr, mb = first["rect"]
    png = menu_border_shown(screenshot, "menu-popup", first)
    assert pixel(png, ml + 1, (mt + mb) // 2) == MENU_BACK, "border from MenuBackground"
    assert pixel(png, mr - 8, mt + 6) == ITEM[3], "the first item selected"

    mouse("key", "Right")
    wait_for(lambda: [w for w in popup_windows(probe) if w["rect"][0] > ml + 10], 10, what="the Edit submenu")
    mouse("key", "Left")
    wait_for(lambda: [w for w in popup_windows(probe) if abs(w["rect"][0] - ml) < 5], 10, what="File again")
    mouse("key", "Escape")
    wait_for(lambda: not popup_windows(probe), 10, what="the submenu to close")

    mouse("key", "alt+h")
    help_menu = open_popup(probe, "Help by Alt+H")
    assert help_menu["rect"][0] > ml + 40
    mouse("key", "Return")
    output_has(proc, "command &About")

    mouse("mousemove", *bar_item(window, 0))
    mouse("click", 1)
    wait_for(lambda: popup_windows(probe), 10, what="the File submenu")
    mouse("key", "Return")
    output_has(proc, "command &Open")


def test_popup_menu_skinned_and_choosing_runs_the_command(wine, probe, menuhost, title_skin, screenshot):
    proc, window = start_host(wine, probe, menuhost, title_skin)
    mouse("mousemove", *centre(window))
    mouse("click", 3)
    menu = open_popup(probe, "the pop-up menu")
    ml, mt, mr, mb = menu["rect"]
    png = menu_border_shown(screenshot, "menu-seat-popup", menu)
    assert pixel(png, ml + 1, (mt + mb) // 2) == MENU_BACK
    assert pixel(png, mr - 8, mt + 6) == ITEM[0], "an item from MenuItem frame 1"
    mouse("key", "Down", "Return")
    output_has(proc, "command Seat &one")


def test_default_skin_title_bar_and_menus(wine, probe, menuhost, dist, screenshot):
    proc, window = start_host(wine, probe, menuhost, dist / "skins" / "mxskin20.skn", frame_known=False)
    left, top, right, _ = window["rect"]
    # The default skin's close button: 30 pixels from the right edge, 5 down.
    close = (right - 30 + 8, top + 5 + 7)
    mouse("mousemove", left + 200, top + 150)
    normal = pixel(shot_until(screenshot, "default-title-active", lambda p: True), *close)
    mouse("mousemove", *close)
    hover = shot_until(screenshot, "default-title-hover", lambda p: pixel(p, *close) != normal)
    assert pixel(hover, *close) != normal, "the close button's mouse-over frame"
    mouse("mousemove", left + 200, top + 150)
    shot_until(screenshot, "default-title-normal-again", lambda p: pixel(p, *close) == normal)
    other, _ = start_host(wine, probe, menuhost, dist / "skins" / "mxskin20.skn", 560, 100, frame_known=False)
    inactive = shot_until(screenshot, "default-title-inactive", lambda p: pixel(p, *close) != normal)
    assert pixel(inactive, *close) != normal, "the close button's inactive frame"
    wine.stop(other)

    mouse("mousemove", left + 200, top + 150)
    mouse("click", 1)
    mouse("mousemove", *bar_item(window, 0))
    mouse("click", 1)
    menu = open_popup(probe, "the File submenu")
    screenshot("default-menu-popup")
    mouse("key", "Escape")
    wait_for(lambda: not popup_windows(probe), 10, what="the submenu to close")
    assert menu["rect"][3] > menu["rect"][1]
