/*
 * Paints a group box's skin: the height of a "0" in the caption font sets where the frame starts,
 * two nested flat frames are drawn in the skin brush, and a rounded line in the button-shadow
 * colour is drawn inside them. The caption is then drawn over the line at x 9, on the button-face
 * colour.
 */
#include "groupbox.h"

#include "paint.h"
#include "skin/skindata.h"
#include "ui/gdiobjects.h"

namespace skin {

// Half the text height less one, so the line crosses the caption near its middle: a height of 16
// gives a top of 7.
int GroupFrameTop(int textHeight) { return textHeight / 2 - 1; }

UI_DEFINE_CLASS(TSkinGroupBox, TSkinControl::StaticClass())

void TSkinGroupBox::DrawSkin(HDC dc, const RECT& r) {
    Text = ReadWindowText();
    // The font comes from the wrapped control when there is one, otherwise from WM_GETFONT. A null
    // reply means the system font, which falls back to the stock GUI font so that the measurement
    // below has a real font.
    HFONT font = Control ? Control->Font().Handle() : reinterpret_cast<HFONT>(SendMessageA(Handle, WM_GETFONT, 0, 0));
    if (!font) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    ui::SelectGuard fontSelected(dc, font);
    SIZE zero{};
    GetTextExtentPoint32A(dc, "0", 1, &zero);
    // Both the frames and the rounded line start at this top, so the caption drawn at r.top
    // straddles them.
    const int top = GroupFrameTop(zero.cy);
    RECT band{0, top, r.right, r.bottom};
    FrameRect(dc, &band, SkinData->SkinBrush());
    InflateRect(&band, -1, -1);
    FrameRect(dc, &band, SkinData->SkinBrush());
    ui::GdiPtr<HPEN> pen(CreatePen(PS_SOLID, 1, ui::ColorToRGB(SkinData->Colours.ButtonShadow)));
    {
        ui::SelectGuard brush(dc, GetStockObject(NULL_BRUSH));
        ui::SelectGuard line(dc, pen.get());
        RoundRect(dc, 1, top, r.right - 1, r.bottom - 1, 5, 5);
    }
    // The background colour is set to the button face only for the caption and is given back
    // afterwards, so later drawing on this DC is unaffected.
    const COLORREF background = SetBkColor(dc, ui::ColorToRGB(SkinData->Colours.ButtonFace));
    DrawControlText(*this, dc, Text, {r.left + 9, r.top, r.right, r.bottom}, DT_EXPANDTABS);
    SetBkColor(dc, background);
}

}  // namespace skin
