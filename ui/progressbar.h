/*
 * A progress bar control that keeps its range and position in fields and mirrors them into its
 * window once the window exists.
 */
#pragma once

#include "controls.h"

namespace ui {

// The platform's progress bar, from 0 to Max.
class TProgressBar : public TWinControl {
    UI_CLASS()
public:
    explicit TProgressBar(TComponent* owner);

    int Max() const { return max_; }
    void SetMax(int v);
    int Position() const { return position_; }
    void SetPosition(int v);

protected:
    void CreateParams(TCreateParams& params) override;
    void InitWnd() override;

private:
    int max_ = 100;
    int position_ = 0;
};

}  // namespace ui
