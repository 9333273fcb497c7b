/*
 * Shared painting steps for the skin's control subclassers. Text steps measure with DrawTextA's
 * DT_CALCRECT, place the result with PlaceCaption or PlaceImageText, and draw through
 * DrawControlText, which picks 8-bit or wide drawing by the skin's release; TTextSetup readies the
 * canvas for each. Element steps build a nine-grid picture of a skin element at the target size,
 * then blit it or key it onto a DC. DrawElementOnShared keeps one cached face bitmap and copies it
 * into the shared paint bitmap, which CopySharedBitmap later moves to the control's DC.
 * PaintControlMessage answers WM_PAINT by calling the control's DrawSkin with the window rectangle
 * moved to the origin.
 */
#include "paint.h"

#include <functional>
#include <string_view>
#include <tuple>

#include "skincontrol.h"
#include "skin/gdiobjects.h"
#include "skin/skindata.h"
#include "skin/skindraw.h"
#include "ui/gdiobjects.h"
#include "ui/sysutils.h"

namespace skin {

namespace {

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }
// Only a negative size counts as inverted; a zero width or height does not.
bool Inverted(const RECT& r) { return r.right < r.left || r.bottom < r.top; }

// The size DrawTextA gives the text in the DC's font.
SIZE MeasureText(HDC dc, const std::string& text, const RECT& r, UINT flags) {
    RECT t = r;
    // With DT_CALCRECT, DrawTextA only sizes the copy t and draws nothing, so r itself is left as
    // given.
    DrawTextA(dc, text.c_str(), int(text.size()), &t, flags | DT_CALCRECT | DT_NOCLIP);
    return {t.right - t.left, t.bottom - t.top};
}

HFONT PlainFont(ui::TCanvas& canvas) {
    // The style is cleared before the handle is taken, so the handle selected is the plain font.
    canvas.Font().SetStyle(0);
    return canvas.Font().Handle();
}

// The canvas's font, plain, over a transparent background, in its colour or the disabled one.
class TTextSetup {
public:
    // The guard member selects the plain font into the canvas DC before the body runs, and holds
    // it for the setup's lifetime.
    TTextSetup(ui::TCanvas& canvas, bool enabled) : font_(canvas.Handle(), PlainFont(canvas)) {
        canvas.Brush().SetClear(true);
        SetBkMode(canvas.Handle(), TRANSPARENT);
        // A disabled control's text is drawn in the button-shadow colour instead of the font's
        // colour.
        SetTextColor(canvas.Handle(), ui::ColorToRGB(enabled ? canvas.Font().Color() : ui::clBtnShadow));
    }

private:
    ui::SelectGuard font_;
};

std::unique_ptr<ui::TBitmap> ElementPicture(const RECT& r, TDataSkinObject& element, int frameIndex,
                                            int frameCount) {
    // The picture is built at the origin in the target's size, so callers blit it from 0,0 to
    // r.left and r.top.
    const RECT at{0, 0, Width(r), Height(r)};
    return MakeNineGrid(at, element.Image, element.Margins(), frameIndex, frameCount, element.Tile != 0, false);
}

}  // namespace

RECT PlaceCaption(const RECT& r, SIZE textSize, UINT flags) {
    RECT t{r.left, r.top, r.left + textSize.cx, r.top + textSize.cy};
    // With r of 100 by 20 and text of 40 by 14, dy is 2. Exactly DT_CENTER gives {30,2,70,16}; any
    // other flags, including DT_CENTER combined with other bits, give {0,2,100,16} and leave the
    // horizontal alignment to DrawText's flags.
    const int dy = (Height(r) - textSize.cy) / 2 - 1;
    if (flags == DT_CENTER) {
        OffsetRect(&t, (Width(r) - textSize.cx) / 2, dy);
        return t;
    }
    OffsetRect(&t, 0, dy);
    t.left = r.left;
    t.right = r.right;
    return t;
}

TImageTextPlace PlaceImageText(const RECT& r, SIZE iconSize, SIZE textSize, int alignment) {
    int dx = 2;
    // With r of 100 by 20, an icon of 16 by 16 and text of 40 by 14: alignment 0 gives dx 2, 1
    // gives 22, and 2 gives 42. For alignment 1 the icon sits at left+22, top+2 and the text at
    // left+39, top+3.
    if (alignment == 1) dx = (Width(r) - iconSize.cx - textSize.cx) / 2;
    if (alignment == 2) dx = Width(r) - iconSize.cx - textSize.cx - 2;
    RECT icon{0, 0, iconSize.cx, iconSize.cy};
    OffsetRect(&icon, r.left + dx, r.top + (Height(r) - iconSize.cy) / 2);
    RECT text{r.left, r.top, r.left + textSize.cx, r.top + textSize.cy};
    OffsetRect(&text, dx + iconSize.cx + 1, (Height(r) - textSize.cy) / 2);
    return {icon, text};
}

void DrawControlText(const TSkinControl& control, HDC dc, const std::string& text, const RECT& r, UINT flags) {
    // Without skin data the wide path is taken.
    if (control.SkinData && control.SkinData->Release() == TSkinRelease::Earlier) {
        RECT t = r;
        DrawTextA(dc, text.c_str(), int(text.size()), &t, flags);
        return;
    }
    SkinDrawText(dc, ui::ToWide(text), r, flags);
}

void DrawCaption(const TSkinControl& control, ui::TCanvas& canvas, const RECT& r, const std::string& text,
                 bool enabled, UINT flags) {
    TTextSetup setup(canvas, enabled);
    // DT_EXPANDTABS is used both when measuring and when drawing, so the placed rectangle fits
    // what is drawn.
    const SIZE size = MeasureText(canvas.Handle(), text, r, flags | DT_EXPANDTABS);
    DrawControlText(control, canvas.Handle(), text, PlaceCaption(r, size, flags), flags | DT_EXPANDTABS);
}

void DrawTextWithImage(const TSkinControl& control, ui::TCanvas& canvas, const RECT& r, HIMAGELIST images,
                       int imageIndex, const std::string& text, int alignment) {
    SIZE icon{};
    // Without a list or with index -1, the icon size stays 0 by 0, so the text is placed where the
    // icon would start.
    const bool hasImage = imageIndex != -1 && images;
    if (hasImage) ImageList_GetIconSize(images, reinterpret_cast<int*>(&icon.cx), reinterpret_cast<int*>(&icon.cy));
    const UINT flags = DT_CENTER | DT_SINGLELINE | DT_EXPANDTABS;
    TTextSetup setup(canvas, control.Enabled);
    // An empty text keeps width 0 and the full height, so alignment places the icon alone.
    SIZE textSize{0, Height(r)};
    if (!text.empty()) textSize = MeasureText(canvas.Handle(), text, r, flags);
    const TImageTextPlace at = PlaceImageText(r, hasImage ? icon : SIZE{}, textSize, alignment);
    if (hasImage) ImageList_Draw(images, imageIndex, canvas.Handle(), at.Icon.left, at.Icon.top, ILD_TRANSPARENT);
    if (!text.empty()) DrawControlText(control, canvas.Handle(), text, at.Text, flags);
}

void DrawSkinElement(const TSkinControl&, HDC dc, const RECT& r, TDataSkinObject& element, int frameIndex,
                     int frameCount) {
    // Only a negative size is refused here; a zero size goes on to ElementPicture.
    if (Width(r) < 0 || Height(r) < 0) return;
    auto picture = ElementPicture(r, element, frameIndex, frameCount);
    if (!picture || picture->Empty()) return;
    // Trans 1 leaves SkinKeyColour pixels out; any other value copies the picture opaque.
    if (element.Trans == 1)
        DrawTransparent(dc, r, *picture, SkinKeyColour);
    else
        BitBlt(dc, r.left, r.top, Width(r), Height(r), picture->Canvas().Handle(), 0, 0, SRCCOPY);
}

namespace {

// The seats of a grid share their size and state: the element over the face colour is made
// once and copied for each of them while nothing it is made from changes, pixels included.
class TElementFace {
public:
    ui::TBitmap& Get(const TSkinControl& control, const RECT& r, TDataSkinObject& element, int frameIndex,
                     int frameCount, bool transparent) {
        const Key key = KeyOf(control, r, element, frameIndex, frameCount, transparent);
        // Rebuilds when any keyed input differs, and on the first call, when face_ is still empty.
        if (key != key_ || face_.Empty()) {
            Make(control, r, element, frameIndex, frameCount, transparent);
            key_ = key;
        }
        return face_;
    }

private:
    using Key = std::tuple<const TDataSkinObject*, size_t, int, int, int, int, int, int, int, int, int, int, bool,
                           COLORREF>;

    static Key KeyOf(const TSkinControl& control, const RECT& r, TDataSkinObject& element, int frameIndex,
                     int frameCount, bool transparent) {
        ui::TBitmap& image = element.Image;
        // Hashing Stride times Height bytes means a picture changed in place, at the same address
        // and width, still rebuilds the face. An empty image hashes as 0.
        const size_t pixels = image.Empty() ? 0
            : std::hash<std::string_view>()({reinterpret_cast<const char*>(image.Bits()),
                                             size_t(image.Stride()) * size_t(image.Height())});
        const RECT m = element.Margins();
        return {&element, pixels, image.Width(), Width(r), Height(r), frameIndex, frameCount, m.left, m.top,
                m.right, m.bottom, element.Tile, transparent,
                ui::ColorToRGB(control.SkinData->Colours.ButtonFace)};
    }

    void Make(const TSkinControl& control, const RECT& r, TDataSkinObject& element, int frameIndex, int frameCount,
              bool transparent) {
        const RECT at{0, 0, Width(r), Height(r)};
        face_.SetSize(Width(r), Height(r));
        HDC dc = face_.Canvas().Handle();
        control.FillFace(dc, at);
        auto picture = ElementPicture(r, element, frameIndex, frameCount);
        // If no picture can be made, the face stays filled with the background only, and it is
        // still keyed, so the next call with the same inputs reuses it.
        if (!picture || picture->Empty()) return;
        if (transparent)
            DrawTransparent(dc, at, *picture, SkinKeyColour);
        else
            BitBlt(dc, 0, 0, Width(r), Height(r), picture->Canvas().Handle(), 0, 0, SRCCOPY);
    }

    Key key_{};
    ui::TBitmap face_;
};

}  // namespace

void DrawElementOnShared(const TSkinControl& control, const RECT& r, TDataSkinObject& element, int frameIndex,
                         int frameCount, bool transparent) {
    if (Width(r) < 0 || Height(r) < 0) return;
    // One cache serves every control, built on the first call. Alternating between different
    // elements or sizes rebuilds the face on each switch.
    static TElementFace cache;
    ui::TBitmap& face = cache.Get(control, r, element, frameIndex, frameCount, transparent);
    // The shared bitmap is not resized here; callers size it first, as
    // TSkinProgress::PrepareShared does.
    BitBlt(SharedPaintBitmap().Canvas().Handle(), 0, 0, Width(r), Height(r), face.Canvas().Handle(), 0, 0, SRCCOPY);
}

void CopySharedBitmap(HDC dc, const RECT& r) {
    // Copies from the shared bitmap's origin, which is where the shared drawing steps put their
    // pictures.
    BitBlt(dc, r.left, r.top, Width(r), Height(r), SharedPaintBitmap().Canvas().Handle(), 0, 0, SRCCOPY);
}

void PaintControlMessage(TSkinControl& control, ui::TMessage& m) {
    PAINTSTRUCT ps;
    HDC dc = reinterpret_cast<HDC>(m.WParam);
    // A message that brings a DC in WParam is painted on that DC, with no BeginPaint or EndPaint.
    const bool began = !dc;
    if (began) dc = BeginPaint(control.Handle, &ps);
    RECT r;
    if (GetWindowRect(control.Handle, &r)) {
        control.WindowRect = r;
        // WindowRect keeps the screen position, while DrawSkin gets the size at the origin: a
        // window at 100,50,300,80 is painted in 0,0,200,30.
        OffsetRect(&r, -r.left, -r.top);
        // The exception is caught inside, so EndPaint still runs after a failed DrawSkin.
        try {
            control.DrawSkin(dc, r);
        } catch (const std::exception&) {
            // The area keeps what it had; the next paint tries again.
        }
    }
    if (began) EndPaint(control.Handle, &ps);
}

void DrawKeyedFrameDC(HDC dc, const RECT& r, ui::TBitmap& bitmap, int frameIndex, int frameCount) {
    if (Inverted(r) || bitmap.Empty()) return;
    // The last argument, true, draws the frame keyed.
    DrawStripFrame(dc, r, bitmap, frameIndex, frameCount, true);
}

void DrawKeyedFrameCanvas(ui::TCanvas& canvas, const RECT& r, ui::TBitmap& bitmap, int frameIndex, int frameCount) {
    DrawKeyedFrameDC(canvas.Handle(), r, bitmap, frameIndex, frameCount);
}

void DrawKeyedFrameControl(TSkinControl& control, HDC dc, const RECT& r, ui::TBitmap& bitmap, int frameIndex,
                           int frameCount) {
    // The control's canvas is pointed at dc only for this call, and gets its previous handle back
    // when on goes out of scope.
    TCanvasOn on(*control.Canvas, dc);
    DrawKeyedFrameCanvas(*control.Canvas, r, bitmap, frameIndex, frameCount);
}

void DrawCentredText(const TSkinControl& control, ui::TCanvas& canvas, const RECT& r, const std::string& text,
                     int alignment, bool enabled) {
    static const UINT align[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    // Index 1 is DT_RIGHT and index 2 is DT_CENTER; any value outside 0 to 2 uses DT_LEFT. The
    // flag only matters inside the measured rectangle, since that rectangle is centred below.
    const UINT flags = align[alignment >= 0 && alignment <= 2 ? alignment : 0] | DT_SINGLELINE | DT_EXPANDTABS;
    TTextSetup setup(canvas, enabled);
    const SIZE size = MeasureText(canvas.Handle(), text, r, flags);
    RECT t{r.left, r.top, r.left + size.cx, r.top + size.cy};
    // With r of 100 by 20 and text of 40 by 14, the text goes in {30,3,70,17}.
    OffsetRect(&t, (Width(r) - size.cx) / 2, (Height(r) - size.cy) / 2);
    DrawControlText(control, canvas.Handle(), text, t, flags);
}

}  // namespace skin
