// A horizontal bar that shows how much of a task is done, with the percentage in its middle.
#pragma once

#include "controls.h"

namespace ui {

// Progress stays within MinValue..MaxValue.
class TGauge : public TGraphicControl {
    UI_CLASS()
public:
    explicit TGauge(TComponent* owner);

    int MinValue() const { return minValue_; }
    void SetMinValue(int v);
    int MaxValue() const { return maxValue_; }
    void SetMaxValue(int v);
    int Progress() const { return progress_; }
    void SetProgress(int v);
    int PercentDone() const;
    TColor ForeColor() const { return foreColor_; }
    void SetForeColor(TColor c);
    TColor BackColor() const { return backColor_; }
    void SetBackColor(TColor c);

protected:
    void Paint() override;

private:
    void PaintPart(const RECT& part, const String& text, POINT at, TColor fill, TColor ink);

    int minValue_ = 0;
    int maxValue_ = 100;
    int progress_ = 0;
    TColor foreColor_ = clBlack;
    TColor backColor_ = clWhite;
};

}  // namespace ui
