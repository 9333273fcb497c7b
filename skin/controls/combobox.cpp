/*
 * Paints a combo box from the skin's sunk-edge and combo-button pictures, plus an arrow glyph from
 * the extra images, while the text area stays the box's own. Mouse messages set the pushed and hot
 * flags and repaint at once. DrawSkin then turns focus, enabled state and those flags into one
 * state, lays out the parts from the scroll-bar width, and draws the edge, the button and the
 * arrow with that state as the frame index.
 */
#include "combobox.h"

#include <algorithm>

#include "paint.h"
#include "skin/skindata.h"

namespace skin {

// Focus lifts even a disabled box to hot: disabled and focused, but not pushed or hot, gives
// dsHot.
int ComboBoxState(bool focused, bool enabled, bool pushed, bool hot) {
    int state = enabled ? dsNormal : dsDisabled;
    if (focused) state = dsHot;
    if (pushed) return dsPressed;
    return hot ? dsHot : state;
}

// With w 100 wide and sw 17 on the right, the text runs 2..79, the button 81..100 and the arrow
// 81..98. On the left the text runs 21..98 and the button 0..19. The left arrow starts at x 2, so
// w is taken to start at 0.
TComboLayout ComboBoxLayout(const RECT& w, int sw, bool leftButton) {
    if (leftButton)
        return {{w.left + sw + 4, w.top + 2, w.right - 2, w.bottom - 2},
                {w.left, w.top, w.left + sw + 2, w.bottom},
                {2, w.top, sw + 2, w.bottom}};
    return {{w.left + 2, w.top + 2, w.right - sw - 4, w.bottom - 2},
            {w.right - sw - 2, w.top, w.right, w.bottom},
            {w.right - sw - 2, w.top, w.right - 2, w.bottom}};
}

UI_DEFINE_CLASS(TSkinComBox, TSkinControl::StaticClass())

void TSkinComBox::AfterMessage(ui::TMessage& m) {
    switch (m.Msg) {
        case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_LBUTTONUP:
            // Down and double-click set the pushed flag and the release clears it. These messages
            // and the hover ones are not passed on to the base class.
            SetMouseFlag(mfPushed, m.Msg != WM_LBUTTONUP);
            PaintSkin(nullptr);
            return;
        case ui::CM_MOUSEENTER: case ui::CM_MOUSELEAVE:
            // A disabled box ignores hover, so the mouse never makes it hot.
            if (!Enabled) return;
            SetMouseFlag(mfHot, m.Msg == ui::CM_MOUSEENTER);
            PaintSkin(nullptr);
            return;
    }
    TSkinControl::AfterMessage(m);
}

// The text area is cut out of the clip region for this paint only; the DC gets its clip back.
void TSkinComBox::DrawSkin(HDC dc, const RECT& r) {
    TDataSkinBorder* button = SkinData->ComboButton.get();
    TDataSkinObject* edge = SkinData->SunkEdge.get();
    if (!button || button->Image.Empty() || !edge || edge->Image.Empty()) return;
    // The styles are read again on every paint, so a change to the disabled state or the button
    // side shows on the next paint.
    Style = DWORD(GetWindowLongA(Handle, GWL_STYLE));
    ExStyle = DWORD(GetWindowLongA(Handle, GWL_EXSTYLE));
    const RECT w{0, 0, r.right - r.left, r.bottom - r.top};
    const int state = ComboBoxState(GetFocus() == Handle, !(Style & WS_DISABLED), Pushed(), Hot());
    const bool left = ExStyle & WS_EX_LEFTSCROLLBAR;
    const TComboLayout parts = ComboBoxLayout(w, GetSystemMetrics(SM_CXHSCROLL), left);
    TClipSaved clip(dc);
    ExcludeClipRect(dc, parts.TextArea.left, parts.TextArea.top, parts.TextArea.right, parts.TextArea.bottom);
    // The edge covers the whole window outside the text area, button area included, and the button
    // is drawn over it. A strip with no frame count is treated as one frame.
    DrawSkinElement(*this, dc, w, *edge, state, std::max(edge->FrameCount, 1));
    DrawKeyedFrameControl(*this, dc, parts.Button, left ? button->Image2 : button->Image, state, 4);
    DrawArrow(dc, parts.Arrow, state);
}

void TSkinComBox::DrawArrow(HDC dc, const RECT& area, int state) {
    TDataSkinObject* extra = SkinData->ExtraImages.get();
    if (!extra || extra->Image.Empty()) return;
    const int count = std::max(extra->FrameCount, 1);
    // Each arrow frame is an equal slice of the strip: a 64-pixel strip of 4 frames gives 16-pixel
    // glyphs, and in a 17-pixel area x = left + (17 - 16) / 2 = left.
    const int gw = extra->Image.Width() / count, gh = extra->Image.Height();
    const int x = area.left + (area.right - area.left - gw) / 2, y = area.top + (area.bottom - area.top - gh) / 2;
    DrawKeyedFrameDC(dc, {x, y, x + gw, y + gh}, extra->Image, state, count);
}

}  // namespace skin
