/*
 * Paints a header control from the skin's Headerbar element into an off-screen bitmap the size of
 * the control, then copies it to the DC in one BitBlt. Each item's rectangle and data are asked of
 * the control through HDM messages. Each item gets a nine-grid frame plus its text and image-list
 * icon, and the space right of the last item gets the same grid. Skinned() gates both the erase
 * answer and the painting, so without a Headerbar image neither is touched.
 */
#include "header.h"

#include <commctrl.h>

#include <algorithm>

#include "paint.h"
#include "skin/skindata.h"
#include "skin/skindraw.h"
#include "ui/gdiobjects.h"

namespace skin {

// Only the justify bits count: a format holding HDF_CENTER gives 1, HDF_RIGHT gives 2, and
// anything else (HDF_LEFT) gives 0.
int HeaderItemAlignment(int format) {
    switch (format & HDF_JUSTIFYMASK) {
        case HDF_RIGHT: return 2;
        case HDF_CENTER: return 1;
        default: return 0;
    }
}

// Either the HDF_IMAGE or the HDF_OWNERDRAW bit lets the item's image index through.
int HeaderItemImage(int format, int image) { return format & (HDF_IMAGE | HDF_OWNERDRAW) ? image : -1; }

void TakeWindowFont(ui::TFont& font, HWND window) {
    const auto handle = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
    LOGFONTA log{};
    // With no font handle, or if GetObjectA fails, the canvas font is left untouched.
    if (!handle || !GetObjectA(handle, sizeof(log), &log)) return;
    font.SetName(log.lfFaceName);
    font.SetHeight(log.lfHeight);
}

UI_DEFINE_CLASS(TSkinHeaderCtrl, TSkinControl::StaticClass())

bool TSkinHeaderCtrl::Skinned() const { return SkinData->Headerbar && !SkinData->Headerbar->Image.Empty(); }

bool TSkinHeaderCtrl::BeforeMessage(ui::TMessage& m) {
    if (m.Msg == WM_ERASEBKGND) {
        if (!Skinned()) return true;
        // The erase is answered as done, so the background is not wiped before the bitmap covers
        // the whole control.
        m.Result = 1;
        return false;
    }
    return TSkinControl::BeforeMessage(m);
}

void TSkinHeaderCtrl::DrawSkin(HDC dc, const RECT& r) {
    if (!Skinned()) return;
    ui::TBitmap picture;
    picture.SetSize(r.right - r.left, r.bottom - r.top);
    // A zero width or height leaves the bitmap empty, and nothing is drawn.
    if (picture.Empty()) return;
    ui::TCanvas& canvas = picture.Canvas();
    // The canvas takes the window's face and height, so that text measured and drawn off-screen
    // matches the control's own.
    TakeWindowFont(canvas.Font(), Handle);
    SetBkMode(canvas.Handle(), TRANSPARENT);
    const auto images = reinterpret_cast<HIMAGELIST>(SendMessageA(Handle, HDM_GETIMAGELIST, 0, 0));
    // Tracks the rightmost item edge. Items whose rectangle the control will not give are skipped
    // and do not move it.
    int right = 0;
    const int count = int(SendMessageA(Handle, HDM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        RECT item{};
        if (!SendMessageA(Handle, HDM_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&item))) continue;
        DrawHeaderItem(images, canvas, i, item);
        right = std::max(right, int(item.right));
    }
    TDataSkinObject& bar = *SkinData->Headerbar;
    // The filler is drawn only when the items stop short of the right edge. It uses frame 1, like
    // the items.
    if (r.right > right)
        DrawNineGrid(canvas.Handle(), {right, r.top, r.right, r.bottom}, bar.Image, bar.Margins(), 1,
                     std::max(bar.FrameCount, 1), false, bar.Tile != 0, false);
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, canvas.Handle(), 0, 0, SRCCOPY);
}

// A text longer than the buffer is cut; an item without text shows no image either.
void TSkinHeaderCtrl::DrawHeaderItem(HIMAGELIST images, ui::TCanvas& canvas, int index, const RECT& r) {
    // Zeroed, and one character is held back for the terminator, so at most 200 characters are
    // read. An item without text leaves text[0] at zero.
    char text[201] = {};
    HDITEMA item{};
    item.mask = HDI_TEXT | HDI_FORMAT | HDI_IMAGE;
    item.pszText = text;
    item.cchTextMax = sizeof(text) - 1;
    SendMessageA(Handle, HDM_GETITEMA, WPARAM(index), reinterpret_cast<LPARAM>(&item));
    TDataSkinObject& bar = *SkinData->Headerbar;
    DrawNineGrid(canvas.Handle(), r, bar.Image, bar.Margins(), 1, std::max(bar.FrameCount, 1), false, bar.Tile != 0,
                 false);
    if (!text[0]) return;
    // The colour is set on the canvas font before drawing, because DrawTextWithImage reads it from
    // there when the control is enabled.
    canvas.Font().SetColor(ui::ColorToRGB(SkinData->Colours.ButtonText));
    DrawTextWithImage(*this, canvas, r, images, HeaderItemImage(item.fmt, item.iImage), text,
                      HeaderItemAlignment(item.fmt));
}

}  // namespace skin
