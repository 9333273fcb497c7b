/*
 * Places, paints and drives the title bar of a skinned window. Free functions decide whether a
 * title button shows (two visibility codes plus its action), where it sits (by its Align) and
 * where the caption goes; TTitleBar feeds them the frame's state and paints buttons as frames cut
 * from skin picture strips. PaintCaption stores CaptionRect, which LayoutSysButtons reads, while
 * LayoutSysButtons stores RightButtonsLeft, which PaintCaption reads, so each works from the
 * other's last result. Non-client mouse messages go through ObjectAt to a TNCObject, which keeps
 * the frame's single HotObject and repaints itself. A release over the hot title button runs
 * SysButtonAction.
 */
#include "titlebar.h"

#include <windowsx.h>

#include <algorithm>

#include "menubar.h"
#include "popupmenu.h"
#include "skindata.h"
#include "skindraw.h"
#include "skinform.h"
#include "skinmanager.h"
#include "ui/sysutils.h"

namespace skin {

namespace {

bool HasPicture(const TDataSkinSysButton& b) { return !b.Image.Empty(); }
// The picture is a strip of FrameCount frames side by side: 64 pixels wide with 4 frames gives 16,
// and a FrameCount of 0 is treated as 1.
int FrameWidth(const TDataSkinSysButton& b) { return b.Image.Width() / std::max(b.FrameCount, 1); }

// One visibility code; `second` chooses the rule of Visibility1 where the two differ.
bool VisibilityRule(int code, bool second, const TDataSkinSysButton& button, const TTitleState& s) {
    const bool sysMenu = s.TitleButtonFlags & tbSystemMenu, maxBox = s.TitleButtonFlags & tbMaximise,
               minBox = s.TitleButtonFlags & tbMinimise;
    switch (code) {
        // Code 0 always passes as the second rule. As the first rule it hides the button on modal
        // borders and, for any action but 0 (close), also needs the system-menu flag.
        case 0: return second || (s.BorderKind != bkModal && (button.Action != 0 || sysMenu));
        case 1: return s.WindowState == fwMaximised;
        case 2: return s.WindowState != fwMaximised;
        case 3: return s.Active;
        case 4: return !s.Active;
        case 6: return maxBox && (second || sysMenu);
        case 7: return !maxBox;
        case 8: return minBox && (second || sysMenu);
        case 9: return !minBox;
        // Shows a button only while a maximised MDI child puts its buttons in a menu-bar row of
        // nonzero height.
        case 100: return s.ActiveChildMaximised && s.MenuHeight > 0;
    }
    // Codes not listed above pass only in 200..2000, so 5 or 150 hides the button and 300 shows
    // it.
    return code >= 200 && code <= 2000;
}

}  // namespace

bool TitleButtonVisible(const TDataSkinSysButton& button, const TTitleState& state) {
    const bool first = VisibilityRule(button.Visibility, false, button, state);
    // A Visibility1 of 100 means no second condition: Visibility 3 with Visibility1 100 shows the
    // button only while the window is active.
    const bool second = button.Visibility1 == 100 ? first : VisibilityRule(button.Visibility1, true, button, state);
    if (!first || !second) return false;
    // Maximise and minimise buttons also need their flag, whatever their visibility codes say.
    if (button.Action == 1 && !(state.TitleButtonFlags & tbMaximise)) return false;
    if (button.Action == 2 && !(state.TitleButtonFlags & tbMinimise)) return false;
    return true;
}

RECT TitleButtonRect(const TDataSkinSysButton& button, int w, int h, const TTitleLayout& l) {
    int dx = 0, dy = button.Ycoord;
    switch (button.Align) {
        case 0: dx = button.Xcoord; break;
        // Xcoord counts from the right edge: Width 400, Xcoord 30 and w 20 give 370..390.
        case 1: dx = l.Width - button.Xcoord; break;
        case 2: case 8: dx = l.CaptionRect.left - w - button.Xcoord; break;
        case 3: case 9: dx = l.CaptionRect.right + button.Xcoord; break;
        case 100:
            dx = l.LeftScroll ? button.Xcoord + l.Frame.Left + l.MenuBarLeftWidth
                              : l.Width - button.Xcoord - l.Frame.Right - l.MenuBarLeftWidth;
            // Centres the picture in the menu-bar row: MenuHeight 20, h 14 and Frame.Top 24 give
            // dy 27.
            dy = (l.Frame.MenuHeight - h) / 2 + l.Frame.Top;
            break;
        // Any other Align puts the button at the window's top-left corner.
        default: dy = 0;
    }
    return {dx, dy, dx + w, dy + h};
}

RECT CaptionRectOf(const RECT& t, SIZE text, const TDataSkinTitle& title, bool leftScroll, bool popup,
                   int rightButtonsLeft) {
    // Starts at t's top-left corner, with the text size widened by both text-background ends.
    RECT r{t.left, t.top, t.left + text.cx + title.TXTBackleft + title.TXTBackRight, t.top + text.cy};
    const int W = t.right - t.left, H = t.bottom - t.top, w = r.right - r.left, h = r.bottom - r.top;
    int dx = 0;
    // Left scrolling forces right alignment. An alignment other than 0..2 leaves dx at 0.
    switch (leftScroll ? 2 : title.TextAlignment) {
        case 0: dx = title.TextShift(); break;
        case 1: dx = (W - w) / 2; break;
        case 2: dx = W - title.TextRightClip() - w; break;
    }
    // A 300 x 20 title with a 110 x 14 caption and alignment 1 gives dx 95 and dy 3 plus half of
    // TextShiftVert.
    OffsetRect(&r, dx, (H - h) / 2 + title.TextShiftVert() / 2);
    if (popup) {
        // For pop-up windows the right end only ever grows, to 5 pixels short of the right
        // buttons; a rightButtonsLeft of 0 changes nothing.
        if (rightButtonsLeft - 5 > r.right) r.right = rightButtonsLeft - 5;
    } else if (t.right - title.TextRightClip() < r.right) {
        r.right = t.right - title.TextRightClip();
    }
    return r;
}

// ---------------------------------------------------------------- hot objects

TNCObject::~TNCObject() {
    // Drops the frame's hot pointer so that it never points at a destroyed object.
    if (Frame.HotObject == this) Frame.HotObject = nullptr;
}

void TNCObject::NCMouseDown() {
    // The previous hot object gets its leave repaint first, even when this object is hidden.
    if (Frame.HotObject && Frame.HotObject != this) Frame.HotObject->NCMouseLeave();
    if (!Visible) return;
    Frame.HotObject = this;
    HotState = hsPressed;
    PaintObject();
}

void TNCObject::NCMouseUp() {
    if (!Visible) return;
    // Returns to the hot look without touching HotObject.
    HotState = hsHot;
    PaintObject();
}

void TNCObject::NCMouseMove() {
    // Repeated moves over the hot object neither repaint it nor undo a pressed look.
    if (Frame.HotObject == this) return;
    if (Frame.HotObject) Frame.HotObject->NCMouseLeave();
    if (!Visible) return;
    Frame.HotObject = this;
    HotState = hsHot;
    PaintObject();
}

void TNCObject::NCMouseLeave() {
    if (!Visible) return;
    Frame.HotObject = nullptr;
    HotState = hsNormal;
    PaintObject();
}

// HotState doubles as the strip frame: normal 1, pressed 2, hot 3.
void TWinSysButton::PaintObject() {
    if (Frame.TitleBar) Frame.TitleBar->PaintSysButton(*this, HotState);
}

// ---------------------------------------------------------------- the title bar

TTitleBar::TTitleBar(TWinSkinForm& frame) : HoverTimer(nullptr), DoubleClickTime(GetDoubleClickTime()), frame_(frame) {
    HoverTimer.SetEnabled(false);
    // Every 250 ms a tick checks whether the cursor has left the hot object.
    HoverTimer.SetInterval(250);
    HoverTimer.OnTimer = [this](ui::TObject*) { HoverTimerTick(); };
}

// Stopped so that no tick reaches this bar once it is gone.
TTitleBar::~TTitleBar() { HoverTimer.SetEnabled(false); }

TTitleState TTitleBar::State() const {
    // ActiveChildMaximised asks the MDI client each time, so every call sends a message.
    return {frame_.BorderKind, frame_.WindowState, frame_.Active != 0, frame_.TitleButtonFlags,
            ActiveChildMaximised(), frame_.Frame.MenuHeight};
}

bool TTitleBar::SysButtonVisible(TWinSysButton& button) {
    // The result is cached on the button, and the mouse handlers check it through Visible.
    button.Visible = TitleButtonVisible(button.Definition, State());
    return button.Visible;
}

void TTitleBar::PaintCaption(HDC dc, const RECT& t) {
    TDataSkinTitle& title = frame_.SkinData->Title;
    const bool active = frame_.Active != 0;
    HGDIOBJ oldFont = SelectObject(dc, frame_.CaptionFont() ? frame_.CaptionFont() : GetStockObject(DEFAULT_GUI_FONT));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(
        dc, ui::ColorToRGB(active ? frame_.SkinData->Colours.TitleTextActive : frame_.SkinData->Colours.TitleTextNoActive));
    // Measures with three leading spaces but draws with two, so the rectangle is one space wider
    // than the drawn text.
    const std::string measured = "   " + frame_.Caption;
    RECT m = t;
    // DT_CALCRECT only measures into m; nothing is drawn here.
    DrawTextA(dc, measured.c_str(), int(measured.size()), &m, DT_CALCRECT | DT_NOCLIP);
    RECT r = CaptionRectOf(t, {m.right - m.left, m.bottom - m.top}, title, frame_.LeftScroll,
                           frame_.StyleCopy & WS_POPUP, RightButtonsLeft);
    // Kept for LayoutSysButtons, which places Align 2, 3, 8 and 9 buttons beside the caption.
    CaptionRect = r;
    if (!title.Image.Empty()) {
        ui::TCanvas canvas;
        canvas.SetHandle(dc);
        const RECT margins{title.TXTBackleft, 0, title.TXTBackRight, 0};
        // Uses frame 1 of 2 when active and frame 2 when inactive, spanning the caption's width
        // and the full title height.
        DrawElementStrip(canvas, {r.left, t.top, r.right, t.bottom}, title.Image, margins,
                         active ? 1 : 2, 2, true, true);
        canvas.SetHandle(nullptr);
    }
    // The text goes between the background's ends, and DT_END_ELLIPSIS shortens text that does not
    // fit.
    r.left += title.TXTBackleft;
    r.right -= title.TXTBackRight;
    SkinDrawText(dc, ui::ToWide("  " + frame_.Caption), r,
                 DT_SINGLELINE | DT_END_ELLIPSIS | (frame_.LeftScroll ? DT_RIGHT : 0));
    // Restores the device context in reverse order of the changes.
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}

void TTitleBar::LayoutSysButtons() {
    // Stays 0 when no Align 1 button is visible with a picture.
    RightButtonsLeft = 0;
    TTitleLayout layout;
    layout.Width = frame_.PaintSize.cx;
    layout.CaptionRect = CaptionRect;
    layout.LeftScroll = frame_.LeftScroll;
    layout.Frame = frame_.Frame;
    layout.MenuBarLeftWidth = frame_.SkinData->MenuBar ? frame_.SkinData->MenuBar->LeftWidth : 0;
    for (const auto& button : frame_.SysButtons) {
        // Hidden buttons and buttons without a picture keep their old BoundsRect.
        if (!SysButtonVisible(*button) || !HasPicture(button->Definition)) continue;
        const TDataSkinSysButton& d = button->Definition;
        button->BoundsRect = TitleButtonRect(d, FrameWidth(d), d.Image.Height(), layout);
        // Keeps the largest left edge among right-aligned buttons.
        if (d.Align == 1) RightButtonsLeft = std::max<int>(RightButtonsLeft, button->BoundsRect.left);
    }
}

void TTitleBar::PaintSysButtons(HDC dc) {
    for (const auto& button : frame_.SysButtons) {
        TDataSkinSysButton& d = button->Definition;
        // Visibility 100 buttons belong to the menu-bar row and are not painted with the title.
        if (!SysButtonVisible(*button) || !HasPicture(d) || d.Visibility == 100) continue;
        // Inactive windows use frame 4, but only in strips of at least 4 frames.
        const int frame = frame_.Active != 0 || d.FrameCount < 4 ? 1 : 4;
        // Actions 3 and 11 open the system menu and show the window's icon in place of their
        // picture.
        ui::TBitmap& picture = d.Action == 3 || d.Action == 11 ? frame_.IconBitmap : d.Image;
        DrawStripFrame(dc, button->BoundsRect, picture, frame, d.FrameCount, true);
    }
}

void TTitleBar::PaintSysButton(TWinSysButton& button, int frame) {
    TDataSkinSysButton& d = button.Definition;
    // Paints straight into the window's DC, outside any paint message, when the hot state changes.
    HDC dc = GetWindowDC(frame_.Handle);
    if (d.Action == 3 || d.Action == 11)
        DrawStripFrame(dc, button.BoundsRect, frame_.IconBitmap, 1, 1, true);
    else
        DrawStripFrame(dc, button.BoundsRect, d.Image, d.Visibility == 100 && frame == hsHot ? 4 : frame, d.FrameCount, true);
    ReleaseDC(frame_.Handle, dc);
}

// ---------------------------------------------------------------- the mouse

TNCObject* TTitleBar::ObjectAt(LPARAM screenPoint) const {
    const POINT p = frame_.ScreenToFrame(GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint));
    // Title buttons win over menu-bar items at the same point.
    if (TNCObject* button = frame_.SysButtonAt(p)) return button;
    return frame_.MenuBar ? frame_.MenuBar->ItemAtPoint(p) : nullptr;
}

bool TTitleBar::HandleNCMouseMove(ui::TMessage& m) {
    // Inactive windows swallow the move without any hot tracking.
    if (!frame_.Active) return true;
    if (TNCObject* object = ObjectAt(m.LParam)) {
        object->NCMouseMove();
        return true;
    }
    // Off every object, the hot one is released and the window procedure gets the message.
    if (frame_.HotObject) frame_.HotObject->NCMouseLeave();
    return false;
}

bool TTitleBar::HandleNCLButtonDown(ui::TMessage& m) {
    TNCObject* object = ObjectAt(m.LParam);
    if (!object) {
        // When the window is maximised and active, a caption press reaches the window procedure as
        // HTMENU instead of HTCAPTION.
        if (frame_.WindowState == fwMaximised && m.WParam == HTCAPTION && frame_.Active) m.WParam = HTMENU;
        return false;
    }
    if (!frame_.Active) SetForegroundWindow(frame_.Handle);
    object->NCMouseDown();
    if (auto* item = dynamic_cast<TMenuBtn*>(object)) frame_.MenuBar->OpenBarItem(item);
    return true;
}

bool TTitleBar::HandleNCLButtonUp(ui::TMessage& m) {
    TNCObject* object = ObjectAt(m.LParam);
    if (!object) return false;
    // Acts only when the release lands on the button that is still hot from the press; a release
    // over a menu item is swallowed.
    if (object == frame_.HotObject && dynamic_cast<TWinSysButton*>(object)) {
        object->NCMouseUp();
        SysButtonAction(GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam));
    }
    return true;
}

bool TTitleBar::HandleNCRButtonDown(ui::TMessage& m) {
    // MDI children and clicks outside the caption are left to the window procedure.
    if (m.WParam != HTCAPTION || frame_.Kind == wkMDIChild) return false;
    ShowSystemMenu({GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)});
    return true;
}

// ---------------------------------------------------------------- actions

void TTitleBar::CloseWindow() {
    HoverTimer.SetEnabled(false);
    // Posted, so the close runs after the current message has finished.
    PostMessageA(frame_.Handle, WM_CLOSE, 0, 0);
}

void TTitleBar::SysButtonAction(int x, int y) {
    // The action comes from the hot button; x and y only place the system menu.
    auto* button = dynamic_cast<TWinSysButton*>(frame_.HotObject);
    if (!button) return;
    const int action = button->Definition.Action;
    switch (action) {
        case 0: CloseWindow(); return;
        case 1: case 22: ToggleMaximize(); return;
        case 2: case 23: ToggleMinimize(); return;
        case 3: case 11: case 12: ShowSystemMenu({x + 1, y + 1}); return;
        case 7: case 60: MDIChildCommand(SC_MINIMIZE); return;
        case 8: case 61: MDIChildCommand(SC_RESTORE); return;
        case 9: case 62: MDIChildCommand(SC_CLOSE); return;
    }
    // Any other action goes to the window as WM_SKINQUERY, with the action code in wParam.
    PostMessageA(frame_.Handle, WM_SKINQUERY, WPARAM(action), 0);
}

void TTitleBar::ToggleMaximize() {
    if (frame_.WindowState == fwMaximised) {
        RestoreWindow();
        return;
    }
    // WindowState changes before the posted command runs, so a repaint in between already sees the
    // new state.
    frame_.WindowState = fwMaximised;
    PostMessageA(frame_.Handle, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    // The hot button is dropped without a leave repaint.
    frame_.HotObject = nullptr;
}

void TTitleBar::RestoreWindow() {
    frame_.WindowState = fwNormal;
    PostMessageA(frame_.Handle, WM_SYSCOMMAND, SC_RESTORE, 0);
}

void TTitleBar::ToggleMinimize() {
    if (frame_.WindowState == fwMinimised) {
        RestoreWindow();
        return;
    }
    frame_.WindowState = fwMinimised;
    PostMessageA(frame_.Handle, WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

void TTitleBar::MDIChildCommand(WPARAM command) {
    // Only an MDI parent with a client window has a child to command.
    if (frame_.Kind != wkMDIParent || !frame_.MDIClient) return;
    BOOL maximised = FALSE;
    auto child = reinterpret_cast<HWND>(
        SendMessageA(frame_.MDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximised)));
    if (child) SendMessageA(child, WM_SYSCOMMAND, command, 0);
    TSkinManage* manager = SkinManager();
    // Clears the manager's MDI-max mark once no active child is maximised after the command.
    if (manager && manager->MDIChildMax && !ActiveChildMaximised()) manager->SetMdiMax(false);
}

bool TTitleBar::ActiveChildMaximised() const {
    if (frame_.Kind != wkMDIParent || !frame_.MDIClient) return false;
    BOOL maximised = FALSE;
    const LRESULT child = SendMessageA(frame_.MDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximised));
    return child && maximised;
}

// ---------------------------------------------------------------- the system menu

void TTitleBar::BuildSystemMenu() {
    // Replaces any previous menu.
    SystemMenu = std::make_unique<ui::TPopupMenu>(nullptr);
    SystemMenu->SetOwnerDraw(true);
    SystemMenu->SetImages(&frame_.SkinData->MenuImages);
    const uint8_t flags = frame_.TitleButtonFlags;
    struct Row {
        const char* caption;
        int id;
        bool shown;
    };
    // Ids 0..2 equal the WindowState values, and each id is also the item's image index in
    // MenuImages. The separator's 100 matches no state.
    const Row rows[] = {{" Restore ", 0, true}, {" Maximize ", 1, (flags & tbMaximise) != 0},
                        {" Minimize ", 2, (flags & tbMinimise) != 0}, {"-", 100, true}, {" Close ", 3, true}};
    for (const Row& row : rows) {
        if (!row.shown) continue;
        auto* item = new ui::TMenuItem(SystemMenu.get());
        item->SetCaption(row.caption);
        item->SetTag(row.id);
        item->SetImageIndex(row.id);
        if (row.id == 3) item->SetShortCut(ui::ShortCut(VK_F4, ui::scShift));
        item->OnClick = [this](ui::TObject* sender) { SystemMenuClick(static_cast<ui::TMenuItem*>(sender)); };
        frame_.MenuPainter().BindPopupItem(*item);
        SystemMenu->Items().Add(item);
    }
}

void TTitleBar::ShowSystemMenu(POINT at) {
    if (SystemMenu) {
        for (int i = 0; i < SystemMenu->Items().Count(); ++i) {
            ui::TMenuItem* item = SystemMenu->Items().Items(i);
            // Disables the item for the current state: when maximised, Maximize is off, while
            // Restore and Minimize stay on. Close and the separator are untouched.
            if (item->Tag() <= 2) item->SetEnabled(item->Tag() != frame_.WindowState);
        }
    }
    const DWORD now = GetTickCount();
    // A second opening within the double-click time closes the window instead. With 500 ms,
    // openings at ticks 10000 and 10300 close it. Unsigned subtraction keeps this right across a
    // tick wrap.
    if (LastSysMenuTime && now - LastSysMenuTime <= DoubleClickTime) {
        CloseWindow();
        return;
    }
    // 0 means never opened; a first opening right at a tick count of 0 counts as 1.
    LastSysMenuTime = now ? now : 1;
    // Falls back to the native system menu when no skinned menu is built, the skin has no
    // system-menu entry, or the window is an MDI child.
    if (SystemMenu && frame_.SkinData->Has(xcSystemMenu) && frame_.Kind != wkMDIChild) {
        // The menu is tracked for a window of its own, which takes the foreground meanwhile;
        // an active window gets it back once the menu has closed.
        const bool wasActive = frame_.Active != 0;
        // The handle is copied before Popup, and IsWindow checks it afterwards in case a menu
        // command destroyed the window.
        const HWND window = frame_.Handle;
        SystemMenu->Popup(at.x, at.y);
        if (wasActive && IsWindow(window)) SetForegroundWindow(window);
    } else
        TrackPopupMenu(frame_.NativeSysMenu, TPM_RIGHTBUTTON, at.x, at.y, 0, frame_.Handle, nullptr);
}

void TTitleBar::SystemMenuClick(ui::TMenuItem* item) {
    // The separator's tag 100 does nothing.
    switch (item->Tag()) {
        case 0: RestoreWindow(); break;
        case 1: ToggleMaximize(); break;
        case 2: ToggleMinimize(); break;
        case 3: CloseWindow(); break;
    }
}

// ---------------------------------------------------------------- hover

void TTitleBar::HoverTimerTick() {
    // Pauses while the frame is tracking, and after the window is gone.
    if (frame_.Tracking || !IsWindow(frame_.Handle)) return;
    if (TNCObject* hot = frame_.HotObject) {
        POINT cursor;
        GetCursorPos(&cursor);
        const POINT p = frame_.ScreenToFrame(cursor.x, cursor.y);
        // Releases the hot object once the cursor is outside its BoundsRect.
        if (!PtInRect(&hot->BoundsRect, p)) hot->NCMouseLeave();
    }
}

}  // namespace skin
