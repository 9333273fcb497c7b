// Helpers of the class library's tests: painting, menus and published properties.
#pragma once

#include <doctest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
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

// A published property of a new object of one kind, and a value to write by its name.
struct PropertyCase {
    std::function<ui::TComponent*(ui::TComponent*)> make;
    const char* prop;
    const char* value;
};

// Each value written by name reads back as written.
inline void CheckPropertiesByName(const std::vector<PropertyCase>& cases) {
    ui::TComponent owner(nullptr);
    for (const PropertyCase& c : cases) {
        ui::TComponent* object = c.make(&owner);
        CAPTURE(object->ClassName());
        CAPTURE(c.prop);
        REQUIRE(object->SetPropText(c.prop, c.value));
        CHECK(object->GetPropText(c.prop) == std::optional<ui::String>(c.value));
    }
}

}  // namespace testing
