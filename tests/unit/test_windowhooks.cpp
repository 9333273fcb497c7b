// The seams a skinner attaches through: the typed record of every window, the raw subclass
// chain, the hook chain on a control's messages, and the menus' point before they show.
#include <doctest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "test_support.h"
#include "test_ui_support.h"
#include "ui/buttons.h"
#include "ui/extctrls.h"
#include "ui/gdiobjects.h"
#include "ui/forms.h"
#include "ui/menus.h"
#include "ui/stdctrls.h"
#include "ui/subclass.h"

using namespace ui;

namespace {

const UINT kProbe = WM_APP + 1;   // the message a test sends through a chain
const UINT kNested = WM_APP + 2;  // sent from inside a running subclass proc

using Trace = std::vector<std::string>;

// A plain window of a class the class library knows nothing of; its procedure writes "own".
Trace* foreignTrace = nullptr;
// Records only while a ProbeWindow has set foreignTrace, so foreign windows made elsewhere, as in
// the FromHandle test, write nothing; every message, kProbe included, then goes on to
// DefWindowProcA.
LRESULT CALLBACK ForeignProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == kProbe && foreignTrace) foreignTrace->push_back("own");
    return DefWindowProcA(h, msg, w, l);
}

// The class is registered on the first call only: later calls find it through GetClassInfoA, so
// each test can make its own window without registering the same name twice. The popup is 10 by 10
// and never shown, and the caller destroys it.
HWND MakeForeignWindow() {
    static const char kClass[] = "SeamTestForeign";
    WNDCLASSA wc{};
    if (!GetClassInfoA(GetModuleHandleA(nullptr), kClass, &wc)) {
        wc.lpfnWndProc = ForeignProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = kClass;
        RegisterClassA(&wc);
    }
    return CreateWindowExA(0, kClass, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, GetModuleHandleA(nullptr),
                           nullptr);
}

// One window of either kind, whose own procedure writes "own" on kProbe.
class ProbeWindow {
public:
    // foreignTrace is set for both kinds, though only ForeignProc reads it; the library panel
    // writes through its WindowProc lambda instead.
    ProbeWindow(bool ours, Trace& trace) : ours_(ours) {
        foreignTrace = &trace;
        if (!ours) {
            hwnd_ = MakeForeignWindow();
            return;
        }
        // The panel is created with form_ as owner and parented to it; nothing here deletes it.
        panel_ = new TPanel(&form_);
        panel_->SetParent(&form_);
        // The replacement WindowProc records "own" and then runs the panel's own WndProc, so it is
        // the bottom of every chain in these tests: subclass procs installed on the HWND run
        // before it.
        panel_->WindowProc = [this, &trace](TMessage& m) {
            if (m.Msg == kProbe) trace.push_back("own");
            panel_->WndProc(m);
        };
        // Handle() makes the window exist now, so hwnd_ is set for both kinds, though Handle()
        // below does not read it for ours.
        hwnd_ = panel_->Handle();
    }
    // Only the foreign window is destroyed here; the panel's window goes with form_. foreignTrace
    // is cleared so that a later foreign window cannot write into this Trace once it is gone.
    ~ProbeWindow() {
        if (!ours_) DestroyWindow(hwnd_);
        foreignTrace = nullptr;
    }
    // For ours the current window is read from the panel each time rather than from hwnd_, so
    // after RecreateWnd the new window is returned, as the RecreateWnd test needs.
    HWND Handle() const { return ours_ ? panel_->WindowHandle() : hwnd_; }
    TPanel* Panel() { return panel_; }

private:
    bool ours_;
    // Built with no owner; in the foreign case it is made but never given a panel.
    TForm form_{nullptr};
    TPanel* panel_ = nullptr;
    HWND hwnd_ = nullptr;
};

// A subclass proc that writes its name on kProbe and hands everything on.
SubclassProc Writer(Trace& trace, std::string name) {
    // trace is captured by reference, so the Trace must outlive the subclass, while name is
    // copied. DefSubclassProc hands every message to the next proc down, and finally to the
    // window's own procedure.
    return [&trace, name](HWND h, UINT msg, WPARAM w, LPARAM l) {
        if (msg == kProbe) trace.push_back(name);
        return DefSubclassProc(h, msg, w, l);
    };
}

// Clearing first means the result holds only what this one kProbe wrote; SendMessageA returns
// after the whole chain has run, so the trace is complete.
Trace Probe(HWND h, Trace& trace) {
    trace.clear();
    SendMessageA(h, kProbe, 0, 0);
    return trace;
}

// The ids are addresses of kIds elements, fixed for the program's life, so each call with the same
// name gives the same pointer: Id("b") is &kIds[1] every time. A name outside the table gives
// nullptr.
const char* const kIds[] = {"a", "b", "c"};
const void* Id(const std::string& name) {
    for (const char* const& id : kIds)
        if (name == id) return &id;
    return nullptr;
}

}  // namespace

// For each case a, b and c are installed in that order, the listed ones removed in the listed
// order, and the probe shows who is left, latest installed first. For "ac", removing a and then c
// leaves b above the window's own procedure, so the trace is "b own".
TEST_CASE("subclass procs are installed and removed in any order, on foreign windows and ours") {
    struct Case {
        const char* removed;   // in this order
        const char* expected;  // what runs afterwards, latest installed first
    };
    const Case cases[] = {
        {"", "c b a own"},   {"a", "c b own"},   {"b", "c a own"},   {"c", "b a own"},
        {"ba", "c own"},     {"ac", "b own"},    {"cab", "own"},     {"bca", "own"},
    };
    // Each case runs on a window of a class the library does not know and on a library panel, so
    // both kinds must keep the same chain rules.
    for (bool ours : {false, true}) {
        for (const Case& c : cases) {
            CAPTURE(ours);
            CAPTURE(c.removed);
            Trace trace;
            // A new window for each case, so no chain carries over from the one before.
            ProbeWindow w(ours, trace);
            // REQUIRE, since the removals and the expected order assume all three are in.
            for (const char* id : kIds) REQUIRE(SubclassWindow(w.Handle(), Id(id), Writer(trace, id)));
            for (const char* r = c.removed; *r; ++r) CHECK(UnsubclassWindow(w.Handle(), Id(std::string(1, *r))));
            for (const char* r = c.removed; *r; ++r) {
                CHECK_FALSE(UnsubclassWindow(w.Handle(), Id(std::string(1, *r))));  // no longer ours
                CHECK_FALSE(IsSubclassed(w.Handle(), Id(std::string(1, *r))));
            }
            Trace got = Probe(w.Handle(), trace);
            std::string joined;
            // Joins with single spaces and no leading one, so {"c", "own"} becomes "c own" to
            // compare with expected.
            for (const auto& s : got) joined += (joined.empty() ? "" : " ") + s;
            CHECK(joined == c.expected);
        }
    }
}

// a is installed, then b above it, then a again: the expected b, a2, own shows that the new proc
// took a's old place below b instead of going on top.
TEST_CASE("installing an id again replaces its proc in place") {
    Trace trace;
    ProbeWindow w(false, trace);
    SubclassWindow(w.Handle(), Id("a"), Writer(trace, "a"));
    SubclassWindow(w.Handle(), Id("b"), Writer(trace, "b"));
    SubclassWindow(w.Handle(), Id("a"), Writer(trace, "a2"));
    CHECK(Probe(w.Handle(), trace) == Trace{"b", "a2", "own"});
}

TEST_CASE("the last subclass proc removed gives the window its own procedure back") {
    Trace trace;
    ProbeWindow w(false, trace);
    // Read before any subclass, as the value to compare against after the last removal.
    const LONG_PTR own = GetWindowLongPtrA(w.Handle(), GWLP_WNDPROC);
    SubclassWindow(w.Handle(), Id("a"), Writer(trace, "a"));
    CHECK(GetWindowLongPtrA(w.Handle(), GWLP_WNDPROC) != own);
    UnsubclassWindow(w.Handle(), Id("a"));
    CHECK(GetWindowLongPtrA(w.Handle(), GWLP_WNDPROC) == own);
    // With its chain empty, the foreign window is again of no kind the library knows.
    CHECK(WindowKind(w.Handle()) == TWindowKind::None);
}

// c writes on kProbe and, on the first probe only, sends kNested; b removes the case's id while it
// handles kNested, which is while c is still inside its kProbe. The outer trace shows what the
// rest of that same probe still reaches, the next trace what remains afterwards.
TEST_CASE("a subclass proc is removed from inside a nested message") {
    struct Case {
        const char* name;
        const char* removed;  // removed by b while it handles the nested message
        Trace outer;          // the probe that sent the nested message, after the removal
        Trace next;           // the probe after that
    };
    // For "a": a is gone before the outer probe gets below b, so it is skipped at once. For "c": c
    // is already running and finishes, handing on to b and a; only the next probe lacks it. For
    // "b": b removed itself before the outer kProbe reached it.
    const Case cases[] = {
        {"the proc that is running below", "a", {"c", "b", "own"}, {"c", "b", "own"}},
        {"the proc that sent the message", "c", {"c", "b", "a", "own"}, {"b", "a", "own"}},
        {"itself", "b", {"c", "a", "own"}, {"c", "a", "own"}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        Trace trace;
        ProbeWindow w(false, trace);
        const HWND h = w.Handle();
        SubclassWindow(h, Id("a"), Writer(trace, "a"));
        SubclassWindow(h, Id("b"), [&](HWND hw, UINT msg, WPARAM wp, LPARAM lp) {
            if (msg == kNested) CHECK(UnsubclassWindow(hw, Id(c.removed)));
            if (msg == kProbe) trace.push_back("b");
            return DefSubclassProc(hw, msg, wp, lp);
        });
        // Only the first probe sends kNested; a second kNested would make b try the same removal
        // again, and its CHECK would fail.
        bool sent = false;
        SubclassWindow(h, Id("c"), [&](HWND hw, UINT msg, WPARAM wp, LPARAM lp) {
            if (msg == kProbe) {
                trace.push_back("c");
                if (!sent) {
                    sent = true;
                    SendMessageA(hw, kNested, 0, 0);
                }
            }
            return DefSubclassProc(hw, msg, wp, lp);
        });
        CHECK(Probe(h, trace) == c.outer);
        CHECK(Probe(h, trace) == c.next);
    }
}

// state is copied into the proc, so its use count tells whether the chain still holds the proc: 2
// while installed, 1 once destruction has dropped it. sawLast shows that WM_NCDESTROY still went
// through the proc before that.
TEST_CASE("a destroyed window leaves no subclass behind, and the procs see its last message") {
    for (bool ours : {false, true}) {
        CAPTURE(ours);
        Trace trace;
        // Held through unique_ptr so that the ProbeWindow outlives the destruction below.
        auto w = std::make_unique<ProbeWindow>(ours, trace);
        const HWND h = w->Handle();
        auto state = std::make_shared<int>(0);
        bool sawLast = false;
        SubclassWindow(h, Id("a"), [state, &sawLast](HWND hw, UINT msg, WPARAM wp, LPARAM lp) {
            if (msg == WM_NCDESTROY) sawLast = true;
            return DefSubclassProc(hw, msg, wp, lp);
        });
        CHECK(state.use_count() == 2);
        // A library panel is destroyed through its control, a foreign window directly.
        if (ours)
            w->Panel()->DestroyHandle();
        else
            DestroyWindow(h);
        CHECK(sawLast);
        CHECK(state.use_count() == 1);  // the chain's bookkeeping is gone
        // h is stale now; each query must answer no rather than find a leftover record.
        CHECK_FALSE(IsSubclassed(h, Id("a")));
        CHECK_FALSE(UnsubclassWindow(h, Id("a")));
        CHECK(WindowKind(h) == TWindowKind::None);
    }
}

// RecreateWnd destroys the panel's window and makes a new one; the subclass must move to the new
// HWND, still answer there, and be removable there.
TEST_CASE("a subclass on a control's window stays across RecreateWnd, and goes with the control") {
    Trace trace;
    ProbeWindow w(true, trace);
    SubclassWindow(w.Handle(), Id("a"), Writer(trace, "a"));
    const HWND old = w.Handle();
    w.Panel()->RecreateWnd();
    const HWND now = w.Handle();
    REQUIRE(now);
    CHECK_FALSE(IsWindow(old));
    CHECK(IsSubclassed(now, Id("a")));
    CHECK(Probe(now, trace) == Trace{"a", "own"});
    CHECK(UnsubclassWindow(now, Id("a")));
    CHECK(Probe(now, trace) == Trace{"own"});
}

// A null handle and a value that names no window are both refused, and removal from null answers
// false.
TEST_CASE("SubclassWindow refuses what is no window") {
    Trace trace;
    CHECK_FALSE(SubclassWindow(nullptr, Id("a"), Writer(trace, "a")));
    CHECK_FALSE(SubclassWindow(reinterpret_cast<HWND>(0x1234), Id("a"), Writer(trace, "a")));
    CHECK_FALSE(UnsubclassWindow(nullptr, Id("a")));
}

// ---------------------------------------------------------------- the hook chain

namespace {

// Unlike Writer, a hook gets the TMessage and the next step of the chain; calling next(m) passes
// the message on, and the chain ends in the control's WindowProc.
TWndHook HookWriter(Trace& trace, std::string name) {
    return [&trace, name](TMessage& m, const TWndMethod& next) {
        if (m.Msg == kProbe) trace.push_back(name);
        next(m);
    };
}

// A control whose own WindowProc writes "own" on kProbe.
struct HookedControl {
    // The form is given bounds and the panel a parent, so the panel can get a window for the
    // SendMessageA paths below.
    explicit HookedControl(Trace& trace) {
        form.SetBounds(0, 0, 200, 100);
        panel = new TPanel(&form);
        panel->SetParent(&form);
        panel->WindowProc = [this, &trace](TMessage& m) {
            if (m.Msg == kProbe) trace.push_back("own");
            panel->WndProc(m);
        };
    }
    // Perform delivers kProbe to the control; the install test also sends it to the HWND, to see
    // the hooks on both paths.
    Trace Probe(Trace& trace) {
        trace.clear();
        panel->Perform(kProbe);
        return trace;
    }
    TForm form{nullptr};
    TPanel* panel;
};

}  // namespace

// The same rules as the subclass chain, on the hooks of one control: with a, b and c installed,
// the latest runs first, and removing b leaves c, a, own.
TEST_CASE("hooks on a control's messages are installed and removed in any order") {
    struct Case {
        const char* removed;
        Trace expected;
    };
    const Case cases[] = {
        {"", {"c", "b", "a", "own"}}, {"a", {"c", "b", "own"}}, {"b", {"c", "a", "own"}},
        {"cb", {"a", "own"}},         {"acb", {"own"}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.removed);
        Trace trace;
        HookedControl t(trace);
        for (const char* id : kIds) t.panel->HookWindowProc(Id(id), HookWriter(trace, id));
        for (const char* r = c.removed; *r; ++r) CHECK(t.panel->UnhookWindowProc(Id(std::string(1, *r))));
        for (const char* r = c.removed; *r; ++r) {
            CHECK_FALSE(t.panel->UnhookWindowProc(Id(std::string(1, *r))));
            CHECK_FALSE(t.panel->WindowProcHooked(Id(std::string(1, *r))));
        }
        CHECK(t.Probe(trace) == c.expected);
        trace.clear();
        SendMessageA(t.panel->Handle(), kProbe, 0, 0);  // from the window procedure as well
        CHECK(trace == c.expected);
    }
}

// b removes the case's hook during kProbe and then still calls next. For "b", b itself finishes
// and hands on, so a still runs this time. For "a", the walk skips a at once. For "c", c has
// already run, and the next probe starts at b.
TEST_CASE("a hook removed while it runs finishes, and the walk skips what was removed") {
    struct Case {
        const char* name;
        const char* removed;  // removed by b before it hands on
        Trace first, second;
    };
    const Case cases[] = {
        {"itself", "b", {"c", "b", "a", "own"}, {"c", "a", "own"}},
        {"the next one down", "a", {"c", "b", "own"}, {"c", "b", "own"}},
        {"the one that called it", "c", {"c", "b", "a", "own"}, {"b", "a", "own"}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        Trace trace;
        HookedControl t(trace);
        t.panel->HookWindowProc(Id("a"), HookWriter(trace, "a"));
        t.panel->HookWindowProc(Id("b"), [&](TMessage& m, const TWndMethod& next) {
            if (m.Msg == kProbe) {
                trace.push_back("b");
                t.panel->UnhookWindowProc(Id(c.removed));
            }
            next(m);
        });
        t.panel->HookWindowProc(Id("c"), HookWriter(trace, "c"));
        CHECK(t.Probe(trace) == c.first);
        CHECK(t.Probe(trace) == c.second);
    }
}

// b sends kNested while it handles kProbe; the nested message goes through the chain, and b
// removes a then. When b's outer next(m) runs, a is already gone, so kProbe goes from b straight
// to own.
TEST_CASE("a hook removes another from inside a nested message") {
    Trace trace;
    HookedControl t(trace);
    t.panel->HookWindowProc(Id("a"), HookWriter(trace, "a"));
    t.panel->HookWindowProc(Id("b"), [&](TMessage& m, const TWndMethod& next) {
        if (m.Msg == kNested) t.panel->UnhookWindowProc(Id("a"));
        if (m.Msg == kProbe) {
            trace.push_back("b");
            t.panel->Perform(kNested);
        }
        next(m);
    });
    CHECK(t.Probe(trace) == Trace{"b", "own"});
    CHECK_FALSE(t.panel->WindowProcHooked(Id("a")));
}

// The hook records every message it sees. Across RecreateWnd it sees the old window's WM_NCDESTROY
// and the new one's WM_CREATE once each, then kProbe sent to the new handle, last.
TEST_CASE("hooks stay on the control across RecreateWnd and see the new window's messages") {
    Trace trace;
    HookedControl t(trace);
    const HWND old = t.panel->Handle();
    std::vector<UINT> seen;
    t.panel->HookWindowProc(Id("a"), [&](TMessage& m, const TWndMethod& next) {
        seen.push_back(m.Msg);
        next(m);
    });
    t.panel->RecreateWnd();
    CHECK(t.panel->Handle() != old);
    CHECK(std::count(seen.begin(), seen.end(), UINT(WM_NCDESTROY)) == 1);
    CHECK(std::count(seen.begin(), seen.end(), UINT(WM_CREATE)) == 1);
    trace.clear();
    SendMessageA(t.panel->Handle(), kProbe, 0, 0);
    // Hook a writes nothing to trace, so only the panel's own WindowProc shows here.
    CHECK(trace == Trace{"own"});
    CHECK(seen.back() == kProbe);
}

// Graphic controls are painted from their parent; the hook gets WM_PAINT with an HDC in WParam
// whose origin is the control's top-left corner. The control sits at 30,20 and is 40 by 16, so
// filling 0,0 to 40,16 must cover form pixels 30..69 by 20..35 and nothing at 29 or 70.
TEST_CASE("WM_PAINT of a graphic control goes through its hooks, with the DC at its corner") {
    struct Case {
        const char* kind;
        std::function<TGraphicControl*(TForm&)> make;
    };
    const Case cases[] = {
        {"speed button", [](TForm& f) { return new TSpeedButton(&f); }},
        {"label", [](TForm& f) { return new TLabel(&f); }},
        {"image", [](TForm& f) { return new TImage(&f); }},
    };
    for (const Case& c : cases) {
        CAPTURE(c.kind);
        TForm form(nullptr);
        TGraphicControl* control = c.make(form);
        control->SetParent(&form);
        control->SetBounds(30, 20, 40, 16);
        int painted = 0;
        control->HookWindowProc(Id("a"), [&](TMessage& m, const TWndMethod& next) {
            // Other messages pass on; for WM_PAINT next is not called, so only the hook paints,
            // and painted counts the passes.
            if (m.Msg != WM_PAINT) return next(m);
            ++painted;
            RECT r{0, 0, 40, 16};
            BrushPtr green(CreateSolidBrush(RGB(0, 255, 0)));
            FillRect(reinterpret_cast<HDC>(m.WParam), &r, green.get());
        });
        // A 100 by 50 picture of the form's graphic children, as the test support paints it.
        auto picture = testing::PaintGraphicChildren(form, 100, 50);
        CHECK(painted == 1);
        // Both ends of the rectangle: 30 + 40 - 1 = 69 and 20 + 16 - 1 = 35 lie inside, while 29
        // and 70 lie just outside and stay white.
        CHECK(testing::Pixel(*picture, 30, 20) == RGB(0, 255, 0));
        CHECK(testing::Pixel(*picture, 69, 35) == RGB(0, 255, 0));
        CHECK(testing::Pixel(*picture, 29, 20) == RGB(255, 255, 255));
        CHECK(testing::Pixel(*picture, 70, 35) == RGB(255, 255, 255));
    }
}

// ---------------------------------------------------------------- the typed record

TEST_CASE("FromHandle answers only for windows of its own kind") {
    // Each row names a window and what TWinControl::FromHandle, TUtilWindow::FromHandle and
    // WindowKind must answer for it: each typed lookup answers only for its own kind, the
    // application window has a kind but no typed object, and foreign or null windows have neither.
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    // An empty message handler: the utility window is needed only for its handle.
    TUtilWindow util([](TMessage&) {});
    Trace trace;
    const HWND foreign = MakeForeignWindow();
    struct Case {
        const char* name;
        HWND hwnd;
        TWinControl* control;
        TUtilWindow* utility;
        TWindowKind kind;
    };
    const Case cases[] = {
        {"form", form.Handle(), &form, nullptr, TWindowKind::Control},
        {"edit", edit->Handle(), edit, nullptr, TWindowKind::Control},
        {"utility window", util.Handle(), nullptr, &util, TWindowKind::Utility},
        {"application window", Application->Handle(), nullptr, nullptr, TWindowKind::Application},
        {"foreign window", foreign, nullptr, nullptr, TWindowKind::None},
        {"no window", nullptr, nullptr, nullptr, TWindowKind::None},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        CHECK(TWinControl::FromHandle(c.hwnd) == c.control);
        CHECK(TUtilWindow::FromHandle(c.hwnd) == c.utility);
        CHECK(WindowKind(c.hwnd) == c.kind);
    }
    // Destroyed by hand, as no ProbeWindow owns it; foreignTrace is null, so its procedure records
    // nothing.
    DestroyWindow(foreign);
}

namespace {

// What a WH_CBT hook of the thread finds of the windows it is told of.
struct CbtSeen {
    // The TWinControl::FromHandle answer at each HCBT_CREATEWND, in creation order; null for
    // windows that are no control.
    std::vector<TWinControl*> created;
    // The TUtilWindow::FromHandle answer for the same windows, one entry for each.
    std::vector<TUtilWindow*> createdUtility;
    // The TWinControl::FromHandle answer at each HCBT_ACTIVATE.
    std::vector<TWinControl*> activated;
    // Called with each new window's handle, after both lookups have been recorded.
    std::function<void(HWND)> atCreate;
};
// The hook procedure has no user data, so CbtHook points this at its CbtSeen for the hook's
// lifetime.
CbtSeen* cbtSeen = nullptr;

// At HCBT_CREATEWND, wParam is the new window before it has had WM_NCCREATE, so a non-null lookup
// here means the object can be found before its creation messages. At HCBT_ACTIVATE, wParam is the
// window being activated.
LRESULT CALLBACK CbtProc(int code, WPARAM w, LPARAM l) {
    const HWND h = reinterpret_cast<HWND>(w);
    if (cbtSeen && code == HCBT_CREATEWND) {
        cbtSeen->created.push_back(TWinControl::FromHandle(h));
        cbtSeen->createdUtility.push_back(TUtilWindow::FromHandle(h));
        if (cbtSeen->atCreate) cbtSeen->atCreate(h);
    }
    if (cbtSeen && code == HCBT_ACTIVATE) cbtSeen->activated.push_back(TWinControl::FromHandle(h));
    return CallNextHookEx(nullptr, code, w, l);
}

// Installs a WH_CBT hook on this thread only, with no module handle, so it sees the windows this
// test creates; the destructor clears cbtSeen before unhooking.
class CbtHook {
public:
    explicit CbtHook(CbtSeen& seen)
        : hook_(SetWindowsHookExA(WH_CBT, CbtProc, nullptr, GetCurrentThreadId())) {
        cbtSeen = &seen;
    }
    ~CbtHook() {
        cbtSeen = nullptr;
        UnhookWindowsHookEx(hook_);
    }

private:
    HHOOK hook_;
};

}  // namespace

// form.Show creates the form and then its edit while the hook is in; the first two creations must
// be found as those objects, in that order, and the form must be found at activation.
TEST_CASE("a WH_CBT hook finds the object at HCBT_CREATEWND and HCBT_ACTIVATE") {
    CbtSeen seen;
    TForm form(nullptr);
    form.SetBounds(10, 10, 200, 100);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    {
        CbtHook hook(seen);
        form.Show();
        TUtilWindow util([](TMessage&) {});
        // util is the last window made in the hook's scope, so the last entry is its lookup.
        CHECK(seen.createdUtility.back() == &util);
    }
    // At least two, since the utility window and any other window add entries as well.
    REQUIRE(seen.created.size() >= 2);
    CHECK(seen.created[0] == &form);
    CHECK(seen.created[1] == edit);
    CHECK(std::find(seen.activated.begin(), seen.activated.end(), &form) != seen.activated.end());
    form.Hide();
}

// The hook subclasses the form's window at HCBT_CREATEWND, which comes before any creation
// message, so the subclass sees WM_NCCREATE and WM_CREATE. The id is &messages, an address unique
// to this test.
TEST_CASE("a subclass installed at HCBT_CREATEWND sees the control's creation") {
    CbtSeen seen;
    std::vector<UINT> messages;
    TForm form(nullptr);
    seen.atCreate = [&](HWND h) {
        // Every window created under the hook is offered; only the form is subclassed.
        if (TWinControl::FromHandle(h) != &form) return;
        SubclassWindow(h, &messages, [&](HWND hw, UINT msg, WPARAM w, LPARAM l) {
            messages.push_back(msg);
            return DefSubclassProc(hw, msg, w, l);
        });
    };
    {
        CbtHook hook(seen);
        // Creates the form's window without showing it.
        form.HandleNeeded();
    }
    CHECK(std::find(messages.begin(), messages.end(), UINT(WM_NCCREATE)) != messages.end());
    CHECK(std::find(messages.begin(), messages.end(), UINT(WM_CREATE)) != messages.end());
    CHECK(form.WindowHandle() != nullptr);
    // After creation only kProbe is sent, so the subclass must have seen exactly that one message.
    messages.clear();
    SendMessageA(form.Handle(), kProbe, 0, 0);
    CHECK(messages == std::vector<UINT>{kProbe});
}

// ---------------------------------------------------------------- menus

TEST_CASE("a skinner makes a popup menu owner-drawn before it shows, and draws its items") {
    // OnMenuPopup is called with the menu and its HMENU before the menu shows, and by then the
    // first item must already carry MFT_OWNERDRAW. The measure handler sets 120 by 30, and the
    // draw handler checks that the 30 reached the drawn rectangle.
    TForm form(nullptr);
    auto* menu = new TPopupMenu(&form);
    auto* item = new TMenuItem(&form);
    item->SetCaption("刷新");
    menu->Items().Add(item);
    auto* more = new TMenuItem(&form);
    more->SetCaption("更多");
    menu->Items().Add(more);
    auto* sub = new TMenuItem(&form);
    sub->SetCaption("关于");
    more->Add(sub);

    std::vector<std::pair<TMenu*, HMENU>> popups;
    std::vector<String> measured, drawn;
    // The lambda captures locals by reference, so it is cleared right after Popup.
    Application->OnMenuPopup = [&](TMenu* m, HMENU h) {
        popups.emplace_back(m, h);
        // cbSize with MIIM_FTYPE as the mask, so only fType is asked for.
        MENUITEMINFOA info{sizeof info, MIIM_FTYPE};
        GetMenuItemInfoA(h, 0, TRUE, &info);
        CHECK((info.fType & MFT_OWNERDRAW) != 0);
    };
    menu->SetOwnerDraw(true);
    // All three items get the same handlers, the submenu item too, so a submenu opened by the keys
    // is measured and drawn through them.
    for (TMenuItem* i : {item, more, sub}) {
        i->OnMeasureItem = [&](TObject* s, TCanvas&, int& w, int& h) {
            measured.push_back(static_cast<TMenuItem*>(s)->Caption());
            w = 120;
            h = 30;
        };
        i->OnDrawItem = [&](TObject* s, TCanvas& c, RECT r, bool) {
            drawn.push_back(static_cast<TMenuItem*>(s)->Caption());
            CHECK(r.bottom - r.top == 30);
            c.FillRect(r);
        };
    }
    // Opening the submenu with the keyboard tells the menu's window of it.
    testing::KeysInMenu openSubmenuAndClose(menu->WindowHandle(),
                                            {VK_DOWN, VK_DOWN, VK_RIGHT, VK_ESCAPE, VK_ESCAPE});
    // The callbacks' results are read after this call, so by the time it returns the keys have
    // closed both menu levels.
    menu->Popup(100, 100);
    Application->OnMenuPopup = nullptr;

    REQUIRE(popups.size() >= 1);
    CHECK(popups[0].first == menu);
    CHECK(popups[0].second != nullptr);
    // At least once each, since the count is not fixed.
    CHECK(std::count(measured.begin(), measured.end(), "刷新") >= 1);
    CHECK(std::count(drawn.begin(), drawn.end(), "刷新") >= 1);
    if (popups.size() > 1) CHECK(popups[1].first == menu);  // the submenu, when the platform opened it
    // The HMENU built for the popup is gone once the popup has closed.
    CHECK(menu->Handle() == nullptr);
}

// a is made owner-drawn on its own, b only once the menu is. BuildHandle shows that the item flag
// reached the HMENU: MF_OWNERDRAW at position 0 and not at 1.
TEST_CASE("an item is owner-drawn on its own or through its menu") {
    TComponent owner(nullptr);
    auto* menu = new TPopupMenu(&owner);
    auto* a = new TMenuItem(&owner);
    auto* b = new TMenuItem(&owner);
    menu->Items().Add(a);
    menu->Items().Add(b);
    a->SetOwnerDraw(true);
    CHECK(a->OwnerDraw());
    CHECK_FALSE(b->OwnerDraw());
    // MenuHandle holds the HMENU that BuildHandle made; h.get() gives the raw handle for
    // GetMenuState.
    MenuHandle h = menu->BuildHandle();
    CHECK((GetMenuState(h.get(), 0, MF_BYPOSITION) & MF_OWNERDRAW) != 0);
    CHECK((GetMenuState(h.get(), 1, MF_BYPOSITION) & MF_OWNERDRAW) == 0);
    menu->SetOwnerDraw(true);
    // b's own flag was never set; it reads true through its menu.
    CHECK(b->OwnerDraw());
    // Command() maps back to the item through FromCommand, and the item knows its menu.
    CHECK(TMenuItem::FromCommand(b->Command()) == b);
    CHECK(b->Menu() == menu);
    CHECK(menu->InheritsFrom("TMenu"));
}
