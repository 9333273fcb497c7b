/*
 * Paints up-down controls as two halves. Free functions split the client area, choose each half's
 * state and picture frame, and draw line arrows. BeforeMessage takes paint messages and tracks the
 * left button in the mfPushed flag, repainting at once. DrawSkin composes both halves in a bitmap
 * of client size. The cursor position, checked against Half, picks the half that can show pressed.
 * The halves come from the UpDownVert or UpDownHorz picture, or are plain boxes with line arrows
 * when the skin lacks that element.
 */
#include "updown.h"

#include <commctrl.h>

#include <algorithm>

#include "paint.h"
#include "skin/skindata.h"
#include "skin/skindraw.h"

namespace skin {

TUpDownHalves UpDownHalves(const RECT& client, bool inEdit, bool horizontal) {
    RECT c = client;
    if (inEdit) InflateRect(&c, -1, -1);
    if (horizontal) {
        // Half is the length of the first half. The odd pixel goes to the second half, e.g. width
        // 31 gives halves of 15 and 16.
        const int half = (c.right - c.left) / 2;
        return {{c.left, c.top, c.left + half, c.bottom}, {c.left + half, c.top, c.right, c.bottom}, akLeft, akRight,
                half};
    }
    const int half = (c.bottom - c.top) / 2;
    return {{c.left, c.top, c.right, c.top + half}, {c.left, c.top + half, c.right, c.bottom}, akUp, akDown, half};
}

int UpDownPartState(bool enabled, bool pushed, bool cursorOver) {
    if (!enabled) return dsDisabled;
    // A half shows pressed only while the button is held with the cursor over it; held elsewhere,
    // it shows normal.
    return pushed && cursorOver ? dsPressed : dsNormal;
}

// Up and left arrows use frames 0–3 and down and right arrows frames 4–7. For example, akRight in
// state s is frame 4 + s.
int UpDownFrame(TArrowKind arrow, int state) { return (arrow % 2) * 4 + state; }

void DrawArrowLines(ui::TCanvas& canvas, int x, int y, int kind) {
    struct Segment {
        int x0, y0, x1, y1;
    };
    static const Segment up[] = {{0, 0, 0, -1}, {1, 1, 4, 4},   {0, 1, 3, 4},   {0, 2, 2, 4},
                                 {-1, 1, -4, 4}, {0, 2, -3, 4}, {0, 1, -2, 4}};
    static const Segment down[] = {{0, 3, 0, 4},   {1, 2, 4, -1},  {0, 2, 3, -1}, {0, 1, 2, 0},
                                   {-1, 2, -4, -1}, {0, 2, -3, -1}, {0, 1, -2, 0}};
    // Up and down arrows are drawn from seven segments, offset from (x,y).
    if (kind == akUp || kind == akDown) {
        for (const Segment& s : kind == akUp ? up : down) {
            canvas.MoveTo(x + s.x0, y + s.y0);
            canvas.LineTo(x + s.x1, y + s.y1);
        }
        return;
    }
    if (kind != akLeft && kind != akRight) return;
    // Left and right arrows are a tiny outline through (x,y), (x+d,y±2) and (x−d,y), its point
    // facing x−d.
    const int d = kind == akLeft ? 1 : -1;
    canvas.MoveTo(x, y);
    canvas.LineTo(x + d, y + 2);
    canvas.LineTo(x + d, y - 2);
    canvas.LineTo(x - d, y);
    canvas.LineTo(x + d, y + 2);
}

UI_DEFINE_CLASS(TSkinUpDown, TSkinControl::StaticClass())

// The arrows are the control's own; the skin follows the left button to show the half pressed.
bool TSkinUpDown::BeforeMessage(ui::TMessage& m) {
    if (TakePaint(m)) return false;
    switch (m.Msg) {
        case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK:
            // On a press the control handles the click before the flag is set. On release the flag
            // is cleared before the control's handling. Each case repaints afterwards.
            CallDefault(m);
            SetMouseFlag(mfPushed, true);
            PaintSkin(nullptr);
            return false;
        case WM_LBUTTONUP:
            SetMouseFlag(mfPushed, false);
            CallDefault(m);
            PaintSkin(nullptr);
            return false;
    }
    return TSkinControl::BeforeMessage(m);
}

void TSkinUpDown::DrawSkin(HDC dc, const RECT& r) {
    RECT client;
    GetClientRect(Handle, &client);
    ui::TBitmap picture;
    picture.SetSize(client.right, client.bottom);
    if (picture.Empty()) return;
    FillFace(picture.Canvas().Handle(), client);
    POINT p;
    // The cursor, in client coordinates, decides which half it is over.
    GetCursorPos(&p);
    ScreenToClient(Handle, &p);
    Enabled = !(GetWindowLongA(Handle, GWL_STYLE) & WS_DISABLED);
    // The Horizontal field, set for the tab set's scroller, turns the control horizontal even
    // without UDS_HORZ.
    const bool horizontal = Horizontal || (GetWindowLongA(Handle, GWL_STYLE) & UDS_HORZ);
    const TUpDownHalves halves = UpDownHalves(client, InEdit, horizontal);
    const int at = horizontal ? p.x : p.y;
    // For example, with a client height of 20 outside an edit, Half is 10, and a cursor at y 12 is
    // over the second half.
    const int first = UpDownPartState(Enabled, Pushed(), at < halves.Half);
    const int second = UpDownPartState(Enabled, Pushed(), at >= halves.Half);
    const bool skinned = horizontal ? bool(SkinData->UpDownHorz) : bool(SkinData->UpDownVert);
    if (skinned) {
        DrawArrowHalf(picture.Canvas().Handle(), halves.First, halves.FirstArrow, first);
        DrawArrowHalf(picture.Canvas().Handle(), halves.Second, halves.SecondArrow, second);
    } else {
        DrawArrowHalfPlain(picture.Canvas(), halves.First, halves.FirstArrow, first);
        DrawArrowHalfPlain(picture.Canvas(), halves.Second, halves.SecondArrow, second);
    }
    // Inside an edit, the last row and column are not copied.
    const int w = InEdit ? client.right - 1 : client.right, h = InEdit ? client.bottom - 1 : client.bottom;
    BitBlt(dc, r.left, r.top, w, h, picture.Canvas().Handle(), 0, 0, SRCCOPY);
}

void TSkinUpDown::DrawArrowHalf(HDC dc, const RECT& r, TArrowKind arrow, int state) {
    // Up and down arrows use UpDownVert; left and right arrows use UpDownHorz.
    TDataSkinBorder* element = arrow <= akDown ? SkinData->UpDownVert.get() : SkinData->UpDownHorz.get();
    if (!element) return;
    const int frame = UpDownFrame(arrow, state);
    const int count = std::max(element->FrameCount, 1);
    DrawStripFrame(dc, r, element->Image, frame, count, true);
    if (element->Image2.Empty()) return;
    const int gw = element->Image2.Width() / count, gh = element->Image2.Height();
    // The glyph frame is centred in the half. For example, a 64-pixel Image2 with 8 frames gives
    // 8-pixel glyphs, and a 15-wide half places the glyph 3 pixels in.
    const int x = r.left + (r.right - r.left - gw) / 2, y = r.top + (r.bottom - r.top - gh) / 2;
    DrawStripFrame(dc, {x, y, x + gw, y + gh}, element->Image2, frame, count, true);
}

void TSkinUpDown::DrawArrowHalfPlain(ui::TCanvas& canvas, const RECT& r, TArrowKind arrow, int state) {
    const bool down = state == dsPressed || state == dsHot;
    canvas.Brush().SetColor(down ? SkinData->Colours.ButtonShadow : SkinData->Colours.ButtonFace);
    canvas.Pen().SetColor(SkinData->Colours.ButtonDkShadow);
    canvas.Rectangle(r.left, r.top, r.right, r.bottom);
    const int x = r.left + (r.right - r.left) / 2;
    // Up and down arrows start 2 pixels higher, since their segments reach 4 pixels below y.
    const int y = r.top + (r.bottom - r.top) / 2 - (arrow <= akDown ? 2 : 0);
    DrawArrowLines(canvas, x, y, arrow);
}

}  // namespace skin
