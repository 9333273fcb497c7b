// A box that scrolls its child controls vertically.
#pragma once

#include "controls.h"
#include "forms.h"

namespace ui {

// The scroll range is the extent of the children that are not aligned; scrolling moves them.
class TScrollBox : public TWinControl {
    UI_CLASS()
public:
    explicit TScrollBox(TComponent* owner);

    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle s);
    int LineIncrement() const { return lineIncrement_; }
    void SetLineIncrement(int pixels) { lineIncrement_ = pixels; }

    int VertScrollPos() const { return pos_; }
    void SetVertScrollPos(int pos);
    int VertScrollRange() const;  // the children's extent, from the top of the scrolled area
    // Takes in children that moved or changed size since the scroll bar was last set.
    void UpdateScrollBars();

    void Dispatch(TMessage& m) override;
    void ChildBoundsChanged(TControl* child) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void InitWnd() override;

private:
    int MaxPos() const;
    void Scroll(WPARAM request);

    TBorderStyle borderStyle_ = bsSingle;
    int lineIncrement_ = 8;
    int pos_ = 0;
    bool scrolling_ = false;  // children are being moved by a scroll, not by their owner
};

}  // namespace ui
