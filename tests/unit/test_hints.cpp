// The hint of the control the mouse rests on, in the application's one hint window.
#include <doctest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "test_support.h"
#include "ui/buttons.h"
#include "ui/forms.h"
#include "ui/hints.h"
#include "ui/spin.h"
#include "ui/stdctrls.h"

using namespace ui;

namespace {

// Short pauses, so that the test does not wait the customary half second; put back at the end.
class QuickHints {
public:
    // The show, short and hide pauses become 40, 10 and 400 ms; the PumpMessages waits in this
    // file are sized against these.
    QuickHints() {
        Application->SetHintPause(40);
        Application->SetHintShortPause(10);
        Application->SetHintHidePause(400);
    }
    // Cancels any hint still up before putting the pauses back to 500, 50 and 2500, so later tests
    // start with no hint showing.
    ~QuickHints() {
        Application->Hints().Cancel();
        Application->SetHintPause(500);
        Application->SetHintShortPause(50);
        Application->SetHintHidePause(2500);
    }
};

// Rests the mouse on a point of a window's client area, as the platform reports it.
void RestMouse(HWND window, POINT client) {
    // Both the real cursor and a posted WM_MOUSEMOVE carry the point; pumping for 150 ms outlasts
    // the 40 ms show pause.
    POINT screen = client;
    ClientToScreen(window, &screen);
    SetCursorPos(screen.x, screen.y);
    PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
    testing::PumpMessages(150);
}

String Shown() {
    THintWindow* w = Application->Hints().Window();
    return w->Showing() ? w->Caption() : String("<none>");
}

}  // namespace

// Each case builds a fresh form with one control at 20,20 and rests the mouse at 30,30, inside the
// control.
TEST_CASE("a control's hint shows when the mouse rests on it and hints are on for it") {
    struct Case {
        const char* name;
        std::function<TControl*(TForm&)> make;  // made at 20,20 of the form
        const char* expected;
    };
    auto flat = [](TForm& f, const char* hint) {
        auto* b = new TSpeedButton(&f);
        b->SetParent(&f);
        b->SetBounds(20, 20, 60, 24);
        b->SetHint(hint);
        return b;
    };
    // A control's own ShowHint false overrides the form's true, empty text shows nothing, and
    // disabled controls, flat or windowed, still show their hint.
    const Case cases[] = {
        {"its own ShowHint", [&](TForm& f) { auto* b = flat(f, "设置软件参数"); b->SetShowHint(true); return b; },
         "设置软件参数"},
        {"the form's ShowHint", [&](TForm& f) { f.SetShowHint(true); return flat(f, "关闭"); }, "关闭"},
        {"hints off", [&](TForm& f) { return flat(f, "关闭"); }, "<none>"},
        {"hints off for it alone",
         [&](TForm& f) {
             f.SetShowHint(true);
             auto* b = flat(f, "关闭");
             b->SetShowHint(false);
             return b;
         },
         "<none>"},
        {"no hint text", [&](TForm& f) { auto* b = flat(f, ""); b->SetShowHint(true); return b; }, "<none>"},
        {"a disabled control",
         [&](TForm& f) {
             auto* b = flat(f, "最小化窗口");
             b->SetShowHint(true);
             b->SetEnabled(false);
             return b;
         },
         "最小化窗口"},
        {"a disabled window",
         [](TForm& f) {
             auto* e = new TSpinEdit(&f);
             e->SetParent(&f);
             e->SetBounds(20, 20, 80, 22);
             e->SetHint("学生机软件端口与此设置一致时才能连接");
             e->SetShowHint(true);
             e->SetEnabled(false);
             return e;
         },
         "学生机软件端口与此设置一致时才能连接"},
    };
    QuickHints quick;
    for (const Case& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        TForm form(nullptr);
        form.SetBounds(100, 100, 300, 200);
        c.make(form);
        form.Show();
        RestMouse(form.Handle(), {30, 30});
        CHECK(Shown() == c.expected);
        // Cancelling between cases keeps one case's hint from counting for the next.
        Application->Hints().Cancel();
    }
}

TEST_CASE("one hint window: below the pointer, gone after the hide pause, at a press, or on another control") {
    QuickHints quick;
    TForm form(nullptr);
    form.SetBounds(100, 100, 300, 200);
    form.SetShowHint(true);
    auto* a = new TSpeedButton(&form);
    a->SetParent(&form);
    a->SetBounds(20, 20, 60, 24);
    a->SetHint("升级软件到最新版本");
    auto* b = new TSpeedButton(&form);
    b->SetParent(&form);
    b->SetBounds(120, 20, 60, 24);
    b->SetHint("关闭");
    form.Show();

    RestMouse(form.Handle(), {30, 30});
    // The same hint window object is kept and compared after the move to the second button.
    THintWindow* w = Application->Hints().Window();
    REQUIRE(w->Showing());
    char cls[32] = {};
    GetClassNameA(w->WindowHandle(), cls, sizeof cls);
    CHECK(String(cls) == "THintWindow");
    RECT r;
    GetWindowRect(w->WindowHandle(), &r);
    POINT cursor;
    GetCursorPos(&cursor);
    CHECK(r.top > cursor.y);
    CHECK(GetActiveWindow() == form.Handle());  // the hint leaves the focus alone

    // Moving onto the second button changes the caption in that same window.
    RestMouse(form.Handle(), {130, 30});
    CHECK(Shown() == "关闭");
    CHECK(Application->Hints().Window() == w);

    // 500 ms outlasts the 400 ms hide pause set by QuickHints.
    testing::PumpMessages(500);
    CHECK(Shown() == "<none>");  // the hide pause is over
    RestMouse(form.Handle(), {131, 31});
    CHECK(Shown() == "<none>");  // and it does not come back while the mouse stays on it

    RestMouse(form.Handle(), {30, 30});
    REQUIRE(Shown() == "升级软件到最新版本");
    // A press and release on the control must hide the hint.
    PostMessageA(form.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 30));
    PostMessageA(form.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(30, 30));
    testing::PumpMessages(20);
    CHECK(Shown() == "<none>");

    // A point on the bare form, away from both buttons.
    RestMouse(form.Handle(), {250, 150});
    CHECK(Shown() == "<none>");  // the form itself has no hint
}
