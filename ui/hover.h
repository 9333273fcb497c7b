// Which control the mouse is over, for the whole program. CM_MOUSEENTER and CM_MOUSELEAVE go to
// that control as it changes, whatever took the mouse away: another control, a capture, a menu,
// another window, the program's deactivation, the control hidden, disabled or destroyed.
#pragma once

#include <windows.h>

namespace ui {

class TControl;
class TWinControl;

class THoverTracker {
public:
    TControl* Control() const { return control_; }
    // A mouse move over one of our windows, at a point of its client area.
    void MouseMoved(TWinControl* window, POINT client, TControl* captureChild);
    // Something may have moved the control under the cursor (a capture ended or went elsewhere,
    // the mouse left a window): look again.
    void Recheck();
    // The mouse is taken away: a menu opens, the program is deactivated.
    void Leave();
    // The control can no longer be under the mouse (hidden, disabled, its window destroyed);
    // nor can anything inside it.
    void ControlGone(TControl* control);
    // The control is being freed: it is forgotten without a message.
    void Forget(TControl* control);
    void MouseLeftWindow(HWND window);

private:
    void SetControl(TControl* control);
    void Track(HWND window);
    TControl* control_ = nullptr;
    HWND tracked_ = nullptr;  // the window asked to report WM_MOUSELEAVE
};

// The program's tracker (the application's), or null while there is no application.
THoverTracker* Hover();

}  // namespace ui
