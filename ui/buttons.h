// Speed buttons: window-less buttons, flat ones showing a frame only under the mouse.
#pragma once

#include "controls.h"
#include "enumprops.h"
#include "graphics.h"

namespace ui {

// Where the glyph stands beside the caption.
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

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

const EnumNames& ButtonLayoutNames();

// Draws cell `cell` of a strip of `cells` glyphs at `at`, leaving out the colour of the
// strip's bottom-left pixel; a cell the strip does not have is drawn as the first.
void DrawGlyphCell(HDC dc, POINT at, TBitmap& glyph, int cells, int cell);

class TSpeedButton : public TGraphicControl {
    UI_CLASS()
public:
    explicit TSpeedButton(TComponent* owner);

    bool Flat() const { return flat_; }
    void SetFlat(bool v);
    bool MouseInControl() const { return controlState_ & csHovered; }
    // The picture beside the caption; the colour of its bottom-left pixel is left out.
    const TBitmap& Glyph() const { return glyph_; }
    void SetGlyph(const TBitmap& picture);  // copies the picture
    TButtonLayout Layout() const { return layout_; }
    void SetLayout(TButtonLayout l);
    // Glyph holds NumGlyphs pictures side by side: up, disabled, pressed and down.
    int NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int n);  // 1 to 4
    int Margin() const { return margin_; }  // see PlaceGlyphAndCaption
    void SetMargin(int v);
    int Spacing() const { return spacing_; }
    void SetSpacing(int v);
    // A button held down by the program shows pressed until it is let up.
    bool Down() const { return down_; }
    void SetDown(bool v);
    // A number the program gives a set of buttons; the button only keeps it.
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int v) { groupIndex_ = v; }

    void Dispatch(TMessage& m) override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
    void MouseMove(TShiftState s, int x, int y) override;
    void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;

private:
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    void SetPushed(bool v);
    void PaintFrame(RECT r);
    void PaintGlyphAndCaption(const RECT& r);

    bool flat_ = false;
    bool held_ = false;    // the left button went down on us and is not up yet
    bool pushed_ = false;  // held, and the mouse is over us: drawn pressed
    TBitmap glyph_;
    TButtonLayout layout_ = blGlyphLeft;
    int numGlyphs_ = 1;
    int margin_ = -1;
    int spacing_ = 4;
    bool down_ = false;
    int groupIndex_ = 0;
};

}  // namespace ui
