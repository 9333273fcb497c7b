/*
 * Skins a native window, and its form when there is one: it subclasses the window, hooks the
 * form's procedure when the skin has a main menu, and subclasses the MDI client of an MDI parent.
 * Each window message passes through three phases. Phase one runs even without a skinned frame,
 * phase two runs for framed windows that are not plain child windows, and phase three runs only
 * while PhaseThreeOn allows it. Anything left unhandled goes to the saved procedure. State moves
 * from stNew through SkinStart to stSkinned, passes stResizing or stRefreshing while the frame is
 * fitted, and becomes stDestroying and then stDead at WM_NCDESTROY. Detach undoes the attach by
 * restoring caption styles, the native menu and size, the form colour and the window region.
 */
#include "skinform.h"

#include <algorithm>

#include "skindata.h"
#include "skindraw.h"
#include "skinmanager.h"
#include "controls/dispatch.h"
#include "controls/skincontrol.h"
#include "ui/subclass.h"

namespace skin {

namespace {

// The skin's non-client painting switch is off while the platform rebuilds a menu, and is
// given back whatever happens meanwhile.
class NCPaintOff {
public:
    // The flag's value is saved before it is zeroed, and the destructor writes it back on any exit
    // from the scope. Copying is deleted so that only one guard restores the flag.
    explicit NCPaintOff(uint8_t& flag) : flag_(flag), saved_(flag) { flag_ = 0; }
    ~NCPaintOff() { flag_ = saved_; }
    NCPaintOff(const NCPaintOff&) = delete;
    NCPaintOff& operator=(const NCPaintOff&) = delete;

private:
    uint8_t& flag_;
    uint8_t saved_;
};

// Counts a frame's procedure on the stack for as long as one of its messages is handled.
class ProcedureDepth {
public:
    // Nested messages handled while one is still on the stack raise the count above one; the
    // destructor lowers it again on every exit.
    explicit ProcedureDepth(int& depth) : depth_(depth) { ++depth_; }
    ~ProcedureDepth() { --depth_; }
    ProcedureDepth(const ProcedureDepth&) = delete;
    ProcedureDepth& operator=(const ProcedureDepth&) = delete;

private:
    int& depth_;
};

}  // namespace

UI_DEFINE_CLASS(TWinSkinForm, ui::TComponent::StaticClass())

SIZE TWinSkinForm::WindowSize(HWND window) {
    // The outer size, frame included: a window rectangle from (100,50) to (500,350) gives 400 by
    // 300.
    RECT r;
    GetWindowRect(window, &r);
    return {r.right - r.left, r.bottom - r.top};
}

// The title bar and menu painter get a reference back to this frame. The caption font is read from
// the system's non-client metrics straight away.
TWinSkinForm::TWinSkinForm(ui::TCustomForm* owner)
    : ui::TComponent(owner), TitleBar(std::make_unique<TTitleBar>(*this)),
      menuPainter_(std::make_unique<TSkinMenuPainter>(*this)) {
    LoadCaptionFont();
}

// The objects that point back at the frame go first.
TWinSkinForm::~TWinSkinForm() {
    // When the form is being destroyed, its hook is not removed. Subclasses are removed only from
    // windows that still exist, and the frame is unlisted from the manager by its Handle last.
    FreeSkinControls();
    MenuBar.reset();
    FreeSysButtons();
    TitleBar.reset();
    menuPainter_.reset();
    if (formHooked_ && Form && !Form->Destroying()) Form->UnhookWindowProc(this);
    if (subclassed_ && IsWindow(Handle)) ui::UnsubclassWindow(Handle, this);
    if (mdiClientSubclassed_ && IsWindow(MDIClient)) ui::UnsubclassWindow(MDIClient, this);
    if (TSkinManage* manager = SkinManager()) manager->UnlistWindow(Handle);
}

// ---------------------------------------------------------------- attach and detach

void TWinSkinForm::AttachForm(TSkinData* skinData, ui::TCustomForm* form) {
    // Form is set before AttachWindow, so that call skins the form's components rather than bare
    // child windows. The colour saved here is the one Detach and DetachControls put back.
    Form = form;
    form->SetPropText("AutoScroll", "False");
    if (skinData->Has(xcMainMenu)) {
        form->HookWindowProc(this, [this](ui::TMessage& m, const ui::TWndMethod& next) { FormWndProc(m, next); });
        formHooked_ = true;
    }
    AttachWindow(skinData);
    SavedColor = form->Color();
    form->SetColor(skinData->Colours.ButtonFace);
    if (skinData->Has(xcMainMenu)) menuPainter_->SetPopupMenusOwnerDraw(true);
}

void TWinSkinForm::AttachWindow(TSkinData* skinData) {
    // A second attach to a window that is already subclassed does nothing.
    if (subclassed_) return;
    SkinData = skinData;
    FrameOn = skinData->Has(xcMainMenu);
    // This is the style before SetCaptionStyles strips the caption; WM_STYLECHANGED keeps it
    // current afterwards.
    StyleCopy = DWORD(GetWindowLongA(Handle, GWL_STYLE));
    const DWORD exStyle = DWORD(GetWindowLongA(Handle, GWL_EXSTYLE));
    LeftScroll = exStyle & WS_EX_LEFTSCROLLBAR;
    NativeSysMenu = GetSystemMenu(Handle, FALSE);
    LoadWindowIcon(IconBitmap);
    Caption = GetWindowCaption(Handle);
    WindowClass = WindowClassName(Handle);
    OwnerWindow = GetWindow(Handle, GW_OWNER);
    GetClientRect(Handle, &ClientSize);
    const SIZE size = WindowSize(Handle);
    // The native frame is the window size less the client size: a 416 by 339 window with a 400 by
    // 300 client gives 16 by 39, which ResizeToNative adds back on detach.
    NativeFrame = {size.cx - ClientSize.right, size.cy - ClientSize.bottom};
    // The system-menu button counts when the style has WS_SYSMENU or when the window has a system
    // menu handle.
    TitleButtonFlags = ((StyleCopy & WS_SYSMENU) || NativeSysMenu ? tbSystemMenu : 0) |
                       (StyleCopy & WS_MINIMIZEBOX ? tbMinimise : 0) |
                       (StyleCopy & WS_MAXIMIZEBOX ? tbMaximise : 0);
    TitleBar->BuildSystemMenu();
    ReadWindowState();
    FindMDIClient();
    // This runs after FindMDIClient has set Kind to wkNormal or wkMDIParent, so an MDI child is
    // always recorded as one.
    if (exStyle & WS_EX_MDICHILD) Kind = wkMDIChild;
    BorderKind = BorderKindOf(StyleCopy);
    if (Kind == wkMDIParent) {
        // The skin's MenuUpdate setting is kept here because WM_MDICREATE clears it and
        // WM_MDIDESTROY puts it back.
        MDIMenuUpdate = skinData->MenuUpdate;
        mdiClientSubclassed_ = ui::SubclassWindow(MDIClient, this, [this](HWND h, UINT msg, WPARAM w, LPARAM l) {
            return MDIClientWndProc(h, msg, w, l);
        });
    }
    if (FrameOn) {
        NativeMenu = GetMenu(Handle);
        // MDI children get no skin menu bar; their menus are merged into the parent's.
        if (NativeMenu && !IsMDIChild()) CreateMenuBar();
        const TSkinManage* manager = SkinManager();
        // Caption bits stay while the window is minimised, or when it is an MDI child and the
        // manager is in maximised-child mode.
        if (!(IsMDIChild() && manager && manager->MDIChildMax) && WindowState != fwMinimised)
            SetCaptionStyles(false);
        LoadFrameMetrics();
    }
    // The window procedure is installed after the fields above are filled, since SkinWndProc reads
    // them.
    subclassed_ = ui::SubclassWindow(Handle, this, [this](HWND h, UINT msg, WPARAM w, LPARAM l) {
        return SkinWndProc(h, msg, w, l);
    });
    if (Form)
        SkinComponentsOf(*this, *Form);
    else
        SkinChildWindows(*this);
    InvalidateRect(Handle, nullptr, TRUE);
}

void TWinSkinForm::CreateMenuBar() {
    // The height comes from the system's menu metric. If the form owns several TMainMenu
    // components, the last one found becomes VCLMenu.
    MenuBar = std::make_unique<TWinSkinMenu>(*this);
    Frame.MenuHeight = GetSystemMetrics(SM_CYMENU);
    if (Form)
        for (ui::TComponent* c : Form->Components())
            if (auto* menu = dynamic_cast<ui::TMainMenu*>(c)) MenuBar->VCLMenu = menu;
    MenuBar->BuildFromHandle();
}

void TWinSkinForm::Unsubclass() {
    // Both flags are cleared unconditionally, so calling this again does nothing.
    if (formHooked_ && Form) Form->UnhookWindowProc(this);
    formHooked_ = false;
    if (subclassed_) ui::UnsubclassWindow(Handle, this);
    subclassed_ = false;
}

void TWinSkinForm::UnsubclassMDIClient() {
    if (mdiClientSubclassed_) ui::UnsubclassWindow(MDIClient, this);
    mdiClientSubclassed_ = false;
}

// A frameless attach only undoes its controls and hooks. A framed one undoes everything in
// reverse: the timer, the subclass, the controls, the popups, the colour, the caption styles and
// the native menu, then the size and the region.
void TWinSkinForm::Detach() {
    if (!FrameOn) {
        DetachControls();
        return;
    }
    if (!subclassed_) return;
    TitleBar->HoverTimer.SetEnabled(false);
    Unsubclass();
    FreeSkinControls();
    menuPainter_->SetPopupMenusOwnerDraw(false);
    if (Form && State != stDestroying) Form->SetColor(SavedColor);
    SetCaptionStyles(true);
    // The native menu handle is read from MenuBar, so it is set back before MenuBar is freed.
    if (MenuBar) SetMenu(Handle, MenuBar->MenuHandle);
    MenuBar.reset();
    UnsubclassMDIClient();
    TitleCache.SetSize(0, 0);
    // Plain child windows and windows being destroyed keep their current size.
    if (State != stDestroying && (IsMDIChild() || !(StyleCopy & WS_CHILD))) ResizeToNative();
    if (RegionSet) SetWindowRgn(Handle, nullptr, TRUE);
    RegionSet = false;
}

// The window keeps its client area and takes its native frame back.
void TWinSkinForm::ResizeToNative() {
    // SetWindowPos places a child in its parent's client coordinates, so an MDI child's screen
    // position is converted. For example, 420 by 330 with a skin frame of 8 by 30 and a native
    // frame of 16 by 39 becomes 428 by 339.
    RECT r;
    GetWindowRect(Handle, &r);
    POINT at{r.left, r.top};
    if (IsMDIChild()) ScreenToClient(GetParent(Handle), &at);
    SetWindowPos(Handle, nullptr, at.x, at.y, r.right - r.left - Frame.Width() + NativeFrame.cx,
                 r.bottom - r.top - Frame.Height() + NativeFrame.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Runs from WM_NCDESTROY. Styles, size, region and colour are left as they are, since the window
// is going away.
void TWinSkinForm::DetachOnDestroy() {
    if (!FrameOn) {
        DetachControls();
        return;
    }
    TitleBar->HoverTimer.SetEnabled(false);
    Unsubclass();
    FreeSkinControls();
    // A form that lives on (its window recreated) keeps no item drawn by this frame.
    if (Form && !Form->Destroying()) menuPainter_->SetPopupMenusOwnerDraw(false);
    MenuBar.reset();
    TitleCache.SetSize(0, 0);
}

// A form may be freed from inside one of its messages that passes through this frame (a
// released form): the frame leaves the form's ownership with the window's last message and
// waits in the manager's list, dead, until no message of it is being handled.
void TWinSkinForm::LeaveForm() {
    // The frame is removed from the form's components only when the form owns it, so freeing the
    // form does not free the frame while one of its messages is still running.
    if (!Form) return;
    if (Owner() == Form) Form->RemoveComponent(this);
    Form = nullptr;
}

void TWinSkinForm::DetachControls() {
    FreeSkinControls();
    TitleBar->HoverTimer.SetEnabled(false);
    menuPainter_->SetPopupMenusOwnerDraw(false);
    if (Form && State != stDestroying) Form->SetColor(SavedColor);
    Unsubclass();
    UnsubclassMDIClient();
    if (!Form || State == stDestroying) return;
    // Every control on the form is invalidated so that it repaints without the skin.
    for (ui::TComponent* c : Form->Components())
        if (auto* control = dynamic_cast<ui::TControl*>(c)) control->Invalidate();
}

void TWinSkinForm::RefreshSkin() {
    if (Form) {
        // The form and any forms it owns take the new skin's button-face colour before each
        // control is told of the change.
        Form->SetColor(SkinData->Colours.ButtonFace);
        for (ui::TComponent* c : Form->Components())
            if (auto* nested = dynamic_cast<ui::TCustomForm*>(c)) nested->SetColor(SkinData->Colours.ButtonFace);
    }
    for (TSkinControl* control : Controls) control->SkinChanged();
    State = stRefreshing;
    if (FrameOn) {
        menuPainter_->SetPopupMenusOwnerDraw(true);
        // FitFrame runs while State is stRefreshing. State becomes stSkinned before UpdateRegion,
        // and without a frame it goes straight to stSkinned.
        FitFrame(true);
        State = stSkinned;
        UpdateRegion();
    }
    State = stSkinned;
}

void TWinSkinForm::FreeSysButtons() { SysButtons.clear(); }

bool TWinSkinForm::AddSkinControl(TSkinControl* control) {
    // A control already in the list is not added again: the result is true for a duplicate and
    // false for a new entry.
    if (std::find(Controls.begin(), Controls.end(), control) != Controls.end()) return true;
    Controls.push_back(control);
    return false;
}

void TWinSkinForm::RemoveSkinControl(TSkinControl* control) {
    // This removes the last occurrence. std::next(last).base() turns the reverse iterator into a
    // forward one that points at the same element.
    const auto last = std::find(Controls.rbegin(), Controls.rend(), control);
    if (last != Controls.rend()) Controls.erase(std::next(last).base());
    // Clearing the hot button here means a freed control is never sent a mouse-leave.
    if (HotButton == control) HotButton = nullptr;
}

void TWinSkinForm::PurgeDeadControls() {
    // The walk goes backward, and the bounds check keeps i valid if a deletion shrinks the list.
    for (size_t i = Controls.size(); i-- > 0;)
        if (i < Controls.size() && Controls[i]->AttachState == asDead) delete Controls[i];
}

// Each subclasser gives its control back; one whose window is dead has nothing to give.
void TWinSkinForm::FreeSkinControls() {
    HotButton = nullptr;
    while (!Controls.empty()) {
        // Each control is erased from the list before it is deleted, so the list never holds a
        // freed pointer. A dead control skips RestoreColor.
        TSkinControl* control = Controls.front();
        if (control->AttachState != asDead) control->RestoreColor();
        Controls.erase(Controls.begin());
        delete control;
    }
}

void TWinSkinForm::DropHotButton() {
    // The field is cleared before the control is notified, so a re-entrant call finds no hot
    // button.
    TSkinControl* hot = HotButton;
    HotButton = nullptr;
    if (hot) hot->SendMouseLeave();
}

void TWinSkinForm::RedrawWindowNow(HWND window) {
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

void TWinSkinForm::FrameChanged() {
    // Frame-changed with no move or size makes the system recalculate the non-client area, and
    // that WM_NCCALCSIZE reaches NCCalcSize in phase three.
    SetWindowPos(Handle, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TWinSkinForm::SetCaptionStyles(bool restore) {
    const TSkinManage* manager = SkinManager();
    // In maximised-child mode an MDI child keeps its native caption.
    if (!restore && IsMDIChild() && manager && manager->MDIChildMax) return;
    DWORD style = DWORD(GetWindowLongA(Handle, GWL_STYLE));
    if (restore) {
        if (TitleButtonFlags & tbSystemMenu) style |= WS_SYSMENU;
        if (TitleButtonFlags & tbMinimise) style |= WS_MINIMIZEBOX;
        if (TitleButtonFlags & tbMaximise) style |= WS_MAXIMIZEBOX;
        // Restoring puts back only the bits recorded in TitleButtonFlags and removedCaption_.
        if (TitleButtonFlags & tbCaptionRemoved) style |= removedCaption_;
    } else if (OwnerWindow) {
        // An owned window keeps its caption but loses the minimise, maximise and system-menu bits.
        style &= ~(WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_SYSMENU);
    } else if (style & WS_CAPTION) {
        // Only the caption bits the window had come back: a pop-up without border gets none.
        TitleButtonFlags |= tbCaptionRemoved;
        removedCaption_ = style & WS_CAPTION;
        style &= ~WS_CAPTION;
    }
    SetWindowLongA(Handle, GWL_STYLE, LONG(style));
}

std::string TWinSkinForm::GetWindowCaption(HWND window) {
    // The ANSI caption is read into a zeroed 1000-byte buffer, so a longer caption is cut to 999
    // characters.
    char text[1000] = {};
    SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

void TWinSkinForm::ReadWindowState() {
    WINDOWPLACEMENT p{};
    p.length = sizeof p;
    GetWindowPlacement(Handle, &p);
    // Three minimised show commands map to fwMinimised and only SW_SHOWMAXIMIZED maps to
    // fwMaximised; every other value counts as fwNormal.
    switch (p.showCmd) {
        case SW_SHOWMINIMIZED: case SW_MINIMIZE: case SW_SHOWMINNOACTIVE: WindowState = fwMinimised; break;
        case SW_SHOWMAXIMIZED: WindowState = fwMaximised; break;
        default: WindowState = fwNormal;
    }
}

void TWinSkinForm::FindMDIClient() {
    // Direct children are scanned in z-order. The first child of class MDIClient makes this an MDI
    // parent and is also recorded in the manager.
    Kind = wkNormal;
    for (HWND child = GetTopWindow(Handle); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (WindowClassName(child) != "MDIClient") continue;
        Kind = wkMDIParent;
        MDIClient = child;
        if (TSkinManage* manager = SkinManager()) manager->MDIClientWindow = child;
        return;
    }
}

void TWinSkinForm::LoadCaptionFont() {
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = 340;  // the size every platform since Windows 95 accepts
    // The old font is released first, so a failed query leaves no caption font.
    captionFont_.reset();
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 340, &metrics, 0))
        captionFont_.reset(CreateFontIndirectA(&metrics.lfCaptionFont));
}

void TWinSkinForm::LoadWindowIcon(ui::TBitmap& bitmap) {
    // The bitmap is filled with the key colour first, so pixels the icon does not cover stay
    // transparent. The small icon is preferred to the big one, and a resource copy at small-icon
    // size to a scaled copy.
    const int cx = GetSystemMetrics(SM_CXSMICON), cy = GetSystemMetrics(SM_CYSMICON);
    bitmap.SetSize(cx, cy);
    HDC dc = bitmap.Canvas().Handle();
    ui::BrushPtr key(CreateSolidBrush(SkinKeyColour));
    RECT all{0, 0, cx, cy};
    FillRect(dc, &all, key.get());
    auto icon = reinterpret_cast<HICON>(SendMessageA(Handle, WM_GETICON, ICON_SMALL, 0));
    if (!icon) icon = reinterpret_cast<HICON>(SendMessageA(Handle, WM_GETICON, ICON_BIG, 0));
    if (icon) {
        HANDLE copy = CopyImage(icon, IMAGE_ICON, cx, cy, LR_COPYFROMRESOURCE);
        if (!copy) copy = CopyImage(icon, IMAGE_ICON, cx, cy, 0);
        DrawIconEx(dc, 0, 0, copy ? static_cast<HICON>(copy) : icon, cx, cy, 0, nullptr, DI_NORMAL);
        if (copy) DestroyIcon(static_cast<HICON>(copy));
        return;
    }
    if (!SkinData->DefaultIcon.Empty()) {
        bitmap.Assign(SkinData->DefaultIcon);
        return;
    }
    const TSkinManage* manager = SkinManager();
    if (!manager) return;
    // As a fallback, the loop keeps overwriting, so the last main-form skin with a default icon
    // wins.
    for (const TSkinData* data : manager->SkinDatas())
        if (data && data->SkinFormtype == sfMainform && !data->DefaultIcon.Empty()) bitmap.Assign(data->DefaultIcon);
}

// ---------------------------------------------------------------- the window procedures

void TWinSkinForm::CallSavedProc(ui::TMessage& m) {
    // The message goes to the next procedure in the subclass chain, and its answer becomes the
    // result.
    m.Result = ui::DefSubclassProc(Handle, m.Msg, m.WParam, m.LParam);
}

LRESULT TWinSkinForm::SkinWndProc(HWND, UINT msg, WPARAM w, LPARAM l) {
    ProcedureDepth running(depth_);
    ui::TMessage m{msg, w, l, 0};
    // Phase one runs first, even for frameless or child windows. Plain child windows then get only
    // default handling.
    if (PhaseOne(m)) return m.Result;
    if (!FrameOn) {
        CallSavedProc(m);
        return m.Result;
    }
    if (!IsMDIChild() && (StyleCopy & WS_CHILD)) {
        CallSavedProc(m);
        return m.Result;
    }
    if (PhaseTwo(m)) return m.Result;
    // Phase three runs only while PhaseThreeOn allows it. A message it declines still gets default
    // handling.
    if (!PhaseThreeOn() || !PhaseThree(m)) CallSavedProc(m);
    return m.Result;
}

bool TWinSkinForm::PhaseOne(ui::TMessage& m) {
    switch (m.Msg) {
        case WM_ERASEBKGND:
            EraseBackground(m);
            return true;
        case WM_STYLECHANGED:
            // Only changes to GWL_STYLE are copied; extended style changes leave StyleCopy alone.
            if (int(m.WParam) == GWL_STYLE) StyleCopy = reinterpret_cast<STYLESTRUCT*>(m.LParam)->styleNew;
            CallSavedProc(m);
            return true;
        case WM_NCDESTROY:
            // During the detach, State is stDestroying, which stops colour restoring and resizing.
            // It becomes stDead only after default handling, and the form is released last.
            State = stDestroying;
            DetachOnDestroy();
            CallSavedProc(m);
            State = stDead;
            LeaveForm();
            return true;
        case WM_CTLCOLORBTN:
            CallSavedProc(m);
            // Transparent background mode is set after the default handler, so windows with no
            // form keep it.
            if (!Form) SetBkMode(reinterpret_cast<HDC>(m.WParam), TRANSPARENT);
            return true;
        case WM_CTLCOLORSTATIC:
            CallSavedProc(m);
            if (!Form) SetBkMode(reinterpret_cast<HDC>(m.WParam), TRANSPARENT);
            // Static controls always get the skin brush, whatever the default handler returned.
            m.Result = reinterpret_cast<LRESULT>(SkinData->SkinBrush());
            return true;
        case WM_SKINQUERY:
            // Any message sender can learn from this reply that the window is skinned.
            m.Result = 1;
            return true;
    }
    return false;
}

bool TWinSkinForm::PhaseTwo(ui::TMessage& m) {
    switch (m.Msg) {
        case WM_SIZE: HandleSize(m); return true;
        // Activation is recorded but not consumed, so WM_NCACTIVATE goes on to phase three or to
        // the default handler.
        case WM_ACTIVATE: case WM_NCACTIVATE: Active = LOBYTE(m.WParam); return false;
        case WM_GETMINMAXINFO: GetMinMaxInfo(m); return true;
        case WM_WINDOWPOSCHANGED:
            ReadWindowState();
            CallSavedProc(m);
            return true;
        case WM_COMMAND: CommandToSysCommand(m); return true;
        case WM_SYSCOMMAND: SysCommand(m); return true;
        case WM_SKINSTART: SkinStart(); return true;
        case ui::CM_MENUCHANGED: MenuChanged(m); return true;
    }
    return false;
}

bool TWinSkinForm::PhaseThreeOn() const {
    // Before SkinStart, while minimised, or as a maximised MDI child, the window gets native
    // non-client handling.
    return State != stNew && WindowState != fwMinimised && !(IsMDIChild() && WindowState == fwMaximised);
}

bool TWinSkinForm::PhaseThree(ui::TMessage& m) {
    switch (m.Msg) {
        case WM_NCACTIVATE: NCActivate(m); return true;
        // The menu painter reports whether it handled the item; an unhandled one falls back to the
        // default handler.
        case WM_MEASUREITEM: return menuPainter_->MeasureMenuItem(m);
        case WM_DRAWITEM: return menuPainter_->DrawMenuItemMessage(m);
        case WM_NCMOUSEMOVE: case WM_NCLBUTTONDOWN: case WM_NCLBUTTONUP: case WM_NCRBUTTONDOWN: return NCMouse(m);
        case WM_NCCALCSIZE: NCCalcSize(m); return true;
        case WM_NCHITTEST: NCHitTest(m); return true;
        case WM_NCPAINT: PaintNonClient(m); return true;
        case WM_NCLBUTTONDBLCLK: NCDoubleClick(); return true;
        case WM_SKINPAINTFRAME: PaintFrame(nullptr); return true;
    }
    return false;
}

// The title bar handles the message, or hands it on (a button-down with its hit-test code changed).
bool TWinSkinForm::NCMouse(ui::TMessage& m) {
    bool handled = false;
    switch (m.Msg) {
        case WM_NCMOUSEMOVE: handled = TitleBar->HandleNCMouseMove(m); break;
        case WM_NCLBUTTONDOWN: handled = TitleBar->HandleNCLButtonDown(m); break;
        case WM_NCLBUTTONUP: handled = TitleBar->HandleNCLButtonUp(m); break;
        // Only WM_NCRBUTTONDOWN reaches this default, since PhaseThree routes just four messages
        // here.
        default: handled = TitleBar->HandleNCRButtonDown(m);
    }
    if (handled) m.Result = 0;
    return handled;
}

void TWinSkinForm::FormWndProc(ui::TMessage& m, const ui::TWndMethod& next) {
    ProcedureDepth running(depth_);
    switch (m.Msg) {
        case ui::CM_DIALOGCHAR:
            // A dialog character goes to the skin menu bar first, for its accelerators, and goes
            // on only if the bar does not take it.
            if (!MenuBar || !MenuBar->HandleDialogChar(m)) next(m);
            return;
        case WM_SETTEXT:
            next(m);
            // The caption text changed, so the frame is recalculated and repainted after the
            // default handling.
            FrameChanged();
            return;
        case WM_SKINREFRESH:
            // The refresh message is consumed here and not passed on.
            RefreshSkin();
            return;
        default:
            next(m);
    }
}

LRESULT TWinSkinForm::MDIClientWndProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    TSkinManage* manager = SkinManager();
    switch (msg) {
        case WM_NCDESTROY: {
            // Default handling runs first, then the subclass is removed.
            const LRESULT r = ui::DefSubclassProc(hwnd, msg, w, l);
            UnsubclassMDIClient();
            return r;
        }
        case WM_NCCALCSIZE:
            // While framed, the client's scroll-bar style bits are cleared before each size
            // calculation.
            if (FrameOn) SetWindowLongA(hwnd, GWL_STYLE, GetWindowLongA(hwnd, GWL_STYLE) & ~(WS_VSCROLL | WS_HSCROLL));
            return ui::DefSubclassProc(hwnd, msg, w, l);
        case WM_MDICREATE: {
            // WM_MDICREATE returns the new child's handle. That handle is kept for WM_MDISETMENU
            // and WM_MDIREFRESHMENU.
            SkinData->MenuUpdate = false;
            const LRESULT r = ui::DefSubclassProc(hwnd, msg, w, l);
            NewMDIChild = reinterpret_cast<HWND>(r);
            return r;
        }
        case WM_MDIDESTROY: {
            const LRESULT r = ui::DefSubclassProc(hwnd, msg, w, l);
            if (FrameOn && manager) {
                BOOL maximised = FALSE;
                // The manager's maximised-child mode follows whichever child is now active and
                // whether it is maximised.
                const LRESULT active = SendMessageA(hwnd, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximised));
                manager->SetMdiMax(active && maximised);
            }
            // Once no living MDI child is left, the saved MenuUpdate setting comes back and the
            // bar is rebuilt from its menu.
            if (MenuBar && !LivingMDIChildren()) {
                SkinData->MenuUpdate = MDIMenuUpdate;
                MenuBar->BuildFromMenu();
            }
            return r;
        }
        case WM_MDITILE: case WM_MDICASCADE:
            // Tiling or cascading ends maximised-child mode.
            if (FrameOn && manager && manager->MDIChildMax) manager->SetMdiMax(false);
            return ui::DefSubclassProc(hwnd, msg, w, l);
        case WM_MDISETMENU: {
            const LRESULT r = ui::DefSubclassProc(hwnd, msg, w, l);
            if (!FrameOn) return r;
            // The bar is rebuilt from the window's menu when a new frame menu differs from the
            // bar's, or when a child was just created. The native menu is then taken off the
            // window.
            if (w && MenuBar && (reinterpret_cast<HMENU>(w) != MenuBar->MenuHandle || NewMDIChild))
                MenuBar->BuildFromMDIMenu(GetMenu(Handle));
            SetMenu(Handle, nullptr);
            return r;
        }
        case WM_MDIREFRESHMENU: {
            const LRESULT r = ui::DefSubclassProc(hwnd, msg, w, l);
            // The new child is skinned and a frame repaint is posted. Clearing NewMDIChild makes
            // this happen once per child.
            if (NewMDIChild) {
                if (manager) manager->SkinWindow(NewMDIChild);
                PostMessageA(Handle, WM_SKINPAINTFRAME, 0, 0);
                NewMDIChild = nullptr;
            }
            return r;
        }
    }
    return ui::DefSubclassProc(hwnd, msg, w, l);
}

bool TWinSkinForm::LivingMDIChildren() const {
    const TSkinManage* manager = SkinManager();
    if (!manager) return false;
    for (const TWinSkinForm* frame : manager->Windows())
        if (frame->IsMDIChild() && frame->State != stDead) return true;
    return false;
}

// ---------------------------------------------------------------- phase handlers

void TWinSkinForm::HandleSize(ui::TMessage& m) {
    // The default handler runs first. Size codes other than these three leave WindowState as it
    // is.
    CallSavedProc(m);
    switch (m.WParam) {
        case SIZE_RESTORED: WindowState = fwNormal; break;
        case SIZE_MINIMIZED: WindowState = fwMinimised; break;
        case SIZE_MAXIMIZED: WindowState = fwMaximised; break;
    }
    if (WindowState == fwMinimised) return;
    const TSkinManage* manager = SkinManager();
    // No region is made for a minimised window, or for an MDI child that is maximised or in the
    // manager's maximised mode.
    if (IsMDIChild() && ((manager && manager->MDIChildMax) || WindowState != fwNormal)) return;
    // No region is made before SkinStart or while FitFrame runs under stResizing.
    if (State == stSkinned || State == stRefreshing) UpdateRegion();
}

void TWinSkinForm::SkinStart() {
    const TSkinManage* manager = SkinManager();
    // This runs once from stNew. An MDI child in maximised mode gets its native caption back.
    // Otherwise the frame is fitted under stResizing, so WM_SIZE makes no region, and one region
    // follows.
    if (State == stNew) {
        if (IsMDIChild() && manager && manager->MDIChildMax) {
            SetCaptionStyles(true);
            FrameChanged();
        } else if (WindowState != fwMinimised && BorderKind != bkNone) {
            State = stResizing;
            FitFrame(false);
            State = stSkinned;
            UpdateRegion();
        }
    }
    State = stSkinned;
    TitleBar->HoverTimer.SetEnabled(true);
}

void TWinSkinForm::MenuChanged(ui::TMessage& m) {
    {
        // Non-client painting is off only while the default handler rebuilds the menu.
        NCPaintOff off(SkinData->NCPaintEnabled);
        CallSavedProc(m);
    }
    if (MenuBar && SkinData->MenuUpdate && GetMenu(Handle)) {
        MenuBar->MenuHandle = GetMenu(Handle);
        MenuBar->BuildFromHandle();
    }
}

void TWinSkinForm::CommandToSysCommand(ui::TMessage& m) {
    // A WM_COMMAND whose low word is one of these system commands is posted back as WM_SYSCOMMAND;
    // any other command goes to the default handler.
    switch (LOWORD(m.WParam)) {
        case SC_SIZE: case SC_MOVE: case SC_MINIMIZE: case SC_MAXIMIZE: case SC_NEXTWINDOW:
        case SC_PREVWINDOW: case SC_CLOSE: case SC_RESTORE:
            PostMessageA(Handle, WM_SYSCOMMAND, LOWORD(m.WParam), 0);
            return;
    }
    CallSavedProc(m);
}

void TWinSkinForm::SysCommand(ui::TMessage& m) {
    // The low four bits of a system command are masked off before comparing.
    const WPARAM command = m.WParam & 0xFFF0;
    const WORD key = LOWORD(m.LParam);
    // Alt alone does not enter the native menu mode; Alt+Space and Alt+"-" still open the
    // system menu.
    if (!Tracking && command == SC_KEYMENU && key != ' ' && key != '-' && !GetCapture() &&
        (key == 0 || (MenuBar && MenuBar->FindAccelItem(key)))) {
        // Swallowed when not tracking and nothing holds capture: key 0 is Alt on its own, and the
        // other case is a key for which the menu bar finds an accelerator item.
        m.Result = 1;
        return;
    }
    // Alt+Space opens the skin's system menu under the window's top-left corner: the window has
    // no native caption to open one from.
    if (command == SC_KEYMENU && key == ' ' && SkinData->Has(xcSystemMenu) && !IsMDIChild()) {
        RECT r;
        GetWindowRect(Handle, &r);
        // The menu opens at the window corner moved by the frame's left and top: a window at
        // (100,200) with a frame of 4 and 30 opens it at (104,230).
        TitleBar->ShowSystemMenu({r.left + Frame.Left, r.top + Frame.Top});
        m.Result = 0;
        return;
    }
    switch (command) {
        case SC_MINIMIZE:
            WindowState = fwMinimised;
            // An MDI child gets its native caption back when minimised and loses it again on
            // restore. WindowState changes before the default handler runs.
            if (IsMDIChild()) SetCaptionStyles(true);
            break;
        case SC_MAXIMIZE: WindowState = fwMaximised; break;
        case SC_RESTORE:
            WindowState = fwNormal;
            if (IsMDIChild()) SetCaptionStyles(false);
            break;
    }
    CallSavedProc(m);
}

void TWinSkinForm::NCActivate(ui::TMessage& m) {
    // Losing activation drops the hot button. The hover timer runs only while active, and the
    // reply is 1 without default handling.
    Active = LOBYTE(m.WParam);
    if (!Active) DropHotButton();
    TitleBar->HoverTimer.SetEnabled(Active != 0);
    // An MDI child repaints its skin frame only in the normal state.
    if (!IsMDIChild() || WindowState == fwNormal) PaintFrame(nullptr);
    m.Result = 1;
}

void TWinSkinForm::NCDoubleClick() {
    // Any non-normal state is restored; a normal window is maximised only if it has a maximise
    // box.
    if (WindowState != fwNormal)
        TitleBar->RestoreWindow();
    else if (TitleButtonFlags & tbMaximise)
        TitleBar->ToggleMaximize();
}

void TWinSkinForm::EraseBackground(ui::TMessage& m) {
    // After the default erase, a window without a form is filled with the skin brush and reports
    // the background as erased.
    CallSavedProc(m);
    if (Form) return;
    RECT r;
    GetClientRect(Handle, &r);
    FillRect(reinterpret_cast<HDC>(m.WParam), &r, SkinData->SkinBrush());
    m.Result = 1;
}

}  // namespace skin
