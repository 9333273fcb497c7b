/*
 * A scroll-bar control built on the platform's SCROLLBAR class. Min, max, position and page size
 * are kept in fields, and SetParams is where they change together: it checks the range, clamps the
 * page and the position, copies them to the window and fires OnChange. User input arrives as
 * CN_HSCROLL or CN_VSCROLL; Scroll turns it into a new position, offers that to OnScroll and
 * applies it through SetPosition.
 */
#include "scrollbar.h"

#include <algorithm>

#include "enumprops.h"

namespace ui {

static const EnumNames& KindNames() {
    static const EnumNames names{"sbHorizontal", "sbVertical"};
    return names;
}

UI_DEFINE_CLASS(TScrollBar, TWinControl::StaticClass(),
                PropEnum<TScrollBar>("Kind", KindNames(), &TScrollBar::Kind, &TScrollBar::SetKind),
                PropInt<TScrollBar>("Min", &TScrollBar::Min, &TScrollBar::SetMin),
                PropInt<TScrollBar>("Max", &TScrollBar::Max, &TScrollBar::SetMax),
                PropInt<TScrollBar>("Position", &TScrollBar::Position, &TScrollBar::SetPosition),
                PropInt<TScrollBar>("PageSize", &TScrollBar::PageSize, &TScrollBar::SetPageSize),
                PropInt<TScrollBar>("SmallChange", &TScrollBar::SmallChange, &TScrollBar::SetSmallChange),
                PropInt<TScrollBar>("LargeChange", &TScrollBar::LargeChange, &TScrollBar::SetLargeChange))

TScrollBar::TScrollBar(TComponent* owner) : TWinControl(owner) {
    // The platform's scroll bar follows the mouse itself.
    controlStyle_ = csSetCaption | csDoubleClicks;
    tabStop_ = true;
    width_ = 121;
    // The height is the platform's thickness for a horizontal bar, which matches the default kind.
    height_ = GetSystemMetrics(SM_CYHSCROLL);
}

void TScrollBar::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.BaseClassName = "SCROLLBAR";
    params.Caption.clear();
    params.Style |= kind_ == sbVertical ? SBS_VERT : SBS_HORZ;
}

void TScrollBar::InitWnd() {
    TWinControl::InitWnd();
    UpdateWindow();
}

void TScrollBar::UpdateWindow() const {
    HWND h = WindowHandle();
    if (!h) return;
    // The page size is unsigned here; pageSize_ is never negative.
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, min_, max_, UINT(pageSize_), position_, 0};
    SetScrollInfo(h, SB_CTL, &info, TRUE);
}

void TScrollBar::SetKind(TScrollBarKind k) {
    if (k == kind_) return;
    // Turned a quarter round: the bar keeps its place and swaps width and height.
    kind_ = k;
    // For example, a 121×17 bar becomes 17×121 at the same left and top. The window is recreated
    // because SBS_VERT or SBS_HORZ is set only in CreateParams.
    SetBounds(left_, top_, height_, width_);
    RecreateWnd();
}

void TScrollBar::SetPageSize(int v) {
    // A page cannot exceed the number of values in Min..Max. For example, 0..100 allows at most
    // 101.
    pageSize_ = std::clamp(v, 0, std::max(0, max_ - min_ + 1));
    SetParams(position_, min_, max_);
}

void TScrollBar::SetParams(int position, int min, int max) {
    // The throw comes before any field changes, so a rejected call leaves the bar as it was.
    if (max < min) throw EConvertError("Scroll bar property out of range");
    min_ = min;
    max_ = max;
    pageSize_ = std::min(pageSize_, max_ - min_ + 1);
    // Worked example: Min 0, Max 100, PageSize 10 give a last position of 91, so a position of 95
    // becomes 91.
    const int now = std::clamp(position, min_, std::max(min_, LastPosition()));
    const bool changed = now != position_;
    position_ = now;
    UpdateWindow();
    // OnChange fires only after the window shows the new state, and only when the position
    // actually moved.
    if (changed && OnChange) OnChange(this);
}

// One step of the user on the bar, by mouse or keyboard; a thumb message carries where the
// thumb is, in 16 bits as the platform sends it.
void TScrollBar::Scroll(int code, int thumb) {
    int pos = position_;
    switch (code) {
        case SB_LINEUP: pos -= smallChange_; break;
        case SB_LINEDOWN: pos += smallChange_; break;
        case SB_PAGEUP: pos -= largeChange_; break;
        case SB_PAGEDOWN: pos += largeChange_; break;
        case SB_THUMBPOSITION: case SB_THUMBTRACK: pos = thumb; break;
        case SB_TOP: pos = min_; break;
        case SB_BOTTOM: pos = max_; break;
    }
    // OnScroll may change pos through its reference, and SetPosition then clamps whatever pos
    // holds. The cast works because the TScrollCode values follow the SB_ codes in order, from
    // SB_LINEUP to SB_ENDSCROLL.
    if (OnScroll) OnScroll(this, TScrollCode(code), pos);
    SetPosition(pos);
}

void TScrollBar::Dispatch(TMessage& m) {
    switch (m.Msg) {
        case CN_HSCROLL: case CN_VSCROLL:
            // Codes above SB_ENDSCROLL are ignored. SB_ENDSCROLL passes through Scroll with the
            // position unchanged.
            if (LOWORD(m.WParam) <= SB_ENDSCROLL) Scroll(LOWORD(m.WParam), HIWORD(m.WParam));
            m.Result = 0;
            return;
        case CN_CTLCOLORSCROLLBAR:
            // The colour request is answered by the default handling of WM_CTLCOLORSCROLLBAR,
            // called for the parent window.
            m.Result = DefWindowProcA(GetParent(WindowHandle()), WM_CTLCOLORSCROLLBAR, m.WParam, m.LParam);
            return;
    }
    TWinControl::Dispatch(m);
}

}  // namespace ui
