/*
 * Skins scroll bars in three ways. TSkinScrollbar paints the non-client bars of a window with
 * WS_HSCROLL or WS_VSCROLL; TSkinListView adds a skinned header subclasser for a list view;
 * TSkinScControl paints a standalone scroll bar control. The free functions hold the geometry:
 * CalcBarRects places the bars in the window, CalcThumbMetrics sizes and places the thumb,
 * HitTestBar and DragThumb map mouse positions, and PaintBar draws one bar off-screen at 16 pixels
 * thick and stretches it into place. TSkinScrollbar lets the system run its own arrow and page
 * tracking and repaints afterwards. When it owns the non-client buttons it drags the thumb itself
 * in a modal loop, and the shared alive_ flag tells that loop whether the subclasser was destroyed
 * during a dispatched message.
 */
#include "scrollbar.h"

#include <commctrl.h>

#include <algorithm>

#include "header.h"
#include "paint.h"
#include "skin/skindata.h"
#include "skin/skindraw.h"
#include "ui/gdiobjects.h"
#include "ui/scrollbar.h"

namespace skin {

namespace {

// This is the thickness of the off-screen picture only; PaintBar stretches the picture to the real
// bar.
constexpr int kBarThickness = 16;

int Length(const RECT& r, TBarKind kind) { return kind == bkHorizontal ? r.right - r.left : r.bottom - r.top; }

// A rectangle from..to along a bar of a kind, across its whole 16 pixels.
RECT Along(TBarKind kind, int from, int to) {
    return kind == bkHorizontal ? RECT{from, 0, to, kBarThickness} : RECT{0, from, kBarThickness, to};
}

int ArrowFrame(TBarKind kind, bool second, bool pressed) {
    const int first = kind == bkHorizontal ? 1 : 9;
    // Frame numbers into the 23-frame arrow strip: a pressed second arrow of a horizontal bar is
    // 1+4+1 = 6, and the unpressed first arrow of a vertical bar is 9.
    return first + (second ? 4 : 0) + (pressed ? 1 : 0);
}

bool Usable(const TDataSkinObject* element) { return element && !element->Image.Empty(); }

void DrawTrack(HDC dc, const RECT& r, const TDataSkinObject* track) {
    // An empty or inverted track, such as that of a bar shorter than two arrows, is not drawn.
    if (!Usable(track) || r.right <= r.left || r.bottom <= r.top) return;
    auto& element = const_cast<TDataSkinObject&>(*track);
    // The track always uses frame 1 of 4.
    DrawNineGrid(dc, r, element.Image, element.Margins(), 1, 4, element.Trans != 0, element.Tile != 0, false);
}

void DrawThumb(HDC dc, const RECT& r, const TDataSkinObject* thumb, bool pressed) {
    if (!Usable(thumb)) return;
    auto& element = const_cast<TDataSkinObject&>(*thumb);
    // The pressed thumb uses frame 2, so the element needs at least two frames to show the press.
    DrawNineGrid(dc, r, element.Image, element.Margins(), pressed ? 2 : 1, std::max(element.FrameCount, 1),
                 element.Trans != 0, false, false);
}

int BarOf(TBarKind kind) { return kind == bkHorizontal ? SB_HORZ : SB_VERT; }

SCROLLINFO ScrollInfoAsking(UINT mask) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = mask;
    return info;
}

bool SameValues(const SCROLLINFO& a, const SCROLLINFO& b) {
    // Only range, page and position are compared; nTrackPos is ignored.
    return a.nMin == b.nMin && a.nMax == b.nMax && a.nPage == b.nPage && a.nPos == b.nPos;
}

}  // namespace

int PressedPartOf(TBarKind kind, int scrollCode) {
    // Every other code, including the page codes and SB_THUMBPOSITION, leaves no part pressed.
    switch (scrollCode) {
        case SB_LINEUP: return kind == bkHorizontal ? ppLeft : ppUp;
        case SB_LINEDOWN: return kind == bkHorizontal ? ppRight : ppDown;
        case SB_THUMBTRACK: return kind == bkHorizontal ? ppHorzThumb : ppVertThumb;
        default: return ppNone;
    }
}

// On NT the minimum is 8 whatever the arrow size; otherwise it is half the arrow, so an arrow of
// 16 gives 8 either way.
int MinimumThumb(int arrow) { return IsNT ? 8 : arrow / 2; }

// A page larger than the range makes the divisor negative: the offset is kept on the track.
bool CalcThumbMetrics(const TThumbInput& in, TBarMetrics& metrics) {
    // With no range, the metrics are left as they were and false is returned.
    if (in.Range <= 0) return false;
    const int track = in.BarLength - 2 * in.Arrow;
    // With BarLength 200 and Arrow 16, the track is 168. A Range of 100 and a Page of 20 give a
    // thumb of MulDiv(20,168,100) = 34; PosFromMin 40 then gives an offset of MulDiv(40,134,80) =
    // 67. A Page of 0 uses DefaultThumb instead.
    int thumb = in.Page == 0 ? in.DefaultThumb : std::max(MulDiv(in.Page, track, in.Range), in.MinThumb);
    thumb = std::min(thumb, track);
    int offset = 0;
    // A page equal to the range has no room to move: the offset stays 0 and the thumb is one pixel
    // shorter than the track.
    if (in.Page == in.Range)
        --thumb;
    else
        offset = std::clamp(MulDiv(in.PosFromMin, track - thumb, in.Range - in.Page), 0, std::max(track - thumb, 0));
    metrics.TrackLength = track;
    metrics.ThumbLength = thumb;
    metrics.ThumbOffset = offset;
    return true;
}

int HitTestBar(int x, const TBarMetrics& m) {
    // x is measured from the bar's start. With arrows of 16, an offset of 67, a thumb of 34 and a
    // track of 168: x 10 is SB_LINEUP, 50 SB_PAGEUP, 90 SB_THUMBTRACK, 150 SB_PAGEDOWN and 190
    // SB_LINEDOWN. From 200 on the result is -1.
    if (x < m.ArrowSize) return SB_LINEUP;
    if (x < m.ArrowSize + m.ThumbOffset) return SB_PAGEUP;
    if (x < m.ArrowSize + m.ThumbOffset + m.ThumbLength) return SB_THUMBTRACK;
    if (x < m.ArrowSize + m.TrackLength) return SB_PAGEDOWN;
    if (x < 2 * m.ArrowSize + m.TrackLength) return SB_LINEDOWN;
    return -1;
}

// The thumb moves over the track less its own length, and that span stands for every position
// from nMin to the last one: nMax, or with a page the last position a page can start at.
TThumbDrag DragThumb(const SCROLLINFO& info, const TBarMetrics& m, int startOffset, int delta) {
    const int span = std::max(m.TrackLength - m.ThumbLength, 0);
    const int offset = std::clamp(startOffset + delta, 0, span);
    const int last = std::max(info.nPage ? info.nMax - int(info.nPage) + 1 : info.nMax, info.nMin);
    // With a track of 168 and a thumb of 34, the span is 134. For nMin 0, nMax 99 and nPage 20 the
    // last position is 80; a start of 67 with a delta of 20 gives offset 87 and pos
    // MulDiv(87,80,134) = 52.
    const int pos = span > 0 ? info.nMin + MulDiv(offset, last - info.nMin, span) : info.nMin;
    return {offset, std::clamp(pos, info.nMin, last)};
}

void CalcBarRects(const RECT& r, const RECT& client, DWORD style, DWORD exStyle, int s, TBarRects& bars) {
    const bool horz = style & WS_HSCROLL, vert = style & WS_VSCROLL;
    // Without bars, the edge is SM_CXEDGE. With a bar, it is half of what the window's width or
    // height keeps beyond the client area and the bar, assuming equal borders: a right of 200, a
    // client right of 180 and a bar of 16 give an edge of 2.
    int e = GetSystemMetrics(SM_CXEDGE);
    if (vert)
        e = (r.right - client.right - s) / 2;
    else if (horz)
        e = (r.bottom - client.bottom - s) / 2;
    // With the scroll bar on the left, the vertical bar sits at the left edge, and a horizontal
    // bar starts after it.
    if (exStyle & WS_EX_LEFTSCROLLBAR) {
        if (horz && vert) {
            bars.Horz = {e + s, r.bottom - e - s, r.right - e, r.bottom - e};
            bars.Vert = {e, e, e + s, r.bottom - e - s};
        } else if (vert) {
            bars.Vert = {e, e, e + s, r.bottom - e};
        } else if (horz) {
            bars.Horz = {e, r.bottom - e - s, r.right - e, r.bottom - e};
        }
    } else if (horz && vert) {
        bars.Horz = {r.left + e, r.bottom - e - s, r.right - e - s, r.bottom - e};
        bars.Vert = {r.right - e - s, e, r.right - e, r.bottom - e - s};
    } else if (vert) {
        bars.Vert = {r.right - e - s, e, r.right - e, r.bottom - e};
    } else if (horz) {
        bars.Horz = {r.left + e, r.bottom - e - s, r.right - e, r.bottom - e};
    }
    // The size box is the corner where the two bars meet, and it is only set when both exist.
    if (horz && vert) bars.SizeBox = {bars.Vert.left, bars.Horz.top, bars.Vert.right, bars.Horz.bottom};
}

void PaintBar(const TSkinData& data, HDC dc, const RECT& r, const TBarLook& look) {
    const TBarKind kind = look.Kind;
    const int length = Length(r, kind);
    // TSkinScrollbar passes Limited, so its bars longer than 10000 pixels are left to the system;
    // the standalone control has no such limit.
    if (length <= 0 || (look.Limited && length > 10000)) return;
    const RECT b = Along(kind, 0, length);
    ui::TBitmap picture;
    picture.SetSize(b.right, b.bottom);
    if (picture.Empty()) return;
    HDC pdc = picture.Canvas().Handle();
    ui::BrushPtr background(CreateSolidBrush(ui::ColorToRGB(data.Colours.Scrollbar)));
    FillRect(pdc, &b, background.get());
    int s = GetSystemMetrics(SM_CXHSCROLL);
    const bool horizontal = kind == bkHorizontal;
    DrawTrack(pdc, Along(kind, s, length - s), horizontal ? data.HorzScroll.get() : data.VertScroll.get());
    // The track is laid out with the full arrow size first. Only then do the arrows shrink to half
    // a bar that is too short for two: a length of 20 gives arrows of 10.
    if (length < 2 * s) s = length / 2;
    const int first = horizontal ? ppLeft : ppUp, second = horizontal ? ppRight : ppDown;
    auto& arrows = const_cast<ui::TBitmap&>(data.Scrollbar->Image);
    DrawKeyedFrameDC(pdc, Along(kind, 0, s), arrows, ArrowFrame(kind, false, look.PressedPart == first), 23);
    DrawKeyedFrameDC(pdc, Along(kind, length - s, length), arrows,
                     ArrowFrame(kind, true, look.PressedPart == second), 23);
    const TBarMetrics& m = look.Metrics;
    // The thumb is drawn only when it has a length and fits on the track. Its offset counts from
    // the end of the first arrow, after any shrinking.
    if (m.ThumbLength > 0 && m.ThumbLength <= m.TrackLength) {
        const int from = s + m.ThumbOffset;
        const bool pressed = look.PressedPart == (horizontal ? ppHorzThumb : ppVertThumb);
        DrawThumb(pdc, Along(kind, from, from + m.ThumbLength),
                  horizontal ? data.HorzScrollThumb.get() : data.VertScrollThumb.get(), pressed);
    }
    // COLORONCOLOR stretches the 16-pixel picture to the real thickness without blending. The DC's
    // previous mode is given back afterwards.
    const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, pdc, 0, 0, b.right, b.bottom, SRCCOPY);
    SetStretchBltMode(dc, oldMode);
}

UI_DEFINE_CLASS(TSkinScrollbar, TSkinControl::StaticClass())

TSkinScrollbar::TSkinScrollbar(ui::TComponent* owner) : TSkinControl(owner) {}

// Loops holding a copy of alive_ see false after a dispatched message has destroyed the
// subclasser.
TSkinScrollbar::~TSkinScrollbar() { *alive_ = false; }

void TSkinScrollbar::InitScrollState(bool ownsNcButtons) {
    Tracking = InVScroll = InHScroll = false;
    ScrollInfo[0].cbSize = ScrollInfo[1].cbSize = sizeof(SCROLLINFO);
    OwnsNcButtons = ownsNcButtons;
    // SWP_FRAMECHANGED makes the system recalculate and redraw the non-client frame, so the
    // skinned bars are painted as soon as the subclasser is attached.
    SetWindowPos(Handle, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TSkinScrollbar::AttachScrollControl(ui::TWinControl*, TSkinData* skinData, bool ownsNcButtons,
                                         TWinSkinForm* form, ui::TCanvas* canvas) {
    if (Attached) return;
    AttachControl(form, skinData, false, canvas);
    // The scroll state is set up only when AttachControl actually attached.
    if (Attached) InitScrollState(ownsNcButtons);
}

// A raw window is listed in its skinned window like every subclasser, which frees it.
void TSkinScrollbar::AttachHandle(HWND handle, TSkinData* skinData, TWinSkinForm* form, ui::TCanvas* canvas) {
    TSkinControl::AttachHandle(handle, skinData, form, canvas);
    InitScrollState(false);
}

bool TSkinScrollbar::BeforeMessage(ui::TMessage& m) {
    switch (m.Msg) {
        case WM_NCMOUSEMOVE:
            // Mouse moves over the bars are answered without the default handler, so the system
            // does not light parts of its own bar over the skin.
            if (m.WParam == HTHSCROLL || m.WParam == HTVSCROLL) return false;
            break;
        case WM_NCLBUTTONDOWN: case WM_NCLBUTTONDBLCLK:
            // Only a single press can start the skin's own thumb drag; double clicks and presses
            // off the thumb go to the system's tracking.
            if (OwnsNcButtons && m.Msg == WM_NCLBUTTONDOWN && NcThumbDown(m)) return false;
            NativeTracking(m);
            return false;
        case WM_NCCALCSIZE:
            CallDefault(m);
            return false;
        case WM_NCMOUSELEAVE:
            // The system lights its bar's parts under the mouse and puts them out here.
            CallDefault(m);
            PaintSkin(nullptr);
            return false;
        case WM_HSCROLL:
            ScrollMessage(m, bkHorizontal);
            return false;
        case WM_VSCROLL:
            ScrollMessage(m, bkVertical);
            return false;
        case WM_CAPTURECHANGED:
            Tracking = false;  // the drag loop ends where the thumb is
            break;
    }
    return TSkinControl::BeforeMessage(m);
}

// The system's own tracking of arrows and pages runs inside this message until the button is
// released, and draws its bar last: the skin takes the bar back afterwards.
void TSkinScrollbar::NativeTracking(ui::TMessage& m) {
    // The copy keeps the flag readable even if the default handling destroys this object.
    const std::shared_ptr<bool> alive = alive_;
    CallDefault(m);
    // The bar is repainted only after a press on one of the bars, and only if the subclasser still
    // lives.
    if (!*alive || AttachState == asDead || (m.WParam != HTHSCROLL && m.WParam != HTVSCROLL)) return;
    PressedPart = ppNone;
    PaintSkin(nullptr);
}

void TSkinScrollbar::ScrollMessage(ui::TMessage& m, TBarKind kind) {
    PressedPart = PressedPartOf(kind, LOWORD(m.WParam));
    bool& inScroll = kind == bkHorizontal ? InHScroll : InVScroll;
    // While the default handler runs, the flag makes DrawSkin keep the bar's style bit and makes
    // DrawBar skip that bar, leaving it to the system; the skin repaints it afterwards.
    inScroll = true;
    CallDefault(m);
    inScroll = false;
    PaintSkin(nullptr);
}

// The control sets its scroll values without telling anyone (a log growing, a wheel turned),
// and the system then draws its own bars: the skin follows whenever the values moved. A new
// size repaints only the bars: a list view sizes itself from inside its own paint, and a paint
// forced here would start that paint again.
void TSkinScrollbar::AfterMessage(ui::TMessage& m) {
    if (AttachState == asDead) return;
    switch (m.Msg) {
        case WM_SIZE: case WM_NCPAINT: case WM_PAINT:
            PaintSkin(nullptr);
            return;
        case WM_PRINT:
            // Only a print that includes the non-client area is painted, on the DC the message
            // brings.
            if (m.LParam & PRF_NONCLIENT) PaintSkin(reinterpret_cast<HDC>(m.WParam));
            return;
    }
    TSkinControl::AfterMessage(m);
    // Other messages repaint only when no drag is running, the skin has arrow pictures, and the
    // bars or their values differ from the last paint.
    if (!Tracking && Usable(SkinData->Scrollbar.get()) && ScrollValuesChanged()) PaintSkin(nullptr);
}

bool TSkinScrollbar::ScrollValuesChanged() const {
    const DWORD style = DWORD(GetWindowLongA(Handle, GWL_STYLE)) & (WS_HSCROLL | WS_VSCROLL);
    // A scroll-bar style bit that appeared or vanished since BarStyle was stored counts as a
    // change.
    if (style != (BarStyle & (WS_HSCROLL | WS_VSCROLL))) return true;
    for (TBarKind kind : {bkHorizontal, bkVertical}) {
        if (!(style & (kind == bkHorizontal ? WS_HSCROLL : WS_VSCROLL))) continue;
        SCROLLINFO now = ScrollInfoAsking(SIF_RANGE | SIF_PAGE | SIF_POS);
        // A bar whose values cannot be read does not count as changed.
        if (GetScrollInfo(Handle, BarOf(kind), &now) && !SameValues(now, ScrollInfo[kind])) return true;
    }
    return false;
}

void TSkinScrollbar::DrawSkin(HDC dc, const RECT& r) {
    if (!Usable(SkinData->Scrollbar.get())) return;
    // The styles are stored for CalcBars and for the next ScrollValuesChanged comparison.
    BarStyle = DWORD(GetWindowLongA(Handle, GWL_STYLE));
    BarExStyle = DWORD(GetWindowLongA(Handle, GWL_EXSTYLE));
    if (InVScroll) BarStyle |= WS_VSCROLL;
    if (InHScroll) BarStyle |= WS_HSCROLL;
    // A window rectangle starting beyond 10000 pixels is not painted.
    if (!(BarStyle & (WS_HSCROLL | WS_VSCROLL)) || r.left > 10000 || r.top > 10000) return;
    CalcBars(r);
    if ((BarStyle & WS_HSCROLL) && !IsRectEmpty(&HBarRect)) DrawBar(dc, HBarRect, bkHorizontal);
    if ((BarStyle & WS_VSCROLL) && !IsRectEmpty(&VBarRect)) DrawBar(dc, VBarRect, bkVertical);
    // The size box is only filled with the face colour.
    if ((BarStyle & WS_HSCROLL) && (BarStyle & WS_VSCROLL) && !IsRectEmpty(&SizeBoxRect)) FillFace(dc, SizeBoxRect);
}

void TSkinScrollbar::CalcBars(const RECT& r) {
    RECT client{};
    GetClientRect(Handle, &client);
    const int s = GetSystemMetrics(SM_CXHSCROLL);
    // Starting from the current rectangles, a bar absent from the style keeps its old rectangle,
    // since CalcBarRects writes only the bars present.
    TBarRects bars{HBarRect, VBarRect, SizeBoxRect};
    CalcBarRects(r, client, BarStyle, BarExStyle, s, bars);
    HBarRect = bars.Horz;
    VBarRect = bars.Vert;
    SizeBoxRect = bars.SizeBox;
    // HitTestBar needs the arrow size along with the thumb metrics.
    BarMetrics[bkHorizontal].ArrowSize = BarMetrics[bkVertical].ArrowSize = s;
}

void TSkinScrollbar::DrawBar(HDC dc, const RECT& r, TBarKind kind) {
    if (kind == bkHorizontal ? InHScroll : InVScroll) return;
    CalcThumb(r, kind);
    PaintBar(*SkinData, dc, r, {kind, PressedPart, BarMetrics[kind], true});
}

// While the thumb is dragged, its offset is the drag's.
void TSkinScrollbar::CalcThumb(const RECT& r, TBarKind kind) {
    if (Tracking) return;
    const int s = GetSystemMetrics(SM_CXHSCROLL);
    SCROLLINFO info = ScrollInfoAsking(SIF_ALL);
    if (!GetScrollInfo(Handle, BarOf(kind), &info)) return;
    // This stored copy is what ScrollValuesChanged compares against and what TrackThumb starts a
    // drag from.
    ScrollInfo[kind] = info;
    // The range here is nMax − nMin: nMin 0, nMax 99 and nPage 20 give a range of 99 and a page of
    // 20.
    const TThumbInput in{Length(r, kind), s, info.nMax - info.nMin, int(info.nPage), info.nPos - info.nMin,
                         MinimumThumb(s), GetSystemMetrics(SM_CXHTHUMB)};
    CalcThumbMetrics(in, BarMetrics[kind]);
}

bool TSkinScrollbar::NcThumbDown(const ui::TMessage& m) {
    if (m.WParam != HTHSCROLL && m.WParam != HTVSCROLL) return false;
    // Screen coordinates come as signed shorts, so positions left of or above the primary monitor
    // stay negative.
    POINT p{short(LOWORD(m.LParam)), short(HIWORD(m.LParam))};
    ScreenToClient(Handle, &p);
    const TBarKind kind = m.WParam == HTHSCROLL ? bkHorizontal : bkVertical;
    // Presses off the thumb return false and are left to the system's tracking.
    if (HitTestBar(kind == bkHorizontal ? p.x : p.y, BarMetrics[kind]) != SB_THUMBTRACK) return false;
    PressedPart = kind == bkHorizontal ? ppHorzThumb : ppVertThumb;
    PaintSkin(nullptr);
    TrackThumb(kind, kind == bkHorizontal ? WM_HSCROLL : WM_VSCROLL);
    return true;
}

// A modal loop that sleeps until the next message. It ends on the button's release, Esc (the
// thumb goes back), a lost capture or the window's end; a WM_QUIT met on the way is posted
// again for the loop it belongs to. The earlier release takes no capture.
void TSkinScrollbar::TrackThumb(TBarKind kind, UINT scrollMessage) {
    const std::shared_ptr<bool> alive = alive_;
    const HWND window = Handle;
    // Capture is taken only for the current release, and released at the end only if it is still
    // held.
    const bool capture = SkinData->Release() == TSkinRelease::Current;
    if (capture) SetCapture(window);
    Tracking = true;
    POINT start;
    GetCursorPos(&start);
    // The starting offset and values are fixed for the whole drag; every DragThumb call measures
    // from them.
    const int startOffset = BarMetrics[kind].ThumbOffset;
    const SCROLLINFO info = ScrollInfo[kind];
    int pos = info.nPos, last = pos;
    bool quit = false;
    WPARAM quitCode = 0;
    while (*alive && Tracking && IsWindow(window)) {
        MSG msg;
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        // GetMessageA returns 0 for WM_QUIT and −1 on failure. Both end the drag, but only a
        // WM_QUIT is posted again.
        if (got <= 0) {
            quit = got == 0;
            quitCode = msg.wParam;
            break;
        }
        // The release ends the drag without being dispatched.
        if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP) break;
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            // After Esc, EndTracking sends the starting position, and the thumb is drawn at its
            // starting offset.
            pos = info.nPos;
            BarMetrics[kind].ThumbOffset = startOffset;
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        if (msg.message != WM_MOUSEMOVE && msg.message != WM_NCMOUSEMOVE) continue;
        // The dispatched message may have destroyed the window or the subclasser, or ended the
        // drag through WM_CAPTURECHANGED.
        if (!*alive || !Tracking || !IsWindow(window)) break;
        POINT c;
        GetCursorPos(&c);
        const TThumbDrag drag =
            DragThumb(info, BarMetrics[kind], startOffset, kind == bkHorizontal ? c.x - start.x : c.y - start.y);
        pos = drag.Pos;
        // A move that lands on the same position sends nothing.
        if (pos == last) continue;
        SCROLLINFO moved = ScrollInfoAsking(SIF_POS);
        moved.nPos = moved.nTrackPos = pos;
        BarMetrics[kind].ThumbOffset = drag.Offset;
        // FALSE keeps the system from redrawing its own bar. The position then goes to the window
        // in SB_THUMBTRACK's high word, which holds only 16 bits.
        SetScrollInfo(window, BarOf(kind), &moved, FALSE);
        SendMessageA(window, scrollMessage, MAKEWPARAM(SB_THUMBTRACK, pos), 0);
        last = pos;
    }
    // Members are touched only while the subclasser lives.
    if (*alive) {
        Tracking = false;
        EndTracking(scrollMessage, pos);
    }
    if (capture && GetCapture() == window) ReleaseCapture();
    if (quit) PostQuitMessage(int(quitCode));
}

void TSkinScrollbar::EndTracking(UINT scrollMessage, int pos) {
    if (!IsWindow(Handle)) return;
    const HWND window = Handle;
    SendMessageA(window, scrollMessage, MAKEWPARAM(SB_THUMBPOSITION, pos), 0);
    // SB_THUMBPOSITION is handled before this returns. SB_ENDSCROLL is posted, so it arrives after
    // the drag loop has given control back.
    PostMessageA(window, scrollMessage, SB_ENDSCROLL, 0);
}

UI_DEFINE_CLASS(TSkinListView, TSkinScrollbar::StaticClass())

void TSkinListView::AttachScrollControl(ui::TWinControl* control, TSkinData* skinData, bool ownsNcButtons,
                                        TWinSkinForm* form, ui::TCanvas* canvas) {
    TSkinScrollbar::AttachScrollControl(control, skinData, ownsNcButtons, form, canvas);
    const HWND header = reinterpret_cast<HWND>(SendMessageA(Handle, LVM_GETHEADER, 0, 0));
    // The header is attached only once and only when the list view has one; later calls keep the
    // existing subclasser.
    if (!header || Header) return;
    Header = new TSkinHeaderCtrl(Owner());
    Header->AttachHandle(header, skinData, form, canvas);
    // When the header subclasser is freed, this list view is notified, and Notification clears the
    // pointer.
    Header->NotifyWhenFreed(this);
}

// The header's subclasser goes with its window; the list view forgets it then.
void TSkinListView::Notification(ui::TComponent* component, bool removing) {
    TSkinScrollbar::Notification(component, removing);
    if (removing && component == Header) Header = nullptr;
}

UI_DEFINE_CLASS(TSkinScControl, TSkinControl::StaticClass())

bool TSkinScControl::BeforeMessage(ui::TMessage& m) {
    // Paint messages taken by TakePaint go no further.
    if (TakePaint(m)) return false;
    switch (m.Msg) {
        case WM_NCMOUSEMOVE:
            if (m.WParam == HTHSCROLL || m.WParam == HTVSCROLL) return false;
            break;
        case SBM_SETSCROLLINFO:
            // New scroll values from the control's message are painted right after the default
            // handler stores them.
            CallDefault(m);
            PaintSkin(nullptr);
            return false;
        case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_LBUTTONUP: case WM_MOUSEMOVE: case WM_MOUSELEAVE:
        case WM_SETFOCUS: case WM_KILLFOCUS: case WM_TIMER:
            // The control draws itself, with no paint message, while it tracks the mouse, as
            // the mouse comes and goes, on its timer and with its focus: the skin has the last word.
            CallDefault(m);
            // The control has finished its own drawing by now, and no part is shown pressed in the
            // repaint.
            PressedPart = ppNone;
            PaintSkin(nullptr);
            return false;
        case ui::CN_HSCROLL: case ui::CN_VSCROLL:
            // The pressed part is set before the default runs, and it is shown pressed in the
            // repaint after it.
            PressedPart = PressedPartOf(m.Msg == ui::CN_HSCROLL ? bkHorizontal : bkVertical, LOWORD(m.WParam));
            CallDefault(m);
            PaintSkin(nullptr);
            return false;
    }
    return TSkinControl::BeforeMessage(m);
}

void TSkinScControl::DrawSkin(HDC dc, const RECT& r) {
    if (!Usable(SkinData->Scrollbar.get())) return;
    auto* bar = dynamic_cast<ui::TScrollBar*>(Control);
    // A control that is not a ui::TScrollBar is painted as horizontal.
    DrawScBar(dc, r, bar && bar->Kind() == ui::sbVertical ? bkVertical : bkHorizontal);
}

void TSkinScControl::DrawScBar(HDC dc, const RECT& r, TBarKind kind) {
    CalcScThumb(r, kind);
    PaintBar(*SkinData, dc, r, {kind, PressedPart, Metrics, false});
}

void TSkinScControl::CalcScThumb(const RECT& r, TBarKind kind) {
    auto* bar = dynamic_cast<ui::TScrollBar*>(Control);
    // Without a ui::TScrollBar, the metrics keep their last values.
    if (!bar) return;
    const int s = GetSystemMetrics(SM_CXHSCROLL);
    // Unlike the window bars, the range counts both ends: Min 0 and Max 100 give a range of 101.
    // The position is taken relative to Min.
    const TThumbInput in{Length(r, kind), s, bar->Max() - bar->Min() + 1, bar->PageSize(),
                         bar->Position() - bar->Min(), MinimumThumb(s), GetSystemMetrics(SM_CXHTHUMB)};
    Metrics.ArrowSize = s;
    CalcThumbMetrics(in, Metrics);
}

}  // namespace skin
