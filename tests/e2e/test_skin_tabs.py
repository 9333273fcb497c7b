"""The test form of ours (ctrlform.exe) under a skin of flat colours: tabs, pages, the tab set,
the header, the list box, the memo, the combo box and the scroll-bar control shown in the
skin's frames and used by mouse and keyboard; and the form in the default skin."""
import pytest

from lib.harness import built_program, pixel, wait_for, winpath
from lib.screen import away, click_at, mouse, wait_pixel
from test_skin_controls import COMBO_BUTTON, controls_skin  # noqa: F401 (fixture)
from test_skin_windows import flat_skin  # noqa: F401 (fixture)
from test_skin_scroll import ARROW, ARROWS, HEADER, HTHUMB, TAB_BORDER, TABS, Bar, scroll_skin  # noqa: F401

TITLE = "控件测试"
TCM_GETCURSEL = 0x130B
LB_GETCURSEL = 0x0188
LB_GETTOPINDEX = 0x018E
CB_GETCURSEL = 0x0147
EM_GETFIRSTVISIBLELINE = 0x00CE
SBM_GETPOS = 0x00E1


def start_form(repo, wine, probe, skin=None):
    proc = wine.start(built_program(repo, "ctrlform.exe"), *([winpath(skin)] if skin else []))
    probe.wait_window(pid=proc.pid, title=TITLE, cls="TCtrlForm", timeout=30)
    away()
    return proc


def control(probe, proc, cls):
    return next(w for w in probe.windows(pid=proc.pid, title=TITLE) if w["class"] == cls)


@pytest.fixture
def form(repo, wine, probe, scroll_skin):
    return start_form(repo, wine, probe, scroll_skin)


def key(name):
    mouse("key", name)


def test_tab_control_and_page_control_show_the_skin_and_follow_mouse_and_keys(form, probe, screenshot):
    tabs = control(probe, form, "TTabControl")
    left, top, right, bottom = tabs["rect"]
    first = (left + 8, top + 6)
    assert wait_pixel(screenshot, "skin-tabs", *first, TABS[1]) == TABS[1], "the chosen tab, frame 2"
    png = screenshot("skin-tabs")
    second_tab = (left + 70, top + 6)
    assert pixel(png, *second_tab) == TABS[0], "a tab not chosen, frame 1"
    assert pixel(png, left + 1, bottom - 2) == TAB_BORDER, "the page border"

    click_at(*second_tab)
    wait_for(lambda: probe.send(tabs, TCM_GETCURSEL) == 1, 5, what="the second tab chosen")
    assert wait_pixel(screenshot, "skin-tabs-second", *second_tab, TABS[1]) == TABS[1]
    assert pixel(screenshot("skin-tabs-second"), *first) == TABS[0]
    key("Right")
    wait_for(lambda: probe.send(tabs, TCM_GETCURSEL) == 2, 5, what="the third tab chosen by the arrow key")

    pages = control(probe, form, "TPageControl")
    left, top, right, bottom = pages["rect"]
    assert pixel(screenshot("skin-pages"), left + 8, top + 6) == TABS[1]
    click_at(left + 70, top + 6)
    wait_for(lambda: probe.send(pages, TCM_GETCURSEL) == 1, 5, what="the second page chosen")
    assert wait_pixel(screenshot, "skin-pages-second", left + 70, top + 6, TABS[1]) == TABS[1]


def test_tab_set_and_header_show_the_skin(form, probe, screenshot):
    tab_set = control(probe, form, "TTabSet")
    left, top, right, bottom = tab_set["rect"]
    png = screenshot("skin-tabset")
    assert wait_pixel(screenshot, "skin-tabset", left + 8, top + 10, TABS[1]) == TABS[1], "the chosen tab"
    header = control(probe, form, "THeaderControl")
    hl, ht, hr, hb = header["rect"]
    png = screenshot("skin-header")
    assert pixel(png, hl + 3, (ht + hb) // 2) == HEADER[0], "a section"
    assert pixel(png, hr - 3, (ht + hb) // 2) == HEADER[0], "after the last section"

    # The second tab by mouse: the skin moves the chosen frame.
    tabs = [x for x in range(left + 5, right - 30) if pixel(png, x, top + 10) == TABS[0]]
    assert tabs, "tabs not chosen, frame 1"
    click_at(tabs[0] + 3, top + 10)
    assert wait_pixel(screenshot, "skin-tabset-second", tabs[0] + 3, top + 10, TABS[1]) == TABS[1]
    assert pixel(screenshot("skin-tabset-second"), left + 8, top + 10) == TABS[0]


def test_list_box_memo_combo_box_and_scroll_bar_control_show_the_skin_and_work(form, probe, screenshot):
    listbox = control(probe, form, "TListBox")
    bar = Bar(listbox)
    assert wait_pixel(screenshot, "skin-list", *bar.down(), ARROWS[12]) == ARROWS[12], "the list's bar"
    click_at(*bar.down())
    wait_for(lambda: probe.send(listbox, LB_GETTOPINDEX) > 0, 5, what="the list to scroll by the arrow")
    left, top, _, _ = listbox["rect"]
    mouse("mousemove", left + 20, top + 8)
    mouse("click", 1)
    chosen = probe.send(listbox, LB_GETCURSEL)
    key("Down")
    wait_for(lambda: probe.send(listbox, LB_GETCURSEL) == chosen + 1, 5, what="the next row by the key")

    memo = control(probe, form, "TMemo")
    bar = Bar(memo)
    assert wait_pixel(screenshot, "skin-memo", *bar.up(), ARROWS[8]) == ARROWS[8], "the memo's bar"
    click_at(*bar.down())
    wait_for(lambda: probe.send(memo, EM_GETFIRSTVISIBLELINE) > 0, 5, what="the memo to scroll by the arrow")

    combo = control(probe, form, "TComboBox")
    left, top, right, bottom = combo["rect"]
    assert pixel(screenshot("skin-combo"), right - 5, (top + bottom) // 2) in COMBO_BUTTON, "the skinned button"
    mouse("mousemove", left + 20, (top + bottom) // 2)
    mouse("click", 1)
    key("Escape")
    key("Down")
    wait_for(lambda: probe.send(combo, CB_GETCURSEL) == 1, 5, what="the next item by the key")

    scroll = control(probe, form, "TScrollBar")
    left, top, right, bottom = scroll["rect"]
    y = (top + bottom) // 2
    png = screenshot("skin-scrollbar-control")
    assert pixel(png, left + ARROW // 2, y) == ARROWS[0], "the left arrow, frame 1"
    assert pixel(png, right - ARROW // 2 - 1, y) == ARROWS[4], "the right arrow, frame 5"
    assert any(pixel(png, x, y) == HTHUMB[0] for x in range(left + ARROW, right - ARROW)), "the thumb"
    before = probe.send(scroll, SBM_GETPOS)
    click_at(right - ARROW // 2 - 1, y)
    wait_for(lambda: probe.send(scroll, SBM_GETPOS) > before, 5, what="the bar to step right")
    assert wait_pixel(screenshot, "skin-scrollbar-control-after", left + ARROW // 2, y, ARROWS[0]) == ARROWS[0]


def test_default_skin_form(repo, wine, probe, screenshot):
    start_form(repo, wine, probe, repo / "dist" / "skins" / "mxskin20.skn")
    screenshot("skin-tabs-default-form")
