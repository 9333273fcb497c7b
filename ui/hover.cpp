#include "hover.h"

#include "controls.h"

namespace ui {

namespace {

bool Inside(const TControl* control, const TControl* container) {
    for (const TControl* c = control; c; c = c->Parent())
        if (c == container) return true;
    return false;
}

// The control of ours under the cursor now, or null when the mouse belongs elsewhere: a window
// of another thread or program, a capture that is not one of our controls' (a menu tracking),
// a form a modal window has disabled.
TControl* ControlUnderCursor(HWND& window) {
    window = nullptr;
    const HWND capture = GetCapture();
    if (capture && !TWinControl::FromHandle(capture)) return nullptr;
    POINT p;
    if (!GetCursorPos(&p)) return nullptr;
    const HWND h = WindowFromPoint(p);
    TWinControl* w = TWinControl::FromHandle(h);
    if (!w || !IsWindowEnabled(GetAncestor(h, GA_ROOT))) return nullptr;
    window = h;
    ScreenToClient(h, &p);
    RECT client;
    GetClientRect(h, &client);
    TControl* child = PtInRect(&client, p) ? w->ControlAtPos(p, false) : nullptr;
    return child ? child : w;
}

}  // namespace

void THoverTracker::MouseMoved(TWinControl* window, POINT client, TControl* captureChild) {
    TControl* target = window;
    if (captureChild)
        target = captureChild->HitTest(client.x, client.y) ? captureChild : nullptr;
    else if (TControl* child = window->ControlAtPos(client, false))
        target = child;
    SetControl(target);
    Track(window->WindowHandle());
}

void THoverTracker::Recheck() {
    HWND window;
    SetControl(ControlUnderCursor(window));
    if (window) Track(window);
}

void THoverTracker::Leave() {
    SetControl(nullptr);
    tracked_ = nullptr;
}

void THoverTracker::ControlGone(TControl* control) {
    if (control_ && Inside(control_, control)) SetControl(nullptr);
}

void THoverTracker::Forget(TControl* control) {
    if (control_ == control) control_ = nullptr;
}

void THoverTracker::MouseLeftWindow(HWND window) {
    if (window == tracked_) tracked_ = nullptr;
    Recheck();
}

// A control on its way out is not told any more.
void THoverTracker::SetControl(TControl* control) {
    if (control == control_) return;
    TControl* old = control_;
    control_ = control;
    if (old && !old->Destroying()) old->Perform(CM_MOUSELEAVE);
    if (control && control == control_) control->Perform(CM_MOUSEENTER);
}

// The window tells when the mouse leaves it, also for the last control it was over.
void THoverTracker::Track(HWND window) {
    if (!window || window == tracked_) return;
    TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, window, 0};
    if (TrackMouseEvent(&t)) tracked_ = window;
}

}  // namespace ui
