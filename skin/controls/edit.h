// Edits: the edit paints itself, and the skin frames its border flat in two colours; the spin
// button of a spin edit is skinned as an up-down.
#pragma once

#include "skincontrol.h"

namespace skin {

class TSkinUpDown;

// Whether an edit of window size r and client size c has a border to frame: a painted frame
// needs one on both axes, a printed one more than a pixel a side.
bool EditHasBorder(const RECT& r, const RECT& client);
bool EditHasPrintBorder(const RECT& r, const RECT& client);

class TSkinEdit : public TSkinControl {
    UI_CLASS()
public:
    using TSkinControl::TSkinControl;
    void AfterMessage(ui::TMessage& m) override;
    void DrawSkin(HDC dc, const RECT& r) override;
    void FindSpinChild();
    void PrintEditFrame(HDC dc);
    void DrawPrintFrame(HDC dc, const RECT& r);

    TSkinUpDown* EditUpDown = nullptr;

protected:
    void Notification(ui::TComponent* component, bool removing) override;
};

}  // namespace skin
