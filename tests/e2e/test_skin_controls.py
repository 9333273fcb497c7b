"""Skinned controls seen on the screen and used: the console's command buttons, status bar,
group box and panels, the settings dialog's spin arrows, the file-send window's edits and
progress bar, and a form of ours with check boxes, radio buttons, a track bar and a combo box
(skinctrlhost.exe), in a skin of flat colours made for these tests and in the default skin."""
import time

import pytest

from classroom_peers import Console
from lib import harness
from lib.harness import built_program, pixel, wait_for
from lib.screen import away, centre, mouse, region, wait_pixel
from lib.skins import derive, install, read_bmp
from test_filesend import seat
from test_skin_windows import FLAT_FRAME, flat_skin, wait_framed  # noqa: F401 (fixture)
from test_startup import SET_BUTTON, panel_of
from transfer_peers import SendWindow, StudentReceiver, pattern_bytes, sha256
from updater_world import IDYES, UpdaterWorld

SETTINGS = "Dudozuv网络教室"
FACE = (240, 230, 200)
SHADOW = (70, 80, 90)
WHITE = (255, 255, 255)
# One colour per frame of each element.
BUTTONS = [(220, 40, 40), (40, 160, 40), (90, 90, 160), (230, 150, 20), (0, 0, 0)]
CHECK = [(10, 120, 200), (200, 120, 10), (120, 200, 10), (10, 200, 120)]
RADIO = [(150, 40, 90), (40, 150, 90), (90, 40, 150), (150, 150, 40)]
PROGRESS = [(60, 60, 180), (180, 60, 60)]
UPDOWN = [(200, 60, 100), (60, 200, 100), (100, 60, 200), (200, 200, 60),
          (60, 100, 200), (100, 200, 60), (200, 100, 60), (60, 200, 200)]
EDGES = [(100, 180, 100), (180, 100, 180), (100, 100, 180)]
COMBO_BUTTON = [(30, 90, 30), (90, 30, 30), (30, 30, 90), (90, 90, 30)]
SUNK = [(130, 70, 30), (30, 70, 130), (70, 130, 30), (130, 30, 70)]
THUMB = [(20, 20, 20), (250, 200, 0), (20, 60, 20), (60, 20, 20), (20, 20, 60)]

STRIPS = {
    # element section, key, file, frame colours, frame size
    "button.bmp": (BUTTONS, 12, 12),
    "check.bmp": (CHECK, 13, 13),
    "radio.bmp": (RADIO, 13, 13),
    "progress.bmp": (PROGRESS, 10, 10),
    "updown.bmp": (UPDOWN, 8, 8),
    "edges.bmp": (EDGES, 10, 10),
    "combobutton.bmp": (COMBO_BUTTON, 10, 10),
    "sunk.bmp": (SUNK, 10, 10),
    "thumb.bmp": (THUMB, 10, 20),
}
SECTIONS = (
    "[Buttons]\nBitmap=button.bmp\nCheckButton=check.bmp\nRadioButton=radio.bmp\n"
    "NormalColour2=0,0,0\nMouseOverColour2=0,0,0\nPressedColour2=255,255,255\n"
    "[Progress]\nBitmap=progress.bmp\n"
    "[UpDown.Vert]\nImage=updown.bmp\n"
    "[StatusBarEdges]\nImage=edges.bmp\n"
    "[ComboButton]\nImage=combobutton.bmp\n"
    "[SunkEdge]\nImage=sunk.bmp\n"
    "[Trackbar.ThumbHorz]\nImage=thumb.bmp\n"
)


@pytest.fixture(scope="session")
def controls_skin(repo, flat_skin, tmp_path_factory):  # noqa: F811
    """The flat frame skin with a flat colour for every frame of the control elements."""
    return derive(repo, flat_skin, tmp_path_factory.mktemp("controls-skin"), "controls.skn", STRIPS,
                  "ButtonShadow=%d,%d,%d\nButtonText=0,0,0\n" % SHADOW, SECTIONS)


@pytest.fixture
def controls_program(program_dir, controls_skin):
    return install(program_dir, controls_skin)


def child(probe, proc, title, cls, text=None):
    return next(w for w in probe.windows(pid=proc.pid, title=title)
                if w["class"] == cls and (text is None or w["text"] == text))


def test_command_buttons_show_their_frames_and_still_run_the_command(wine, probe, controls_program, screenshot):
    console = Console(wine, probe, controls_program)
    away()
    disabled = console.button("关闭服务(&Q)")
    save = console.button("保存日志(&L)")
    x, y = save["rect"][0] + 3, save["rect"][1] + 3
    assert wait_pixel(screenshot, "skin-ctl-buttons", x, y, BUTTONS[0]) == BUTTONS[0]
    assert pixel(screenshot("skin-ctl-buttons"), disabled["rect"][0] + 3, disabled["rect"][1] + 3) == BUTTONS[2]

    mouse("mousemove", *centre(save))
    assert wait_pixel(screenshot, "skin-ctl-button-hot", x, y, BUTTONS[3]) == BUTTONS[3]
    mouse("mousedown", 1)
    assert wait_pixel(screenshot, "skin-ctl-button-pressed", x, y, BUTTONS[1]) == BUTTONS[1]
    mouse("mouseup", 1)
    # The log box holds nothing yet: the command answers so.
    assert console.message_box("Dudozuv电子教室教师端") == "没有日志内容可以保存!", "the click ran the command"
    console.answer(1, "Dudozuv电子教室教师端")
    away()


def test_status_bar_group_box_and_panels_take_the_skin(wine, probe, controls_program, screenshot):
    console = Console(wine, probe, controls_program)
    away()
    time.sleep(1.5)
    png = screenshot("skin-ctl-main")
    bar = child(probe, console.proc, "教师端", "TStatusBar")
    left, top, right, bottom = bar["rect"]
    assert pixel(png, right - 20, (top + bottom) // 2) == EDGES[0], "a lowered simple panel"
    group = child(probe, console.proc, "教师端", "TGroupBox")
    left, top, right, bottom = group["rect"]
    assert pixel(png, left, (top + bottom) // 2) == FACE
    assert pixel(png, left + 1, (top + bottom) // 2) == SHADOW
    panels = [w for w in probe.windows(pid=console.proc.pid, title="教师端") if w["class"] == "TPanel"]
    seats = min(panels, key=lambda w: (w["rect"][2] - w["rect"][0]) * (w["rect"][3] - w["rect"][1]))
    left, top, right, bottom = seats["rect"]
    assert pixel(png, left + 500, bottom - 40) == FACE, "the seat panel in the skin's face colour"


def test_settings_dialog_spin_arrows_are_skinned_and_still_step(wine, probe, controls_program, screenshot):
    console = Console(wine, probe, controls_program)
    away()
    probe.lclick(panel_of(probe, console.proc), *SET_BUTTON)
    probe.wait_window(pid=console.proc.pid, title=SETTINGS, timeout=15)
    spin = child(probe, console.proc, SETTINGS, "TSpinEdit")
    arrows = next(w for w in probe.windows(pid=console.proc.pid, title=SETTINGS)
                  if w["class"] == "TSpinButton" and w["rect"][1] >= spin["rect"][1]
                  and w["rect"][3] <= spin["rect"][3])
    left, top, right, bottom = arrows["rect"]
    up = (left + 4, top + 3)
    down = (left + 4, bottom - 4)
    assert wait_pixel(screenshot, "skin-ctl-settings", *up, UPDOWN[0]) == UPDOWN[0]
    png = screenshot("skin-ctl-settings")
    assert pixel(png, *down) == UPDOWN[4]
    sl, st, sr, sb = spin["rect"]
    assert pixel(png, sl, (st + sb) // 2) == SHADOW, "the edit framed flat"
    assert pixel(png, sl + 1, (st + sb) // 2) == WHITE
    ok = child(probe, console.proc, SETTINGS, "TButton", "确定修改")
    assert pixel(png, ok["rect"][0] + 3, ok["rect"][1] + 3) in (BUTTONS[0], BUTTONS[3])

    before = int(child(probe, console.proc, SETTINGS, "TSpinEdit")["text"])
    mouse("mousemove", (left + right) // 2, top + 3)
    mouse("mousedown", 1)
    assert wait_pixel(screenshot, "skin-ctl-settings-up", *up, UPDOWN[1]) == UPDOWN[1], "the upper half pressed"
    mouse("mouseup", 1)
    away()
    wait_for(lambda: int(child(probe, console.proc, SETTINGS, "TSpinEdit")["text"]) > before, 10,
             what="the value to go up")
    assert wait_pixel(screenshot, "skin-ctl-settings-released", *up, UPDOWN[0]) == UPDOWN[0]


def test_file_send_window_progress_and_edits_are_skinned_and_a_file_is_sent(
        wine, probe, controls_program, classroom, sandbox, tmp_path, screenshot):
    console = Console(wine, probe, controls_program)
    made = []
    try:
        seat(console, classroom, sandbox, made, [sandbox.student_ips[0]])
        receiver = StudentReceiver(classroom, sandbox.student_ips[0])
        made.append(receiver)
        window = SendWindow(console)
        away()
        bar = window.child("TProgressBar")
        left, top, right, bottom = bar["rect"]
        end = (right - 5, (top + bottom) // 2)
        assert wait_pixel(screenshot, "skin-ctl-filesend", *end, PROGRESS[0]) == PROGRESS[0]
        png = screenshot("skin-ctl-filesend")
        # The row of edits under the file name lies behind the bar, as the window was laid out.
        for edit in (w for w in window.children() if w["class"] == "TEdit" and w["rect"][3] <= top):
            el, et, er, eb = edit["rect"]
            assert pixel(png, el, (et + eb) // 2) == SHADOW
            assert pixel(png, el + 1, (et + eb) // 2) == WHITE
        status = window.child("TStatusBar")
        assert pixel(png, status["rect"][2] - 20, (status["rect"][1] + status["rect"][3]) // 2) == EDGES[0]

        data = pattern_bytes(2 * 1024 * 1024, 3)
        chosen = tmp_path / "课件.ppt"
        chosen.write_bytes(data)
        window.choose(chosen)
        window.press("发送")
        window.watch_statuses(lambda s: s == "全部发送完毕", 120)
        assert sha256(receiver.files[0][1]) == sha256(data)
        assert wait_pixel(screenshot, "skin-ctl-filesend-done", *end, PROGRESS[1]) == PROGRESS[1], \
            "the bar full once the file is sent"
    finally:
        for thing in made:
            thing.close()


@pytest.fixture(scope="session")
def skinctrlhost(repo):
    return built_program(repo, "skinctrlhost.exe")


HOST = "SkinCtrlHost"
BM_GETCHECK = 0xF0
TBM_GETPOS = 0x400
CB_GETCURSEL = 0x147


def thumb_span(png, track):
    """The columns of the track bar's middle row that show the skin's thumb."""
    left, top, right, bottom = track["rect"]
    xs = [x for (x, _), rgb in region(png, left, top, right - left, bottom - top) if rgb == THUMB[1]]
    return (min(xs), max(xs)) if xs else None


def test_check_boxes_radio_buttons_track_bar_and_combo_box_change_by_mouse_and_keyboard(
        wine, probe, skinctrlhost, controls_skin, screenshot):
    proc = wine.start(skinctrlhost, harness.winpath(controls_skin))
    host = wait_framed(probe, FLAT_FRAME, pid=proc.pid, title=HOST)
    away()

    def part(cls, text=None):
        return child(probe, proc, HOST, cls, text)

    check = part("TCheckBox")
    cx = check["rect"][0] + 2 + 6
    cy = (check["rect"][1] + check["rect"][3]) // 2
    assert wait_pixel(screenshot, "skin-ctl-host", cx, cy, CHECK[0]) == CHECK[0]
    mouse("mousemove", *centre(check))
    mouse("click", 1)
    wait_for(lambda: probe.send(part("TCheckBox"), BM_GETCHECK) == 1, 5, what="checked by the mouse")
    assert wait_pixel(screenshot, "skin-ctl-check-on", cx, cy, CHECK[1]) == CHECK[1]
    mouse("key", "space")
    wait_for(lambda: probe.send(part("TCheckBox"), BM_GETCHECK) == 0, 5, what="unchecked by the space bar")
    assert wait_pixel(screenshot, "skin-ctl-check-off", cx, cy, CHECK[0]) == CHECK[0]

    one, two = part("TRadioButton", "One"), part("TRadioButton", "Two")
    rx = one["rect"][0] + 6
    y1, y2 = ((w["rect"][1] + w["rect"][3]) // 2 for w in (one, two))
    mouse("mousemove", *centre(two))
    mouse("click", 1)
    wait_for(lambda: probe.send(part("TRadioButton", "Two"), BM_GETCHECK) == 1, 5, what="the second radio button")
    assert wait_pixel(screenshot, "skin-ctl-radio", rx, y2, RADIO[1]) == RADIO[1]
    assert pixel(screenshot("skin-ctl-radio"), rx, y1) == RADIO[0]

    track = part("TTrackBar")
    png = screenshot("skin-ctl-track")
    start = thumb_span(png, track)
    assert start, "the thumb in the skin's thumb frame"
    mouse("mousemove", *centre(track))
    mouse("click", 1)
    mouse("key", "Home")
    time.sleep(0.3)
    at_home = thumb_span(screenshot("skin-ctl-track-home"), track)
    mouse("key", "Right", "Right", "Right")
    wait_for(lambda: probe.send(part("TTrackBar"), TBM_GETPOS) == 3, 5, what="the thumb moved by the keys")
    time.sleep(0.3)
    moved = thumb_span(screenshot("skin-ctl-track-moved"), track)
    assert moved and at_home and moved[0] > at_home[0], (at_home, moved)

    combo = part("TComboBox")
    left, top, right, bottom = combo["rect"]
    button_at = (right - 4, (top + bottom) // 2 - 4)
    assert wait_pixel(screenshot, "skin-ctl-combo", *button_at, COMBO_BUTTON[0]) == COMBO_BUTTON[0]
    mouse("mousemove", *centre(combo))
    mouse("click", 1)
    mouse("key", "Escape")
    away()
    # Focused shows the hot frame; the list that the press opened may keep the release from
    # the box, which then stays pressed.
    shown = wait_pixel(screenshot, "skin-ctl-combo-focused", *button_at, [COMBO_BUTTON[3], COMBO_BUTTON[1]])
    assert shown in (COMBO_BUTTON[3], COMBO_BUTTON[1])
    mouse("key", "Down")
    wait_for(lambda: probe.send(part("TComboBox"), CB_GETCURSEL) == 1, 5, what="the next line chosen by the key")
    frame = COMBO_BUTTON.index(shown)
    assert wait_pixel(screenshot, "skin-ctl-combo-down", left, (top + bottom) // 2, SUNK[frame]) == SUNK[frame]


def default_button_edge(repo, frame):
    """The colour of the left border column of a Buttons frame of the default skin."""
    width, height, at = read_bmp(repo / "skin" / "default" / "button.bmp")
    return at((frame - 1) * width // 5, height // 2)


def test_console_settings_and_file_send_windows_in_the_default_skin(wine, probe, program_dir, repo, classroom,
                                                                   sandbox, screenshot):
    console = Console(wine, probe, program_dir)
    away()
    time.sleep(1.5)
    png = screenshot("skin-default-controls-main")
    for caption, frame in (("保存日志(&L)", 1), ("关闭服务(&Q)", 3)):
        left, top, right, bottom = console.button(caption)["rect"]
        assert pixel(png, left, (top + bottom) // 2) == default_button_edge(repo, frame), caption

    probe.lclick(panel_of(probe, console.proc), *SET_BUTTON)
    probe.wait_window(pid=console.proc.pid, title=SETTINGS, timeout=15)
    time.sleep(1.5)
    png = screenshot("skin-default-controls-settings")
    ok = child(probe, console.proc, SETTINGS, "TButton", "确定修改")
    left, top, right, bottom = ok["rect"]
    assert pixel(png, left, (top + bottom) // 2) in (default_button_edge(repo, 1), default_button_edge(repo, 4))
    probe.click(child(probe, console.proc, SETTINGS, "TButton", "放弃修改"))
    wait_for(lambda: probe.find(pid=console.proc.pid, title=SETTINGS) is None, 10, what="the dialog to close")

    made = []
    try:
        seat(console, classroom, sandbox, made, [sandbox.student_ips[0]])
        window = SendWindow(console)
        away()
        time.sleep(1.5)
        png = screenshot("skin-default-controls-filesend")
        bar = window.child("TProgressBar")
        width, height, at = read_bmp(repo / "skin" / "default" / "progress.bmp")
        left, top, right, bottom = bar["rect"]
        assert pixel(png, left, (top + bottom) // 2) == at(0, height // 2), "the empty bar's border"
    finally:
        for thing in made:
            thing.close()


@pytest.fixture
def updater_world(controls_program, repo, probe, wine, classroom, tmp_path):
    return UpdaterWorld(controls_program, repo, probe, wine, classroom, tmp_path)


def test_updater_buttons_edit_and_group_box_in_the_flat_skin(updater_world, sandbox, screenshot):
    world = updater_world
    world.start_out_of_date(sandbox.student_ips[0])
    caption, _, box = world.message_box()
    world.answer(wait_framed(world.probe, FLAT_FRAME, title=caption, cls="#32770"), IDYES)
    wait_framed(world.probe, FLAT_FRAME, title="更新程序", cls="TForm_Update")
    away()
    parts = world.probe.windows(title="更新程序")

    def part(cls, text=None):
        return next(w for w in parts if w["class"] == cls and (text is None or w["text"] == text))

    quit_button, back = part("TButton", "[&Q]退出"), part("TButton", "[&P]上一步")
    x, y = quit_button["rect"][0] + 3, quit_button["rect"][1] + 3
    assert wait_pixel(screenshot, "skin-ctl-updater", x, y, [BUTTONS[0], BUTTONS[3]]) in (BUTTONS[0], BUTTONS[3])
    png = screenshot("skin-ctl-updater")
    assert pixel(png, back["rect"][0] + 3, back["rect"][1] + 3) == BUTTONS[2]
    edit = part("TEdit")
    left, top, right, bottom = edit["rect"]
    assert pixel(png, left, (top + bottom) // 2) == SHADOW
    assert pixel(png, left + 1, (top + bottom) // 2) == WHITE
    group = part("TGroupBox")
    left, top, right, bottom = group["rect"]
    # The earlier release only recolours a group box: its own frame stays, on the face colour.
    assert pixel(png, left + 4, bottom - 4) == FACE
    assert pixel(png, left + 1, (top + bottom) // 2) != SHADOW
