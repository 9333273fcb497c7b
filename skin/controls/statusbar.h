// Status bars painted wholly from the skin: panels with the StatusBarEdges bevels, their
// texts, and the size grip from ExtraImages.
#pragma once

#include "skincontrol.h"
#include "ui/statuspanel.h"

namespace skin {

// The DrawText alignment of a panel; right-to-left reading swaps left and right.
UINT StatusPanelAlignment(ui::TAlignment alignment, ui::TBiDiMode biDiMode);
// The StatusBarEdges frame of a bevel: 1 lowered, 2 raised, 3 none.
int StatusBevelCode(ui::TStatusPanelBevel bevel);
// Where the grip (gripSize) goes: its bottom-right corner one pixel inside the bar's.
RECT StatusGripRect(const RECT& bar, SIZE gripSize);

class TSkinStatusBar : public TSkinControl {
    UI_CLASS()
public:
    using TSkinControl::TSkinControl;
    bool BeforeMessage(ui::TMessage& m) override;
    void DrawSkin(HDC dc, const RECT& r) override;

private:
    void DrawPanel(ui::TCanvas& canvas, RECT p, UINT alignment, const std::string& text, int bevel);
    void DrawGrip(HDC dc, const RECT& r);
};

}  // namespace skin
