// The glyph button: a push button that shows a picture beside its caption.
#pragma once

#include "buttons.h"
#include "graphics.h"
#include "stdctrls.h"

namespace ui {

struct TGlyphPlacement {
    POINT glyph;  // top-left corner of the glyph
    RECT text;    // where the caption goes, as large as the text
};

// Where a glyph button puts its glyph and caption in a client area of size `client`.
// Margin is the gap between the edge and the block of glyph and caption, -1 to centre the
// block; Spacing the gap between glyph and caption, -1 to share the room equally. Divisions
// truncate, as the painters that follow this layout expect.
TGlyphPlacement PlaceGlyphAndCaption(SIZE client, SIZE glyph, SIZE text, TButtonLayout layout, int margin,
                                     int spacing);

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
    void DrawGlyph(HDC dc, POINT at, int cell);

    TBitmap glyph_;
    int numGlyphs_ = 1;
    TButtonLayout layout_ = blGlyphLeft;
    int margin_ = -1;
    int spacing_ = 4;
};

}  // namespace ui
