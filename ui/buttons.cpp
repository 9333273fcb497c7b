/*
 * Lays out and draws the glyph-and-caption block that TBitBtn and TSpeedButton share, and
 * implements the window-less speed button. PlaceGlyphAndCaption computes positions within a client
 * size, and DrawGlyphCell blits one cell of a glyph strip transparently. The speed button tracks
 * the mouse itself: MouseDown holds it, MouseMove draws it pressed only while the pointer is
 * inside, MouseUp lets go and clicks if released inside, and CM_CANCELMODE drops the hold. Paint
 * draws the frame, then shifts the contents one pixel while the button is pushed or down.
 */
#include "buttons.h"

#include <algorithm>

#include "enumprops.h"
#include "stdctrls.h"

namespace ui {

UI_DEFINE_CLASS(TSpeedButton, TGraphicControl::StaticClass(),
                PropBool<TSpeedButton>("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat),
                PropEnum<TSpeedButton>("Layout", ButtonLayoutNames(), &TSpeedButton::Layout, &TSpeedButton::SetLayout),
                PropInt<TSpeedButton>("NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs),
                PropInt<TSpeedButton>("Margin", &TSpeedButton::Margin, &TSpeedButton::SetMargin),
                PropInt<TSpeedButton>("Spacing", &TSpeedButton::Spacing, &TSpeedButton::SetSpacing),
                PropBool<TSpeedButton>("Down", &TSpeedButton::Down, &TSpeedButton::SetDown),
                PropInt<TSpeedButton>("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex))

const EnumNames& ButtonLayoutNames() {
    // These are listed in the order of the TButtonLayout values.
    static const EnumNames names{"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"};
    return names;
}

TGlyphPlacement PlaceGlyphAndCaption(SIZE client, SIZE glyph, SIZE text, TButtonLayout layout, int margin,
                                     int spacing) {
    const int w = client.cx, h = client.cy;
    // The cross axis is centred, rounding up: h = 22 and a 16-high glyph give y = (22 - 16 + 1) /
    // 2 = 3.
    const bool across = layout == blGlyphLeft || layout == blGlyphRight;
    POINT g{}, t{};
    if (across) {
        g.y = (h - glyph.cy + 1) / 2;
        t.y = (h - text.cy + 1) / 2;
    } else {
        g.x = (w - glyph.cx + 1) / 2;
        t.x = (w - text.cx + 1) / 2;
    }
    // With no glyph or no text there is nothing to separate, so the spacing falls to 0.
    if (glyph.cx == 0 || text.cx == 0) spacing = 0;
    if (margin == -1 && spacing == -1) {
        // With both at -1, three equal gaps are used. For example, w = 100, glyph 16 and text 40
        // give 14, with the glyph at 14 and the text at 44.
        margin = across ? (w - glyph.cx - text.cx) / 3 : (h - glyph.cy - text.cy) / 3;
        spacing = margin;
    } else if (margin == -1) {
        // Only the margin is -1, so the block is centred. The same sizes with spacing 4 give (100
        // - 16 - 4 - 40) / 2 = 20.
        margin = across ? (w - glyph.cx - spacing - text.cx) / 2 : (h - glyph.cy - spacing - text.cy) / 2;
    } else if (spacing == -1) {
        spacing = across ? (w - margin - glyph.cx - text.cx) / 2 : (h - margin - glyph.cy - text.cy) / 2;
    }
    switch (layout) {
        case blGlyphLeft: g.x = margin; t.x = g.x + glyph.cx + spacing; break;
        // Right and bottom layouts measure the glyph from the far edge and put the text before it.
        case blGlyphRight: g.x = w - margin - glyph.cx; t.x = g.x - spacing - text.cx; break;
        case blGlyphTop: g.y = margin; t.y = g.y + glyph.cy + spacing; break;
        case blGlyphBottom: g.y = h - margin - glyph.cy; t.y = g.y - spacing - text.cy; break;
    }
    // The text rectangle is exactly the text's size.
    return {g, {t.x, t.y, t.x + text.cx, t.y + text.cy}};
}

void DrawGlyphCell(HDC dc, POINT at, TBitmap& glyph, int cells, int cell) {
    const int cw = glyph.Width() / cells, ch = glyph.Height();
    HDC src = glyph.Canvas().Handle();
    // A cell past the strip's end is drawn as cell 0.
    if (cell >= cells) cell = 0;
    // The transparent colour is the bottom-left pixel of the whole strip, which lies in its first
    // cell.
    TransparentBlt(dc, at.x, at.y, cw, ch, src, cell * cw, 0, cw, ch, GetPixel(src, 0, ch - 1));
}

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

void TSpeedButton::SetNumGlyphs(int n) {
    numGlyphs_ = std::clamp(n, 1, 4);
    Invalidate();
}

void TSpeedButton::SetMargin(int v) {
    margin_ = v;
    Invalidate();
}

void TSpeedButton::SetSpacing(int v) {
    spacing_ = v;
    Invalidate();
}

void TSpeedButton::SetDown(bool v) {
    down_ = v;
    Invalidate();
}

void TSpeedButton::SetPushed(bool v) {
    // An unchanged value causes no repaint; MouseMove calls this on every move.
    if (v == pushed_) return;
    pushed_ = v;
    Invalidate();
}

void TSpeedButton::Dispatch(TMessage& m) {
    TGraphicControl::Dispatch(m);
    // A flat button's edge depends on hovering, so entering and leaving repaint it.
    if ((m.Msg == CM_MOUSEENTER || m.Msg == CM_MOUSELEAVE) && flat_) Invalidate();
    // A cancelled mode, such as a menu taking the mouse, releases the hold.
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
    // Dragging out draws the button up, and coming back draws it pressed again.
    if (held_) SetPushed(Inside(x, y));
}

void TSpeedButton::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
    TGraphicControl::MouseUp(b, s, x, y);
    // Only the left button's release, after a press that started here, counts.
    if (b != mbLeft || !held_) return;
    held_ = false;
    SetPushed(false);
    // Click fires only when the release is inside the button.
    if (Inside(x, y)) Click();
}

void TSpeedButton::PaintFrame(RECT r) {
    TCanvas& c = Canvas();
    const bool pressed = pushed_ || down_;
    if (!flat_) {
        DrawFrameControl(c.Handle(), &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
        return;
    }
    // A flat button fills its background unless transparent. It shows a sunken edge when pressed,
    // a raised one when hovered and enabled, and none otherwise.
    if (!Transparent()) c.FillRect(r);
    if (pressed) DrawEdge(c.Handle(), &r, BDR_SUNKENOUTER, BF_RECT);
    else if (MouseInControl() && Enabled()) DrawEdge(c.Handle(), &r, BDR_RAISEDINNER, BF_RECT);
}

void TSpeedButton::Paint() {
    RECT r = ClientRect();
    PaintFrame(r);
    // This shift also moves the glyph and caption that PaintGlyphAndCaption places from r.
    if (pushed_ || down_) OffsetRect(&r, 1, 1);
    if (glyph_.Empty()) {
        DrawCaption(Canvas(), r, Caption(), DT_CENTER | DT_VCENTER | DT_SINGLELINE, Enabled());
        return;
    }
    PaintGlyphAndCaption(r);
}

// The glyph's cell: disabled, down, pressed or up, as far as the strip has them.
void TSpeedButton::PaintGlyphAndCaption(const RECT& r) {
    TCanvas& c = Canvas();
    const String caption = Caption();
    SIZE text{0, 0};
    if (!caption.empty()) {
        const RECT extent = CalcTextRect(c.Handle(), c.Font().Handle(), caption, DT_SINGLELINE, 0);
        text = {extent.right, extent.bottom};
    }
    const SIZE glyph{glyph_.Width() / numGlyphs_, glyph_.Height()};
    TGlyphPlacement at = PlaceGlyphAndCaption({r.right - r.left, r.bottom - r.top}, glyph, text, layout_, margin_,
                                              spacing_);
    // The priority is disabled 1, then down 3, then pushed 2, then up 0.
    const int cell = !Enabled() ? 1 : down_ ? 3 : pushed_ ? 2 : 0;
    // Placement is relative to r, so r's corner, pressed shift included, is added.
    DrawGlyphCell(c.Handle(), {r.left + at.glyph.x, r.top + at.glyph.y}, glyph_, numGlyphs_, cell);
    OffsetRect(&at.text, r.left, r.top);
    if (!caption.empty()) DrawCaption(c, at.text, caption, DT_SINGLELINE, Enabled());
}

}  // namespace ui
