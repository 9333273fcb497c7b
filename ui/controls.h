// Controls: the parent tree, windowed controls with lazily created windows, graphic controls
// painted by their parent, and the one window procedure that hands every message of our
// windows to the object's replaceable WindowProc.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "classes.h"
#include "graphics.h"

namespace ui {

struct TMessage {
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    LRESULT Result;
};
using TWndMethod = std::function<void(TMessage&)>;

// Class-library messages, with their customary numbers.
enum : UINT {
    CM_BASE = 0xB000,
    CM_ACTIVATE = CM_BASE + 0,
    CM_DEACTIVATE = CM_BASE + 1,
    CM_GOTFOCUS = CM_BASE + 2,
    CM_LOSTFOCUS = CM_BASE + 3,
    CM_CANCELMODE = CM_BASE + 4,
    CM_DIALOGKEY = CM_BASE + 5,
    CM_DIALOGCHAR = CM_BASE + 6,
    CM_FOCUSCHANGED = CM_BASE + 7,
    CM_PARENTFONTCHANGED = CM_BASE + 8,
    CM_PARENTCOLORCHANGED = CM_BASE + 9,
    CM_HITTEST = CM_BASE + 10,
    CM_VISIBLECHANGED = CM_BASE + 11,
    CM_ENABLEDCHANGED = CM_BASE + 12,
    CM_COLORCHANGED = CM_BASE + 13,
    CM_FONTCHANGED = CM_BASE + 14,
    CM_CURSORCHANGED = CM_BASE + 15,
    CM_CTL3DCHANGED = CM_BASE + 16,
    CM_PARENTCTL3DCHANGED = CM_BASE + 17,
    CM_TEXTCHANGED = CM_BASE + 18,
    CM_MOUSEENTER = CM_BASE + 19,
    CM_MOUSELEAVE = CM_BASE + 20,
    CM_MENUCHANGED = CM_BASE + 21,
    CM_APPKEYDOWN = CM_BASE + 22,
    CM_APPSYSCOMMAND = CM_BASE + 23,
    CM_BUTTONPRESSED = CM_BASE + 24,
    CM_SHOWINGCHANGED = CM_BASE + 25,
    CM_ENTER = CM_BASE + 26,
    CM_EXIT = CM_BASE + 27,
    CM_DESIGNHITTEST = CM_BASE + 28,
    CM_ICONCHANGED = CM_BASE + 29,
    CM_WANTSPECIALKEY = CM_BASE + 30,
    CM_INVOKEHELP = CM_BASE + 31,
    CM_WINDOWHOOK = CM_BASE + 32,
    CM_RELEASE = CM_BASE + 33,

    // Notifications a parent reflects back to the child window they concern.
    CN_BASE = 0xBC00,
    CN_CHARTOITEM = CN_BASE + WM_CHARTOITEM,
    CN_COMMAND = CN_BASE + WM_COMMAND,
    CN_COMPAREITEM = CN_BASE + WM_COMPAREITEM,
    CN_CTLCOLORBTN = CN_BASE + WM_CTLCOLORBTN,
    CN_CTLCOLORDLG = CN_BASE + WM_CTLCOLORDLG,
    CN_CTLCOLOREDIT = CN_BASE + WM_CTLCOLOREDIT,
    CN_CTLCOLORLISTBOX = CN_BASE + WM_CTLCOLORLISTBOX,
    CN_CTLCOLORMSGBOX = CN_BASE + WM_CTLCOLORMSGBOX,
    CN_CTLCOLORSCROLLBAR = CN_BASE + WM_CTLCOLORSCROLLBAR,
    CN_CTLCOLORSTATIC = CN_BASE + WM_CTLCOLORSTATIC,
    CN_DELETEITEM = CN_BASE + WM_DELETEITEM,
    CN_DRAWITEM = CN_BASE + WM_DRAWITEM,
    CN_HSCROLL = CN_BASE + WM_HSCROLL,
    CN_MEASUREITEM = CN_BASE + WM_MEASUREITEM,
    CN_NOTIFY = CN_BASE + WM_NOTIFY,
    CN_VKEYTOITEM = CN_BASE + WM_VKEYTOITEM,
    CN_VSCROLL = CN_BASE + WM_VSCROLL,
    CN_KEYDOWN = CN_BASE + WM_KEYDOWN,
    CN_CHAR = CN_BASE + WM_CHAR,
};

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftFlag : unsigned {
    ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64
};
using TShiftState = unsigned;
unsigned KeyboardShiftState();  // Shift, Alt and Control held down now

using TMouseEvent = std::function<void(TObject* sender, TMouseButton button, TShiftState shift,
                                       int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;

// Cursor identifiers, as the class library numbers them.
enum : int { crDefault = 0, crArrow = -2, crIBeam = -4, crHandPoint = -21 };
HCURSOR CursorHandle(int cursor);

enum ControlStyleFlag : unsigned {
    csAcceptsControls = 1, csCaptureMouse = 2, csClickEvents = 4, csOpaque = 8,
    csSetCaption = 16, csDoubleClicks = 32, csParentBackground = 64
};
enum ControlStateFlag : unsigned { csLButtonDown = 1, csClicked = 2, csCreating = 4, csHovered = 8 };

class TWinControl;
class TPopupMenu;

class TControl : public TComponent {
    UI_CLASS()
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* parent);

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
    virtual void SetBounds(int left, int top, int width, int height);
    RECT BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }
    virtual int ClientWidth() const { return width_; }
    virtual int ClientHeight() const { return height_; }
    RECT ClientRect() const { return {0, 0, ClientWidth(), ClientHeight()}; }
    POINT ClientToScreen(POINT p) const;
    POINT ScreenToClient(POINT p) const;
    // Origin of this control's client area in the coordinates of its nearest window.
    POINT ClientOrigin() const;
    TAlign Align() const { return align_; }
    void SetAlign(TAlign a);

    String Caption() const { return GetText(); }
    void SetCaption(const String& s) { SetText(s); }
    virtual String GetText() const { return text_; }
    virtual void SetText(const String& s);
    String Hint() const { return hint_; }
    void SetHint(const String& s) { hint_ = s; }
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool v) { showHint_ = v; }
    TColor Color() const { return color_; }
    void SetColor(TColor c);
    TFont& Font() { return font_; }
    const TFont& Font() const { return font_; }
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool v);
    bool Visible() const { return visible_; }
    virtual void SetVisible(bool v);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    int Cursor() const { return cursor_; }
    void SetCursor(int c) { cursor_ = c; }
    TPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenu* m);
    bool Transparent() const { return transparent_; }
    virtual void SetTransparent(bool v);
    unsigned ControlStyle() const { return controlStyle_; }
    unsigned ControlState() const { return controlState_; }

    // The replaceable message entry: default WndProc. A subclasser saves it, puts its own and
    // calls the saved one for what it leaves alone.
    TWndMethod WindowProc;
    virtual void WndProc(TMessage& m);
    virtual void Dispatch(TMessage& m);
    virtual void DefaultHandler(TMessage& m);
    LRESULT Perform(UINT msg, WPARAM w = 0, LPARAM l = 0);

    virtual void Invalidate();
    virtual void Update();
    void Repaint() { Invalidate(); Update(); }
    virtual void Click();
    void BringToFront();

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

    // Whether a point of the parent's client area hits this control.
    virtual bool HitTest(int x, int y) const;

protected:
    void Notification(TComponent* component, bool removing) override;
    virtual void MouseDown(TMouseButton b, TShiftState s, int x, int y);
    virtual void MouseUp(TMouseButton b, TShiftState s, int x, int y);
    virtual void MouseMove(TShiftState s, int x, int y);
    virtual void DblClick();
    void HandleMouse(TMessage& m);
    void ShowPopupMenuAt(POINT screen);

    unsigned controlStyle_ = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks;
    unsigned controlState_ = 0;
    TWinControl* parent_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    String text_;
    TColor color_ = clBtnFace;
    TFont font_;

private:
    TAlign align_ = alNone;
    String hint_;
    bool showHint_ = false;
    bool enabled_ = true;
    bool visible_ = true;
    bool transparent_ = false;
    int cursor_ = crDefault;
    TPopupMenu* popupMenu_ = nullptr;
    friend class TWinControl;
};

struct TCreateParams {
    String Caption;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    int X = 0, Y = 0, Width = 0, Height = 0;
    HWND WndParent = nullptr;
    HMENU Menu = nullptr;
    UINT ClassStyle = CS_DBLCLKS;
    HBRUSH Background = nullptr;
    String WinClassName;      // the registered class, by default the control's ClassName()
    String BaseClassName;     // a system class to superclass ("BUTTON", "EDIT"), or empty
};

class TWinControl : public TControl {
    UI_CLASS()
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;

    HWND Handle();  // creates the window (and its parents') when it does not exist yet
    HWND WindowHandle() const { return handle_; }  // without creating
    bool HandleAllocated() const { return handle_ != nullptr; }
    void HandleNeeded() { Handle(); }
    void DestroyHandle();
    void RecreateWnd();
    static TWinControl* FromHandle(HWND hwnd);  // our control of a window, or null

    const std::vector<TControl*>& Controls() const { return controls_; }
    int ControlCount() const { return static_cast<int>(controls_.size()); }
    void InsertControl(TControl* c);
    void RemoveControl(TControl* c);
    TControl* ControlAtPos(POINT p, bool allowDisabled) const;  // graphic children only

    void SetBounds(int left, int top, int width, int height) override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetClientSize(int w, int h);
    void SetText(const String& s) override;
    String GetText() const override;
    void SetEnabled(bool v) override;
    void SetVisible(bool v) override;
    void Invalidate() override;
    void Update() override;
    bool Focused() const;
    virtual void SetFocus();
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool v) { tabStop_ = v; }
    void Realign();
    // A child moved, changed size or arrived; containers that depend on their children's
    // extent (scroll boxes) follow here.
    virtual void ChildBoundsChanged(TControl* child);

    void WndProc(TMessage& m) override;
    void Dispatch(TMessage& m) override;
    void DefaultHandler(TMessage& m) override;

    // Paints the graphic children onto a DC of this window's client area.
    void PaintControls(HDC dc, TControl* first = nullptr);

protected:
    virtual void CreateParams(TCreateParams& params);
    virtual void CreateWnd();
    virtual void CreateWindowHandle(const TCreateParams& params);
    virtual void DestroyWnd();
    // Runs right after the window exists: fonts, texts and states the window must be told.
    virtual void InitWnd();
    virtual void PaintWindow(HDC dc);
    void PaintHandler(TMessage& m);
    // Answers a system control's colour question (WM_CTLCOLOR*): its font colour on its Color.
    LRESULT ControlColor(HDC dc);
    bool HasGraphicChildren() const;
    SIZE FrameExtent() const;
    void AlignControls();
    void UpdateMouseHover(POINT client);
    WNDPROC defWndProc_ = nullptr;
    bool tabStop_ = false;
    TBrush brush_;  // the Color, for the platform to paint the control's background

private:
    bool RouteMouseToGraphic(TMessage& m);
    HWND handle_ = nullptr;
    std::vector<TControl*> controls_;
    TControl* mouseControl_ = nullptr;  // the control under the mouse, for enter/leave
    TControl* captureControl_ = nullptr;
    bool trackingLeave_ = false;
    bool aligning_ = false;

    friend LRESULT CALLBACK InitWndProc(HWND, UINT, WPARAM, LPARAM);
    friend LRESULT CALLBACK StdWndProc(HWND, UINT, WPARAM, LPARAM);
};

// The customary ancestor of forms and scroll boxes, which has no class of its own here.
const ClassInfo& ScrollingWinControlClass();

// A windowed control that paints itself on a canvas.
class TCustomControl : public TWinControl {
    UI_CLASS()
public:
    explicit TCustomControl(TComponent* owner);
    TCanvas& Canvas() { return canvas_; }

protected:
    virtual void Paint() {}
    void PaintWindow(HDC dc) override;
    TCanvas canvas_;
};

// A control without a window: the parent paints it and routes the mouse to it.
class TGraphicControl : public TControl {
    UI_CLASS()
public:
    explicit TGraphicControl(TComponent* owner);
    TCanvas& Canvas() { return canvas_; }
    // Called by the parent with a DC whose origin is this control's top-left corner.
    void PaintTo(HDC dc);
    void Dispatch(TMessage& m) override;

protected:
    virtual void Paint() {}
    TCanvas canvas_;
};

// Tells the user of an error that escaped a message handler; the program goes on, as it must
// not end because one command failed. Defined with the application object.
void ShowException(const std::exception& e);

// A hidden window serving a non-visual component (timers, the tray icon, sockets).
class TUtilWindow {
public:
    // A message-only window (messageOnly) is made in a fraction of the time of a hidden
    // top-level one under Wine, which gives every top-level window a window of the X server;
    // but it hears no broadcasts and owns no menus.
    explicit TUtilWindow(TWndMethod proc, bool messageOnly = false);
    ~TUtilWindow();
    TUtilWindow(const TUtilWindow&) = delete;
    TUtilWindow& operator=(const TUtilWindow&) = delete;
    HWND Handle() const { return hwnd_; }
    // The proc sees every message; what it leaves alone it hands to this.
    void Default(TMessage& m);

private:
    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
    HWND hwnd_ = nullptr;
    TWndMethod proc_;
};

}  // namespace ui
