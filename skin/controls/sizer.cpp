/*
 * Paints the control wholly from the skin: its paint and erase messages never reach the window,
 * and the drawing is only a frame in the button-shadow colour.
 */
#include "sizer.h"

#include "paint.h"
#include "skin/skindata.h"
#include "ui/gdiobjects.h"

namespace skin {

UI_DEFINE_CLASS(TSkinSizer, TSkinControl::StaticClass())

bool TSkinSizer::BeforeMessage(ui::TMessage& m) {
    if (TakePaint(m)) return false;
    return TSkinControl::BeforeMessage(m);
}

void TSkinSizer::DrawSkin(HDC dc, const RECT& r) {
    ui::BrushPtr shadow(CreateSolidBrush(ui::ColorToRGB(SkinData->Colours.ButtonShadow)));
    FrameRect(dc, &r, shadow.get());
}

}  // namespace skin
