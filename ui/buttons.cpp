#include "buttons.h"

#include "stdctrls.h"

namespace ui {

UI_DEFINE_CLASS(TSpeedButton, TGraphicControl::StaticClass(),
                PropBool<TSpeedButton>("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat))

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner) {
    // The click comes from MouseUp, after the button is drawn up again.
    controlStyle_ = csCaptureMouse | csDoubleClicks;
    width_ = 23;
    height_ = 22;
}

void TSpeedButton::SetFlat(bool v) {
    flat_ = v;
    Invalidate();
}

void TSpeedButton::SetPushed(bool v) {
    if (v == pushed_) return;
    pushed_ = v;
    Invalidate();
}

void TSpeedButton::Dispatch(TMessage& m) {
    TGraphicControl::Dispatch(m);
    if ((m.Msg == CM_MOUSEENTER || m.Msg == CM_MOUSELEAVE) && flat_) Invalidate();
}

void TSpeedButton::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
    TGraphicControl::MouseDown(b, s, x, y);
    if (b != mbLeft || !Enabled()) return;
    held_ = true;
    SetPushed(true);
}

void TSpeedButton::MouseMove(TShiftState s, int x, int y) {
    TGraphicControl::MouseMove(s, x, y);
    if (held_) SetPushed(Inside(x, y));
}

void TSpeedButton::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
    TGraphicControl::MouseUp(b, s, x, y);
    if (b != mbLeft || !held_) return;
    held_ = false;
    SetPushed(false);
    if (Inside(x, y)) Click();
}

void TSpeedButton::PaintFrame(RECT r) {
    TCanvas& c = Canvas();
    if (!flat_) {
        DrawFrameControl(c.Handle(), &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed_ ? DFCS_PUSHED : 0));
        return;
    }
    if (!Transparent()) c.FillRect(r);
    if (pushed_) DrawEdge(c.Handle(), &r, BDR_SUNKENOUTER, BF_RECT);
    else if (MouseInControl() && Enabled()) DrawEdge(c.Handle(), &r, BDR_RAISEDINNER, BF_RECT);
}

void TSpeedButton::Paint() {
    RECT r = ClientRect();
    PaintFrame(r);
    if (pushed_) OffsetRect(&r, 1, 1);
    DrawCaption(Canvas(), r, Caption(), DT_CENTER | DT_VCENTER | DT_SINGLELINE, Enabled());
}

}  // namespace ui
