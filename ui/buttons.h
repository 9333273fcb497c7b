// Speed buttons: window-less buttons, flat ones showing a frame only under the mouse.
#pragma once

#include "controls.h"
#include "graphics.h"

namespace ui {

// Where the glyph stands beside the caption.
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

class TSpeedButton : public TGraphicControl {
    UI_CLASS()
public:
    explicit TSpeedButton(TComponent* owner);

    bool Flat() const { return flat_; }
    void SetFlat(bool v);
    bool MouseInControl() const { return controlState_ & csHovered; }
    // The picture beside the caption; the colour of its bottom-left pixel is left out.
    const TBitmap& Glyph() const { return glyph_; }
    void SetGlyph(const TBitmap& picture);  // copies the picture
    TButtonLayout Layout() const { return layout_; }
    void SetLayout(TButtonLayout l);
    // A number the program gives a set of buttons; the button only keeps it.
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int v) { groupIndex_ = v; }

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
    void PaintGlyphAndCaption(const RECT& r);

    bool flat_ = false;
    bool held_ = false;    // the left button went down on us and is not up yet
    bool pushed_ = false;  // held, and the mouse is over us: drawn pressed
    TBitmap glyph_;
    TButtonLayout layout_ = blGlyphLeft;
    int groupIndex_ = 0;
};

}  // namespace ui
