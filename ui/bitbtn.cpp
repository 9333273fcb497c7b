#include "bitbtn.h"

#include <algorithm>

#include "enumprops.h"

namespace ui {

TGlyphPlacement PlaceGlyphAndCaption(SIZE client, SIZE glyph, SIZE text, TButtonLayout layout, int margin,
                                     int spacing) {
    const int w = client.cx, h = client.cy;
    const bool across = layout == blGlyphLeft || layout == blGlyphRight;
    POINT g{}, t{};
    if (across) {
        g.y = (h - glyph.cy + 1) / 2;
        t.y = (h - text.cy + 1) / 2;
    } else {
        g.x = (w - glyph.cx + 1) / 2;
        t.x = (w - text.cx + 1) / 2;
    }
    if (glyph.cx == 0 || text.cx == 0) spacing = 0;
    if (margin == -1 && spacing == -1) {
        margin = across ? (w - glyph.cx - text.cx) / 3 : (h - glyph.cy - text.cy) / 3;
        spacing = margin;
    } else if (margin == -1) {
        margin = across ? (w - glyph.cx - spacing - text.cx) / 2 : (h - glyph.cy - spacing - text.cy) / 2;
    } else if (spacing == -1) {
        spacing = across ? (w - margin - glyph.cx - text.cx) / 2 : (h - margin - glyph.cy - text.cy) / 2;
    }
    switch (layout) {
        case blGlyphLeft: g.x = margin; t.x = g.x + glyph.cx + spacing; break;
        case blGlyphRight: g.x = w - margin - glyph.cx; t.x = g.x - spacing - text.cx; break;
        case blGlyphTop: g.y = margin; t.y = g.y + glyph.cy + spacing; break;
        case blGlyphBottom: g.y = h - margin - glyph.cy; t.y = g.y - spacing - text.cy; break;
    }
    return {g, {t.x, t.y, t.x + text.cx, t.y + text.cy}};
}

static const EnumNames& LayoutNames() {
    static const EnumNames names{"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"};
    return names;
}

UI_DEFINE_CLASS(TBitBtn, TButton::StaticClass(),
                PropInt<TBitBtn>("NumGlyphs", &TBitBtn::NumGlyphs, &TBitBtn::SetNumGlyphs),
                PropEnum<TBitBtn>("Layout", LayoutNames(), &TBitBtn::Layout, &TBitBtn::SetLayout),
                PropInt<TBitBtn>("Margin", &TBitBtn::Margin, &TBitBtn::SetMargin),
                PropInt<TBitBtn>("Spacing", &TBitBtn::Spacing, &TBitBtn::SetSpacing))

TBitBtn::TBitBtn(TComponent* owner) : TButton(owner) {}

void TBitBtn::CreateParams(TCreateParams& params) {
    TButton::CreateParams(params);
    params.Style |= BS_OWNERDRAW;
}

void TBitBtn::SetGlyph(const TBitmap& picture) {
    glyph_.Assign(picture);
    Invalidate();
}

void TBitBtn::SetNumGlyphs(int n) {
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

void TBitBtn::DrawGlyph(HDC dc, POINT at, int cell) {
    const int cw = glyph_.Width() / numGlyphs_, ch = glyph_.Height();
    HDC src = glyph_.Canvas().Handle();
    if (cell >= numGlyphs_) cell = 0;
    TransparentBlt(dc, at.x, at.y, cw, ch, src, cell * cw, 0, cw, ch, GetPixel(src, 0, ch - 1));
}

// The face as the platform draws a push button, pressed in while held; glyph and caption on
// it, moved a pixel down and right while pressed; the focus frame inside.
void TBitBtn::DrawItem(const DRAWITEMSTRUCT& item) {
    const bool pressed = item.itemState & ODS_SELECTED;
    const bool enabled = !(item.itemState & ODS_DISABLED);
    RECT r = item.rcItem;
    HDC dc = item.hDC;
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (pressed ? DFCS_PUSHED : 0));
    TCanvas canvas;
    canvas.SetHandle(dc);
    canvas.Font().Assign(font_);
    const String caption = Caption();
    const UINT flags = DT_SINGLELINE;
    const RECT measured = caption.empty() ? RECT{} : CalcTextRect(dc, canvas.Font().Handle(), caption, flags, 0);
    const SIZE glyph = glyph_.Empty() ? SIZE{} : SIZE{glyph_.Width() / numGlyphs_, glyph_.Height()};
    const SIZE client{item.rcItem.right - item.rcItem.left, item.rcItem.bottom - item.rcItem.top};
    TGlyphPlacement at = PlaceGlyphAndCaption(client, glyph, {measured.right, measured.bottom}, layout_, margin_,
                                              spacing_);
    const int shift = pressed ? 1 : 0;
    if (!glyph_.Empty())
        DrawGlyph(dc, {at.glyph.x + shift, at.glyph.y + shift}, !enabled ? 1 : pressed ? 2 : 0);
    OffsetRect(&at.text, shift, shift);
    DrawCaption(canvas, at.text, caption, flags, enabled);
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
            m.Result = TRUE;
            return;
        case WM_LBUTTONDBLCLK:
            // An owner-drawn button reports a double click instead of a second click.
            m.Msg = WM_LBUTTONDOWN;
            break;
    }
    TButton::Dispatch(m);
}

}  // namespace ui
