/*
 * Wraps the platform's progress bar. CreateParams readies the common-control class and names it as
 * the window's base class. InitWnd copies the stored range and position into the new window. The
 * setters keep max_ at 0 or more and position_ within 0..max_, and they write to the window only
 * when it has a handle, so values set earlier reach it through InitWnd.
 */
#include "progressbar.h"

#include <commctrl.h>

#include <algorithm>

#include "comctrls.h"

namespace ui {

UI_DEFINE_CLASS(TProgressBar, TWinControl::StaticClass(),
                PropInt<TProgressBar>("Max", &TProgressBar::Max, &TProgressBar::SetMax),
                PropInt<TProgressBar>("Position", &TProgressBar::Position, &TProgressBar::SetPosition))

TProgressBar::TProgressBar(TComponent* owner) : TWinControl(owner) {}

void TProgressBar::CreateParams(TCreateParams& params) {
    // The progress class has to be initialised before a window of that class is created from these
    // params.
    InitCommonControlClasses(ICC_PROGRESS_CLASS);
    TWinControl::CreateParams(params);
    params.BaseClassName = PROGRESS_CLASSA;
}

void TProgressBar::InitWnd() {
    TWinControl::InitWnd();
    SendMessageA(WindowHandle(), PBM_SETRANGE32, 0, max_);
    SendMessageA(WindowHandle(), PBM_SETPOS, position_, 0);
}

void TProgressBar::SetMax(int v) {
    // A negative Max becomes 0. For example, SetMax(-5) gives a Max of 0 and pulls Position down
    // to 0 as well.
    max_ = std::max(v, 0);
    position_ = std::min(position_, max_);
    if (HWND h = WindowHandle()) SendMessageA(h, PBM_SETRANGE32, 0, max_);
}

void TProgressBar::SetPosition(int v) {
    position_ = std::clamp(v, 0, max_);
    if (HWND h = WindowHandle()) SendMessageA(h, PBM_SETPOS, position_, 0);
}

}  // namespace ui
