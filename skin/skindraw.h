// The drawing primitives every skinned surface is painted with: nine-grids, strips and frames
// of frame strips, keyed blits and window regions, and text drawing that keeps Unicode on NT.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "ui/graphics.h"

namespace skin {

// The one transparent colour of skin pictures, in blits and in window regions alike.
constexpr ui::TColor SkinKeyColour = 0xFF00FF;

// Windows NT family: keyed blits by MaskBlt and wide text drawing; otherwise the 9x way.
extern bool IsNT;

// The program-wide off-screen bitmap: a painter sizes it, paints and copies it out within one
// paint. Its canvas stretches with COLORONCOLOR.
ui::TBitmap& SharedPaintBitmap();

// Where frame FrameIndex (from 1) of a strip of FrameCount frames lies in the bitmap. Frames
// lie side by side, or stacked when Vertical. A count below 1 counts as 1 and the index is
// kept inside the strip, so that no source rectangle leaves the picture.
struct TFrameGeometry {
    int X0, Y0, FW, FH;
};
TFrameGeometry FrameGeometry(const ui::TBitmap& bitmap, int frameIndex, int frameCount,
                             bool vertical);

// Margins hold widths: left, top, right and bottom of a nine-grid's border rows and columns.
void TileBitmap(ui::TCanvas& canvas, const RECT& dest, ui::TBitmap& bitmap, const RECT& source);
std::unique_ptr<ui::TBitmap> MakeNineGrid(const RECT& dest, ui::TBitmap& bitmap,
                                          const RECT& margins, int frameIndex, int frameCount,
                                          bool tile, bool vertical);
void DrawNineGrid(HDC dc, const RECT& dest, ui::TBitmap& bitmap, const RECT& margins,
                  int frameIndex, int frameCount, bool transparent, bool tile, bool vertical);
// Only the eight border cells of a nine-grid, straight into dc; the centre is left alone.
void DrawElementFrame(HDC dc, const RECT& dest, ui::TBitmap& bitmap, const RECT& margins,
                      int frameIndex, int frameCount, bool vertical);
// Left cap, middle repeated at its own width, right cap; only the left and right margins count.
void DrawElementStrip(ui::TCanvas& canvas, const RECT& dest, ui::TBitmap& bitmap,
                      const RECT& margins, int frameIndex, int frameCount, bool transparent,
                      bool vertical);
// One frame of a horizontal strip, stretched to dest.
void DrawStripFrame(HDC dc, const RECT& dest, ui::TBitmap& bitmap, int frameIndex, int frameCount,
                    bool transparent);
// The bitmap from its top-left corner, unscaled, with the key colour left out.
void DrawTransparent(HDC dc, const RECT& dest, ui::TBitmap& bitmap, ui::TColor key);
// The pixels that are not within the tolerances above the key, moved by the offset; the caller
// owns the region.
HRGN BitmapToRegion(ui::TBitmap& bitmap, int xOffset, int yOffset, ui::TColor key,
                    uint8_t redTolerance, uint8_t greenTolerance, uint8_t blueTolerance);
// DrawTextW on NT; on 9x the text in the ANSI code page through DrawTextA. rect is not changed.
int SkinDrawText(HDC dc, const std::wstring& text, const RECT& rect, UINT format);

}  // namespace skin
