// Scroll bars from the skin: the standard bars in the non-client area of a scrolling control
// (with the thumb dragged by the skin itself where it owns the bar's buttons), those of a list
// view together with its header, and the scroll-bar control painted whole.
#pragma once

#include <memory>

#include "skincontrol.h"

namespace skin {

class TSkinHeaderCtrl;

enum TBarKind : int { bkHorizontal = 0, bkVertical = 1 };

// What was pressed last: 0 none, 1 left arrow, 2 right arrow, 3 up arrow, 4 down arrow,
// 5 horizontal thumb, 6 vertical thumb.
enum TPressedPart : int { ppNone, ppLeft, ppRight, ppUp, ppDown, ppHorzThumb, ppVertThumb };

// The part a scroll code stands for on a bar of a kind; SB_ENDSCROLL and the pages are none.
int PressedPartOf(TBarKind kind, int scrollCode);

struct TBarMetrics {
    int ArrowSize = 0, TrackLength = 0, ThumbLength = 0, ThumbOffset = 0;
};

// The thumb of a bar whose length along itself is barLength and whose arrows are arrow long,
// for scroll values min..max with a page; range is max - min for a window's own bars and one
// more for a scroll-bar control. minThumb is the smallest thumb; defaultThumb is the thumb
// without a page. False (nothing to change) when the range is empty.
struct TThumbInput {
    int BarLength, Arrow, Range, Page, PosFromMin, MinThumb, DefaultThumb;
};
bool CalcThumbMetrics(const TThumbInput& in, TBarMetrics& metrics);
// The smallest thumb: 8 pixels on NT, half an arrow on 9x.
int MinimumThumb(int arrow);

// The scroll code for a point x along the bar (client coordinates), or -1 past the bar.
int HitTestBar(int x, const TBarMetrics& metrics);

// The thumb dragged by delta pixels from where it was pressed: its new offset and the position
// that offset stands for. The thumb stays on the track, and a bar with a page ends at the last
// position a page can start at.
struct TThumbDrag {
    int Offset, Pos;
};
TThumbDrag DragThumb(const SCROLLINFO& info, const TBarMetrics& metrics, int startOffset, int delta);

// The rectangles of the bars in a window rectangle r at the origin, for the window's style.
struct TBarRects {
    RECT Horz{}, Vert{}, SizeBox{};
};
void CalcBarRects(const RECT& r, const RECT& client, DWORD style, DWORD exStyle, int arrow, TBarRects& bars);

// Paints one bar 16 pixels thick and stretches it onto dc at r. A window's own bars are left
// alone past 10000 pixels (a window moved out of sight).
struct TBarLook {
    TBarKind Kind;
    int PressedPart;
    TBarMetrics Metrics;
    bool Limited;
};
void PaintBar(const TSkinData& data, HDC dc, const RECT& r, const TBarLook& look);

class TSkinScrollbar : public TSkinControl {
    UI_CLASS()
public:
    explicit TSkinScrollbar(ui::TComponent* owner);
    ~TSkinScrollbar() override;

    void AttachHandle(HWND handle, TSkinData* skinData, TWinSkinForm* form, ui::TCanvas* canvas) override;
    bool BeforeMessage(ui::TMessage& m) override;
    void AfterMessage(ui::TMessage& m) override;
    void DrawSkin(HDC dc, const RECT& r) override;
    virtual void AttachScrollControl(ui::TWinControl* control, TSkinData* skinData, bool ownsNcButtons,
                                     TWinSkinForm* form, ui::TCanvas* canvas);

    void CalcBars(const RECT& r);
    void DrawBar(HDC dc, const RECT& r, TBarKind kind);
    void CalcThumb(const RECT& r, TBarKind kind);
    bool NcThumbDown(const ui::TMessage& m);
    void TrackThumb(TBarKind kind, UINT scrollMessage);

    int PressedPart = ppNone;
    DWORD BarStyle = 0, BarExStyle = 0;
    RECT SizeBoxRect{};
    bool Tracking = false;
    bool OwnsNcButtons = false;
    bool InVScroll = false, InHScroll = false;
    SCROLLINFO ScrollInfo[2]{};
    RECT HBarRect{}, VBarRect{};
    TBarMetrics BarMetrics[2];

private:
    void InitScrollState(bool ownsNcButtons);
    void ScrollMessage(ui::TMessage& m, TBarKind kind);
    void NativeTracking(ui::TMessage& m);
    bool ScrollValuesChanged() const;
    void EndTracking(UINT scrollMessage, int pos);

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // the drag loop outlives us safely
};

class TSkinListView : public TSkinScrollbar {
    UI_CLASS()
public:
    using TSkinScrollbar::TSkinScrollbar;
    void AttachScrollControl(ui::TWinControl* control, TSkinData* skinData, bool ownsNcButtons, TWinSkinForm* form,
                             ui::TCanvas* canvas) override;

    TSkinHeaderCtrl* Header = nullptr;

protected:
    void Notification(ui::TComponent* component, bool removing) override;
};

class TSkinScControl : public TSkinControl {
    UI_CLASS()
public:
    using TSkinControl::TSkinControl;
    bool BeforeMessage(ui::TMessage& m) override;
    void DrawSkin(HDC dc, const RECT& r) override;
    void DrawScBar(HDC dc, const RECT& r, TBarKind kind);
    void CalcScThumb(const RECT& r, TBarKind kind);

    int PressedPart = ppNone;
    TBarMetrics Metrics;
};

}  // namespace skin
