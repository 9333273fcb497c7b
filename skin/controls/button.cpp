/*
 * Provides the paint and input handling of skinned push buttons, together with helpers the glyph
 * button reuses: state resolution, glyph cell choice, skin text colours, glyph layout and glyph
 * drawing. TSkinButton takes left-button presses before the control sees them and tracks hot and
 * pressed flags itself. It raises the click on release, and each state change triggers an
 * immediate repaint. DrawSkin composes the face off screen in order: fill, skin frame by state,
 * window font, coloured caption, then one BitBlt to the target.
 */
#include "button.h"

#include <algorithm>

#include "paint.h"
#include "skin/imgutil.h"
#include "skin/skindata.h"
#include "skin/skindraw.h"
#include "skin/skinform.h"
#include "ui/bitbtn.h"
#include "ui/gdiobjects.h"

namespace skin {

// Priority rises from focus to hot to pressed, and disabled overrides all; e.g. focused, not
// pushed, not hot and enabled gives dsHot.
int PushButtonState(bool focused, bool pushed, bool hot, bool enabled) {
    int state = focused ? dsHot : dsNormal;
    if (pushed)
        state = dsPressed;
    else if (hot)
        state = dsHot;
    return enabled ? state : dsDisabled;
}

int GlyphIndexOf(int state) {
    switch (state) {
        case dsPressed: return 3;
        case dsDisabled: return 2;
        default: return 1;
    }
}

// Only a four-cell strip maps indexes 1 to 3 onto cells 0 to 2; any other count uses cell 0, so a
// disabled glyph in a two-cell strip still draws cell 0.
int GlyphCell(int numGlyphs, int glyphIndex) { return numGlyphs == 4 ? glyphIndex - 1 : 0; }

std::optional<ui::TColor> KeyedTextColour(const TDataSkinButton& buttons, int state) {
    // Each state's colour is used only when its Has flag is set; the disabled state never gets a
    // keyed colour.
    if (state == dsNormal && buttons.HasNormalColour2) return buttons.NormalColour2;
    if (state == dsHot && buttons.HasMouseOverColour2) return buttons.MouseOverColour2;
    if (state == dsPressed && buttons.HasPressedColour2) return buttons.PressedColour2;
    return std::nullopt;
}

ui::TGlyphPlacement GlyphButtonLayout(SIZE client, SIZE glyph, SIZE text, ui::TButtonLayout layout, int margin,
                                      int spacing, bool speedButton) {
    // Spacing only separates two parts, so it drops to zero when either the glyph or the caption
    // has no width.
    if (glyph.cx == 0 || text.cx == 0) spacing = 0;
    if (speedButton && margin == -1 && spacing != -1) {
        const bool across = layout == ui::blGlyphLeft || layout == ui::blGlyphRight;
        // With automatic margin (-1) and a given spacing, a speed button centres the block itself;
        // e.g. width 100, glyph 16, spacing 4 and caption 40 across give (100-16-4-40)/2+1 = 21.
        margin = (across ? client.cx - glyph.cx - spacing - text.cx : client.cy - glyph.cy - spacing - text.cy) / 2 + 1;
    }
    return ui::PlaceGlyphAndCaption(client, glyph, text, layout, margin, spacing);
}

void DrawGlyph(HDC dc, POINT at, int numGlyphs, int glyphIndex, const ui::TBitmap& glyph, bool grey) {
    if (glyph.Empty()) return;
    numGlyphs = std::max(numGlyphs, 1);
    const int cw = glyph.Width() / numGlyphs, ch = glyph.Height();
    // A strip narrower than its cell count gives zero-width cells, and nothing is drawn.
    if (cw <= 0) return;
    ui::TBitmap strip;
    strip.Assign(glyph);
    ui::TBitmap cell;
    cell.SetSize(cw, ch);
    BitBlt(cell.Canvas().Handle(), 0, 0, cw, ch, strip.Canvas().Handle(), GlyphCell(numGlyphs, glyphIndex) * cw, 0,
           SRCCOPY);
    if (glyphIndex == 2 && grey) GrayBitmap(cell);
    // The bottom-left pixel of the cell, taken after any greying, becomes the transparent colour.
    const ui::TColor key = ui::TColor(GetPixel(cell.Canvas().Handle(), 0, ch - 1));
    DrawTransparent(dc, {at.x, at.y, at.x + cw, at.y + ch}, cell, key);
}

void AssignWindowFont(ui::TFont& font, HWND window) {
    auto handle = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
    LOGFONTA lf{};
    // Falls back to the stock GUI font when the window reports no font or its font cannot be read;
    // if even that fails, the canvas font is left unchanged.
    if (!handle || !GetObjectA(handle, sizeof lf, &lf)) handle = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    if (!GetObjectA(handle, sizeof lf, &lf)) return;
    font.SetName(lf.lfFaceName);
    font.SetHeight(lf.lfHeight);
    // Any weight from FW_BOLD up counts as bold; underline and strike-out are not carried over.
    font.SetStyle((lf.lfWeight >= FW_BOLD ? ui::fsBold : 0) | (lf.lfItalic ? ui::fsItalic : 0));
}

UI_DEFINE_CLASS(TSkinButton, TSkinControl::StaticClass())

// The button never sees the left button go down, so it neither captures the mouse nor clicks
// by itself: the click comes from here, on release over the button.
bool TSkinButton::BeforeMessage(ui::TMessage& m) {
    // Returning false keeps the message from the button, so a paint that TakePaint handles never
    // reaches it.
    if (TakePaint(m)) return false;
    if (m.Msg != WM_LBUTTONDOWN && m.Msg != WM_LBUTTONDBLCLK) return TSkinControl::BeforeMessage(m);
    // Focus is moved to the button here, since the press itself is kept from it.
    if (GetFocus() != Handle) SetFocus(Handle);
    SetMouseFlag(mfPushed, true);
    PaintSkin(nullptr);
    return false;
}

void TSkinButton::AfterMessage(ui::TMessage& m) {
    switch (m.Msg) {
        case WM_KEYDOWN: case WM_KEYUP:
            // Space only drives the pressed look, set on key down and cleared on key up; other
            // keys fall through to the base handling.
            if (m.WParam != VK_SPACE) break;
            SetMouseFlag(mfPushed, m.Msg == WM_KEYDOWN);
            RedrawControlNow();
            return;
        case WM_MOUSEMOVE:
            if (Hot()) return;
            SetMouseFlag(mfHot, true);
            // Redraws only when a form exists and another button (or none) is its hot button.
            if (Form && Form->HotButton != this) RedrawControlNow();
            BecomeHotButton();
            return;
        case WM_LBUTTONUP:
            // A release clicks only after a press started on this button; leaving the button
            // clears the pressed flag, so a release outside does not click.
            if (!Pushed()) return;
            SetMouseFlag(mfPushed, false);
            RedrawControlNow();
            Click();
            return;
        case ui::CM_MOUSEENTER:
            if (!Enabled) return;
            SetMouseFlag(mfHot, true);
            RedrawControlNow();
            BecomeHotButton();
            return;
        case ui::CM_MOUSELEAVE:
            if (!Enabled) return;
            // Leaving clears the hot and pressed flags together.
            SetMouseFlag(mfHot | mfPushed, false);
            RedrawControlNow();
            LeaveHotButton();
            return;
    }
    TSkinControl::AfterMessage(m);
}

void TSkinButton::Click() {
    if (Control) {
        Control->Click();
        return;
    }
    // Without a class-library control, the click is posted to the parent as WM_COMMAND with
    // notification code 0 (BN_CLICKED) and the button's ID.
    PostMessageA(GetParent(Handle), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Handle), 0), reinterpret_cast<LPARAM>(Handle));
}

void TSkinButton::DrawSkin(HDC dc, const RECT& r) {
    TDataSkinButton& buttons = SkinData->Buttons;
    if (buttons.Image.Empty()) return;
    ReadWindowState();
    Text = ReadWindowText();
    const int state = PushButtonState(Focused, Pushed(), Hot(), Enabled);
    const int w = r.right - r.left, h = r.bottom - r.top;
    FaceBitmap.SetSize(w, h);
    if (FaceBitmap.Empty()) return;
    const RECT all{0, 0, w, h};
    ui::TCanvas& canvas = FaceBitmap.Canvas();
    FillFace(canvas.Handle(), all);
    // Five frames are assumed in the skin image here, while the glyph button passes the skin's own
    // FrameCount.
    DrawSkinElement(*this, canvas.Handle(), all, buttons, state, 5);
    AssignWindowFont(canvas.Font(), Handle);
    // A disabled caption uses the button shadow colour, otherwise the state's keyed colour or else
    // the skin's button text colour.
    canvas.Font().SetColor(state == dsDisabled ? ui::clBtnShadow
                                               : KeyedTextColour(buttons, state).value_or(SkinData->Colours.ButtonText));
    DrawCaption(*this, canvas, all, Text, true, DT_CENTER);
    BitBlt(dc, r.left, r.top, w, h, canvas.Handle(), 0, 0, SRCCOPY);
}

}  // namespace skin
