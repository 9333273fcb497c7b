// The painting steps the control subclassers share: a caption, a text beside an image-list
// icon, one frame of a skin element, the answer to WM_PAINT, and one frame of a picture strip
// with the key colour left out.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "ui/controls.h"
#include "ui/graphics.h"

namespace skin {

class TDataSkinObject;
class TSkinControl;

// Where DrawCaption puts a text of textSize in r: vertically one pixel above the centre;
// horizontally centred for exactly DT_CENTER, otherwise across the whole width.
RECT PlaceCaption(const RECT& r, SIZE textSize, UINT flags);
// Where DrawTextWithImage puts the icon (iconSize 0 × 0 without one) and the text.
struct TImageTextPlace {
    RECT Icon, Text;
};
TImageTextPlace PlaceImageText(const RECT& r, SIZE iconSize, SIZE textSize, int alignment);

// The text of a skinned control: wide drawing keeps the characters of the code page on NT;
// the earlier release draws 8-bit text always.
void DrawControlText(const TSkinControl& control, HDC dc, const std::string& text, const RECT& r, UINT flags);

void DrawCaption(const TSkinControl& control, ui::TCanvas& canvas, const RECT& r, const std::string& text,
                 bool enabled, UINT flags);
void DrawTextWithImage(const TSkinControl& control, ui::TCanvas& canvas, const RECT& r, HIMAGELIST images,
                       int imageIndex, const std::string& text, int alignment);
void DrawSkinElement(const TSkinControl& control, HDC dc, const RECT& r, TDataSkinObject& element,
                     int frameIndex, int frameCount);
void DrawElementOnShared(const TSkinControl& control, const RECT& r, TDataSkinObject& element, int frameIndex,
                         int frameCount, bool transparent);
void CopySharedBitmap(HDC dc, const RECT& r);
// WM_PAINT painted by the control's DrawSkin; BeginPaint and EndPaint unless the message brings
// a DC.
void PaintControlMessage(TSkinControl& control, ui::TMessage& m);
void DrawKeyedFrameDC(HDC dc, const RECT& r, ui::TBitmap& bitmap, int frameIndex, int frameCount);
void DrawKeyedFrameCanvas(ui::TCanvas& canvas, const RECT& r, ui::TBitmap& bitmap, int frameIndex,
                          int frameCount);
// Through the control's canvas, which lets go of the DC afterwards: the DC is the caller's.
void DrawKeyedFrameControl(TSkinControl& control, HDC dc, const RECT& r, ui::TBitmap& bitmap, int frameIndex,
                           int frameCount);
// alignment: 0 left, 1 right, 2 centre; the text is centred both ways whatever it is.
void DrawCentredText(const TSkinControl& control, ui::TCanvas& canvas, const RECT& r, const std::string& text,
                     int alignment, bool enabled);

// A canvas on a DC for the length of one drawing step.
class TCanvasOn {
public:
    TCanvasOn(ui::TCanvas& canvas, HDC dc) : canvas_(canvas), saved_(canvas.Handle()) { canvas_.SetHandle(dc); }
    ~TCanvasOn() { canvas_.SetHandle(saved_); }
    TCanvasOn(const TCanvasOn&) = delete;
    TCanvasOn& operator=(const TCanvasOn&) = delete;

private:
    ui::TCanvas& canvas_;
    HDC saved_;
};

// A DC's clip region as it was, given back when the painting step ends.
class TClipSaved {
public:
    explicit TClipSaved(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {}
    ~TClipSaved() {
        if (saved_) RestoreDC(dc_, saved_);
    }
    TClipSaved(const TClipSaved&) = delete;
    TClipSaved& operator=(const TClipSaved&) = delete;

private:
    HDC dc_;
    int saved_;
};

}  // namespace skin
