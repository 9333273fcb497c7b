/*
 * TSpinButton paints two arrows. It fires OnUpClick or OnDownClick on a left press and repeats the
 * press on a timer while it is held. TSpinEdit is an edit with such a button as a child along its
 * right edge. Arrow clicks and the Up and Down keys step its value by the increment. Typed
 * characters other than digits and signs are refused. Value is parsed from the text on each read,
 * and the text is rewritten to that value's own form when the edit loses focus.
 */
#include "spin.h"

#include "sysutils.h"

namespace ui {

namespace {
constexpr UINT_PTR kRepeatTimer = 1;
// The first repeat comes 400 ms after the press, and later repeats every 100 ms.
constexpr UINT kFirstRepeatDelay = 400;
constexpr UINT kRepeatDelay = 100;
// The same width serves as the button's size and as the edit's right margin.
constexpr int kButtonWidth = 15;
}  // namespace

// ---------------------------------------------------------------- TSpinButton

// Customarily a spin button is a plain windowed control; it paints itself here, so its C++
// class is a custom control.
UI_DEFINE_CLASS(TSpinButton, TWinControl::StaticClass())

TSpinButton::TSpinButton(TComponent* owner) : TCustomControl(owner) {
    controlStyle_ = csCaptureMouse | csDoubleClicks;
    width_ = kButtonWidth;
    height_ = 20;
}

TSpinButton::Arrow TSpinButton::ArrowAt(int x, int y) const {
    const int w = ClientWidth(), h = ClientHeight();
    if (x < 0 || y < 0 || x >= w || y >= h) return arNone;
    // The upper half is the up arrow. With h 20, y 0..9 is up and y 10..19 is down; a point
    // outside the client area is neither.
    return y < h / 2 ? arUp : arDown;
}

void TSpinButton::Fire(Arrow a) {
    const TNotifyEvent& event = a == arUp ? OnUpClick : OnDownClick;
    if (event) event(this);
}

void TSpinButton::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
    TCustomControl::MouseDown(b, s, x, y);
    // Only a left press on an enabled button counts, and only when no arrow is already held.
    if (b != mbLeft || !Enabled() || pressed_ != arNone) return;
    pressed_ = ArrowAt(x, y);
    if (pressed_ == arNone) return;
    // With the mouse captured, MouseUp still arrives when the button is released outside the
    // control.
    SetCapture(WindowHandle());
    Invalidate();
    SetTimer(WindowHandle(), kRepeatTimer, kFirstRepeatDelay, nullptr);
    // The timer is armed first, then the first click fires at once.
    Fire(pressed_);
}

void TSpinButton::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
    TCustomControl::MouseUp(b, s, x, y);
    if (b == mbLeft) Stop();
}

// Repeats while the mouse stays on the arrow that went down.
void TSpinButton::Repeat() {
    POINT p;
    GetCursorPos(&p);
    ::ScreenToClient(WindowHandle(), &p);
    // Re-arming the same timer ID swaps the first long delay for the short one on every tick.
    SetTimer(WindowHandle(), kRepeatTimer, kRepeatDelay, nullptr);
    // Off the arrow, the ticks go on without firing; moving back onto the arrow resumes the
    // clicks.
    if (ArrowAt(p.x, p.y) == pressed_) Fire(pressed_);
}

void TSpinButton::Stop() {
    if (pressed_ == arNone) return;
    pressed_ = arNone;
    KillTimer(WindowHandle(), kRepeatTimer);
    // Capture is released only if this window still holds it, since losing capture also leads here
    // through WM_CAPTURECHANGED.
    if (GetCapture() == WindowHandle()) ReleaseCapture();
    Invalidate();
}

void TSpinButton::Dispatch(TMessage& m) {
    switch (m.Msg) {
        case WM_TIMER:
            if (m.WParam != kRepeatTimer) break;
            // A tick that comes after Stop is swallowed without firing.
            if (pressed_ != arNone) Repeat();
            m.Result = 0;
            return;
        case WM_CAPTURECHANGED:
            // LParam is the window that gains capture; if that is another window, the press ends.
            if (reinterpret_cast<HWND>(m.LParam) != WindowHandle()) Stop();
            break;
    }
    TCustomControl::Dispatch(m);
}

void TSpinButton::Paint() {
    HDC dc = Canvas().Handle();
    const int w = ClientWidth(), h = ClientHeight();
    const UINT inactive = Enabled() ? 0 : DFCS_INACTIVE;
    RECT up{0, 0, w, h / 2};
    // The split at h / 2 matches ArrowAt, so each painted half is the half that reacts.
    RECT down{0, h / 2, w, h};
    DrawFrameControl(dc, &up, DFC_SCROLL, DFCS_SCROLLUP | inactive | (pressed_ == arUp ? DFCS_PUSHED : 0));
    DrawFrameControl(dc, &down, DFC_SCROLL,
                     DFCS_SCROLLDOWN | inactive | (pressed_ == arDown ? DFCS_PUSHED : 0));
}

// ---------------------------------------------------------------- TSpinEdit

UI_DEFINE_CLASS(TSpinEdit, TCustomEdit::StaticClass(),
                PropInt<TSpinEdit>("MinValue", &TSpinEdit::MinValue, &TSpinEdit::SetMinValue),
                PropInt<TSpinEdit>("MaxValue", &TSpinEdit::MaxValue, &TSpinEdit::SetMaxValue),
                PropInt<TSpinEdit>("Increment", &TSpinEdit::Increment, &TSpinEdit::SetIncrement),
                PropInt<TSpinEdit>("Value", &TSpinEdit::Value, &TSpinEdit::SetValue))

TSpinEdit::TSpinEdit(TComponent* owner) : TCustomEdit(owner), button_(new TSpinButton(this)) {
    text_ = "0";
    button_->OnUpClick = [this](TObject*) { Step(increment_); };
    button_->OnDownClick = [this](TObject*) { Step(-increment_); };
    // The button is placed again in InitWnd, because the margin can be set only once the edit has
    // a window.
    PlaceButton();
    button_->SetParent(this);
}

void TSpinEdit::CreateParams(TCreateParams& params) {
    TCustomEdit::CreateParams(params);
    params.Style |= WS_CLIPCHILDREN;
}

void TSpinEdit::InitWnd() {
    TCustomEdit::InitWnd();
    PlaceButton();
}

// The arrows take the right of the client area; the text keeps clear of them.
void TSpinEdit::PlaceButton() {
    button_->SetBounds(ClientWidth() - kButtonWidth, 0, kButtonWidth, ClientHeight());
    // A right margin of the button width plus 2 keeps the text from running under the arrows.
    if (HWND h = WindowHandle()) SendMessageA(h, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, kButtonWidth + 2));
}

int TSpinEdit::CheckValue(int v) const {
    // Equal bounds, including the default 0 and 0, mean no limit at all.
    if (maxValue_ == minValue_) return v;
    if (v < minValue_) return minValue_;
    if (v > maxValue_) return maxValue_;
    return v;
}

int TSpinEdit::Value() const {
    const auto v = TryStrToInt(Trim(GetText()));
    // For example, " 42 " reads as 42. Empty or unparsable text reads as MinValue, and with limits
    // 1..10 the text "15" reads as 10.
    return CheckValue(v ? *v : minValue_);
}

void TSpinEdit::SetValue(int v) { SetText(IntToStr(CheckValue(v))); }

void TSpinEdit::Step(int delta) {
    // A read-only edit beeps instead of stepping.
    if (ReadOnly()) MessageBeep(0);
    else SetValue(Value() + delta);
}

static bool IsNumberChar(WPARAM c) { return (c >= '0' && c <= '9') || c == '-' || c == '+'; }

void TSpinEdit::Dispatch(TMessage& m) {
    switch (m.Msg) {
        case WM_CHAR:
            // Characters below space, such as backspace, pass through to the edit; other
            // characters except digits and signs beep and are dropped.
            if (m.WParam >= ' ' && !IsNumberChar(m.WParam)) {
                MessageBeep(0);
                m.Result = 0;
                return;
            }
            break;
        case WM_KEYDOWN:
            if (m.WParam == VK_UP || m.WParam == VK_DOWN) {
                Step(m.WParam == VK_UP ? increment_ : -increment_);
                m.Result = 0;
                return;
            }
            break;
        case WM_KILLFOCUS: {
            TCustomEdit::Dispatch(m);
            // The base class runs first. For example, "099" then becomes "99", and "-" becomes
            // MinValue's text.
            const String shown = IntToStr(Value());
            if (GetText() != shown) SetText(shown);
            return;
        }
        case WM_SIZE: case CM_FONTCHANGED:
            TCustomEdit::Dispatch(m);
            PlaceButton();
            return;
    }
    TCustomEdit::Dispatch(m);
}

}  // namespace ui
