// Containers (panels, forms) only take the skin's face colour while skinned, and get their own
// back afterwards; their messages are left alone.
#pragma once

#include "skincontrol.h"

namespace skin {

class TSkinBox : public TSkinControl {
    UI_CLASS()
public:
    using TSkinControl::TSkinControl;
    void AttachControl(TWinSkinForm* form, TSkinData* skinData, bool recolor, ui::TCanvas* canvas) override;
    void RestoreColor() override;
    void AfterMessage(ui::TMessage&) override {}
};

}  // namespace skin
