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
// a form a modal window has disabled. `clientOf` is the window when the cursor is over its
// client area, the only place where it can report the mouse leaving.
TControl* ControlUnderCursor(HWND& clientOf) {
    clientOf = nullptr;
    const HWND capture = GetCapture();
    if (capture && !TWinControl::FromHandle(capture)) return nullptr;
    POINT p;
    if (!GetCursorPos(&p)) return nullptr;
    const HWND h = WindowFromPoint(p);
    TWinControl* w = TWinControl::FromHandle(h);
    if (!w || !IsWindowEnabled(GetAncestor(h, GA_ROOT))) return nullptr;
    ScreenToClient(h, &p);
    RECT client;
    GetClientRect(h, &client);
    if (!PtInRect(&client, p)) return w;
    clientOf = h;
    TControl* child = w->ControlAtPos(p, false);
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
    HWND clientOf;
    SetControl(ControlUnderCursor(clientOf));
    if (clientOf) Track(clientOf);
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
