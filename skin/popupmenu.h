// Skinned menus: every pop-up menu window ("#32768") of the GUI thread gets its border from
// the skin's MenuBackground and keeps that picture at its size as the background of its items;
// menu items are owner-drawn from the skin's MenuItem strip (5 frames: 1 normal, 2 separator,
// 4 selected) with a glyph column, the caption and the shortcut text.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "ui/forms.h"
#include "ui/gdiobjects.h"
#include "ui/graphics.h"
#include "ui/menus.h"

namespace skin {

class TSkinData;
class TWinSkinForm;

class TWinSkinPopMenu {
public:
    TWinSkinPopMenu() = default;
    ~TWinSkinPopMenu();
    TWinSkinPopMenu(const TWinSkinPopMenu&) = delete;
    TWinSkinPopMenu& operator=(const TWinSkinPopMenu&) = delete;

    void SubclassPopup(HWND window, TSkinData* skinData, HMENU boundMenu);
    void UnsubclassPopup();

    HWND Window() const { return window_; }
    HMENU BoundMenu() const { return boundMenu_; }
    ui::TBitmap& Background() { return background_; }
    TSkinData* SkinData() const { return skinData_; }

    // The pop-up that painted its border last while it did not yet know its menu; the next
    // owner-drawn item drawn tells it (BindCurrentPopup).
    static TWinSkinPopMenu* CurrentPopup();
    static void BindCurrentPopup(HMENU menu);

private:
    LRESULT PopupWndProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l);
    LRESULT PopupCallDefault(UINT msg, WPARAM w, LPARAM l);
    bool CanPaint() const;
    void MakeBackground(int w, int h);
    void PaintPopupBorder();
    LRESULT PrintPopup(WPARAM w, LPARAM l);

    HWND window_ = nullptr;
    HMENU boundMenu_ = nullptr;
    TSkinData* skinData_ = nullptr;
    ui::TBitmap background_;
    bool subclassed_ = false;
};

// Sizes of owner-drawn items, free of windows so that each rule is tested on its own.
// A plain menu's item: its caption's width plus room for the glyph, and a separator's height.
SIZE RawMenuItemSize(int captionWidth, bool separator, UINT proposedHeight, int menuItemLeftWidth, bool win9x);
// The extra width of an item of a main menu (bar) and of a pop-up menu over the class
// library's own measure.
int MenuBarItemExtra(int menuItemLeftWidth, bool hasImages);
int PopupItemExtra(int menuItemLeftWidth, bool hasImages);

// The owner-drawn menu items of one skinned window: its class-library menus' items through
// their events, plain menus' items through the window's WM_MEASUREITEM and WM_DRAWITEM.
class TSkinMenuPainter {
public:
    explicit TSkinMenuPainter(TWinSkinForm& frame);
    ~TSkinMenuPainter();
    TSkinMenuPainter(const TSkinMenuPainter&) = delete;
    TSkinMenuPainter& operator=(const TSkinMenuPainter&) = delete;

    // Draws and measures the item from the skin, unless it draws itself already.
    void BindPopupItem(ui::TMenuItem& item);
    // Every pop-up menu of the form owner-drawn from the skin (on) or as before (off).
    void SetPopupMenusOwnerDraw(bool on);

    // WM_MEASUREITEM and WM_DRAWITEM of the window; false leaves the message to the window.
    bool MeasureMenuItem(ui::TMessage& m);
    bool DrawMenuItemMessage(ui::TMessage& m);

    void MeasureMenuBarItem(ui::TMenuItem& item, ui::TCanvas& canvas, int& width, int& height);
    void MeasurePopupItem(ui::TMenuItem& item, ui::TCanvas& canvas, int& width, int& height);
    void DrawSkinMenuItem(ui::TMenuItem& item, ui::TCanvas& canvas, const RECT& r, bool selected);
    void DrawRawSkinMenuItem(HMENU menu, ui::TMenuItem& item, bool selected, const RECT& r, ui::TCanvas& canvas);
    void DrawPlainMenuItem(ui::TMenuItem& item, ui::TCanvas& canvas, bool selected, const RECT& r);
    void DrawMenuSeparator(ui::TCanvas& canvas, const RECT& r);
    void DrawMenuItemContent(ui::TMenuItem& item, HDC dc, bool selected, const RECT& r);
    void DrawMenuText(ui::TMenuItem& item, HDC dc, UINT format, bool selected, RECT& r, std::string text);

    // A new item that stands for a plain menu's item: caption, enabled, checked.
    static std::unique_ptr<ui::TMenuItem> MenuItemFromHandle(HMENU menu, UINT id);
    // Every item of the menu and its submenus becomes owner-drawn and keeps its text.
    static void MakeMenuOwnerDraw(HMENU menu);

    HFONT MenuFont() const { return menuFont_.get(); }

private:
    void MeasureRawMenuItem(MEASUREITEMSTRUCT& mis);
    void DrawFormMenuItem(const DRAWITEMSTRUCT& dis, ui::TCanvas& canvas);
    void DrawRawMenuItem(const DRAWITEMSTRUCT& dis, ui::TCanvas& canvas);
    ui::TMenuItem* FormMenuItem(UINT command) const;
    void ComposeItem(HMENU menu, ui::TMenuItem& item, HDC target, const RECT& r, bool selected, bool skinSeparator);
    void DrawGlyph(ui::TMenuItem& item, HDC dc, const RECT& g);

    TWinSkinForm& frame_;
    ui::GdiPtr<HFONT> menuFont_;
};

}  // namespace skin
