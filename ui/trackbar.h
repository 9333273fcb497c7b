// The platform's track bar: a thumb moved along a scale by mouse and keyboard.
#pragma once

#include "controls.h"

namespace ui {

enum TTrackBarOrientation { trHorizontal, trVertical };
enum TTickMark { tmBottomRight, tmTopLeft, tmBoth };
enum TTickStyle { tsNone, tsAuto, tsManual };

// Position stays within Min..Max. The values live in the control and are given to each new
// window; while there is one, Position is the window's. OnChange fires whenever the position
// changes, by the user or by the program.
class TTrackBar : public TWinControl {
    UI_CLASS()
public:
    explicit TTrackBar(TComponent* owner);

    int Min() const { return min_; }
    void SetMin(int v);
    int Max() const { return max_; }
    void SetMax(int v);
    int Position() const;
    void SetPosition(int v);
    TTrackBarOrientation Orientation() const { return orientation_; }
    void SetOrientation(TTrackBarOrientation o);
    int Frequency() const { return frequency_; }  // a tick every this many positions
    void SetFrequency(int v);
    TTickMark TickMarks() const { return tickMarks_; }
    void SetTickMarks(TTickMark t);
    TTickStyle TickStyle() const { return tickStyle_; }
    void SetTickStyle(TTickStyle t);
    int ThumbLength() const { return thumbLength_; }
    void SetThumbLength(int v);
    int LineSize() const { return lineSize_; }  // the arrow keys' step
    void SetLineSize(int v);
    int PageSize() const { return pageSize_; }  // Page Up, Page Down and clicks beside the thumb
    void SetPageSize(int v);

    TNotifyEvent OnChange;
    void Dispatch(TMessage& m) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void InitWnd() override;

private:
    void Send(UINT msg, WPARAM w, LPARAM l) const;
    void Changed();

    int min_ = 0, max_ = 10, position_ = 0;
    TTrackBarOrientation orientation_ = trHorizontal;
    int frequency_ = 1;
    TTickMark tickMarks_ = tmBottomRight;
    TTickStyle tickStyle_ = tsAuto;
    int thumbLength_ = 20;
    int lineSize_ = 1, pageSize_ = 2;
};

}  // namespace ui
