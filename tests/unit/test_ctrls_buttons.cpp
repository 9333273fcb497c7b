// Check boxes, radio buttons, radio groups and glyph buttons: their state follows the
// platform's clicks and keys, and every change fires its event once.
#include <doctest.h>

#include <memory>
#include <vector>

#include "test_ctrls_support.h"
#include "ui/bitbtn.h"
#include "ui/buttons.h"
#include "ui/checkbox.h"
#include "ui/radiogroup.h"
#include "ui/stdctrls.h"
#include "ui/sysutils.h"

using namespace ui;
using ctrls::At;
using ctrls::TestForm;

namespace {

LRESULT WindowCheck(TWinControl& c) { return SendMessageA(c.Handle(), BM_GETCHECK, 0, 0); }

void ClickWithMouse(TWinControl& c) {
    SendMessageA(c.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    SendMessageA(c.Handle(), WM_LBUTTONUP, 0, At(5, 5));
}

void PressSpace(TWinControl& c) {
    SendMessageA(c.Handle(), WM_KEYDOWN, VK_SPACE, 0x00390001);
    SendMessageA(c.Handle(), WM_KEYUP, VK_SPACE, 0xC0390001);
}

}  // namespace

// Each case builds a fresh form, so the state always starts unchecked and OnClick counts start at
// zero. After the i-th action the state must be states[i] and OnClick must have fired exactly i +
// 1 times.
TEST_CASE("a check box steps its state on each click and fires OnClick") {
    // The click field is a plain function pointer, so captureless lambdas and the helpers above
    // can both fill it.
    struct Case {
        const char* how;
        bool allowGrayed;
        void (*click)(TWinControl&);
        std::vector<TCheckBoxState> states;
    };
    // Without AllowGrayed the state toggles between checked and unchecked. With it, four BM_CLICKs
    // from unchecked give grayed, checked, unchecked, grayed, which is a cycle of three states.
    const Case cases[] = {
        {"BM_CLICK", false, [](TWinControl& c) { SendMessageA(c.Handle(), BM_CLICK, 0, 0); },
         {cbChecked, cbUnchecked, cbChecked}},
        {"mouse", false, ClickWithMouse, {cbChecked, cbUnchecked}},
        {"space bar", false, PressSpace, {cbChecked, cbUnchecked}},
        {"BM_CLICK, grayed allowed", true, [](TWinControl& c) { SendMessageA(c.Handle(), BM_CLICK, 0, 0); },
         {cbGrayed, cbChecked, cbUnchecked, cbGrayed}},
    };
    for (const Case& c : cases) {
        // CAPTURE adds the case's name to every failure reported in this iteration.
        CAPTURE(c.how);
        TestForm t;
        auto* box = t.Add<TCheckBox>(10, 10, 120, 17);
        box->SetCaption("记住密码");
        box->SetAllowGrayed(c.allowGrayed);
        int clicks = 0;
        box->OnClick = [&](TObject* sender) {
            CHECK(sender == box);
            ++clicks;
        };
        // The form is shown and the box is focused so that the mouse and key cases act on a
        // visible window that has focus.
        t.Form().Show();
        box->SetFocus();
        // The platform window's class name is the control's class name, not the stock button
        // class.
        CHECK(ctrls::WindowClassName(box->Handle()) == "TCheckBox");
        for (size_t i = 0; i < c.states.size(); ++i) {
            CAPTURE(i);
            c.click(*box);
            CHECK(box->State() == c.states[i]);
            // Comparing BM_GETCHECK with a TCheckBoxState only works because cbUnchecked,
            // cbChecked and cbGrayed match BST_UNCHECKED, BST_CHECKED and BST_INDETERMINATE in
            // value.
            CHECK(WindowCheck(*box) == c.states[i]);
            // The count is cumulative, so a second event for one click shows up here. For example,
            // after the third BM_CLICK clicks must be 3, not 4.
            CHECK(clicks == int(i) + 1);
        }
    }
}

TEST_CASE("a check box set from the program shows it and fires OnClick only for a change") {
    TestForm t;
    auto* box = t.Add<TCheckBox>(10, 10, 120, 17);
    int clicks = 0;
    box->OnClick = [&](TObject*) { ++clicks; };
    // The clicks == 1 check below shows that this change fires OnClick even though no window
    // exists yet.
    box->SetChecked(true);  // before the window: the window starts checked
    t.Form().HandleNeeded();
    CHECK(WindowCheck(*box) == BST_CHECKED);
    CHECK(clicks == 1);
    // Writing True by name while the box is already checked is no change, so clicks stays at 1.
    box->SetPropText("Checked", "True");
    CHECK(clicks == 1);
    // Grayed is a third state, not a kind of checked. The window shows BST_INDETERMINATE, Checked
    // reads False, and the change counts as the second OnClick.
    box->SetState(cbGrayed);
    CHECK(WindowCheck(*box) == BST_INDETERMINATE);
    CHECK(box->GetPropText("Checked") == std::optional<String>("False"));
    CHECK(clicks == 2);
}

TEST_CASE("a check box keeps its state when the caption moves to the left of the mark") {
    TestForm t;
    auto* box = t.Add<TCheckBox>(10, 10, 120, 17);
    t.Form().HandleNeeded();
    box->SetChecked(true);
    CHECK((GetWindowLongA(box->Handle(), GWL_STYLE) & BS_LEFTTEXT) == 0);
    box->SetAlignment(taLeftJustify);
    CHECK((GetWindowLongA(box->Handle(), GWL_STYLE) & BS_LEFTTEXT) != 0);
    CHECK(WindowCheck(*box) == BST_CHECKED);
}

// Three buttons share the form as their parent, and a fourth sits in a group box. Exclusion must
// reach only buttons with the same parent.
TEST_CASE("a radio button checked by a click turns off the others of its parent only") {
    TestForm t;
    std::vector<TRadioButton*> here;
    for (int i = 0; i < 3; ++i) here.push_back(t.Add<TRadioButton>(10, 10 + 20 * i, 100, 17));
    auto* box = t.Add<TGroupBox>(200, 10, 150, 100);
    auto* elsewhere = t.Add<TRadioButton>(10, 20, 100, 17, box);
    std::vector<int> clicks(3);
    // clicks is captured by reference and i by value, so each handler counts into its own slot.
    for (int i = 0; i < 3; ++i) here[i]->OnClick = [&clicks, i](TObject*) { ++clicks[i]; };
    t.Form().HandleNeeded();
    elsewhere->SetChecked(true);
    here[0]->SetChecked(true);

    SendMessageA(here[1]->Handle(), BM_CLICK, 0, 0);
    CHECK(clicks == std::vector<int>{1, 1, 0});
    CHECK_FALSE(here[0]->Checked());
    CHECK(here[1]->Checked());
    CHECK(WindowCheck(*here[0]) == BST_UNCHECKED);
    CHECK(WindowCheck(*here[1]) == BST_CHECKED);
    CHECK(elsewhere->Checked());

    SUBCASE("a second click on the checked one changes nothing") {
        SendMessageA(here[1]->Handle(), BM_CLICK, 0, 0);
        CHECK(clicks == std::vector<int>{1, 1, 0});
    }
    SUBCASE("the mouse checks another") {
        ClickWithMouse(*here[2]);
        CHECK(clicks == std::vector<int>{1, 1, 1});
        CHECK_FALSE(here[1]->Checked());
    }
}

// Each CRLF-ended line of the items text becomes one TRadioButton owned by the group. The trailing
// CRLF adds no empty fourth item.
TEST_CASE("a radio group makes one radio button per line and knows the checked one") {
    TestForm t;
    auto* group = t.Add<TRadioGroup>(10, 10, 200, 120);
    group->SetCaption("广播方式");
    group->SetItemsText("全屏\r\n窗口\r\n不广播\r\n");
    int clicks = 0;
    group->OnClick = [&](TObject* sender) {
        CHECK(sender == group);
        ++clicks;
    };
    t.Form().HandleNeeded();
    // REQUIRE stops the test here, because the Buttons(i) calls below assume three buttons.
    REQUIRE(group->ControlCount() == 3);
    for (int i = 0; i < 3; ++i) {
        // Controls() and Buttons() must list the same objects in the same order.
        CHECK(group->Controls()[i] == group->Buttons(i));
        CHECK(group->Buttons(i)->InheritsFrom("TRadioButton"));
        CHECK(group->Buttons(i)->Owner() == group);
    }
    CHECK(group->Buttons(1)->Caption() == "窗口");
    // -1 means no button is checked.
    CHECK(group->ItemIndex() == -1);

    // A click on a child button reaches the group. It sets ItemIndex and fires the group's OnClick
    // with the group itself as sender.
    SendMessageA(group->Buttons(1)->Handle(), BM_CLICK, 0, 0);
    CHECK(group->ItemIndex() == 1);
    CHECK(clicks == 1);

    group->SetItemIndex(2);
    CHECK(clicks == 2);
    CHECK(WindowCheck(*group->Buttons(2)) == BST_CHECKED);
    CHECK(WindowCheck(*group->Buttons(1)) == BST_UNCHECKED);
    group->SetPropText("ItemIndex", "2");
    CHECK(clicks == 2);

    // 7 is out of range for three items. Instead of keeping the old choice, the index becomes -1
    // and every button is unchecked.
    group->SetItemIndex(7);
    CHECK(group->ItemIndex() == -1);
    for (int i = 0; i < 3; ++i) CHECK_FALSE(group->Buttons(i)->Checked());

    // Replacing the items with one line removes the two extra buttons.
    group->SetItemsText("全屏\r\n");
    CHECK(group->ControlCount() == 1);
}

// No window is created here, so the layout is computed without one. Five items in two columns fill
// column by column: buttons 0 to 2 go in the first column and 3 to 4 in the second.
TEST_CASE("a radio group lays its buttons out in columns below the caption") {
    TestForm t;
    auto* group = t.Add<TRadioGroup>(10, 10, 210, 100);
    group->SetItemsText("一\r\n二\r\n三\r\n四\r\n五\r\n");
    group->SetColumns(2);
    // With the test's numbers, (210 - 10) / 2 = 100. Button 3 starts at 8 + 100 = 108, level with
    // button 0.
    const int columnWidth = (210 - 10) / 2;
    CHECK(group->Buttons(0)->Left() == 8);
    CHECK(group->Buttons(2)->Left() == 8);
    CHECK(group->Buttons(3)->Left() == 8 + columnWidth);
    CHECK(group->Buttons(3)->Top() == group->Buttons(0)->Top());
    CHECK(group->Buttons(0)->Width() == columnWidth);
    CHECK(group->Buttons(1)->Top() > group->Buttons(0)->Top());
    // Three rows must fit within the group's height of 100.
    CHECK(group->Buttons(2)->Top() + group->Buttons(2)->Height() <= 100);
}

TEST_CASE("a disabled radio group disables its buttons") {
    TestForm t;
    auto* group = t.Add<TRadioGroup>(10, 10, 200, 80);
    group->SetItemsText("一\r\n二\r\n");
    t.Form().HandleNeeded();
    // Disabling the group must also disable each child button's window.
    group->SetEnabled(false);
    CHECK_FALSE(IsWindowEnabled(group->Buttons(0)->Handle()));
    CHECK_FALSE(IsWindowEnabled(group->Buttons(1)->Handle()));
}

TEST_CASE("a glyph button places glyph and caption by its layout, margin and spacing") {
    struct Case {
        const char* what;
        SIZE client, glyph, text;
        TButtonLayout layout;
        int margin, spacing;
        POINT glyphAt, textAt;
    };
    // Each case is traced on one axis. Glyph left, margin -1: 16 + 4 + 30 = 50 pixels are centred,
    // so the glyph is at (75 - 50) / 2 = 12 and the text at 12 + 16 + 4 = 32. Glyph right, margin
    // 2: the glyph is at 75 - 2 - 16 = 57 and the text at 57 - 4 - 30 = 23. Spacing -1: the text
    // is centred in the 54 pixels after the glyph, at 21 + 12 = 33. With no glyph, no spacing is
    // added. Glyph bottom: 13 + 4 + 16 = 33 pixels are centred in 60, so the text is at 14 and the
    // glyph at 31.
    const Case cases[] = {
        {"centred, glyph left", {75, 25}, {16, 16}, {30, 13}, blGlyphLeft, -1, 4, {12, 5}, {32, 6}},
        {"glyph right, margin 2", {75, 25}, {16, 16}, {30, 13}, blGlyphRight, 2, 4, {57, 5}, {23, 6}},
        {"glyph top, all shared", {75, 60}, {16, 16}, {30, 13}, blGlyphTop, -1, -1, {30, 10}, {23, 36}},
        {"spacing shared", {75, 25}, {16, 16}, {30, 13}, blGlyphLeft, 5, -1, {5, 5}, {33, 6}},
        {"no glyph: no spacing", {75, 25}, {0, 0}, {30, 13}, blGlyphLeft, -1, 4, {22, 13}, {22, 6}},
        {"glyph bottom", {75, 60}, {16, 16}, {30, 13}, blGlyphBottom, -1, 4, {30, 31}, {23, 14}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        const TGlyphPlacement p = PlaceGlyphAndCaption(c.client, c.glyph, c.text, c.layout, c.margin, c.spacing);
        CHECK(p.glyph.x == c.glyphAt.x);
        CHECK(p.glyph.y == c.glyphAt.y);
        CHECK(p.text.left == c.textAt.x);
        CHECK(p.text.top == c.textAt.y);
        // The caption's rectangle is exactly as wide as the measured text, 30 in every case.
        CHECK(p.text.right - p.text.left == c.text.cx);
    }
}

TEST_CASE("a glyph button is an owner-drawn platform button that paints its glyph and clicks") {
    TestForm t;
    auto* button = t.Add<TBitBtn>(10, 10, 75, 25);
    button->SetCaption("确定");
    button->SetModalResult(mrOk);
    TBitmap glyph;
    // The glyph has two 16×16 cells side by side, so NumGlyphs is 2. The single magenta pixel at
    // the bottom-left corner supplies the colour to be drawn as transparent.
    glyph.SetSize(32, 16);  // two cells: up in red, disabled in blue; the corner is the key
    glyph.Canvas().Brush().SetColor(RGB(255, 0, 0));
    glyph.Canvas().FillRect({0, 0, 16, 16});
    glyph.Canvas().Brush().SetColor(RGB(0, 0, 255));
    glyph.Canvas().FillRect({16, 0, 32, 16});
    glyph.Canvas().Brush().SetColor(RGB(255, 0, 255));
    glyph.Canvas().FillRect({0, 15, 1, 16});
    button->SetGlyph(glyph);
    button->SetNumGlyphs(2);
    button->SetMargin(4);
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    t.Form().HandleNeeded();
    // Within BS_TYPEMASK the style is BS_OWNERDRAW, so the control does its own painting over a
    // platform button.
    CHECK((GetWindowLongA(button->Handle(), GWL_STYLE) & BS_TYPEMASK) == BS_OWNERDRAW);

    auto paint = [&] {
        auto bmp = std::make_unique<TBitmap>();
        bmp->SetSize(75, 25);
        // The bitmap's device context is passed in wParam, so the button paints into that bitmap
        // rather than onto the screen.
        SendMessageA(button->Handle(), WM_PAINT, reinterpret_cast<WPARAM>(bmp->Canvas().Handle()), 0);
        return bmp;
    };
    // The glyph is centred vertically with rounding up: (25 - 16 + 1) / 2 = 5. The margin of 4
    // fixes its x, so the cell's centre pixel is at (12, 13).
    const int glyphTop = (25 - 16 + 1) / 2;
    auto up = paint();
    CHECK(GetPixel(up->Canvas().Handle(), 4 + 8, glyphTop + 8) == RGB(255, 0, 0));
    // The key-coloured corner pixel is not copied, which shows magenta is treated as transparent.
    CHECK(GetPixel(up->Canvas().Handle(), 4, glyphTop + 15) != RGB(255, 0, 255));
    button->SetEnabled(false);
    auto disabled = paint();
    // Once disabled, the button draws its second cell, so the centre pixel is blue.
    CHECK(GetPixel(disabled->Canvas().Handle(), 4 + 8, glyphTop + 8) == RGB(0, 0, 255));
    button->SetEnabled(true);

    // The click fires OnClick and also sets the form's ModalResult to the button's mrOk.
    SendMessageA(button->Handle(), BM_CLICK, 0, 0);
    CHECK(clicks == 1);
    CHECK(t.Form().ModalResult() == mrOk);
}

TEST_CASE("a speed button shows the glyph cell of its state and stays pressed while Down") {
    struct Case {
        const char* state;
        bool enabled, down;
        int numGlyphs;
        COLORREF expected;
    };
    // The cells are ordered up, disabled, a third (green) and down. A case can only show the down
    // cell when NumGlyphs is 4.
    const COLORREF up = RGB(255, 0, 0), disabled = RGB(0, 0, 255), down = RGB(255, 255, 0);
    const Case cases[] = {
        {"up", true, false, 4, up},
        {"disabled", false, false, 4, disabled},
        {"down, drawn a pixel lower", true, true, 4, down},
        {"down without a down cell", true, true, 2, up},
    };
    for (const Case& c : cases) {
        // The label is wrapped in a String so CAPTURE can print it.
        CAPTURE(String(c.state));
        TestForm t;
        auto* button = t.Add<TSpeedButton>(10, 10, 40, 30);
        TBitmap glyph;
        glyph.SetSize(16 * c.numGlyphs, 16);
        const COLORREF cells[] = {up, disabled, RGB(0, 255, 0), down};
        for (int i = 0; i < c.numGlyphs; ++i) {
            glyph.Canvas().Brush().SetColor(cells[i]);
            glyph.Canvas().FillRect({16 * i, 0, 16 * i + 16, 16});
        }
        glyph.Canvas().Brush().SetColor(RGB(255, 0, 255));  // the key colour
        glyph.Canvas().FillRect({0, 15, 1, 16});
        button->SetGlyph(glyph);
        // NumGlyphs is written by name. REQUIRE stops the case if that name is refused, since the
        // expected colour depends on it.
        REQUIRE(button->SetPropText("NumGlyphs", IntToStr(c.numGlyphs)));
        button->SetEnabled(c.enabled);
        button->SetPropText("Down", c.down ? "True" : "False");
        TBitmap shown;
        shown.SetSize(40, 30);
        // PaintTo draws into the bitmap's device context, so no window has to be shown.
        button->PaintTo(shown.Canvas().Handle());
        // While Down, the glyph is drawn one pixel right and one pixel lower. With only two cells
        // the up cell is drawn instead, but still shifted.
        const int shift = c.down ? 1 : 0;
        // In a 40×30 button a centred 16×16 glyph starts at (12, 7), so its centre is at (20, 15)
        // plus the shift.
        CHECK(GetPixel(shown.Canvas().Handle(), 12 + 8 + shift, 7 + 8 + shift) == c.expected);
    }
}
