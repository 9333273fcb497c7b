#include "checkbox.h"

#include "enumprops.h"

namespace ui {

static const EnumNames& StateNames() {
    static const EnumNames names{"cbUnchecked", "cbChecked", "cbGrayed"};
    return names;
}

UI_DEFINE_CLASS(TCustomCheckBox, ButtonControlClass(),
                PropBool<TCustomCheckBox>("Checked", &TCustomCheckBox::Checked, &TCustomCheckBox::SetChecked),
                PropEnum<TCustomCheckBox>("State", StateNames(), &TCustomCheckBox::State,
                                          &TCustomCheckBox::SetState),
                PropBool<TCustomCheckBox>("AllowGrayed", &TCustomCheckBox::AllowGrayed,
                                          &TCustomCheckBox::SetAllowGrayed),
                PropEnum<TCustomCheckBox>("Alignment", AlignmentNames(), &TCustomCheckBox::Alignment,
                                          &TCustomCheckBox::SetAlignment))
UI_DEFINE_CLASS(TCheckBox, TCustomCheckBox::StaticClass())

TCustomCheckBox::TCustomCheckBox(TComponent* owner) : TWinControl(owner) {
    // The platform's button tracks the mouse and reports the click itself.
    controlStyle_ = csSetCaption | csDoubleClicks;
    tabStop_ = true;
    width_ = 97;
    height_ = 17;
}

void TCustomCheckBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.BaseClassName = "BUTTON";
    // Not an automatic check box: the state is ours, and the click only asks us to step it.
    params.Style |= BS_3STATE;
    if (alignment_ == taLeftJustify) params.Style |= BS_LEFTTEXT;
}

void TCustomCheckBox::InitWnd() {
    TWinControl::InitWnd();
    SendMessageA(WindowHandle(), BM_SETCHECK, state_, 0);
}

void TCustomCheckBox::SetState(TCheckBoxState s) {
    if (s == state_) return;
    state_ = s;
    if (HWND h = WindowHandle()) SendMessageA(h, BM_SETCHECK, s, 0);
    Click();
}

void TCustomCheckBox::SetAlignment(TAlignment a) {
    if (a == alignment_) return;
    alignment_ = a;
    RecreateWnd();
}

void TCustomCheckBox::Toggle() {
    switch (state_) {
        case cbUnchecked: SetState(allowGrayed_ ? cbGrayed : cbChecked); break;
        case cbChecked: SetState(cbUnchecked); break;
        case cbGrayed: SetState(cbChecked); break;
    }
}

void TCustomCheckBox::Dispatch(TMessage& m) {
    switch (m.Msg) {
        case CN_COMMAND:
            if (HIWORD(m.WParam) == BN_CLICKED) Toggle();
            m.Result = 0;
            return;
        case CN_CTLCOLORSTATIC: case CN_CTLCOLORBTN:
            m.Result = ControlColor(reinterpret_cast<HDC>(m.WParam));
            return;
        case CM_DIALOGCHAR:
            if (Enabled() && Visible() && IsAccel(UINT(m.WParam), Caption())) {
                SetFocus();
                Toggle();
                m.Result = 1;
                return;
            }
            break;
    }
    TWinControl::Dispatch(m);
}

}  // namespace ui
