/*
 * Draws a window's menu as a row of items in the skin frame's menu band and opens their submenus.
 * The Build methods copy the native or class-library menu into TMenuBtn items and then take the
 * native menu off the window with SetMenu(nullptr). PaintBar lays the items out with BarItemRects
 * and BarStartX, records each item's BoundsRect, and keeps a copy of the bare bar picture from
 * which TMenuBtn::PaintObject repaints single items. OpenBarItem runs TrackPopupMenu with a
 * WH_MSGFILTER hook installed, and the file-level tracking record lets that hook turn arrow keys
 * and mouse moves into a posted non-client click on another bar item. The same record is read by
 * NeighbourItem and cleared by the bar's destructor.
 */
#include "menubar.h"

#include <algorithm>

#include "popupmenu.h"
#include "skindata.h"
#include "skindraw.h"
#include "skinform.h"
#include "skinmanager.h"
#include "ui/gdiobjects.h"
#include "ui/stdctrls.h"

namespace skin {

namespace {

// Capacity of a native item's text; each buffer is one byte longer so the text always stays
// terminated.
constexpr int kTextBuffer = 80;

// What one tracking of a bar submenu shares with the message filter; only one menu is tracked
// at a time on the GUI thread.
struct TMenuTracking {
    // Non-null only between InstallMenuHook and RemoveMenuHook; InstallMenuHook keeps an existing
    // hook rather than installing a second.
    HHOOK HookHandle = nullptr;
    // Cleared by the bar's destructor, so readers go through TrackedBar or a null check.
    TWinSkinForm* TrackingFrame = nullptr;
    // Index of the bar item whose submenu is open, -1 when none; NeighbourItem counts from it and
    // the filter ignores a target with this index.
    int OpenIndex = -1;
    // The class-library item last selected inside the open menu; KeyTarget uses it to tell whether
    // Left or Right stays inside nested submenus.
    ui::TMenuItem* HookItem = nullptr;
    // Makes the filter post its Down key only once per tracking.
    bool DownPosted = false;
    // Set while a switch to another bar item is pending, so that the close of the current menu
    // does not clear the frame's Tracking flag.
    bool Switching = false;
    // Taken from GetCursorPos when the hook is installed; a WM_MOUSEMOVE reporting this same point
    // is not treated as a move.
    POINT LastMousePoint{};
};
TMenuTracking tracking;

// True on NT when the low byte of WindowsVersion's low word is 4.
bool NT4() { return IsNT && LOBYTE(LOWORD(WindowsVersion)) == 4; }

// Declared ahead so that InstallMenuHook can name it.
LRESULT CALLBACK MenuFilterProc(int code, WPARAM w, LPARAM l);

// A bar item's text, centred, with its "&" marks underlined.
void DrawBarCaption(HDC dc, const RECT& r, const std::string& caption) {
    // Copied because DrawTextA takes a writable rectangle.
    RECT text = r;
    DrawTextA(dc, caption.c_str(), int(caption.size()), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void InstallMenuHook() {
    tracking.Switching = false;
    tracking.DownPosted = false;
    GetCursorPos(&tracking.LastMousePoint);
    // A thread hook of this kind sees the messages of menus tracked on this thread, flagged with
    // MSGF_MENU.
    if (!tracking.HookHandle)
        tracking.HookHandle = SetWindowsHookExA(WH_MSGFILTER, MenuFilterProc, nullptr, GetCurrentThreadId());
}

void RemoveMenuHook() {
    // Resets everything but TrackingFrame and Switching; InstallMenuHook resets Switching at the
    // next tracking.
    if (tracking.HookHandle) UnhookWindowsHookEx(tracking.HookHandle);
    tracking.HookHandle = nullptr;
    tracking.HookItem = nullptr;
    tracking.OpenIndex = -1;
    tracking.DownPosted = false;
}

TWinSkinMenu* TrackedBar() {
    // Null when no frame is tracking or its bar has gone.
    return tracking.TrackingFrame && tracking.TrackingFrame->MenuBar ? tracking.TrackingFrame->MenuBar.get() : nullptr;
}

// Left and right move to the neighbouring bar item unless they move inside nested submenus.
TMenuBtn* KeyTarget(WPARAM key) {
    TWinSkinMenu* bar = TrackedBar();
    if (!bar) return nullptr;
    ui::TMenuItem* item = tracking.HookItem;
    const HMENU open = tracking.TrackingFrame->OpenSubmenu;
    // Left leaves for the previous bar item when nothing is selected, when the selected item lies
    // directly in the open submenu, or when it heads that submenu.
    if (key == VK_LEFT && (!item || (item->Parent() && item->Parent()->Handle() == open) || item->Handle() == open))
        return bar->NeighbourItem(false);
    // Right leaves only when nothing is selected or the selected item has no children, so there is
    // no nested submenu to enter.
    if (key == VK_RIGHT && (!item || item->Count() == 0)) return bar->NeighbourItem(true);
    return nullptr;
}

void MenuSelected(const MSG& msg) {
    // For WM_MENUSELECT the low word of wParam is the item's index or command, the high word its
    // flags, and lParam the menu.
    const UINT flags = HIWORD(msg.wParam);
    // A new selection means any pending switch has finished.
    tracking.Switching = false;
    TWinSkinMenu* bar = TrackedBar();
    if (!bar || !bar->VCLMenu) return;
    const auto menu = reinterpret_cast<HMENU>(msg.lParam);
    // For a submenu entry the low word is a position, so GetSubMenu turns it into the handle that
    // the class-library item is found by; other items are found by command.
    if (flags & MF_POPUP)
        tracking.HookItem = bar->VCLMenu->FindItem(reinterpret_cast<UINT_PTR>(GetSubMenu(menu, LOWORD(msg.wParam))), ui::fkHandle);
    else
        tracking.HookItem = bar->VCLMenu->FindItem(LOWORD(msg.wParam), ui::fkCommand);
}

LRESULT CALLBACK MenuFilterProc(int code, WPARAM w, LPARAM l) {
    // The next hook runs first; if it handled the message, or the message is not from a menu,
    // nothing more is done.
    const LRESULT result = CallNextHookEx(tracking.HookHandle, code, w, l);
    if (result != 0 || code != MSGF_MENU) return result;
    const MSG& msg = *reinterpret_cast<const MSG*>(l);
    // The first message seen in a tracking posts the Down key that the trailing comment describes.
    if (!tracking.DownPosted) {
        tracking.DownPosted = true;
        PostMessageA(msg.hwnd, WM_KEYDOWN, VK_DOWN, 0);  // the first item of the submenu selected
    }
    TMenuBtn* target = nullptr;
    switch (msg.message) {
        case WM_KEYDOWN:
            // Return or Escape end the menu by choice, so the close that follows may clear
            // Tracking.
            if (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE) tracking.Switching = false;
            if (msg.wParam == VK_LEFT || msg.wParam == VK_RIGHT) target = KeyTarget(msg.wParam);
            break;
        case WM_SYSKEYDOWN:
            // Alt ends the frame's tracking, and the message goes no further through this filter.
            if (msg.wParam == VK_MENU && tracking.TrackingFrame) tracking.TrackingFrame->Tracking = false;
            return result;
        case WM_MENUSELECT:
            // A high word of 0xFFFF with a zero lParam is the platform's report that the menu
            // closed; unless a switch is pending, the frame's tracking ends.
            if (HIWORD(msg.wParam) == 0xFFFF && msg.lParam == 0) {
                if (!tracking.Switching && tracking.TrackingFrame) tracking.TrackingFrame->Tracking = false;
                return result;
            }
            MenuSelected(msg);
            break;
        case WM_MOUSEMOVE:
            if (msg.pt.x != tracking.LastMousePoint.x || msg.pt.y != tracking.LastMousePoint.y) {
                tracking.LastMousePoint = msg.pt;
                if (TWinSkinMenu* bar = TrackedBar())
                    target = bar->ItemAtPoint(tracking.TrackingFrame->ScreenToFrame(msg.pt.x, msg.pt.y));
            }
            break;
    }
    // Only a different item switches; Switching is set before the click is posted so that closing
    // the current menu keeps Tracking.
    if (target && target->Index != tracking.OpenIndex) {
        tracking.Switching = true;
        // TrackedBar is non-null here because target came from it.
        TrackedBar()->PostItemClick(*target);
    }
    return result;
}

}  // namespace

// ---------------------------------------------------------------- layout

std::vector<RECT> BarItemRects(const std::vector<int>& textWidths, int x0, int h) {
    // Example: widths {30, 0, 40}, x0 6, h 20 give {6,0,46,19}, {46,0,46,19} and {46,0,96,19}.
    std::vector<RECT> rects;
    int x = x0;
    for (int tw : textWidths) {
        const int width = tw > 0 ? tw + 10 : 0;
        rects.push_back({x, 0, x + width, h - 1});
        x += width;
    }
    return rects;
}

int BarStartX(const TDataSkinObject* menuBar, int w) {
    // With no bar picture, items start at 6.
    if (!menuBar || menuBar->Image.Empty()) return 6;
    const int x0 = menuBar->LeftWidth + 4;
    // Example: LeftWidth 8 gives 12; LeftWidth 20 on a bar 10 wide gives 24, which is past the
    // end, so 12.
    return x0 > w ? 12 : x0;
}

// ---------------------------------------------------------------- items

void TMenuBtn::PaintObject() {
    // Repaints one item without the whole bar by copying its column from BarImage, which PaintBar
    // must have filled.
    TWinSkinMenu* bar = Frame.MenuBar.get();
    if (!bar || bar->BarImage.Empty()) return;
    HDC dc = GetWindowDC(Frame.Handle);
    const int w = BoundsRect.right - BoundsRect.left;
    // BarImage begins at BarRect.left, so the source column is the item's left edge less that
    // offset.
    BitBlt(dc, BoundsRect.left, bar->BarRect.top, w, bar->BarRect.bottom - bar->BarRect.top,
           bar->BarImage.Canvas().Handle(), BoundsRect.left - bar->BarRect.left, 0, SRCCOPY);
    // A hot or pressed item gets a one-pixel frame in the skin's button highlight colour.
    if (HotState == hsHot || HotState == hsPressed) {
        ui::BrushPtr brush(CreateSolidBrush(ui::ColorToRGB(SkinData->Colours.ButtonHilight)));
        FrameRect(dc, &BoundsRect, brush.get());
    }
    // Font, background mode and text colour of the window DC are saved here and restored before
    // the DC is released.
    HGDIOBJ oldFont = SelectObject(dc, Frame.MenuPainter().MenuFont());
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, ui::ColorToRGB(Enabled ? SkinData->Colours.MenuBarText : SkinData->Colours.ButtonShadow));
    DrawBarCaption(dc, BoundsRect, Caption);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
    ReleaseDC(Frame.Handle, dc);
}

// ---------------------------------------------------------------- the bar

TWinSkinMenu::TWinSkinMenu(TWinSkinForm& frame) : Frame(frame), SkinData(frame.SkinData) {}

// A bar that goes while its submenu is tracked leaves the message filter nothing to reach.
TWinSkinMenu::~TWinSkinMenu() {
    if (tracking.TrackingFrame == &Frame) tracking.TrackingFrame = nullptr;
    ClearItems();
}

void TWinSkinMenu::ClearItems() {
    // Any hot TMenuBtn is dropped before the items are destroyed, so the frame keeps no pointer to
    // a freed item.
    if (Frame.HotObject && dynamic_cast<TMenuBtn*>(Frame.HotObject)) Frame.HotObject = nullptr;
    MenuItems.clear();
}

void TWinSkinMenu::TakeFromVCL(TMenuBtn& item, ui::TMenuItem& from, UINT command) const {
    item.Caption = from.Caption();
    item.Enabled = from.Enabled();
    item.Command = command;
    // A submenu handle only when the class-library item has children.
    item.Submenu = from.Count() > 0 ? from.Handle() : nullptr;
}

// A submenu item's own identifier is no command (the platform gives it the submenu's handle,
// whose low word may equal a real item's command); only a class-library item heading the
// submenu has a command of its own to post.
std::unique_ptr<TMenuBtn> TWinSkinMenu::NativeItem(int position) const {
    char text[kTextBuffer + 1] = {};
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_TYPE;
    info.dwTypeData = text;
    info.cch = kTextBuffer;
    // Asks for state, identifier, submenu and text by position.
    GetMenuItemInfoA(MenuHandle, UINT(position), TRUE, &info);
    auto item = std::make_unique<TMenuBtn>(Frame, SkinData);
    item->Index = position;
    item->Submenu = info.hSubMenu;
    // Either of the two low state bits marks the item disabled.
    item->Enabled = !(info.fState & 3);
    item->Visible = true;
    item->Caption = text;
    item->Command = info.wID;
    if (info.hSubMenu) {
        ui::TMenuItem* head = VCLMenu ? VCLMenu->FindItem(reinterpret_cast<UINT_PTR>(info.hSubMenu), ui::fkHandle) : nullptr;
        // No heading item found leaves 0, so nothing is posted when the item opens.
        item->Command = head ? head->Command() : 0;
    }
    return item;
}

void TWinSkinMenu::ReadNativeItems(bool byCommand) {
    ClearItems();
    // A count of zero or less returns here with the items already cleared.
    ItemCount = GetMenuItemCount(MenuHandle);
    if (ItemCount <= 0) return;
    for (int i = 0; i < ItemCount; ++i) {
        auto item = NativeItem(i);
        // An item with no text is completed from the class-library menu's top items.
        if (item->Caption.empty() && VCLMenu) {
            ui::TMenuItem& top = VCLMenu->Items();
            if (byCommand) {
                for (int k = 0; k < top.Count(); ++k)
                    if (top.Items(k)->Command() == item->Command) TakeFromVCL(*item, *top.Items(k), top.Items(k)->Command());
            } else if (i < top.Count()) {
                // Otherwise by position: the native identifier, or the class item's command where
                // GetMenuItemID returns -1 because the position holds a submenu.
                TakeFromVCL(*item, *top.Items(i), GetMenuItemID(MenuHandle, i) == UINT(-1) ? top.Items(i)->Command()
                                                                                           : GetMenuItemID(MenuHandle, i));
            }
        }
        MenuItems.push_back(std::move(item));
    }
    // The native menu comes off the window so the platform no longer draws its bar; MenuHandle
    // keeps it.
    SetMenu(Frame.Handle, nullptr);
}

void TWinSkinMenu::BuildFromHandle() {
    // A window without a menu, because an earlier build took it off, keeps the handle found
    // before.
    if (HMENU current = GetMenu(Frame.Handle)) MenuHandle = current;
    if (MenuHandle) ReadNativeItems(false);
}

void TWinSkinMenu::BuildFromMenu() {
    if (HMENU current = GetMenu(Frame.Handle)) MenuHandle = current;
    ClearItems();
    ItemCount = VCLMenu ? VCLMenu->Items().Count() : 0;
    if (ItemCount <= 0) return;
    for (int i = 0; i < ItemCount; ++i) {
        ui::TMenuItem& from = *VCLMenu->Items().Items(i);
        auto item = std::make_unique<TMenuBtn>(Frame, SkinData);
        item->Index = i;
        TakeFromVCL(*item, from, from.Command());
        // Visibility comes only from the class-library item here; native items are always visible.
        item->Visible = from.Visible();
        MenuItems.push_back(std::move(item));
    }
    SetMenu(Frame.Handle, nullptr);
}

void TWinSkinMenu::BuildFromMDIMenu(HMENU menu) {
    // A null menu reuses the handle found before.
    if (menu) MenuHandle = menu;
    if (MenuHandle) ReadNativeItems(true);
}

void TWinSkinMenu::PaintBar(HDC dc, const RECT& rect) {
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (w <= 0 || h <= 0) return;
    // The bar is composed in a shared bitmap and copied to the DC in one step.
    ui::TBitmap& shared = SharedPaintBitmap();
    shared.SetSize(w, h);
    HDC bar = shared.Canvas().Handle();
    const RECT r{0, 0, w, h};
    TDataSkinObject* element = SkinData->MenuBar.get();
    if (!element || element->Image.Empty()) {
        ui::BrushPtr brush(CreateSolidBrush(ui::ColorToRGB(SkinData->Colours.Menubar)));
        FillRect(bar, &r, brush.get());
    } else {
        // The frame argument is 1 for an active window and 2 otherwise; Tile 1 picks the nine-grid
        // drawing, any other value the strip.
        const int frame = Frame.Active ? 1 : 2;
        if (element->Tile == 1)
            DrawNineGrid(bar, r, element->Image, element->Margins(), frame, 2, false, false, true);
        else
            DrawElementStrip(shared.Canvas(), r, element->Image, element->Margins(), frame, 2, false, true);
    }
    // The snapshot is taken before the captions are drawn, so PaintObject can draw a caption over
    // a clean band.
    BarRect = rect;
    BarImage.Assign(shared);
    HGDIOBJ oldFont = SelectObject(bar, Frame.MenuPainter().MenuFont());
    SetBkMode(bar, TRANSPARENT);
    std::vector<int> widths;
    for (const auto& item : MenuItems) {
        SIZE text{};
        GetTextExtentPoint32A(bar, item->Caption.c_str(), int(item->Caption.size()), &text);
        // An empty caption gets width 0, hence a zero-width rectangle that ItemAtPoint skips.
        widths.push_back(item->Caption.empty() ? 0 : text.cx);
    }
    const std::vector<RECT> rects = BarItemRects(widths, BarStartX(element, w), h);
    for (size_t i = 0; i < MenuItems.size(); ++i) {
        TMenuBtn& item = *MenuItems[i];
        SetTextColor(bar, ui::ColorToRGB(item.Enabled ? SkinData->Colours.MenuBarText : SkinData->Colours.ButtonShadow));
        DrawBarCaption(bar, rects[i], item.Caption);
        item.BoundsRect = rects[i];
        // Rectangles are computed relative to the bar and moved to its position, where ItemAtPoint
        // and PaintObject look for them.
        OffsetRect(&item.BoundsRect, rect.left, rect.top);
    }
    SelectObject(bar, oldFont);
    PaintMDIButtons(bar);
    BitBlt(dc, rect.left, rect.top, w, h, bar, 0, 0, SRCCOPY);
}

// A maximised MDI child's buttons sit on the bar.
void TWinSkinMenu::PaintMDIButtons(HDC dc) {
    // Only when the active MDI child is maximised.
    if (!Frame.TitleBar || !Frame.TitleBar->ActiveChildMaximised()) return;
    for (const auto& button : Frame.SysButtons) {
        TDataSkinSysButton& d = button->Definition;
        if (d.Align != 100 || d.Image.Empty()) continue;
        RECT at = button->BoundsRect;
        OffsetRect(&at, -Frame.Frame.Left, -Frame.Frame.Top);
        DrawStripFrame(dc, at, d.Image, 1, d.FrameCount, true);
    }
    TSkinManage* manager = SkinManager();
    // The manager is told once, while its flag is not yet set.
    if (manager && !manager->MDIChildMax) manager->SetMdiMax(true);
}

TMenuBtn* TWinSkinMenu::ItemAtPoint(POINT p) const {
    for (const auto& item : MenuItems)
        if (!item->Caption.empty() && PtInRect(&item->BoundsRect, p)) return item.get();
    return nullptr;
}

TMenuBtn* TWinSkinMenu::FindAccelItem(UINT key) const {
    // Bounded by the smaller of ItemCount and the list size; a negative ItemCount runs no
    // iteration.
    for (int i = 0; i < std::min<int>(ItemCount, int(MenuItems.size())); ++i)
        if (MenuItems[i]->Enabled && ui::IsAccel(key, MenuItems[i]->Caption)) return MenuItems[i].get();
    return nullptr;
}

void TWinSkinMenu::PostItemClick(const TMenuBtn& item) {
    GetWindowRect(Frame.Handle, &Frame.WindowRect);
    // One pixel inside the item's top-left corner, in screen coordinates taken from the freshly
    // read window rectangle.
    const int x = item.BoundsRect.left + Frame.WindowRect.left + 1, y = item.BoundsRect.top + Frame.WindowRect.top + 1;
    PostMessageA(Frame.Handle, WM_NCLBUTTONDOWN, 1, MAKELPARAM(x, y));
}

bool TWinSkinMenu::HandleDialogChar(ui::TMessage& m) {
    TMenuBtn* item = FindAccelItem(UINT(m.WParam));
    // GetKeyState is negative while a key is down: Alt down, Shift and Control up.
    const bool altOnly = GetKeyState(VK_MENU) < 0 && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0;
    if (!item || !altOnly) return false;
    PostItemClick(*item);
    m.Result = 1;
    return true;
}

TMenuBtn* TWinSkinMenu::NeighbourItem(bool forward) const {
    const int n = int(MenuItems.size());
    if (n == 0) return nullptr;
    const int at = tracking.OpenIndex;
    // Example with 4 items: from 3 forward gives 0, from 0 backward gives 3; with none open (-1),
    // forward gives 0 and backward 3.
    const int next = forward ? (at + 1 >= n ? 0 : at + 1) : (at <= 0 ? n - 1 : at - 1);
    return MenuItems[size_t(next)].get();
}

bool TWinSkinMenu::OpenBarItem(TMenuBtn* item) {
    if (!item) return false;
    // An item with a command of its own posts it before any submenu opens.
    if (item->Command) PostMessageA(Frame.Handle, WM_COMMAND, item->Command, 0);
    if (!item->Submenu) return false;
    tracking.OpenIndex = item->Index;
    tracking.TrackingFrame = &Frame;
    GetWindowRect(Frame.Handle, &Frame.WindowRect);
    // On NT 4 the submenu is not made owner-drawn.
    if (!NT4()) TSkinMenuPainter::MakeMenuOwnerDraw(item->Submenu);
    Frame.Tracking = true;
    // Below the item's bottom-left corner, in screen coordinates.
    const POINT at{item->BoundsRect.left + Frame.WindowRect.left, item->BoundsRect.bottom + Frame.WindowRect.top};
    Frame.OpenSubmenu = item->Submenu;
    InstallMenuHook();
    // TrackPopupMenu returns when the menu closes, so the hook is removed afterwards; a disabled
    // item installs and removes the hook without showing anything and still returns true.
    if (item->Enabled) TrackPopupMenu(item->Submenu, TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, 0, Frame.Handle, nullptr);
    RemoveMenuHook();
    Frame.Tracking = false;
    return true;
}

}  // namespace skin
