// Push buttons painted from the skin's Buttons element: one of its frames by state, the
// caption on it; the subclasser tracks hot and pressed itself and clicks on release.
#pragma once

#include <optional>

#include "skincontrol.h"
#include "ui/bitbtn.h"
#include "ui/graphics.h"

namespace skin {

class TDataSkinButton;

// The paint state of a push button: focused shows hot; pressed wins over hot; disabled wins.
int PushButtonState(bool focused, bool pushed, bool hot, bool enabled);
// The cell of a glyph by paint state: 1 up (normal and hot), 2 disabled, 3 pressed.
int GlyphIndexOf(int state);
// The cell of a glyph strip that paints glyph index: only a strip of four has them all.
int GlyphCell(int numGlyphs, int glyphIndex);
// The text colour the skin gives for a state, when it gives one.
std::optional<ui::TColor> KeyedTextColour(const TDataSkinButton& buttons, int state);
// Glyph and caption of a glyph button; a speed button centres the block one pixel further
// right (or down) when it centres by a given spacing.
ui::TGlyphPlacement GlyphButtonLayout(SIZE client, SIZE glyph, SIZE text, ui::TButtonLayout layout, int margin,
                                      int spacing, bool speedButton);
// One cell of a glyph strip, its bottom-left pixel's colour left out; disabled (index 2)
// greyed unless the earlier release draws it.
void DrawGlyph(HDC dc, POINT at, int numGlyphs, int glyphIndex, const ui::TBitmap& glyph, bool grey);
// The font a window paints with, as a canvas font.
void AssignWindowFont(ui::TFont& font, HWND window);

class TSkinButton : public TSkinControl {
    UI_CLASS()
public:
    using TSkinControl::TSkinControl;
    bool BeforeMessage(ui::TMessage& m) override;
    void AfterMessage(ui::TMessage& m) override;
    void DrawSkin(HDC dc, const RECT& r) override;

protected:
    void Click();
    ui::TBitmap FaceBitmap;
};

}  // namespace skin
