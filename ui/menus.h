// Menu items and popup menus.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>
#include <vector>

#include "controls.h"

namespace ui {

struct MenuDeleter {
    void operator()(HMENU m) const { DestroyMenu(m); }
};
using MenuHandle = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDeleter>;

// An item of a menu, with the items of its submenu. An item frees its subitems; one that goes
// first leaves its parent item.
class TMenuItem : public TComponent {
    UI_CLASS()
public:
    explicit TMenuItem(TComponent* owner);
    ~TMenuItem() override;

    String Caption() const { return caption_; }
    void SetCaption(const String& s) { caption_ = s; }
    bool IsLine() const { return caption_ == "-"; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v) { enabled_ = v; }
    bool Visible() const { return visible_; }
    void SetVisible(bool v) { visible_ = v; }
    bool Checked() const { return checked_; }
    void SetChecked(bool v) { checked_ = v; }
    bool Default() const { return default_; }
    void SetDefault(bool v) { default_ = v; }
    UINT Command() const { return command_; }  // the id the platform's menu reports

    TMenuItem* Parent() const { return parent_; }
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int i) const { return items_.at(i); }
    int IndexOf(const TMenuItem* item) const;
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    void Remove(TMenuItem* item);  // the item stays alive
    void Clear();                  // frees the subitems
    // A direct subitem by caption, compared without case and accelerator marks.
    TMenuItem* Find(const String& caption) const;
    // This item or one below it with the command id.
    TMenuItem* FindCommand(UINT command);

    // Fires OnClick when the item is enabled.
    virtual void Click();
    TNotifyEvent OnClick;

    // Appends the visible subitems, submenus included, to a platform menu.
    void AppendTo(HMENU menu) const;

private:
    String caption_;
    bool enabled_ = true;
    bool visible_ = true;
    bool checked_ = false;
    bool default_ = false;
    UINT command_;
    TMenuItem* parent_ = nullptr;
    std::vector<TMenuItem*> items_;
};

// A menu shown at a point of the screen. The platform tracks it on a hidden window of the
// menu's own; the chosen item's click runs once the menu is closed.
class TPopupMenu : public TComponent {
    UI_CLASS()
public:
    explicit TPopupMenu(TComponent* owner);

    TMenuItem& Items() { return *items_; }
    bool AutoPopup() const { return autoPopup_; }
    void SetAutoPopup(bool v) { autoPopup_ = v; }
    TComponent* PopupComponent() const { return popupComponent_; }
    void SetPopupComponent(TComponent* c);
    POINT PopupPoint() const { return popupPoint_; }
    // The menu's window is made when first needed, most menus being never opened at all.
    HWND WindowHandle();

    TNotifyEvent OnPopup;
    virtual void Popup(int x, int y);  // screen coordinates

    MenuHandle BuildHandle() const;
    // Runs the click of the item with the command id; false when no item has it.
    bool DispatchCommand(UINT command);

protected:
    void Notification(TComponent* component, bool removing) override;

private:
    TMenuItem* items_;  // owned as a component
    std::unique_ptr<TUtilWindow> window_;
    bool autoPopup_ = true;
    TComponent* popupComponent_ = nullptr;
    POINT popupPoint_{0, 0};
};

}  // namespace ui
