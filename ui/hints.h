// Hints: the small window that shows the Hint of the control the mouse rests on, and the
// application's timing of it.
#pragma once

#include <windows.h>

#include "classes.h"
#include "controls.h"

namespace ui {

class THintWindow : public TCustomControl {
    UI_CLASS()
public:
    explicit THintWindow(TComponent* owner);
    // The size the hint needs, no wider than maxWidth, at (0, 0).
    RECT CalcHintRect(int maxWidth, const String& hint);
    // Shows the hint over everything in a rectangle of the screen, leaving the focus alone.
    void ActivateHint(const RECT& rect, const String& hint);
    void ReleaseHint() { SetVisible(false); }
    bool Showing() const { return WindowHandle() && IsWindowVisible(WindowHandle()); }
    void Dispatch(TMessage& m) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint() override;
};

// Which hint shows when: the hint of the control the mouse rests on appears after the
// application's HintPause and goes after its HintHidePause; moving on to another control with
// a hint while one shows takes only HintShortPause. A press or a key hides it.
class THintManager : public TComponent {
public:
    THintManager();
    ~THintManager() override;
    // Every message the application's loop takes, before it is dispatched.
    void Message(const MSG& msg);
    void Cancel();
    THintWindow* Window() const { return window_; }

protected:
    void Notification(TComponent* component, bool removing) override;

private:
    void Follow(TControl* control);
    void Show();
    void Timer(UINT_PTR id);
    TControl* control_ = nullptr;  // the control whose hint shows or is awaited
    THintWindow* window_;          // owned as a component
    TUtilWindow timers_;
};

}  // namespace ui
