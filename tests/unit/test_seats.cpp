// The seat grid of the main window: seats for the configured number of students, the seat
// tables, and the seat menu that a press on a seat opens.
#include <doctest.h>

#include <cstring>
#include <memory>

#include "console/main.h"
#include "test_support.h"

using console::TForm1;
using ui::String;

namespace {

// config.tmp is removed and config.cfg rewritten before the form is made, so the form is built
// from this student count.
std::unique_ptr<TForm1> FormWithSeats(testing::ProgramFolder& folder, int students) {
    folder.Remove("config.tmp");
    folder.Put("config.cfg", ("broadSocket=9000\r\nsocket=230\r\nstudents=" + ui::IntToStr(students) + "\r\n").c_str());
    return std::unique_ptr<TForm1>(new TForm1(nullptr));
}

// Both pictures are copied so that their raw bits can be compared. An empty picture never counts
// as a match, so two missing glyphs do not pass.
bool SamePicture(const ui::TBitmap& a, const ui::TBitmap& b) {
    ui::TBitmap x, y;
    x.Assign(a);
    y.Assign(b);
    return !x.Empty() && x.Width() == y.Width() && x.Height() == y.Height() &&
           std::memcmp(x.Bits(), y.Bits(), size_t(x.Stride()) * x.Height()) == 0;
}

// The seat menu runs until it is closed: the test closes it as soon as it is open, and notes
// what it offered.
struct MenuStates {
    // opened counts how many times the menu opened. n1, n2 and n10 hold the enabled state of the
    // three items at the moment it opened.
    int opened = 0;
    bool n1 = false, n2 = false, n10 = false;
};

void WatchSeatMenu(TForm1& form, MenuStates& seen) {
    // The seat menu runs its own message loop, and the press does not return until the menu
    // closes. Posting WM_CANCELMODE to the menu's window from OnPopup ends it right after the
    // states are noted.
    form.PopupMenu1->OnPopup = [&form, &seen](ui::TObject*) {
        ++seen.opened;
        seen.n1 = form.N1->Enabled();
        seen.n2 = form.N2->Enabled();
        seen.n10 = form.N10->Enabled();
        PostMessageA(form.PopupMenu1->WindowHandle(), WM_CANCELMODE, 0, 0);
    };
}

}  // namespace

TEST_CASE("the grid holds a seat for each student, twelve to a row") {
    testing::ProgramFolder folder;
    testing::AnswerMessageBoxes answers({});
    struct Grid {
        int students, panelHeight, lastRow, lastColumn;
    };
    // Seats are 55 px squares, twelve to a row, from an 8 px margin, and the panel is 20 px plus
    // 55 per row. 50 students take 5 rows, 20 + 275 = 295, and seat 50 has index 49: row 49 / 12 =
    // 4, column 49 % 12 = 1. 200 students take 17 rows, 955, with seat 200 at row 16, column 7.
    const Grid grids[] = {{12, 75, 0, 11}, {50, 295, 4, 1}, {200, 955, 16, 7}};
    for (const Grid& g : grids) {
        CAPTURE(g.students);
        auto form = FormWithSeats(folder, g.students);
        REQUIRE(form->StudentCount == g.students);
        CHECK(form->listPanel->ControlCount() == g.students);
        CHECK(form->listPanel->Height() == g.panelHeight);

        ui::TSpeedButton* last = form->Seat(g.students);
        const String name = "student" + ui::IntToStr(g.students);
        // Each seat can be found by the name "student" plus its number, and its Tag holds the same
        // number.
        CHECK(last == form->FindComponent(name));
        CHECK(last->Name() == name);
        CHECK(last->Caption() == "学生" + ui::IntToStr(g.students));
        CHECK(last->Tag() == g.students);
        CHECK(last->Left() == 8 + 55 * g.lastColumn);
        CHECK(last->Top() == 8 + 55 * g.lastRow);
        CHECK(last->Width() == 55);
        CHECK(last->Height() == 55);
        CHECK(last->Layout() == ui::blGlyphTop);
        CHECK(last->Flat());
        CHECK(last->Parent() == form->listPanel);
        CHECK(last->Owner() == form.get());
    }
}

TEST_CASE("every seat starts offline, and the tables start empty") {
    testing::ProgramFolder folder;
    testing::AnswerMessageBoxes answers({});
    auto form = FormWithSeats(folder, 50);
    CHECK(form->Seat(1) == form->student1);
    CHECK(form->student1->Caption() == "学生1");
    CHECK(form->student1->BoundsRect().left == 8);
    for (int k = 1; k <= 50; ++k) {
        CAPTURE(k);
        ui::TSpeedButton* seat = form->Seat(k);
        CHECK(seat->Tag() == k);
        CHECK(seat->GroupIndex() == 0);
        // Every seat starts with the offline picture and GroupIndex 0. The next check makes sure
        // the two pictures differ, so these comparisons tell the states apart.
        CHECK(SamePicture(seat->Glyph(), form->offlineImg->Glyph()));
    }
    CHECK_FALSE(SamePicture(form->onlineImg->Glyph(), form->offlineImg->Glyph()));
    CHECK_FALSE(form->onlineImg->Visible());
    CHECK_FALSE(form->offlineImg->Visible());
    for (int i = 0; i < console::kSeatTableSize; ++i) {
        CHECK(form->StudentNames[i].empty());
        CHECK(form->StudentIPs[i].empty());
    }
    CHECK(form->SelectedStudent == 0);
    // The scroll box covers at least the whole 295 px panel of 50 seats.
    CHECK(form->ScrollBox1->VertScrollRange() >= 295);
}

TEST_CASE("a seat turns online with name and address, and offline keeps them") {
    testing::ProgramFolder folder;
    testing::AnswerMessageBoxes answers({});
    auto form = FormWithSeats(folder, 50);
    ui::TSpeedButton* seat = form->Seat(3);
    form->MakeSeatOnline(seat, "张三", "10.231.0.13");
    // GroupIndex 1 marks a seat online. Going offline resets it to 0 and restores the offline
    // picture, but the caption and hint keep the last name and address.
    CHECK(seat->GroupIndex() == 1);
    CHECK(seat->Caption() == "张三");
    CHECK(seat->Hint() == "10.231.0.13");
    CHECK(seat->ShowHint());
    CHECK(SamePicture(seat->Glyph(), form->onlineImg->Glyph()));

    form->MakeSeatOffline(seat);
    CHECK(seat->GroupIndex() == 0);
    CHECK(seat->Caption() == "张三");
    CHECK(seat->Hint() == "10.231.0.13");
    CHECK(SamePicture(seat->Glyph(), form->offlineImg->Glyph()));
}

TEST_CASE("IndexOfText finds the first equal entry") {
    console::TSeatTable table;
    table[3] = "10.231.0.14";
    table[7] = "10.231.0.14";
    table[254] = "10.231.0.20";
    table[5] = "Host";
    struct Lookup {
        const char* text;
        int index;
    };
    const Lookup lookups[] = {
        {"10.231.0.14", 3}, {"10.231.0.20", 254}, {"10.231.0.15", -1}, {"10.231.0.1", -1}, {"host", -1},
        {"Host", 5},
    };
    for (const Lookup& l : lookups) {
        CAPTURE(l.text);
        CHECK(console::IndexOfText(table, l.text) == l.index);
    }
}

TEST_CASE("a press on a seat opens the seat menu with what that seat allows") {
    testing::ProgramFolder folder;
    testing::AnswerMessageBoxes answers({});
    auto form = FormWithSeats(folder, 50);
    CHECK(form->N1->Caption() == "关闭此机");
    CHECK(form->N2->Caption() == "查看屏幕");
    CHECK(form->N10->Caption() == "学生演示");
    CHECK(form->PopupMenu1->Items().Count() == 3);
    form->Show();

    struct Press {
        const char* what;
        int seat;
        bool online;
        const char* viewTarget;
        bool n1, n2, n10;
    };
    // An offline seat disables all three items. An online seat enables all three unless a screen
    // is shown, when only N1 stays enabled.
    const Press presses[] = {
        {"offline seat", 4, false, "", false, false, false},
        {"online seat", 7, true, "", true, true, true},
        {"online seat while a screen is shown", 9, true, "10.231.0.12", true, false, false},
        {"offline seat while a screen is shown", 2, false, "10.231.0.12", false, false, false},
    };
    for (const Press& p : presses) {
        CAPTURE(p.what);
        ui::TSpeedButton* seat = form->Seat(p.seat);
        if (p.online) form->MakeSeatOnline(seat, "学生甲", "10.231.0.11");
        else form->MakeSeatOffline(seat);
        form->ViewTarget = p.viewTarget;
        MenuStates seen;
        WatchSeatMenu(*form, seen);
        // The handler is called directly with the right button; it still selects the seat and
        // opens the menu.
        seat->OnMouseDown(seat, ui::mbRight, 0, 10, 10);
        CHECK(seen.opened == 1);
        CHECK(form->SelectedStudent == p.seat);
        CHECK(seen.n1 == p.n1);
        CHECK(seen.n2 == p.n2);
        CHECK(seen.n10 == p.n10);
    }
}

TEST_CASE("each press with the left button opens the menu of the seat under the mouse") {
    testing::ProgramFolder folder;
    testing::AnswerMessageBoxes answers({});
    auto form = FormWithSeats(folder, 50);
    form->Show();
    MenuStates seen;
    WatchSeatMenu(*form, seen);
    const HWND panel = form->listPanel->Handle();
    for (int k : {4, 9, 4}) {
        CAPTURE(k);
        ui::TSpeedButton* seat = form->Seat(k);
        // WM_LBUTTONDOWN goes to the panel in its client coordinates, 20 px inside the seat.
        // Pressing seat 4 again still opens the menu, so three presses open it three times.
        const LPARAM at = MAKELPARAM(seat->Left() + 20, seat->Top() + 20);
        SendMessageA(panel, WM_LBUTTONDOWN, MK_LBUTTON, at);
        CHECK(form->SelectedStudent == k);
    }
    CHECK(seen.opened == 3);
}
