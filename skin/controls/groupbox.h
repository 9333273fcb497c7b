// Group boxes: the control paints itself, and the skin paints a flat frame in its colours, a
// rounded line and the caption over it.
#pragma once

#include "skincontrol.h"

namespace skin {

// The top of the frame for a caption of textHeight: the line runs through the text's middle.
int GroupFrameTop(int textHeight);

class TSkinGroupBox : public TSkinControl {
    UI_CLASS()
public:
    using TSkinControl::TSkinControl;
    void DrawSkin(HDC dc, const RECT& r) override;
};

}  // namespace skin
