// The glyph button: a push button that shows a picture beside its caption.
#pragma once

#include "buttons.h"
#include "graphics.h"
#include "stdctrls.h"

namespace ui {

// Glyph holds NumGlyphs pictures side by side: up, disabled, pressed and down; the colour of
// its bottom-left pixel is left out. The platform's button is owner-drawn: the control
// paints its face, glyph and caption.
class TBitBtn : public TButton {
    UI_CLASS()
public:
    explicit TBitBtn(TComponent* owner);

    const TBitmap& Glyph() const { return glyph_; }
    void SetGlyph(const TBitmap& picture);  // copies the picture
    int NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int n);  // 1 to 4
    TButtonLayout Layout() const { return layout_; }
    void SetLayout(TButtonLayout l);
    int Margin() const { return margin_; }
    void SetMargin(int v);
    int Spacing() const { return spacing_; }
    void SetSpacing(int v);

    void Dispatch(TMessage& m) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    void DrawItem(const DRAWITEMSTRUCT& item);

    TBitmap glyph_;
    int numGlyphs_ = 1;
    TButtonLayout layout_ = blGlyphLeft;
    int margin_ = -1;
    int spacing_ = 4;
};

}  // namespace ui
