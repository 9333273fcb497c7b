// The skinned menu bar: a window's native menu is taken off it and its items are drawn in the
// menu band of the skin frame. An item opens its submenu with TrackPopupMenu, under a message
// filter that moves between the bar's items with the arrow keys and the mouse as a native bar
// does; Alt and an item's marked letter open that item.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "titlebar.h"
#include "ui/graphics.h"
#include "ui/menus.h"

namespace skin {

class TSkinData;
class TWinSkinForm;

// One item of the bar.
class TMenuBtn : public TNCObject {
public:
    TMenuBtn(TWinSkinForm& frame, TSkinData* skinData) : TNCObject(frame), SkinData(skinData) {}
    void PaintObject() override;

    TSkinData* SkinData;
    int Index = 0;
    std::string Caption;  // with its "&" marks
    bool Enabled = true;
    HMENU Submenu = nullptr;
    UINT Command = 0;  // 0: nothing to post when the item opens
};

// The item rectangles of a bar h pixels high, left to right from x0: each text width plus 10,
// an empty caption none. (The class library's menus all run left to right.)
std::vector<RECT> BarItemRects(const std::vector<int>& textWidths, int x0, int h);
// Where the first item of a bar w wide starts: after the left end of the bar picture, or 6
// without one.
int BarStartX(const TDataSkinObject* menuBar, int w);

class TWinSkinMenu {
public:
    explicit TWinSkinMenu(TWinSkinForm& frame);
    ~TWinSkinMenu();
    TWinSkinMenu(const TWinSkinMenu&) = delete;
    TWinSkinMenu& operator=(const TWinSkinMenu&) = delete;

    void BuildFromHandle();
    void BuildFromMenu();
    void BuildFromMDIMenu(HMENU menu);
    void PaintBar(HDC dc, const RECT& rect);
    TMenuBtn* ItemAtPoint(POINT p) const;

    bool OpenBarItem(TMenuBtn* item);
    TMenuBtn* FindAccelItem(UINT key) const;
    void PostItemClick(const TMenuBtn& item);
    // CM_DIALOGCHAR of the form: Alt and an item's letter opens it; false leaves the message
    // to the form.
    bool HandleDialogChar(ui::TMessage& m);
    // The item after (or before) the open one, round the bar.
    TMenuBtn* NeighbourItem(bool forward) const;

    TWinSkinForm& Frame;
    TSkinData* SkinData;
    ui::TMenu* VCLMenu = nullptr;
    HMENU MenuHandle = nullptr;
    std::vector<std::unique_ptr<TMenuBtn>> MenuItems;
    int ItemCount = 0;
    RECT BarRect{};
    ui::TBitmap BarImage;

private:
    void ClearItems();
    void ReadNativeItems(bool byCommand);
    std::unique_ptr<TMenuBtn> NativeItem(int position) const;
    void TakeFromVCL(TMenuBtn& item, ui::TMenuItem& from, UINT command) const;
    void PaintMDIButtons(HDC dc);
};

}  // namespace skin
