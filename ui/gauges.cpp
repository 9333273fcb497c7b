/*
 * Draws a bar that shows progress between a minimum and a maximum, with the percentage centred on
 * it. The setters keep minValue_ <= progress_ <= maxValue_. Changing a bound clamps it against the
 * other bound, then passes progress back through SetProgress to re-clamp it. Every change
 * invalidates the control so that Paint redraws it. Paint splits the area inside the edge into a
 * done part and a rest part, and PaintPart fills each one and clips the same centred text to it in
 * the opposite colour.
 */
#include "gauges.h"

#include <algorithm>

#include "sysutils.h"

namespace ui {

UI_DEFINE_CLASS(TGauge, TGraphicControl::StaticClass(),
                PropInt<TGauge>("MinValue", &TGauge::MinValue, &TGauge::SetMinValue),
                PropInt<TGauge>("MaxValue", &TGauge::MaxValue, &TGauge::SetMaxValue),
                PropInt<TGauge>("Progress", &TGauge::Progress, &TGauge::SetProgress))

TGauge::TGauge(TComponent* owner) : TGraphicControl(owner) {
    // It fills every pixel of itself: the parent need not paint underneath first.
    controlStyle_ |= csOpaque;
    width_ = 100;
    height_ = 100;
}

void TGauge::SetMinValue(int v) {
    // A minimum above the maximum is lowered to the maximum: with a maximum of 100,
    // SetMinValue(150) stores 100. SetProgress then pulls progress into the new range.
    minValue_ = std::min(v, maxValue_);
    SetProgress(progress_);
    // This is needed even when SetProgress returned early on an unchanged value, because the bar's
    // width and percentage also depend on the bounds.
    Invalidate();
}

void TGauge::SetMaxValue(int v) {
    maxValue_ = std::max(v, minValue_);
    SetProgress(progress_);
    Invalidate();
}

void TGauge::SetProgress(int v) {
    // Values outside the range are clamped rather than rejected, so SetProgress(-5) on 0..100
    // stores 0.
    v = std::clamp(v, minValue_, maxValue_);
    if (v == progress_) return;
    progress_ = v;
    Invalidate();
}

int TGauge::PercentDone() const {
    if (maxValue_ == minValue_) return 0;
    // The product is widened to 64 bits so that multiplying by 100 cannot overflow on wide ranges.
    // With range 0..200 and progress 50, this is 5000 / 200 = 25. An empty range reads as 0%.
    return int((long long)(progress_ - minValue_) * 100 / (maxValue_ - minValue_));
}

void TGauge::SetForeColor(TColor c) {
    foreColor_ = c;
    Invalidate();
}

void TGauge::SetBackColor(TColor c) {
    backColor_ = c;
    Invalidate();
}

// The done part in the fore colour and the rest in the back colour; the percentage crosses
// both, each half of it in the other part's colour so that it reads everywhere.
void TGauge::Paint() {
    RECT whole = ClientRect();
    // BF_ADJUST shrinks whole to the inside of the sunken edge, so the parts painted below never
    // cover it.
    DrawEdge(Canvas().Handle(), &whole, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    const long long span = maxValue_ - minValue_;
    // With range 0..200, progress 50 and an inner width of 98, the done part is 50 * 98 / 200 = 24
    // pixels wide.
    const int doneWidth = span ? int((progress_ - minValue_) * (whole.right - whole.left) / span) : 0;
    const RECT done{whole.left, whole.top, whole.left + doneWidth, whole.bottom};
    const RECT rest{done.right, whole.top, whole.right, whole.bottom};
    const String text = IntToStr(PercentDone()) + "%";
    const SIZE size = Canvas().TextExtent(text);
    const POINT at{(whole.left + whole.right - size.cx) / 2, (whole.top + whole.bottom - size.cy) / 2};
    // The two calls swap fill and ink, so the text is drawn in the back colour over the done part
    // and in the fore colour over the rest.
    PaintPart(done, text, at, foreColor_, backColor_);
    PaintPart(rest, text, at, backColor_, foreColor_);
}

void TGauge::PaintPart(const RECT& part, const String& text, POINT at, TColor fill, TColor ink) {
    // The done part is empty at the minimum and the rest is empty at the maximum; an empty part
    // draws nothing.
    if (part.right <= part.left) return;
    TCanvas& c = Canvas();
    c.Brush().SetColor(fill);
    c.FillRect(part);
    HDC dc = c.Handle();
    SetTextColor(dc, ColorToRGB(ink));
    SetBkMode(dc, TRANSPARENT);
    // ETO_CLIPPED with part as the clip keeps the text inside this part only. Drawn twice at the
    // same point, the text changes colour exactly where the bar's edge crosses it.
    ExtTextOutA(dc, at.x, at.y, ETO_CLIPPED, &part, text.data(), UINT(text.size()), nullptr);
}

}  // namespace ui
