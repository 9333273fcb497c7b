// Glyph buttons: the push button's face and handling, with the glyph and caption laid out on it.
#pragma once

#include "button.h"

namespace skin {

class TSkinBitButton : public TSkinButton {
    UI_CLASS()
public:
    using TSkinButton::TSkinButton;
    void DrawSkin(HDC dc, const RECT& r) override;

protected:
    // The glyph, its text colour by state and the caption, on a face painted already.
    struct TGlyphFace {
        const ui::TBitmap& Glyph;
        int NumGlyphs;
        ui::TButtonLayout Layout;
        int Margin, Spacing;
        std::string Caption;
        bool Enabled;
        bool SpeedButton;
    };
    void DrawGlyphFace(ui::TCanvas& canvas, SIZE client, int state, const TGlyphFace& face);
};

}  // namespace skin
