// Speed buttons, which have no window: the parent paints them through their message entry,
// and the subclasser paints them from the skin in their place.
#pragma once

#include "bitbutton.h"

namespace skin {

class TSkinData;
class TWinSkinForm;

// The paint state of a speed button: a button that is down shows pressed whatever else holds.
int SpeedButtonState(bool pushed, bool hot, bool enabled, bool down);

class TSkinSpeedButton : public TSkinBitButton {
    UI_CLASS()
public:
    using TSkinBitButton::TSkinBitButton;
    void AttachGraphicControl(TWinSkinForm* form, TSkinData* skinData, ui::TCanvas* canvas);
    bool BeforeMessage(ui::TMessage& m) override;
    void AfterMessage(ui::TMessage& m) override;
    void PaintSkin(HDC dc) override;
    void DrawSpeedButton(ui::TCanvas& canvas, const RECT& r);
};

}  // namespace skin
