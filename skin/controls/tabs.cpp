/*
 * Paints tab controls from the skin's Tabs element. At attach and on each skin change,
 * PrepareTabImages reads the orientation from the window style and copies the Tabs pictures,
 * turning the border picture to match. DrawSkin derives the page rectangle, composes every tab
 * lying down in TabStripBitmap, turns the strip for left or right tabs and copies it beside the
 * page. When a visible up-down is present, the copy leaves out the up-down's arrows. The page is
 * then framed with TabBorderImage. TabUpDown is cleared through Notification when that up-down is
 * freed.
 */
#include "tabs.h"

#include <commctrl.h>

#include <algorithm>

#include "header.h"
#include "paint.h"
#include "skin/imgutil.h"
#include "skin/skindata.h"
#include "skin/skindraw.h"
#include "skin/skinform.h"
#include "ui/gdiobjects.h"
#include "updown.h"

namespace skin {

namespace {

bool HasTabPicture(const TSkinData& data) { return data.Tabs && !data.Tabs->Image.Empty(); }

bool Vertical(TTabOrientation o) { return o == toLeft || o == toRight; }

// The page edge that faces the tabs moves one pixel away from them.
void PullPageEdge(RECT& p, TTabOrientation o) {
    switch (o) {
        case toTop: ++p.top; break;
        case toBottom: --p.bottom; break;
        case toLeft: ++p.left; break;
        case toRight: --p.right; break;
    }
}

}  // namespace

TTabOrientation TabOrientationOf(DWORD style) {
    // The four style combinations map one-to-one: TCS_VERTICAL alone gives toLeft, TCS_BOTTOM
    // alone gives toBottom, and neither gives toTop.
    const bool bottom = style & TCS_BOTTOM, vertical = style & TCS_VERTICAL;
    if (vertical) return bottom ? toRight : toLeft;
    return bottom ? toBottom : toTop;
}

RECT TabStripRect(const RECT& r, const RECT& p, TTabOrientation o) {
    // For example, top tabs with r {0,0,200,150} and p.top 23 give the strip {0,0,200,23}.
    switch (o) {
        case toBottom: return {r.left, p.bottom, r.right, r.bottom};
        case toLeft: return {r.left, r.top, p.left, r.bottom};
        case toRight: return {p.right, r.top, r.right, r.bottom};
        default: return {r.left, r.top, r.right, p.top};
    }
}

RECT TabItemInStrip(const RECT& i, TTabOrientation o, const RECT& r, const RECT& p, int w) {
    // Bottom items move up so the strip starts at row 0. Left items are laid along the strip from
    // its far end, e.g. item {2,10,24,60} with w 150 becomes {90,2,140,24}. Right items are
    // mirrored from r.right. Top items move down one pixel.
    switch (o) {
        case toBottom: return {i.left, i.top - (p.bottom + 1), i.right, i.bottom - (p.bottom + 1)};
        case toLeft: return {w - i.bottom, i.left, w - i.top, i.right};
        case toRight: return {i.top - 1, r.right - i.right, i.bottom - 1, r.right - i.left};
        default: return {i.left, i.top + 1, i.right, i.bottom + 1};
    }
}

UI_DEFINE_CLASS(TSkinTab, TSkinControl::StaticClass())

TSkinTab::TSkinTab(ui::TComponent* owner) : TSkinControl(owner) {}

void TSkinTab::AttachHandle(HWND handle, TSkinData* skinData, TWinSkinForm* form, ui::TCanvas* canvas) {
    TSkinControl::AttachHandle(handle, skinData, form, canvas);
    // Focus and the enabled state are read from the window once here. ComposeStrip reads the
    // enabled state again on every paint.
    Focused = GetFocus() == handle;
    Enabled = !(GetWindowLongA(handle, GWL_STYLE) & WS_DISABLED);
    PrepareTabImages();
    AttachTabUpDown();
    InvalidateRect(handle, nullptr, TRUE);
}

void TSkinTab::SkinChanged() {
    TSkinControl::SkinChanged();
    PrepareTabImages();
}

// The turned copies are made here, never in a paint; a skin without both pictures leaves the
// copies of the skin before.
void TSkinTab::PrepareTabImages() {
    TabOrientation = TabOrientationOf(DWORD(GetWindowLongA(Handle, GWL_STYLE)));
    const TDataSkinBorder* tabs = SkinData->Tabs.get();
    if (!tabs || tabs->Image.Empty() || tabs->Image2.Empty()) return;
    TabImage.Assign(tabs->Image);
    TabBorderImage.Assign(tabs->Image2);
    // For left and right tabs, only the border picture is rotated. The tab picture stays as it is,
    // because the items are composed lying down and the whole strip is turned afterwards.
    switch (TabOrientation) {
        case toBottom: FlipBitmap(TabImage), FlipBitmap(TabBorderImage); break;
        case toLeft: RotateBitmapLeft(TabBorderImage); break;
        case toRight: RotateBitmapRight(TabBorderImage); break;
        case toTop: break;
    }
}

// Only the first up-down ever found is skinned; it is looked for on every paint, since tabs
// that stop fitting make it late.
bool TSkinTab::AttachTabUpDown() {
    HWND child = FindWindowExA(Handle, nullptr, UPDOWN_CLASSA, nullptr);
    if (!child) return false;
    if (!TabUpDown) {
        TabUpDown = new TSkinUpDown(Owner());
        TabUpDown->AttachHandle(child, SkinData, Form, Canvas);
        // This lets Notification clear TabUpDown before the pointer dangles.
        TabUpDown->NotifyWhenFreed(this);
    }
    // The result is true only for a visible up-down, so a hidden one lets DrawSkin copy the strip
    // whole.
    return GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE;
}

void TSkinTab::Notification(ui::TComponent* component, bool removing) {
    TSkinControl::Notification(component, removing);
    if (removing && component == TabUpDown) TabUpDown = nullptr;
}

void TSkinTab::PaintTabItem(HDC dc, const RECT& r, int frame) {
    TDataSkinBorder& tabs = *SkinData->Tabs;
    // Frame 1 is a normal tab and frame 2 the focused one, as ComposeStrip chooses.
    DrawNineGrid(dc, r, TabImage, tabs.Margins(), frame, std::max(tabs.FrameCount, 1), tabs.Trans != 0,
                 tabs.Tile != 0, false);
}

void TSkinTab::DrawSkin(HDC dc, const RECT& r) {
    const bool hasTabs = HasTabPicture(*SkinData);
    RECT p = r;
    // TCM_ADJUSTRECT with FALSE turns the window rectangle into the display area. That area is
    // grown by 4 pixels, and its tab-facing edge is then pulled one pixel inward.
    SendMessageA(Handle, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&p));
    InflateRect(&p, 4, 4);
    PullPageEdge(p, TabOrientation);
    // Without a Tabs picture, nothing is drawn here.
    if (!hasTabs) return;
    // The copies may be empty if the skin lacked its pictures at attach time.
    if (TabImage.Empty()) PrepareTabImages();
    const RECT s = TabStripRect(r, p, TabOrientation);
    ComposeStrip(r, p, s);
    // AttachTabUpDown runs before the test of TabUpDown, so an up-down that has just appeared is
    // hooked and its arrows left out of this very paint.
    if (AttachTabUpDown() && TabUpDown)
        CopyStripAroundUpDown(dc, s);
    else
        BitBlt(dc, s.left, s.top, s.right - s.left, s.bottom - s.top, TabStripBitmap.Canvas().Handle(), 0, 0, SRCCOPY);
    if (SkinData->Tabs->Image2.Empty() || TabBorderImage.Empty()) return;
    DrawElementFrame(dc, p, TabBorderImage, {4, 5, 4, 4}, 1, 1, false);
}

void TSkinTab::ComposeStrip(const RECT& r, const RECT& p, const RECT& s) {
    const bool turned = Vertical(TabOrientation);
    // A vertical strip is composed lying down, so its height becomes the bitmap's width. For
    // example, a 24×150 left strip is composed at 150×24 and then turned.
    const int w = turned ? s.bottom - s.top : s.right - s.left, h = turned ? s.right - s.left : s.bottom - s.top;
    // The size is at least 1×1, so an empty strip still yields a usable bitmap.
    TabStripBitmap.SetSize(std::max(w, 1), std::max(h, 1));
    ui::TCanvas& canvas = TabStripBitmap.Canvas();
    FillFace(canvas.Handle(), {0, 0, w, h});
    TakeWindowFont(canvas.Font(), Handle);
    const int count = int(SendMessageA(Handle, TCM_GETITEMCOUNT, 0, 0));
    // The item that has focus, not the selection, is drawn as the current tab.
    const int current = int(SendMessageA(Handle, TCM_GETCURFOCUS, 0, 0));
    const auto images = reinterpret_cast<HIMAGELIST>(SendMessageA(Handle, TCM_GETIMAGELIST, 0, 0));
    Enabled = !(GetWindowLongA(Handle, GWL_STYLE) & WS_DISABLED);
    for (int i = 0; i < count; ++i) {
        // cchTextMax is 80 here, so longer texts are cut short to the buffer.
        char text[80] = {};
        TCITEMA item{};
        item.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_STATE;
        item.pszText = text;
        item.cchTextMax = sizeof(text);
        SendMessageA(Handle, TCM_GETITEMA, WPARAM(i), reinterpret_cast<LPARAM>(&item));
        RECT at{};
        // Items the control gives no rectangle for are skipped.
        if (!SendMessageA(Handle, TCM_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&at))) continue;
        at = TabItemInStrip(at, TabOrientation, r, p, w);
        const int frame = i == current ? 2 : 1;
        PaintTabItem(canvas.Handle(), at, frame);
        const TDataSkinBorder& tabs = *SkinData->Tabs;
        canvas.Font().SetColor(frame == 1 ? tabs.NormalColour2 : tabs.MouseOverColour2);
        DrawTextWithImage(*this, canvas, at, images, item.iImage, text, 1);
    }
    // Turning the strip after composing keeps each item and its text together as one picture.
    if (TabOrientation == toRight) RotateBitmapRight(TabStripBitmap);
    if (TabOrientation == toLeft) RotateBitmapLeft(TabStripBitmap);
}

// The arrows are the up-down's own to paint: the strip goes everywhere else.
void TSkinTab::CopyStripAroundUpDown(HDC dc, const RECT& s) {
    RECT tab, arrows;
    GetWindowRect(Handle, &tab);
    GetWindowRect(TabUpDown->Handle, &arrows);
    // Both rectangles end up relative to the tab window's top-left corner, which makes tab
    // {0,0,width,height}.
    OffsetRect(&arrows, -tab.left, -tab.top);
    OffsetRect(&tab, -tab.left, -tab.top);
    TClipSaved saved(dc);
    IntersectClipRect(dc, tab.left, tab.top, tab.right, tab.bottom);
    // Excluding the arrows keeps the blit below from covering the up-down, which paints itself.
    ExcludeClipRect(dc, arrows.left, arrows.top, arrows.right, arrows.bottom);
    BitBlt(dc, s.left, s.top, s.right - s.left, s.bottom - s.top, TabStripBitmap.Canvas().Handle(), 0, 0, SRCCOPY);
}

}  // namespace skin
