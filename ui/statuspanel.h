// The panels of a status bar.
#pragma once

#include "classes.h"
#include "stdctrls.h"

namespace ui {

class TStatusBar;

enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };
enum TBiDiMode { bdLeftToRight, bdRightToLeft };

// One panel of a status bar, as wide as Width except the last, which runs to the bar's end.
// A change shows at once. Right-to-left reading swaps left and right alignment.
class TStatusPanel : public TPersistent {
    UI_CLASS()
public:
    String Text() const { return text_; }
    void SetText(const String& s);
    int Width() const { return width_; }
    void SetWidth(int v);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);
    TStatusPanelBevel Bevel() const { return bevel_; }
    void SetBevel(TStatusPanelBevel b);
    TBiDiMode BiDiMode() const { return biDiMode_; }
    void SetBiDiMode(TBiDiMode m);
    int Index() const;

private:
    friend class TStatusBar;
    explicit TStatusPanel(TStatusBar* bar) : bar_(bar) {}
    TStatusBar* bar_;
    String text_;
    int width_ = 50;
    TAlignment alignment_ = taLeftJustify;
    TStatusPanelBevel bevel_ = pbLowered;
    TBiDiMode biDiMode_ = bdLeftToRight;
};

}  // namespace ui
