#include "box.h"

namespace skin {

UI_DEFINE_CLASS(TSkinBox, TSkinControl::StaticClass())

// The box only takes the face colour: no hook, and neither Attached nor AttachState changes.
void TSkinBox::AttachControl(TWinSkinForm* form, TSkinData* skinData, bool recolor, ui::TCanvas* canvas) {
    TakeControl(form, skinData, recolor, canvas);
}

void TSkinBox::RestoreColor() {
    TSkinControl::RestoreColor();
    AttachState = asRestored;
}

}  // namespace skin
