// The switch that keeps the program's windows alive while a blocking socket call of the GUI
// thread waits: as long as an active TIdAntiFreeze exists, such waits handle the thread's
// messages (paints, timers, clicks) every few milliseconds.
#pragma once

#include "ui/classes.h"

namespace net {

class TIdAntiFreeze : public ui::TComponent {
    UI_CLASS()
public:
    explicit TIdAntiFreeze(ui::TComponent* owner);
    ~TIdAntiFreeze() override;

    bool Active() const { return active_; }
    void SetActive(bool v) { active_ = v; }

    // Whether a wait on the calling thread is to handle messages: an active switch exists and
    // the caller is the thread of the application's windows.
    static bool ShouldProcess();
    // Handles what is queued for the GUI thread. Handlers may run socket calls of their own
    // in here, and may disconnect the very connection that waits.
    static void Process();

private:
    bool active_ = true;
};

}  // namespace net
