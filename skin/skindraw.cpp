/*
 * Paints skin pictures with GDI. A picture is a strip of equal frames, and FrameGeometry picks one
 * of them, counted from 1. The nine-grid painters cut that frame by the margins into corners,
 * edges and a centre, and stretch or tile each piece into the target; most of them build the
 * result in an off-screen bitmap and hand it to PutBitmap, which either copies it or draws it with
 * the key colour transparent through a monochrome mask. IsNT, set once at start-up, chooses
 * between MaskBlt and a three-blit substitute, and between wide and ANSI text. BitmapToRegion
 * turns the non-key pixels of a picture into a window region.
 */
#include "skindraw.h"

#include <algorithm>
#include <vector>

#include "gdiobjects.h"
#include "ui/sysutils.h"

namespace skin {

namespace {

bool DetectNT() {
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    // Any platform that does not report the NT platform id, or a failed call, counts as not NT.
    return GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }
// Zero width or height is not inverted; callers that need a positive size test for it themselves.
bool Inverted(const RECT& r) { return r.right < r.left || r.bottom < r.top; }

void StretchCopy(HDC target, const RECT& dest, HDC source, const RECT& from) {
    StretchBlt(target, dest.left, dest.top, Width(dest), Height(dest), source, from.left, from.top,
               Width(from), Height(from), SRCCOPY);
}

HDC DCOf(ui::TBitmap& bitmap) { return bitmap.Canvas().Handle(); }

std::unique_ptr<ui::TBitmap> NewBitmap(int width, int height) {
    auto bitmap = std::make_unique<ui::TBitmap>();
    bitmap->SetSize(width, height);
    return bitmap;
}

// Margins the picture can give: none negative, and a pair that does not fit between the
// target's edges or within the frame is dropped, so that no cell is mirrored or taken from
// beyond its frame.
RECT FitMargins(const RECT& margins, int width, int height, const TFrameGeometry& g) {
    // Example: left and right margins of 10 each into a target 15 wide give 20 > 15, so both
    // become 0; the same happens if the frame is only 16 wide.
    RECT m{std::max<LONG>(margins.left, 0), std::max<LONG>(margins.top, 0),
           std::max<LONG>(margins.right, 0), std::max<LONG>(margins.bottom, 0)};
    if (m.left + m.right > width || m.left + m.right > g.FW) m.left = m.right = 0;
    if (m.top + m.bottom > height || m.top + m.bottom > g.FH) m.top = m.bottom = 0;
    return m;
}

// Centre marks the middle piece, which callers either tile or skip.
struct TGridCell {
    RECT Dest, Source;
    bool Centre;
};

// The cells of a width × height nine-grid in painting order: the right column and bottom row
// come after the centre, so that they cover what a tiled centre overhangs.
std::vector<TGridCell> NineGridCells(int width, int height, const TFrameGeometry& g,
                                       const RECT& m) {
    const int W = width, H = height, X0 = g.X0, Y0 = g.Y0, FW = g.FW, FH = g.FH;
    const LONG L = m.left, T = m.top, R = m.right, B = m.bottom;
    const TGridCell all[] = {
        {{0, 0, L, T}, {X0, Y0, X0 + L, Y0 + T}, false},
        {{0, H - B, L, H}, {X0, Y0 + FH - B, X0 + L, Y0 + FH}, false},
        {{W - R, 0, W, T}, {X0 + FW - R, Y0, X0 + FW, Y0 + T}, false},
        {{0, T, L, H - B}, {X0, Y0 + T, X0 + L, Y0 + FH - B}, false},
        {{L, 0, W - R, T}, {X0 + L, Y0, X0 + FW - R, Y0 + T}, false},
        {{L, T, W - R, H - B}, {X0 + L, Y0 + T, X0 + FW - R, Y0 + FH - B}, true},
        {{W - R, H - B, W, H}, {X0 + FW - R, Y0 + FH - B, X0 + FW, Y0 + FH}, false},
        {{W - R, T, W, H - B}, {X0 + FW - R, Y0 + T, X0 + FW, Y0 + FH - B}, false},
        {{L, H - B, W - R, H}, {X0 + L, Y0 + FH - B, X0 + FW - R, Y0 + FH}, false},
    };
    // A corner needs both of its margins, an edge its one margin; the centre is always kept.
    // Example: L = 0, T = 5 drops the top-left corner but keeps the top edge.
    const bool wanted[] = {L * T > 0, L * B > 0, R * T > 0, L > 0, T > 0,
                           true,      R * B > 0, R > 0,     B > 0};
    std::vector<TGridCell> cells;
    for (size_t i = 0; i < std::size(all); ++i)
        if (wanted[i]) cells.push_back(all[i]);
    return cells;
}

void PutBitmap(HDC dc, const RECT& dest, ui::TBitmap& picture, bool transparent) {
    // SkinKeyColour is always the transparent colour here.
    if (transparent)
        DrawTransparent(dc, dest, picture, SkinKeyColour);
    else
        BitBlt(dc, dest.left, dest.top, Width(dest), Height(dest), DCOf(picture), 0, 0, SRCCOPY);
}

// The mask of a keyed blit: 1 (white) where the picture has the key colour.
BitmapPtr MakeKeyMask(ui::TBitmap& bitmap, ui::TColor key) {
    BitmapPtr mask(CreateBitmap(bitmap.Width(), bitmap.Height(), 1, 1, nullptr));
    TMemoryDC maskDC(mask.get());
    const HDC source = DCOf(bitmap);
    // A colour-to-monochrome blit gives 1 where a pixel equals the source's background colour, so
    // that colour is set to the key for the copy and restored after it.
    const COLORREF oldBack = SetBkColor(source, ui::ColorToRGB(key));
    BitBlt(maskDC.Handle(), 0, 0, bitmap.Width(), bitmap.Height(), source, 0, 0, SRCCOPY);
    SetBkColor(source, oldBack);
    return mask;
}

// What MaskBlt does, for the platforms without it: XOR the picture in, AND the mask's black
// (the opaque part) to zero, XOR the picture again.
void MaskBlt9x(HDC dc, int x, int y, int w, int h, HDC source, HBITMAP mask) {
    // The monochrome mask takes the text colour for 0 and the background for 1 when blitted onto
    // colour, hence black and white.
    const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
    const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    TMemoryDC maskDC(mask);
    // Where the mask is white (key), the AND keeps the XORed value and the second XOR restores the
    // target; where it is black, the AND clears it and the second XOR leaves the picture.
    BitBlt(dc, x, y, w, h, source, 0, 0, SRCINVERT);
    BitBlt(dc, x, y, w, h, maskDC.Handle(), 0, 0, SRCAND);
    BitBlt(dc, x, y, w, h, source, 0, 0, SRCINVERT);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
}

// Region data for ExtCreateRegion, filled in batches of at most 2000 rectangles.
class TRegionBuilder {
public:
    TRegionBuilder() { Reset(); }
    void Add(const RECT& r) {
        // The buffer grows 500 rectangles at a time and keeps its size across flushes.
        if (count_ == capacity_) {
            capacity_ += kGrowth;
            rects_.resize(capacity_);
        }
        rects_[count_++] = r;
        bounds_.left = std::min(bounds_.left, r.left);
        bounds_.top = std::min(bounds_.top, r.top);
        bounds_.right = std::max(bounds_.right, r.right);
        bounds_.bottom = std::max(bounds_.bottom, r.bottom);
        // At 2000 rectangles the batch becomes a region and the count starts again.
        if (count_ == kBatch) Flush();
    }
    void Flush() {
        // Sized by capacity rather than count; the header's count tells ExtCreateRegion how many
        // rectangles are real.
        std::vector<uint8_t> data(sizeof(RGNDATAHEADER) + capacity_ * sizeof(RECT));
        RGNDATAHEADER header{sizeof(RGNDATAHEADER), RDH_RECTANGLES, DWORD(count_), 0, bounds_};
        std::copy_n(reinterpret_cast<const uint8_t*>(&header), sizeof header, data.begin());
        std::copy_n(reinterpret_cast<const uint8_t*>(rects_.data()), count_ * sizeof(RECT),
                    data.begin() + sizeof header);
        RegionPtr batch(ExtCreateRegion(nullptr, DWORD(data.size()),
                                        reinterpret_cast<const RGNDATA*>(data.data())));
        // A null result becomes an empty region, so result_ is set after any flush, even one with
        // no rectangles.
        if (!batch) batch.reset(CreateRectRgn(0, 0, 0, 0));
        if (!result_)
            result_ = std::move(batch);
        else
            CombineRgn(result_.get(), result_.get(), batch.get(), RGN_OR);
        Reset();
    }
    // The caller owns the returned region.
    HRGN Release() { return result_.release(); }

private:
    static constexpr size_t kGrowth = 500, kBatch = 2000;
    void Reset() {
        count_ = 0;
        // Left and top start at the largest value so the first rectangle's min replaces them;
        // right and bottom start at 0.
        bounds_ = {0x7FFFFFFF, 0x7FFFFFFF, 0, 0};
    }
    std::vector<RECT> rects_;
    size_t count_ = 0, capacity_ = 0;
    RECT bounds_{};
    RegionPtr result_;
};

}  // namespace

// Decided once during static initialisation and read by every draw that depends on the platform.
bool IsNT = DetectNT();

// One bitmap shared by every caller; its stretch mode is set on the first call only, and its size
// is left to the caller.
ui::TBitmap& SharedPaintBitmap() {
    static ui::TBitmap bitmap;
    static const bool prepared = SetStretchBltMode(DCOf(bitmap), COLORONCOLOR) != 0;
    (void)prepared;
    return bitmap;
}

TFrameGeometry FrameGeometry(const ui::TBitmap& bitmap, int frameIndex, int frameCount,
                             bool vertical) {
    // A count below 1 counts as 1, and the index is clamped to 1..count. Example: 100 wide with 4
    // frames, index 3 gives FW 25 and X0 50; index 0 gives the first frame and index 9 the last.
    const int count = std::max(frameCount, 1);
    const int k = std::clamp(frameIndex, 1, count) - 1;
    if (vertical) {
        const int fh = bitmap.Height() / count;
        return {0, k * fh, bitmap.Width(), fh};
    }
    const int fw = bitmap.Width() / count;
    return {k * fw, 0, fw, bitmap.Height()};
}

void TileBitmap(ui::TCanvas& canvas, const RECT& dest, ui::TBitmap& bitmap, const RECT& source) {
    const int w = Width(source), h = Height(source);
    // An empty source cell would never advance the loops below.
    if (w <= 0 || h <= 0) return;
    // The cell is copied to its own bitmap first, so each tile blits from position 0, 0.
    auto tile = NewBitmap(w, h);
    BitBlt(DCOf(*tile), 0, 0, w, h, DCOf(bitmap), source.left, source.top, SRCCOPY);
    // The last tile in each direction can run past dest; NineGridCells paints the right column and
    // bottom row after the centre to cover it.
    for (int x = dest.left; x < dest.right; x += w)
        for (int y = dest.top; y < dest.bottom; y += h)
            BitBlt(canvas.Handle(), x, y, w, h, DCOf(*tile), 0, 0, SRCCOPY);
}

std::unique_ptr<ui::TBitmap> MakeNineGrid(const RECT& dest, ui::TBitmap& bitmap,
                                          const RECT& margins, int frameIndex, int frameCount,
                                          bool tile, bool vertical) {
    const int W = Width(dest), H = Height(dest);
    auto result = NewBitmap(W, H);
    // A zero or negative size returns the empty bitmap without touching the picture.
    if (W <= 0 || H <= 0) return result;
    const TFrameGeometry g = FrameGeometry(bitmap, frameIndex, frameCount, vertical);
    const HDC target = DCOf(*result);
    // COLORONCOLOR drops removed lines instead of blending them, so the key colour stays exact for
    // a later transparent draw.
    SetStretchBltMode(target, COLORONCOLOR);
    for (const TGridCell& p : NineGridCells(W, H, g, FitMargins(margins, W, H, g))) {
        if (p.Centre && tile)
            TileBitmap(result->Canvas(), p.Dest, bitmap, p.Source);
        else
            StretchCopy(target, p.Dest, DCOf(bitmap), p.Source);
    }
    return result;
}

void DrawNineGrid(HDC dc, const RECT& dest, ui::TBitmap& bitmap, const RECT& margins,
                  int frameIndex, int frameCount, bool transparent, bool tile, bool vertical) {
    if (Inverted(dest)) return;
    auto picture = MakeNineGrid(dest, bitmap, margins, frameIndex, frameCount, tile, vertical);
    PutBitmap(dc, dest, *picture, transparent);
}

// Paints straight onto dc at dest's offset, without the centre and without transparency, so
// whatever lies under the centre stays.
void DrawElementFrame(HDC dc, const RECT& dest, ui::TBitmap& bitmap, const RECT& margins,
                      int frameIndex, int frameCount, bool vertical) {
    if (Inverted(dest)) return;
    const int W = Width(dest), H = Height(dest);
    const TFrameGeometry g = FrameGeometry(bitmap, frameIndex, frameCount, vertical);
    SetStretchBltMode(dc, COLORONCOLOR);
    for (TGridCell p : NineGridCells(W, H, g, FitMargins(margins, W, H, g))) {
        if (p.Centre) continue;
        OffsetRect(&p.Dest, dest.left, dest.top);
        StretchCopy(dc, p.Dest, DCOf(bitmap), p.Source);
    }
}

// A frame whose caps leave no middle has nothing to repeat: its centre column is stretched
// between the caps instead.
void DrawElementStrip(ui::TCanvas& canvas, const RECT& dest, ui::TBitmap& bitmap,
                      const RECT& margins, int frameIndex, int frameCount, bool transparent,
                      bool vertical) {
    if (Inverted(dest)) return;
    const int W = Width(dest), H = Height(dest);
    if (W == 0 || H == 0) return;
    auto strip = NewBitmap(W, H);
    const HDC target = DCOf(*strip), source = DCOf(bitmap);
    SetStretchBltMode(target, COLORONCOLOR);
    const TFrameGeometry g = FrameGeometry(bitmap, frameIndex, frameCount, vertical);
    const int X0 = g.X0, Y0 = g.Y0, FW = g.FW, FH = g.FH;
    // Only the left and right margins count; every piece takes the full frame height stretched to
    // H.
    const int L = std::max<int>(margins.left, 0), R = std::max<int>(margins.right, 0);
    StretchCopy(target, {0, 0, L, H}, source, {X0, Y0, X0 + L, Y0 + FH});
    const int M = FW - L - R;
    if (M > 0) {
        // Each step may run past W - R; the right cap painted at the line after the loop covers
        // the overrun. Example: FW 30, L = R = 10, W 35 gives M 10, tiles at 10 and 20, then the
        // cap over 25 to 35.
        for (int x = L; x < W - R; x += M)
            StretchCopy(target, {x, 0, x + M, H}, source, {X0 + L, Y0, X0 + L + M, Y0 + FH});
    } else if (W - R > L && FW > 0) {
        StretchCopy(target, {L, 0, W - R, H}, source, {X0 + FW / 2, Y0, X0 + FW / 2 + 1, Y0 + FH});
    }
    StretchCopy(target, {W - R, 0, W, H}, source, {X0 + FW - R, Y0, X0 + FW, Y0 + FH});
    PutBitmap(canvas.Handle(), dest, *strip, transparent);
}

void DrawStripFrame(HDC dc, const RECT& dest, ui::TBitmap& bitmap, int frameIndex, int frameCount,
                    bool transparent) {
    // Always horizontal frames, with the whole frame stretched to the target.
    const int W = Width(dest), H = Height(dest);
    if (W <= 0 || H <= 0) return;
    const TFrameGeometry g = FrameGeometry(bitmap, frameIndex, frameCount, false);
    auto picture = NewBitmap(W, H);
    StretchCopy(DCOf(*picture), {0, 0, W, H}, DCOf(bitmap), {g.X0, 0, g.X0 + g.FW, g.FH});
    PutBitmap(dc, dest, *picture, transparent);
}

// The source never extends past the picture: a blit reading beyond it would take whatever the
// platform puts there.
void DrawTransparent(HDC dc, const RECT& dest, ui::TBitmap& bitmap, ui::TColor key) {
    if (Inverted(dest) || bitmap.Empty()) return;
    // A target larger than the picture is painted only over the picture's size, from its top-left
    // corner.
    const int W = std::min(Width(dest), bitmap.Width());
    const int H = std::min(Height(dest), bitmap.Height());
    BitmapPtr mask = MakeKeyMask(bitmap, key);
    if (IsNT) {
        // MaskBlt uses the first operation where the mask bit is 1, the key-coloured pixels, and
        // SRCCOPY where it is 0, so only opaque pixels are copied.
        MaskBlt(dc, dest.left, dest.top, W, H, DCOf(bitmap), 0, 0, mask.get(), 0, 0,
                MAKEROP4(0x00AA0029, SRCCOPY));
    } else {
        MaskBlt9x(dc, dest.left, dest.top, W, H, DCOf(bitmap), mask.get());
    }
}

// The region covers the pixels outside the key range. Tolerances only widen it upward: key red 200
// with tolerance 20 keys 200 to 220.
HRGN BitmapToRegion(ui::TBitmap& bitmap, int xOffset, int yOffset, ui::TColor key,
                    uint8_t redTolerance, uint8_t greenTolerance, uint8_t blueTolerance) {
    const COLORREF k = ui::ColorToRGB(key);
    const int loR = GetRValue(k), loG = GetGValue(k), loB = GetBValue(k);
    const int hiR = std::min(255, loR + redTolerance), hiG = std::min(255, loG + greenTolerance),
              hiB = std::min(255, loB + blueTolerance);
    auto keyed = [&](const uint8_t* p) {
        // Each pixel is read as three bytes in blue, green, red order.
        return p[2] >= loR && p[2] <= hiR && p[1] >= loG && p[1] <= hiG && p[0] >= loB &&
               p[0] <= hiB;
    };
    TRegionBuilder region;
    const int W = bitmap.Width(), H = bitmap.Height();
    const uint8_t* bits = bitmap.Bits();
    for (int y = 0; y < H; ++y) {
        // Rows are taken bottom-up, so row y of the image is H - 1 - y in memory.
        const uint8_t* row = bits + size_t(H - 1 - y) * bitmap.Stride();
        for (int x = 0; x < W; ++x) {
            const int start = x;
            while (x < W && !keyed(row + 3 * x)) ++x;
            if (x > start) region.Add({start + xOffset, y + yOffset, x + xOffset, y + 1 + yOffset});
        }
    }
    region.Flush();
    return region.Release();
}

int SkinDrawText(HDC dc, const std::wstring& text, const RECT& rect, UINT format) {
    // A copy, so the caller's rect is not changed by formats such as DT_CALCRECT.
    RECT r = rect;
    if (IsNT) return DrawTextW(dc, text.c_str(), int(text.size()), &r, format);
    const std::string ansi = ui::FromWide(text);
    // -1 makes DrawTextA measure the converted string up to its terminator.
    return DrawTextA(dc, ansi.c_str(), -1, &r, format);
}

}  // namespace skin
