// Up-down arrows painted as two halves from the skin's UpDown pictures, or with lines when the
// skin has none; also the spin buttons of edits and the scroll arrows of tab controls.
#pragma once

#include "skincontrol.h"

namespace skin {

enum TArrowKind : int { akUp = 0, akDown = 1, akLeft = 2, akRight = 3 };

// The two halves of an up-down's client area: up and down, or left and right. Inside an edit
// they lie one pixel inside it.
struct TUpDownHalves {
    RECT First, Second;
    TArrowKind FirstArrow, SecondArrow;
    int Half;  // what the cursor position is compared with
};
TUpDownHalves UpDownHalves(const RECT& client, bool inEdit, bool horizontal);
// A half shows disabled, pressed while the button is held with the cursor over it, or normal.
int UpDownPartState(bool enabled, bool pushed, bool cursorOver);
// The frame of an UpDown picture (8 frames) for an arrow in a state.
int UpDownFrame(TArrowKind arrow, int state);
// The small arrow of a half, drawn with the canvas's pen; any other kind draws nothing.
void DrawArrowLines(ui::TCanvas& canvas, int x, int y, int kind);

class TSkinUpDown : public TSkinControl {
    UI_CLASS()
public:
    using TSkinControl::TSkinControl;
    bool BeforeMessage(ui::TMessage& m) override;
    void DrawSkin(HDC dc, const RECT& r) override;
    void DrawArrowHalf(HDC dc, const RECT& r, TArrowKind arrow, int state);
    void DrawArrowHalfPlain(ui::TCanvas& canvas, const RECT& r, TArrowKind arrow, int state);

    bool InEdit = false;
    bool Horizontal = false;
};

}  // namespace skin
