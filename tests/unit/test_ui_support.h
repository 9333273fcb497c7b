// Painting helpers of the class library's tests.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "ui/controls.h"
#include "ui/graphics.h"

namespace testing {

// The parent's client area with its graphic children painted on white.
inline std::unique_ptr<ui::TBitmap> PaintGraphicChildren(ui::TWinControl& parent, int width, int height) {
    auto bmp = std::make_unique<ui::TBitmap>();
    bmp->SetSize(width, height);
    bmp->Canvas().Brush().SetColor(ui::clWhite);
    bmp->Canvas().FillRect({0, 0, width, height});
    parent.PaintControls(bmp->Canvas().Handle());
    return bmp;
}

inline COLORREF Pixel(ui::TBitmap& b, int x, int y) { return GetPixel(b.Canvas().Handle(), x, y); }

// Presses keys in the menu that the window `owner` is about to track, after a pause, as a person
// would; `look` runs first, while the menu is open.
class KeysInMenu {
public:
    KeysInMenu(HWND owner, std::vector<WPARAM> keys, std::function<void()> look = {}) {
        pending() = {owner, std::move(keys), std::move(look)};
        SetTimer(nullptr, 0, 200, Press);
    }

private:
    struct Pending {
        HWND owner;
        std::vector<WPARAM> keys;
        std::function<void()> look;
    };
    static Pending& pending() {
        static Pending p;
        return p;
    }
    static void CALLBACK Press(HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        if (pending().look) pending().look();
        for (WPARAM key : pending().keys) PostMessageA(pending().owner, WM_KEYDOWN, key, 0);
    }
};

}  // namespace testing
