// The arithmetic of a skinned frame: its metrics from the four border pictures, the client
// area it leaves, the hit test of its title strip and menu band, and the widths a message
// dialog needs for its caption. Free of windows, so that each rule is tested on its own.
#pragma once

#include <windows.h>

#include "skindesc.h"

namespace skin {

// How a window is framed: sizeable (WS_THICKFRAME), fixed, none (WS_POPUP without the whole
// WS_CAPTION) or a modal dialog frame.
enum TBorderKind : uint8_t { bkSizeable = 0, bkFixed = 1, bkNone = 2, bkModal = 3 };

TBorderKind BorderKindOf(DWORD style);

struct TFrameMetrics {
    int Left = 0, Top = 0, Right = 0, Bottom = 0, MenuHeight = 0;
    int Width() const { return Left + Right; }
    int Height() const { return Top + MenuHeight + Bottom; }
};

// The border sizes the skin's pictures give (frames of the side borders lie side by side,
// those of the top and bottom one above the other); all 0 for a window without a border.
TFrameMetrics FrameMetricsOf(const TSkinDescription& skin, TBorderKind border, int menuHeight);

// The parts of a frame of w × h, in window coordinates.
struct TFrameParts {
    RECT Left, Right, Title, MenuBand, Bottom, Client;
};
TFrameParts FramePartsOf(const TFrameMetrics& m, int w, int h);

// The client rectangle of a window placed at (x, y) with size (cx, cy), in the parent's
// coordinates: what WM_NCCALCSIZE answers.
RECT FrameClientRect(const TFrameMetrics& m, int x, int y, int cx, int cy);

// The hit-test answer for a point of the frame (window coordinates) that the platform found
// on nothing: the top four rows are nothing, so that they do not drag the window; below
// them the title strip, and the menu band under it.
LRESULT FrameHitTest(const TFrameMetrics& m, POINT p);

// The width a message dialog needs so that its caption fits its title strip: the caption's
// bytes plus seven spaces, the frame and the title's text margins.
int CaptionWidthNeed(const TFrameMetrics& m, const TDataSkinTitle& title, size_t captionBytes,
                     int spaceWidth);

// Which frame of a border picture paints: 1 active, 2 inactive (only when there is one).
int BorderFrame(bool active, int frameCount);

}  // namespace skin
