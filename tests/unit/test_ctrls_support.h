// A form for the control tests: controls placed on it go with it.
#pragma once

#include <windows.h>

#include <memory>

#include "ui/forms.h"

namespace ctrls {

class TestForm {
public:
    TestForm() { form_->SetBounds(40, 40, 640, 480); }
    ui::TForm& Form() { return *form_; }

    template <class T>
    T* Add(int left, int top, int width, int height, ui::TWinControl* parent = nullptr) {
        T* c = new T(form_.get());
        c->SetBounds(left, top, width, height);
        c->SetParent(parent ? parent : form_.get());
        return c;
    }

private:
    std::unique_ptr<ui::TForm> form_{new ui::TForm(nullptr)};
};

inline ui::String WindowClassName(HWND h) {
    char name[64] = {};
    GetClassNameA(h, name, sizeof name);
    return name;
}

// A point of a control's client area, as mouse messages carry it.
inline LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

}  // namespace ctrls
