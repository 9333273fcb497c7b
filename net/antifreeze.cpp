#include "antifreeze.h"

#include <algorithm>
#include <vector>

#include "ui/forms.h"

namespace net {

namespace {

// The switches that exist; they are made and freed on the GUI thread, read by waits on any.
std::vector<const TIdAntiFreeze*>& Switches() {
    static std::vector<const TIdAntiFreeze*> all;
    return all;
}

bool OnGuiThread() {
    return ui::Application && ui::Application->Handle() &&
           GetWindowThreadProcessId(ui::Application->Handle(), nullptr) == GetCurrentThreadId();
}

}  // namespace

UI_DEFINE_CLASS(TIdAntiFreeze, TComponent::StaticClass(),
                ui::PropBool<TIdAntiFreeze>("Active", &TIdAntiFreeze::Active, &TIdAntiFreeze::SetActive))

TIdAntiFreeze::TIdAntiFreeze(ui::TComponent* owner) : TComponent(owner) { Switches().push_back(this); }

TIdAntiFreeze::~TIdAntiFreeze() { std::erase(Switches(), this); }

bool TIdAntiFreeze::ShouldProcess() {
    // Worker threads must never look at the list: only the GUI thread changes it.
    if (!OnGuiThread()) return false;
    const auto& all = Switches();
    return std::any_of(all.begin(), all.end(), [](const TIdAntiFreeze* s) { return s->Active(); });
}

void TIdAntiFreeze::Process() { ui::Application->ProcessMessages(); }

}  // namespace net
