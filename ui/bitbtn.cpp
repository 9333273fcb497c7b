/*
 * A push button that draws a glyph beside its caption on an owner-drawn platform button. Each
 * setter stores its value and invalidates. When CN_DRAWITEM arrives, DrawItem measures the caption
 * and one glyph cell, lays both out with PlaceGlyphAndCaption, and draws them with DrawGlyphCell
 * and DrawCaption over the frame.
 */
#include "bitbtn.h"

#include <algorithm>

#include "enumprops.h"

namespace ui {

// This registers under TButton's class node the four properties, each with its getter and setter.
// Layout goes through ButtonLayoutNames.
UI_DEFINE_CLASS(TBitBtn, TButton::StaticClass(),
                PropInt<TBitBtn>("NumGlyphs", &TBitBtn::NumGlyphs, &TBitBtn::SetNumGlyphs),
                PropEnum<TBitBtn>("Layout", ButtonLayoutNames(), &TBitBtn::Layout, &TBitBtn::SetLayout),
                PropInt<TBitBtn>("Margin", &TBitBtn::Margin, &TBitBtn::SetMargin),
                PropInt<TBitBtn>("Spacing", &TBitBtn::Spacing, &TBitBtn::SetSpacing))

TBitBtn::TBitBtn(TComponent* owner) : TButton(owner) {}

void TBitBtn::CreateParams(TCreateParams& params) {
    TButton::CreateParams(params);
    // Owner-draw makes the platform send drawing requests instead of painting the face itself.
    params.Style |= BS_OWNERDRAW;
}

void TBitBtn::SetGlyph(const TBitmap& picture) {
    glyph_.Assign(picture);
    Invalidate();
}

void TBitBtn::SetNumGlyphs(int n) {
    // The clamp turns 0 into 1 and 7 into 4, keeping the width divisions in DrawItem nonzero.
    numGlyphs_ = std::clamp(n, 1, 4);
    Invalidate();
}

void TBitBtn::SetLayout(TButtonLayout l) {
    layout_ = l;
    Invalidate();
}

void TBitBtn::SetMargin(int v) {
    margin_ = v;
    Invalidate();
}

void TBitBtn::SetSpacing(int v) {
    spacing_ = v;
    Invalidate();
}

// The face as the platform draws a push button, pressed in while held; glyph and caption on
// it, moved a pixel down and right while pressed; the focus frame inside.
void TBitBtn::DrawItem(const DRAWITEMSTRUCT& item) {
    const bool pressed = item.itemState & ODS_SELECTED;
    const bool enabled = !(item.itemState & ODS_DISABLED);
    RECT r = item.rcItem;
    HDC dc = item.hDC;
    // DFCS_ADJUSTRECT shrinks r to the face inside the frame; the layout below still uses the full
    // rcItem.
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (pressed ? DFCS_PUSHED : 0));
    TCanvas canvas;
    canvas.SetHandle(dc);
    canvas.Font().Assign(font_);
    const String caption = Caption();
    const UINT flags = DT_SINGLELINE;
    // An empty caption measures as zero, so PlaceGlyphAndCaption drops the spacing.
    const RECT measured = caption.empty() ? RECT{} : CalcTextRect(dc, canvas.Font().Handle(), caption, flags, 0);
    const SIZE glyph = glyph_.Empty() ? SIZE{} : SIZE{glyph_.Width() / numGlyphs_, glyph_.Height()};
    const SIZE client{item.rcItem.right - item.rcItem.left, item.rcItem.bottom - item.rcItem.top};
    TGlyphPlacement at = PlaceGlyphAndCaption(client, glyph, {measured.right, measured.bottom}, layout_, margin_,
                                              spacing_);
    const int shift = pressed ? 1 : 0;
    if (!glyph_.Empty())
        DrawGlyphCell(dc, {at.glyph.x + shift, at.glyph.y + shift}, glyph_, numGlyphs_, !enabled ? 1 : pressed ? 2 : 0);
    OffsetRect(&at.text, shift, shift);
    DrawCaption(canvas, at.text, caption, flags, enabled);
    // The platform's DC is detached before the canvas goes out of scope.
    canvas.SetHandle(nullptr);
    if (item.itemState & ODS_FOCUS) {
        InflateRect(&r, -1, -1);
        DrawFocusRect(dc, &r);
    }
}

void TBitBtn::Dispatch(TMessage& m) {
    switch (m.Msg) {
        case CN_DRAWITEM:
            DrawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam));
            // TRUE tells the sender that the item was drawn.
            m.Result = TRUE;
            return;
        case WM_LBUTTONDBLCLK:
            // An owner-drawn button reports a double click instead of a second click.
            m.Msg = WM_LBUTTONDOWN;
            // The message then goes on to TButton as an ordinary press.
            break;
    }
    TButton::Dispatch(m);
}

}  // namespace ui
