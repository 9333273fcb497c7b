// Track bars, up-down controls and scroll bars: the platform's arrows, keys and scroll
// messages move their positions, and each move fires its event.
#include <doctest.h>

#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "test_ctrls_support.h"
#include "ui/scrollbar.h"
#include "ui/stdctrls.h"
#include "ui/sysutils.h"
#include "ui/trackbar.h"
#include "ui/updown.h"

using namespace ui;
using ctrls::At;
using ctrls::TestForm;

namespace {

// Sends a key press and then its release straight to the control's window procedure. SendMessageA
// returns only after the control has handled each message, so the checks that follow see the
// result. The release's lParam has the previous-state and transition bits set, plus a repeat count
// of 1, as a real key-up carries.
void PressKey(TWinControl& c, UINT key) {
    SendMessageA(c.Handle(), WM_KEYDOWN, key, 1);
    SendMessageA(c.Handle(), WM_KEYUP, key, 0xC0000001);
}

}  // namespace

TEST_CASE("a track bar follows the keyboard and reports each move") {
    struct Case {
        UINT key;
        int expected;
    };
    // Traced from position 10 in the range -4..40 with a page of 5: the arrows step by 1, Page
    // Down and Page Up move by the page size, End and Home go to the ends, and the second Home
    // leaves -4 where it was.
    const Case cases[] = {
        {VK_RIGHT, 11}, {VK_LEFT, 10}, {VK_NEXT, 15}, {VK_PRIOR, 10}, {VK_END, 40}, {VK_HOME, -4}, {VK_HOME, -4},
    };
    TestForm t;
    auto* bar = t.Add<TTrackBar>(10, 10, 200, 40);
    bar->SetMin(-4);
    bar->SetMax(40);
    bar->SetPageSize(5);
    bar->SetPosition(10);
    int changes = 0;
    bar->OnChange = [&](TObject* sender) {
        CHECK(sender == bar);
        ++changes;
    };
    t.Form().Show();
    bar->SetFocus();
    CHECK(ctrls::WindowClassName(bar->Handle()) == "TTrackBar");
    // The maximum set through SetMax reaches the native control's own range.
    CHECK(SendMessageA(bar->Handle(), TBM_GETRANGEMAX, 0, 0) == 40);
    int expectedChanges = 0;
    int last = 10;
    for (const Case& c : cases) {
        CAPTURE(c.key);
        PressKey(*bar, c.key);
        // A change is expected only when the position actually moves, so the repeated Home adds
        // none and 7 keys end with 6 changes.
        if (c.expected != last) ++expectedChanges;
        last = c.expected;
        CHECK(bar->Position() == c.expected);
        // The position is also published as a text property that reads back as the decimal number.
        CHECK(bar->GetPropText("Position") == std::optional<String>(IntToStr(c.expected)));
        CHECK(changes == expectedChanges);
    }
}

TEST_CASE("a track bar set from the program stays in range and reports a change once") {
    TestForm t;
    auto* bar = t.Add<TTrackBar>(10, 10, 200, 40);
    int changes = 0;
    bar->OnChange = [&](TObject*) { ++changes; };
    bar->SetPosition(25);  // beyond the default 0..10
    // The out-of-range value is clamped to the maximum, and the move from the default position to
    // 10 counts as the first change.
    CHECK(bar->Position() == 10);
    // The window is made only after the position was set, and the native control starts at the
    // clamped value.
    t.Form().HandleNeeded();
    CHECK(SendMessageA(bar->Handle(), TBM_GETPOS, 0, 0) == 10);
    // Setting the position the bar already has fires no change, so the count stays at 1.
    bar->SetPosition(10);
    CHECK(changes == 1);
    // Lowering the maximum below the position pulls the position down to 6, which is reported as a
    // second change.
    bar->SetMax(6);
    CHECK(bar->Position() == 6);
    CHECK(changes == 2);
}

TEST_CASE("a vertical track bar turns its window and keeps its position") {
    TestForm t;
    auto* bar = t.Add<TTrackBar>(10, 10, 200, 40);
    // The handle exists before the orientation changes, so the new style has to reach a live
    // window.
    t.Form().HandleNeeded();
    bar->SetPosition(4);
    // Turning vertical swaps the bounds from 200 wide by 40 high to 40 wide by 200 high and sets
    // TBS_VERT in the style, while the position stays 4.
    bar->SetOrientation(trVertical);
    CHECK(bar->Width() == 40);
    CHECK(bar->Height() == 200);
    CHECK((GetWindowLongA(bar->Handle(), GWL_STYLE) & TBS_VERT) != 0);
    CHECK(bar->Position() == 4);
}

TEST_CASE("an up-down steps its position from its arrows and the arrow keys") {
    TestForm t;
    auto* edit = t.Add<TEdit>(10, 10, 80, 21);
    edit->SetName("Seats");
    auto* updown = t.Add<TUpDown>(90, 10, 17, 21);
    updown->SetMax(60);
    updown->SetIncrement(5);
    updown->SetPosition(30);
    // The associate is named by its control's name as text. Once the window exists, the native
    // buddy is the edit's handle and the edit shows the position.
    updown->SetPropText("Associate", "Seats");
    std::vector<TUDBtnType> clicks;
    updown->OnClick = [&](TObject* sender, TUDBtnType button) {
        CHECK(sender == updown);
        clicks.push_back(button);
    };
    t.Form().Show();
    CHECK(ctrls::WindowClassName(updown->Handle()) == "TUpDown");
    CHECK(reinterpret_cast<HWND>(SendMessageA(updown->Handle(), UDM_GETBUDDY, 0, 0)) == edit->Handle());
    CHECK(edit->GetText() == "30");

    // doctest runs the test case afresh from its start for each SUBCASE, so every branch begins at
    // position 30 with no recorded clicks.
    SUBCASE("the upper arrow, then the lower one") {
        RECT r;
        GetClientRect(updown->Handle(), &r);
        // A press near the top of the client area hits the upper arrow and adds the increment of 5
        // to 30. The press near the bottom subtracts it again.
        SendMessageA(updown->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(r.right / 2, 2));
        SendMessageA(updown->Handle(), WM_LBUTTONUP, 0, At(r.right / 2, 2));
        CHECK(updown->Position() == 35);
        SendMessageA(updown->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(r.right / 2, r.bottom - 2));
        SendMessageA(updown->Handle(), WM_LBUTTONUP, 0, At(r.right / 2, r.bottom - 2));
        CHECK(updown->Position() == 30);
        CHECK(clicks == std::vector<TUDBtnType>{btNext, btPrev});
        CHECK(edit->GetText() == "30");
    }
    SUBCASE("the arrow keys") {
        updown->SetFocus();
        PressKey(*updown, VK_UP);
        CHECK(updown->Position() == 35);
        CHECK(clicks == std::vector<TUDBtnType>{btNext});
        CHECK(edit->GetText() == "35");
    }
    SUBCASE("OnChanging may refuse a step") {
        // A refused step leaves the position at 30 and fires no OnClick either.
        updown->OnChanging = [](TObject*, bool& allow) { allow = false; };
        updown->SetFocus();
        PressKey(*updown, VK_DOWN);
        CHECK(updown->Position() == 30);
        CHECK(clicks.empty());
    }
    SUBCASE("the position stops at the ends, or goes round with Wrap") {
        // With a step of 1 from the maximum of 60, an up arrow without Wrap stays at 60 and
        // reports nothing. With Wrap, it goes round to the minimum of 0 and reports btNext.
        updown->SetIncrement(1);
        updown->SetPosition(60);
        updown->SetFocus();
        PressKey(*updown, VK_UP);
        CHECK(updown->Position() == 60);
        CHECK(clicks.empty());
        updown->SetWrap(true);
        updown->SetFocus();
        PressKey(*updown, VK_UP);
        CHECK(updown->Position() == 0);
        CHECK(clicks == std::vector<TUDBtnType>{btNext});
    }
}

TEST_CASE("an up-down forgets an associate that goes") {
    TestForm t;
    auto* edit = t.Add<TEdit>(10, 10, 80, 21);
    auto* updown = t.Add<TUpDown>(90, 10, 17, 21);
    updown->SetAssociate(edit);
    // Deleting the edit clears the up-down's link. Afterwards the property reads as empty text,
    // and naming a control that does not exist throws EConvertError.
    delete edit;
    CHECK(updown->Associate() == nullptr);
    CHECK(updown->GetPropText("Associate") == std::optional<String>(""));
    CHECK_THROWS_AS(updown->SetPropText("Associate", "Nobody"), EConvertError);
}

TEST_CASE("a scroll bar moves by its changes on each scroll message and reports it") {
    struct Case {
        int code;
        int thumb;
        int expected;
    };
    // Traced with position 10 in 5..100, page 10, small change 2 and large change 20. Lines move
    // by 2, pages by 20, and thumb codes take the thumb value. SB_BOTTOM goes to 100 - 10 + 1 = 91
    // and SB_TOP to 5, and the last two codes leave 5 unchanged.
    const Case cases[] = {
        {SB_LINEDOWN, 0, 12}, {SB_LINEUP, 0, 10}, {SB_PAGEDOWN, 0, 30}, {SB_PAGEUP, 0, 10},
        {SB_THUMBTRACK, 55, 55}, {SB_THUMBPOSITION, 57, 57}, {SB_BOTTOM, 0, 91}, {SB_TOP, 0, 5},
        {SB_LINEUP, 0, 5}, {SB_ENDSCROLL, 0, 5},
    };
    TestForm t;
    auto* bar = t.Add<TScrollBar>(10, 10, 200, 17);
    // SetParams takes the position, minimum and maximum in that order, as the trace and the range
    // test below show.
    bar->SetParams(10, 5, 100);
    bar->SetPageSize(10);
    bar->SetSmallChange(2);
    bar->SetLargeChange(20);
    int changes = 0;
    bar->OnChange = [&](TObject*) { ++changes; };
    t.Form().HandleNeeded();
    CHECK(ctrls::WindowClassName(bar->Handle()) == "TScrollBar");
    int expectedChanges = 0, last = 10;
    for (const Case& c : cases) {
        CAPTURE(c.code);
        // The scroll message goes to the parent form, with the bar's handle in lParam and the
        // thumb value in the high word of wParam. The bar's position moves only because the form
        // routes the message on to it.
        SendMessageA(t.Form().Handle(), WM_HSCROLL, MAKEWPARAM(c.code, c.thumb), reinterpret_cast<LPARAM>(bar->Handle()));
        if (c.expected != last) ++expectedChanges;
        last = c.expected;
        CHECK(bar->Position() == c.expected);
        // The native scroll position is kept equal to the property after every code.
        CHECK(GetScrollPos(bar->Handle(), SB_CTL) == c.expected);
        CHECK(changes == expectedChanges);
    }
}

TEST_CASE("a scroll bar takes arrow keys, and OnScroll may move where a step lands") {
    TestForm t;
    auto* bar = t.Add<TScrollBar>(10, 10, 17, 200);
    bar->SetKind(sbVertical);
    std::vector<TScrollCode> codes;
    // The handler sees each step's code and may rewrite the target position. Here Page Down lands
    // on 3 instead of where the large change would put it.
    bar->OnScroll = [&](TObject*, TScrollCode code, int& pos) {
        codes.push_back(code);
        if (code == scPageDown) pos = 3;
    };
    t.Form().Show();
    bar->SetFocus();
    PressKey(*bar, VK_DOWN);
    // From the default position 0, the Down arrow steps one line to 1.
    CHECK(bar->Position() == 1);
    PressKey(*bar, VK_NEXT);
    CHECK(bar->Position() == 3);
    CHECK(codes.front() == scLineDown);
    CHECK((GetWindowLongA(bar->Handle(), GWL_STYLE) & SBS_VERT) != 0);
}

TEST_CASE("a scroll bar refuses a range whose end lies before its start") {
    // Made with no parent, so the range rule is checked without any window.
    TScrollBar bar(nullptr);
    // The whole call is refused: neither bound changes, and the defaults 0 and 100 remain.
    CHECK_THROWS_AS(bar.SetParams(0, 10, 5), EConvertError);
    CHECK(bar.Min() == 0);
    CHECK(bar.Max() == 100);
}
