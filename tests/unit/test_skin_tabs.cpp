/*
 * Tests the tab, tab-set and header skinning. Pure functions are checked first: they map a tab
 * control's style to an orientation, place the tab strip and turn each tab rectangle into the
 * strip's own coordinates. Others lay out a tab set's visible tabs and read a header item's
 * alignment and image. Two tests then run TSkinTab on a real tab control with more tabs than fit.
 * They check how it follows the up-down arrows the control creates, and how it turns its pictures
 * when the style makes the tabs vertical.
 */
#include <doctest.h>

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "skin/controls/header.h"
#include "skin/controls/tabs.h"
#include "skin/controls/tabset.h"
#include "skin/controls/updown.h"
#include "skin/skindata.h"
#include "skin/skinform.h"

using namespace skin;

TEST_CASE("tabs: orientation from the window style") {
    struct Case {
        DWORD style;
        TTabOrientation orientation;
    };
    // TCS_VERTICAL alone means left and, with TCS_BOTTOM, right; the multiline and child bits
    // leave the orientation alone.
    for (const Case& c : {Case{0, toTop}, Case{TCS_BOTTOM, toBottom}, Case{TCS_VERTICAL, toLeft},
                          Case{TCS_BOTTOM | TCS_VERTICAL, toRight}, Case{TCS_MULTILINE | WS_CHILD, toTop}}) {
        CAPTURE(c.style);
        CHECK(TabOrientationOf(c.style) == c.orientation);
    }
}

TEST_CASE("tabs: the strip beside the page and each tab in it") {
    const RECT r{0, 0, 200, 300};
    const RECT p{20, 24, 180, 280};
    struct Case {
        TTabOrientation o;
        RECT strip;
    };
    // The strip is the space between the control's edge and the page on the tab side; for the top
    // it is y 0..24, above a page starting at 24.
    for (const Case& c : {Case{toTop, {0, 0, 200, 24}}, Case{toBottom, {0, 280, 200, 300}},
                          Case{toLeft, {0, 0, 20, 300}}, Case{toRight, {180, 0, 200, 300}}}) {
        CAPTURE(int(c.o));
        const RECT s = TabStripRect(r, p, c.o);
        CHECK(EqualRect(&s, &c.strip));
    }
    struct ItemCase {
        const char* what;
        TTabOrientation o;
        RECT item, want;
    };
    // Items come back in the strip's own coordinates, laid along its length. Bottom subtracts 280
    // + 1, so 282..300 becomes 1..19. Left maps y 10..60 to x 300 - 60 = 240 .. 300 - 10 = 290,
    // and the old x to y. Right takes y from x less the page's right edge 180 (182 gives 2), and x
    // from y less one (10 gives 9).
    const ItemCase items[] = {
        {"top: one pixel down", toTop, {2, 2, 60, 22}, {2, 3, 60, 23}},
        {"bottom: up by the page bottom and one", toBottom, {2, 282, 60, 300}, {2, 1, 60, 19}},
        {"left: lying down in a strip 300 long", toLeft, {2, 10, 22, 60}, {240, 2, 290, 22}},
        {"right: lying down from the right edge", toRight, {182, 10, 198, 60}, {9, 2, 59, 18}},
    };
    for (const ItemCase& c : items) {
        CAPTURE(std::string(c.what));
        const RECT at = TabItemInStrip(c.item, c.o, r, p, 300);
        CHECK(EqualRect(&at, &c.want));
    }
}

TEST_CASE("tab set: which tabs are drawn where") {
    struct Case {
        const char* what;
        std::vector<int> widths;
        int first, width;
        bool scroller;
        std::vector<int> drawn;
    };
    // Each tab is drawn 9 pixels wider than its width; the check after the loop shows 40 as 5..54.
    // Four 49-pixel tabs from x 5 end at 201, past 200. With a last tab of 31 the fourth ends at
    // 192 and fits, until the scroller takes 12 more.
    const Case cases[] = {
        {"four tabs of 49 in 200: the fourth does not fit", {40, 40, 40, 40}, 0, 200, false, {0, 1, 2}},
        {"without the scroller a fourth tab of 40 fits", {40, 40, 40, 31}, 0, 200, false, {0, 1, 2, 3}},
        {"the scroller takes 12 more", {40, 40, 40, 31}, 0, 200, true, {0, 1, 2}},
        {"a wide tab is skipped and a narrow one after it drawn", {40, 200, 20}, 0, 200, false, {0, 2}},
        {"from the first visible tab", {40, 40, 40, 40}, 2, 200, false, {2, 3}},
        {"nothing fits", {300}, 0, 200, false, {}},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.what));
        const auto places = TabSetLayout(c.widths, c.first, 5, 5, c.width, c.scroller);
        std::vector<int> drawn;
        for (const TTabSetPlace& p : places) drawn.push_back(p.Index);
        CHECK(drawn == c.drawn);
    }
    const auto places = TabSetLayout({40, 40}, 0, 5, 5, 200, false);
    CHECK(places[0].Left == 5);
    CHECK(places[0].Right == 54);
    CHECK(places[1].Left == 54);
    CHECK(places[1].Right == 103);
}

TEST_CASE("header: an item's text alignment and image") {
    struct Case {
        int format, alignment;
    };
    // Only the alignment bits count: HDF_STRING beside HDF_RIGHT still gives 2, and HDF_RTLREADING
    // alone gives left.
    for (const Case& c : {Case{HDF_LEFT, 0}, Case{HDF_CENTER, 1}, Case{HDF_RIGHT, 2}, Case{HDF_STRING | HDF_RIGHT, 2},
                          Case{HDF_RTLREADING, 0}}) {
        CAPTURE(c.format);
        CHECK(HeaderItemAlignment(c.format) == c.alignment);
    }
    // The image index counts only with HDF_IMAGE or HDF_OWNERDRAW; a plain string item gets -1.
    CHECK(HeaderItemImage(HDF_STRING, 3) == -1);
    CHECK(HeaderItemImage(HDF_IMAGE, 3) == 3);
    CHECK(HeaderItemImage(HDF_OWNERDRAW, 3) == 3);
}

namespace {

// A raw tab control with more tabs than fit, in a window the skin serves.
struct RawTabs {
    // A 120-pixel control with eight long labels overflows, so the control adds up-down arrows as
    // a child. The skin data gives tab pictures of 50 x 20 and a 12 x 12 Image2, which the skinner
    // uses for the page border.
    RawTabs() : data(nullptr), frame(nullptr) {
        window = CreateWindowExA(0, "STATIC", "dialog", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
        frame.Handle = window;
        frame.SkinData = &data;
        data.Tabs = std::make_unique<TDataSkinBorder>();
        data.Tabs->Image.SetSize(50, 20);
        data.Tabs->Image2.SetSize(12, 12);
        data.Tabs->FrameCount = 5;
        tabs = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE, 0, 0, 120, 80, window, nullptr, nullptr,
                               nullptr);
        for (int i = 0; i < 8; ++i) {
            std::string text = "tab number " + std::to_string(i);
            TCITEMA item{};
            item.mask = TCIF_TEXT;
            item.pszText = text.data();
            SendMessageA(tabs, TCM_INSERTITEMA, WPARAM(i), reinterpret_cast<LPARAM>(&item));
        }
    }
    // The skin controls are freed before the windows they serve are destroyed.
    ~RawTabs() {
        frame.FreeSkinControls();
        DestroyWindow(window);
    }
    TSkinData data;
    TWinSkinForm frame;
    HWND window, tabs;
};

}  // namespace

TEST_CASE("tabs: the arrows of tabs that do not fit are skinned once, and forgotten when they go") {
    RawTabs raw;
    auto* tab = new TSkinTab(&raw.frame);
    tab->AttachHandle(raw.tabs, &raw.data, &raw.frame, &raw.frame.ControlCanvas);
    const HWND arrows = FindWindowExA(raw.tabs, nullptr, UPDOWN_CLASSA, nullptr);
    REQUIRE(arrows);
    REQUIRE(tab->TabUpDown);
    CHECK(tab->TabUpDown->Handle == arrows);
    // Painting must not attach the arrows a second time: the list still holds just the tab and its
    // arrows.
    tab->PaintSkin(nullptr);
    CHECK(raw.frame.Controls.size() == 2);
    DestroyWindow(arrows);
    raw.frame.PurgeDeadControls();
    CHECK(tab->TabUpDown == nullptr);
    tab->PaintSkin(nullptr);
}

TEST_CASE("tabs: the page border and the tab pictures turned for the orientation") {
    RawTabs raw;
    // Set before attaching, so the skinner reads the vertical style when it attaches.
    SetWindowLongA(raw.tabs, GWL_STYLE, GetWindowLongA(raw.tabs, GWL_STYLE) | TCS_VERTICAL | TCS_MULTILINE);
    auto* tab = new TSkinTab(&raw.frame);
    tab->AttachHandle(raw.tabs, &raw.data, &raw.frame, &raw.frame.ControlCanvas);
    CHECK(tab->TabOrientation == toLeft);
    CHECK(tab->TabBorderImage.Width() == 12);
    CHECK(tab->TabImage.Width() == 50);
    raw.data.Tabs->Image2.SetSize(12, 30);
    // SkinChanged rebuilds the turned pictures from the new 12 x 30 source.
    tab->SkinChanged();
    CHECK(tab->TabBorderImage.Width() == 30);  // a quarter turn
    CHECK(tab->TabImage.Height() == 20);       // the tabs themselves are turned with the strip
    tab->PaintSkin(nullptr);
}
