#include "skincontrol.h"

#include <vector>

#include "paint.h"
#include "skin/gdiobjects.h"
#include "skin/skindata.h"
#include "skin/skinform.h"
#include "ui/subclass.h"

namespace skin {

namespace {

// The window DC of a window, given back when the painting ends, whichever way it ends.
class WindowDC {
public:
    explicit WindowDC(HWND window) : window_(window), dc_(GetWindowDC(window)) {}
    ~WindowDC() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC Handle() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// Keeps the procedure that comes after ours for as long as one message is handled, so that a
// nested message finds its own.
class NextScope {
public:
    NextScope(const ui::TWndMethod*& slot, const ui::TWndMethod& next) : slot_(slot), saved_(slot) { slot_ = &next; }
    ~NextScope() { slot_ = saved_; }
    NextScope(const NextScope&) = delete;
    NextScope& operator=(const NextScope&) = delete;

private:
    const ui::TWndMethod*& slot_;
    const ui::TWndMethod* saved_;
};

}  // namespace

std::string WindowText(HWND window) {
    const int length = GetWindowTextLengthA(window);
    if (length <= 0) return {};
    std::vector<char> text(size_t(length) + 1);
    const int got = GetWindowTextA(window, text.data(), length + 1);
    return std::string(text.data(), size_t(got > 0 ? got : 0));
}

UI_DEFINE_CLASS(TSkinControl, ui::TComponent::StaticClass())

TSkinControl::TSkinControl(ui::TComponent* owner) : ui::TComponent(owner) {}

TSkinControl::~TSkinControl() {
    LeaveHotButton();
    UnhookControl();
    if (subclassed_ && IsWindow(Handle)) ui::UnsubclassWindow(Handle, this);
    if (Form) Form->RemoveSkinControl(this);
}

void TSkinControl::Register(TWinSkinForm* form) {
    Form = form;
    Form->AddSkinControl(this);
}

void TSkinControl::HookControl(ui::TControl* control) {
    hooked_ = control;
    control->HookWindowProc(this, [this](ui::TMessage& m, const ui::TWndMethod& next) { ControlWndProc(m, next); });
}

// Only while the hook is still ours, and never on a control that is going away: its hook
// chain may be gone already.
void TSkinControl::UnhookControl() {
    if (hooked_ && !hooked_->Destroying()) hooked_->UnhookWindowProc(this);
    hooked_ = nullptr;
}

// A subclasser made for a control without a window (a Skin3rd line may name any class) serves
// nothing and leaves it native.
bool TSkinControl::TakeControl(TWinSkinForm* form, TSkinData* skinData, bool recolor, ui::TCanvas* canvas) {
    Control = dynamic_cast<ui::TWinControl*>(Owner());
    if (!Control) return false;
    Recolor = recolor;
    SkinData = skinData;
    Canvas = canvas;
    Handle = Control->Handle();
    Register(form);
    if (Recolor) {
        SavedColor = Control->Color();
        Control->SetColor(SkinData->Colours.ButtonFace);
    }
    return true;
}

void TSkinControl::AttachControl(TWinSkinForm* form, TSkinData* skinData, bool recolor, ui::TCanvas* canvas) {
    if (Attached || !TakeControl(form, skinData, recolor, canvas)) return;
    HookControl(Control);
    ReadWindowState();
    Text = ReadWindowText();
    Control->Invalidate();
    Attached = true;
    AttachState = asAttached;
}

void TSkinControl::AttachHandle(HWND handle, TSkinData* skinData, TWinSkinForm* form, ui::TCanvas* canvas) {
    SkinData = skinData;
    Canvas = canvas;
    Handle = handle;
    Enabled = true;
    Register(form);
    Text = WindowText(handle);
    subclassed_ = ui::SubclassWindow(handle, this, [this](HWND h, UINT msg, WPARAM w, LPARAM l) {
        ui::TMessage m{msg, w, l, 0};
        const ui::TWndMethod next = [h](ui::TMessage& n) { n.Result = ui::DefSubclassProc(h, n.Msg, n.WParam, n.LParam); };
        ControlWndProc(m, next);
        return m.Result;
    });
    Attached = true;
    AttachState = asAttached;
}

void TSkinControl::ControlWndProc(ui::TMessage& m, const ui::TWndMethod& next) {
    NextScope scope(next_, next);
    if (!BeforeMessage(m)) return;
    CallDefault(m);
    AfterMessage(m);
}

void TSkinControl::CallDefault(ui::TMessage& m) {
    if (next_) (*next_)(m);
}

void TSkinControl::RestoreColor() {
    if (Recolor && Control && !Control->Destroying()) Control->SetColor(SavedColor);
}

// The window is gone after this message: the chains let go of us by themselves, the hook is
// dropped while it is still ours, and nothing is given back to a dead handle later.
bool TSkinControl::BeforeMessage(ui::TMessage& m) {
    if (m.Msg != WM_NCDESTROY) return true;
    CallDefault(m);
    AttachState = asDead;
    RestoreColor();
    UnhookControl();
    subclassed_ = false;
    LeaveHotButton();
    return false;
}

void TSkinControl::AfterMessage(ui::TMessage& m) {
    switch (m.Msg) {
        case WM_SETFOCUS: case WM_KILLFOCUS: case WM_ENABLE: case ui::CM_ENABLEDCHANGED:
            RedrawControlNow();
            break;
        case WM_SETTEXT:
            Text = m.LParam ? reinterpret_cast<const char*>(m.LParam) : "";
            RedrawControlNow();
            break;
        case WM_PAINT:
            PaintSkin(reinterpret_cast<HDC>(m.WParam));
            break;
    }
}

void TSkinControl::PaintSkin(HDC dc) {
    PaintWindow(dc, [this](HDC target, const RECT& r) { DrawSkin(target, r); });
}

void TSkinControl::PaintWindow(HDC dc, const std::function<void(HDC, const RECT&)>& paint) {
    RECT r;
    if (!GetWindowRect(Handle, &r)) return;
    WindowRect = r;
    OffsetRect(&r, -r.left, -r.top);
    try {
        if (dc) {
            paint(dc, r);
            return;
        }
        WindowDC window(Handle);
        if (window.Handle()) paint(window.Handle(), r);
    } catch (const std::exception&) {
        // A control that cannot be painted now keeps its looks; the next paint tries again.
    }
}

void TSkinControl::DrawSkin(HDC, const RECT&) {}

bool TSkinControl::TakePaint(ui::TMessage& m) {
    switch (m.Msg) {
        case WM_PAINT:
            PaintControlMessage(*this, m);
            return true;
        case WM_ERASEBKGND:
            m.Result = 1;
            return true;
    }
    return false;
}

void TSkinControl::SkinChanged() {
    if (Recolor && Control) Control->SetColor(SkinData->Colours.ButtonFace);
    if (Handle)
        InvalidateRect(Handle, nullptr, TRUE);
    else if (GraphicControl)
        GraphicControl->Invalidate();
}

void TSkinControl::SendMouseLeave() {
    if (Handle)
        SendMessageA(Handle, ui::CM_MOUSELEAVE, 0, 0);
    else if (GraphicControl)
        GraphicControl->Perform(ui::CM_MOUSELEAVE);
}

void TSkinControl::RedrawControlNow() {
    RECT r;
    if (!GetWindowRect(Handle, &r) || !GetParent(Handle)) return;
    OffsetRect(&r, -r.left, -r.top);
    InvalidateRect(Handle, &r, FALSE);
    UpdateWindow(Handle);
}

void TSkinControl::FillFace(HDC dc, const RECT& r) const {
    BrushPtr face(CreateSolidBrush(ui::ColorToRGB(SkinData->Colours.ButtonFace)));
    FillRect(dc, &r, face.get());
}

void TSkinControl::BecomeHotButton() {
    if (!Form || Form->HotButton == this) return;
    TSkinControl* previous = Form->HotButton;
    Form->HotButton = this;
    if (previous) previous->SendMouseLeave();
}

void TSkinControl::LeaveHotButton() {
    if (Form && Form->HotButton == this) Form->HotButton = nullptr;
}

void TSkinControl::SetMouseFlag(uint8_t flag, bool on) {
    MouseFlags = on ? uint8_t(MouseFlags | flag) : uint8_t(MouseFlags & ~flag);
}

void TSkinControl::ReadWindowState() {
    Focused = Handle && GetFocus() == Handle;
    Enabled = !(GetWindowLongA(Handle, GWL_STYLE) & WS_DISABLED);
}

// The window text; a control of ours whose window holds none gives its own text.
std::string TSkinControl::ReadWindowText() const {
    std::string text = WindowText(Handle);
    if (text.empty() && Control) text = Control->GetText();
    return text;
}

}  // namespace skin
