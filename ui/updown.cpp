/*
 * Wraps the platform's up-down control around values held in fields. Setters store their value and
 * forward it through Send, which does nothing without a window, and InitWnd gives each new window
 * the buddy, range, position and step. Style options recreate the window. A user step arrives in
 * two parts: first UDN_DELTAPOS, where CanChange may veto it and records the arrow, then a scroll
 * message, where Scrolled reads the new position and fires OnClick. The associate is watched
 * through FreeNotification so its removal clears the pointer.
 */
#include "updown.h"

#include <commctrl.h>

#include <algorithm>

#include "comctrls.h"
#include "enumprops.h"

namespace ui {

namespace {
const EnumNames& OrientationNames() {
    static const EnumNames names{"udVertical", "udHorizontal"};
    return names;
}
const EnumNames& AlignButtonNames() {
    static const EnumNames names{"udLeft", "udRight"};
    return names;
}
}  // namespace

UI_DEFINE_CLASS(TUpDown, TWinControl::StaticClass(),
                PropInt<TUpDown>("Min", &TUpDown::Min, &TUpDown::SetMin),
                PropInt<TUpDown>("Max", &TUpDown::Max, &TUpDown::SetMax),
                PropInt<TUpDown>("Position", &TUpDown::Position, &TUpDown::SetPosition),
                PropInt<TUpDown>("Increment", &TUpDown::Increment, &TUpDown::SetIncrement),
                PropEnum<TUpDown>("Orientation", OrientationNames(), &TUpDown::Orientation, &TUpDown::SetOrientation),
                PropEnum<TUpDown>("AlignButton", AlignButtonNames(), &TUpDown::AlignButton, &TUpDown::SetAlignButton),
                PropBool<TUpDown>("Wrap", &TUpDown::Wrap, &TUpDown::SetWrap),
                PropBool<TUpDown>("ArrowKeys", &TUpDown::ArrowKeys, &TUpDown::SetArrowKeys),
                PropBool<TUpDown>("Thousands", &TUpDown::Thousands, &TUpDown::SetThousands),
                PropStr<TUpDown>("Associate", &TUpDown::AssociateName, &TUpDown::SetAssociateName))

TUpDown::TUpDown(TComponent* owner) : TWinControl(owner) {
    // The platform's up-down follows the mouse itself.
    controlStyle_ = csSetCaption | csDoubleClicks;
    width_ = 17;
    height_ = 25;
}

void TUpDown::CreateParams(TCreateParams& params) {
    InitCommonControlClasses(ICC_UPDOWN_CLASS);
    TWinControl::CreateParams(params);
    params.BaseClassName = UPDOWN_CLASSA;
    params.Caption.clear();
    // UDS_SETBUDDYINT makes the platform write the position as text into the associate.
    params.Style |= UDS_SETBUDDYINT | (alignButton_ == udLeft ? UDS_ALIGNLEFT : UDS_ALIGNRIGHT);
    if (orientation_ == udHorizontal) params.Style |= UDS_HORZ;
    if (wrap_) params.Style |= UDS_WRAP;
    if (arrowKeys_) params.Style |= UDS_ARROWKEYS;
    if (!thousands_) params.Style |= UDS_NOTHOUSANDS;
}

void TUpDown::InitWnd() {
    TWinControl::InitWnd();
    // The buddy first: the position is written into it, and read back from it on each step.
    if (associate_) Send(UDM_SETBUDDY, reinterpret_cast<WPARAM>(associate_->Handle()), 0);
    // Min and Max are sent as given, so Min may be above Max.
    Send(UDM_SETRANGE32, min_, max_);
    Send(UDM_SETPOS32, 0, position_);
    // A single acceleration entry at 0 seconds makes every step Increment, from the first press
    // on.
    UDACCEL accel{0, UINT(increment_)};
    Send(UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
}

void TUpDown::Send(UINT msg, WPARAM w, LPARAM l) const {
    if (HWND h = WindowHandle()) SendMessageA(h, msg, w, l);
}

int TUpDown::Position() const {
    if (HWND h = WindowHandle()) return int(SendMessageA(h, UDM_GETPOS32, 0, 0));
    return position_;
}

void TUpDown::SetPosition(int v) {
    // The clamp takes the smaller and larger of Min and Max, so with Min 10 and Max 0,
    // SetPosition(15) stores 10. A position set by the program fires no event.
    position_ = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    Send(UDM_SETPOS32, 0, position_);
}

void TUpDown::SetMin(int v) {
    min_ = v;
    Send(UDM_SETRANGE32, min_, max_);
    // The current position, read from the window when there is one, is clamped again into the new
    // range.
    SetPosition(Position());
}

void TUpDown::SetMax(int v) {
    max_ = v;
    Send(UDM_SETRANGE32, min_, max_);
    SetPosition(Position());
}

void TUpDown::SetIncrement(int v) {
    increment_ = v;
    UDACCEL accel{0, UINT(v)};
    Send(UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
}

void TUpDown::SetOrientation(TUDOrientation o) {
    if (o == orientation_) return;
    orientation_ = o;
    SetBounds(left_, top_, height_, width_);
    RecreateWnd();
}

void TUpDown::SetAlignButton(TUDAlignButton a) {
    alignButton_ = a;
    RecreateWnd();
}

void TUpDown::SetWrap(bool v) {
    wrap_ = v;
    RecreateWnd();
}

void TUpDown::SetArrowKeys(bool v) {
    arrowKeys_ = v;
    RecreateWnd();
}

void TUpDown::SetThousands(bool v) {
    thousands_ = v;
    RecreateWnd();
}

// The platform moves the up-down beside its buddy and writes the position into it.
void TUpDown::SetAssociate(TWinControl* control) {
    // An up-down cannot be its own associate; that request clears the associate instead.
    if (control == this) control = nullptr;
    if (associate_ == control) return;
    associate_ = control;
    // Without this, Notification would not learn when the associate is destroyed.
    if (control) FreeNotification(control);
    if (HWND h = WindowHandle()) {
        // The position is read before the buddy changes and written back after it, so the new
        // associate shows the current value.
        position_ = Position();
        SendMessageA(h, UDM_SETBUDDY, control ? reinterpret_cast<WPARAM>(control->Handle()) : 0, 0);
        Send(UDM_SETPOS32, 0, position_);
    }
}

String TUpDown::AssociateName() const { return associate_ ? associate_->Name() : String(); }

void TUpDown::SetAssociateName(const String& name) {
    TComponent* found = name.empty() || !Owner() ? nullptr : Owner()->FindComponent(name);
    auto* control = dynamic_cast<TWinControl*>(found);
    // An empty name clears the associate. An unknown name, a component that is not a windowed
    // control, or a missing owner raises EConvertError.
    if (!name.empty() && !control) throw EConvertError("No control named '" + name + "' to associate");
    SetAssociate(control);
}

void TUpDown::Notification(TComponent* component, bool removing) {
    TWinControl::Notification(component, removing);
    // The pointer is cleared without unsetting the buddy in the window.
    if (removing && component == associate_) associate_ = nullptr;
}

// The arrow is known only from the step asked for: with Wrap, a step up may land on Min.
bool TUpDown::CanChange(const NMUPDOWN& change) {
    bool allow = true;
    if (OnChanging) OnChanging(this, allow);
    // The sign of iDelta picks the arrow. On a veto, pressed_ keeps the arrow of the previous
    // step.
    if (allow) pressed_ = change.iDelta > 0 ? btNext : btPrev;
    return allow;
}

void TUpDown::Scrolled(int code) {
    // Only SB_THUMBPOSITION, which ends a step, counts; other scroll codes are ignored.
    if (code != SB_THUMBPOSITION) return;
    const int now = Position();
    // When the position has not moved, OnClick does not fire.
    if (now == position_) return;
    position_ = now;
    if (OnClick) OnClick(this, pressed_);
}

void TUpDown::Dispatch(TMessage& m) {
    switch (m.Msg) {
        case CN_NOTIFY:
            // A non-zero answer keeps the position where it is.
            if (reinterpret_cast<NMHDR*>(m.LParam)->code == UDN_DELTAPOS) {
                // A veto answers 1, which keeps the platform from stepping.
                m.Result = CanChange(*reinterpret_cast<NMUPDOWN*>(m.LParam)) ? 0 : 1;
                return;
            }
            break;
        case CN_HSCROLL: case CN_VSCROLL:
            // The low word of WParam carries the scroll code.
            Scrolled(LOWORD(m.WParam));
            m.Result = 0;
            return;
    }
    TWinControl::Dispatch(m);
}

}  // namespace ui
