/*
 * Derives a skinned frame's geometry from style bits and border pictures: BorderKindOf picks the
 * border, FrameMetricsOf turns picture sizes into border widths, and the other functions work out
 * parts, client rectangle, hit test and caption width from those metrics alone.
 */
#include "frame.h"

#include <algorithm>

namespace skin {

namespace {
// A frame count below 1 in a skin would divide by zero; it counts as one frame.
int Frames(const TDataSkinObject& element) { return std::max(element.FrameCount, 1); }
}  // namespace

TBorderKind BorderKindOf(DWORD style) {
    // WS_CAPTION is two bits, so a popup lacking either counts as borderless; the tests run in
    // this order, so a thick frame wins over a modal one.
    if ((style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION) return bkNone;
    if (style & WS_THICKFRAME) return bkSizeable;
    if (style & DS_MODALFRAME) return bkModal;
    return bkFixed;
}

TFrameMetrics FrameMetricsOf(const TSkinDescription& skin, TBorderKind border, int menuHeight) {
    if (border == bkNone) return {};
    TFrameMetrics m;
    // A 60-pixel-high top picture of 2 frames gives a 30-pixel top border.
    m.Top = skin.Top.Image.Height() / Frames(skin.Top);
    m.Left = skin.Left.Image.Width() / Frames(skin.Left);
    m.Right = skin.Right.Image.Width() / Frames(skin.Right);
    m.Bottom = skin.Bottom.Image.Height() / Frames(skin.Bottom);
    m.MenuHeight = menuHeight;
    return m;
}

TFrameParts FramePartsOf(const TFrameMetrics& m, int w, int h) {
    // With Top 30 and MenuHeight 20 the band covers rows 30 to 50 and the client starts at row 50,
    // while the side parts span the full height.
    const int band = m.Top + m.MenuHeight;
    return {
        {0, 0, m.Left, h},
        {w - m.Right, 0, w, h},
        {m.Left, 0, w - m.Right, m.Top},
        {m.Left, m.Top, w - m.Right, band},
        {m.Left, h - m.Bottom, w - m.Right, h},
        {m.Left, band, w - m.Right, h - m.Bottom},
    };
}

RECT FrameClientRect(const TFrameMetrics& m, int x, int y, int cx, int cy) {
    return {x + m.Left, y + m.Top + m.MenuHeight, x + cx - m.Right, y + cy - m.Bottom};
}

LRESULT FrameHitTest(const TFrameMetrics& m, POINT p) {
    if (p.y > m.Top) return HTMENU;
    if (p.y > 3) return HTCAPTION;
    return HTNOWHERE;
}

int CaptionWidthNeed(const TFrameMetrics& m, const TDataSkinTitle& title, size_t captionBytes,
                     int spaceWidth) {
    return int(captionBytes + 7) * spaceWidth + m.Left + m.Right + title.TextShift() +
           title.TextRightClip() + title.TXTBackleft + title.TXTBackRight;
}

int BorderFrame(bool active, int frameCount) { return active || frameCount == 1 ? 1 : 2; }

}  // namespace skin
