/*
 * Paints status bars wholly from the skin. BeforeMessage takes the paint messages, and DrawSkin
 * composes the bar on the shared paint bitmap: the face, one panel for a simple bar or one per
 * panel at the rectangle the control reports, then the size grip, and finally copies the result to
 * the target DC. DrawPanel draws a panel's bevel from the StatusBarEdges picture as a nine-grid,
 * or as a plain 1-pixel bevel in system colours when that picture is empty, then its text 2 pixels
 * in from the sides.
 */
#include "statusbar.h"

#include <commctrl.h>

#include <algorithm>

#include "paint.h"
#include "skin/skindata.h"
#include "skin/skindraw.h"
#include "ui/comctrls.h"
#include "ui/stdctrls.h"

namespace skin {

namespace {

// A 1-pixel bevel in the system's colours; it takes a pixel off every side of p.
void DrawPlainBevel(HDC dc, RECT& p, int bevel) {
    // Code 3 (no bevel) draws nothing and leaves p at full size.
    if (bevel == 3) return;
    const COLORREF shadow = ui::ColorToRGB(ui::clBtnShadow), light = ui::ColorToRGB(ui::clBtnHighlight);
    // Lowered (1) is shadow at the top-left and light at the bottom-right; raised (2) is the
    // reverse.
    const COLORREF topLeft = bevel == 1 ? shadow : light, bottomRight = bevel == 1 ? light : shadow;
    ui::BrushPtr first(CreateSolidBrush(topLeft)), second(CreateSolidBrush(bottomRight));
    // The top and left strips stop a pixel short, so the bottom and right strips, filled after
    // them, own the two corners where the colours meet.
    const RECT top{p.left, p.top, p.right - 1, p.top + 1}, left{p.left, p.top, p.left + 1, p.bottom - 1};
    const RECT bottom{p.left, p.bottom - 1, p.right, p.bottom}, right{p.right - 1, p.top, p.right, p.bottom};
    FillRect(dc, &top, first.get());
    FillRect(dc, &left, first.get());
    FillRect(dc, &bottom, second.get());
    FillRect(dc, &right, second.get());
    // The caption then sits inside the bevel, not over it.
    InflateRect(&p, -1, -1);
}

}  // namespace

UINT StatusPanelAlignment(ui::TAlignment alignment, ui::TBiDiMode biDiMode) {
    // Centre stays centre. For example, taLeftJustify under bdRightToLeft becomes taRightJustify.
    if (biDiMode == ui::bdRightToLeft && alignment != ui::taCenter)
        alignment = alignment == ui::taLeftJustify ? ui::taRightJustify : ui::taLeftJustify;
    return ui::AlignmentFlag(alignment);
}

int StatusBevelCode(ui::TStatusPanelBevel bevel) {
    switch (bevel) {
        case ui::pbLowered: return 1;
        case ui::pbRaised: return 2;
        default: return 3;
    }
}

RECT StatusGripRect(const RECT& bar, SIZE gripSize) {
    // For example, bar {0,0,300,20} with a 16×16 grip gives {283,3,299,19}.
    return {bar.right - 1 - gripSize.cx, bar.bottom - 1 - gripSize.cy, bar.right - 1, bar.bottom - 1};
}

UI_DEFINE_CLASS(TSkinStatusBar, TSkinControl::StaticClass())

bool TSkinStatusBar::BeforeMessage(ui::TMessage& m) {
    // A paint message the skin takes is answered here and goes no further, so the bar never paints
    // over the skin.
    if (TakePaint(m)) return false;
    return TSkinControl::BeforeMessage(m);
}

void TSkinStatusBar::DrawSkin(HDC dc, const RECT& r) {
    auto* bar = dynamic_cast<ui::TStatusBar*>(Control);
    if (!bar) return;
    ui::TBitmap& shared = SharedPaintBitmap();
    // The shared bitmap only grows, to reach r's right and bottom edges. Drawing uses only its
    // top-left part, so a larger bitmap left by an earlier paint does no harm.
    shared.SetSize(std::max<int>(r.right, shared.Width()), std::max<int>(r.bottom, shared.Height()));
    ui::TCanvas& canvas = shared.Canvas();
    FillFace(canvas.Handle(), {0, 0, r.right, r.bottom});
    canvas.Font().Assign(bar->Font());
    // Style 0 drops bold, italic and the like from the bar's font. Without StatusBarEdges, the
    // font's own colour stays.
    canvas.Font().SetStyle(0);
    if (SkinData->StatusBarEdges) canvas.Font().SetColor(SkinData->StatusBarEdges->NormalColour2);
    // A simple bar, or one with no panels, gets a single lowered panel across the whole bar.
    if (bar->SimplePanel() || bar->PanelCount() == 0) {
        DrawPanel(canvas, r, DT_LEFT, bar->SimpleText(), 1);
    } else {
        for (int i = 0; i < bar->PanelCount(); ++i) {
            RECT p;
            // A panel whose rectangle the control does not report is skipped.
            if (!SendMessageA(Handle, SB_GETRECT, WPARAM(i), reinterpret_cast<LPARAM>(&p))) continue;
            // The last panel is stretched to the bar's right edge. The grip, drawn afterwards,
            // lies over it.
            if (i == bar->PanelCount() - 1) p.right = r.right;
            const ui::TStatusPanel& panel = *bar->Panels(i);
            DrawPanel(canvas, p, StatusPanelAlignment(panel.Alignment(), panel.BiDiMode()), panel.Text(),
                      StatusBevelCode(panel.Bevel()));
        }
    }
    DrawGrip(canvas.Handle(), r);
    CopySharedBitmap(dc, r);
}

void TSkinStatusBar::DrawPanel(ui::TCanvas& canvas, RECT p, UINT alignment, const std::string& text, int bevel) {
    // An inverted rectangle draws nothing. An empty one falls through.
    if (p.right < p.left || p.bottom < p.top) return;
    TDataSkinObject* edges = SkinData->StatusBarEdges.get();
    if (edges && !edges->Image.Empty()) {
        // The nine-grid is built at the panel's size from the origin and copied to p. The bevel
        // code picks the frame.
        auto picture = MakeNineGrid({0, 0, p.right - p.left, p.bottom - p.top}, edges->Image, edges->Margins(), bevel,
                                    std::max(edges->FrameCount, 1), edges->Tile != 0, false);
        if (picture && !picture->Empty())
            BitBlt(canvas.Handle(), p.left, p.top, p.right - p.left, p.bottom - p.top, picture->Canvas().Handle(), 0, 0,
                   SRCCOPY);
    } else {
        DrawPlainBevel(canvas.Handle(), p, bevel);
    }
    InflateRect(&p, -2, 0);
    DrawCaption(*this, canvas, p, text.empty() ? " " : text, true, alignment);
}

void TSkinStatusBar::DrawGrip(HDC dc, const RECT& r) {
    TDataSkinObject* extra = SkinData->ExtraImages.get();
    if (!(GetWindowLongA(Handle, GWL_STYLE) & SBARS_SIZEGRIP) || !extra || extra->Image.Empty()) return;
    const int count = std::max(extra->FrameCount, 1);
    // Each frame is the picture's width divided by the frame count. For example, 80 pixels with 5
    // frames gives a 16-pixel-wide grip.
    const RECT grip = StatusGripRect(r, {extra->Image.Width() / count, extra->Image.Height()});
    DrawKeyedFrameDC(dc, grip, extra->Image, 5, count);
}

}  // namespace skin
