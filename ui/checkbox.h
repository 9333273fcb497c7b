// The check box: the platform's button in its check-box form, whose state the control keeps.
#pragma once

#include "buttoncontrol.h"

namespace ui {

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// The state lives in the control, so that it is there before the window and across a new
// one; a click steps it (unchecked, checked, grayed when AllowGrayed) and every change of it
// fires OnClick, whoever made it.
class TCustomCheckBox : public TButtonControl {
    UI_CLASS()
public:
    explicit TCustomCheckBox(TComponent* owner);

    TCheckBoxState State() const { return state_; }
    void SetState(TCheckBoxState s);
    bool Checked() const { return state_ == cbChecked; }
    void SetChecked(bool v) { SetState(v ? cbChecked : cbUnchecked); }
    bool AllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool v) { allowGrayed_ = v; }

protected:
    void CreateParams(TCreateParams& params) override;
    void InitWnd() override;
    void Clicked() override { Toggle(); }
    virtual void Toggle();

private:
    TCheckBoxState state_ = cbUnchecked;
    bool allowGrayed_ = false;
};

class TCheckBox : public TCustomCheckBox {
    UI_CLASS()
public:
    using TCustomCheckBox::TCustomCheckBox;
};

}  // namespace ui
