/*
 * Implements the control tree. Every control handles messages through the chain WindowProc →
 * WndProc → Dispatch → DefaultHandler, and Perform sends its own messages down the same chain. A
 * TWinControl owns a platform window that Handle() creates lazily: CreateWnd takes CreateParams,
 * registers the class and sets creationControl, and InitWndProc ties the window to its object on
 * the first message before switching it to StdWndProc. A windowed control keeps its child list,
 * lays out aligned children, paints its windowless (graphic) children after its own drawing, and
 * routes mouse messages to them. It also reflects notification, colour and owner-draw messages
 * back to the child window that sent them as CN_ messages. TUtilWindow is a hidden window that
 * hands its messages to a callback.
 */
#include "controls.h"

#include <windowsx.h>

#include <algorithm>
#include <utility>

#include "sysutils.h"

namespace ui {

namespace {

// Window property that holds the object pointer; StdWndProc, FromHandle and TUtilWindow::Proc read
// it back from the window.
const char kControlProp[] = "UiControl";
// The control whose window CreateWindowExA is making on this thread; InitWndProc takes it on the
// window's first message, before CreateWindowExA returns, and thread_local keeps creations on
// different threads apart.
thread_local TWinControl* creationControl = nullptr;

void AttachWindow(HWND hwnd, TWinControl* c) { SetPropA(hwnd, kControlProp, c); }

// Covers mouse move and the left, right and middle button messages with their double clicks; wheel
// messages lie above the range and are never routed to graphic children.
bool IsMouseMessage(UINT msg) { return msg >= WM_MOUSEFIRST && msg <= WM_MBUTTONDBLCLK; }

}  // namespace

// GetKeyState is negative while the key is down (high bit set), so each held key adds its flag.
unsigned KeyboardShiftState() {
    unsigned s = 0;
    if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
    if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
    if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
    return s;
}

// Shift, Ctrl and the buttons come from the key bits in the mouse message's WParam; Alt is not
// among them, so it is read from the current keyboard state.
static TShiftState MouseShift(WPARAM keys) {
    TShiftState s = 0;
    if (keys & MK_SHIFT) s |= ssShift;
    if (keys & MK_CONTROL) s |= ssCtrl;
    if (keys & MK_LBUTTON) s |= ssLeft;
    if (keys & MK_RBUTTON) s |= ssRight;
    if (keys & MK_MBUTTON) s |= ssMiddle;
    if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
    return s;
}

// Any other value, crDefault included, gives the arrow; the cursors are shared system ones loaded
// with a null instance.
HCURSOR CursorHandle(int cursor) {
    switch (cursor) {
        case crHandPoint: return LoadCursor(nullptr, IDC_HAND);
        case crIBeam: return LoadCursor(nullptr, IDC_IBEAM);
        default: return LoadCursor(nullptr, IDC_ARROW);
    }
}

// ---------------------------------------------------------------- TControl

UI_DEFINE_CLASS(TControl, TComponent::StaticClass(),
                PropStr<TControl>("Caption", &TControl::Caption, &TControl::SetCaption),
                PropStr<TControl>("Hint", &TControl::Hint, &TControl::SetHint),
                PropBool<TControl>("ShowHint", &TControl::ShowHint, &TControl::SetShowHint),
                PropBool<TControl>("Enabled", &TControl::Enabled, &TControl::SetEnabled),
                PropBool<TControl>("Visible", &TControl::Visible, &TControl::SetVisible),
                PropBool<TControl>("Transparent", &TControl::Transparent, &TControl::SetTransparent),
                PropInt<TControl>("Left", &TControl::Left, &TControl::SetLeft),
                PropInt<TControl>("Top", &TControl::Top, &TControl::SetTop),
                PropInt<TControl>("Width", &TControl::Width, &TControl::SetWidth),
                PropInt<TControl>("Height", &TControl::Height, &TControl::SetHeight),
                MakeIntProp("Color", [](const TObject& o) { return static_cast<const TControl&>(o).Color(); },
                            [](TObject& o, int v) { static_cast<TControl&>(o).SetColor(v); }))

TControl::TControl(TComponent* owner) : TComponent(owner) {
    // Perform calls WindowProc, so replacing this function sees every message, from the system and
    // from Perform alike, before WndProc does.
    WindowProc = [this](TMessage& m) { WndProc(m); };
    // A font change reaches the control as a message, so each class reacts in Dispatch (repaint,
    // or WM_SETFONT for a window).
    font_.OnChange = [this](TObject*) { Perform(CM_FONTCHANGED); };
}

TControl::~TControl() {
    // Set before leaving the parent, so code run during the removal can tell the control is going
    // away.
    state_ |= csDestroying;
    if (parent_) parent_->RemoveControl(this);
}

// parent_ itself is set and cleared by InsertControl and RemoveControl, not here.
void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_) return;
    if (parent_) parent_->RemoveControl(this);
    if (parent) parent->InsertControl(this);
}

// Invalidating before and after the change repaints both the old and the new area; a negative size
// is stored as 0, e.g. width -5 becomes 0.
void TControl::SetBounds(int left, int top, int width, int height) {
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    Invalidate();
    left_ = left;
    top_ = top;
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    Invalidate();
    // For an aligned child this re-lays out the parent, which may call SetBounds on this control
    // again; AlignControls' aligning_ flag stops the recursion.
    if (parent_) parent_->ChildBoundsChanged(this);
}

void TControl::SetAlign(TAlign a) {
    align_ = a;
    if (parent_) parent_->Realign();
}

// Walks up, adding each windowless control's Left/Top, until a control with a window gives its
// client origin on screen; e.g. a graphic control at (5,8) in a window whose client area starts at
// screen (100,200) gives (105,208). With no window above it, the summed offsets are returned.
POINT TControl::ClientOrigin() const {
    POINT p{0, 0};
    for (const TControl* c = this; c; c = c->parent_) {
        auto* w = dynamic_cast<const TWinControl*>(c);
        if (w && w->WindowHandle()) {
            ::ClientToScreen(w->WindowHandle(), &p);
            return p;
        }
        p.x += c->left_;
        p.y += c->top_;
    }
    return p;
}

POINT TControl::ClientToScreen(POINT p) const {
    POINT o = ClientOrigin();
    return {p.x + o.x, p.y + o.y};
}

POINT TControl::ScreenToClient(POINT p) const {
    POINT o = ClientOrigin();
    return {p.x - o.x, p.y - o.y};
}

// Equal text sends no CM_TEXTCHANGED and so causes no repaint.
void TControl::SetText(const String& s) {
    if (s == text_) return;
    text_ = s;
    Perform(CM_TEXTCHANGED);
}

void TControl::SetColor(TColor c) {
    if (c == color_) return;
    color_ = c;
    Perform(CM_COLORCHANGED);
}

void TControl::SetEnabled(bool v) {
    if (v == enabled_) return;
    enabled_ = v;
    Perform(CM_ENABLEDCHANGED);
}

void TControl::SetVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    // WParam carries the new visibility; Invalidate() returns at once for a hidden control, so the
    // parent's window area is invalidated directly to clear it on hiding as well as on showing.
    Perform(CM_VISIBLECHANGED, v);
    if (parent_) {
        RECT r = BoundsRect();
        if (HWND h = parent_->WindowHandle()) InvalidateRect(h, &r, TRUE);
    }
}

void TControl::SetTransparent(bool v) {
    transparent_ = v;
    Invalidate();
}

void TControl::SetPopupMenu(TPopupMenu* m) {
    popupMenu_ = m;
    // Asks for a Notification when the menu is destroyed, so popupMenu_ is cleared rather than
    // left pointing at it.
    if (m) FreeNotification(reinterpret_cast<TComponent*>(m));
}

void TControl::Notification(TComponent* component, bool removing) {
    TComponent::Notification(component, removing);
    if (removing && reinterpret_cast<TComponent*>(popupMenu_) == component) popupMenu_ = nullptr;
}

void TControl::WndProc(TMessage& m) { Dispatch(m); }

// Mouse messages go to HandleMouse, hover and cancel messages only change controlState_, property
// changes repaint, and anything else goes to DefaultHandler.
void TControl::Dispatch(TMessage& m) {
    switch (m.Msg) {
        case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_MBUTTONDOWN: case WM_MBUTTONUP:
        case WM_MOUSEMOVE:
            HandleMouse(m);
            return;
        case CM_MOUSEENTER:
            controlState_ |= csHovered;
            return;
        case CM_MOUSELEAVE:
            controlState_ &= ~csHovered;
            return;
        case CM_CANCELMODE:
            controlState_ &= ~(csLButtonDown | csClicked);  // a press that lost the mouse is no click
            return;
        case CM_ENABLEDCHANGED: case CM_TEXTCHANGED: case CM_COLORCHANGED: case CM_FONTCHANGED:
            Invalidate();
            return;
        default:
            DefaultHandler(m);
    }
}

void TControl::DefaultHandler(TMessage& m) { m.Result = 0; }

// The message takes the same WindowProc path as a system message; the caller gets whatever Result
// the handlers left, 0 if none set it.
LRESULT TControl::Perform(UINT msg, WPARAM w, LPARAM l) {
    TMessage m{msg, w, l, 0};
    WindowProc(m);
    return m.Result;
}

// Coordinates are the control's own client coordinates, as RouteMouseToGraphic or the window
// procedure delivers them.
void TControl::HandleMouse(TMessage& m) {
    int x = GET_X_LPARAM(m.LParam), y = GET_Y_LPARAM(m.LParam);
    TShiftState s = MouseShift(m.WParam);
    switch (m.Msg) {
        case WM_LBUTTONDOWN:
            controlState_ |= csLButtonDown | csClicked;
            MouseDown(mbLeft, s, x, y);
            break;
        case WM_LBUTTONDBLCLK:
            // A double click sets csLButtonDown but not csClicked, so the button-up after it fires
            // no Click.
            controlState_ |= csLButtonDown;
            DblClick();
            MouseDown(mbLeft, s | ssDouble, x, y);
            break;
        case WM_LBUTTONUP: {
            // A click needs the press to have started here and the release to fall inside the
            // bounds, right and bottom edges excluded; with width 50, a release at x=50 gives no
            // click.
            bool clicked = (controlState_ & csClicked) && x >= 0 && y >= 0 && x < width_ && y < height_;
            controlState_ &= ~(csLButtonDown | csClicked);
            if (clicked && (controlStyle_ & csClickEvents)) Click();
            MouseUp(mbLeft, s, x, y);
            break;
        }
        case WM_RBUTTONDOWN: MouseDown(mbRight, s, x, y); break;
        case WM_RBUTTONUP:
            MouseUp(mbRight, s, x, y);
            // A window gets WM_CONTEXTMENU for its menu; a graphic control has only this.
            if (popupMenu_ && !dynamic_cast<TWinControl*>(this)) ShowPopupMenuAt(ClientToScreen({x, y}));
            break;
        case WM_MBUTTONDOWN: MouseDown(mbMiddle, s, x, y); break;
        case WM_MBUTTONUP: MouseUp(mbMiddle, s, x, y); break;
        case WM_MOUSEMOVE: MouseMove(s, x, y); break;
    }
    // Runs after the events, so a windowed control's default procedure still sees the mouse
    // message.
    DefaultHandler(m);
}

void TControl::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
    if (OnMouseDown) OnMouseDown(this, b, s, x, y);
}

void TControl::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
    if (OnMouseUp) OnMouseUp(this, b, s, x, y);
}

void TControl::MouseMove(TShiftState s, int x, int y) {
    if (OnMouseMove) OnMouseMove(this, s, x, y);
}

void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

void TControl::Click() {
    if (OnClick) OnClick(this);
}

// Coordinates are in the parent's client area; a hidden control is never hit.
bool TControl::HitTest(int x, int y) const {
    return visible_ && x >= left_ && y >= top_ && x < left_ + width_ && y < top_ + height_;
}

// A windowless control invalidates its own rectangle in the parent's window, asking for a
// background erase unless it is csOpaque.
void TControl::Invalidate() {
    if (!parent_ || !visible_) return;
    HWND h = parent_->WindowHandle();
    if (!h) return;
    RECT r = BoundsRect();
    InvalidateRect(h, &r, !(controlStyle_ & csOpaque));
}

// A graphic control has no window of its own, so updating means flushing the parent's pending
// paint.
void TControl::Update() {
    if (parent_) parent_->Update();
}

// Removing and re-inserting puts the control last in the list, which PaintControls draws last and
// ControlAtPos tests first, so it ends on top for both. For a windowed control RemoveControl
// destroys its window and InsertControl makes it again if the parent has one, then it is raised in
// the z-order.
void TControl::BringToFront() {
    if (!parent_) return;
    TWinControl* p = parent_;
    p->RemoveControl(this);
    p->InsertControl(this);
    if (auto* w = dynamic_cast<TWinControl*>(this); w && w->WindowHandle())
        SetWindowPos(w->WindowHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Invalidate();
}

// ---------------------------------------------------------------- TWinControl

UI_DEFINE_CLASS(TWinControl, TControl::StaticClass(),
                PropBool<TWinControl>("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop))

LRESULT CALLBACK StdWndProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    // Handles every message of a window tied to a control; an exception from a handler is shown
    // and not let out into the system's dispatch, and Result stays as the handlers left it.
    auto* c = static_cast<TWinControl*>(GetPropA(hwnd, kControlProp));
    if (!c) return DefWindowProcA(hwnd, msg, w, l);
    TMessage m{msg, w, l, 0};
    try {
        c->WindowProc(m);
    } catch (const std::exception& e) {
        ShowException(e);
    }
    // WM_NCDESTROY is the last message a window gets, so the tie is undone and handle_ cleared;
    // the handle_ == hwnd check keeps a control that already has a new window from losing it.
    if (msg == WM_NCDESTROY && c->handle_ == hwnd) {
        RemovePropA(hwnd, kControlProp);
        c->handle_ = nullptr;
    }
    return m.Result;
}

// The first message of a new window of ours ties it to the control being created.
LRESULT CALLBACK InitWndProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    // Cleared at once, so a further window made before CreateWindowExA returns is not tied to the
    // same control.
    TWinControl* c = creationControl;
    creationControl = nullptr;
    // A window of our class made without CreateWindowHandle has no control and gets default
    // handling.
    if (!c) return DefWindowProcA(hwnd, msg, w, l);
    c->handle_ = hwnd;
    AttachWindow(hwnd, c);
    // Later messages go straight to StdWndProc; the first one is passed on below so it is not
    // lost.
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&StdWndProc));
    return StdWndProc(hwnd, msg, w, l);
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
    state_ |= csDestroying;
    // Children that this control does not own still must not point at it.
    while (!controls_.empty()) RemoveControl(controls_.back());
    // Child windows were already destroyed by RemoveControl above, so only this control's own
    // window is left.
    DestroyHandle();
}

// Dispatch uses this on WM_PAINT: a system control must go through PaintHandler once it has
// graphic children to draw over it.
bool TWinControl::HasGraphicChildren() const {
    return std::any_of(controls_.begin(), controls_.end(),
                       [](TControl* c) { return dynamic_cast<TGraphicControl*>(c) != nullptr; });
}

// Class description of TScrollingWinControl, with TWinControl as base and no properties, built
// once on first use.
const ClassInfo& ScrollingWinControlClass() {
    static const ClassInfo info{"TScrollingWinControl", &TWinControl::StaticClass(), {}};
    return info;
}

// Only windows carrying the property give a control; a null handle or a foreign window gives
// nullptr.
TWinControl* TWinControl::FromHandle(HWND hwnd) {
    return hwnd ? static_cast<TWinControl*>(GetPropA(hwnd, kControlProp)) : nullptr;
}

// Appending makes the newest child the topmost; a windowed child gets its window now only if this
// control already has one, otherwise CreateWnd makes it later.
void TWinControl::InsertControl(TControl* c) {
    controls_.push_back(c);
    c->parent_ = this;
    if (auto* w = dynamic_cast<TWinControl*>(c); w && handle_) w->Handle();
    ChildBoundsChanged(c);
    c->Invalidate();
}

// Only an aligned child's change re-lays out the siblings.
void TWinControl::ChildBoundsChanged(TControl* child) {
    if (child->Align() != alNone) Realign();
}

// An unknown control is ignored, so removing twice (the destructors of both sides) does no harm.
void TWinControl::RemoveControl(TControl* c) {
    auto it = std::find(controls_.begin(), controls_.end(), c);
    if (it == controls_.end()) return;
    // Invalidated while parent_ is still set, so the child's old area in this window repaints.
    c->Invalidate();
    controls_.erase(it);
    // Hover and capture pointers are cleared so they never refer to a control that has left.
    if (mouseControl_ == c) mouseControl_ = nullptr;
    if (captureControl_ == c) captureControl_ = nullptr;
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
    c->parent_ = nullptr;
}

// Tests from last to first, topmost first; windowed children are skipped because their own windows
// get their mouse messages. allowDisabled is true for cursor lookup and false for mouse routing.
TControl* TWinControl::ControlAtPos(POINT p, bool allowDisabled) const {
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        TControl* c = *it;
        if (dynamic_cast<TWinControl*>(c)) continue;
        if ((allowDisabled || c->Enabled()) && c->HitTest(p.x, p.y)) return c;
    }
    return nullptr;
}

// Base window description: a visible, enabled, tab-stop child at the control's bounds; the window
// class is named after ClassName().
void TWinControl::CreateParams(TCreateParams& p) {
    p.Caption = text_;
    p.Style = WS_CHILD | WS_CLIPSIBLINGS;
    if (controlStyle_ & csAcceptsControls) p.Style |= WS_CLIPCHILDREN;
    if (Visible()) p.Style |= WS_VISIBLE;
    if (!Enabled()) p.Style |= WS_DISABLED;
    if (tabStop_) p.Style |= WS_TABSTOP;
    p.X = left_;
    p.Y = top_;
    p.Width = width_;
    p.Height = height_;
    p.WinClassName = ClassName();
}

// Returns the window, making it on first use.
HWND TWinControl::Handle() {
    // Making the parent's window makes ours too.
    if (!handle_ && parent_) parent_->Handle();
    if (!handle_) CreateWnd();
    return handle_;
}

// Order of creation: description, parent window, the window, InitWnd (font), child windows, then
// layout of aligned children.
void TWinControl::CreateWnd() {
    TCreateParams p;
    CreateParams(p);
    // A child style without an explicit parent window gets the parent control's window, which is
    // created first if needed.
    if ((p.Style & WS_CHILD) && !p.WndParent) {
        if (!parent_) throw Exception("Control '" + Name() + "' has no parent window");
        p.WndParent = parent_->Handle();
    }
    CreateWindowHandle(p);
    // CreateWindowHandle leaves handle_ null when CreateWindowExA fails.
    if (!handle_) throw EOutOfResources("Error creating window of " + ClassName());
    InitWnd();
    // Iterates over a copy, so a change to the child list during creation does not disturb the
    // loop.
    for (TControl* c : std::vector<TControl*>(controls_))
        if (auto* w = dynamic_cast<TWinControl*>(c)) w->Handle();
    AlignControls();
}

// Registers our class under its own name; a system class is superclassed, keeping its
// procedure as the default handler of every message we leave alone.
static WNDPROC RegisterOurClass(const TCreateParams& p) {
    // Returns the procedure that DefaultHandler later calls. If the class is already registered by
    // an earlier control of the same name, the base procedure is looked up again rather than
    // registering twice.
    HINSTANCE inst = GetModuleHandleA(nullptr);
    WNDCLASSA existing;
    if (GetClassInfoA(inst, p.WinClassName.c_str(), &existing)) {
        if (p.BaseClassName.empty()) return DefWindowProcA;
        WNDCLASSA base;
        GetClassInfoA(nullptr, p.BaseClassName.c_str(), &base);
        return base.lpfnWndProc;
    }
    WNDCLASSA wc{};
    WNDPROC def = DefWindowProcA;
    if (!p.BaseClassName.empty()) {
        if (!GetClassInfoA(nullptr, p.BaseClassName.c_str(), &wc))
            throw EOutOfResources("Window class " + p.BaseClassName + " not available");
        def = wc.lpfnWndProc;
        // The superclass is registered for this module only.
        wc.style &= ~CS_GLOBALCLASS;
    } else {
        wc.style = p.ClassStyle;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = p.Background;
    }
    // Every class of ours starts with InitWndProc, so each new window's first message ties it to
    // its control.
    wc.lpfnWndProc = InitWndProc;
    wc.hInstance = inst;
    wc.lpszClassName = p.WinClassName.c_str();
    if (!RegisterClassA(&wc)) throw EOutOfResources("Cannot register window class " + p.WinClassName);
    return def;
}

// defWndProc_ is set before the window exists because messages sent during CreateWindowExA already
// reach DefaultHandler.
void TWinControl::CreateWindowHandle(const TCreateParams& p) {
    defWndProc_ = RegisterOurClass(p);
    creationControl = this;
    HWND h = CreateWindowExA(p.ExStyle, p.WinClassName.c_str(), p.Caption.c_str(), p.Style, p.X, p.Y,
                             p.Width, p.Height, p.WndParent, p.Menu, GetModuleHandleA(nullptr), nullptr);
    creationControl = nullptr;
    if (!h) {
        handle_ = nullptr;
        return;
    }
    handle_ = h;
}

void TWinControl::InitWnd() {
    // The control's font is handed to the window without redraw (FALSE), as it is not yet painted.
    SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Handle()), FALSE);
}

// WM_NCDESTROY in StdWndProc normally clears handle_ and the property during DestroyWindow; the
// check covers a window where that did not happen.
void TWinControl::DestroyWnd() {
    HWND h = handle_;
    DestroyWindow(h);
    if (handle_ == h) {
        RemovePropA(h, kControlProp);
        handle_ = nullptr;
    }
}

// Child windows go first, depth first, then this control's own window.
void TWinControl::DestroyHandle() {
    if (!handle_) return;
    for (TControl* c : controls_)
        if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
    DestroyWnd();
}

// Rebuilds the window from CreateParams only if one exists, so changed styles take effect; without
// a window nothing is done.
void TWinControl::RecreateWnd() {
    if (!handle_) return;
    DestroyHandle();
    Handle();
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
    // Taken before TControl::SetBounds overwrites width_ and height_.
    bool sizeChanged = width != width_ || height != height_;
    TControl::SetBounds(left, top, width, height);
    // Uses the stored values, so a negative size reaches the window as 0.
    if (handle_) MoveWindow(handle_, left_, top_, width_, height_, TRUE);
    // A move alone leaves the children's layout unchanged.
    if (sizeChanged) AlignControls();
}

// What the frame and borders of the window take, before the window exists.
SIZE TWinControl::FrameExtent() const {
    TCreateParams p;
    const_cast<TWinControl*>(this)->CreateParams(p);
    RECT r{0, 0, 0, 0};
    AdjustWindowRectEx(&r, p.Style, p.Menu != nullptr, p.ExStyle);
    return {r.right - r.left, r.bottom - r.top};
}

// Without a window the width is derived from FrameExtent and never below 0; with one,
// GetClientRect's left is always 0, so right is the width.
int TWinControl::ClientWidth() const {
    if (!handle_) return std::max(0, int(width_ - FrameExtent().cx));
    RECT r;
    GetClientRect(handle_, &r);
    return r.right;
}

int TWinControl::ClientHeight() const {
    if (!handle_) return std::max(0, int(height_ - FrameExtent().cy));
    RECT r;
    GetClientRect(handle_, &r);
    return r.bottom;
}

// With a window: width 200 and client width 184 asked to become 100 give 200 + 100 - 184 = 116.
void TWinControl::SetClientSize(int w, int h) {
    if (!handle_) {
        SIZE extra = FrameExtent();
        SetBounds(left_, top_, w + extra.cx, h + extra.cy);
        return;
    }
    SetBounds(left_, top_, width_ + w - ClientWidth(), height_ + h - ClientHeight());
}

void TWinControl::SetText(const String& s) {
    if (handle_) SetWindowTextA(handle_, s.c_str());
    TControl::SetText(s);
}

// Reads the window's text, so edits made in the window are seen. The buffer has room for the
// terminator and is cut to the count actually copied.
String TWinControl::GetText() const {
    if (!handle_) return text_;
    int n = GetWindowTextLengthA(handle_);
    String s(n + 1, '\0');
    n = GetWindowTextA(handle_, s.data(), n + 1);
    s.resize(n);
    return s;
}

void TWinControl::SetEnabled(bool v) {
    if (handle_) EnableWindow(handle_, v);
    TControl::SetEnabled(v);
}

// Hidden children take no space in AlignControls, so an aligned child's visibility change re-lays
// out its parent.
void TWinControl::SetVisible(bool v) {
    TControl::SetVisible(v);
    if (handle_) ShowWindow(handle_, v ? SW_SHOWNA : SW_HIDE);
    if (parent_ && Align() != alNone) parent_->Realign();
}

void TWinControl::Invalidate() {
    // A windowed control invalidates its whole client area.
    if (handle_) InvalidateRect(handle_, nullptr, !(controlStyle_ & csOpaque));
}

void TWinControl::Update() {
    if (handle_) UpdateWindow(handle_);
}

bool TWinControl::Focused() const { return handle_ && GetFocus() == handle_; }

// Creates the window if needed before giving it the focus.
void TWinControl::SetFocus() { ::SetFocus(Handle()); }

void TWinControl::Realign() {
    if (handle_) AlignControls();
}

// aligning_ stops re-entry, since each child's SetBounds calls ChildBoundsChanged and Realign.
// Alignments go top, bottom, left, right, client, each cutting a strip from r; with client
// 300x200, a top child 30 high and a left child 80 wide, the top one gets (0,0,300,30), the left
// one (0,30,80,170) and a client child (80,30,220,170).
void TWinControl::AlignControls() {
    if (aligning_ || !handle_) return;
    aligning_ = true;
    RECT r{0, 0, ClientWidth(), ClientHeight()};
    for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (TControl* c : controls_) {
            if (c->Align() != a || !c->Visible()) continue;
            switch (a) {
                case alTop: c->SetBounds(r.left, r.top, r.right - r.left, c->Height()); r.top += c->Height(); break;
                case alBottom: r.bottom -= c->Height(); c->SetBounds(r.left, r.bottom, r.right - r.left, c->Height()); break;
                case alLeft: c->SetBounds(r.left, r.top, c->Width(), r.bottom - r.top); r.left += c->Width(); break;
                case alRight: r.right -= c->Width(); c->SetBounds(r.right, r.top, c->Width(), r.bottom - r.top); break;
                default: c->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top); break;
            }
        }
    }
    aligning_ = false;
}

// Mouse messages first update the hover state, then go to a graphic child if one takes them; only
// the rest reach this window's Dispatch.
void TWinControl::WndProc(TMessage& m) {
    if (IsMouseMessage(m.Msg)) {
        POINT p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
        if (m.Msg == WM_MOUSEMOVE) UpdateMouseHover(p);
        if (RouteMouseToGraphic(m)) return;
    }
    if (m.Msg == WM_CAPTURECHANGED && captureControl_ && reinterpret_cast<HWND>(m.LParam) != handle_) {
        // Something else took the mouse (a menu that a press opened tracks it itself): the
        // child that held it lets go, and the mouse goes to what lies under it again.
        std::exchange(captureControl_, nullptr)->Perform(CM_CANCELMODE);
    }
    if (m.Msg == WM_MOUSELEAVE) {
        // Tracking has ended, so the next mouse move arms it again.
        trackingLeave_ = false;
        if (mouseControl_) {
            TControl* old = mouseControl_;
            mouseControl_ = nullptr;
            old->Perform(CM_MOUSELEAVE);
        }
        // The hovered graphic child leaves first, then the window itself.
        Perform(CM_MOUSELEAVE);
    }
    TControl::WndProc(m);
}

void TWinControl::UpdateMouseHover(POINT p) {
    // The first move after entering arms TrackMouseEvent so WM_MOUSELEAVE will come, and the
    // window gets CM_MOUSEENTER.
    if (!trackingLeave_ && handle_) {
        TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, handle_, 0};
        if (TrackMouseEvent(&t)) trackingLeave_ = true;
        Perform(CM_MOUSEENTER);
    }
    // While a child holds the mouse it stays the hovered one even when the pointer is off it.
    TControl* now = captureControl_ ? captureControl_ : ControlAtPos(p, false);
    if (now == mouseControl_) return;
    TControl* old = mouseControl_;
    mouseControl_ = now;
    if (old) old->Perform(CM_MOUSELEAVE);
    if (now) now->Perform(CM_MOUSEENTER);
}

// Mouse messages over a graphic child go to that child, in its own coordinates; a child
// that got the button down keeps the mouse until the button goes up.
bool TWinControl::RouteMouseToGraphic(TMessage& m) {
    POINT p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
    TControl* target = captureControl_ ? captureControl_ : ControlAtPos(p, false);
    if (!target) return false;
    // A double click counts as a press, so it starts capture too.
    bool down = m.Msg == WM_LBUTTONDOWN || m.Msg == WM_LBUTTONDBLCLK;
    if (down && (target->ControlStyle() & csCaptureMouse)) {
        captureControl_ = target;
        // Window capture keeps the mouse messages coming here after the pointer leaves, for the
        // child that holds it.
        SetCapture(handle_);
    }
    // Capture ends on button up, but target was chosen above, so the capturing child still gets
    // this message and its MouseUp.
    if (m.Msg == WM_LBUTTONUP && captureControl_) {
        captureControl_ = nullptr;
        ReleaseCapture();
    }
    if (m.Msg == WM_SETCURSOR) return false;
    // Coordinates become the child's own: a press at (40,25) over a child at (30,20) reaches it as
    // (10,5).
    m.Result = target->Perform(m.Msg, m.WParam, MAKELPARAM(p.x - target->Left(), p.y - target->Top()));
    return true;
}

void TWinControl::Dispatch(TMessage& m) {
    switch (m.Msg) {
        case WM_PAINT:
            // A system control with nothing of ours on it paints itself.
            if (defWndProc_ != DefWindowProcA && !HasGraphicChildren()) break;
            PaintHandler(m);
            return;
        // Our own classes fill the background with the control colour and report it erased; system
        // controls erase themselves.
        case WM_ERASEBKGND:
            if (defWndProc_ == DefWindowProcA) {
                RECT r;
                GetClientRect(handle_, &r);
                HBRUSH b = CreateSolidBrush(ColorToRGB(color_));
                FillRect(reinterpret_cast<HDC>(m.WParam), &r, b);
                DeleteObject(b);
                m.Result = 1;
                return;
            }
            break;
        case WM_SETCURSOR:
            // Only over the client area: the cursor of the graphic child under the mouse, disabled
            // ones included, or else this control's; crDefault leaves the choice to default
            // handling.
            if (LOWORD(m.LParam) == HTCLIENT) {
                POINT p;
                GetCursorPos(&p);
                ::ScreenToClient(handle_, &p);
                TControl* c = ControlAtPos(p, true);
                int cur = c ? c->Cursor() : Cursor();
                if (cur != crDefault) {
                    ::SetCursor(CursorHandle(cur));
                    m.Result = TRUE;
                    return;
                }
            }
            break;
        case WM_COMMAND:
            // A child window's notification carries its handle in LParam and is reflected to it as
            // CN_COMMAND so the child handles its own events; menu and accelerator commands have
            // LParam 0 and go on.
            if (m.LParam) {
                if (TWinControl* c = FromHandle(reinterpret_cast<HWND>(m.LParam)); c && c != this) {
                    m.Result = c->Perform(CN_COMMAND, m.WParam, m.LParam);
                    return;
                }
            }
            break;
        case WM_NOTIFY:
            // Same reflection for WM_NOTIFY, with the sender taken from the header's hwndFrom.
            if (auto* hdr = reinterpret_cast<NMHDR*>(m.LParam)) {
                if (TWinControl* c = FromHandle(hdr->hwndFrom); c && c != this) {
                    m.Result = c->Perform(CN_NOTIFY, m.WParam, m.LParam);
                    return;
                }
            }
            break;
        case WM_HSCROLL: case WM_VSCROLL:
        case WM_CTLCOLORBTN: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSTATIC: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORDLG: case WM_CTLCOLORMSGBOX:
            // Scroll and colour messages go to the child as CN_BASE plus the message, so e.g. the
            // child can answer with its own brush.
            if (m.LParam) {
                if (TWinControl* c = FromHandle(reinterpret_cast<HWND>(m.LParam)); c && c != this) {
                    m.Result = c->Perform(CN_BASE + m.Msg, m.WParam, m.LParam);
                    return;
                }
            }
            break;
        case WM_DRAWITEM: case WM_MEASUREITEM: case WM_DELETEITEM: case WM_COMPAREITEM: {
            // The child window comes from the item struct; WM_MEASUREITEM has none, so it is
            // looked up by the control id in WParam.
            HWND child = nullptr;
            if (m.Msg == WM_DRAWITEM) child = reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam)->hwndItem;
            else if (m.Msg == WM_DELETEITEM) child = reinterpret_cast<DELETEITEMSTRUCT*>(m.LParam)->hwndItem;
            else if (m.Msg == WM_COMPAREITEM) child = reinterpret_cast<COMPAREITEMSTRUCT*>(m.LParam)->hwndItem;
            else if (m.WParam) child = GetDlgItem(handle_, int(m.WParam));
            if (TWinControl* c = FromHandle(child); c && c != this) {
                m.Result = c->Perform(CN_BASE + m.Msg, m.WParam, m.LParam);
                return;
            }
            break;
        }
        case WM_SIZE:
            // Default handling first, then the aligned children are laid out for the new size.
            DefaultHandler(m);
            AlignControls();
            return;
        case WM_CONTEXTMENU:
            // Only when this window itself was clicked; the keyboard's menu key gives (-1,-1), and
            // the menu then opens at the client area's top-left.
            if (PopupMenu() && reinterpret_cast<HWND>(m.WParam) == handle_) {
                POINT p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
                if (p.x == -1 && p.y == -1) p = ClientToScreen({0, 0});
                ShowPopupMenuAt(p);
                return;
            }
            break;
        case CM_ENABLEDCHANGED: case CM_TEXTCHANGED: case CM_COLORCHANGED:
            Invalidate();
            return;
        case CM_DIALOGCHAR:
            // Alt and a letter: the first control whose caption marks it takes it.
            for (TControl* c : std::vector<TControl*>(controls_)) {
                if (c->Perform(CM_DIALOGCHAR, m.WParam, m.LParam)) {
                    m.Result = 1;
                    return;
                }
            }
            m.Result = 0;
            return;
        case CM_FONTCHANGED:
            // WM_SETFONT with TRUE makes the window redraw with the new font.
            if (handle_) SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Handle()), TRUE);
            return;
    }
    TControl::Dispatch(m);
}

// Without a window the result is 0; otherwise a superclassed system control's own procedure
// handles it, or DefWindowProcA for our own classes.
void TWinControl::DefaultHandler(TMessage& m) {
    if (!handle_) {
        m.Result = 0;
        return;
    }
    m.Result = CallWindowProcA(defWndProc_ ? defWndProc_ : DefWindowProcA, handle_, m.Msg, m.WParam, m.LParam);
}

// Answer to a reflected colour message: text and background colours are set on the child's DC, and
// brush_ is kept in the control so the returned handle stays valid after return.
LRESULT TWinControl::ControlColor(HDC dc) {
    SetTextColor(dc, ColorToRGB(font_.Color()));
    SetBkColor(dc, ColorToRGB(color_));
    brush_.SetColor(color_);
    return reinterpret_cast<LRESULT>(brush_.Handle());
}

void TWinControl::PaintHandler(TMessage& m) {
    PAINTSTRUCT ps;
    // A DC in WParam means painting into that DC and no BeginPaint/EndPaint pair; otherwise the
    // pending update is painted.
    HDC dc = m.WParam ? reinterpret_cast<HDC>(m.WParam) : BeginPaint(handle_, &ps);
    int saved = SaveDC(dc);
    // Windowed children paint themselves; keep the parent's drawing off them.
    for (TControl* c : controls_) {
        auto* w = dynamic_cast<TWinControl*>(c);
        if (w && w->Visible() && w->WindowHandle())
            ExcludeClipRect(dc, w->Left(), w->Top(), w->Left() + w->Width(), w->Top() + w->Height());
    }
    PaintWindow(dc);
    // The clip excluding windowed children is dropped before graphic children are drawn over the
    // window's own painting.
    RestoreDC(dc, saved);
    PaintControls(dc);
    if (!m.WParam) EndPaint(handle_, &ps);
    m.Result = 0;
}

// A system control paints itself into the given DC through its own procedure; for our own classes
// nothing is drawn here.
void TWinControl::PaintWindow(HDC dc) {
    TMessage m{WM_PAINT, reinterpret_cast<WPARAM>(dc), 0, 0};
    if (defWndProc_ != DefWindowProcA) DefaultHandler(m);
}

// Paints graphic children in list order from `first`, or all of them, so later ones cover earlier
// ones. Each is clipped to its rectangle with the origin moved so it draws from (0,0), and is
// skipped when hidden, empty or outside the DC's clip.
void TWinControl::PaintControls(HDC dc, TControl* first) {
    auto it = first ? std::find(controls_.begin(), controls_.end(), first) : controls_.begin();
    for (; it != controls_.end(); ++it) {
        auto* g = dynamic_cast<TGraphicControl*>(*it);
        if (!g || !g->Visible() || g->Width() <= 0 || g->Height() <= 0) continue;
        RECT r = g->BoundsRect();
        if (!RectVisible(dc, &r)) continue;
        int saved = SaveDC(dc);
        IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
        POINT org;
        OffsetViewportOrgEx(dc, r.left, r.top, &org);
        g->PaintTo(dc);
        RestoreDC(dc, saved);
    }
}

// ---------------------------------------------------------------- TCustomControl

UI_DEFINE_CLASS(TCustomControl, TWinControl::StaticClass())

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {}

// The canvas wraps the DC only while Paint runs, then lets it go, so it never keeps a DC that
// EndPaint releases.
void TCustomControl::PaintWindow(HDC dc) {
    canvas_.SetHandle(dc);
    canvas_.Font().Assign(font_);
    canvas_.Brush().SetColor(color_);
    Paint();
    canvas_.SetHandle(nullptr);
}

// ---------------------------------------------------------------- TGraphicControl

UI_DEFINE_CLASS(TGraphicControl, TControl::StaticClass())

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {}

// Same canvas set-up as TCustomControl, with the DC given by the parent's PaintControls.
void TGraphicControl::PaintTo(HDC dc) {
    canvas_.SetHandle(dc);
    canvas_.Font().Assign(font_);
    canvas_.Brush().SetColor(color_);
    Paint();
    canvas_.SetHandle(nullptr);
}

void TGraphicControl::Dispatch(TMessage& m) {
    if (m.Msg == WM_PAINT) {
        // A WM_PAINT sent to a graphic control must carry a DC in WParam, as it has no window to
        // begin painting on.
        PaintTo(reinterpret_cast<HDC>(m.WParam));
        return;
    }
    TControl::Dispatch(m);
}

// ---------------------------------------------------------------- TUtilWindow

TUtilWindow::TUtilWindow(TWndMethod proc, bool messageOnly) : proc_(std::move(proc)) {
    static const char kClass[] = "TPUtilWindow";
    HINSTANCE inst = GetModuleHandleA(nullptr);
    WNDCLASSA wc{};
    // The class is registered only once; later utility windows reuse it.
    if (!GetClassInfoA(inst, kClass, &wc)) {
        wc.lpfnWndProc = Proc;
        wc.hInstance = inst;
        wc.lpszClassName = kClass;
        RegisterClassA(&wc);
    }
    // HWND_MESSAGE gives a message-only window with nothing on screen; otherwise a hidden popup
    // tool window.
    hwnd_ = CreateWindowExA(WS_EX_TOOLWINDOW, kClass, "", WS_POPUP, 0, 0, 0, 0, messageOnly ? HWND_MESSAGE : nullptr,
                            nullptr, inst, nullptr);
    if (!hwnd_) throw EOutOfResources("Cannot create a utility window");
    // The property is set only after creation, so messages sent during CreateWindowExA get default
    // handling in Proc.
    SetPropA(hwnd_, kControlProp, this);
}

TUtilWindow::~TUtilWindow() {
    if (hwnd_) {
        // Removed before DestroyWindow, so messages during destruction get default handling and
        // never reach the callback.
        RemovePropA(hwnd_, kControlProp);
        DestroyWindow(hwnd_);
    }
}

// An exception from the callback is shown and not let out into the system's dispatch.
LRESULT CALLBACK TUtilWindow::Proc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    auto* self = static_cast<TUtilWindow*>(GetPropA(hwnd, kControlProp));
    if (!self || !self->proc_) return DefWindowProcA(hwnd, msg, w, l);
    TMessage m{msg, w, l, 0};
    try {
        self->proc_(m);
    } catch (const std::exception& e) {
        ShowException(e);
    }
    return m.Result;
}

// Lets the callback pass on messages it does not handle.
void TUtilWindow::Default(TMessage& m) {
    m.Result = DefWindowProcA(hwnd_, m.Msg, m.WParam, m.LParam);
}

}  // namespace ui
