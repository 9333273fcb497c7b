#include "menus.h"

#include <algorithm>
#include <set>

#include "stdctrls.h"
#include "sysutils.h"

namespace ui {

namespace {

// Command ids of the living items: the platform reports the chosen item by its id alone.
std::set<UINT>& UsedCommands() {
    static std::set<UINT> used;
    return used;
}

UINT AllocateCommand() {
    static UINT last = 0;
    auto& used = UsedCommands();
    if (used.size() >= 0xFFFF) throw EOutOfResources("Too many menu items");
    do last = last % 0xFFFF + 1;
    while (used.count(last));
    used.insert(last);
    return last;
}

UINT ItemFlags(const TMenuItem& item) {
    return MF_STRING | (item.Enabled() ? MF_ENABLED : MF_GRAYED) |
           (item.Checked() ? MF_CHECKED : MF_UNCHECKED);
}

void AppendItem(HMENU menu, const TMenuItem& item) {
    if (item.IsLine()) {
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        return;
    }
    if (item.Count() == 0) {
        AppendMenuA(menu, ItemFlags(item), item.Command(), item.Caption().c_str());
        return;
    }
    MenuHandle sub(CreatePopupMenu());
    if (!sub) throw EOutOfResources("Cannot create a menu");
    item.AppendTo(sub.get());
    if (AppendMenuA(menu, ItemFlags(item) | MF_POPUP, reinterpret_cast<UINT_PTR>(sub.get()),
                    item.Caption().c_str()))
        sub.release();  // the parent menu destroys it now
}

const ClassInfo& MenuClass() {
    static const ClassInfo info{"TMenu", &TComponent::StaticClass(), {}};
    return info;
}

}  // namespace

// ---------------------------------------------------------------- TMenuItem

UI_DEFINE_CLASS(TMenuItem, TComponent::StaticClass(),
                PropStr<TMenuItem>("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption),
                PropBool<TMenuItem>("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled),
                PropBool<TMenuItem>("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible),
                PropBool<TMenuItem>("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked),
                PropBool<TMenuItem>("Default", &TMenuItem::Default, &TMenuItem::SetDefault))

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), command_(AllocateCommand()) {}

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
    if (item->parent_) item->parent_->Remove(item);
    items_.insert(items_.begin() + std::clamp(index, 0, Count()), item);
    item->parent_ = this;
}

void TMenuItem::Remove(TMenuItem* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return;
    items_.erase(it);
    item->parent_ = nullptr;
}

void TMenuItem::Clear() {
    while (!items_.empty()) delete items_.back();
}

TMenuItem* TMenuItem::Find(const String& caption) const {
    const String wanted = StripHotkey(caption);
    for (TMenuItem* item : items_)
        if (SameText(StripHotkey(item->caption_), wanted)) return item;
    return nullptr;
}

TMenuItem* TMenuItem::FindCommand(UINT command) {
    if (command_ == command) return this;
    for (TMenuItem* item : items_)
        if (TMenuItem* found = item->FindCommand(command)) return found;
    return nullptr;
}

void TMenuItem::Click() {
    if (enabled_ && OnClick) OnClick(this);
}

void TMenuItem::AppendTo(HMENU menu) const {
    for (const TMenuItem* item : items_) {
        if (!item->visible_) continue;
        AppendItem(menu, *item);
        if (item->default_) SetMenuDefaultItem(menu, GetMenuItemCount(menu) - 1, TRUE);
    }
}

// ---------------------------------------------------------------- TPopupMenu

UI_DEFINE_CLASS(TPopupMenu, MenuClass(),
                PropBool<TPopupMenu>("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup))

TPopupMenu::TPopupMenu(TComponent* owner)
    : TComponent(owner), items_(new TMenuItem(this)) {}

HWND TPopupMenu::WindowHandle() {
    if (!window_)
        window_ = std::make_unique<TUtilWindow>([this](TMessage& m) { window_->Default(m); }, TUtilWindow::TopLevel);
    return window_->Handle();
}

void TPopupMenu::SetPopupComponent(TComponent* c) {
    popupComponent_ = c;
    if (c) FreeNotification(c);
}

void TPopupMenu::Notification(TComponent* component, bool removing) {
    TComponent::Notification(component, removing);
    if (removing && component == popupComponent_) popupComponent_ = nullptr;
}

MenuHandle TPopupMenu::BuildHandle() const {
    MenuHandle menu(CreatePopupMenu());
    if (!menu) throw EOutOfResources("Cannot create a menu");
    items_->AppendTo(menu.get());
    return menu;
}

void TPopupMenu::Popup(int x, int y) {
    popupPoint_ = {x, y};
    if (OnPopup) OnPopup(this);
    MenuHandle menu = BuildHandle();
    HWND owner = WindowHandle();
    // The platform closes a menu on a click elsewhere only when its window is in the
    // foreground, and a menu opened from the tray closes cleanly only after one more message.
    SetForegroundWindow(owner);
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

// ---------------------------------------------------------------- TControl

// A control's popup menu opens where it was asked for, telling the menu whose it is.
void TControl::ShowPopupMenuAt(POINT screen) {
    TPopupMenu* menu = PopupMenu();
    if (!menu || !menu->AutoPopup()) return;
    menu->SetPopupComponent(this);
    menu->Popup(screen.x, screen.y);
}

}  // namespace ui
