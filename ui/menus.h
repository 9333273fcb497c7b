// Menu items, menus and popup menus. Items can be drawn by the program (owner-drawn), and the
// application hears of every menu of ours before it shows (TApplication::OnMenuPopup).
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>
#include <vector>

#include "controls.h"
#include "forms.h"

namespace ui {

struct MenuDeleter {
    void operator()(HMENU m) const { DestroyMenu(m); }
};
using MenuHandle = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDeleter>;

class TMenu;
class TImageList;

// A key with its modifiers, as menus show it: the virtual key in the low byte.
using TShortCut = WORD;
enum : TShortCut { scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000 };
constexpr TShortCut ShortCut(WORD key, TShortCut shift) { return TShortCut(key | shift); }
// "Ctrl+S", "Shift+F4"; empty for no shortcut.
String ShortCutToText(TShortCut shortCut);

// How FindItem looks an item up: by its command id or by the platform menu it heads.
enum TFindItemKind { fkCommand, fkHandle };

// Sizes an owner-drawn item: width and height come in as the class library measured them.
using TMenuMeasureItemEvent = std::function<void(TObject* sender, TCanvas& canvas, int& width, int& height)>;
using TMenuDrawItemEvent = std::function<void(TObject* sender, TCanvas& canvas, RECT rect, bool selected)>;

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
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int v) { imageIndex_ = v; }
    TShortCut ShortCut() const { return shortCut_; }
    void SetShortCut(TShortCut v) { shortCut_ = v; }
    // The platform menu of the item's subitems while its menu shows, else null.
    HMENU Handle() const { return handle_; }
    // Whether key is the letter marked with "&" in the caption.
    bool IsAccel(UINT key) const;
    // The living item with a command id, or null.
    static TMenuItem* FromCommand(UINT command);
    // Drawn by the program when the item or its menu says so.
    bool OwnerDraw() const;
    void SetOwnerDraw(bool v) { ownerDraw_ = v; }
    // The menu this item's tree belongs to, or null.
    TMenu* Menu() const;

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
    // This item or one below it with the command id, or heading the platform menu `value`.
    TMenuItem* FindItem(UINT_PTR value, TFindItemKind kind);

    // Fires OnClick when the item is enabled.
    virtual void Click();
    TNotifyEvent OnClick;
    TMenuMeasureItemEvent OnMeasureItem;
    TMenuDrawItemEvent OnDrawItem;
    // The class library's own measure of the item (caption and check column), without the event.
    void DefaultMeasure(TCanvas& canvas, int& width, int& height) const;
    void MeasureItem(TCanvas& canvas, int& width, int& height);
    void DrawItem(TCanvas& canvas, RECT rect, bool selected);

    // Appends the visible subitems, submenus included, to a platform menu, which this item
    // heads from then on; ForgetHandles when that menu is gone.
    void AppendTo(HMENU menu) const;
    void ForgetHandles() const;

private:
    String caption_;
    bool enabled_ = true;
    bool visible_ = true;
    bool checked_ = false;
    bool default_ = false;
    bool ownerDraw_ = false;
    UINT command_;
    int imageIndex_ = -1;
    TShortCut shortCut_ = 0;
    mutable HMENU handle_ = nullptr;
    TMenuItem* parent_ = nullptr;
    std::vector<TMenuItem*> items_;
};

// A tree of items that becomes a platform menu when it shows.
class TMenu : public TComponent {
    UI_CLASS()
public:
    explicit TMenu(TComponent* owner);

    TMenuItem& Items() { return *items_; }
    // Every item of the menu drawn by the program.
    bool OwnerDraw() const { return ownerDraw_; }
    void SetOwnerDraw(bool v) { ownerDraw_ = v; }
    // The platform menu while it shows, else null.
    HMENU Handle() const { return handle_; }
    // The pictures of the items' ImageIndex; not owned.
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* images) { images_ = images; }
    TMenuItem* FindItem(UINT_PTR value, TFindItemKind kind) { return items_->FindItem(value, kind); }
    // Whether a platform menu is the one this menu shows or one of its submenus.
    bool Shows(HMENU menu) const;
    MenuHandle BuildHandle() const;

protected:
    TMenuItem* items_;  // owned as a component
    HMENU handle_ = nullptr;

private:
    bool ownerDraw_ = false;
    TImageList* images_ = nullptr;
};

// The menu bar of the form that owns it: shown in the form's window from its creation on;
// the click of a chosen item runs from the form's WM_COMMAND.
class TMainMenu : public TMenu {
    UI_CLASS()
public:
    explicit TMainMenu(TCustomForm* form);
    ~TMainMenu() override;

private:
    void FormMessage(TMessage& m, const TWndMethod& next);
    void ShowIn(HWND window);

    TCustomForm* form_;
    MenuHandle menu_;
};

// The menu messages of a window that shows menus: a menu about to show goes to the
// application's OnMenuPopup (with `menu` when it is one of its menus), owner-drawn items are
// measured and drawn by their items. True when the message is answered.
bool HandleMenuMessage(TMessage& m, TMenu* menu);

// A menu shown at a point of the screen. The platform tracks it on a hidden window of the
// menu's own; the chosen item's click runs once the menu is closed.
class TPopupMenu : public TMenu {
    UI_CLASS()
public:
    explicit TPopupMenu(TComponent* owner);

    bool AutoPopup() const { return autoPopup_; }
    void SetAutoPopup(bool v) { autoPopup_ = v; }
    TComponent* PopupComponent() const { return popupComponent_; }
    void SetPopupComponent(TComponent* c);
    POINT PopupPoint() const { return popupPoint_; }
    HWND WindowHandle() const { return window_.Handle(); }

    TNotifyEvent OnPopup;
    virtual void Popup(int x, int y);  // screen coordinates

    // Runs the click of the item with the command id; false when no item has it.
    bool DispatchCommand(UINT command);

protected:
    void Notification(TComponent* component, bool removing) override;

private:
    TUtilWindow window_;
    bool autoPopup_ = true;
    TComponent* popupComponent_ = nullptr;
    POINT popupPoint_{0, 0};
};

}  // namespace ui
