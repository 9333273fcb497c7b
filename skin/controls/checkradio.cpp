/*
 * Draws skinned check boxes and radio buttons by choosing a frame from the skin's check or radio
 * strip and drawing it over the control's own mark. The frame number comes from the checked,
 * disabled and indeterminate state. It is remapped when the strip has the long layout of 12 frames
 * for checks or 8 for radios. PlaceMark then positions the cell beside the caption and the face
 * area it covers. The checked state comes from the control's Checked property when it has one,
 * otherwise from the window's button state.
 */
#include "checkradio.h"

#include <algorithm>

#include "paint.h"
#include "skin/skindata.h"
#include "ui/sysutils.h"

namespace skin {

namespace {

// The class library's message that a check box's state changed from code.
constexpr UINT CM_CHECKSTATECHANGED = 0xB0D0;

// The frames of the long strips: checked, unchecked disabled and checked disabled.
int LongStripFrame(int value) {
    // Maps short-strip values onto long-strip frames: 2 becomes 5, 3 becomes 4, 4 becomes 8, and 1
    // stays 1.
    switch (value) {
        case 2: return 5;
        case 3: return 4;
        case 4: return 8;
        default: return value;
    }
}

// Values run 1 unchecked, 2 checked, 3 unchecked disabled and 4 checked disabled.
int MarkValue(bool checked, bool disabled) { return (checked ? 2 : 1) + (disabled ? 2 : 0); }

}  // namespace

int CheckBoxFrame(bool checked, bool disabled, bool indeterminate, int frameCount) {
    // On a short strip, indeterminate uses value 4, the same frame as checked and disabled.
    int v = indeterminate ? 4 : MarkValue(checked, disabled);
    if (frameCount != 12) return v;
    v = LongStripFrame(v);
    // A 12-frame strip has its own indeterminate frames, 9 or 12 when disabled; e.g. checked and
    // disabled gives value 4, then frame 8.
    if (indeterminate) v = disabled ? 12 : 9;
    return v;
}

int RadioButtonFrame(bool checked, bool disabled, int frameCount) {
    const int v = MarkValue(checked, disabled);
    // Only an 8-frame radio strip is remapped; any other count uses the value directly.
    return frameCount == 8 ? LongStripFrame(v) : v;
}

TMarkPlace PlaceMark(const RECT& r, SIZE cellSize, bool leftText, bool radio, int menuCheckWidth) {
    const int cw = cellSize.cx, ch = cellSize.cy;
    TMarkPlace place{};
    // The cell is centred vertically; e.g. a 20-pixel row and a 13-pixel cell give a top of r.top
    // + 3.
    place.Cell.top = r.top + (r.bottom - r.top - ch) / 2;
    place.Cell.bottom = place.Cell.top + ch;
    if (leftText) {
        // A cell up to 14 wide is centred in a 14-pixel slot at the right edge, while a wider one
        // sits one pixel in; e.g. width 12 gives right = r.right - 1.
        place.Cell.right = cw > 14 ? r.right - 1 : r.right - (14 - cw) / 2;
        place.Cell.left = place.Cell.right - cw;
        // The face area, menu check width plus 3, is filled before the mark so that it covers the
        // control's own drawing.
        place.Face = {r.right - menuCheckWidth - 3, r.top, r.right, r.bottom};
    } else {
        // Check boxes sit two pixels further right than radio buttons.
        place.Cell.left = (cw > 14 ? r.left : r.left + (14 - cw) / 2) + (radio ? 0 : 2);
        place.Cell.right = place.Cell.left + cw;
        place.Face = {r.left, r.top, r.left + menuCheckWidth + 3, r.bottom};
    }
    return place;
}

UI_DEFINE_CLASS(TSkinCheckRadio, TSkinControl::StaticClass())
UI_DEFINE_CLASS(TSkinCheckBox, TSkinCheckRadio::StaticClass())
UI_DEFINE_CLASS(TSkinRadioButton, TSkinCheckRadio::StaticClass())

// The control draws its own mark on these outside WM_PAINT; the skin's goes over it at once.
void TSkinCheckRadio::AfterMessage(ui::TMessage& m) {
    switch (m.Msg) {
        case BM_SETCHECK: case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: case ui::CM_EXIT:
        case CM_CHECKSTATECHANGED:
            RedrawControlNow();
            return;
    }
    TSkinControl::AfterMessage(m);
}

bool TSkinCheckRadio::ReadChecked(bool windowChecked) const {
    if (!Control) return windowChecked;
    const auto checked = Control->GetPropText("Checked");
    // The property text is compared case-insensitively to "true", so any other text reads as
    // unchecked, and a missing property falls back to the window state.
    return checked ? ui::LowerCase(*checked) == "true" : windowChecked;
}

void TSkinCheckRadio::DrawMark(HDC dc, const RECT& r, ui::TBitmap& picture, int frameCount, int frame, bool radio) {
    const int n = std::max(frameCount, 1);
    // Cells split the strip width evenly by frame count, and a count below one is treated as one.
    const SIZE cell{picture.Width() / n, picture.Height()};
    const bool leftText = GetWindowLongA(Handle, GWL_STYLE) & BS_LEFTTEXT;
    const TMarkPlace place = PlaceMark(r, cell, leftText, radio, GetSystemMetrics(SM_CXMENUCHECK));
    FillFace(dc, place.Face);
    DrawKeyedFrameDC(dc, place.Cell, picture, frame, n);
}

void TSkinCheckBox::DrawSkin(HDC dc, const RECT& r) {
    TDataSkinButton& buttons = SkinData->Buttons;
    if (buttons.CheckImage.Empty()) return;
    const LRESULT st = SendMessageA(Handle, BM_GETSTATE, 0, 0);
    // Disabled is read from the WS_DISABLED style rather than from the button state.
    const bool disabled = GetWindowLongA(Handle, GWL_STYLE) & WS_DISABLED;
    const int frame = CheckBoxFrame(ReadChecked(st & BST_CHECKED), disabled, st & BST_INDETERMINATE,
                                    buttons.CheckButtonFrame);
    DrawMark(dc, r, buttons.CheckImage, buttons.CheckButtonFrame, frame, false);
}

void TSkinRadioButton::DrawSkin(HDC dc, const RECT& r) {
    TDataSkinButton& buttons = SkinData->Buttons;
    if (buttons.RadioImage.Empty()) return;
    const bool checked = SendMessageA(Handle, BM_GETCHECK, 0, 0) & BST_CHECKED;
    const bool disabled = GetWindowLongA(Handle, GWL_STYLE) & WS_DISABLED;
    const int frame = RadioButtonFrame(ReadChecked(checked), disabled, buttons.RadioButtonFrame);
    DrawMark(dc, r, buttons.RadioImage, buttons.RadioButtonFrame, frame, true);
}

}  // namespace skin
