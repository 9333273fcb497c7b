/*
 * Paints a skinned glyph button into an off-screen face bitmap and copies it to the target DC in
 * one BitBlt. DrawSkin reads the TBitBtn's focus, pushed, hot and enabled state, fills the face
 * and draws the skin's button frame for that state. It then hands glyph, caption and layout to
 * DrawGlyphFace. DrawGlyphFace measures the caption, lays glyph and caption out with
 * GlyphButtonLayout, and draws the glyph cell and the caption in a state-dependent colour.
 */
#include "bitbutton.h"

#include "paint.h"
#include "skin/skindata.h"
#include "ui/bitbtn.h"

namespace skin {

namespace {

// The caption is left-aligned when the glyph is on the left, right-aligned when it is on the
// right, and centred for any other layout.
UINT CaptionAlignment(ui::TButtonLayout layout) {
    switch (layout) {
        case ui::blGlyphLeft: return DT_LEFT;
        case ui::blGlyphRight: return DT_RIGHT;
        default: return DT_CENTER;
    }
}

}  // namespace

UI_DEFINE_CLASS(TSkinBitButton, TSkinButton::StaticClass())

void TSkinBitButton::DrawGlyphFace(ui::TCanvas& canvas, SIZE client, int state, const TGlyphFace& face) {
    HDC dc = canvas.Handle();
    RECT measured{0, 0, client.cx, client.cy};
    ui::SelectGuard font(dc, canvas.Font().Handle());
    if (!face.Caption.empty())
        DrawTextA(dc, face.Caption.c_str(), int(face.Caption.size()), &measured, DT_CALCRECT | DT_SINGLELINE);
    const SIZE text = face.Caption.empty() ? SIZE{} : SIZE{measured.right, measured.bottom};
    // A glyph count below one is treated as one, so the cell width never divides by zero; e.g. a
    // 64-pixel strip of 4 gives 16-pixel cells.
    const int numGlyphs = std::max(face.NumGlyphs, 1);
    const SIZE glyph = face.Glyph.Empty() ? SIZE{} : SIZE{face.Glyph.Width() / numGlyphs, face.Glyph.Height()};
    const ui::TGlyphPlacement at =
        GlyphButtonLayout(client, glyph, text, face.Layout, face.Margin, face.Spacing, face.SpeedButton);
    // The disabled cell is greyed by DrawGlyph only when the skin is the current release.
    const bool current = SkinData->Release() == TSkinRelease::Current;
    DrawGlyph(dc, at.glyph, numGlyphs, GlyphIndexOf(state), face.Glyph, current);
    SetBkMode(dc, TRANSPARENT);
    ui::TColor colour = canvas.Font().Color();
    // A disabled caption always uses the button shadow colour; otherwise a colour the skin keys to
    // the state overrides the font's own colour.
    if (!face.Enabled)
        colour = ui::clBtnShadow;
    else if (auto keyed = KeyedTextColour(SkinData->Buttons, state))
        colour = *keyed;
    SetTextColor(dc, ui::ColorToRGB(colour));
    DrawControlText(*this, dc, face.Caption, at.text, CaptionAlignment(face.Layout));
}

void TSkinBitButton::DrawSkin(HDC dc, const RECT& r) {
    TDataSkinButton& buttons = SkinData->Buttons;
    auto* button = dynamic_cast<ui::TBitBtn*>(Control);
    if (buttons.Image.Empty() || !button) return;
    ReadWindowState();
    Text = ReadWindowText();
    const int state = PushButtonState(button->Focused(), Pushed(), Hot(), button->Enabled());
    const int w = r.right - r.left, h = r.bottom - r.top;
    FaceBitmap.SetSize(w, h);
    if (FaceBitmap.Empty()) return;
    ui::TCanvas& canvas = FaceBitmap.Canvas();
    canvas.Font().Assign(button->Font());
    FillFace(canvas.Handle(), {0, 0, w, h});
    DrawSkinElement(*this, canvas.Handle(), {0, 0, w, h}, buttons, state, buttons.FrameCount);
    // SpeedButton is passed as false, so the speed-button margin adjustment in GlyphButtonLayout
    // never applies here.
    DrawGlyphFace(canvas, {button->ClientWidth(), button->ClientHeight()}, state,
                  {button->Glyph(), button->NumGlyphs(), button->Layout(), button->Margin(), button->Spacing(),
                   button->Caption(), button->Enabled(), false});
    BitBlt(dc, r.left, r.top, w, h, canvas.Handle(), 0, 0, SRCCOPY);
}

}  // namespace skin
