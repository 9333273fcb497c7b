"""Skinned scroll bars on the screen and used: the console's seat grid scroll box with 200 seats
(arrow, page and thumb, and the seats move), its log box once it overflows, and the updater's
report list with its header while it lists and downloads, in a skin of flat colours made for
these tests and in the default skin."""
import datetime

import pytest

from classroom_peers import Console
from lib.harness import pixel, wait_for
from lib.screen import away, click_at, mouse, wait_pixel
from lib.skins import derive, install
from test_skin_controls import child, controls_skin  # noqa: F401 (fixture)
from test_skin_windows import flat_skin  # noqa: F401 (fixture)
from updater_world import NEWER, UpdaterWorld

SEATS_200 = b"broadSocket=9000\r\nsocket=230\r\nstudents=200\r\n"
QUESTION = "检测到有新版本程序,需要关闭当前主程序升级,继续吗"
IDYES = 6
EM_GETFIRSTVISIBLELINE = 0x00CE
LVM_GETTOPINDEX = 0x1027
ARROW = 17  # SM_CXHSCROLL under Wine: the bar's thickness and each arrow's length

# One colour per frame: the 23 arrow frames, the tracks (4 frames), the thumbs (3 frames), the
# tabs (5 frames) with their page border, the header (5 frames), and the bar's background.
ARROWS = [(10 * i, 60, 250 - 10 * i) for i in range(1, 24)]
HTRACK = [(200, 180, 60), (190, 170, 50), (180, 160, 40), (170, 150, 30)]
VTRACK = [(60, 180, 200), (50, 170, 190), (40, 160, 180), (30, 150, 170)]
HTHUMB = [(120, 20, 20), (20, 120, 20), (20, 20, 120)]
VTHUMB = [(150, 60, 0), (0, 150, 60), (60, 0, 150)]
TABS = [(220, 200, 100), (100, 220, 200), (200, 100, 220), (160, 160, 60), (60, 160, 160)]
TAB_BORDER = (90, 30, 120)
HEADER = [(30, 160, 160), (160, 30, 160), (160, 160, 30), (30, 30, 160), (160, 30, 30)]
BAR_BACK = (110, 110, 40)

PICTURES = {
    "arrows.bmp": (ARROWS, 16, 16),
    "htrack.bmp": (HTRACK, 16, 16),
    "vtrack.bmp": (VTRACK, 16, 16),
    "hthumb.bmp": (HTHUMB, 16, 16),
    "vthumb.bmp": (VTHUMB, 16, 16),
    "tabs.bmp": (TABS, 20, 20),
    "tabborder.bmp": ([TAB_BORDER], 12, 12),
    "header.bmp": (HEADER, 20, 20),
}
SECTIONS = (
    "[Scrollbar]\nImage=arrows.bmp\n"
    "[HorzScroll]\nImage=htrack.bmp\n"
    "[VertScroll]\nImage=vtrack.bmp\n"
    "[HorzScrollThumb]\nImage=hthumb.bmp\n"
    "[VertScrollThumb]\nImage=vthumb.bmp\n"
    "[Tabs]\nImage=tabs.bmp\nBorder=tabborder.bmp\nNormalColour2=0,0,0\nMouseOverColour2=255,255,255\n"
    "[Headerbar]\nImage=header.bmp\n"
)


@pytest.fixture(scope="session")
def scroll_skin(repo, controls_skin, tmp_path_factory):  # noqa: F811
    """The flat control skin with a flat colour for every frame of the bars, tabs and header."""
    return derive(repo, controls_skin, tmp_path_factory.mktemp("scroll-skin"), "scroll.skn", PICTURES,
                  "Scrollbar=%d,%d,%d\n" % BAR_BACK, SECTIONS)


@pytest.fixture
def scroll_program(program_dir, scroll_skin):
    return install(program_dir, scroll_skin)


class Bar:
    """The vertical bar in the non-client area of a window: where its parts lie on the screen."""

    def __init__(self, window):
        left, top, right, bottom = window["rect"]
        width, _ = window["client"]
        edge = (right - left - width - ARROW) // 2
        self.x = right - edge - ARROW // 2
        self.top = top + edge
        self.bottom = bottom - edge

    def up(self):
        return self.x, self.top + ARROW // 2

    def down(self):
        return self.x, self.bottom - ARROW // 2


def seat_panel(probe, console):
    """The panel of seats inside the scroll box: the tallest panel of the main window."""
    panels = [w for w in console.children() if w["class"] == "TPanel"]
    return max(panels, key=lambda w: w["rect"][3] - w["rect"][1])


def seats_top(probe, console):
    return seat_panel(probe, console)["rect"][1]


def console_with_200_seats(wine, probe, program_dir):
    (program_dir / "config.cfg").write_bytes(SEATS_200)
    console = Console(wine, probe, program_dir)
    away()
    return console


def thumb_span(png, bar, colours):
    """The first and last y along the bar that show one of the thumb's colours."""
    ys = [y for y in range(bar.top + ARROW, bar.bottom - ARROW) if pixel(png, bar.x, y) in colours]
    assert ys, "no thumb on the bar"
    return ys[0], ys[-1]


def test_seat_grid_scrolls_by_the_skinned_bar(wine, probe, scroll_program, screenshot):
    console = console_with_200_seats(wine, probe, scroll_program)
    box = child(probe, console.proc, "教师端", "TScrollBox")
    bar = Bar(box)
    assert wait_pixel(screenshot, "skin-scroll-seats", *bar.up(), ARROWS[8]) == ARROWS[8], "the up arrow, frame 9"
    png = screenshot("skin-scroll-seats")
    assert pixel(png, *bar.down()) == ARROWS[12], "the down arrow, frame 13"
    first, last = thumb_span(png, bar, [VTHUMB[0]])
    assert first == bar.top + ARROW, "the thumb at the top of the track"
    assert pixel(png, bar.x, last + 5) == VTRACK[0], "the track below it"
    start = seats_top(probe, console)

    # The down arrow: pressed while held, and the seats move up by lines.
    mouse("mousemove", *bar.down())
    mouse("mousedown", 1)
    assert wait_pixel(screenshot, "skin-scroll-arrow-down", *bar.down(), ARROWS[13]) == ARROWS[13]
    mouse("mouseup", 1)
    away()
    wait_for(lambda: seats_top(probe, console) < start, 5, what="the seats to move up a line")
    assert wait_pixel(screenshot, "skin-scroll-arrow-up", *bar.down(), ARROWS[12]) == ARROWS[12]
    after_line = seats_top(probe, console)

    # A click in the track below the thumb: a page.
    png = screenshot("skin-scroll-before-page")
    first, last = thumb_span(png, bar, [VTHUMB[0]])
    click_at(bar.x, last + 10)
    wait_for(lambda: after_line - seats_top(probe, console) > 200, 5, what="the seats to move a page")
    png = screenshot("skin-scroll-after-page")
    paged_first, _ = thumb_span(png, bar, [VTHUMB[0]])
    assert paged_first > first, "the thumb followed"

    # The thumb dragged: pressed while held, the seats follow as it moves, and to the end.
    before_drag = seats_top(probe, console)
    grip = (bar.x, paged_first + 3)
    mouse("mousemove", *grip)
    mouse("mousedown", 1)
    assert wait_pixel(screenshot, "skin-scroll-thumb-pressed", *grip, VTHUMB[1]) == VTHUMB[1]
    mouse("mousemove", bar.x, paged_first + 40)
    wait_for(lambda: seats_top(probe, console) < before_drag, 5, what="the seats to follow the thumb")
    mouse("mousemove", bar.x, bar.bottom + 200)
    mouse("mouseup", 1)
    away()
    panel = seat_panel(probe, console)
    wait_for(lambda: seat_panel(probe, console)["rect"][3] <= box["rect"][3], 5, what="the last seats in view")
    png = screenshot("skin-scroll-dragged-to-end")
    _, end = thumb_span(png, bar, [VTHUMB[0]])
    assert end == bar.bottom - ARROW - 1, "the thumb at the end of the track"
    assert panel["rect"][1] < before_drag


def test_log_box_shows_a_skinned_bar_once_it_overflows_and_scrolls_by_it(wine, probe, scroll_program, screenshot):
    console = Console(wine, probe, scroll_program)
    away()
    memo = child(probe, console.proc, "教师端", "TRichEdit")
    for _ in range(6):
        console.click("启动服务(&S)")
        wait_for(lambda: console.enabled("关闭服务(&Q)"), 5, what="the service to start")
        console.click("关闭服务(&Q)")
        wait_for(lambda: console.enabled("启动服务(&S)"), 5, what="the service to stop")
    memo = child(probe, console.proc, "教师端", "TRichEdit")
    bar = Bar(memo)
    assert wait_pixel(screenshot, "skin-scroll-log", *bar.down(), ARROWS[12]) == ARROWS[12]
    top_line = probe.send(memo, EM_GETFIRSTVISIBLELINE)
    click_at(*bar.up())
    if top_line > 0:
        wait_for(lambda: probe.send(memo, EM_GETFIRSTVISIBLELINE) < top_line, 5, what="the log to scroll up")
    mouse("mousemove", *bar.down())
    mouse("click", 1)
    mouse("click", 1)
    away()
    wait_for(lambda: probe.send(memo, EM_GETFIRSTVISIBLELINE) > max(top_line - 1, 0), 5,
             what="the log to scroll down")
    assert wait_pixel(screenshot, "skin-scroll-log-scrolled", *bar.up(), ARROWS[8]) == ARROWS[8]


def updater_downloading(program_dir, repo, probe, wine, classroom, tmp_path, sandbox, skin):
    """The updater with 20 newer files listed, 19 fetched and the last one held by its server."""
    install(program_dir, skin)
    world = UpdaterWorld(program_dir, repo, probe, wine, classroom, tmp_path)
    server = world.server(sandbox.student_ips[0], holding=True)
    world.update_ini([f"主服务器={server.base}"])
    world.schedule(datetime.datetime.now() - datetime.timedelta(days=20))
    names = [f"file_{i:02d}.txt" for i in range(20)]
    for name in names:
        world.local_file(name)
        server.put(name, "new " + name)
    server.put(names[-1], "new " * 5000)  # more than the server's first part
    server.manifest("teacher.ini", [(name, NEWER) for name in names])
    server.hold(names[-1])
    world.start()
    _, message, box = world.message_box()
    assert message == QUESTION
    world.answer(box, IDYES)
    world.wizard()
    probe.click(world.control("TButton", "[&N]下一步"))
    wait_for(lambda: world.row_states() == [1] * 19 + [0], 20, what="the rows fetched up to the held one")
    return world, server, names[-1]


def test_updater_list_header_and_bars_are_skinned_while_it_downloads(
        program_dir, repo, probe, wine, classroom, tmp_path, sandbox, scroll_skin, screenshot):
    world, server, held = updater_downloading(program_dir, repo, probe, wine, classroom, tmp_path, sandbox,
                                              scroll_skin)
    view = world.control("TListView")
    bar = Bar(view)
    assert wait_pixel(screenshot, "skin-scroll-updater", *bar.down(), ARROWS[12]) == ARROWS[12]
    png = screenshot("skin-scroll-updater")
    assert pixel(png, *bar.up()) == ARROWS[8]
    header = world.control("SysHeader32")
    left, top, right, bottom = header["rect"]
    assert pixel(png, left + 3, (top + bottom) // 2) == HEADER[0], "the first column's header"
    assert pixel(png, right - 3, (top + bottom) // 2) == HEADER[0], "the space after the last column"

    # The list scrolls by the skinned arrow while the download is held.
    click_at(*bar.down())
    wait_for(lambda: probe.send(view, LVM_GETTOPINDEX) > 0, 5, what="the list to scroll")
    server.release(held)
    assert world.proc.wait(30) == 0


def test_default_skin_updater_while_it_downloads(program_dir, repo, probe, wine, classroom, tmp_path, sandbox,
                                                 dist, screenshot):
    world, server, held = updater_downloading(program_dir, repo, probe, wine, classroom, tmp_path, sandbox,
                                              dist / "skins" / "mxskin20.skn")
    away()
    wait_for(lambda: world.control("TListView"), 5, what="the list")
    screenshot("skin-scroll-default-updater")
    server.release(held)
    assert world.proc.wait(30) == 0


def test_default_skin_console_with_200_seats(wine, probe, program_dir, screenshot):
    console = console_with_200_seats(wine, probe, program_dir)
    box = child(probe, console.proc, "教师端", "TScrollBox")
    bar = Bar(box)
    start = seats_top(probe, console)
    click_at(*bar.down())
    wait_for(lambda: seats_top(probe, console) < start, 5, what="the seats to move")
    screenshot("skin-scroll-default-console")
