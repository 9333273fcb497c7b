// A list of icons kept together, as a tray animation or a menu uses them.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>
#include <vector>

#include "classes.h"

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
    void Clear() { icons_.clear(); }

private:
    struct IconDeleter {
        void operator()(HICON icon) const { DestroyIcon(icon); }
    };
    using IconPtr = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;
    std::vector<IconPtr> icons_;
};

}  // namespace ui
