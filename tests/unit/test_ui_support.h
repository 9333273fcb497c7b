// Painting helpers of the class library's tests.
#pragma once

#include <windows.h>

#include <memory>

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

}  // namespace testing
