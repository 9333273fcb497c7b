// The tab set of ours painted from the skin's Tabs element, the tabs laid out here from its
// list, margins and first visible tab; its scroller's arrows are a skinned up-down.
#pragma once

#include <vector>

#include "skincontrol.h"

namespace skin {

class TSkinUpDown;

// The tabs drawn from the first visible one: each as wide as its text and 9 pixels, placed
// from the start margin; a tab that would cross the limit (the width less the end margin, and
// 12 pixels more while the scroller shows) is left out and the next one is tried.
struct TTabSetPlace {
    int Index;
    int Left, Right;
};
std::vector<TTabSetPlace> TabSetLayout(const std::vector<int>& textWidths, int firstIndex, int startMargin,
                                       int endMargin, int width, bool scrollerShown);

class TSkinTab31 : public TSkinControl {
    UI_CLASS()
public:
    using TSkinControl::TSkinControl;

    void AttachControl(TWinSkinForm* form, TSkinData* skinData, bool recolor, ui::TCanvas* canvas) override;
    bool BeforeMessage(ui::TMessage& m) override;
    void DrawSkin(HDC dc, const RECT& r) override;
    void SkinChanged() override;
    void PrepareTabSetImage();

    ui::TBitmap TabImage;
    ui::TControl* Scroller = nullptr;
    TSkinUpDown* ScrollerUpDown = nullptr;

protected:
    void Notification(ui::TComponent* component, bool removing) override;
};

}  // namespace skin
