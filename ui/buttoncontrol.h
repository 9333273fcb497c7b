// What the platform's check boxes and radio buttons share: a window of the "BUTTON" class
// whose state the control keeps and which only reports its clicks.
#pragma once

#include "controls.h"
#include "stdctrls.h"

namespace ui {

// A click, the space bar or the caption's accelerator calls Clicked. The colours come from
// the control, on its parent's face by default. taRightJustify puts the caption right of the
// mark, as customary; taLeftJustify left of it.
class TButtonControl : public TWinControl {
    UI_CLASS()
public:
    explicit TButtonControl(TComponent* owner);

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);

    void Dispatch(TMessage& m) override;

protected:
    // `kind` is the button style: BS_3STATE, BS_RADIOBUTTON.
    void CreateButtonParams(TCreateParams& params, DWORD kind);
    virtual void Clicked() = 0;

private:
    TAlignment alignment_ = taRightJustify;
};

}  // namespace ui
