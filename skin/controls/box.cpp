#include "box.h"

#include "skin/skindata.h"
#include "skin/skinform.h"

namespace skin {

UI_DEFINE_CLASS(TSkinBox, TSkinControl::StaticClass())

void TSkinBox::AttachControl(TWinSkinForm* form, TSkinData* skinData, bool recolor, ui::TCanvas* canvas) {
    Control = dynamic_cast<ui::TWinControl*>(Owner());
    if (!Control) return;
    Recolor = recolor;
    SkinData = skinData;
    Canvas = canvas;
    Handle = Control->Handle();
    Form = form;
    form->AddSkinControl(this);
    if (!Recolor) return;
    SavedColor = Control->Color();
    Control->SetColor(SkinData->Colours.ButtonFace);
}

void TSkinBox::RestoreColor() {
    TSkinControl::RestoreColor();
    AttachState = asRestored;
}

}  // namespace skin
