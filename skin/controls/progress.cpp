/*
 * Paints a progress bar from the skin's Progress element into the shared paint bitmap, then copies
 * the bar's area to the control's DC. Style 1 draws the element's only frame as the bar and
 * repeats the Image2 chunk picture over the filled width. Every other style draws frame 1 of 2 as
 * the empty bar and frame 2 of 2 stretched over the filled part. Position and maximum are read
 * from the control with PBM messages on each paint, and ProgressFillRight turns them into the
 * filled right edge.
 */
#include "progress.h"

#include <commctrl.h>

#include <algorithm>

#include "paint.h"
#include "skin/skindata.h"
#include "skin/skindraw.h"

namespace skin {

namespace {

void DrawKeyedGrid(HDC dc, const RECT& r, TDataSkinBorder& element, int frame, int frames) {
    auto picture = MakeNineGrid({0, 0, r.right - r.left, r.bottom - r.top}, element.Image, element.Margins(), frame,
                                frames, element.Tile != 0, false);
    // When no picture can be built, the area keeps the face fill.
    if (picture && !picture->Empty()) DrawTransparent(dc, r, *picture, SkinKeyColour);
}

}  // namespace

int ProgressFillRight(const RECT& r, int pos, int max) {
    if (max <= 0 || pos <= 0) return r.left;
    // For r from 0 to 200, pos 30 and max 120: 200·30/120 = 50, so the fill ends at 50. A pos
    // above max is cut to max, which fills to r.right.
    return r.left + int(int64_t(r.right - r.left) * std::min(pos, max) / max);
}

UI_DEFINE_CLASS(TSkinProgress, TSkinControl::StaticClass())

int TSkinProgress::Position() const { return int(SendMessageA(Handle, PBM_GETPOS, 0, 0)); }

// With wParam FALSE, PBM_GETRANGE returns the high limit of the range, which is used as max.
int TSkinProgress::Maximum() const { return int(SendMessageA(Handle, PBM_GETRANGE, FALSE, 0)); }

void TSkinProgress::PrepareShared(const RECT& r) {
    ui::TBitmap& shared = SharedPaintBitmap();
    // The shared bitmap only grows, so it can still serve a larger control painted earlier. Only
    // the bar's own area is refilled with the face colour.
    shared.SetSize(std::max<int>(r.right, shared.Width()), std::max<int>(r.bottom, shared.Height()));
    FillFace(shared.Canvas().Handle(), {0, 0, r.right, r.bottom});
}

void TSkinProgress::DrawSkin(HDC dc, const RECT& r) {
    TDataSkinBorder* element = SkinData->Progress.get();
    if (!element || element->Image.Empty()) return;
    if (element->Style == 1) {
        DrawProgressChunks(dc, r);
        return;
    }
    PrepareShared(r);
    HDC shared = SharedPaintBitmap().Canvas().Handle();
    // The empty bar is frame 1 of 2; the filled part below is frame 2 of the same strip, stretched
    // over the filled width.
    DrawKeyedGrid(shared, r, *element, 1, 2);
    const int right = ProgressFillRight(r, Position(), Maximum());
    if (right > r.left) DrawKeyedGrid(shared, {r.left, r.top, right, r.bottom}, *element, 2, 2);
    CopySharedBitmap(dc, r);
}

void TSkinProgress::DrawProgressChunks(HDC dc, const RECT& r) {
    TDataSkinBorder& element = *SkinData->Progress;
    ui::TBitmap& chunk = element.Image2;
    if (chunk.Empty()) return;
    PrepareShared(r);
    HDC shared = SharedPaintBitmap().Canvas().Handle();
    DrawKeyedGrid(shared, r, element, 1, 1);
    const int right = ProgressFillRight(r, Position(), Maximum());
    const int cw = chunk.Width(), ch = chunk.Height();
    // A zero-width chunk would never advance the loop, so nothing is tiled then.
    if (right > r.left && cw > 0) {
        ui::TBitmap strip;
        strip.SetSize(right - r.left, ch);
        // The last chunk is cut off at the strip's edge, since the strip is exactly the filled
        // width.
        for (int x = 0; x < right - r.left; x += cw)
            BitBlt(strip.Canvas().Handle(), x, 0, cw, ch, chunk.Canvas().Handle(), 0, 0, SRCCOPY);
        // The chunks start after the element's left border and are centred vertically: with r.top
        // 0, r.bottom 20 and a chunk height of 8, y is 6.
        const int x = r.left + element.LeftWidth, y = r.top + (r.bottom - ch) / 2;
        DrawTransparent(shared, {x, y, x + strip.Width(), y + ch}, strip, SkinKeyColour);
    }
    CopySharedBitmap(dc, r);
}

}  // namespace skin
