#include "popupmenu.h"

#include "skinform.h"
#include "ui/subclass.h"

namespace skin {

TWinSkinPopMenu::~TWinSkinPopMenu() { UnsubclassPopup(); }

void TWinSkinPopMenu::SubclassPopup(HWND window, TSkinData* skinData, HMENU menu) {
    window_ = window;
    skinData_ = skinData;
    menu_ = menu;
    subclassed_ = ui::SubclassWindow(window, this, [this](HWND h, UINT msg, WPARAM w, LPARAM l) {
        return PopupWndProc(h, msg, w, l);
    });
}

void TWinSkinPopMenu::UnsubclassPopup() {
    if (subclassed_ && IsWindow(window_)) ui::UnsubclassWindow(window_, this);
    subclassed_ = false;
}

LRESULT TWinSkinPopMenu::PopupWndProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_SKINQUERY) return 1;
    if (msg == WM_NCDESTROY) subclassed_ = false;
    return ui::DefSubclassProc(hwnd, msg, w, l);
}

}  // namespace skin
