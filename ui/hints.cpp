#include "hints.h"

#include <windowsx.h>

#include <algorithm>

#include "forms.h"
#include "gdiobjects.h"
#include "stdctrls.h"

namespace ui {

namespace {

enum : UINT_PTR { kShowTimer = 1, kHideTimer = 2 };
constexpr int kMaxHintWidth = 300;
constexpr UINT kHintText = DT_LEFT | DT_NOPREFIX | DT_WORDBREAK;

// The innermost control at a point of one of our windows, windowed or not, disabled ones
// included: a disabled control shows its hint too.
TControl* ControlAt(HWND hwnd, POINT p) {
    TControl* c = TWinControl::FromHandle(hwnd);
    while (auto* parent = dynamic_cast<TWinControl*>(c)) {
        TControl* child = parent->ControlAtPos(p, true, true);
        if (!child) break;
        p.x -= child->Left();
        p.y -= child->Top();
        c = child;
    }
    return c;
}

// The control whose hint is meant: the first up the parent chain that shows hints.
TControl* HintControl(TControl* c) {
    while (c && !c->ShowHint()) c = c->Parent();
    return c && !c->Hint().empty() ? c : nullptr;
}

TControl* HintControlAtCursor() {
    POINT p;
    if (!GetCursorPos(&p)) return nullptr;
    const HWND h = WindowFromPoint(p);
    ScreenToClient(h, &p);
    return HintControl(ControlAt(h, p));
}

// How far below the cursor's hot spot a hint goes, clear of the cursor's picture.
int CursorHeight() {
    return GetSystemMetrics(SM_CYCURSOR) * 2 / 3;
}

}  // namespace

// ---------------------------------------------------------------- THintWindow

UI_DEFINE_CLASS(THintWindow, TCustomControl::StaticClass())

THintWindow::THintWindow(TComponent* owner) : TCustomControl(owner) {
    SetVisible(false);
    SetColor(clInfoBk);
    Font().SetColor(clInfoText);
}

void THintWindow::CreateParams(TCreateParams& p) {
    TCustomControl::CreateParams(p);
    p.Style = WS_POPUP | WS_BORDER;
    p.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    p.WndParent = Application ? Application->Handle() : nullptr;
    p.ClassStyle |= CS_SAVEBITS;
}

RECT THintWindow::CalcHintRect(int maxWidth, const String& hint) {
    ScreenDc dc(GetDC(nullptr));
    RECT r = CalcTextRect(dc.get(), Font().Handle(), hint, kHintText, maxWidth);
    r.right += 6;
    r.bottom += 2;
    return r;
}

void THintWindow::ActivateHint(const RECT& rect, const String& hint) {
    SetText(hint);
    SetBounds(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    SetWindowPos(Handle(), HWND_TOPMOST, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    TControl::SetVisible(true);
    Invalidate();
}

// The mouse goes through the hint to what lies below it.
void THintWindow::Dispatch(TMessage& m) {
    if (m.Msg == WM_NCHITTEST) {
        m.Result = HTTRANSPARENT;
        return;
    }
    TCustomControl::Dispatch(m);
}

void THintWindow::Paint() {
    RECT r = ClientRect();
    Canvas().FillRect(r);
    r.left += 2;
    r.top += 2;
    DrawCaption(Canvas(), r, Caption(), kHintText, true);
}

// ---------------------------------------------------------------- THintManager

THintManager::THintManager()
    : TComponent(nullptr), window_(new THintWindow(this)), timers_([this](TMessage& m) {
          if (m.Msg == WM_TIMER)
              Timer(m.WParam);
          else
              timers_.Default(m);
      }) {}

THintManager::~THintManager() {
    KillTimer(timers_.Handle(), kShowTimer);
    KillTimer(timers_.Handle(), kHideTimer);
}

void THintManager::Message(const MSG& msg) {
    switch (msg.message) {
        case WM_MOUSEMOVE:
            Follow(HintControl(ControlAt(msg.hwnd, {GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)})));
            break;
        case WM_NCMOUSEMOVE: case WM_MOUSELEAVE:
            Follow(HintControlAtCursor());
            break;
        case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
        case WM_NCLBUTTONDOWN: case WM_NCRBUTTONDOWN: case WM_NCMBUTTONDOWN:
        case WM_KEYDOWN: case WM_SYSKEYDOWN: case WM_MOUSEWHEEL:
            Cancel();
            break;
    }
}

void THintManager::Cancel() {
    KillTimer(timers_.Handle(), kShowTimer);
    KillTimer(timers_.Handle(), kHideTimer);
    window_->ReleaseHint();
    control_ = nullptr;
}

// A new control under the mouse: its hint waits the pause, a shorter one when a hint showed.
void THintManager::Follow(TControl* control) {
    if (control == control_) return;
    const bool showing = window_->Showing();
    Cancel();
    control_ = control;
    if (!control) return;
    FreeNotification(control);
    const unsigned pause = showing ? Application->HintShortPause() : Application->HintPause();
    SetTimer(timers_.Handle(), kShowTimer, pause, nullptr);
}

// Below the cursor, kept on the screen.
void THintManager::Show() {
    POINT p;
    if (!control_ || !GetCursorPos(&p)) return;
    const String hint = control_->Hint();
    RECT r = window_->CalcHintRect(kMaxHintWidth, hint);
    const RECT area = Screen ? Screen->WorkAreaRect() : RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    int x = std::max<int>(area.left, std::min<int>(p.x, area.right - r.right));
    int y = p.y + CursorHeight();
    if (y + r.bottom > area.bottom) y = p.y - r.bottom;
    OffsetRect(&r, x, y);
    window_->ActivateHint(r, hint);
    SetTimer(timers_.Handle(), kHideTimer, Application->HintHidePause(), nullptr);
}

void THintManager::Timer(UINT_PTR id) {
    KillTimer(timers_.Handle(), id);
    if (id == kShowTimer)
        Show();
    else
        window_->ReleaseHint();  // the control keeps it from coming back until the mouse moves on
}

void THintManager::Notification(TComponent* component, bool removing) {
    TComponent::Notification(component, removing);
    if (removing && component == control_) Cancel();
}

}  // namespace ui
