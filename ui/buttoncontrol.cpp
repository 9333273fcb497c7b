#include "buttoncontrol.h"

namespace ui {

// The customary node of the class tree that TButton names as its parent too.
const ClassInfo& TButtonControl::StaticClass() { return ButtonControlClass(); }

TButtonControl::TButtonControl(TComponent* owner) : TWinControl(owner) {
    // The platform's button tracks the mouse and reports the click itself.
    controlStyle_ = csSetCaption | csDoubleClicks;
    tabStop_ = true;
    height_ = 17;
}

void TButtonControl::CreateButtonParams(TCreateParams& params, DWORD kind) {
    TWinControl::CreateParams(params);
    params.BaseClassName = "BUTTON";
    params.Style |= kind;
    if (alignment_ == taLeftJustify) params.Style |= BS_LEFTTEXT;
}

void TButtonControl::SetAlignment(TAlignment a) {
    if (a == alignment_) return;
    alignment_ = a;
    RecreateWnd();
}

void TButtonControl::Dispatch(TMessage& m) {
    switch (m.Msg) {
        case CN_COMMAND:
            if (HIWORD(m.WParam) == BN_CLICKED) Clicked();
            else if (HIWORD(m.WParam) == BN_DOUBLECLICKED) DblClick();
            m.Result = 0;
            return;
        case CN_CTLCOLORSTATIC: case CN_CTLCOLORBTN:
            m.Result = ControlColor(reinterpret_cast<HDC>(m.WParam));
            return;
        case CM_DIALOGCHAR:
            if (Enabled() && Visible() && IsAccel(UINT(m.WParam), Caption())) {
                SetFocus();
                Clicked();
                m.Result = 1;
                return;
            }
            break;
    }
    TWinControl::Dispatch(m);
}

}  // namespace ui
