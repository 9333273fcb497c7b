/*
 * Implements a picture control and a bevelled panel. TImage repaints whenever its picture's
 * OnChange fires, taking the picture's size first when AutoSize is on. It paints through DestRect,
 * which picks a stretched, centred or top-left placement. TPanel's bevel, width and alignment
 * setters only repaint. The border style instead rebuilds the window, because CreateParams turns
 * it into an extended style.
 */
#include "extctrls.h"

namespace ui {

// ---------------------------------------------------------------- TImage

UI_DEFINE_CLASS(TImage, TGraphicControl::StaticClass(),
                PropBool<TImage>("Stretch", &TImage::Stretch, &TImage::SetStretch),
                PropBool<TImage>("Center", &TImage::Center, &TImage::SetCenter),
                PropBool<TImage>("AutoSize", &TImage::AutoSize, &TImage::SetAutoSize))

TImage::TImage(TComponent* owner) : TGraphicControl(owner) {
    width_ = 105;
    height_ = 105;
    // Every change to the picture's graphic comes back here, so size and painting follow it
    // without the caller asking.
    picture_.OnChange = [this](TObject*) { PictureChanged(); };
}

void TImage::SetStretch(bool v) {
    stretch_ = v;
    Invalidate();
}

void TImage::SetCenter(bool v) {
    center_ = v;
    Invalidate();
}

void TImage::SetAutoSize(bool v) {
    autoSize_ = v;
    PictureChanged();
}

void TImage::PictureChanged() {
    // An empty picture has zero size and leaves the bounds alone rather than shrinking the control
    // to nothing.
    if (autoSize_ && picture_.Width() > 0 && picture_.Height() > 0)
        SetBounds(left_, top_, picture_.Width(), picture_.Height());
    Invalidate();
}

RECT TImage::DestRect() const {
    if (stretch_) return {0, 0, width_, height_};
    const int w = picture_.Width(), h = picture_.Height();
    if (!center_) return {0, 0, w, h};
    // For example, a 105-wide control and a 40-wide picture give x = 32 and right = 72. A picture
    // wider than the control gives a negative x, so it is cut evenly on both sides.
    const int x = (width_ - w) / 2, y = (height_ - h) / 2;
    return {x, y, x + w, y + h};
}

void TImage::Paint() {
    TGraphic* g = picture_.Graphic();
    if (!g || g->Empty()) return;
    const RECT r = DestRect();
    auto* bitmap = dynamic_cast<TBitmap*>(g);
    // Non-bitmap graphics cannot be keyed by colour, so they are drawn plainly even when
    // Transparent is set.
    if (!Transparent() || !bitmap) {
        g->Draw(Canvas(), r);
        return;
    }
    HDC src = bitmap->Canvas().Handle();
    // The key colour is the bitmap's bottom-left pixel. TransparentBlt stretches the whole bitmap
    // into r and skips pixels of that colour.
    const COLORREF key = GetPixel(src, 0, bitmap->Height() - 1);
    TransparentBlt(Canvas().Handle(), r.left, r.top, r.right - r.left, r.bottom - r.top, src, 0, 0,
                   bitmap->Width(), bitmap->Height(), key);
}

// ---------------------------------------------------------------- TPanel

static const ClassInfo& CustomPanelClass() {
    // An ancestor entry with no properties of its own, so TPanel reports the customary class
    // chain.
    static const ClassInfo info{"TCustomPanel", &TCustomControl::StaticClass(), {}};
    return info;
}

UI_DEFINE_CLASS(TPanel, CustomPanelClass(),
                PropInt<TPanel>("BevelWidth", &TPanel::BevelWidth, &TPanel::SetBevelWidth))

TPanel::TPanel(TComponent* owner) : TCustomControl(owner) {
    // The panel takes child controls and paints its whole area itself.
    controlStyle_ |= csAcceptsControls | csOpaque;
    width_ = 185;
    height_ = 41;
}

void TPanel::SetBevelOuter(TBevelCut b) {
    bevelOuter_ = b;
    Invalidate();
}

void TPanel::SetBevelInner(TBevelCut b) {
    bevelInner_ = b;
    Invalidate();
}

void TPanel::SetBevelWidth(int w) {
    bevelWidth_ = w;
    Invalidate();
}

void TPanel::SetBorderStyle(TBorderStyle s) {
    borderStyle_ = s;
    // The border becomes WS_EX_CLIENTEDGE only in CreateParams, so the window has to be made
    // again.
    RecreateWnd();
}

void TPanel::SetAlignment(TAlignment a) {
    alignment_ = a;
    Invalidate();
}

void TPanel::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    if (borderStyle_ == bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TPanel::Dispatch(TMessage& m) {
    TCustomControl::Dispatch(m);
    // The base handles the message first; the repaint then draws the caption in the new font.
    if (m.Msg == CM_FONTCHANGED) Invalidate();
}

// A raised bevel is light above and left, dark below and right; a lowered one the reverse.
void TPanel::PaintBevel(RECT& r, TBevelCut cut) {
    if (cut == bvNone) return;
    // Each pass draws a one-pixel edge and shrinks r by one on every side; bvSpace only shrinks.
    // With width 2 on a 185 by 41 panel, r ends as {2, 2, 183, 39}.
    for (int i = 0; i < bevelWidth_; ++i) {
        if (cut != bvSpace)
            DrawEdge(Canvas().Handle(), &r, cut == bvRaised ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
        InflateRect(&r, -1, -1);
    }
}

void TPanel::Paint() {
    TCanvas& c = Canvas();
    RECT r = ClientRect();
    // The inner bevel is drawn inside what the outer one left. The fill then covers the rest, so
    // the caption sits within both.
    PaintBevel(r, bevelOuter_);
    PaintBevel(r, bevelInner_);
    c.FillRect(r);
    if (Caption().empty()) return;
    DrawCaption(c, r, Caption(), DT_SINGLELINE | DT_VCENTER | AlignmentFlag(alignment_), Enabled());
}

}  // namespace ui
