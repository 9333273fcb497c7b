// What the form builders use to put a form's components in place, each under its name.
#pragma once

#include "controls.h"

namespace ui {

// A control owned by `owner`, sitting in `parent` at the given bounds.
template <class T>
T* Make(TComponent* owner, TWinControl* parent, const char* name, int left, int top, int width, int height) {
    auto* c = new T(owner);
    c->SetName(name);
    c->SetBounds(left, top, width, height);
    c->SetParent(parent);
    return c;
}

// A component without a place on the screen (timers, menus, sockets).
template <class T>
T* MakeComponent(TComponent* owner, const char* name) {
    auto* c = new T(owner);
    c->SetName(name);
    return c;
}

}  // namespace ui
