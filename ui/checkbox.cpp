/*
 * Registers the check box's run-time classes with their Checked, State, AllowGrayed and Alignment
 * text properties, and keeps the three-way state in the control rather than in the window.
 * SetState is the one place state_ changes: it copies the value to any window with BM_SETCHECK and
 * calls Click. InitWnd pushes the kept state into each new window, and a click on the window steps
 * it through Toggle.
 */
#include "checkbox.h"

#include "enumprops.h"

namespace ui {

static const EnumNames& StateNames() {
    // The names follow the order of TCheckBoxState.
    static const EnumNames names{"cbUnchecked", "cbChecked", "cbGrayed"};
    return names;
}

UI_DEFINE_CLASS(TCustomCheckBox, TButtonControl::StaticClass(),
                PropBool<TCustomCheckBox>("Checked", &TCustomCheckBox::Checked, &TCustomCheckBox::SetChecked),
                PropEnum<TCustomCheckBox>("State", StateNames(), &TCustomCheckBox::State,
                                          &TCustomCheckBox::SetState),
                PropBool<TCustomCheckBox>("AllowGrayed", &TCustomCheckBox::AllowGrayed,
                                          &TCustomCheckBox::SetAllowGrayed),
                PropEnum<TButtonControl>("Alignment", AlignmentNames(), &TButtonControl::Alignment,
                                          &TButtonControl::SetAlignment))
UI_DEFINE_CLASS(TCheckBox, TCustomCheckBox::StaticClass())

TCustomCheckBox::TCustomCheckBox(TComponent* owner) : TButtonControl(owner) { width_ = 97; }

// Not an automatic check box: the state is ours, and the click only asks us to step it.
void TCustomCheckBox::CreateParams(TCreateParams& params) { CreateButtonParams(params, BS_3STATE); }

void TCustomCheckBox::InitWnd() {
    TButtonControl::InitWnd();
    // A new window starts unchecked, so a state set before it existed, or kept across a recreated
    // one, is sent here.
    SendMessageA(WindowHandle(), BM_SETCHECK, state_, 0);
}

void TCustomCheckBox::SetState(TCheckBoxState s) {
    // A repeated value stops here, so neither the window nor Click hears of it.
    if (s == state_) return;
    state_ = s;
    if (HWND h = WindowHandle()) SendMessageA(h, BM_SETCHECK, s, 0);
    Click();
}

void TCustomCheckBox::Toggle() {
    switch (state_) {
        // With AllowGrayed off the cycle is unchecked, checked, unchecked; with it on it is
        // unchecked, grayed, checked, unchecked.
        case cbUnchecked: SetState(allowGrayed_ ? cbGrayed : cbChecked); break;
        case cbChecked: SetState(cbUnchecked); break;
        case cbGrayed: SetState(cbChecked); break;
    }
}

}  // namespace ui
