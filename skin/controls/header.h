// The header control of a list view (and of ours) painted from the skin's Headerbar: every item
// as one nine-grid with its text and image, and the space after the last item filled alike.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "skincontrol.h"

namespace skin {

// How an item's text is placed: 0 left, 1 centre, 2 right, from the low byte of its format.
int HeaderItemAlignment(int format);
// The image of an item, or -1 unless its format shows one.
int HeaderItemImage(int format, int image);
// A canvas font made like the window's own (WM_GETFONT); the system font keeps it as it is.
void TakeWindowFont(ui::TFont& font, HWND window);

class TSkinHeaderCtrl : public TSkinControl {
    UI_CLASS()
public:
    using TSkinControl::TSkinControl;
    bool BeforeMessage(ui::TMessage& m) override;
    void DrawSkin(HDC dc, const RECT& r) override;
    void DrawHeaderItem(HIMAGELIST images, ui::TCanvas& canvas, int index, const RECT& r);

private:
    bool Skinned() const;
};

}  // namespace skin
