// Combo boxes: the sunken frame, the drop-down button and its arrow from the skin, in the
// state that the mouse, the focus and the enabled state give; the text area stays the box's.
#pragma once

#include "skincontrol.h"

namespace skin {

// The paint state of a combo box: pressed wins over hot and focus, which win over disabled.
int ComboBoxState(bool focused, bool enabled, bool pushed, bool hot);

// The parts of a combo box of window w whose button is buttonWidth wide (the scroll-bar
// width), on the right or, with WS_EX_LEFTSCROLLBAR, on the left.
struct TComboLayout {
    RECT TextArea, Button, Arrow;
};
TComboLayout ComboBoxLayout(const RECT& w, int buttonWidth, bool leftButton);

class TSkinComBox : public TSkinControl {
    UI_CLASS()
public:
    using TSkinControl::TSkinControl;
    void AfterMessage(ui::TMessage& m) override;
    void DrawSkin(HDC dc, const RECT& r) override;

    DWORD Style = 0, ExStyle = 0;

private:
    void DrawArrow(HDC dc, const RECT& area, int state);
};

}  // namespace skin
