/*
 * Checks the geometry of a skinned frame without any window. It covers the frame sizes from the
 * four border pictures, the border kind from a style, the client rectangle, the parts of the
 * frame, hit testing, the caption width a message dialog needs, and which picture frame paints.
 * Metrics are written in the order Left, Top, Right, Bottom, MenuHeight, as the expected values
 * bear out.
 */
#include <doctest.h>

#include "skin/frame.h"
#include "test_skin_support.h"

using skin::TFrameMetrics;

namespace {

// Border pictures of the given sizes and frame counts: left, right, top, bottom.
struct Borders {
    SIZE left, right, top, bottom;
    int leftFrames, rightFrames, topFrames, bottomFrames;
};

// Only the picture size and frame count feed the metrics. The rest of the default-built
// description is left as it is.
void Give(skin::TDataSkinBorder& b, SIZE size, int frames) {
    b.Image.SetSize(size.cx, size.cy);
    b.FrameCount = frames;
}

TFrameMetrics MetricsOf(const Borders& b, skin::TBorderKind kind, int menu) {
    skin::TSkinDescription d;
    Give(d.Left, b.left, b.leftFrames);
    Give(d.Right, b.right, b.rightFrames);
    Give(d.Top, b.top, b.topFrames);
    Give(d.Bottom, b.bottom, b.bottomFrames);
    return skin::FrameMetricsOf(d, kind, menu);
}

bool Same(const TFrameMetrics& a, const TFrameMetrics& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom &&
           a.MenuHeight == b.MenuHeight;
}

}  // namespace

TEST_CASE("skinned frame: metrics from the four border pictures") {
    struct Case {
        const char* what;
        Borders borders;
        skin::TBorderKind kind;
        int menu;
        TFrameMetrics expected;
    };
    // First case: side pictures 8 and 12 wide in two frames give 4 and 6, and top and bottom
    // pictures 60 and 8 high in two frames give 30 and 4. Odd sizes truncate, so 9/2 = 4 and 31/2
    // = 15. Counts of 0 or -1 leave the size whole.
    const Case cases[] = {
        {"side frames lie side by side, top and bottom ones stacked",
         {{8, 100}, {12, 50}, {30, 60}, {30, 8}, 2, 2, 2, 2}, skin::bkSizeable, 0, {4, 30, 6, 4, 0}},
        {"one frame each", {{5, 10}, {6, 10}, {10, 27}, {10, 3}, 1, 1, 1, 1}, skin::bkFixed, 0, {5, 27, 6, 3, 0}},
        {"a menu band below the title", {{5, 10}, {6, 10}, {10, 27}, {10, 3}, 1, 1, 1, 1}, skin::bkModal, 20,
         {5, 27, 6, 3, 20}},
        {"division truncates", {{9, 10}, {7, 10}, {10, 31}, {10, 5}, 2, 2, 2, 2}, skin::bkFixed, 0, {4, 15, 3, 2, 0}},
        {"a frame count below one counts as one", {{9, 10}, {7, 10}, {10, 31}, {10, 5}, 0, -1, 0, 0},
         skin::bkFixed, 0, {9, 31, 7, 5, 0}},
        {"a window without border has no frame and no band", {{8, 100}, {12, 50}, {30, 60}, {30, 8}, 2, 2, 2, 2},
         skin::bkNone, 20, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        CHECK(Same(MetricsOf(c.borders, c.kind, c.menu), c.expected));
    }
}

TEST_CASE("skinned frame: border kind by style") {
    struct Case {
        DWORD style;
        skin::TBorderKind expected;
    };
    // WS_CAPTION already includes WS_BORDER, so a plain border alone still means no border. A
    // thick frame makes the window sizeable and DS_MODALFRAME makes it modal.
    const Case cases[] = {
        {WS_POPUP, skin::bkNone},
        {WS_POPUP | WS_BORDER, skin::bkNone},
        {WS_POPUP | WS_CAPTION | WS_THICKFRAME, skin::bkSizeable},
        {WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME, skin::bkSizeable},
        {WS_POPUP | WS_CAPTION | DS_MODALFRAME, skin::bkModal},
        {WS_POPUP | WS_CAPTION, skin::bkFixed},
        {WS_CAPTION, skin::bkFixed},
    };
    for (const Case& c : cases) {
        CAPTURE(c.style);
        CHECK(skin::BorderKindOf(c.style) == c.expected);
    }
}

TEST_CASE("skinned frame: the client area WM_NCCALCSIZE leaves") {
    struct Case {
        TFrameMetrics m;
        int x, y, cx, cy;
        RECT expected;
    };
    // The client is the window rectangle less each side, with the menu band below the top. At
    // 100,50 sized 300 by 200 with a band of 19 that is {104, 99, 394, 246}, and negative origins
    // work the same way.
    const Case cases[] = {
        {{4, 30, 6, 4, 0}, 0, 0, 300, 200, {4, 30, 294, 196}},
        {{4, 30, 6, 4, 0}, 100, 50, 300, 200, {104, 80, 394, 246}},
        {{4, 30, 6, 4, 19}, 100, 50, 300, 200, {104, 99, 394, 246}},
        {{4, 30, 6, 4, 0}, -400, -300, 300, 200, {-396, -270, -106, -104}},
        {{0, 0, 0, 0, 0}, 10, 10, 50, 40, {10, 10, 60, 50}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.x);
        CAPTURE(c.m.MenuHeight);
        CHECK(skin::FrameClientRect(c.m, c.x, c.y, c.cx, c.cy) == c.expected);
    }
}

TEST_CASE("skinned frame: the parts of a frame") {
    // The side columns run the full height. Title, band and bottom lie between them, and the
    // client is what is left: rows 49 to 195.
    const skin::TFrameParts p = skin::FramePartsOf({4, 30, 6, 5, 19}, 300, 200);
    CHECK(p.Left == RECT{0, 0, 4, 200});
    CHECK(p.Right == RECT{294, 0, 300, 200});
    CHECK(p.Title == RECT{4, 0, 294, 30});
    CHECK(p.MenuBand == RECT{4, 30, 294, 49});
    CHECK(p.Bottom == RECT{4, 195, 294, 200});
    CHECK(p.Client == RECT{4, 49, 294, 195});
}

TEST_CASE("skinned frame: hit test where the platform found nothing") {
    const TFrameMetrics m{4, 30, 6, 4, 19};
    struct Case {
        POINT p;
        LRESULT expected;
    };
    // Window-relative points at x 50: the top four rows are nowhere, rows 4 to 30 are caption and
    // rows 31 to 49 are the menu band. The side column at x 2 counts as caption below that top
    // edge.
    const Case cases[] = {
        {{50, 0}, HTNOWHERE}, {{50, 3}, HTNOWHERE}, {{50, 4}, HTCAPTION}, {{50, 30}, HTCAPTION},
        {{50, 31}, HTMENU},   {{50, 49}, HTMENU},   {{2, 10}, HTCAPTION}, {{0, 2}, HTNOWHERE},
    };
    for (const Case& c : cases) {
        CAPTURE(c.p.y);
        CHECK(skin::FrameHitTest(m, c.p) == c.expected);
    }
}

TEST_CASE("skinned frame: the width a message dialog's caption needs") {
    skin::TDataSkinTitle title;
    title.LeftWidth = 26;   // TextShift
    title.RightWidth = 92;  // TextRightClip
    title.TXTBackleft = 10;
    title.TXTBackRight = 10;
    const TFrameMetrics m{4, 30, 6, 4, 0};
    // "系统提示" is eight bytes of GBK: (8 + 7) spaces of 4 pixels.
    CHECK(skin::CaptionWidthNeed(m, title, 8, 4) == 15 * 4 + 10 + 26 + 92 + 20);
    // The two expected sums are 60 + 148 = 208 and, with no bytes, the seven extra spaces alone:
    // 21 + 148 = 169.
    CHECK(skin::CaptionWidthNeed(m, title, 0, 3) == 7 * 3 + 10 + 26 + 92 + 20);
}

TEST_CASE("skinned frame: which frame of a border picture paints") {
    // With two frames, true picks frame 1 and false picks frame 2. A one-frame picture uses frame
    // 1 either way.
    CHECK(skin::BorderFrame(true, 2) == 1);
    CHECK(skin::BorderFrame(false, 2) == 2);
    CHECK(skin::BorderFrame(false, 1) == 1);
    CHECK(skin::BorderFrame(true, 1) == 1);
}
