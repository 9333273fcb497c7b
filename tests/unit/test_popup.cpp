// Pop-up notices: their places above the taskbar, growth, stay, the ways they close, the click
// on their text and what they paint.
#include <doctest.h>

#include <cstdio>

#include "console/noticeplaces.h"
#include "test_support.h"

using console::PopupSlots;
using console::TEaPopup;
using console::TPoPMsg;
using ui::String;

namespace {

// Every notice in these tests carries this title, and the caption checks compare against it.
constexpr char kTitle[] = "Dudozuv电子教室";

// Components() holds the notices in the order they were made, less any deleted ones. at() throws
// for an index past the end, and the cast yields null for a component that is not a notice.
TPoPMsg* Notice(const TEaPopup& popup, int i) { return dynamic_cast<TPoPMsg*>(popup.Components().at(i)); }

void ShowNotices(TEaPopup& popup, int count) {
    // Each notice gets a text numbered from 1 and a stay of 3 seconds, so each call takes the next
    // free place.
    for (int i = 0; i < count; ++i) popup.ShowPopup(kTitle, "学生" + ui::IntToStr(i + 1) + "上线了", 3);
}

// Drives the growth timer as it would tick, to its end; returns the number of steps.
int Grow(TPoPMsg* notice) {
    int steps = 0;
    // The cap of 1000 ends the loop should the timer never switch itself off, so a broken growth
    // fails the step count instead of hanging the run.
    while (notice->TimerScrollUp->Enabled() && steps < 1000) {
        notice->TimerScrollUpTimer(nullptr);
        ++steps;
    }
    return steps;
}

RECT WorkArea() { return ui::Screen->WorkAreaRect(); }

int VisibleNotices(const TEaPopup& popup) {
    int n = 0;
    for (ui::TComponent* c : popup.Components())
        if (auto* notice = dynamic_cast<TPoPMsg*>(c); notice && notice->Visible()) ++n;
    return n;
}

// What the notice paints, as the system would ask for it when fading.
COLORREF PaintedPixel(TPoPMsg* notice, int x, int y) {
    // The notice paints into an off-screen bitmap of its client size through WM_PRINTCLIENT, the
    // request a fade makes. The pixel read back is what the notice draws, not what the screen
    // shows.
    ui::TBitmap picture;
    picture.SetSize(notice->ClientWidth(), notice->ClientHeight());
    notice->Perform(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(picture.Canvas().Handle()), PRF_CLIENT);
    return GetPixel(picture.Canvas().Handle(), x, y);
}

}  // namespace

TEST_CASE("the first notice grows from the bottom right of the work area and settles") {
    TEaPopup popup(nullptr);
    popup.ShowPopup(kTitle, "张三[10.231.0.11]上线了", 3);
    TPoPMsg* first = popup.LastPopup();
    REQUIRE(first != nullptr);
    const RECT work = WorkArea();

    // Width 188 is PopWidth 200 less 12, and the left edge at work.right - 204 puts the right edge
    // 16 px inside the work area. The notice starts with no height, two pixels below the bottom of
    // the work area.
    CHECK(first->SlotIndex == 0);
    CHECK(first->Visible());
    CHECK(first->FormStyle() == ui::fsStayOnTop);
    CHECK(first->Left() == work.right - 204);
    CHECK(first->Width() == 188);
    CHECK(first->Height() == 0);
    CHECK(first->Top() == work.bottom + 2);
    CHECK(first->TimerScrollUp->Enabled());
    CHECK(first->TimerScrollUp->Interval() == 10);
    // PopupSlots is shared by every TEaPopup, so this relies on the notices of earlier tests
    // having freed their places. The stored top is the notice's starting top less PopHeight 80.
    CHECK(PopupSlots[0].used == 1);
    CHECK(PopupSlots[0].top == work.bottom + 2 - 80);

    // 27 ticks of 3 px reach 81. The 28th tick sets the height to PopHeight - 4 = 76 and stops the
    // timer. The top stays at work.bottom + 2 - 81, so the bottom ends at work.bottom - 3.
    CHECK(Grow(first) == 28);  // 27 steps of 3 px, then the settling one
    CHECK(first->Height() == popup.PopHeight() - 4);
    CHECK(first->Width() == 188);
    CHECK(first->Top() == work.bottom + 2 - 81);
    CHECK(first->Top() + first->Height() == work.bottom - 3);
    CHECK(first->Left() + first->Width() == work.right - 16);
    CHECK_FALSE(first->TimerScrollUp->Enabled());
    // Once grown, the stay timer runs: a stay of 3 seconds gives 3000 ms.
    CHECK(first->TimerDelay->Enabled());
    CHECK(first->TimerDelay->Interval() == 3000);
}

TEST_CASE("a growth step that comes late takes the steps it missed, and the notice settles where it would have") {
    TEaPopup popup(nullptr);
    popup.ShowPopup(kTitle, "学生上线了", 3);
    TPoPMsg* n = popup.LastPopup();
    const int start = n->Top();
    // At 10 ms a step, 100 ms of sleep owes about ten steps. One late tick takes them all, each
    // still 3 px, and moves the top up by the same amount.
    Sleep(100);
    n->TimerScrollUpTimer(nullptr);
    CHECK(n->Height() >= 24);  // eight steps at least, however the clock rounds
    CHECK(n->Height() % 3 == 0);
    CHECK(n->Top() == start - n->Height());
    // 500 ms more owes far more than 27 steps, yet the height stops at 81. The settling step comes
    // only on the next tick.
    Sleep(500);
    n->TimerScrollUpTimer(nullptr);
    CHECK(n->Height() == 81);  // never past the last of the 27 steps
    CHECK(Grow(n) == 1);
    CHECK(n->Height() == popup.PopHeight() - 4);
    CHECK(n->Top() == start - 81);
}

TEST_CASE("notices stand five to a column, columns going leftwards") {
    TEaPopup popup(nullptr);
    ShowNotices(popup, 7);
    const RECT work = WorkArea();
    struct Place {
        int notice, slot, left, top;
    };
    // Each column holds five places, and the sixth notice goes PopWidth 200 further left. Places 0
    // and 5 start a column at work.bottom + 2, and each later place sits one pixel below the top
    // stored for the place before it.
    const Place places[] = {
        {0, 0, work.right - 204, work.bottom + 2},
        {1, 1, work.right - 204, PopupSlots[0].top + 1},
        {4, 4, work.right - 204, PopupSlots[3].top + 1},
        {5, 5, work.right - 404, work.bottom + 2},  // sixth: a new column one width further left
        {6, 6, work.right - 404, PopupSlots[5].top + 1},
    };
    for (const Place& p : places) {
        CAPTURE(p.notice);
        TPoPMsg* n = Notice(popup, p.notice);
        CHECK(n->SlotIndex == p.slot);
        CHECK(n->Left() == p.left);
        CHECK(n->Top() == p.top);
        // Every place stores its notice's top less PopHeight 80, the edge that the next place
        // builds on.
        CHECK(PopupSlots[p.slot].top == p.top - 80);
    }
}

TEST_CASE("a freed place is taken again, placed from the top stored below it") {
    TEaPopup popup(nullptr);
    ShowNotices(popup, 3);
    const RECT work = WorkArea();

    // Deleting a notice removes it from Components and frees its place. Index 0 is then the second
    // notice, and the new notice is appended after the third.
    delete Notice(popup, 0);
    CHECK(PopupSlots[0].used == 0);
    popup.ShowPopup(kTitle, "李四上线了", 3);
    CHECK(popup.LastPopup()->SlotIndex == 0);
    CHECK(popup.LastPopup()->Top() == work.bottom + 2);

    TPoPMsg* third = Notice(popup, 1);
    REQUIRE(third->SlotIndex == 2);
    const int thirdTop = third->Top();
    // A freed place keeps its stored top; only the next notice to take it writes a new one.
    const int storedTop = PopupSlots[2].top;
    delete third;
    CHECK(PopupSlots[2].used == 0);
    CHECK(PopupSlots[2].top == storedTop);

    // Taller notices from here on: place 1 stores a new top, and place 2 follows it.
    delete Notice(popup, 0);
    // Places 1 and 2 are both free now, and the lower index is taken first. With PopHeight 120,
    // place 1 stores its top less 120, so place 2's notice sits 40 px higher than the one deleted
    // from it.
    popup.SetPopHeight(120);
    popup.ShowPopup(kTitle, "王五上线了", 3);
    CHECK(popup.LastPopup()->SlotIndex == 1);
    CHECK(popup.LastPopup()->Top() == PopupSlots[0].top + 1);
    CHECK(PopupSlots[1].top == popup.LastPopup()->Top() - 120);
    popup.ShowPopup(kTitle, "赵六上线了", 3);
    CHECK(popup.LastPopup()->SlotIndex == 2);
    CHECK(popup.LastPopup()->Top() == PopupSlots[1].top + 1);
    CHECK(popup.LastPopup()->Top() != thirdTop);
}

TEST_CASE("with all 31 places taken the 32nd notice does not appear") {
    TEaPopup popup(nullptr);
    ShowNotices(popup, 31);
    for (const auto& slot : PopupSlots) CHECK(slot.used == 1);
    TPoPMsg* last = Notice(popup, 30);
    // Place 30 opens the seventh column. 30 / 5 = 6 columns of 200 px to the left, and 30 % 5 = 0
    // puts it at the bottom of its column.
    CHECK(last->Left() == WorkArea().right - 204 - 6 * 200);
    CHECK(last->Top() == WorkArea().bottom + 2);

    const int windows = VisibleNotices(popup);
    // With no free place the call makes no notice at all: no new component, no window, and
    // LastPopup reports none.
    popup.ShowPopup(kTitle, "第32条", 3);
    CHECK(popup.ComponentCount() == 31);
    CHECK(popup.LastPopup() == nullptr);
    CHECK(VisibleNotices(popup) == windows);
}

TEST_CASE("a stay of 0 or less lasts 5 seconds") {
    struct Stay {
        int seconds;
        unsigned interval;
    };
    // A stay above zero becomes that many seconds in ms; 0 and -7 both fall back to 5000.
    // SetStayTime and the text property follow the same rule.
    const Stay stays[] = {{3, 3000}, {10, 10000}, {1, 1000}, {0, 5000}, {-7, 5000}};
    TEaPopup popup(nullptr);
    for (const Stay& s : stays) {
        CAPTURE(s.seconds);
        popup.ShowPopup(kTitle, "文件", s.seconds);
        CHECK(popup.LastPopup()->TimerDelay->Interval() == s.interval);
        popup.SetStayTime(s.seconds);
        CHECK(popup.StayTime() * 1000 == int(s.interval));
    }
    CHECK(popup.SetPropText("StayTime", "0"));
    CHECK(popup.StayTime() == 5);
}

TEST_CASE("the component's published values and what each notice copies") {
    TEaPopup popup(nullptr);
    CHECK(popup.Title() == "消息");
    CHECK(popup.PopHeight() == 80);
    CHECK(popup.PopWidth() == 200);
    CHECK(popup.SetPropText("type_id", "7"));
    CHECK(popup.SetPropText("type_str", "file"));
    // The type values and width set on the component are copied into the notice when it is shown.
    // PopWidth 240 gives a width of 228, the close image at 215, and a text box 173 px wide
    // starting at x 45.
    CHECK(popup.SetPropText("PopWidth", "240"));
    popup.ShowPopup(kTitle, "学生1发送了文件", 10);
    TPoPMsg* n = popup.LastPopup();
    CHECK(n->type_id == 7);
    CHECK(n->type_str == "file");
    CHECK(n->Width() == 228);
    CHECK(n->ImgClose->Left() == 215);
    CHECK(n->Title->Caption() == kTitle);
    CHECK(n->MessageText->Caption() == "学生1发送了文件");
    CHECK(n->Icon_id->Top() == 33);
    const RECT text = n->MessageText->BoundsRect();
    CHECK(text.left == 45);
    CHECK(text.top == 39);
    CHECK(text.right - text.left == 228 - 55);
    CHECK(text.bottom - text.top == 38);
}

TEST_CASE("the window has rounded top corners and a square bottom") {
    TEaPopup popup(nullptr);
    popup.ShowPopup(kTitle, "张三上线了", 3);
    TPoPMsg* n = popup.LastPopup();
    Grow(n);
    // GetWindowRgn copies the window's region into a region that already exists, so an empty one
    // is made first and deleted at the end.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    REQUIRE(GetWindowRgn(n->Handle(), region) != ERROR);
    const int w = n->Width(), h = n->Height();
    // Both top corner pixels fall outside the region, while the top middle and both bottom corners
    // fall inside. (0, 11) being inside shows that the rounding ends within the top eleven rows.
    CHECK_FALSE(PtInRegion(region, 0, 0));
    CHECK_FALSE(PtInRegion(region, w - 1, 0));
    CHECK(PtInRegion(region, w / 2, 0));
    CHECK(PtInRegion(region, 0, h - 1));
    CHECK(PtInRegion(region, w - 1, h - 1));
    CHECK(PtInRegion(region, 0, 11));
    DeleteObject(region);
}

TEST_CASE("the notice paints its strip, body and frames until it fades") {
    TEaPopup popup(nullptr);
    popup.ShowPopup(kTitle, "张三上线了", 3);
    TPoPMsg* n = popup.LastPopup();
    Grow(n);
    const int w = n->Width(), h = n->Height();
    CHECK(PaintedPixel(n, w / 2, 0) == RGB(0x6B, 0x79, 0xBE));      // frame of the window's edge
    CHECK(PaintedPixel(n, 5, h / 2) == RGB(0x55, 0x7F, 0xC9));      // outline of the body
    // While the notice is live, its body shows a picture rather than the plain 0xC0DCC0 fill. The
    // edge strip colour is compared as a raw COLORREF.
    CHECK(PaintedPixel(n, w - 30, h - 8) != ui::ColorToRGB(0xC0DCC0));  // the body's picture
    CHECK(PaintedPixel(n, 1, h - 1) == COLORREF(16038557));       // thin edge strips

    // Setting Closing alone makes the body paint the plain fill instead of its picture.
    n->Closing = true;
    CHECK(PaintedPixel(n, w - 30, h - 8) == ui::ColorToRGB(0xC0DCC0));
}

// The layered window's alpha, or -1 when the window is not layered.
int Alpha(TPoPMsg* notice) {
    // A window that is not layered has no alpha, hence -1. The same goes for layered attributes
    // that carry no LWA_ALPHA flag.
    if (!(GetWindowLongA(notice->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED)) return -1;
    BYTE alpha = 0;
    DWORD flags = 0;
    if (!GetLayeredWindowAttributes(notice->Handle(), nullptr, &alpha, &flags) || !(flags & LWA_ALPHA)) return -1;
    return alpha;
}

TEST_CASE("a notice fades out at the end of its stay or by its close button, and frees its place") {
    struct Closer {
        const char* what;
        void (TPoPMsg::*handler)(ui::TObject*);
    };
    // Both handlers are reached through member pointers, so the same checks run for the end of the
    // stay and for the close button.
    const Closer closers[] = {{"stay over", &TPoPMsg::TimerDelayTimer}, {"close button", &TPoPMsg::ImgCloseClick}};
    for (const Closer& c : closers) {
        CAPTURE(c.what);
        TEaPopup popup(nullptr);
        popup.ShowPopup(kTitle, "张三上线了", 3);
        TPoPMsg* n = popup.LastPopup();
        Grow(n);
        // A settled notice is not layered. The close makes it layered at full alpha 255 and hands
        // the fade to the fade timer.
        CHECK(Alpha(n) == -1);
        (n->*c.handler)(nullptr);
        // The fade goes on from the message loop: the handler is back at once.
        CHECK(n->Closing);
        CHECK(n->Visible());
        CHECK(Alpha(n) == 255);
        CHECK_FALSE(n->imgTitleBar->Visible());
        CHECK_FALSE(n->TimerDelay->Enabled());
        CHECK(n->TimerFade->Enabled());
        // After 400 ms of messages the fade is under way but not done, and the place is still
        // held. 900 ms more ends the fade, destroys the notice and frees place 0.
        testing::PumpMessages(400);
        REQUIRE(popup.LastPopup() == n);
        const int halfway = Alpha(n);
        CHECK(halfway > 0);
        CHECK(halfway < 255);
        CHECK(PopupSlots[0].used == 1);
        testing::PumpMessages(900);
        CHECK(popup.LastPopup() == nullptr);
        CHECK(popup.ComponentCount() == 0);
        CHECK(PopupSlots[0].used == 0);
    }
}

TEST_CASE("a second close of a fading notice does not start its fade again") {
    TEaPopup popup(nullptr);
    popup.ShowPopup(kTitle, "张三上线了", 3);
    TPoPMsg* n = popup.LastPopup();
    Grow(n);
    // The first close starts the fade; the close click during it must not raise alpha back up.
    n->TimerDelayTimer(nullptr);
    testing::PumpMessages(400);
    const int alpha = Alpha(n);
    n->ImgCloseClick(nullptr);
    CHECK(Alpha(n) <= alpha);
    testing::PumpMessages(900);
    CHECK(popup.ComponentCount() == 0);
}

TEST_CASE("a click on the text closes the notice at once and tells OnMsgClick") {
    TEaPopup popup(nullptr);
    popup.Settype_id(3);
    popup.Settype_str("upload");
    String gotMsg, gotType;
    int gotId = 0, calls = 0;
    popup.OnMsgClick = [&](String& msg, String& typeStr, int& typeId) {
        gotMsg = msg;
        gotType = typeStr;
        gotId = typeId;
        ++calls;
    };
    popup.ShowPopup(kTitle, "张三[10.231.0.11]发送了文件[作业.doc]", 10);
    TPoPMsg* n = popup.LastPopup();
    Grow(n);
    // A click on the text calls OnMsgClick once with the notice's text and the component's type
    // values, then removes the notice without a fade. The removal happens only once queued
    // messages are pumped.
    n->MessageText->Click();
    CHECK(calls == 1);
    CHECK(gotMsg == "张三[10.231.0.11]发送了文件[作业.doc]");
    CHECK(gotType == "upload");
    CHECK(gotId == 3);
    CHECK_FALSE(n->Closing);  // no fade
    testing::PumpMessages();
    CHECK(popup.LastPopup() == nullptr);
    CHECK(PopupSlots[0].used == 0);
}

TEST_CASE("the text turns blue and underlined under the mouse") {
    TEaPopup popup(nullptr);
    popup.ShowPopup(kTitle, "张三上线了", 3);
    ui::TLabel* text = popup.LastPopup()->MessageText;
    // The label reacts to the VCL-style mouse enter and leave messages sent straight to it, with
    // no real mouse move.
    text->Perform(ui::CM_MOUSEENTER);
    CHECK(text->Font().Color() == ui::clBlue);
    CHECK(text->Font().Style() == ui::fsUnderline);
    text->Perform(ui::CM_MOUSELEAVE);
    CHECK(text->Font().Color() == ui::clWindowText);
    CHECK(text->Font().Style() == 0);
}
