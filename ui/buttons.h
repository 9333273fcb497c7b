// Speed buttons: window-less buttons, flat ones showing a frame only under the mouse.
#pragma once

#include "controls.h"

namespace ui {

class TSpeedButton : public TGraphicControl {
    UI_CLASS()
public:
    explicit TSpeedButton(TComponent* owner);

    bool Flat() const { return flat_; }
    void SetFlat(bool v);
    bool MouseInControl() const { return controlState_ & csHovered; }

    void Dispatch(TMessage& m) override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
    void MouseMove(TShiftState s, int x, int y) override;
    void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;

private:
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    void SetPushed(bool v);
    void PaintFrame(RECT r);

    bool flat_ = false;
    bool held_ = false;    // the left button went down on us and is not up yet
    bool pushed_ = false;  // held, and the mouse is over us: drawn pressed
};

}  // namespace ui
