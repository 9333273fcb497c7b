"""ctrlform.exe: one form with one control of every kind that the skin dresses, drawn as the
platform draws them, so that the skinned look can be told from it."""
import pytest

from lib import harness

# Window class of each control on the form, with how many there are.
CONTROLS = {
    "TButton": 1, "TBitBtn": 1, "TCheckBox": 4, "TRadioButton": 1, "TGroupButton": 3,
    "TEdit": 2, "TUpDown": 1, "TComboBox": 1, "TScrollBar": 1, "TTrackBar": 1,
    "TGroupBox": 1, "TRadioGroup": 1, "TPanel": 1, "TListBox": 1, "TMemo": 1,
    "TTabControl": 1, "TPageControl": 1, "TTabSheet": 2, "THeaderControl": 1, "TTabSet": 1,
    "TScroller": 1, "TProgressBar": 1, "TSpinEdit": 1, "TSpinButton": 1, "TStatusBar": 1,
}


@pytest.fixture
def ctrlform(repo, wine, probe):
    proc = wine.start(harness.built_program(repo, "ctrlform.exe"))
    form = probe.wait_window(pid=proc.pid, title="控件测试", cls="TCtrlForm", timeout=30)
    return proc, form


def test_the_form_holds_one_control_of_each_kind_within_640_by_480(ctrlform, probe, screenshot):
    proc, form = ctrlform
    left, top, right, bottom = form["rect"]
    assert (right - left, bottom - top) == (640, 480)
    children = [w for w in probe.windows(pid=proc.pid, title="控件测试") if w["hwnd"] != form["hwnd"]]
    counts = {}
    for w in children:
        counts[w["class"]] = counts.get(w["class"], 0) + 1
    for cls, count in CONTROLS.items():
        assert counts.get(cls) == count, cls
    for w in children:
        l, t, r, b = w["rect"]
        assert left <= l and r <= right and top <= t and b <= bottom, w["class"]
    shot = screenshot("ctrlform")
    progress = next(w for w in children if w["class"] == "TProgressBar")
    pl, pt, pr, pb = progress["rect"]
    filled = harness.pixel(shot, pl + 10, (pt + pb) // 2)
    empty = harness.pixel(shot, pr - 10, (pt + pb) // 2)
    assert filled != empty


def test_the_tab_set_and_page_control_answer_clicks(ctrlform, probe, wait_for):
    proc, form = ctrlform
    def find(cls, **kw):
        return probe.find(pid=proc.pid, title="控件测试", cls=cls, **kw)
    sheet = find("TTabSheet", text="第二页")
    assert not sheet["visible"]
    pages = find("TPageControl")
    l, t, r, b = pages["rect"]
    # The second tab stands right of the first, along the top edge.
    probe.lclick(pages, 90, 10)
    wait_for(lambda: find("TTabSheet", text="第二页")["visible"], 5, what="the second page")
    assert not find("TTabSheet", text="第一页")["visible"]
