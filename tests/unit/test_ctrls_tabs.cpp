// Tab controls, page controls, tab sets, header controls and status-bar panels: tabs chosen
// by the user fire their events, and what the windows show follows the controls.
#include <doctest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <vector>

#include "test_ctrls_support.h"
#include "ui/comctrls.h"
#include "ui/header.h"
#include "ui/tabs.h"
#include "ui/tabset.h"

using namespace ui;
using ctrls::At;
using ctrls::TestForm;

namespace {

// A press then a release at one client point. The release carries no MK_LBUTTON because no button
// is down any more.
void ClickAt(HWND h, POINT p) {
    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, At(p.x, p.y));
    SendMessageA(h, WM_LBUTTONUP, 0, At(p.x, p.y));
}

// TCM_GETITEMRECT gives the tab's rectangle in client coordinates, and integer halving picks a
// point near its centre.
POINT TabCentre(TWinControl& tabs, int index) {
    RECT r{};
    SendMessageA(tabs.Handle(), TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The buffer is zeroed first, so a failed read returns an empty string. cchTextMax limits the copy
// to the buffer's 80 bytes.
String TabText(TWinControl& tabs, int index) {
    char text[80] = {};
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(tabs.Handle(), TCM_GETITEMA, index, reinterpret_cast<LPARAM>(&item));
    return text;
}

}  // namespace

// Each action makes exactly one OnChanging call. When that call refuses, the index stays at 0 and
// OnChange does not fire.
TEST_CASE("a tab control changes tab by mouse and keys, asking first") {
    struct Case {
        const char* how;
        std::function<void(TTabControl&)> act;
        bool allow;
        int index;
    };
    const Case cases[] = {
        {"right arrow", [](TTabControl& c) { SendMessageA(c.Handle(), WM_KEYDOWN, VK_RIGHT, 1); }, true, 1},
        {"click on the third tab", [](TTabControl& c) { ClickAt(c.Handle(), TabCentre(c, 2)); }, true, 2},
        {"refused", [](TTabControl& c) { ClickAt(c.Handle(), TabCentre(c, 2)); }, false, 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.how);
        TestForm t;
        auto* tabs = t.Add<TTabControl>(10, 10, 300, 200);
        tabs->SetTabsText("常规\r\n网络\r\n高级\r\n");
        tabs->SetTabIndex(0);
        int asked = 0, changes = 0;
        // The handler answers through the bool reference. c is captured by reference, so it reads
        // the current case's allow value.
        tabs->OnChanging = [&](TObject*, bool& allow) {
            ++asked;
            allow = c.allow;
        };
        tabs->OnChange = [&](TObject* sender) {
            CHECK(sender == tabs);
            ++changes;
        };
        t.Form().Show();
        tabs->SetFocus();
        CHECK(ctrls::WindowClassName(tabs->Handle()) == "TTabControl");
        CHECK(SendMessageA(tabs->Handle(), TCM_GETITEMCOUNT, 0, 0) == 3);
        c.act(*tabs);
        CHECK(tabs->TabIndex() == c.index);
        CHECK(asked == 1);
        CHECK(changes == (c.allow ? 1 : 0));
    }
}

TEST_CASE("a tab control set from the program fires nothing and keeps its tabs across a new window") {
    TestForm t;
    auto* tabs = t.Add<TTabControl>(10, 10, 300, 200);
    int changes = 0;
    tabs->OnChange = [&](TObject*) { ++changes; };
    tabs->TabsAdd("甲");
    tabs->TabsAdd("乙");
    // The tabs and the index are set before any window exists, and TCM_GETCURSEL shows they are
    // carried into it.
    tabs->SetTabIndex(1);
    t.Form().HandleNeeded();
    CHECK(SendMessageA(tabs->Handle(), TCM_GETCURSEL, 0, 0) == 1);
    // TCS_BOTTOM is set to move the tabs. The tab texts and the index must come through that
    // change.
    tabs->SetPropText("TabPosition", "tpBottom");
    CHECK((GetWindowLongA(tabs->Handle(), GWL_STYLE) & TCS_BOTTOM) != 0);
    CHECK(TabText(*tabs, 1) == "乙");
    CHECK(tabs->TabIndex() == 1);
    tabs->SetTabIndex(0);
    CHECK(changes == 0);
    const RECT inside = tabs->DisplayRect();
    // DisplayRect is the area inside the tabs. With the tabs at the bottom, it ends above the
    // client area's bottom edge.
    CHECK(inside.bottom < tabs->ClientHeight());
    CHECK(inside.top >= 0);
}

TEST_CASE("a page control shows the sheet of the chosen tab") {
    TestForm t;
    auto* pages = t.Add<TPageControl>(10, 10, 300, 200);
    std::vector<TTabSheet*> sheets;
    for (const char* caption : {"学生", "文件", "日志"}) {
        auto* sheet = new TTabSheet(&t.Form());
        // 'A' plus the current count names the sheets SheetA, SheetB and SheetC. The ActivePage
        // property reads and writes these names.
        sheet->SetName(String("Sheet") + char('A' + sheets.size()));
        sheet->SetCaption(caption);
        sheet->SetPageControl(pages);
        sheets.push_back(sheet);
    }
    int changes = 0;
    pages->OnChange = [&](TObject*) { ++changes; };
    t.Form().Show();
    CHECK(ctrls::WindowClassName(pages->Handle()) == "TPageControl");
    CHECK(pages->PageCount() == 3);
    CHECK(pages->ActivePage() == sheets[0]);
    CHECK(IsWindowVisible(sheets[0]->Handle()));
    CHECK_FALSE(IsWindowVisible(sheets[1]->Handle()));
    const RECT inside = pages->DisplayRect();
    // Every sheet, shown or hidden, is placed at the display rectangle's top and made as wide as
    // it.
    CHECK(sheets[2]->BoundsRect().top == inside.top);
    CHECK(sheets[2]->Width() == inside.right - inside.left);

    SUBCASE("the user's tab: its sheet shows, then OnChange") {
        // The handler is replaced so that it checks the order of events: by the time OnChange
        // fires, the chosen sheet is already active.
        pages->OnChange = [&](TObject*) {
            ++changes;
            CHECK(pages->ActivePage() == sheets[2]);
        };
        ClickAt(pages->Handle(), TabCentre(*pages, 2));
        CHECK(changes == 1);
        CHECK(IsWindowVisible(sheets[2]->Handle()));
        CHECK_FALSE(IsWindowVisible(sheets[0]->Handle()));
        CHECK(pages->GetPropText("ActivePage") == std::optional<String>("SheetC"));
    }
    SUBCASE("the program's page: its tab follows, nothing fires") {
        // Choosing a page by name moves the tab with it. Choosing a tab with SetTabIndex makes its
        // sheet active. Neither fires OnChange.
        pages->SetPropText("ActivePage", "SheetB");
        CHECK(pages->TabIndex() == 1);
        CHECK(pages->ActivePageIndex() == 1);
        CHECK(IsWindowVisible(sheets[1]->Handle()));
        pages->SetTabIndex(2);
        CHECK(pages->ActivePage() == sheets[2]);
        CHECK(changes == 0);
    }
    SUBCASE("a sheet's caption is its tab's text") {
        sheets[1]->SetCaption("传送");
        CHECK(TabText(*pages, 1) == "传送");
    }
    SUBCASE("a sheet that goes takes its tab, and the next sheet shows") {
        // Deleting the first sheet removes its tab from the window. The remaining sheets are
        // renumbered from 0, and the next sheet becomes active.
        delete sheets[0];
        CHECK(pages->PageCount() == 2);
        CHECK(SendMessageA(pages->Handle(), TCM_GETITEMCOUNT, 0, 0) == 2);
        CHECK(pages->ActivePage() == sheets[1]);
        CHECK(sheets[1]->PageIndex() == 0);
        CHECK(TabText(*pages, 0) == "文件");
    }
}

TEST_CASE("a tab set lays out the tabs that fit and scrolls to the others") {
    TestForm t;
    auto* tabs = t.Add<TTabSet>(10, 10, 200, 21);
    t.Form().Show();
    // The tabs are set after Show, so the layout is redone in a live window. Six tabs in 200
    // pixels leave some of them hidden and the scroller visible.
    tabs->SetTabsText("第一组\r\n第二组\r\n第三组\r\n第四组\r\n第五组\r\n第六组\r\n");
    const int shown = tabs->VisibleTabs();
    CHECK(shown > 0);
    CHECK(shown < 6);
    CHECK(tabs->Scroller()->Visible());
    // Tab 0 starts just after StartMargin. A point inside the margin hits no tab, so the result is
    // -1.
    CHECK(tabs->ItemAtPos(tabs->StartMargin() + 1, 10) == 0);
    CHECK(tabs->ItemAtPos(tabs->StartMargin() - 1, 10) == -1);

    ClickAt(tabs->Scroller()->Handle(), {tabs->Scroller()->Width() - 3, 5});
    CHECK(tabs->FirstIndex() == 1);
    CHECK(tabs->ItemAtPos(tabs->StartMargin() + 1, 10) == 1);
    ClickAt(tabs->Scroller()->Handle(), {3, 5});
    CHECK(tabs->FirstIndex() == 0);

    // Two short tabs fit in the width, so every tab is shown and the scroller is hidden.
    tabs->SetTabsText("一\r\n二\r\n");
    CHECK(tabs->VisibleTabs() == 2);
    CHECK_FALSE(tabs->Scroller()->Visible());
}

TEST_CASE("a tab set offers a clicked tab to OnChange before it takes it") {
    TestForm t;
    auto* tabs = t.Add<TTabSet>(10, 10, 300, 21);
    tabs->SetTabsText("一\r\n二\r\n三\r\n");
    t.Form().Show();
    std::vector<int> offered;
    bool allow = true;
    int clicks = 0;
    // Each proposed index is offered to OnChange before it is taken, and the handler can refuse it
    // through allowChange.
    tabs->OnChange = [&](TObject*, int newTab, bool& allowChange) {
        offered.push_back(newTab);
        allowChange = allow;
    };
    tabs->OnClick = [&](TObject*) { ++clicks; };
    // The tab under a point 30 pixels past the margin is looked up rather than assumed. REQUIRE
    // makes sure that point hits a tab.
    const int second = tabs->StartMargin() + 30;
    const int index = tabs->ItemAtPos(second, 10);
    REQUIRE(index >= 0);
    ClickAt(tabs->Handle(), {second, 10});
    CHECK(tabs->TabIndex() == index);
    CHECK(clicks == 1);
    allow = false;
    // Programmatic changes are offered too, so offered gets 2. Refusing keeps the old index, and
    // OnClick still fires only for the mouse click.
    tabs->SetTabIndex(2);
    CHECK(tabs->TabIndex() == index);
    CHECK(offered == std::vector<int>{index, 2});
    CHECK(clicks == 1);
}

TEST_CASE("a header control shows its sections and reports clicks and new widths") {
    TestForm t;
    auto* header = t.Add<THeaderControl>(0, 0, 400, 20);
    header->AddSection("座位", 60);
    header->AddSection("姓名", 120)->SetAlignment(taCenter);
    header->AddSection("地址", 100);
    std::vector<int> clicked, resized;
    header->OnSectionClick = [&](TObject*, THeaderSection* s) { clicked.push_back(s->Index()); };
    header->OnSectionResize = [&](TObject*, THeaderSection* s) { resized.push_back(s->Index()); };
    t.Form().Show();
    CHECK(ctrls::WindowClassName(header->Handle()) == "THeaderControl");
    CHECK(SendMessageA(header->Handle(), HDM_GETITEMCOUNT, 0, 0) == 3);
    RECT r{};
    SendMessageA(header->Handle(), HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
    // Sections sit end to end: the second spans 60 to 60 + 120 = 180, which is also where the
    // third begins.
    CHECK(r.left == 60);
    CHECK(r.right == 180);
    CHECK(header->Sections(2)->Left() == 180);

    // x = 100 falls inside the second section, between 60 and 180, so the click reports index 1.
    ClickAt(header->Handle(), {100, 8});
    CHECK(clicked == std::vector<int>{1});

    HDITEMA item{};
    item.mask = HDI_WIDTH;
    item.cxy = 90;
    SendMessageA(header->Handle(), HDM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    CHECK(header->Sections(0)->Width() == 90);
    CHECK(resized == std::vector<int>{0});
    header->Sections(0)->SetWidth(70);
    CHECK(resized == std::vector<int>{0});
    header->DeleteSection(0);
    CHECK(SendMessageA(header->Handle(), HDM_GETITEMCOUNT, 0, 0) == 2);
}

TEST_CASE("status-bar panels give the window their edges, texts and bevels") {
    TestForm t;
    auto* bar = t.Add<TStatusBar>(0, 0, 400, 20);
    TStatusPanel* first = bar->AddPanel();
    first->SetWidth(50);
    first->SetText("就绪");
    TStatusPanel* second = bar->AddPanel();
    second->SetWidth(80);
    second->SetBevel(pbRaised);
    TStatusPanel* third = bar->AddPanel();
    third->SetBevel(pbNone);
    t.Form().HandleNeeded();
    int edges[3] = {};
    CHECK(SendMessageA(bar->Handle(), SB_GETPARTS, 3, reinterpret_cast<LPARAM>(edges)) == 3);
    // SB_GETPARTS returns each panel's right edge: 50, then 50 + 80 = 130. The last panel was
    // given no width, so its edge is -1, meaning it stretches to the bar's end.
    CHECK(edges[0] == 50);
    CHECK(edges[1] == 130);
    CHECK(edges[2] == -1);
    char text[64] = {};
    const LRESULT got = SendMessageA(bar->Handle(), SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
    CHECK(String(text) == "就绪");
    // The high word of the result is the drawing type. The first panel's unset bevel shows as 0,
    // while pbRaised maps to SBT_POPOUT and pbNone to SBT_NOBORDERS.
    CHECK(HIWORD(got) == 0);
    CHECK(HIWORD(SendMessageA(bar->Handle(), SB_GETTEXTLENGTHA, 1, 0)) == SBT_POPOUT);
    CHECK(HIWORD(SendMessageA(bar->Handle(), SB_GETTEXTLENGTHA, 2, 0)) == SBT_NOBORDERS);

    second->SetText("已连接");
    SendMessageA(bar->Handle(), SB_GETTEXTA, 1, reinterpret_cast<LPARAM>(text));
    CHECK(String(text) == "已连接");
    CHECK((GetWindowLongA(bar->Handle(), GWL_STYLE) & SBARS_SIZEGRIP) == 0);
    // Turning the size grip on sets SBARS_SIZEGRIP. The three parts must still be there
    // afterwards.
    bar->SetSizeGrip(true);
    CHECK((GetWindowLongA(bar->Handle(), GWL_STYLE) & SBARS_SIZEGRIP) != 0);
    CHECK(SendMessageA(bar->Handle(), SB_GETPARTS, 0, 0) == 3);
}
