/*
 * Skins speed buttons, which have no window of their own: the subclasser sits in the control's
 * hook chain, keeps hot and pushed flags from mouse, space-key and enter/leave messages, and
 * repaints at once through the parent's DC. Each face is composed on a shared bitmap and then
 * copied onto the target canvas.
 */
#include "speedbutton.h"

#include "paint.h"
#include "skin/skindata.h"
#include "skin/skindraw.h"
#include "skin/skinform.h"
#include "ui/buttons.h"

namespace skin {

// Pushed beats hot, disabled beats both, and down beats everything; for example, pushed false, hot
// true, enabled false and down true gives dsPressed.
int SpeedButtonState(bool pushed, bool hot, bool enabled, bool down) {
    int state = pushed ? dsPressed : hot ? dsHot : dsNormal;
    if (!enabled) state = dsDisabled;
    return down ? dsPressed : state;
}

UI_DEFINE_CLASS(TSkinSpeedButton, TSkinBitButton::StaticClass())

void TSkinSpeedButton::AttachGraphicControl(TWinSkinForm* form, TSkinData* skinData, ui::TCanvas* canvas) {
    SkinData = skinData;
    Canvas = canvas;
    GraphicControl = dynamic_cast<ui::TControl*>(Owner());
    if (!GraphicControl) return;
    Form = form;
    HookControl(GraphicControl);
    form->AddSkinControl(this);
    AttachState = asAttached;
}

bool TSkinSpeedButton::BeforeMessage(ui::TMessage& m) {
    switch (m.Msg) {
        // The control's own painting is skipped; the face is drawn straight onto the DC carried in
        // WParam.
        case WM_PAINT: {
            ui::TCanvas canvas;
            TCanvasOn on(canvas, reinterpret_cast<HDC>(m.WParam));
            DrawSpeedButton(canvas, GraphicControl->ClientRect());
            m.Result = 1;
            return false;
        }
        case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK:
            // The control handles the press first, and then the pushed face is painted at once;
            // AfterMessage does not run for this message.
            CallDefault(m);
            SetMouseFlag(mfPushed, true);
            PaintSkin(nullptr);
            return false;
    }
    return TSkinButton::BeforeMessage(m);
}

void TSkinSpeedButton::AfterMessage(ui::TMessage& m) {
    switch (m.Msg) {
        case WM_LBUTTONUP:
            SetMouseFlag(mfPushed, false);
            PaintSkin(nullptr);
            return;
        case WM_KEYDOWN: case WM_KEYUP:
            if (m.WParam != VK_SPACE) break;
            SetMouseFlag(mfPushed, m.Msg == WM_KEYDOWN);
            PaintSkin(nullptr);
            return;
        case ui::CM_MOUSEENTER:
            SetMouseFlag(mfHot, true);
            PaintSkin(nullptr);
            return;
        case ui::CM_MOUSELEAVE:
            // Leaving clears both flags and gives up the hot-button slot, so a press dragged off
            // the button no longer shows as pushed.
            SetMouseFlag(mfHot | mfPushed, false);
            LeaveHotButton();
            if (GraphicControl->Visible()) PaintSkin(nullptr);
            return;
        case WM_NCDESTROY: case ui::CM_RELEASE:
            // Only the hook is dropped here; the base handling does not run for these messages.
            UnhookControl();
            return;
    }
    TSkinButton::AfterMessage(m);
}

// Painted at once through a DC of the parent's window, clipped to the button, as the parent
// would paint it.
void TSkinSpeedButton::PaintSkin(HDC) {
    ui::TWinControl* parent = GraphicControl->Parent();
    if (!parent || !parent->HandleAllocated() || !GraphicControl->Visible()) return;
    const HWND window = parent->WindowHandle();
    HDC dc = GetDC(window);
    if (!dc) return;
    const RECT bounds = GraphicControl->BoundsRect();
    // The saved state undoes the clip and origin afterwards, even when drawing throws. With bounds
    // at (10,20), the button's (0,0) lands at (10,20) in the parent.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
    SetViewportOrgEx(dc, bounds.left, bounds.top, nullptr);
    try {
        ui::TCanvas canvas;
        TCanvasOn on(canvas, dc);
        DrawSpeedButton(canvas, GraphicControl->ClientRect());
    } catch (const std::exception&) {
        // The button keeps its looks until the next paint.
    }
    RestoreDC(dc, saved);
    ReleaseDC(window, dc);
}

void TSkinSpeedButton::DrawSpeedButton(ui::TCanvas& canvas, const RECT& r) {
    TDataSkinButton& buttons = SkinData->Buttons;
    auto* button = dynamic_cast<ui::TSpeedButton*>(GraphicControl);
    // Nothing is drawn without a skin image or when the control is no TSpeedButton.
    if (buttons.Image.Empty() || !button) return;
    const int state = SpeedButtonState(Pushed(), Hot(), button->Enabled(), button->Down());
    const int w = r.right - r.left, h = r.bottom - r.top;
    ui::TBitmap& shared = SharedPaintBitmap();
    // The shared bitmap only ever grows: 100x30 with an 80x40 button becomes 100x40.
    shared.SetSize(std::max(w, shared.Width()), std::max(h, shared.Height()));
    ui::TCanvas& face = shared.Canvas();
    face.Font().Assign(button->Font());
    DrawElementOnShared(*this, {0, 0, w, h}, buttons, state, buttons.FrameCount, buttons.Trans == 1);
    // A button without a glyph shows only its centred caption.
    if (button->Glyph().Empty()) {
        DrawCaption(*this, face, {0, 0, w, h}, button->Caption(), button->Enabled(), DT_CENTER);
    } else {
        DrawGlyphFace(face, {w, h}, state,
                      {button->Glyph(), button->NumGlyphs(), button->Layout(), button->Margin(), button->Spacing(),
                       button->Caption(), button->Enabled(), true});
    }
    // Only the top-left w by h part of the shared bitmap is copied.
    BitBlt(canvas.Handle(), r.left, r.top, w, h, face.Handle(), 0, 0, SRCCOPY);
}

}  // namespace skin
