// A pop-up menu window ("#32768") in the skin: the hand-over point between the skin manager,
// which finds these windows through its hook, and the menu painter. For now the window is
// subclassed so that it answers as skinned; its painting is the platform's.
#pragma once

#include <windows.h>

#include "ui/graphics.h"

namespace skin {

class TSkinData;

class TWinSkinPopMenu {
public:
    TWinSkinPopMenu() = default;
    ~TWinSkinPopMenu();
    TWinSkinPopMenu(const TWinSkinPopMenu&) = delete;
    TWinSkinPopMenu& operator=(const TWinSkinPopMenu&) = delete;

    // menu: the class-library menu shown in the window, when it is known.
    void SubclassPopup(HWND window, TSkinData* skinData, HMENU menu);
    void UnsubclassPopup();

    HWND Window() const { return window_; }
    HMENU BoundMenu() const { return menu_; }
    ui::TBitmap& Background() { return background_; }
    TSkinData* SkinData() const { return skinData_; }

private:
    LRESULT PopupWndProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l);

    HWND window_ = nullptr;
    HMENU menu_ = nullptr;
    TSkinData* skinData_ = nullptr;
    ui::TBitmap background_;
    bool subclassed_ = false;
};

}  // namespace skin
