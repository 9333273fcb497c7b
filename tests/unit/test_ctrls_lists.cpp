// Combo boxes and memos: their lines are kept before and across windows, and choosing or
// typing fires their events.
#include <doctest.h>

#include <windows.h>

#include <functional>

#include "test_ctrls_support.h"
#include "ui/combobox.h"
#include "ui/memo.h"

using namespace ui;
using ctrls::TestForm;

namespace {

// cbSize must be filled in before GetComboBoxInfo is called. hwndItem is the combo box's edit
// child, which the typing test below requires to exist for the default style.
HWND EditOf(TWinControl& combo) {
    COMBOBOXINFO info{sizeof info};
    GetComboBoxInfo(combo.Handle(), &info);
    return info.hwndItem;
}

}  // namespace

// events counts OnClick and OnChange separately, and each must reach that number. CB_SETCURSEL on
// its own sends no selection notice, so that case expects no events. Choosing the current index 0
// is no change and also expects none.
TEST_CASE("a combo box chooses a line by message, key or program and reports the choice") {
    struct Case {
        const char* how;
        std::function<void(TestForm&, TComboBox&)> choose;
        int index;
        int events;  // OnClick and OnChange each
    };
    const Case cases[] = {
        {"CB_SETCURSEL alone, as the platform does, says nothing",
         [](TestForm&, TComboBox& c) { SendMessageA(c.Handle(), CB_SETCURSEL, 2, 0); }, 2, 0},
        {"CB_SETCURSEL with the selection notice",
         [](TestForm& t, TComboBox& c) {
             SendMessageA(c.Handle(), CB_SETCURSEL, 2, 0);
             // The notice goes to the parent form with control ID 0. The combo box's window handle
             // in lParam is all the form has to pass it on to the control.
             SendMessageA(t.Form().Handle(), WM_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE), reinterpret_cast<LPARAM>(c.Handle()));
         },
         2, 1},
        {"the down-arrow key",
         [](TestForm&, TComboBox& c) {
             c.SetFocus();
             SendMessageA(c.Handle(), WM_KEYDOWN, VK_DOWN, 1);
         },
         1, 1},
        {"ItemIndex", [](TestForm&, TComboBox& c) { c.SetItemIndex(2); }, 2, 1},
        {"ItemIndex by name", [](TestForm&, TComboBox& c) { c.SetPropText("ItemIndex", "1"); }, 1, 1},
        {"ItemIndex unchanged", [](TestForm&, TComboBox& c) { c.SetItemIndex(0); }, 0, 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.how);
        TestForm t;
        auto* combo = t.Add<TComboBox>(10, 10, 150, 21);
        combo->SetStyle(csDropDownList);
        combo->SetItemsText("全体学生\r\n第一组\r\n第二组\r\n");
        // Index 0 is set before any window exists, so the "ItemIndex unchanged" case really does
        // start at 0.
        combo->SetItemIndex(0);
        int clicks = 0, changes = 0;
        combo->OnClick = [&](TObject*) { ++clicks; };
        combo->OnChange = [&](TObject* sender) {
            CHECK(sender == combo);
            ++changes;
        };
        t.Form().Show();
        CHECK(ctrls::WindowClassName(combo->Handle()) == "TComboBox");
        // Items and the choice set before Show must be put into the window when it is created.
        CHECK(SendMessageA(combo->Handle(), CB_GETCOUNT, 0, 0) == 3);
        c.choose(t, *combo);
        CHECK(combo->ItemIndex() == c.index);
        // The text always follows the chosen line, whichever way the line was chosen.
        CHECK(combo->GetText() == combo->Items()[c.index]);
        CHECK(clicks == c.events);
        CHECK(changes == c.events);
    }
}

TEST_CASE("typing into a drop-down combo box changes its text and fires OnChange") {
    TestForm t;
    auto* combo = t.Add<TComboBox>(10, 10, 150, 21);
    // The default style is an editable drop-down, so the combo box has an edit child.
    combo->ItemsAdd("192.168.0.1");
    int changes = 0;
    combo->OnChange = [&](TObject*) { ++changes; };
    t.Form().Show();
    HWND edit = EditOf(*combo);
    REQUIRE(edit);
    SendMessageA(edit, WM_CHAR, '1', 1);
    SendMessageA(edit, WM_CHAR, '0', 1);
    // Typing "1" then "0" gives "10", which matches no line, so ItemIndex is -1. Each of the two
    // characters fires OnChange once.
    CHECK(combo->GetText() == "10");
    CHECK(combo->ItemIndex() == -1);
    CHECK(changes == 2);
}

TEST_CASE("a combo box keeps its lines and choice across a new window") {
    TestForm t;
    auto* combo = t.Add<TComboBox>(10, 10, 150, 21);
    t.Form().HandleNeeded();
    combo->SetItemsText("甲\r\n乙\r\n丙\r\n");
    combo->SetItemIndex(1);
    // Switching to csSimple changes the window's style bits. Masking with 3 isolates the simple,
    // drop-down and drop-down-list kinds, and the lines and the choice of "乙" must come through
    // unchanged.
    combo->SetPropText("Style", "csSimple");
    CHECK((GetWindowLongA(combo->Handle(), GWL_STYLE) & 3) == CBS_SIMPLE);
    CHECK(SendMessageA(combo->Handle(), CB_GETCOUNT, 0, 0) == 3);
    CHECK(combo->ItemIndex() == 1);
    CHECK(combo->GetText() == "乙");
    // Clearing the items also clears the choice, in both the control and the window.
    combo->ItemsClear();
    CHECK(combo->ItemIndex() == -1);
    CHECK(SendMessageA(combo->Handle(), CB_GETCOUNT, 0, 0) == 0);
}

TEST_CASE("a closed drop-down combo box is as high as asked and opens to DropDownCount lines") {
    TestForm t;
    auto* combo = t.Add<TComboBox>(10, 10, 150, 21);
    for (int i = 0; i < 20; ++i) combo->ItemsAdd("行");
    combo->SetDropDownCount(10);
    t.Form().Show();
    RECT closed;
    GetWindowRect(combo->Handle(), &closed);
    // Only the closed box is measured here. It keeps about the height asked for, 21, even with 20
    // lines waiting.
    CHECK(closed.bottom - closed.top < 40);
    RECT open;
    SendMessageA(combo->Handle(), CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&open));
    const int line = int(SendMessageA(combo->Handle(), CB_GETITEMHEIGHT, 0, 0));
    // The open list shows at least 10 lines but fewer than 12 plus the closed height, so
    // DropDownCount rather than the 20 items decides its size.
    CHECK(open.bottom - open.top >= 10 * line);
    CHECK(open.bottom - open.top < 12 * line + (closed.bottom - closed.top));
}

TEST_CASE("memo lines are kept before the window, in it and across a new one") {
    TestForm t;
    auto* memo = t.Add<TMemo>(10, 10, 200, 100);
    // The lines are stored before any window exists, and the count of 2 comes from the control
    // itself.
    memo->LinesAdd("第一行");
    memo->LinesAdd("第二行");
    CHECK(memo->LinesCount() == 2);
    t.Form().HandleNeeded();
    CHECK(ctrls::WindowClassName(memo->Handle()) == "TMemo");
    // A memo's window is a multi-line edit. The lines added earlier must be in it once the window
    // is created.
    CHECK((GetWindowLongA(memo->Handle(), GWL_STYLE) & ES_MULTILINE) != 0);
    CHECK(SendMessageA(memo->Handle(), EM_GETLINECOUNT, 0, 0) >= 2);
    memo->LinesAdd("第三行");
    CHECK(memo->Lines(2) == "第三行");
    // Turning on the vertical scroll bar sets WS_VSCROLL. LinesText then shows all three lines
    // survive, each followed by CRLF.
    memo->SetScrollBars(ssVertical);
    CHECK((GetWindowLongA(memo->Handle(), GWL_STYLE) & WS_VSCROLL) != 0);
    CHECK(memo->LinesText() == "第一行\r\n第二行\r\n第三行\r\n");
}

TEST_CASE("a memo reports typing and takes Return as a new line") {
    TestForm t;
    auto* memo = t.Add<TMemo>(10, 10, 200, 100);
    int changes = 0;
    memo->OnChange = [&](TObject*) { ++changes; };
    t.Form().Show();
    memo->SetFocus();
    SendMessageA(memo->Handle(), WM_CHAR, 'a', 1);
    // Return splits the text, so 'a', Return, 'b' leave two lines. Each of the three characters
    // fires OnChange once.
    SendMessageA(memo->Handle(), WM_CHAR, VK_RETURN, 1);
    SendMessageA(memo->Handle(), WM_CHAR, 'b', 1);
    CHECK(memo->LinesCount() == 2);
    CHECK(changes == 3);
}
