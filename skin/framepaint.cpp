// The frame's painting, composed off-screen and copied in one step, and the window region
// that cuts the window to the shape of the border pictures.
#include "gdiobjects.h"
#include "skindata.h"
#include "skindraw.h"
#include "skinform.h"

namespace skin {

TDataSkinBorder& TWinSkinForm::Border(int k) const {
    switch (k) {
        case 1: return SkinData->Left;
        case 2: return SkinData->Right;
        case 3: return SkinData->Top;
        default: return SkinData->Bottom;
    }
}

void TWinSkinForm::PaintNonClient(ui::TMessage& m) {
    if (!SkinData->NCPaintEnabled) {
        m.Result = 0;
        return;
    }
    if ((IsMDIChild() && WindowState != fwNormal) || BorderKind == bkNone) {
        CallSavedProc(m);
        return;
    }
    HDC dc = nullptr;
    if (m.WParam > 1) {
        // The platform takes the clip region it is given; the message's own stays the sender's.
        HRGN clip = CreateRectRgn(0, 0, 0, 0);
        CombineRgn(clip, reinterpret_cast<HRGN>(m.WParam), nullptr, RGN_COPY);
        dc = GetDCEx(Handle, clip, DCX_WINDOW | DCX_INTERSECTRGN);
        if (!dc) DeleteObject(clip);
    }
    if (!dc) dc = GetWindowDC(Handle);
    PaintFrame(dc);
    ReleaseDC(Handle, dc);
    m.Result = 0;
}

void TWinSkinForm::PaintFrame(HDC given) {
    if ((State != stSkinned && State != stRefreshing) || BorderKind == bkNone) return;
    if (IsMDIChild() && WindowState != fwNormal) return;
    HDC dc = given ? given : GetWindowDC(Handle);
    try {
        GetWindowRect(Handle, &WindowRect);
        HotObject = nullptr;
        PaintSize = {WindowRect.right - WindowRect.left, WindowRect.bottom - WindowRect.top};
        const TFrameParts parts = FramePartsOf(Frame, PaintSize.cx, PaintSize.cy);
        PaintBorderPart(1, parts.Left, dc);
        PaintBorderPart(2, parts.Right, dc);
        PaintBorderPart(4, parts.Bottom, dc);
        PaintTitle(dc);
        if (Frame.MenuHeight) PaintMenuBand(dc, parts.MenuBand);
    } catch (const std::exception&) {
        // A frame that cannot be painted now stays as far as it got; the next paint tries again.
    }
    if (!given) ReleaseDC(Handle, dc);
}

// The title strip is composed off-screen and copied in one step, so that the caption and
// the title buttons drawn on it never flicker.
void TWinSkinForm::PaintTitle(HDC dc) {
    const int w = PaintSize.cx;
    TitleCache.SetSize(w, Frame.Top);
    if (TitleCache.Empty()) return;
    HDC cache = TitleCache.Canvas().Handle();
    BitBlt(cache, 0, 0, w, Frame.Top, dc, 0, 0, SRCCOPY);
    const RECT strip = FramePartsOf(Frame, w, PaintSize.cy).Title;
    PaintBorderPart(3, strip, cache);
    TitleBar->PaintCaption(cache, strip);
    TitleBar->LayoutSysButtons();
    TitleBar->PaintSysButtons(cache);
    BitBlt(dc, 0, 0, w, Frame.Top, cache, 0, 0, SRCCOPY);
    SetBkMode(dc, OPAQUE);
}

void TWinSkinForm::PaintMenuBand(HDC dc, const RECT& band) {
    if (MenuBar) {
        MenuBar->PaintBar(dc, band);
        return;
    }
    ui::BrushPtr brush(CreateSolidBrush(ui::ColorToRGB(SkinData->Colours.Menubar)));
    FillRect(dc, &band, brush.get());
}

void TWinSkinForm::PaintBorderPart(int k, const RECT& rect, HDC dc) {
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (w < 0 || h < 0) return;
    TDataSkinBorder& element = Border(k);
    const int frame = BorderFrame(Active != 0, element.FrameCount);
    auto picture = MakeNineGrid(rect, element.Image, element.Margins(), frame, element.FrameCount,
                                element.Tile != 1, k >= 3);
    if (picture && !picture->Empty()) BitBlt(dc, rect.left, rect.top, w, h, picture->Canvas().Handle(), 0, 0, SRCCOPY);
}

// ---------------------------------------------------------------- region

// The pixels of a border part that are not the key colour, at the part's place.
HRGN TWinSkinForm::PartRegion(int k, const RECT& rect) {
    ui::TBitmap scratch;
    scratch.SetSize(rect.right - rect.left, rect.bottom - rect.top);
    if (scratch.Empty()) return CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom);
    const RECT at{0, 0, rect.right - rect.left, rect.bottom - rect.top};
    PaintBorderPart(k, at, scratch.Canvas().Handle());
    return BitmapToRegion(scratch, rect.left, rect.top, SkinKeyColour, 1, 1, 1);
}

HRGN TWinSkinForm::TopRegion(int w) {
    const RECT strip{Frame.Left, 0, w - Frame.Right, Frame.Top};
    const int sw = strip.right - strip.left;
    if (Border(3).Trans != 1 || Frame.Top <= 1 || sw <= 0) return CreateRectRgn(strip.left, 0, strip.right, Frame.Top);
    if (TitleCache.Empty()) return PartRegion(3, strip);
    ui::TBitmap scratch;
    scratch.SetSize(sw, Frame.Top);
    BitBlt(scratch.Canvas().Handle(), 0, 0, sw, Frame.Top, TitleCache.Canvas().Handle(), Frame.Left, 0, SRCCOPY);
    return BitmapToRegion(scratch, strip.left, 0, SkinKeyColour, 1, 1, 1);
}

// A window without border has no frame to cut: its region stays whatever the window made it
// (a notice rounds its own corners).
void TWinSkinForm::UpdateRegion() {
    if (State == stDead || BorderKind == bkNone) return;
    const SIZE size = WindowSize(Handle);
    if (size.cx * size.cy == 0 || (IsMDIChild() && WindowState != fwNormal)) return;
    if (RegionSize.cx == size.cx && RegionSize.cy == size.cy && !IsMDIChild() && State != stRefreshing) return;
    RegionSet = false;
    HRGN region;
    if (Border(1).Trans + Border(2).Trans + Border(3).Trans + Border(4).Trans == 0) {
        region = CreateRectRgn(0, 0, size.cx, size.cy);
    } else {
        RegionSize = size;
        region = ShapedRegion(size.cx, size.cy);
    }
    SetWindowRgn(Handle, region, TRUE);
    RegionSet = true;
}

// The client area and menu band, with each border part as its picture shapes it.
HRGN TWinSkinForm::ShapedRegion(int w, int h) {
    HRGN region = CreateRectRgn(Frame.Left, Frame.Top, w - Frame.Right, h - Frame.Bottom);
    const TFrameParts parts = FramePartsOf(Frame, w, h);
    RegionPtr left(Border(1).Trans == 1 && h > 1 ? PartRegion(1, parts.Left) : CreateRectRgn(0, 0, Frame.Left, h));
    RegionPtr right(Border(2).Trans == 1 && h > 1 ? PartRegion(2, parts.Right)
                                                  : CreateRectRgn(w - Frame.Right, 0, w, h));
    RegionPtr bottom(Border(4).Trans == 1 && Frame.Bottom >= 2
                         ? PartRegion(4, parts.Bottom)
                         : CreateRectRgn(parts.Bottom.left, parts.Bottom.top, parts.Bottom.right, h));
    RegionPtr top(TopRegion(w));
    CombineRgn(left.get(), left.get(), right.get(), RGN_OR);
    CombineRgn(top.get(), top.get(), bottom.get(), RGN_OR);
    CombineRgn(top.get(), top.get(), left.get(), RGN_OR);
    CombineRgn(region, region, top.get(), RGN_OR);
    return region;
}

void TWinSkinForm::ClearRegion() {
    if (!RegionSet) return;
    TitleCache.SetSize(0, 0);
    SetWindowRgn(Handle, nullptr, FALSE);
    RegionSet = false;
}

}  // namespace skin
