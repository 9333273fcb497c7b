/*
 * Checks helper functions that turn a skinned control's state flags into a draw state, a glyph
 * cell or an image frame number. Others compute the rectangles where marks, glyphs, captions,
 * arrows, grips and fills go. Each case feeds plain values in and compares the returned number or
 * rectangle. The tables therefore record the precedence and geometry rules each helper keeps.
 */
#include <doctest.h>

#include <memory>

#include "skin/controls/button.h"
#include "skin/controls/checkradio.h"
#include "skin/controls/combobox.h"
#include "skin/controls/edit.h"
#include "skin/controls/groupbox.h"
#include "skin/controls/paint.h"
#include "skin/controls/progress.h"
#include "skin/controls/speedbutton.h"
#include "skin/controls/statusbar.h"
#include "skin/controls/trackbar.h"
#include "skin/controls/updown.h"
#include "skin/skindata.h"
#include "test_skin_support.h"

using namespace skin;

TEST_CASE("skinned controls: the paint state of push, speed buttons, combo boxes and up-down halves") {
    struct Case {
        const char* what;
        bool focused, pushed, hot, enabled;
        int push, combo;
    };
    // For a push button, disabled outranks everything, pressed outranks hot, and focus alone shows
    // hot.
    const Case cases[] = {
        {"normal", false, false, false, true, dsNormal, dsNormal},
        {"focused shows hot", true, false, false, true, dsHot, dsHot},
        {"hot", false, false, true, true, dsHot, dsHot},
        {"pressed wins over hot", false, true, true, true, dsPressed, dsPressed},
        {"focused and pressed", true, true, false, true, dsPressed, dsPressed},
        {"disabled wins for a push button", true, true, true, false, dsDisabled, dsPressed},
        {"disabled", false, false, false, false, dsDisabled, dsDisabled},
        {"a disabled combo box that is hot shows hot", false, false, true, false, dsDisabled, dsHot},
        {"a disabled combo box that has the focus shows it", true, false, false, false, dsDisabled, dsHot},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        CHECK(PushButtonState(c.focused, c.pushed, c.hot, c.enabled) == c.push);
        // ComboBoxState takes enabled before pushed, unlike PushButtonState. A disabled combo box
        // still shows pressed, or shows hot for hot or focus, and falls to disabled only when none
        // of these is set.
        CHECK(ComboBoxState(c.focused, c.enabled, c.pushed, c.hot) == c.combo);
    }

    struct SpeedCase {
        bool pushed, hot, enabled, down;
        int state;
    };
    // A down speed button shows pressed even when it is disabled or hot; otherwise disabled wins
    // over pushed.
    const SpeedCase speed[] = {
        {false, false, true, false, dsNormal},  {false, true, true, false, dsHot},
        {true, true, true, false, dsPressed},   {true, false, false, false, dsDisabled},
        {false, false, false, true, dsPressed}, {false, true, true, true, dsPressed},
    };
    for (const SpeedCase& c : speed) {
        CAPTURE(c.pushed);
        CAPTURE(c.hot);
        CAPTURE(c.enabled);
        CAPTURE(c.down);
        CHECK(SpeedButtonState(c.pushed, c.hot, c.enabled, c.down) == c.state);
    }

    // Pressed needs the second and third flags together; when the first flag is false the half is
    // disabled regardless of the others.
    CHECK(UpDownPartState(true, false, true) == dsNormal);
    CHECK(UpDownPartState(true, true, true) == dsPressed);
    CHECK(UpDownPartState(true, true, false) == dsNormal);
    CHECK(UpDownPartState(false, true, true) == dsDisabled);
}

TEST_CASE("skinned controls: glyph cells by state") {
    struct Case {
        int state, numGlyphs, cell;
    };
    // With four glyphs, pressed uses cell 2 and disabled uses cell 1, and hot shares cell 0 with
    // normal. The rows with one, two or three glyphs all give cell 0.
    const Case cases[] = {
        {dsNormal, 4, 0}, {dsHot, 4, 0}, {dsPressed, 4, 2}, {dsDisabled, 4, 1},
        {dsNormal, 2, 0}, {dsDisabled, 2, 0}, {dsPressed, 1, 0}, {dsDisabled, 3, 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.state);
        CAPTURE(c.numGlyphs);
        CHECK(GlyphCell(c.numGlyphs, GlyphIndexOf(c.state)) == c.cell);
    }
}

TEST_CASE("skinned controls: the frames of check boxes and radio buttons") {
    struct Case {
        const char* what;
        bool checked, disabled, indeterminate;
        int check12, check4, radio8, radio4;
    };
    // Frames are 1-based. With 12 frames: unchecked 1, checked 5, disabled 4 and 8, indeterminate
    // 9 and 12. With 4 frames the states map to 1 to 4, and any indeterminate box uses 4. Radio
    // buttons ignore the indeterminate flag, so those rows match the plain ones.
    const Case cases[] = {
        {"unchecked", false, false, false, 1, 1, 1, 1},
        {"checked", true, false, false, 5, 2, 5, 2},
        {"unchecked, disabled", false, true, false, 4, 3, 4, 3},
        {"checked, disabled", true, true, false, 8, 4, 8, 4},
        {"indeterminate", false, false, true, 9, 4, 1, 1},
        {"indeterminate, disabled", false, true, true, 12, 4, 4, 3},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        CHECK(CheckBoxFrame(c.checked, c.disabled, c.indeterminate, 12) == c.check12);
        CHECK(CheckBoxFrame(c.checked, c.disabled, c.indeterminate, 4) == c.check4);
        CHECK(RadioButtonFrame(c.checked, c.disabled, 8) == c.radio8);
        CHECK(RadioButtonFrame(c.checked, c.disabled, 4) == c.radio4);
    }
}

TEST_CASE("skinned controls: where the mark cell goes") {
    const RECT r{0, 0, 100, 20};
    struct Case {
        const char* what;
        SIZE cell;
        bool leftText, radio;
        RECT place, face;
    };
    // In a 100 x 20 rectangle the cell is centred vertically, e.g. (20 − 13) / 2 = 3. A check cell
    // at the left is shifted 2 pixels in and a radio cell is not. At the right, the 13-pixel check
    // cell ends at 100 and the 16-pixel radio cell at 99. Face is always a 16-pixel strip on the
    // mark's side.
    const Case cases[] = {
        {"13-pixel check cell", {13, 13}, false, false, {2, 3, 15, 16}, {0, 0, 16, 20}},
        {"13-pixel radio cell", {13, 13}, false, true, {0, 3, 13, 16}, {0, 0, 16, 20}},
        {"16-pixel check cell", {16, 16}, false, false, {2, 2, 18, 18}, {0, 0, 16, 20}},
        {"16-pixel radio cell", {16, 16}, false, true, {0, 2, 16, 18}, {0, 0, 16, 20}},
        {"mark at the right", {13, 13}, true, false, {87, 3, 100, 16}, {84, 0, 100, 20}},
        {"wide mark at the right", {16, 16}, true, true, {83, 2, 99, 18}, {84, 0, 100, 20}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        const TMarkPlace p = PlaceMark(r, c.cell, c.leftText, c.radio, 13);
        CHECK(p.Cell == c.place);
        CHECK(p.Face == c.face);
    }
}

TEST_CASE("skinned controls: glyph-button layout") {
    struct Case {
        const char* what;
        SIZE client, glyph, text;
        ui::TButtonLayout layout;
        int margin, spacing;
        bool speed;
        POINT glyphAt;
        RECT textAt;
    };
    // First row: glyph 16, spacing 4 and text 30 make 50, so the glyph starts at (75 − 50) / 2 =
    // 12 and the text at 12 + 16 + 4 = 32. A speed button moves both one pixel right. With margin
    // and spacing both -1, the 30 spare pixels (75 − 16 − 29) become a margin, a spacing and a
    // right gap of 10 each.
    const Case cases[] = {
        {"centred by a given spacing", {75, 25}, {16, 16}, {30, 12}, ui::blGlyphLeft, -1, 4, false, {12, 5},
         {32, 7, 62, 19}},
        {"a speed button one pixel further", {75, 25}, {16, 16}, {30, 12}, ui::blGlyphLeft, -1, 4, true, {13, 5},
         {33, 7, 63, 19}},
        {"margin and spacing shared", {75, 25}, {16, 16}, {29, 12}, ui::blGlyphLeft, -1, -1, false, {10, 5},
         {36, 7, 65, 19}},
        {"glyph right, margin given", {75, 25}, {16, 16}, {30, 12}, ui::blGlyphRight, 4, -1, false, {55, 5},
         {13, 7, 43, 19}},
        {"glyph on top", {60, 50}, {16, 16}, {30, 12}, ui::blGlyphTop, -1, 4, false, {22, 9}, {15, 29, 45, 41}},
        {"glyph at the bottom of a speed button", {60, 50}, {16, 16}, {30, 12}, ui::blGlyphBottom, -1, 4, true,
         {22, 24}, {15, 8, 45, 20}},
        {"no caption: no spacing", {75, 25}, {16, 16}, {0, 0}, ui::blGlyphLeft, -1, 4, false, {29, 5},
         {45, 13, 45, 13}},
    };
    // With the glyph at the right and margin 4, the glyph sits at 75 − 4 − 16 = 55 and the text at
    // 13. Stacked layouts centre the 32-pixel column (16 + 4 + 12) in 50, starting at 9. The speed
    // button's bottom layout instead puts the text at 8 and the glyph at 24. Without a caption no
    // spacing is added, and the empty text rectangle sits at the glyph's right edge.
    for (const Case& c : cases) {
        CAPTURE(c.what);
        const ui::TGlyphPlacement p =
            GlyphButtonLayout(c.client, c.glyph, c.text, c.layout, c.margin, c.spacing, c.speed);
        CHECK(p.glyph.x == c.glyphAt.x);
        CHECK(p.glyph.y == c.glyphAt.y);
        CHECK(p.text == c.textAt);
    }
}

TEST_CASE("skinned controls: track-bar thumb picture and progress fill") {
    TSkinDescription skin;
    // With no horizontal thumb there is no picture. A vertical request falls back to the
    // horizontal thumb until a vertical one exists.
    CHECK(TrackThumbPicture(skin, false) == nullptr);
    skin.TrackbarThumbHorz = std::make_unique<TDataSkinObject>();
    CHECK(TrackThumbPicture(skin, true) == &skin.TrackbarThumbHorz->Image);
    skin.TrackbarThumbVert = std::make_unique<TDataSkinObject>();
    CHECK(TrackThumbPicture(skin, true) == &skin.TrackbarThumbVert->Image);
    CHECK(TrackThumbPicture(skin, false) == &skin.TrackbarThumbHorz->Image);

    struct Case {
        const char* what;
        RECT bar;
        int pos, max, right;
    };
    // The right edge is bar.left + width × pos / max, truncated: 10 + 100 × 1 / 3 = 43. It is
    // clamped to the bar, and it stays at the left edge (0 here) for a zero range or a negative
    // position. 300 × 50,000,000 exceeds the 32-bit range, so the result of 150 shows the product
    // is taken wider.
    const Case cases[] = {
        {"half of 200", {0, 0, 200, 16}, 50, 100, 100},
        {"nothing at 0", {0, 0, 200, 16}, 0, 100, 0},
        {"nothing without a range", {0, 0, 200, 16}, 50, 0, 0},
        {"a large file: no overflow", {0, 0, 300, 16}, 50000000, 100000000, 150},
        {"truncated", {10, 0, 110, 16}, 1, 3, 43},
        {"full", {0, 0, 297, 16}, 7, 7, 297},
        {"never past the end", {0, 0, 100, 16}, 150, 100, 100},
        {"a negative position fills nothing", {0, 0, 100, 16}, -5, 100, 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        CHECK(ProgressFillRight(c.bar, c.pos, c.max) == c.right);
    }
}

TEST_CASE("skinned controls: up-down halves and frames") {
    struct Case {
        const char* what;
        RECT client;
        bool inEdit, horizontal;
        RECT first, second;
    };
    // The client is split at its middle, 22 / 2 = 11. Inside an edit, the 17 x 20 client is first
    // inset by one pixel to 1..16 by 1..19 and then split at 10. A horizontal control splits the
    // width instead.
    const Case cases[] = {
        {"16 x 22", {0, 0, 16, 22}, false, false, {0, 0, 16, 11}, {0, 11, 16, 22}},
        {"inside an edit, 17 x 20", {0, 0, 17, 20}, true, false, {1, 1, 16, 10}, {1, 10, 16, 19}},
        {"horizontal", {0, 0, 30, 16}, false, true, {0, 0, 15, 16}, {15, 0, 30, 16}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        const TUpDownHalves h = UpDownHalves(c.client, c.inEdit, c.horizontal);
        CHECK(h.First == c.first);
        CHECK(h.Second == c.second);
    }
    // Arrow frame numbers are pinned for these four direction and state pairs.
    CHECK(UpDownFrame(akUp, dsNormal) == 1);
    CHECK(UpDownFrame(akDown, dsPressed) == 6);
    CHECK(UpDownFrame(akLeft, dsDisabled) == 3);
    CHECK(UpDownFrame(akRight, dsDisabled) == 7);
}

TEST_CASE("skinned controls: combo box, status bar, group box and edit geometry") {
    // The button is 16 + 2 = 18 wide at the far side. The text area is inset 2 and stops 2 short
    // of the button, and the arrow drops the 2 pixels at the outer edge. The true flag mirrors all
    // three to the left.
    const TComboLayout right = ComboBoxLayout({0, 0, 121, 21}, 16, false);
    CHECK(right.Button == RECT{103, 0, 121, 21});
    CHECK(right.TextArea == RECT{2, 2, 101, 19});
    CHECK(right.Arrow == RECT{103, 0, 119, 21});
    const TComboLayout left = ComboBoxLayout({0, 0, 121, 21}, 16, true);
    CHECK(left.Button == RECT{0, 0, 18, 21});
    CHECK(left.TextArea == RECT{20, 2, 119, 19});
    CHECK(left.Arrow == RECT{2, 0, 18, 21});

    // The 12 x 12 grip sits one pixel in from the bar's right and bottom edges, ending at 299 and
    // 18. Right-to-left reading swaps left and right alignment but keeps centre.
    CHECK(StatusGripRect({0, 0, 300, 19}, {12, 12}) == RECT{287, 6, 299, 18});
    CHECK(StatusPanelAlignment(ui::taRightJustify, ui::bdRightToLeft) == DT_LEFT);
    CHECK(StatusPanelAlignment(ui::taLeftJustify, ui::bdRightToLeft) == DT_RIGHT);
    CHECK(StatusPanelAlignment(ui::taCenter, ui::bdRightToLeft) == DT_CENTER);
    CHECK(StatusPanelAlignment(ui::taRightJustify, ui::bdLeftToRight) == DT_RIGHT);
    CHECK(StatusBevelCode(ui::pbLowered) == 1);
    CHECK(StatusBevelCode(ui::pbRaised) == 2);
    CHECK(StatusBevelCode(ui::pbNone) == 3);
    CHECK(GroupFrameTop(14) == 6);

    // A border is reported when the client is smaller than the window. The print border needs more
    // than the two pixels of 100 → 98, and four pixels are enough.
    CHECK_FALSE(EditHasBorder({0, 0, 100, 20}, {0, 0, 100, 20}));
    CHECK(EditHasBorder({0, 0, 100, 20}, {0, 0, 96, 16}));
    CHECK_FALSE(EditHasPrintBorder({0, 0, 100, 20}, {0, 0, 98, 18}));
    CHECK(EditHasPrintBorder({0, 0, 100, 20}, {0, 0, 96, 16}));
}

TEST_CASE("skinned controls: caption and icon placement") {
    // Only centred text is narrowed to the caption width, starting at (100 − 30) / 2 = 35. Right
    // and left alignment keep the rectangle's full width and set only its vertical band.
    CHECK(PlaceCaption({0, 0, 100, 20}, {30, 14}, DT_CENTER) == RECT{35, 2, 65, 16});
    CHECK(PlaceCaption({0, 0, 100, 20}, {30, 14}, DT_RIGHT) == RECT{0, 2, 100, 16});
    CHECK(PlaceCaption({10, 10, 110, 30}, {30, 14}, DT_LEFT) == RECT{10, 12, 110, 26});
    // Text alone starts 3 pixels in, and an icon alone is centred at (100 − 16) / 2 = 42. With
    // both, the text starts one pixel after the icon's right edge: 52 + 16 + 1 = 69.
    const TImageTextPlace alone = PlaceImageText({0, 0, 100, 20}, {0, 0}, {30, 14}, 0);
    CHECK(alone.Text.left == 3);
    const TImageTextPlace icon = PlaceImageText({0, 0, 100, 20}, {16, 16}, {0, 20}, 1);
    CHECK(icon.Icon == RECT{42, 2, 58, 18});
    const TImageTextPlace both = PlaceImageText({0, 0, 100, 20}, {16, 16}, {30, 14}, 2);
    CHECK(both.Icon.left == 52);
    CHECK(both.Text.left == 69);
}
