/*
 * Builds platform menus from trees of TMenuItem and routes the platform's replies back to the
 * items. Each item takes a command id from one process-wide table when it is made and gives the id
 * back when it dies, so a WM_COMMAND, a TrackPopupMenu result or an owner-draw message can find
 * its item by id alone. AppendTo and AppendItem turn a tree into platform menus and record in each
 * item the menu it heads; ForgetHandles must follow once that menu is gone. TPopupMenu builds,
 * tracks and frees a menu on every Popup, while TMainMenu hooks its form's window procedure to
 * keep a menu bar alive with the window.
 */
#include "menus.h"

#include <algorithm>
#include <map>

#include "forms.h"
#include "gdiobjects.h"
#include "stdctrls.h"
#include "sysutils.h"

namespace ui {

namespace {

// The living items by command id: the platform reports the chosen item by its id alone. The
// table is never destroyed, so that items freed at program end (menus of the skin engine's
// frames, freed with its manager) still leave it.
std::map<UINT, TMenuItem*>& UsedCommands() {
    static auto* used = new std::map<UINT, TMenuItem*>;
    return *used;
}

UINT AllocateCommand(TMenuItem* item) {
    static UINT last = 0;
    auto& used = UsedCommands();
    // With every id taken the search below would never end, so the size is checked first.
    if (used.size() >= 0xFFFF) throw EOutOfResources("Too many menu items");
    // Ids run from 1 to 0xFFFF and wrap, skipping those in use, so 0 is never handed out. After
    // 0xFFFF, 0xFFFF % 0xFFFF + 1 gives 1; after 5 it gives 6.
    do last = last % 0xFFFF + 1;
    while (used.count(last));
    used[last] = item;
    return last;
}

// An owner-drawn item keeps its caption too, for whoever reads the platform menu back.
void AppendItem(HMENU menu, const TMenuItem& item) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_DATA;
    info.fType = (item.IsLine() ? MFT_SEPARATOR : MFT_STRING) | (item.OwnerDraw() ? MFT_OWNERDRAW : 0);
    info.fState = (item.Enabled() ? MFS_ENABLED : MFS_GRAYED) | (item.Checked() ? MFS_CHECKED : 0);
    info.wID = item.Command();
    info.dwItemData = reinterpret_cast<ULONG_PTR>(&item);
    String caption = item.Caption();
    if (!item.IsLine()) {
        info.fMask |= MIIM_STRING;
        // dwTypeData is a non-const pointer, hence the local copy, which lives until after
        // InsertMenuItemA.
        info.dwTypeData = caption.data();
    }
    // The submenu stays owned here until it is inserted, so it is destroyed if the nested AppendTo
    // throws or the insert fails.
    MenuHandle sub;
    if (item.Count() > 0 && !item.IsLine()) {
        sub.reset(CreatePopupMenu());
        if (!sub) throw EOutOfResources("Cannot create a menu");
        // AppendTo records the new submenu as this item's handle_.
        item.AppendTo(sub.get());
        info.fMask |= MIIM_SUBMENU;
        info.hSubMenu = sub.get();
    }
    if (InsertMenuItemA(menu, GetMenuItemCount(menu), TRUE, &info)) sub.release();  // the menu destroys it now
}

// Depth-first search through every submenu of `of`, with `of` itself included.
bool IsSubmenu(HMENU menu, HMENU of) {
    if (menu == of) return true;
    for (int i = 0, n = GetMenuItemCount(of); i < n; ++i)
        if (HMENU sub = GetSubMenu(of, i); sub && IsSubmenu(menu, sub)) return true;
    return false;
}

// A canvas on the screen, for measuring menu items.
class ScreenCanvas {
public:
    ScreenCanvas() : dc_(GetDC(nullptr)) { canvas_.SetHandle(dc_.get()); }
    // The destructor body runs before the members are destroyed, so the canvas lets go of the DC
    // while dc_ still holds it.
    ~ScreenCanvas() { canvas_.SetHandle(nullptr); }
    TCanvas& Canvas() { return canvas_; }

private:
    ScreenDc dc_;
    TCanvas canvas_;
};

void MeasureMessage(MEASUREITEMSTRUCT& mis) {
    TMenuItem* item = TMenuItem::FromCommand(mis.itemID);
    ScreenCanvas screen;
    int width = int(mis.itemWidth), height = int(mis.itemHeight);
    item->MeasureItem(screen.Canvas(), width, height);
    // The platform's fields are unsigned, so a negative size from an OnMeasureItem handler becomes
    // 0; for example, a width of -5 gives 0.
    mis.itemWidth = UINT(std::max(width, 0));
    mis.itemHeight = UINT(std::max(height, 0));
}

void DrawMessage(const DRAWITEMSTRUCT& dis) {
    TCanvas canvas;
    // The canvas only borrows the DC of the message and is detached before it goes out of scope.
    canvas.SetHandle(dis.hDC);
    TMenuItem::FromCommand(dis.itemID)->DrawItem(canvas, dis.rcItem, dis.itemState & ODS_SELECTED);
    canvas.SetHandle(nullptr);
}

}  // namespace

bool HandleMenuMessage(TMessage& m, TMenu* menu) {
    switch (m.Msg) {
        case WM_INITMENUPOPUP:
            // A menu's own platform menu was announced before it was tracked.
            if (menu && reinterpret_cast<HMENU>(m.WParam) == menu->Handle()) return false;
            // Submenus reach OnMenuPopup here as they open. `menu` is passed only when it shows
            // that platform menu or one above it; otherwise null is passed.
            if (Application && Application->OnMenuPopup)
                Application->OnMenuPopup(menu && menu->Shows(reinterpret_cast<HMENU>(m.WParam)) ? menu : nullptr,
                                         reinterpret_cast<HMENU>(m.WParam));
            // The answer is always false, so the window's default handling still runs.
            return false;
        case WM_MEASUREITEM: {
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(m.LParam);
            // Only menu items with a living command id are answered. Owner-drawn controls and
            // unknown ids fall through to the caller.
            if (mis->CtlType != ODT_MENU || !TMenuItem::FromCommand(mis->itemID)) return false;
            MeasureMessage(*mis);
            m.Result = TRUE;
            return true;
        }
        case WM_DRAWITEM: {
            auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam);
            if (dis->CtlType != ODT_MENU || !TMenuItem::FromCommand(dis->itemID)) return false;
            DrawMessage(*dis);
            m.Result = TRUE;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- TMenuItem

UI_DEFINE_CLASS(TMenuItem, TComponent::StaticClass(),
                PropStr<TMenuItem>("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption),
                PropBool<TMenuItem>("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled),
                PropBool<TMenuItem>("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible),
                PropBool<TMenuItem>("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked),
                PropBool<TMenuItem>("Default", &TMenuItem::Default, &TMenuItem::SetDefault),
                PropBool<TMenuItem>("OwnerDraw", &TMenuItem::OwnerDraw, &TMenuItem::SetOwnerDraw),
                PropInt<TMenuItem>("ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex))

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), command_(AllocateCommand(this)) {}

// Subitems go first, each leaving this item's list as it dies. Then this item leaves its parent.
// Last, its id is freed so FromCommand stops finding it.
TMenuItem::~TMenuItem() {
    Clear();
    if (parent_) parent_->Remove(this);
    UsedCommands().erase(command_);
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : int(it - items_.begin());
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
    // An item is in one list at most, so it leaves its old parent first. The index is then clamped
    // to the new count: -3 gives 0, and 9 with two subitems gives 2.
    if (item->parent_) item->parent_->Remove(item);
    items_.insert(items_.begin() + std::clamp(index, 0, Count()), item);
    item->parent_ = this;
}

void TMenuItem::Remove(TMenuItem* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    // An item that is not a subitem is ignored.
    if (it == items_.end()) return;
    items_.erase(it);
    item->parent_ = nullptr;
}

// Each delete runs the subitem's destructor, whose parent_->Remove erases it from items_, so the
// loop shrinks the list one item at a time.
void TMenuItem::Clear() {
    while (!items_.empty()) delete items_.back();
}

TMenuItem* TMenuItem::Find(const String& caption) const {
    // The first matching subitem wins.
    const String wanted = StripHotkey(caption);
    for (TMenuItem* item : items_)
        if (SameText(StripHotkey(item->caption_), wanted)) return item;
    return nullptr;
}

TMenuItem* TMenuItem::FromCommand(UINT command) {
    auto& used = UsedCommands();
    auto it = used.find(command);
    return it == used.end() ? nullptr : it->second;
}

TMenu* TMenuItem::Menu() const {
    // A menu's root item is owned by its TMenu; a root owned by anything else gives null.
    const TMenuItem* root = this;
    while (root->parent_) root = root->parent_;
    return dynamic_cast<TMenu*>(root->Owner());
}

bool TMenuItem::OwnerDraw() const {
    const TMenu* menu = Menu();
    // The menu-wide flag makes every item of the menu owner-drawn, whatever its own flag says.
    return ownerDraw_ || (menu && menu->OwnerDraw());
}

void TMenuItem::DefaultMeasure(TCanvas& canvas, int& width, int& height) const {
    if (IsLine()) {
        width = 0;
        height = GetSystemMetrics(SM_CYMENU) / 2;
        return;
    }
    const SIZE text = canvas.TextExtent(StripHotkey(caption_));
    // One check-mark width on each side of the text. For example, text 40 wide with checks of 15
    // gives 70.
    width = text.cx + 2 * GetSystemMetrics(SM_CXMENUCHECK);
    // The shortcut text and one more check width are added as a gap; a shortcut 30 wide turns 70
    // into 115.
    if (shortCut_) width += canvas.TextWidth(ShortCutToText(shortCut_)) + GetSystemMetrics(SM_CXMENUCHECK);
    // The height is at least the menu bar height: text 18 high with SM_CYMENU 20 gives max(22, 20)
    // = 22.
    height = std::max<int>(text.cy + 4, GetSystemMetrics(SM_CYMENU));
}

void TMenuItem::MeasureItem(TCanvas& canvas, int& width, int& height) {
    DefaultMeasure(canvas, width, height);
    // The handler receives the default size and may change it.
    if (OnMeasureItem) OnMeasureItem(this, canvas, width, height);
}

// Without an OnDrawItem the item looks as the platform draws a plain one.
void TMenuItem::DrawItem(TCanvas& canvas, RECT rect, bool selected) {
    if (OnDrawItem) {
        OnDrawItem(this, canvas, rect, selected);
        return;
    }
    canvas.Brush().SetColor(selected ? clHighlight : clMenu);
    canvas.FillRect(rect);
    if (IsLine()) {
        // A separator is an etched line across the middle: a rect from 0 to 10 draws its line at
        // 5.
        rect.top += (rect.bottom - rect.top) / 2;
        DrawEdge(canvas.Handle(), &rect, EDGE_ETCHED, BF_TOP);
        return;
    }
    // The text starts after the check column.
    rect.left += GetSystemMetrics(SM_CXMENUCHECK);
    // The disabled colour wins even when the item is selected.
    canvas.Font().SetColor(!enabled_ ? clGrayText : selected ? clHighlightText : clMenuText);
    canvas.TextRect(rect, caption_, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
}

TMenuItem* TMenuItem::FindCommand(UINT command) {
    // Depth first, this item before its subitems, so a menu's root item can match too.
    if (command_ == command) return this;
    for (TMenuItem* item : items_)
        if (TMenuItem* found = item->FindCommand(command)) return found;
    return nullptr;
}

void TMenuItem::Click() {
    if (enabled_ && OnClick) OnClick(this);
}

void TMenuItem::AppendTo(HMENU menu) const {
    // The menu is recorded before appending, so Handle() names it while the menu shows.
    handle_ = menu;
    for (const TMenuItem* item : items_) {
        // A hidden item is left out with its whole subtree, whose handles stay as they were.
        if (!item->visible_) continue;
        AppendItem(menu, *item);
        // The item just appended holds the last position, so that position becomes the default.
        if (item->default_) SetMenuDefaultItem(menu, GetMenuItemCount(menu) - 1, TRUE);
    }
}

void TMenuItem::ForgetHandles() const {
    handle_ = nullptr;
    // Recurses over every subitem, hidden ones included.
    for (const TMenuItem* item : items_) item->ForgetHandles();
}

bool TMenuItem::IsAccel(UINT key) const { return ui::IsAccel(key, caption_); }

TMenuItem* TMenuItem::FindItem(UINT_PTR value, TFindItemKind kind) {
    // With fkHandle, an item whose menu is not showing has a null handle_ and never matches, so a
    // value of 0 finds nothing.
    if (kind == fkCommand ? command_ == value : handle_ && reinterpret_cast<UINT_PTR>(handle_) == value) return this;
    for (TMenuItem* item : items_)
        if (TMenuItem* found = item->FindItem(value, kind)) return found;
    return nullptr;
}

String ShortCutToText(TShortCut shortCut) {
    const WORD key = shortCut & 0xFF;
    if (!key) return "";
    String name;
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        name = String(1, char(key));
    else if (key >= VK_F1 && key <= VK_F24)
        name = "F" + std::to_string(key - VK_F1 + 1);
    else {
        char text[32] = {};
        // Other keys take their name from the keyboard layout; GetKeyNameTextA expects the scan
        // code in bits 16 to 23.
        GetKeyNameTextA(LONG(MapVirtualKeyA(key, MAPVK_VK_TO_VSC)) << 16, text, sizeof text);
        name = text;
    }
    // Modifiers come in the order Shift, Ctrl, Alt: ShortCut('S', scCtrl | scShift) gives
    // "Shift+Ctrl+S", and VK_F5 alone gives "F5".
    return String(shortCut & scShift ? "Shift+" : "") + (shortCut & scCtrl ? "Ctrl+" : "") +
           (shortCut & scAlt ? "Alt+" : "") + name;
}

// ---------------------------------------------------------------- TMenu

UI_DEFINE_CLASS(TMenu, TComponent::StaticClass(),
                PropBool<TMenu>("OwnerDraw", &TMenu::OwnerDraw, &TMenu::SetOwnerDraw))

TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(this)) {}

// False while the menu is not showing.
bool TMenu::Shows(HMENU menu) const { return handle_ && menu && IsSubmenu(menu, handle_); }

MenuHandle TMenu::BuildHandle() const {
    // The caller owns the returned menu; the items keep it as their handle until ForgetHandles.
    MenuHandle menu(CreatePopupMenu());
    if (!menu) throw EOutOfResources("Cannot create a menu");
    items_->AppendTo(menu.get());
    return menu;
}

// ---------------------------------------------------------------- TPopupMenu

UI_DEFINE_CLASS(TPopupMenu, TMenu::StaticClass(),
                PropBool<TPopupMenu>("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup))

TPopupMenu::TPopupMenu(TComponent* owner)
    : TMenu(owner), window_([this](TMessage& m) {
          // The hidden window answers the menu messages and hands everything else to default
          // handling.
          if (!HandleMenuMessage(m, this)) window_.Default(m);
      }) {}

void TPopupMenu::SetPopupComponent(TComponent* c) {
    popupComponent_ = c;
    // FreeNotification lets Notification below clear popupComponent_ when that component is
    // destroyed.
    if (c) FreeNotification(c);
}

void TPopupMenu::Notification(TComponent* component, bool removing) {
    TComponent::Notification(component, removing);
    if (removing && component == popupComponent_) popupComponent_ = nullptr;
}

void TPopupMenu::Popup(int x, int y) {
    popupPoint_ = {x, y};
    // OnPopup runs before the menu is built, so items it changes, hides or adds show in this
    // popup.
    if (OnPopup) OnPopup(this);
    MenuHandle menu = BuildHandle();
    handle_ = menu.get();
    // Shown clears the recorded handles on every way out of Popup, exceptions included. It is
    // declared after `menu`, so it runs before the menu is destroyed.
    struct Shown {
        HMENU& handle;
        const TMenuItem& items;
        ~Shown() {
            handle = nullptr;
            items.ForgetHandles();
        }
    } shown{handle_, *items_};
    // A skinner makes the items owner-drawn here, before the menu is shown.
    if (Application && Application->OnMenuPopup) Application->OnMenuPopup(this, handle_);
    HWND owner = window_.Handle();
    // The platform closes a menu on a click elsewhere only when its window is in the
    // foreground, and a menu opened from the tray closes cleanly only after one more message.
    SetForegroundWindow(owner);
    // TPM_RETURNCMD makes the call return the chosen id, or 0 for none, instead of posting
    // WM_COMMAND. The click therefore runs after the menu closes but while handle_ is still set.
    const UINT command = TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN,
                                        x, y, 0, owner, nullptr);
    PostMessageA(owner, WM_NULL, 0, 0);
    if (command) DispatchCommand(command);
}

bool TPopupMenu::DispatchCommand(UINT command) {
    TMenuItem* item = items_->FindCommand(command);
    if (!item) return false;
    item->Click();
    return true;
}

// ---------------------------------------------------------------- TMainMenu

UI_DEFINE_CLASS(TMainMenu, TMenu::StaticClass())

TMainMenu::TMainMenu(TCustomForm* form) : TMenu(form), form_(form) {
    // The hook is keyed by this menu, which is how the destructor removes it. A window that
    // already exists gets its bar at once; otherwise WM_CREATE builds it.
    form->HookWindowProc(this, [this](TMessage& m, const TWndMethod& next) { FormMessage(m, next); });
    if (form->HandleAllocated()) ShowIn(form->WindowHandle());
}

TMainMenu::~TMainMenu() {
    // The items' handles are cleared before the bar can be freed along with menu_.
    items_->ForgetHandles();
    const HWND window = form_->WindowHandle();
    // A window that still shows the menu destroys it with itself.
    if (window && IsWindow(window) && GetMenu(window) == menu_.get()) {
        if (form_->Destroying())
            menu_.release();
        else
            ::SetMenu(window, nullptr);
    }
    if (!form_->Destroying()) form_->UnhookWindowProc(this);
}

// The bar is built when the window exists: its items are the top-level items, each with its
// submenu.
void TMainMenu::ShowIn(HWND window) {
    // Handles of a former bar are cleared first. CreateMenu makes a bar, not a popup, so the
    // top-level items become its entries.
    items_->ForgetHandles();
    menu_.reset(CreateMenu());
    if (!menu_) throw EOutOfResources("Cannot create a menu");
    items_->AppendTo(menu_.get());
    handle_ = menu_.get();
    ::SetMenu(window, menu_.get());
}

void TMainMenu::FormMessage(TMessage& m, const TWndMethod& next) {
    switch (m.Msg) {
        case WM_CREATE:
            // Default handling runs first, so the bar is set on a window that exists.
            next(m);
            ShowIn(form_->WindowHandle());
            return;
        case WM_NCDESTROY:
            // The window destroys the menu it shows.
            if (GetMenu(form_->WindowHandle()) == menu_.get()) menu_.release();
            menu_.reset();
            handle_ = nullptr;
            items_->ForgetHandles();
            break;
        case WM_COMMAND:
            // LParam 0 with a zero high word is a menu choice. Accelerators set the high word to
            // 1, and controls pass their window in LParam.
            if (m.LParam == 0 && HIWORD(m.WParam) == 0) {
                // The root item is excluded. Ids that no item of this bar has go on to the form.
                if (TMenuItem* item = items_->FindCommand(LOWORD(m.WParam)); item && item != items_) {
                    item->Click();
                    m.Result = 0;
                    return;
                }
            }
            break;
    }
    next(m);
}

// ---------------------------------------------------------------- TControl

// A control's popup menu opens where it was asked for, telling the menu whose it is.
void TControl::ShowPopupMenuAt(POINT screen) {
    TPopupMenu* menu = PopupMenu();
    // Nothing happens without a menu or with AutoPopup off.
    if (!menu || !menu->AutoPopup()) return;
    // Set before Popup, so OnPopup can already read PopupComponent.
    menu->SetPopupComponent(this);
    menu->Popup(screen.x, screen.y);
}

}  // namespace ui
