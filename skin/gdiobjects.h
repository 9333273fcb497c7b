// Owners of the GDI objects the skin engine makes for one drawing step.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace skin {

struct GdiObjectDeleter {
    void operator()(void* h) const { DeleteObject(h); }
};
template <class Handle>
using GdiPtr = std::unique_ptr<std::remove_pointer_t<Handle>, GdiObjectDeleter>;
using RegionPtr = GdiPtr<HRGN>;
using BitmapPtr = GdiPtr<HBITMAP>;
using BrushPtr = GdiPtr<HBRUSH>;

// A memory DC with one bitmap selected for its lifetime.
class TMemoryDC {
public:
    explicit TMemoryDC(HBITMAP bitmap)
        : dc_(CreateCompatibleDC(nullptr)), old_(SelectObject(dc_, bitmap)) {}
    ~TMemoryDC() {
        SelectObject(dc_, old_);
        DeleteDC(dc_);
    }
    TMemoryDC(const TMemoryDC&) = delete;
    TMemoryDC& operator=(const TMemoryDC&) = delete;
    HDC Handle() const { return dc_; }

private:
    HDC dc_;
    HGDIOBJ old_;
};

}  // namespace skin
