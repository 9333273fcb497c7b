"""Skinned windows seen on the screen: the console, its settings dialog and message boxes, the
updater's question and wizard, and a form of ours switched off and on (skinhost.exe), with
the default skin and with a skin of flat colours made for these tests."""
import time

import pytest

from lib import harness
from lib.harness import built_program, pixel, wait_for
from lib.screen import shot_until
from lib.skins import bmp_bytes, install, pack, read_bmp, strip
from test_startup import CLOSE_BUTTON, SET_BUTTON, panel_of, start_console
from updater_world import IDNO, IDYES, SAME, UpdaterWorld

SETTINGS = "Dudozuv网络教室"
QUESTION = "系统提示"
SETTINGS_CLIENT = [261, 114]

# The flat skin: one colour per border and frame (active, inactive), the top-left corner of
# the left border in the key colour.
KEY = (255, 0, 255)
LEFT = ((200, 30, 30), (100, 15, 15))
RIGHT = ((30, 200, 30), (15, 100, 15))
TOP = ((30, 30, 200), (15, 15, 100))
BOTTOM = ((200, 200, 30), (100, 100, 15))
FACE = (240, 230, 200)
FLAT_FRAME = {"left": 5, "top": 24, "right": 5, "bottom": 5}
CORNER = 4


@pytest.fixture(scope="session")
def flat_skin(repo, tmp_path_factory):
    """The flat skin, packed by the build's skin packer."""
    folder = tmp_path_factory.mktemp("flat-skin")
    fl, ft, fr, fb = (FLAT_FRAME[k] for k in ("left", "top", "right", "bottom"))

    def side(colours, w, cut):
        def colour(x, y):
            frame = x // w
            if cut and x % w < CORNER and y < CORNER:
                return KEY
            return colours[frame]
        return colour
    (folder / "left.bmp").write_bytes(bmp_bytes(2 * fl, 40, side(LEFT, fl, True)))
    (folder / "right.bmp").write_bytes(bmp_bytes(2 * fr, 40, side(RIGHT, fr, False)))
    (folder / "top.bmp").write_bytes(strip(TOP, 20, ft, vertical=True))
    (folder / "bottom.bmp").write_bytes(strip(BOTTOM, 20, fb, vertical=True))
    (folder / "skin.ini").write_text(
        "[Personality]\n"
        "Left=left.bmp\nLeftTopHeight=8\nLeftBotHeight=4\nLeftFrame=2\nLeftStretch=1\nLeftTrans=1\n"
        "Right=right.bmp\nRightTopHeight=8\nRightBotHeight=4\nRightFrame=2\nRightStretch=1\nRightTrans=0\n"
        "Top=top.bmp\nTopFrame=2\nTopStretch=1\nTopTrans=0\n"
        "Bottom=bottom.bmp\nBottomFrame=2\nBottomStretch=1\nBottomTrans=0\n"
        "[Colours]\nButtonFace=%d,%d,%d\n" % FACE)
    return pack(repo, folder, "flat.skn")


@pytest.fixture
def flat_program(program_dir, flat_skin):
    """The program folder with the flat skin as its skin."""
    return install(program_dir, flat_skin)


@pytest.fixture(scope="session")
def skinhost(repo):
    return built_program(repo, "skinhost.exe")


def size(window):
    left, top, right, bottom = window["rect"]
    return right - left, bottom - top


def framed(window, frame):
    """Whether the window is its client area inside the given frame."""
    w, h = size(window)
    cw, ch = window["client"]
    return (w, h) == (cw + frame["left"] + frame["right"], ch + frame["top"] + frame["bottom"])


def wait_framed(probe, frame, timeout=15, **which):
    return wait_for(lambda: (lambda w: w if w and framed(w, frame) else None)(
        probe.wait_window(**which, timeout=timeout)), timeout, what=f"{which} in its skin frame")


def border_pixels(png, window, frame):
    """The colours in the middle of each border and of the title strip."""
    left, top, right, bottom = window["rect"]
    mid_x, mid_y = (left + right) // 2, (top + bottom) // 2
    return {
        "left": pixel(png, left + frame["left"] // 2, mid_y),
        "right": pixel(png, right - 1 - frame["right"] // 2, mid_y),
        "top": pixel(png, mid_x, top + frame["top"] // 2),
        "bottom": pixel(png, mid_x, bottom - 1 - frame["bottom"] // 2),
    }


def flat_colours(which):
    return {"left": LEFT[which], "right": RIGHT[which], "top": TOP[which], "bottom": BOTTOM[which]}


def borders_until(screenshot, name, window, frame, expected, timeout=10):
    """A screenshot once the window's borders show the expected colours, and the colours seen."""
    png = shot_until(screenshot, name, lambda p: border_pixels(p, window, frame) == expected, timeout)
    return png, border_pixels(png, window, frame)


def open_settings(probe, proc):
    probe.lclick(panel_of(probe, proc), *SET_BUTTON)


def test_settings_dialog_and_questions_in_the_flat_skin(wine, probe, flat_program, screenshot):
    proc, _ = start_console(wine, probe, flat_program)
    time.sleep(1)
    before = screenshot("skin-flat-before-settings")
    open_settings(probe, proc)
    dialog = wait_framed(probe, FLAT_FRAME, pid=proc.pid, title=SETTINGS)
    assert dialog["client"] == SETTINGS_CLIENT
    assert not dialog["style"] & 0x80000, "the native system menu is off while skinned"
    png, seen = borders_until(screenshot, "skin-flat-settings", dialog, FLAT_FRAME, flat_colours(0))
    assert seen == flat_colours(0)
    left, top = dialog["rect"][:2]
    assert pixel(png, left + 1, top + 1) == pixel(before, left + 1, top + 1), \
        "the corner the key colour cuts shows what lies behind"
    assert pixel(png, left + CORNER, top + 1) == LEFT[0]
    assert pixel(png, left + 1, top + CORNER + 6) == LEFT[0]

    # Saving asks a question owned by the dialog: the dialog's frame turns inactive.
    probe.click(probe.find(pid=proc.pid, title=SETTINGS, cls="TButton", text="确定修改"))
    box = wait_framed(probe, FLAT_FRAME, title=QUESTION, cls="#32770")
    png, seen = borders_until(screenshot, "skin-flat-settings-inactive", dialog, FLAT_FRAME, flat_colours(1))
    assert seen == flat_colours(1)
    assert border_pixels(png, box, FLAT_FRAME) == flat_colours(0)
    probe.click(probe.find(title=QUESTION, cls="Button", id=IDNO))
    wait_for(lambda: probe.find(pid=proc.pid, title=SETTINGS) is None, 10, what="the dialog to close")

    probe.lclick(panel_of(probe, proc), *CLOSE_BUTTON)
    box = wait_framed(probe, FLAT_FRAME, title=QUESTION, cls="#32770")
    _, seen = borders_until(screenshot, "skin-flat-close-question", box, FLAT_FRAME, flat_colours(0))
    assert seen == flat_colours(0)
    shown = [w["text"] for w in probe.windows(title=QUESTION) if w["class"] == "Static"]
    assert "所有学生机连接将断开，您确定要退出吗？" in shown
    probe.click(probe.find(title=QUESTION, cls="Button", id=IDNO))


def default_frame(repo):
    skin = repo / "skin" / "default"
    lw, _, _ = read_bmp(skin / "left.bmp")
    rw, _, _ = read_bmp(skin / "right.bmp")
    _, th, _ = read_bmp(skin / "top.bmp")
    _, bh, _ = read_bmp(skin / "bottom.bmp")
    return {"left": lw // 2, "right": rw // 2, "top": th // 2, "bottom": bh // 2}


def test_settings_dialog_in_the_default_skin(wine, probe, program_dir, repo, screenshot):
    frame = default_frame(repo)
    proc, _ = start_console(wine, probe, program_dir)
    open_settings(probe, proc)
    dialog = wait_framed(probe, frame, pid=proc.pid, title=SETTINGS)
    assert dialog["client"] == SETTINGS_CLIENT
    time.sleep(1)
    png = screenshot("skin-default-settings")
    left, top, right, bottom = dialog["rect"]
    _, _, left_at = read_bmp(repo / "skin" / "default" / "left.bmp")
    _, _, top_at = read_bmp(repo / "skin" / "default" / "top.bmp")
    column = frame["left"] // 2
    # The middle rows of the left picture stretch along the border; the title strip stretches
    # the whole width of the top picture's first frame (seen between the caption on the left
    # and the close button on the right).
    assert pixel(png, left + column, (top + bottom) // 2) in {left_at(column, y) for y in range(28, 36)}
    row = frame["top"] // 2 + 2
    strip = {top_at(x, row) for x in range(32)}
    assert pixel(png, right - 60, top + row) in strip


def test_main_window_with_the_default_skin(wine, probe, program_dir, screenshot):
    proc, main = start_console(wine, probe, program_dir)
    # A window without border keeps its size and its own painting under the skin.
    assert main["client"] == [722, 520] and size(main) == (722, 520)
    time.sleep(1.5)
    png = screenshot("skin-console-main")
    left, top = main["rect"][:2]
    assert pixel(png, left + 300, top + 2) != (0, 0, 0)


def test_active_off_gives_the_native_frame_back_and_on_skins_again(wine, probe, skinhost, flat_skin,
                                                                   screenshot):
    proc = wine.start(skinhost, harness.winpath(flat_skin))
    host = wait_framed(probe, FLAT_FRAME, pid=proc.pid, title="SkinHost")
    assert host["client"] == [300, 200]
    skinned_style = host["style"]
    _, seen = borders_until(screenshot, "skin-host-on", host, FLAT_FRAME, flat_colours(0))
    assert seen == flat_colours(0)

    probe.click(probe.find(pid=proc.pid, title="SkinHost", cls="TButton", text="Off"))
    native = wait_for(lambda: (lambda w: w if w and not framed(w, FLAT_FRAME) else None)(
        probe.find(pid=proc.pid, title="SkinHost", cls="TForm")), 10, what="the native frame")
    assert native["client"] == [300, 200]
    assert native["style"] & 0x80000, "the system menu is back"
    assert native["style"] != skinned_style
    time.sleep(0.5)
    png = screenshot("skin-host-off")
    assert border_pixels(png, native, FLAT_FRAME)["top"] != TOP[0]

    probe.click(probe.find(pid=proc.pid, title="SkinHost", cls="TButton", text="On"))
    again = wait_framed(probe, FLAT_FRAME, pid=proc.pid, title="SkinHost")
    assert again["client"] == [300, 200]
    _, seen = borders_until(screenshot, "skin-host-on-again", again, FLAT_FRAME, flat_colours(0))
    assert seen == flat_colours(0)


@pytest.fixture
def updater_world(flat_program, repo, probe, wine, classroom, tmp_path):
    return UpdaterWorld(flat_program, repo, probe, wine, classroom, tmp_path)


def test_updater_question_and_wizard_in_the_flat_skin(updater_world, sandbox, screenshot):
    world = updater_world
    world.start_out_of_date(sandbox.student_ips[0])
    caption, _, box = world.message_box()
    assert caption == "Dudozuv网络教室"
    box = wait_framed(world.probe, FLAT_FRAME, title=caption, cls="#32770")
    _, seen = borders_until(screenshot, "skin-updater-question", box, FLAT_FRAME, flat_colours(0))
    assert seen == flat_colours(0)
    world.answer(box, IDYES)

    wizard = wait_framed(world.probe, FLAT_FRAME, title="更新程序", cls="TForm_Update")
    assert wizard["client"] == [468, 279]
    _, seen = borders_until(screenshot, "skin-updater-wizard", wizard, FLAT_FRAME, flat_colours(0))
    assert seen == flat_colours(0)
