// The skin elements: what the ini description says of each skinned part, with its pictures.
// Painters read these and never the ini.
#pragma once

#include <cstdint>

#include "ui/graphics.h"

namespace skin {

// An RGB colour or a system colour code (0xFF000000 plus the COLOR_ index); ui::ColorToRGB
// resolves a code to the current system colour.
using SkinColour = ui::TColor;

// Every field starts at 0; the readers give the defaults of the keys they read.
class TDataSkinObject : public ui::TObject {
    UI_CLASS()
public:
    RECT Margins() const { return {LeftWidth, TopHeight, RightWidth, BottomHeight}; }

    int32_t LeftWidth = 0, TopHeight = 0, RightWidth = 0, BottomHeight = 0;
    ui::TBitmap Image;  // a horizontal strip of FrameCount frames
    int32_t Trans = 0;  // 1: SkinKeyColour pixels are transparent
    // Non-zero tiles the centre. For the four frame borders this holds their Stretch value.
    int32_t Tile = 0;
    ui::String Name;
    int32_t FrameCount = 0;
    int32_t Style = 0;
    int32_t NormalColour = 0, MouseOverColour = 0, PressedColour = 0;
    SkinColour NormalColour2 = 0, MouseOverColour2 = 0, PressedColour2 = 0;
};

class TDataSkinBorder : public TDataSkinObject {
    UI_CLASS()
public:
    ui::TBitmap Image2;
};

class TDataSkinButton : public TDataSkinObject {
    UI_CLASS()
public:
    ui::TBitmap CheckImage, RadioImage;
    int32_t RadioButtonFrame = 0, CheckButtonFrame = 0;
    bool HasNormalColour2 = false, HasMouseOverColour2 = false, HasPressedColour2 = false;
};

// The caption. The base margins carry the text placement: TextShift in LeftWidth,
// TextShiftVert in TopHeight, TextRightClip in RightWidth. Image is the text background, two
// frames stacked: active window above, inactive below.
class TDataSkinTitle : public TDataSkinObject {
    UI_CLASS()
public:
    int32_t TextShift() const { return LeftWidth; }
    int32_t TextShiftVert() const { return TopHeight; }
    int32_t TextRightClip() const { return RightWidth; }

    int32_t TextAlignment = 0, TXTBackleft = 0, TXTBackRight = 0;
};

// A title-bar button. Frames: 1 normal, 2 pressed, 3 mouse over, 4 inactive window.
class TDataSkinSysButton : public TDataSkinObject {
    UI_CLASS()
public:
    int32_t Action = 0;  // 0 close, 1/22 maximise, 2/23 minimise, 3/11/12 system menu, ...
    int32_t Align = 0;   // 0 left edge, 1 right edge, 2/8 left of caption, 3/9 right, 100 menu bar
    int32_t Xcoord = 0, Ycoord = 0;
    int32_t Visibility = 0, Visibility1 = 0;
};

}  // namespace skin
