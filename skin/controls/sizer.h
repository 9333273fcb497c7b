// The size boxes and scroll-bar children of raw dialogs: a flat frame, nothing else.
#pragma once

#include "skincontrol.h"

namespace skin {

class TSkinSizer : public TSkinControl {
    UI_CLASS()
public:
    using TSkinControl::TSkinControl;
    bool BeforeMessage(ui::TMessage& m) override;
    void DrawSkin(HDC dc, const RECT& r) override;
};

}  // namespace skin
