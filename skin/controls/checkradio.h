// Check boxes and radio buttons: the control paints its caption and focus itself, and the
// subclasser paints a frame of the skin's check or radio picture over its mark.
#pragma once

#include "skincontrol.h"

namespace skin {

// The frame of the check picture (frameCount frames) for a check box's state; a 12-frame
// strip has frames of its own for the disabled and indeterminate looks.
int CheckBoxFrame(bool checked, bool disabled, bool indeterminate, int frameCount);
// The same for the radio picture; an 8-frame strip has frames of its own.
int RadioButtonFrame(bool checked, bool disabled, int frameCount);

// Where the mark cell of cellSize goes in the window r, and the part filled with the face
// colour under it; radio marks sit 2 pixels further left than check marks.
struct TMarkPlace {
    RECT Cell, Face;
};
TMarkPlace PlaceMark(const RECT& r, SIZE cellSize, bool leftText, bool radio, int menuCheckWidth);

class TSkinCheckRadio : public TSkinControl {
    UI_CLASS()
public:
    using TSkinControl::TSkinControl;
    void AfterMessage(ui::TMessage& m) override;

protected:
    // The "Checked" property of a control of ours wins over the window's state.
    bool ReadChecked(bool windowChecked) const;
    void DrawMark(HDC dc, const RECT& r, ui::TBitmap& picture, int frameCount, int frame, bool radio);
};

class TSkinCheckBox : public TSkinCheckRadio {
    UI_CLASS()
public:
    using TSkinCheckRadio::TSkinCheckRadio;
    void DrawSkin(HDC dc, const RECT& r) override;
};

class TSkinRadioButton : public TSkinCheckRadio {
    UI_CLASS()
public:
    using TSkinCheckRadio::TSkinCheckRadio;
    void DrawSkin(HDC dc, const RECT& r) override;
};

}  // namespace skin
