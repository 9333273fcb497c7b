// The control under the mouse hears CM_MOUSELEAVE whatever takes the mouse away from it.
#include <doctest.h>

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <memory>

#include "test_support.h"
#include "test_ui_support.h"
#include "ui/buttons.h"
#include "ui/forms.h"
#include "ui/menus.h"
#include "ui/stdctrls.h"

using namespace ui;

namespace {

// A shown form with two flat buttons and a windowed button; the real pointer rests on the one
// the test hovers, as a person's would.
class HoverForm {
public:
    // Each control gets a window-procedure hook that counts CM_MOUSEENTER and CM_MOUSELEAVE for it
    // before passing the message on; the form is shown and pumped before any hover.
    HoverForm() {
        form_->SetBounds(60, 60, 300, 200);
        first = Add<TSpeedButton>(10, 10);
        second = Add<TSpeedButton>(100, 10);
        windowed = Add<TButton>(10, 80);
        for (TControl* c : {static_cast<TControl*>(first), static_cast<TControl*>(second),
                            static_cast<TControl*>(windowed)}) {
            c->HookWindowProc(this, [this, c](TMessage& m, const TWndMethod& next) {
                if (m.Msg == CM_MOUSEENTER) ++enters[c];
                if (m.Msg == CM_MOUSELEAVE) ++leaves[c];
                next(m);
            });
        }
        form_->Show();
        testing::PumpMessages(50);
    }
    // Moves the real pointer to the screen corner so it does not rest on the next case's form.
    ~HoverForm() { SetCursorPos(0, 0); }

    TForm& Form() { return *form_; }

    // Puts the pointer on the control and tells its window, as the platform does on a move.
    void Hover(TControl* c) {
        // A flat control has no window, so the move goes to the form's window in the form's client
        // coordinates; a windowed control gets it in its own.
        const POINT screen = c->ClientToScreen({5, 5});
        SetCursorPos(screen.x, screen.y);
        auto* w = dynamic_cast<TWinControl*>(c);
        const HWND window = w ? w->Handle() : Form().Handle();
        POINT client = screen;
        ScreenToClient(window, &client);
        PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
        testing::PumpMessages(50);
    }

    TSpeedButton* first;
    TSpeedButton* second;
    TButton* windowed;
    std::map<TControl*, int> enters, leaves;

private:
    template <class T>
    T* Add(int left, int top) {
        T* c = new T(form_.get());
        c->SetBounds(left, top, 80, 30);
        c->SetParent(form_.get());
        return c;
    }
    std::unique_ptr<TForm> form_{new TForm(nullptr)};
};

// Lets a unique_ptr own an HWND and destroy the window when it goes.
struct WindowDeleter {
    void operator()(HWND h) const { DestroyWindow(h); }
};
using WindowPtr = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDeleter>;

// The real pointer goes onto another window, which the platform tells of as it does a person's.
void PointAt(const WindowPtr& window) {
    RECT r;
    GetWindowRect(window.get(), &r);
    SetCursorPos(r.left + 10, r.top + 10);
    // Nothing is posted here; the one-second pump leaves time for the platform's own messages
    // about the new cursor position.
    testing::PumpMessages(1000);
}

// Opens a menu over the form and reports whether the button still looked hot meanwhile.
bool HotWhileMenuOpen(HoverForm& f) {
    auto* menu = new TPopupMenu(&f.Form());
    auto* item = new TMenuItem(&f.Form());
    item->SetCaption("刷新");
    menu->Items().Add(item);
    bool hot = true;
    // hot starts true, so the result is false only if the callback runs while the menu is up and
    // finds the first button no longer hot.
    testing::KeysInMenu close(menu->WindowHandle(), {VK_ESCAPE}, [&] { hot = f.first->MouseInControl(); });
    const POINT at = f.first->ClientToScreen({5, 5});
    // Opens the menu at the point the pointer rests on over the first button.
    menu->Popup(at.x, at.y);
    return hot;
}

}  // namespace

// Each case hovers one control on a fresh form, confirms one enter and no leave, then takes the
// mouse away by one route; at least one leave must follow.
TEST_CASE("the hovered control hears the mouse leave on every path") {
    struct Case {
        const char* path;
        bool windowed;  // the windowed button is hovered, else the first flat button
        std::function<void(HoverForm&)> act;
    };
    // A second window whose only role here is to take the capture from the form.
    TUtilWindow other([](TMessage&) {});
    const WindowPtr elsewhere(CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40,
                                              nullptr, nullptr, nullptr, nullptr));
    const Case cases[] = {
        {"another control takes the mouse", false, [](HoverForm& f) { f.Hover(f.second); }},
        {"the pointer moves onto another window", false, [&](HoverForm&) { PointAt(elsewhere); }},
        {"the pointer leaves a windowed control", true, [&](HoverForm&) { PointAt(elsewhere); }},
        {"another window takes the capture", false,
         [&other](HoverForm& f) {
             // The form takes the capture first, so handing it to the other window is a loss of
             // capture for the form.
             SetCapture(f.Form().Handle());
             SetCapture(other.Handle());
             ReleaseCapture();
         }},
        {"a menu opens", false, [](HoverForm& f) { CHECK_FALSE(HotWhileMenuOpen(f)); }},
        {"the form is deactivated", false,
         [](HoverForm& f) { SendMessageA(f.Form().Handle(), WM_ACTIVATE, WA_INACTIVE, 0); }},
        {"the form is disabled by a modal window", true,
         [](HoverForm& f) {
             // Disabling and re-enabling at once, as a modal window does to its owner around its
             // run.
             EnableWindow(f.Form().Handle(), FALSE);
             EnableWindow(f.Form().Handle(), TRUE);
         }},
        {"the control is hidden", false, [](HoverForm& f) { f.first->SetVisible(false); }},
        {"the control is disabled", false, [](HoverForm& f) { f.first->SetEnabled(false); }},
        {"the windowed control is disabled", true, [](HoverForm& f) { f.windowed->SetEnabled(false); }},
        {"the control's window is destroyed", true, [](HoverForm& f) { f.windowed->DestroyHandle(); }},
        {"the form's window is destroyed", false, [](HoverForm& f) { f.Form().DestroyHandle(); }},
    };
    for (const Case& c : cases) {
        const std::string path = c.path;
        CAPTURE(path);
        HoverForm f;
        TControl* hovered = c.windowed ? static_cast<TControl*>(f.windowed) : f.first;
        f.Hover(hovered);
        REQUIRE(f.enters[hovered] == 1);
        REQUIRE(f.leaves[hovered] == 0);
        // Hover() is the shared record of the control under the mouse, checked before each route
        // is taken.
        REQUIRE(Hover()->Control() == hovered);
        c.act(f);
        CHECK(f.leaves[hovered] >= 1);
        // The hot state is checked for the flat button only; windowed cases check the leave count
        // alone.
        if (!c.windowed) CHECK_FALSE(f.first->MouseInControl());
    }
}

// Deleting the hovered control must clear the record without a leave message, and hovering another
// control afterwards still works.
TEST_CASE("a freed control is forgotten without a message") {
    HoverForm f;
    f.Hover(f.second);
    REQUIRE(Hover()->Control() == f.second);
    delete f.second;
    CHECK(Hover()->Control() == nullptr);
    f.Hover(f.first);
    CHECK(Hover()->Control() == f.first);
}

TEST_CASE("a flat button held down and dragged off leaves, and comes back") {
    HoverForm f;
    f.Hover(f.first);
    const HWND form = f.Form().Handle();
    PostMessageA(form, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 15));
    // The move keeps the left button held and goes to a point off both buttons.
    PostMessageA(form, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(150, 150));
    testing::PumpMessages(30);
    CHECK(f.leaves[f.first] == 1);
    CHECK(f.enters[f.second] == 0);  // the held button keeps the mouse
    PostMessageA(form, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(15, 15));
    testing::PumpMessages(30);
    // Coming back with the button still held counts a second enter.
    CHECK(f.enters[f.first] == 2);
    // Releasing the button leaves the form with no press in progress when the test ends.
    PostMessageA(form, WM_LBUTTONUP, 0, MAKELPARAM(15, 15));
    testing::PumpMessages(30);
}
