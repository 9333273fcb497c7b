// Tab controls and page controls (ours and raw ones) painted from the skin's Tabs element: the
// tab strip in any of the four orientations, composed lying down and turned, the frame around
// the page area, and the scroll arrows of tabs that do not fit.
#pragma once

#include "skincontrol.h"

namespace skin {

class TSkinUpDown;

enum TTabOrientation : uint8_t { toTop = 0, toBottom = 1, toLeft = 2, toRight = 3 };

// From the window style: TCS_BOTTOM and TCS_VERTICAL together are tabs on the right.
TTabOrientation TabOrientationOf(DWORD style);
// Where the tabs lie beside the page rectangle p inside the window rectangle r.
RECT TabStripRect(const RECT& r, const RECT& p, TTabOrientation orientation);
// An item's rectangle moved into the strip as it is composed lying down; stripWidth is the
// strip's length (its height for tabs on the left or right).
RECT TabItemInStrip(const RECT& item, TTabOrientation orientation, const RECT& r, const RECT& p, int stripWidth);

class TSkinTab : public TSkinControl {
    UI_CLASS()
public:
    explicit TSkinTab(ui::TComponent* owner);

    void AttachHandle(HWND handle, TSkinData* skinData, TWinSkinForm* form, ui::TCanvas* canvas) override;
    void DrawSkin(HDC dc, const RECT& r) override;
    void SkinChanged() override;
    void PrepareTabImages();
    bool AttachTabUpDown();
    void PaintTabItem(HDC dc, const RECT& r, int frame);

    ui::TBitmap TabImage, TabBorderImage, TabStripBitmap;
    TTabOrientation TabOrientation = toTop;
    TSkinUpDown* TabUpDown = nullptr;

protected:
    void Notification(ui::TComponent* component, bool removing) override;

private:
    void ComposeStrip(const RECT& r, const RECT& p, const RECT& s);
    void CopyStripAroundUpDown(HDC dc, const RECT& s);
};

}  // namespace skin
