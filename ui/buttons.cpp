#include "buttons.h"

#include "stdctrls.h"

namespace ui {

UI_DEFINE_CLASS(TSpeedButton, TGraphicControl::StaticClass(),
                PropBool<TSpeedButton>("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat),
                PropInt<TSpeedButton>("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex))

namespace {

constexpr int kGlyphSpacing = 4;

struct GlyphPlacement {
    POINT glyph;
    RECT text;
};

// Glyph and caption as one block, centred in the button, the glyph on the side the layout asks.
GlyphPlacement PlaceGlyph(const RECT& r, SIZE glyph, SIZE text, TButtonLayout layout) {
    const int spacing = text.cx > 0 ? kGlyphSpacing : 0;
    const bool glyphFirst = layout == blGlyphLeft || layout == blGlyphTop;
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (layout == blGlyphTop || layout == blGlyphBottom) {
        const int start = r.top + (h - (glyph.cy + spacing + text.cy)) / 2;
        const int glyphTop = glyphFirst ? start : start + text.cy + spacing;
        const int textTop = glyphFirst ? start + glyph.cy + spacing : start;
        return {{r.left + (w - glyph.cx) / 2, glyphTop}, {r.left, textTop, r.right, textTop + text.cy}};
    }
    const int start = r.left + (w - (glyph.cx + spacing + text.cx)) / 2;
    const int glyphLeft = glyphFirst ? start : start + text.cx + spacing;
    const int textLeft = glyphFirst ? start + glyph.cx + spacing : start;
    return {{glyphLeft, r.top + (h - glyph.cy) / 2}, {textLeft, r.top, textLeft + text.cx, r.bottom}};
}

}  // namespace

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner) {
    // The click comes from MouseUp, after the button is drawn up again.
    controlStyle_ = csCaptureMouse | csDoubleClicks;
    width_ = 23;
    height_ = 22;
}

void TSpeedButton::SetFlat(bool v) {
    flat_ = v;
    Invalidate();
}

void TSpeedButton::SetGlyph(const TBitmap& picture) {
    glyph_.Assign(picture);
    Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout l) {
    layout_ = l;
    Invalidate();
}

void TSpeedButton::SetPushed(bool v) {
    if (v == pushed_) return;
    pushed_ = v;
    Invalidate();
}

void TSpeedButton::Dispatch(TMessage& m) {
    TGraphicControl::Dispatch(m);
    if ((m.Msg == CM_MOUSEENTER || m.Msg == CM_MOUSELEAVE) && flat_) Invalidate();
    if (m.Msg == CM_CANCELMODE) {
        held_ = false;
        SetPushed(false);
    }
}

// Held before the handler runs: a handler that opens a menu takes the mouse away, and the
// button must let go then rather than stay down behind the menu.
void TSpeedButton::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
    if (b == mbLeft && Enabled()) {
        held_ = true;
        SetPushed(true);
    }
    TGraphicControl::MouseDown(b, s, x, y);
}

void TSpeedButton::MouseMove(TShiftState s, int x, int y) {
    TGraphicControl::MouseMove(s, x, y);
    if (held_) SetPushed(Inside(x, y));
}

void TSpeedButton::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
    TGraphicControl::MouseUp(b, s, x, y);
    if (b != mbLeft || !held_) return;
    held_ = false;
    SetPushed(false);
    if (Inside(x, y)) Click();
}

void TSpeedButton::PaintFrame(RECT r) {
    TCanvas& c = Canvas();
    if (!flat_) {
        DrawFrameControl(c.Handle(), &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed_ ? DFCS_PUSHED : 0));
        return;
    }
    if (!Transparent()) c.FillRect(r);
    if (pushed_) DrawEdge(c.Handle(), &r, BDR_SUNKENOUTER, BF_RECT);
    else if (MouseInControl() && Enabled()) DrawEdge(c.Handle(), &r, BDR_RAISEDINNER, BF_RECT);
}

void TSpeedButton::Paint() {
    RECT r = ClientRect();
    PaintFrame(r);
    if (pushed_) OffsetRect(&r, 1, 1);
    if (glyph_.Empty()) {
        DrawCaption(Canvas(), r, Caption(), DT_CENTER | DT_VCENTER | DT_SINGLELINE, Enabled());
        return;
    }
    PaintGlyphAndCaption(r);
}

void TSpeedButton::PaintGlyphAndCaption(const RECT& r) {
    TCanvas& c = Canvas();
    const String caption = Caption();
    SIZE text{0, 0};
    if (!caption.empty()) {
        const RECT extent = CalcTextRect(c.Handle(), c.Font().Handle(), caption, DT_SINGLELINE, 0);
        text = {extent.right, extent.bottom};
    }
    const int gw = glyph_.Width(), gh = glyph_.Height();
    const GlyphPlacement at = PlaceGlyph(r, {gw, gh}, text, layout_);
    HDC src = glyph_.Canvas().Handle();
    TransparentBlt(c.Handle(), at.glyph.x, at.glyph.y, gw, gh, src, 0, 0, gw, gh, GetPixel(src, 0, gh - 1));
    if (!caption.empty()) DrawCaption(c, at.text, caption, DT_CENTER | DT_VCENTER | DT_SINGLELINE, Enabled());
}

}  // namespace ui
