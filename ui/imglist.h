// A list of icons kept together, as a tray animation, a menu or a list view uses them.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <type_traits>
#include <vector>

#include "classes.h"
#include "graphics.h"

namespace ui {

class TImageList : public TComponent {
    UI_CLASS()
public:
    explicit TImageList(TComponent* owner) : TComponent(owner) {}
    int Count() const { return static_cast<int>(icons_.size()); }
    // Takes ownership: the list destroys the icon. Pass CopyIcon of an icon you keep.
    // Returns the new icon's index; throws for a null icon.
    int AddIcon(HICON icon);
    // Borrowed: the list's own handle, valid until Clear or the list goes. Copy it (CopyIcon)
    // to keep it longer. Throws for an index out of range.
    HICON GetIcon(int index) const;
    void Clear();
    // Size of the pictures that AddMasked cuts and that Handle holds.
    int Width() const { return 16; }
    int Height() const { return 16; }
    // Adds the pictures of a strip, Width() pixels each from the left, with the pixels of the
    // mask colour left out. Returns the index of the first; throws for an empty strip.
    int AddMasked(TBitmap& strip, TColor mask);
    // The pictures as the platform's image list, for the common controls: made on demand,
    // it follows every change and lives as long as the list, which destroys it.
    HIMAGELIST Handle() const;

private:
    struct IconDeleter {
        void operator()(HICON icon) const { DestroyIcon(icon); }
    };
    using IconPtr = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;
    std::vector<IconPtr> icons_;
    struct HandleDeleter {
        void operator()(HIMAGELIST list) const { ImageList_Destroy(list); }
    };
    mutable std::unique_ptr<std::remove_pointer_t<HIMAGELIST>, HandleDeleter> handle_;
};

}  // namespace ui
