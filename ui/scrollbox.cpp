/*
 * A box that scrolls its children vertically by moving them. pos_ is the number of pixels
 * scrolled, and SetVertScrollPos shifts each child that is not aligned by the change. The scroll
 * range is measured from the children's current bounds plus pos_. It is therefore taken again
 * whenever a child moves or is resized, through ChildBoundsChanged, and whenever the box is
 * resized. scrolling_ keeps the moves made by a scroll itself from resetting the bar partway
 * through.
 */
#include "scrollbox.h"

#include <windowsx.h>

#include <algorithm>

namespace ui {


UI_DEFINE_CLASS(TScrollBox, ScrollingWinControlClass())

TScrollBox::TScrollBox(TComponent* owner) : TWinControl(owner) {
    controlStyle_ |= csAcceptsControls;
    width_ = 185;
    height_ = 41;
}

void TScrollBox::SetBorderStyle(TBorderStyle s) {
    borderStyle_ = s;
    RecreateWnd();
}

void TScrollBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.Style |= WS_VSCROLL;
    if (borderStyle_ == bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TScrollBox::InitWnd() {
    TWinControl::InitWnd();
    UpdateScrollBars();
}

int TScrollBox::VertScrollRange() const {
    int bottom = 0;
    for (TControl* c : Controls())
        if (c->Visible() && c->Align() == alNone) bottom = std::max(bottom, c->Top() + c->Height());
    // The children already sit pos_ pixels higher, so adding pos_ measures from the top of the
    // scrolled area. For example, a child bottom at 150 with pos_ 50 gives a range of 200.
    return bottom + pos_;
}

// For example, a range of 200 with a client height of 80 gives 120. The result is 0 when
// everything fits.
int TScrollBox::MaxPos() const { return std::max(0, VertScrollRange() - ClientHeight()); }

void TScrollBox::SetVertScrollPos(int pos) {
    pos = std::clamp(pos, 0, MaxPos());
    // delta is positive when scrolling back up. For example, going from 50 to 30 moves each child
    // down by 20.
    const int delta = pos_ - pos;
    if (delta == 0) return;
    pos_ = pos;
    scrolling_ = true;
    for (TControl* c : std::vector<TControl*>(Controls()))
        if (c->Align() == alNone) c->SetBounds(c->Left(), c->Top() + delta, c->Width(), c->Height());
    scrolling_ = false;
    if (HWND h = WindowHandle()) SetScrollPos(h, SB_VERT, pos_, TRUE);
}

void TScrollBox::UpdateScrollBars() {
    HWND h = WindowHandle();
    if (!h) return;
    // Less content or a taller box can leave pos_ past the new end, so it is pulled back before
    // the bar is set.
    if (pos_ > MaxPos()) SetVertScrollPos(MaxPos());
    // nMax is inclusive, hence the range minus 1. The page is the client height, so the thumb
    // shows the visible share.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, VertScrollRange() - 1,
                  UINT(ClientHeight()), pos_, 0};
    SetScrollInfo(h, SB_VERT, &si, TRUE);
}

void TScrollBox::ChildBoundsChanged(TControl* child) {
    TWinControl::ChildBoundsChanged(child);
    if (!scrolling_) UpdateScrollBars();
}

void TScrollBox::Scroll(WPARAM request) {
    switch (LOWORD(request)) {
        case SB_LINEUP: SetVertScrollPos(pos_ - lineIncrement_); break;
        case SB_LINEDOWN: SetVertScrollPos(pos_ + lineIncrement_); break;
        case SB_PAGEUP: SetVertScrollPos(pos_ - ClientHeight()); break;
        case SB_PAGEDOWN: SetVertScrollPos(pos_ + ClientHeight()); break;
        case SB_TOP: SetVertScrollPos(0); break;
        case SB_BOTTOM: SetVertScrollPos(MaxPos()); break;
        case SB_THUMBTRACK: case SB_THUMBPOSITION: {
            // The message carries only 16 bits of the position; the scroll bar has all 32.
            SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
            GetScrollInfo(WindowHandle(), SB_VERT, &si);
            SetVertScrollPos(si.nTrackPos);
            break;
        }
    }
}

void TScrollBox::Dispatch(TMessage& m) {
    switch (m.Msg) {
        case WM_VSCROLL:
            // A nonzero LParam means the message came from a scroll-bar control rather than the
            // box's own bar, so it goes to the base class.
            if (m.LParam) break;
            Scroll(m.WParam);
            m.Result = 0;
            return;
        case WM_MOUSEWHEEL:
            // One notch (WHEEL_DELTA) scrolls three line increments. For example, +120 with an
            // increment of 8 scrolls up 24 pixels.
            SetVertScrollPos(pos_ - GET_WHEEL_DELTA_WPARAM(m.WParam) * 3 * lineIncrement_ / WHEEL_DELTA);
            m.Result = 0;
            return;
        case WM_SIZE:
            // The base class handles the size first, so ClientHeight already reflects the new
            // size.
            TWinControl::Dispatch(m);
            UpdateScrollBars();
            return;
    }
    TWinControl::Dispatch(m);
}

}  // namespace ui
