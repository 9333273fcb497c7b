/*
 * Wraps the platform's track bar around values held in fields. Each setter stores its value and
 * forwards it through Send, which does nothing while there is no window, and InitWnd passes every
 * stored value to each new window. Orientation and tick styles are window styles, so changing them
 * recreates the window. Thumb moves by the user arrive as reflected scroll messages; Dispatch then
 * copies the window's position into position_ and fires OnChange.
 */
#include "trackbar.h"

#include <commctrl.h>

#include <algorithm>

#include "comctrls.h"
#include "enumprops.h"

namespace ui {

namespace {
const EnumNames& OrientationNames() {
    static const EnumNames names{"trHorizontal", "trVertical"};
    return names;
}
const EnumNames& TickMarkNames() {
    static const EnumNames names{"tmBottomRight", "tmTopLeft", "tmBoth"};
    return names;
}
const EnumNames& TickStyleNames() {
    static const EnumNames names{"tsNone", "tsAuto", "tsManual"};
    return names;
}
}  // namespace

UI_DEFINE_CLASS(TTrackBar, TWinControl::StaticClass(),
                PropInt<TTrackBar>("Min", &TTrackBar::Min, &TTrackBar::SetMin),
                PropInt<TTrackBar>("Max", &TTrackBar::Max, &TTrackBar::SetMax),
                PropInt<TTrackBar>("Position", &TTrackBar::Position, &TTrackBar::SetPosition),
                PropEnum<TTrackBar>("Orientation", OrientationNames(), &TTrackBar::Orientation,
                                    &TTrackBar::SetOrientation),
                PropInt<TTrackBar>("Frequency", &TTrackBar::Frequency, &TTrackBar::SetFrequency),
                PropEnum<TTrackBar>("TickMarks", TickMarkNames(), &TTrackBar::TickMarks, &TTrackBar::SetTickMarks),
                PropEnum<TTrackBar>("TickStyle", TickStyleNames(), &TTrackBar::TickStyle, &TTrackBar::SetTickStyle),
                PropInt<TTrackBar>("ThumbLength", &TTrackBar::ThumbLength, &TTrackBar::SetThumbLength),
                PropInt<TTrackBar>("LineSize", &TTrackBar::LineSize, &TTrackBar::SetLineSize),
                PropInt<TTrackBar>("PageSize", &TTrackBar::PageSize, &TTrackBar::SetPageSize))

TTrackBar::TTrackBar(TComponent* owner) : TWinControl(owner) {
    // The platform's track bar follows the mouse itself.
    controlStyle_ = csSetCaption | csDoubleClicks;
    tabStop_ = true;
    width_ = 150;
    height_ = 45;
}

void TTrackBar::CreateParams(TCreateParams& params) {
    // The common control classes are registered before the base class builds parameters that name
    // the track bar class.
    InitCommonControlClasses(ICC_BAR_CLASSES);
    TWinControl::CreateParams(params);
    params.BaseClassName = TRACKBAR_CLASSA;
    params.Caption.clear();
    // TBS_FIXEDLENGTH is needed for TBM_SETTHUMBLENGTH to take effect.
    params.Style |= TBS_FIXEDLENGTH | (orientation_ == trVertical ? TBS_VERT : TBS_HORZ);
    // tsManual sets neither tick flag.
    if (tickStyle_ == tsNone) params.Style |= TBS_NOTICKS;
    else if (tickStyle_ == tsAuto) params.Style |= TBS_AUTOTICKS;
    if (tickMarks_ == tmBoth) params.Style |= TBS_BOTH;
    else if (tickMarks_ == tmTopLeft) params.Style |= TBS_TOP;  // TBS_LEFT for a vertical bar
}

void TTrackBar::InitWnd() {
    TWinControl::InitWnd();
    Send(TBM_SETTHUMBLENGTH, thumbLength_, 0);
    Send(TBM_SETLINESIZE, 0, lineSize_);
    Send(TBM_SETPAGESIZE, 0, pageSize_);
    // The range is set before the position so TBM_SETPOS is clamped against the stored range. Only
    // the final TBM_SETPOS asks for a redraw.
    Send(TBM_SETRANGEMIN, FALSE, min_);
    Send(TBM_SETRANGEMAX, FALSE, max_);
    Send(TBM_SETTICFREQ, frequency_, 0);
    Send(TBM_SETPOS, TRUE, position_);
}

void TTrackBar::Send(UINT msg, WPARAM w, LPARAM l) const {
    if (HWND h = WindowHandle()) SendMessageA(h, msg, w, l);
}

int TTrackBar::Position() const {
    // With a window, the window's value is read, which can be ahead of position_ until Dispatch
    // catches up.
    if (HWND h = WindowHandle()) return int(SendMessageA(h, TBM_GETPOS, 0, 0));
    return position_;
}

void TTrackBar::SetPosition(int v) {
    // Example: with a range of 0..10, SetPosition(15) stores 10, updates the window and fires
    // OnChange.
    v = std::clamp(v, min_, max_);
    if (v == position_) return;
    position_ = v;
    Send(TBM_SETPOS, TRUE, v);
    Changed();
}

void TTrackBar::SetMin(int v) {
    min_ = v;
    // Max is raised so the range stays ordered. With a range of 0..10 and position 5, SetMin(20)
    // makes the range 20..20 and moves the position to 20, which fires OnChange.
    max_ = std::max(max_, v);
    Send(TBM_SETRANGEMIN, TRUE, v);
    if (position_ < v) SetPosition(v);
}

void TTrackBar::SetMax(int v) {
    max_ = v;
    min_ = std::min(min_, v);
    Send(TBM_SETRANGEMAX, TRUE, v);
    if (position_ > v) SetPosition(v);
}

void TTrackBar::SetOrientation(TTrackBarOrientation o) {
    if (o == orientation_) return;
    // Turned a quarter round: the bar keeps its place and swaps width and height.
    orientation_ = o;
    // The new bounds are set before RecreateWnd so the new window is created with the swapped
    // size.
    SetBounds(left_, top_, height_, width_);
    RecreateWnd();
}

void TTrackBar::SetFrequency(int v) {
    frequency_ = v;
    Send(TBM_SETTICFREQ, v, 0);
}

void TTrackBar::SetTickMarks(TTickMark t) {
    tickMarks_ = t;
    // Tick marks and tick style are window styles read only in CreateParams, so the window must be
    // recreated.
    RecreateWnd();
}

void TTrackBar::SetTickStyle(TTickStyle t) {
    tickStyle_ = t;
    RecreateWnd();
}

void TTrackBar::SetThumbLength(int v) {
    thumbLength_ = v;
    Send(TBM_SETTHUMBLENGTH, v, 0);
}

void TTrackBar::SetLineSize(int v) {
    lineSize_ = v;
    Send(TBM_SETLINESIZE, 0, v);
}

void TTrackBar::SetPageSize(int v) {
    pageSize_ = v;
    Send(TBM_SETPAGESIZE, 0, v);
}

void TTrackBar::Changed() {
    if (OnChange) OnChange(this);
}

// The user moved the thumb: the window reports it to its parent, which reflects it here.
void TTrackBar::Dispatch(TMessage& m) {
    switch (m.Msg) {
        case CN_HSCROLL: case CN_VSCROLL: {
            const int now = Position();
            // Scroll notifications can repeat for the same position, so OnChange fires only when
            // the value has really moved.
            if (now != position_) {
                position_ = now;
                Changed();
            }
            m.Result = 0;
            return;
        }
        case CN_CTLCOLORSTATIC:
            // The track bar asks for its background colour; the answer comes from ControlColor for
            // the given device context.
            m.Result = ControlColor(reinterpret_cast<HDC>(m.WParam));
            return;
    }
    TWinControl::Dispatch(m);
}

}  // namespace ui
