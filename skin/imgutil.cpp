/*
 * Edits 24-bit pictures in place, reaching rows through the bitmap's stride. The two quarter turns
 * share Turn, which keeps a copy of the old pixels, fills a new picture of swapped size from a
 * per-pixel source mapping and assigns it back.
 */
#include "imgutil.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace skin {

namespace {

// Pixel (x, y), y counted from the top, of a bottom-up 24-bit DIB.
uint8_t* PixelAt(uint8_t* bits, int stride, int height, int x, int y) {
    // Rows are stored bottom-up, so top row y is stored row height - 1 - y.
    return bits + size_t(height - 1 - y) * stride + size_t(x) * 3;
}

// Turns the bitmap a quarter: the new w × h picture (old height × old width) takes each pixel
// from the old one at source(x, y).
void Turn(ui::TBitmap& bitmap, const std::function<POINT(int x, int y)>& source) {
    const int oldW = bitmap.Width(), oldH = bitmap.Height();
    if (bitmap.Empty()) return;
    const std::vector<uint8_t> old(bitmap.Bits(), bitmap.Bits() + size_t(bitmap.Stride()) * oldH);
    const int oldStride = bitmap.Stride();
    ui::TBitmap turned;
    turned.SetSize(oldH, oldW);
    uint8_t* bits = turned.Bits();
    // The loops run over the new picture: y over its oldW rows, x over its oldH columns.
    for (int y = 0; y < oldW; ++y)
        for (int x = 0; x < oldH; ++x) {
            const POINT from = source(x, y);
            const uint8_t* p =
                old.data() + size_t(oldH - 1 - from.y) * oldStride + size_t(from.x) * 3;
            std::memcpy(PixelAt(bits, turned.Stride(), oldW, x, y), p, 3);
        }
    bitmap.Assign(turned);
}

}  // namespace

void GrayBitmap(ui::TBitmap& bitmap) {
    uint8_t* bits = bitmap.Bits();
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            uint8_t* p = bits + size_t(y) * bitmap.Stride() + size_t(x) * 3;
            // The mean truncates: channels 10, 11 and 13 all become 11.
            p[0] = p[1] = p[2] = uint8_t((p[0] + p[1] + p[2]) / 3);
        }
}

void MirrorBitmap(ui::TBitmap& bitmap) {
    uint8_t* bits = bitmap.Bits();
    const int w = bitmap.Width();
    std::vector<uint8_t> row(size_t(w) * 3);
    for (int y = 0; y < bitmap.Height(); ++y) {
        uint8_t* line = bits + size_t(y) * bitmap.Stride();
        // The row is saved first because the swaps overwrite pixels still to be read.
        std::memcpy(row.data(), line, row.size());
        for (int x = 0; x < w; ++x) std::memcpy(line + 3 * x, row.data() + 3 * (w - 1 - x), 3);
    }
}

void FlipBitmap(ui::TBitmap& bitmap) {
    if (bitmap.Empty()) return;
    const int h = bitmap.Height(), stride = bitmap.Stride();
    ui::TBitmap flipped;
    flipped.SetSize(bitmap.Width(), h);
    const uint8_t* from = bitmap.Bits();
    uint8_t* to = flipped.Bits();
    for (int y = 0; y < h; ++y)
        std::memcpy(to + size_t(y) * stride, from + size_t(h - 1 - y) * stride, size_t(stride));
    bitmap.Assign(flipped);
}

void RotateBitmapLeft(ui::TBitmap& bitmap) {
    const int w = bitmap.Width();
    // New pixel (x, y) comes from old (w - 1 - y, x), so the new top-left is the old top-right, a
    // counter-clockwise turn.
    Turn(bitmap, [w](int x, int y) { return POINT{w - 1 - y, x}; });
}

void RotateBitmapRight(ui::TBitmap& bitmap) {
    const int h = bitmap.Height();
    // New pixel (0, 0) comes from old (0, h - 1), the bottom-left corner, so the turn is
    // clockwise.
    Turn(bitmap, [h](int x, int y) { return POINT{y, h - 1 - x}; });
}

}  // namespace skin
