/*
 * Tests how the title bar places its system buttons and caption. TitleButtonVisible is checked
 * with a skin button's action and two visibility codes against a window's state. That state covers
 * the button flags, border kind, maximised, active, an MDI child and menu height. TitleButtonRect
 * is checked for each alignment code, and CaptionRectOf for alignment, shifts and the right-hand
 * clip. One test loads the packed default skin and checks which of its buttons a normal and a
 * maximised window would show.
 */
#include <doctest.h>

#include "skin/skindata.h"
#include "skin/skinform.h"
#include "skin/titlebar.h"
#include "test_skin_support.h"

using skin::TDataSkinSysButton;
using skin::TTitleState;

namespace {

// Short names for the title-button flag bits the Window helper combines.
enum : uint8_t { kMax = skin::tbMaximise, kMin = skin::tbMinimise, kSys = skin::tbSystemMenu };

std::unique_ptr<TDataSkinSysButton> Button(int action, int visibility, int visibility1) {
    auto b = std::make_unique<TDataSkinSysButton>();
    b->Action = action;
    b->Visibility = visibility;
    b->Visibility1 = visibility1;
    return b;
}

// The defaults describe a sizeable, normal, active window; in the cases below a windowState of 1
// stands for maximised.
TTitleState Window(uint8_t flags, skin::TBorderKind border = skin::bkSizeable, uint8_t windowState = 0,
                   bool active = true) {
    TTitleState s;
    s.TitleButtonFlags = flags;
    s.BorderKind = border;
    s.WindowState = windowState;
    s.Active = active;
    return s;
}

}  // namespace

TEST_CASE("title buttons: visibility codes") {
    struct Case {
        const char* what;
        int action, v, v1;
        TTitleState window;
        bool visible;
    };
    // Action 0 with code 0 needs a system menu and a non-modal border. Codes 6 and 8 read
    // differently in the two slots: in the first they also need a system menu, while in the second
    // the maximise box alone is enough for 6. Actions 1 and 2 stay hidden without their box,
    // whatever the codes.
    const Case cases[] = {
        {"close with code 0 on a window with a system menu", 0, 0, 0, Window(kSys), true},
        {"close with code 0 on a window without a system menu", 0, 0, 0, Window(0), false},
        {"close with code 0 on a modal dialog frame", 0, 0, 0, Window(kSys, skin::bkModal), false},
        {"another action with code 0 needs no system menu", 5, 0, 0, Window(0), true},
        {"1 only while maximised", 5, 1, 0, Window(kSys, skin::bkSizeable, 1), true},
        {"1 not while normal", 5, 1, 0, Window(kSys), false},
        {"2 while not maximised", 5, 2, 0, Window(kSys, skin::bkSizeable, 2), true},
        {"3 while active", 5, 3, 0, Window(kSys), true},
        {"3 not while inactive", 5, 3, 0, Window(kSys, skin::bkSizeable, 0, false), false},
        {"4 while inactive", 5, 4, 0, Window(kSys, skin::bkSizeable, 0, false), true},
        {"5 never", 5, 5, 0, Window(kSys), false},
        {"6 first: maximise box without system menu hides", 5, 6, 0, Window(kMax), false},
        {"6 second alone: maximise box is enough", 5, 200, 6, Window(kMax), true},
        {"6 with both", 5, 6, 6, Window(kMax | kSys), true},
        {"7 without maximise box", 5, 7, 0, Window(kSys), true},
        {"8 minimise box and system menu", 5, 8, 0, Window(kMin | kSys), true},
        {"8 first without system menu", 5, 8, 0, Window(kMin), false},
        {"9 without minimise box", 5, 9, 0, Window(kSys), true},
        {"10 and 11 never", 5, 10, 11, Window(kSys), false},
        {"200 to 2000 always", 5, 2000, 200, Window(0), true},
        {"2001 never", 5, 2001, 0, Window(kSys), false},
        {"negative never (a decoration's default second code)", 5, 200, -1, Window(kSys), false},
        {"100 without a maximised MDI child", 5, 100, 100, Window(kSys), false},
        {"maximise action without maximise box never shows", 1, 200, 200, Window(kSys), false},
        {"minimise action without minimise box never shows", 2, 200, 200, Window(kSys), false},
        {"minimise action with the box", 2, 8, 0, Window(kMin | kSys), true},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        CHECK(skin::TitleButtonVisible(*Button(c.action, c.v, c.v1), c.window) == c.visible);
    }
    // Code 100 shows only with a maximised MDI child and a menu bar to hold it: a height of 20
    // shows it, 0 hides it.
    TTitleState mdi = Window(kSys);
    mdi.ActiveChildMaximised = true;
    mdi.MenuHeight = 20;
    CHECK(skin::TitleButtonVisible(*Button(9, 100, 100), mdi));
    mdi.MenuHeight = 0;
    CHECK_FALSE(skin::TitleButtonVisible(*Button(9, 100, 100), mdi));
}

TEST_CASE("title buttons: layout by alignment") {
    // Worked numbers for 16 x 14 buttons. Align 1 puts x 30 in from the right, 400 - 30 = 370.
    // Align 2 ends 2 before the caption's left edge at 50, giving 32..48, and align 3 starts 2
    // after its right edge at 150. Align 100 ignores y 99 and centres the button in the 20-pixel
    // menu below the 30-pixel top, at y 33. Its x is 400 - 6 - 3 - 20 = 371, or 4 + 3 + 20 = 27
    // from the left with a left scroll bar.
    skin::TTitleLayout layout;
    layout.Width = 400;
    layout.CaptionRect = {50, 4, 150, 24};
    layout.Frame.Left = 4;
    layout.Frame.Right = 6;
    layout.Frame.Top = 30;
    layout.Frame.MenuHeight = 20;
    layout.MenuBarLeftWidth = 3;
    struct Case {
        const char* what;
        int align, x, y;
        bool leftScroll;
        RECT expected;
    };
    const Case cases[] = {
        {"0: from the left edge", 0, 6, 5, false, {6, 5, 22, 19}},
        {"1: from the right edge", 1, 30, 5, false, {370, 5, 386, 19}},
        {"2: left of the caption", 2, 2, 5, false, {32, 5, 48, 19}},
        {"8: as 2", 8, 2, 5, false, {32, 5, 48, 19}},
        {"3: right of the caption", 3, 2, 5, false, {152, 5, 168, 19}},
        {"9: as 3", 9, 2, 5, false, {152, 5, 168, 19}},
        {"100: right end of the menu bar", 100, 20, 99, false, {371, 33, 387, 47}},
        {"100 with a left scroll bar: left end", 100, 20, 99, true, {27, 33, 43, 47}},
        {"any other: the corner", 7, 20, 5, false, {0, 0, 16, 14}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        TDataSkinSysButton b;
        b.Align = c.align;
        b.Xcoord = c.x;
        b.Ycoord = c.y;
        layout.LeftScroll = c.leftScroll;
        CHECK(skin::TitleButtonRect(b, 16, 14, layout) == c.expected);
    }
}

TEST_CASE("title buttons: the default skin's buttons from its ini") {
    skin::TSkinData data(nullptr);
    data.SetSkinFile(skintest::TestSkinPath("mxskin20.skn"));
    REQUIRE(data.SkinEmpty == 0);
    std::vector<std::string> shown;
    const TTitleState window = Window(kSys | kMin | kMax);
    // Each shown button is recorded as action@x, so both which buttons show and where they sit are
    // checked.
    for (const auto& b : data.TitleButtons)
        if (skin::TitleButtonVisible(*b, window)) shown.push_back(std::to_string(b->Action) + "@" + std::to_string(b->Xcoord));
    // Icon, close, maximise (not restore, the window is normal) and minimise.
    CHECK(shown == std::vector<std::string>{"3@6", "0@30", "1@56", "2@82"});
    const TTitleState maximised = Window(kSys | kMin | kMax, skin::bkSizeable, 1);
    int restores = 0;
    // A maximised window must show exactly one action-1 button, the restore one the normal window
    // hid.
    for (const auto& b : data.TitleButtons) restores += skin::TitleButtonVisible(*b, maximised) && b->Action == 1;
    CHECK(restores == 1);
}

TEST_CASE("caption: alignment, shifts and clipping") {
    skin::TDataSkinTitle title;
    title.LeftWidth = 7;     // TextShift
    title.TopHeight = 4;     // TextShiftVert
    title.RightWidth = 60;   // TextRightClip
    title.TXTBackleft = 5;
    title.TXTBackRight = 3;
    // Worked numbers: the box is the text plus TXTBackleft 5 and TXTBackRight 3, 108 wide. Left
    // starts at 4 + 7 = 11; centred, (4 + 304) / 2 - 54 = 100. Right ends at the clip, 304 - 60 =
    // 244, so it starts at 136. A pop-up's limit moves to 5 before the buttons' left edge at 280,
    // giving 275, but a caption already wider than that, 11 + 408 = 419, is kept.
    const RECT t{4, 0, 304, 30};
    struct Case {
        const char* what;
        int alignment;
        SIZE text;
        bool leftScroll, popup;
        int rightButtonsLeft;
        RECT expected;
    };
    const Case cases[] = {
        {"left, shifted", 0, {100, 14}, false, false, 0, {11, 10, 119, 24}},
        {"centred", 1, {100, 14}, false, false, 0, {100, 10, 208, 24}},
        {"right, before the clip", 2, {100, 14}, false, false, 0, {136, 10, 244, 24}},
        {"unknown alignment: no shift", 5, {100, 14}, false, false, 0, {4, 10, 112, 24}},
        {"a left scroll bar right-aligns whatever the alignment", 0, {100, 14}, true, false, 0, {136, 10, 244, 24}},
        {"too wide: ends before the clip", 0, {400, 14}, false, false, 0, {11, 10, 244, 24}},
        {"a pop-up window reaches the buttons on the right", 0, {100, 14}, false, true, 280, {11, 10, 275, 24}},
        {"a pop-up window keeps a caption wider than that", 0, {400, 14}, false, true, 280, {11, 10, 419, 24}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        title.TextAlignment = c.alignment;
        CHECK(skin::CaptionRectOf(t, c.text, title, c.leftScroll, c.popup, c.rightButtonsLeft) == c.expected);
    }
}
