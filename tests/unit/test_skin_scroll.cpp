/*
 * Checks the scroll-bar skinning in two layers. Pure geometry functions are fed hand-worked
 * numbers: thumb size and offset, hit-testing along a bar, dragging, where bars lie in a window,
 * and which part a scroll code presses. Live Win32 windows then run TSkinScrollbar's thumb-drag
 * loop. The live tests post their messages before calling TrackThumb, because that call runs its
 * own message loop and returns only once something in the queue ends the drag. DrainPosted then
 * delivers what the loop left behind, so the WM_VSCROLL hook can record it, and each fixture frees
 * its skin controls through the TWinSkinForm that lists them.
 */
#include <doctest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "skin/controls/header.h"
#include "skin/controls/scrollbar.h"
#include "skin/skindata.h"
#include "skin/skindraw.h"
#include "skin/skinform.h"
#include "ui/forms.h"
#include "ui/listview.h"
#include "ui/memo.h"
#include "ui/scrollbar.h"

using namespace skin;

namespace {

// Fills cbSize so the struct suits the scroll-info calls; nPage is unsigned, so the page is
// converted here.
SCROLLINFO Info(int min, int max, int page, int pos) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.nMin = min;
    info.nMax = max;
    info.nPage = UINT(page);
    info.nPos = pos;
    return info;
}

// Builds bar metrics in pixels; the thumb tests pass -1 for the fields CalcThumbMetrics should
// write, so an untouched field still reads -1.
TBarMetrics Metrics(int arrow, int track, int thumb, int offset) {
    TBarMetrics m;
    m.ArrowSize = arrow;
    m.TrackLength = track;
    m.ThumbLength = thumb;
    m.ThumbOffset = offset;
    return m;
}

}  // namespace

TEST_CASE("scroll bars: thumb length and offset") {
    struct Case {
        const char* what;
        TThumbInput in;
        bool changed;
        int track, thumb, offset;
    };
    // Worked numbers: the track is the bar less two 16-pixel arrows, 200 - 32 = 168 or 182 - 32 =
    // 150. A page of 50 in a range of 100 gives a thumb of 150 * 50 / 100 = 75, while a range of
    // 101 gives 74.25, checked as 74. A page equal to the range gives 168 - 1 = 167. A page of 10
    // in 10000 would give under one pixel, so the thumb is held at the smallest, 8. A 20-pixel bar
    // leaves a track of 20 - 32 = -12.
    const Case cases[] = {
        {"no page: the system's thumb", {200, 16, 100, 0, 50, 8, 17}, true, 168, 17, 76},
        {"page equal to the range: at the start, one pixel shorter", {200, 16, 100, 100, 0, 8, 17}, true, 168, 167, 0},
        {"a window's bar: min 0 max 100 page 50, track 150", {182, 16, 100, 50, 0, 8, 17}, true, 150, 75, 0},
        {"a scroll-bar control: the range is one more", {182, 16, 101, 50, 0, 8, 17}, true, 150, 74, 0},
        {"a page at the end of the range", {182, 16, 100, 50, 50, 8, 17}, true, 150, 75, 75},
        {"the smallest thumb on NT", {200, 16, 10000, 10, 0, 8, 17}, true, 168, 8, 0},
        {"the smallest thumb on 9x", {200, 16, 10000, 10, 0, 16 / 2, 17}, true, 168, 8, 0},
        {"an empty range changes nothing", {200, 16, 0, 0, 0, 8, 17}, false, -1, -1, -1},
        {"a page larger than the range stays on the track", {200, 16, 9, 10, 5, 8, 17}, true, 168, 168, 0},
        {"a position past the end stays on the track", {200, 16, 100, 10, 500, 8, 17}, true, 168, 17, 151},
        {"a bar shorter than two arrows: no room", {20, 16, 100, 10, 0, 8, 17}, true, -12, -12, 0},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.what));
        // Arrow 16 and -1 elsewhere, so the empty-range case can show that none of the three
        // outputs was written.
        TBarMetrics m = Metrics(16, -1, -1, -1);
        CHECK(CalcThumbMetrics(c.in, m) == c.changed);
        CHECK(m.TrackLength == c.track);
        CHECK(m.ThumbLength == c.thumb);
        CHECK(m.ThumbOffset == c.offset);
    }
}

TEST_CASE("scroll bars: what a click along the bar means") {
    // Arrow 16, track 100, thumb 20 at offset 30: the up arrow covers 0..15, the thumb runs from
    // 16 + 30 = 46 to 65, the track ends at 16 + 100 = 116, the down arrow covers 116..131, and
    // 132 lies past the bar, giving -1.
    const TBarMetrics m = Metrics(16, 100, 20, 30);
    struct Case {
        int x, code;
    };
    for (const Case& c : {Case{0, SB_LINEUP}, Case{15, SB_LINEUP}, Case{16, SB_PAGEUP}, Case{45, SB_PAGEUP},
                          Case{46, SB_THUMBTRACK}, Case{65, SB_THUMBTRACK}, Case{66, SB_PAGEDOWN},
                          Case{115, SB_PAGEDOWN}, Case{116, SB_LINEDOWN}, Case{131, SB_LINEDOWN}, Case{132, -1}}) {
        CAPTURE(c.x);
        CHECK(HitTestBar(c.x, m) == c.code);
    }
}

TEST_CASE("scroll bars: dragging the thumb") {
    struct Case {
        const char* what;
        SCROLLINFO info;
        TBarMetrics m;
        int startOffset, delta, offset, pos;
    };
    // With no page, the thumb's free span (100 - 20 = 80 pixels) maps onto the whole range, so a
    // delta of 40 lands on 50. With a page, the last position is the range less the page, 100 - 50
    // = 50, over a free span of 150 - 75 = 75, so a delta of 37 gives about 24.7, checked as 25.
    // In the last case 1280 - 292 = 988 positions share 260 - 59 = 201 pixels, so a delta of 201
    // reaches 988.
    const Case cases[] = {
        {"not moved: where it was", Info(0, 100, 0, 40), Metrics(16, 100, 20, 32), 32, 0, 32, 40},
        {"no page: the span less the thumb is the whole range", Info(0, 100, 0, 0), Metrics(16, 100, 20, 0), 0, 40,
         40, 50},
        {"no page: past the end stops at nMax", Info(0, 100, 0, 0), Metrics(16, 100, 20, 0), 0, 500, 80, 100},
        {"before the start stops at nMin", Info(10, 100, 0, 50), Metrics(16, 100, 20, 40), 40, -500, 0, 10},
        {"a page: past the end stops where the last page starts", Info(0, 99, 50, 0), Metrics(16, 150, 75, 0), 0,
         400, 75, 50},
        {"a page: half way", Info(0, 99, 50, 0), Metrics(16, 150, 75, 0), 0, 37, 37, 25},
        {"a thumb as long as the track: nowhere to go", Info(0, 9, 10, 0), Metrics(16, 100, 100, 0), 0, 30, 0, 0},
        {"200 seats: line 8, page 292, range 0..1279", Info(0, 1279, 292, 0), Metrics(16, 260, 59, 0), 0, 201,
         201, 988},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.what));
        const TThumbDrag drag = DragThumb(c.info, c.m, c.startOffset, c.delta);
        CHECK(drag.Offset == c.offset);
        CHECK(drag.Pos == c.pos);
    }
}

TEST_CASE("scroll bars: where the bars lie in the window") {
    // A 200 x 100 window with 16-pixel bars; the cases put the bars inside a 2-pixel border. The
    // vertical bar takes x 182..198 and y 2..98. With both bars the horizontal stops at x 182, the
    // vertical at y 82, and the size box fills the corner between them. WS_EX_LEFTSCROLLBAR moves
    // the vertical bar to x 2..18 and starts the horizontal bar at x 18.
    const RECT r{0, 0, 200, 100};
    const int s = 16;
    struct Case {
        const char* what;
        RECT client;
        DWORD style, exStyle;
        TBarRects want;
    };
    const Case cases[] = {
        {"vertical only", {0, 0, 180, 96}, WS_VSCROLL, 0, {{}, {182, 2, 198, 98}, {}}},
        {"horizontal only", {0, 0, 196, 80}, WS_HSCROLL, 0, {{2, 82, 198, 98}, {}, {}}},
        {"both: the size box in the corner", {0, 0, 180, 80}, WS_HSCROLL | WS_VSCROLL, 0,
         {{2, 82, 182, 98}, {182, 2, 198, 82}, {182, 82, 198, 98}}},
        {"left scroll bar: vertical at the left", {0, 0, 180, 96}, WS_VSCROLL, WS_EX_LEFTSCROLLBAR,
         {{}, {2, 2, 18, 98}, {}}},
        {"left scroll bar, both: the size box bottom-left", {0, 0, 180, 80}, WS_HSCROLL | WS_VSCROLL,
         WS_EX_LEFTSCROLLBAR, {{18, 82, 198, 98}, {2, 2, 18, 82}, {2, 82, 18, 98}}},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.what));
        TBarRects bars;
        CalcBarRects(r, c.client, c.style, c.exStyle, s, bars);
        CHECK(EqualRect(&bars.Horz, &c.want.Horz));
        CHECK(EqualRect(&bars.Vert, &c.want.Vert));
        CHECK(EqualRect(&bars.SizeBox, &c.want.SizeBox));
    }
    // Only the bars the style names are written; the horizontal rectangle here keeps 1, 2, 3, 4.
    SUBCASE("an absent bar keeps its old rectangle") {
        TBarRects bars{{1, 2, 3, 4}, {}, {}};
        CalcBarRects(r, {0, 0, 180, 96}, WS_VSCROLL, 0, s, bars);
        const RECT old{1, 2, 3, 4};
        CHECK(EqualRect(&bars.Horz, &old));
    }
}

TEST_CASE("scroll bars: the part a scroll message presses") {
    struct Case {
        TBarKind kind;
        int code, part;
    };
    // Only line and thumb-track codes map to a pressed part; page, end-scroll and thumb-position
    // codes give ppNone.
    for (const Case& c : {Case{bkHorizontal, SB_LINELEFT, ppLeft}, Case{bkHorizontal, SB_LINERIGHT, ppRight},
                          Case{bkHorizontal, SB_THUMBTRACK, ppHorzThumb}, Case{bkHorizontal, SB_PAGELEFT, ppNone},
                          Case{bkVertical, SB_LINEUP, ppUp}, Case{bkVertical, SB_LINEDOWN, ppDown},
                          Case{bkVertical, SB_THUMBTRACK, ppVertThumb}, Case{bkVertical, SB_ENDSCROLL, ppNone},
                          Case{bkVertical, SB_THUMBPOSITION, ppNone}}) {
        CAPTURE(c.code);
        CHECK(PressedPartOf(c.kind, c.code) == c.part);
    }
    CHECK(MinimumThumb(16) == (IsNT ? 8 : 8));
    // A 20-pixel arrow separates the platforms: 8 on NT, 10 otherwise.
    CHECK(MinimumThumb(20) == (IsNT ? 8 : 10));
}

namespace {

// A memo of ours with more lines than it shows, its scroll-bar skinner, and what it was told.
struct ScrolledMemo {
    // The order matters. The memo needs its form as parent and 200 lines of text, enough to
    // scroll, before the skinner attaches. The frame needs the form's handle and the skin data
    // before AttachScrollControl lists the skinner with it. The hook records each WM_VSCROLL code
    // and passes the message on. Bars and thumb are computed from the window rectangle moved to
    // the origin, so each drag test starts from real metrics.
    explicit ScrolledMemo(TSkinRelease release = TSkinRelease::Current) : data(nullptr, release), frame(nullptr) {
        form.SetBounds(0, 0, 300, 300);
        memo = new ui::TMemo(&form);
        memo->SetParent(&form);
        memo->SetBounds(0, 0, 200, 120);
        memo->SetScrollBars(ui::ssVertical);
        std::string text;
        for (int i = 0; i < 200; ++i) text.append("line ").append(std::to_string(i)).append("\r\n");
        memo->SetText(text);
        frame.Handle = form.Handle();
        frame.SkinData = &data;
        skinner = new TSkinScrollbar(memo);
        skinner->AttachScrollControl(memo, &data, true, &frame, &frame.ControlCanvas);
        memo->HookWindowProc(this, [this](ui::TMessage& m, const ui::TWndMethod& next) {
            if (m.Msg == WM_VSCROLL) codes.push_back(LOWORD(m.WParam));
            next(m);
        });
        RECT r;
        GetWindowRect(memo->Handle(), &r);
        OffsetRect(&r, -r.left, -r.top);
        skinner->CalcBars(r);
        skinner->CalcThumb(skinner->VBarRect, bkVertical);
    }
    // FreeSkinControls frees the controls the frame lists, the skinner made here among them.
    ~ScrolledMemo() { frame.FreeSkinControls(); }
    int Pos() const { return GetScrollPos(memo->Handle(), SB_VERT); }
    // Posts rather than sends, so the message waits in the queue until TrackThumb's own loop reads
    // it.
    void Post(UINT msg, WPARAM w = 0) const { PostMessageA(memo->Handle(), msg, w, 0); }

    TSkinData data;
    ui::TForm form{nullptr};
    TWinSkinForm frame;
    ui::TMemo* memo;
    TSkinScrollbar* skinner;
    std::vector<int> codes;
};

// Dispatches every message queued for the thread, so the codes posted during a drag reach the
// memo's hook.
void DrainPosted() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

}  // namespace

TEST_CASE("scroll bars: the thumb drag loop") {
    ScrolledMemo memo;
    // Without a vertical range the drag tests would have nothing to move.
    REQUIRE(memo.skinner->ScrollInfo[bkVertical].nMax > 0);

    SUBCASE("released at once: the position it had, then the end of scrolling") {
        // A button-up already queued ends the drag at once; the scroll codes are counted only
        // after the queue is drained.
        memo.Post(WM_LBUTTONUP);
        memo.skinner->TrackThumb(bkVertical, WM_VSCROLL);
        CHECK_FALSE(memo.skinner->Tracking);
        DrainPosted();
        REQUIRE(memo.codes.size() == 2);
        CHECK(memo.codes[0] == SB_THUMBPOSITION);
        CHECK(memo.codes[1] == SB_ENDSCROLL);
        CHECK(GetCapture() == nullptr);
    }
    SUBCASE("Esc ends it and the thumb goes back") {
        // Escape cancels the drag and puts the position back to 0, where the thumb started.
        memo.Post(WM_KEYDOWN, VK_ESCAPE);
        memo.skinner->TrackThumb(bkVertical, WM_VSCROLL);
        CHECK_FALSE(memo.skinner->Tracking);
        CHECK(memo.Pos() == 0);
    }
    SUBCASE("a lost capture ends it") {
        // The hook, kept under the form's key so it can be removed alone, drops the capture when
        // WM_APP + 1 arrives inside the loop; the loop must see the lost capture and stop.
        PostMessageA(memo.memo->Handle(), WM_APP + 1, 0, 0);
        memo.memo->HookWindowProc(&memo.form, [](ui::TMessage& m, const ui::TWndMethod& next) {
            if (m.Msg == WM_APP + 1) ReleaseCapture();
            next(m);
        });
        memo.skinner->TrackThumb(bkVertical, WM_VSCROLL);
        memo.memo->UnhookWindowProc(&memo.form);
        CHECK_FALSE(memo.skinner->Tracking);
        DrainPosted();
        CHECK(memo.codes.size() == 2);
    }
    SUBCASE("a WM_QUIT met on the way ends it and is posted again") {
        // Queued before the drag; the loop must stop on WM_QUIT and queue it again, so the check
        // below finds it with its exit code 7.
        PostQuitMessage(7);
        memo.skinner->TrackThumb(bkVertical, WM_VSCROLL);
        MSG msg;
        bool quit = false;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.message == WM_QUIT) quit = msg.wParam == 7;
            else DispatchMessageA(&msg);
        CHECK(quit);
    }
    SUBCASE("the window destroyed during the drag ends it without touching the freed skinner") {
        // The form's hook deletes the memo in the middle of the drag. memo.memo is nulled
        // afterwards, and the frame's list must come out empty.
        PostMessageA(memo.form.Handle(), WM_APP + 2, 0, 0);
        ui::TMemo* target = memo.memo;
        memo.form.HookWindowProc(&memo, [target](ui::TMessage& m, const ui::TWndMethod& next) {
            if (m.Msg == WM_APP + 2) delete target;
            next(m);
        });
        memo.skinner->TrackThumb(bkVertical, WM_VSCROLL);
        memo.form.UnhookWindowProc(&memo);
        memo.memo = nullptr;
        CHECK(memo.frame.Controls.empty());
    }
}

TEST_CASE("scroll bars: the current release holds the capture while dragging, the earlier one does not") {
    for (TSkinRelease release : {TSkinRelease::Current, TSkinRelease::Earlier}) {
        CAPTURE(int(release));
        ScrolledMemo memo(release);
        // Starts non-null, so a hook that never ran fails the check in both releases.
        HWND seen = reinterpret_cast<HWND>(1);
        PostMessageA(memo.memo->Handle(), WM_APP + 3, 0, 0);
        memo.memo->HookWindowProc(&memo.form, [&seen](ui::TMessage& m, const ui::TWndMethod& next) {
            if (m.Msg == WM_APP + 3) {
                seen = GetCapture();
                // The button-up goes to the thread's queue, where the drag loop reads it and
                // stops.
                PostThreadMessageA(GetCurrentThreadId(), WM_LBUTTONUP, 0, 0);
            }
            next(m);
        });
        memo.skinner->TrackThumb(bkVertical, WM_VSCROLL);
        memo.memo->UnhookWindowProc(&memo.form);
        CHECK(seen == (release == TSkinRelease::Current ? memo.memo->Handle() : nullptr));
        // Either release leaves no capture once TrackThumb returns.
        CHECK(GetCapture() == nullptr);
        DrainPosted();
    }
}

TEST_CASE("scroll bars: a raw window's skinner is listed and freed by the skinned window") {
    TSkinData data(nullptr);
    TWinSkinForm frame(nullptr);
    frame.SkinData = &data;
    const HWND window =
        CreateWindowExA(0, "EDIT", "", WS_POPUP | WS_VSCROLL | ES_MULTILINE, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                        nullptr);
    // The test never deletes it; from AttachHandle on, the frame's list holds it, and
    // FreeSkinControls frees it.
    auto* skinner = new TSkinScrollbar(&frame);
    skinner->AttachHandle(window, &data, &frame, &frame.ControlCanvas);
    REQUIRE(frame.Controls.size() == 1);
    CHECK(frame.Controls.front() == skinner);
    CHECK_FALSE(skinner->OwnsNcButtons);
    frame.FreeSkinControls();
    CHECK(frame.Controls.empty());
    // The window is destroyed only after its skinner has been freed.
    DestroyWindow(window);
}

TEST_CASE("scroll bars: a list view's header is skinned, and forgotten when it goes") {
    TSkinData data(nullptr);
    ui::TForm form(nullptr);
    TWinSkinForm frame(nullptr);
    frame.Handle = form.Handle();
    frame.SkinData = &data;
    auto* view = new ui::TListView(&form);
    view->SetParent(&form);
    view->ColumnsAdd({"name", 80});
    auto* skinner = new TSkinListView(view);
    // The list view and the header it owns make two entries in the frame's list.
    skinner->AttachScrollControl(view, &data, false, &frame, &frame.ControlCanvas);
    const HWND header = reinterpret_cast<HWND>(SendMessageA(view->Handle(), LVM_GETHEADER, 0, 0));
    REQUIRE(header);
    REQUIRE(skinner->Header);
    CHECK(skinner->Header->Handle == header);
    CHECK(frame.Controls.size() == 2);
    // Destroying the header directly leaves a dead entry; PurgeDeadControls drops it and clears
    // Header, and the paint that follows must cope with no header.
    DestroyWindow(header);
    frame.PurgeDeadControls();
    CHECK(skinner->Header == nullptr);
    skinner->PaintSkin(nullptr);
    frame.FreeSkinControls();
}
