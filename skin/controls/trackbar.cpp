/*
 * Skins only the track bar's thumb through the control's custom-draw notification. BeforeMessage
 * answers background erasure and passes NM_CUSTOMDRAW to TrackBarCustomDraw. That handler asks for
 * per-item notifications at prepaint and draws the thumb itself. The channel and ticks stay with
 * the control. The thumb comes from the skin's picture, or is a shadow-coloured outline when the
 * skin has none.
 */
#include "trackbar.h"

#include "paint.h"
#include "skin/skindata.h"

namespace skin {

ui::TBitmap* TrackThumbPicture(TSkinDescription& skin, bool vertical) {
    if (vertical && skin.TrackbarThumbVert) return &skin.TrackbarThumbVert->Image;
    if (skin.TrackbarThumbHorz) return &skin.TrackbarThumbHorz->Image;
    return nullptr;
}

UI_DEFINE_CLASS(TSkinTrackBar, TSkinControl::StaticClass())

bool TSkinTrackBar::BeforeMessage(ui::TMessage& m) {
    switch (m.Msg) {
        case WM_ERASEBKGND:
            // A result of 1 reports the background as erased, so the control's own erase is
            // skipped.
            m.Result = 1;
            return false;
        case WM_NOTIFY: case ui::CN_NOTIFY: {
            const auto* draw = reinterpret_cast<const NMCUSTOMDRAW*>(m.LParam);
            // Other notifications go on unchanged.
            if (!draw || draw->hdr.code != UINT(NM_CUSTOMDRAW)) return true;
            m.Result = TrackBarCustomDraw(*draw);
            return false;
        }
    }
    return TSkinControl::BeforeMessage(m);
}

LRESULT TSkinTrackBar::TrackBarCustomDraw(const NMCUSTOMDRAW& draw) {
    // CDRF_NOTIFYITEMDRAW makes the control send an item prepaint for each part.
    if (draw.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (draw.dwDrawStage != CDDS_ITEMPREPAINT || draw.dwItemSpec != TBCD_THUMB) return CDRF_DODEFAULT;
    DrawTrackThumb(draw);
    // CDRF_SKIPDEFAULT keeps the control from drawing its own thumb over the skinned one.
    return CDRF_SKIPDEFAULT;
}

void TSkinTrackBar::DrawTrackThumb(const NMCUSTOMDRAW& draw) {
    RECT thumb{};
    SendMessageA(Handle, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    const bool vertical = GetWindowLongA(Handle, GWL_STYLE) & TBS_VERT;
    ui::TBitmap* picture = TrackThumbPicture(*SkinData, vertical);
    if (picture && !picture->Empty()) {
        DrawKeyedFrameDC(draw.hdc, thumb, *picture, 2, 5);
        return;
    }
    // The fallback outlines the thumb rectangle on the notification's DC with the skin's
    // ButtonShadow pen.
    TCanvasOn on(*Canvas, draw.hdc);
    Canvas->Pen().SetColor(SkinData->Colours.ButtonShadow);
    Canvas->Pen().SetWidth(1);
    Canvas->Rectangle(thumb.left, thumb.top, thumb.right, thumb.bottom);
}

}  // namespace skin
