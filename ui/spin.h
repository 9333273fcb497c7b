// The spin edit: a number edit with up and down arrows inside it.
#pragma once

#include "controls.h"
#include "stdctrls.h"

namespace ui {

// Up and down arrows; holding one down repeats its click.
class TSpinButton : public TCustomControl {
    UI_CLASS()
public:
    explicit TSpinButton(TComponent* owner);

    TNotifyEvent OnUpClick;
    TNotifyEvent OnDownClick;

    void Dispatch(TMessage& m) override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
    void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;

private:
    enum Arrow { arNone, arUp, arDown };
    Arrow ArrowAt(int x, int y) const;
    void Fire(Arrow a);
    void Repeat();
    void Stop();

    Arrow pressed_ = arNone;
};

// Value stays within MinValue..MaxValue unless both are equal; text that is not a number
// reads as MinValue. The edit takes only digits and signs, and shows its value's own text
// once it loses the focus.
class TSpinEdit : public TCustomEdit {
    UI_CLASS()
public:
    explicit TSpinEdit(TComponent* owner);

    int MinValue() const { return minValue_; }
    void SetMinValue(int v) { minValue_ = v; }
    int MaxValue() const { return maxValue_; }
    void SetMaxValue(int v) { maxValue_ = v; }
    int Increment() const { return increment_; }
    void SetIncrement(int v) { increment_ = v; }
    int Value() const;
    void SetValue(int v);
    TSpinButton& Button() { return *button_; }

    void Dispatch(TMessage& m) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void InitWnd() override;

private:
    int CheckValue(int v) const;
    void Step(int delta);
    void PlaceButton();

    TSpinButton* button_;  // owned and parented by the edit
    int minValue_ = 0;
    int maxValue_ = 0;
    int increment_ = 1;
};

}  // namespace ui
