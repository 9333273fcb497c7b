/*
 * Exercises the control classes end to end. Each test builds controls on a TestForm, which owns
 * them through its form. Where platform behaviour is checked, the test forces window creation with
 * HandleNeeded or Handle. It then drives the controls through their own methods or by sending raw
 * window messages, and reads the result back through the platform API. Painting is checked pixel
 * by pixel: graphic controls are drawn through testing::PaintGraphicChildren, and windowed ones
 * through PaintWindowed, which hands a bitmap's device context to the control's WM_PAINT. Mouse
 * and menu tests post messages and then pump the queue, so the order of the posted messages
 * matters.
 */
#include <doctest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "test_support.h"
#include "test_ui_support.h"
#include "ui/buttons.h"
#include "ui/comctrls.h"
#include "ui/extctrls.h"
#include "ui/forms.h"
#include "ui/menus.h"
#include "ui/scrollbox.h"
#include "ui/spin.h"
#include "ui/stdctrls.h"

using namespace ui;

namespace {

// A form of the test's own; everything made with Add goes with it.
class TestForm {
public:
    // Bounds are set while no window exists yet, so the first HandleNeeded creates the form at
    // 720x520.
    TestForm() { form_->SetBounds(40, 40, 720, 520); }
    TForm& Form() { return *form_; }

    // Every control made here has the form as its owner, so destroying form_ frees it. The parent
    // only decides which window it sits in, and defaults to the form itself when none is given.
    template <class T>
    T* Add(int left, int top, int width, int height, TWinControl* parent = nullptr) {
        T* c = new T(form_.get());
        c->SetBounds(left, top, width, height);
        c->SetParent(parent ? parent : form_.get());
        return c;
    }

private:
    // Held by a unique_ptr, so the form and everything it owns are freed when a TestForm leaves
    // scope, even after a failed REQUIRE.
    std::unique_ptr<TForm> form_{new TForm(nullptr)};
};

// Reads the registered window class, which the tests compare with the control's class name. Longer
// names are cut to fit the 64-byte buffer.
String WindowClassName(HWND h) {
    char name[64] = {};
    GetClassNameA(h, name, sizeof name);
    return name;
}

// GetTempPathA returns the directory with a trailing backslash, so the file name is appended
// directly.
String TempFile(const char* name) {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    return String(dir) + name;
}

// Reads the whole file as raw bytes with no line-end translation, so saved CR LF pairs can be
// compared exactly. The buffer is sized from the stream before reading.
String ReadFileBytes(const String& path) {
    TFileStream f(path, fmOpenRead | fmShareDenyWrite);
    String s(size_t(f.Size()), '\0');
    f.ReadBuffer(s.data(), int(s.size()));
    return s;
}

// fmCreate replaces an existing file, which lets a test write LF-only input over a file it has
// just saved.
void WriteFileBytes(const String& path, const String& bytes) {
    TFileStream f(path, fmCreate);
    f.WriteBuffer(bytes.data(), int(bytes.size()));
}

// A windowed control painted through its own paint handler onto a bitmap.
std::unique_ptr<TBitmap> PaintWindowed(TWinControl& control) {
    auto bmp = std::make_unique<TBitmap>();
    bmp->SetSize(control.Width(), control.Height());
    // The WPARAM carries the bitmap's device context, so the control paints into the bitmap
    // instead of onto the screen. Handle() is asked for here, so the window exists before WM_PAINT
    // is sent.
    SendMessageA(control.Handle(), WM_PAINT, reinterpret_cast<WPARAM>(bmp->Canvas().Handle()), 0);
    return bmp;
}

}  // namespace

using testing::PaintGraphicChildren;
using testing::Pixel;

// Each case checks the exact class name, then that InheritsFrom accepts the name itself and every
// listed ancestor, and rejects every listed stranger. The strangers catch a hierarchy that is too
// broad: for example, TSpinEdit must sit under TCustomEdit without being a TEdit or a TCustomMemo.
TEST_CASE("controls have the customary class names and ancestry") {
    struct Case {
        std::function<TComponent*(TComponent*)> make;
        const char* name;
        std::vector<const char*> ancestors;
        std::vector<const char*> strangers;
    };
    const Case cases[] = {
        {[](TComponent* o) { return new TLabel(o); }, "TLabel",
         {"TCustomLabel", "TGraphicControl", "TControl", "TComponent"}, {"TWinControl"}},
        {[](TComponent* o) { return new TSpeedButton(o); }, "TSpeedButton", {"TGraphicControl"},
         {"TWinControl", "TButton"}},
        {[](TComponent* o) { return new TImage(o); }, "TImage", {"TGraphicControl"}, {"TWinControl"}},
        {[](TComponent* o) { return new TButton(o); }, "TButton", {"TButtonControl", "TWinControl"},
         {"TCustomControl"}},
        {[](TComponent* o) { return new TGroupBox(o); }, "TGroupBox",
         {"TCustomGroupBox", "TCustomControl", "TWinControl"}, {"TButtonControl"}},
        {[](TComponent* o) { return new TEdit(o); }, "TEdit", {"TCustomEdit", "TWinControl"},
         {"TCustomMemo"}},
        {[](TComponent* o) { return new TRichEdit(o); }, "TRichEdit",
         {"TCustomRichEdit", "TCustomMemo", "TCustomEdit", "TWinControl"}, {"TEdit"}},
        {[](TComponent* o) { return new TSpinEdit(o); }, "TSpinEdit", {"TCustomEdit", "TWinControl"},
         {"TCustomMemo", "TEdit"}},
        {[](TComponent* o) { return new TSpinButton(o); }, "TSpinButton", {"TWinControl"},
         {"TCustomControl"}},
        {[](TComponent* o) { return new TPanel(o); }, "TPanel",
         {"TCustomPanel", "TCustomControl", "TWinControl"}, {"TCustomGroupBox"}},
        {[](TComponent* o) { return new TScrollBox(o); }, "TScrollBox",
         {"TScrollingWinControl", "TWinControl"}, {"TCustomControl"}},
        {[](TComponent* o) { return new TStatusBar(o); }, "TStatusBar", {"TWinControl"},
         {"TCustomControl"}},
        {[](TComponent* o) { return new TPopupMenu(o); }, "TPopupMenu", {"TMenu", "TComponent"},
         {"TControl"}},
        {[](TComponent* o) { return new TMenuItem(o); }, "TMenuItem", {"TComponent"},
         {"TMenu", "TControl"}},
    };
    // All objects share one owner on the stack, which frees them at the end of the test. None of
    // them gets a parent or a window.
    TComponent owner(nullptr);
    for (const Case& c : cases) {
        CAPTURE(c.name);
        TComponent* object = c.make(&owner);
        CHECK(object->ClassName() == c.name);
        CHECK(object->InheritsFrom(c.name));
        for (const char* a : c.ancestors) CHECK_MESSAGE(object->InheritsFrom(a), a);
        for (const char* s : c.strangers) CHECK_MESSAGE(!object->InheritsFrom(s), s);
    }
}

TEST_CASE("published properties are read and written by name") {
    // Each row creates a fresh object and round-trips one published property through its text
    // form. The rows cover booleans, integers and non-ASCII captions.
    testing::CheckPropertiesByName({
        {[](TComponent* o) { return new TSpeedButton(o); }, "Flat", "True"},
        {[](TComponent* o) { return new TSpeedButton(o); }, "Transparent", "True"},
        {[](TComponent* o) { return new TLabel(o); }, "Caption", "打开菜单"},
        {[](TComponent* o) { return new TLabel(o); }, "AutoSize", "False"},
        {[](TComponent* o) { return new TButton(o); }, "Enabled", "False"},
        {[](TComponent* o) { return new TButton(o); }, "ModalResult", "1"},
        {[](TComponent* o) { return new TPanel(o); }, "Caption", "座位"},
        {[](TComponent* o) { return new TImage(o); }, "Stretch", "True"},
        {[](TComponent* o) { return new TRichEdit(o); }, "ReadOnly", "True"},
        {[](TComponent* o) { return new TRichEdit(o); }, "WordWrap", "False"},
        {[](TComponent* o) { return new TSpinEdit(o); }, "MaxValue", "200"},
        {[](TComponent* o) { return new TStatusBar(o); }, "SimpleText", "就绪"},
        {[](TComponent* o) { return new TMenuItem(o); }, "Checked", "True"},
        {[](TComponent* o) { return new TMenuItem(o); }, "Caption", "退出教师端"},
        {[](TComponent* o) { return new TPopupMenu(o); }, "AutoPopup", "False"},
    });

    TButton button(nullptr);
    // TButton has no Flat property, so setting it by name reports false instead of throwing.
    CHECK_FALSE(button.SetPropText("Flat", "True"));
    TSpeedButton speed(nullptr);
    // Property names and boolean text are matched without regard to case, so lower-case "flat" and
    // "true" still set Flat.
    speed.SetPropText("flat", "true");
    CHECK(speed.Flat());
}

TEST_CASE("a button is a superclassed platform button that reports its clicks") {
    TestForm t;
    // Only ok gets a modal result, so clicking plain must leave the form's ModalResult unchanged.
    auto* ok = t.Add<TButton>(10, 10, 75, 25);
    auto* plain = t.Add<TButton>(100, 10, 75, 25);
    ok->SetCaption("确定(&O)");
    ok->SetModalResult(mrOk);
    int okClicks = 0, plainClicks = 0;
    ok->OnClick = [&](TObject* sender) {
        CHECK(sender == ok);
        ++okClicks;
    };
    plain->OnClick = [&](TObject*) { ++plainClicks; };
    // Windows are created only here, after the handlers are in place. The caption set earlier must
    // still reach the window.
    t.Form().HandleNeeded();

    // The window class carries the control's own class name, yet the window still acts as a
    // platform button: BM_CLICK below works on it.
    CHECK(WindowClassName(ok->Handle()) == "TButton");
    CHECK(ok->GetText() == "确定(&O)");

    // BM_CLICK goes through the platform button, and its notification has to reach OnClick.
    SendMessageA(plain->Handle(), BM_CLICK, 0, 0);
    CHECK(plainClicks == 1);
    CHECK(t.Form().ModalResult() == mrNone);

    // Clicking a button that has a modal result also sets ModalResult on the form that holds it.
    SendMessageA(ok->Handle(), BM_CLICK, 0, 0);
    CHECK(okClicks == 1);
    CHECK(t.Form().ModalResult() == mrOk);

    // Click() runs the same handler directly, without any window message.
    ok->Click();
    CHECK(okClicks == 2);
}

TEST_CASE("a spin edit keeps its value in range") {
    struct Case {
        int min, max, set, expected;
    };
    // Values outside the range clamp to the nearest bound. With min 10 and max 200, setting 5
    // gives 10 and setting 500 gives 200. With both bounds 0 no clamping happens, so -7 stays -7.
    // The text always shows the clamped value.
    const Case cases[] = {
        {10, 200, 50, 50}, {10, 200, 5, 10}, {10, 200, 500, 200}, {10, 200, 200, 200},
        {0, 0, -7, -7},  // equal bounds: no range at all
    };
    TestForm t;
    auto* spin = t.Add<TSpinEdit>(10, 10, 140, 22);
    t.Form().HandleNeeded();
    // A fresh spin edit shows 0 in its window.
    CHECK(spin->GetText() == "0");
    for (const Case& c : cases) {
        CAPTURE(c.set);
        spin->SetMinValue(c.min);
        spin->SetMaxValue(c.max);
        spin->SetValue(c.set);
        CHECK(spin->Value() == c.expected);
        CHECK(spin->GetText() == IntToStr(c.expected));
    }

    // Typed text is read through Value under the same range rule. Non-numbers and empty text read
    // as MinValue (10), " 42 " is trimmed, 999 clamps to 200 and -3 clamps to 10. The window text
    // itself is rewritten only when WM_KILLFOCUS arrives.
    SUBCASE("typed text reads within range, and shows so once the focus leaves") {
        struct Typed {
            const char* text;
            int value;
        };
        const Typed typed[] = {{"abc", 10}, {"", 10}, {" 42 ", 42}, {"999", 200}, {"-3", 10}};
        spin->SetMinValue(10);
        spin->SetMaxValue(200);
        for (const Typed& c : typed) {
            CAPTURE(c.text);
            spin->SetText(c.text);
            CHECK(spin->Value() == c.value);
            SendMessageA(spin->Handle(), WM_KILLFOCUS, 0, 0);
            CHECK(spin->GetText() == IntToStr(c.value));
        }
    }
}

TEST_CASE("a spin edit steps by its increment from its arrows and keys") {
    TestForm t;
    auto* spin = t.Add<TSpinEdit>(10, 10, 140, 22);
    // Range 10..60 with increment 5, starting at 50, so steps hit the upper bound within three
    // clicks.
    spin->SetMinValue(10);
    spin->SetMaxValue(60);
    spin->SetIncrement(5);
    spin->SetValue(50);
    t.Form().HandleNeeded();
    HWND edit = spin->Handle();
    // The arrows are a separate TSpinButton window, a child of the edit rather than of the form.
    HWND arrows = spin->Button().Handle();

    CHECK(GetParent(arrows) == edit);
    CHECK(WindowClassName(arrows) == "TSpinButton");
    RECT client, button;
    GetClientRect(edit, &client);
    GetWindowRect(arrows, &button);
    // The button's screen rectangle is mapped into the edit's client coordinates so it can be
    // compared with the client rectangle: the button must fill the right edge from top to bottom.
    MapWindowPoints(nullptr, edit, reinterpret_cast<POINT*>(&button), 2);
    CHECK(button.right == client.right);
    CHECK(button.top == 0);
    CHECK(button.bottom == client.bottom);
    // The edit's right margin, in the high word, must be at least the button's width so typed text
    // never runs under the arrows.
    const LRESULT margins = SendMessageA(edit, EM_GETMARGINS, 0, 0);
    CHECK(HIWORD(margins) >= button.right - button.left);

    const int w = button.right - button.left, h = button.bottom - button.top;
    // Presses and releases at the button's horizontal middle. A y near the top hits the up arrow,
    // and y = h - 2 hits the down arrow.
    auto clickArrow = [&](int y) {
        SendMessageA(arrows, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(w / 2, y));
        SendMessageA(arrows, WM_LBUTTONUP, 0, MAKELPARAM(w / 2, y));
    };
    clickArrow(1);
    CHECK(spin->Value() == 55);
    // Two more up clicks: 55 + 5 = 60, then still 60 because the value clamps at MaxValue.
    clickArrow(1);
    clickArrow(1);
    CHECK(spin->Value() == 60);
    // Down arrow: 60 - 5 = 55.
    clickArrow(h - 2);
    CHECK(spin->Value() == 55);

    // Arrow keys in the edit step by the same increment: down gives 50, and up returns to 55.
    SendMessageA(edit, WM_KEYDOWN, VK_DOWN, 0);
    CHECK(spin->Value() == 50);
    SendMessageA(edit, WM_KEYDOWN, VK_UP, 0);
    CHECK(spin->Value() == 55);

    // A read-only spin edit ignores its arrows.
    spin->SetReadOnly(true);
    clickArrow(1);
    CHECK(spin->Value() == 55);
}

TEST_CASE("a spin edit takes only digits and signs") {
    TestForm t;
    auto* spin = t.Add<TSpinEdit>(10, 10, 140, 22);
    t.Form().HandleNeeded();
    // Clears the initial "0" so that only the typed characters remain.
    spin->SetText("");
    // Characters arrive one at a time as WM_CHAR. Letters, the dot and the space are dropped,
    // while digits and both signs are kept wherever they fall, so "1x-2.a+ 3" leaves "1-2+3".
    for (char c : String("1x-2.a+ 3")) SendMessageA(spin->Handle(), WM_CHAR, BYTE(c), 0);
    CHECK(spin->GetText() == "1-2+3");
}

TEST_CASE("rich edit lines") {
    TestForm t;
    // doctest reruns this setup for each SUBCASE, so every subcase starts from a fresh read-only
    // rich edit with a vertical scroll bar.
    auto* memo = t.Add<TRichEdit>(8, 16, 320, 123);
    memo->SetReadOnly(true);
    memo->SetScrollBars(ssVertical);

    SUBCASE("are kept before the window exists and handed to it") {
        // These lines are added before any window exists, so the control itself must hold them and
        // pass them to the window once HandleNeeded creates it.
        memo->LinesAdd("第一行");
        memo->LinesAdd("second");
        CHECK(memo->LinesCount() == 2);
        CHECK_FALSE(memo->HandleAllocated());
        t.Form().HandleNeeded();
        CHECK(WindowClassName(memo->Handle()) == "TRichEdit");
        CHECK(memo->LinesCount() == 2);
        memo->LinesAdd("三");
        // LinesText ends every line with CR LF, the last one included.
        CHECK(memo->LinesText() == "第一行\r\nsecond\r\n三\r\n");
        // The lines must carry over from the old window to the new one.
        memo->SetWordWrap(false);  // a new window
        CHECK(memo->LinesText() == "第一行\r\nsecond\r\n三\r\n");
        memo->LinesClear();
        CHECK(memo->LinesCount() == 0);
        CHECK(memo->LinesText().empty());
    }

    SUBCASE("are not cut at the platform's default length") {
        // Windows stops a rich edit at 64000 characters unless told otherwise; Wine does not.
        t.Form().HandleNeeded();
        // The text limit must be raised when the window is made; 100 million characters is the
        // lower bound checked.
        CHECK(SendMessageA(memo->Handle(), EM_GETLIMITTEXT, 0, 0) > 100 * 1000 * 1000);
    }

    SUBCASE("are saved with CR LF and loaded back") {
        t.Form().HandleNeeded();
        const String saved = TempFile("test_controls_log.txt");
        // The empty middle line must survive both as an empty CR LF pair in the file and as a line
        // of its own after loading.
        for (const char* line : {"12:00:01 学生 张三 上线", "", "12:00:05 接收文件"}) memo->LinesAdd(line);
        memo->LinesSaveToFile(saved);
        const String expected = "12:00:01 学生 张三 上线\r\n\r\n12:00:05 接收文件\r\n";
        // Compared byte for byte: each of the three lines, the empty one included, ends in CR LF.
        CHECK(ReadFileBytes(saved) == expected);

        memo->LinesClear();
        memo->LinesLoadFromFile(saved);
        CHECK(memo->LinesCount() == 3);
        CHECK(memo->LinesText() == expected);

        // LF-only input with no final line end still loads as three lines, and reads back with CR
        // LF after each one, the last included.
        WriteFileBytes(saved, "甲\n乙\n丙");
        memo->LinesLoadFromFile(saved);
        CHECK(memo->LinesText() == "甲\r\n乙\r\n丙\r\n");
        ui::DeleteFile(saved);
        // Loading a missing file throws EFOpenError and leaves the three lines loaded earlier in
        // place.
        CHECK_THROWS_AS(memo->LinesLoadFromFile(saved), EFOpenError);
        CHECK(memo->LinesCount() == 3);
    }
}

TEST_CASE("a status bar shows its simple text at the bottom") {
    TestForm t;
    auto* bar = t.Add<TStatusBar>(0, 0, 710, 19);
    // SimplePanel switches the bar to simple mode, which SB_ISSIMPLE confirms once the window
    // exists.
    bar->SetSimplePanel(true);
    bar->SetSimpleText("就绪");
    t.Form().HandleNeeded();
    HWND h = bar->Handle();
    CHECK(WindowClassName(h) == "TStatusBar");
    CHECK(SendMessageA(h, SB_ISSIMPLE, 0, 0) != 0);

    // A simple status bar answers for its only part, whatever index is asked for.
    auto shown = [h] {
        char text[256] = {};
        SendMessageA(h, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
        return String(text);
    };
    CHECK(shown() == "就绪");
    bar->SetSimpleText("点击学生图标还有更多功能哟");
    CHECK(shown() == "点击学生图标还有更多功能哟");
    // The bar docks to the bottom: although it was added at top 0, its bottom edge ends at the
    // form's client height.
    CHECK(bar->Top() + bar->Height() == t.Form().ClientHeight());
}

TEST_CASE("a scroll box scrolls a tall child vertically") {
    TestForm t;
    auto* box = t.Add<TScrollBox>(8, 192, 697, 292);
    // The panel is 1120 pixels tall (20 rows of 55, plus 20), inside a box whose client height is
    // under half of that. This keeps the page-down position and the bottom position apart.
    auto* seats = t.Add<TPanel>(0, 0, 689, 20 * 55 + 20, box);
    t.Form().HandleNeeded();
    HWND h = box->Handle();
    const int page = box->ClientHeight();
    REQUIRE(page < 1120 / 2);

    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(h, SB_VERT, &si);
    // The range spans the child's full height: nMax is the last pixel, 1119, and the page equals
    // the client height.
    CHECK(si.nMax + 1 == 1120);
    CHECK(int(si.nPage) == page);

    struct Step {
        UINT msg;
        WPARAM request;
        int pos;
    };
    // These are the positions expected after each message in turn. A line step is 8 pixels and a
    // page step is the client height. The bottom is 1120 - page. Steps past the bottom or above
    // the top stay put. One wheel notch down from 0 moves to 24.
    const Step steps[] = {
        {WM_VSCROLL, SB_LINEDOWN, 8},
        {WM_VSCROLL, SB_PAGEDOWN, 8 + page},
        {WM_VSCROLL, SB_BOTTOM, 1120 - page},
        {WM_VSCROLL, SB_LINEDOWN, 1120 - page},
        {WM_VSCROLL, SB_TOP, 0},
        {WM_VSCROLL, SB_LINEUP, 0},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA)), 24},
    };
    for (const Step& s : steps) {
        CAPTURE(s.request);
        SendMessageA(h, s.msg, s.request, 0);
        CHECK(box->VertScrollPos() == s.pos);
        // Scrolling moves the child, not the box, so the child's Top is always minus the scroll
        // position.
        CHECK(seats->Top() == -s.pos);
        CHECK(GetScrollPos(h, SB_VERT) == s.pos);
    }

    // Once the child fits, the scroll position returns to 0 and the box loses WS_VSCROLL entirely.
    seats->SetHeight(100);
    box->UpdateScrollBars();
    CHECK(box->VertScrollPos() == 0);
    CHECK(seats->Top() == 0);
    CHECK((GetWindowLongA(h, GWL_STYLE) & WS_VSCROLL) == 0);
}

TEST_CASE("a popup menu builds its items and runs the chosen one") {
    TComponent owner(nullptr);
    auto* menu = new TPopupMenu(&owner);
    std::vector<String> clicked;
    auto item = [&](TMenuItem& parent, const char* caption) {
        auto* i = new TMenuItem(&owner);
        i->SetCaption(caption);
        // Each handler records its sender's caption, so the order of the clicked captions shows
        // which items ran.
        i->OnClick = [&clicked](TObject* s) { clicked.push_back(static_cast<TMenuItem*>(s)->Caption()); };
        parent.Add(i);
        return i;
    };
    // The root gets six items, but the hidden one is left out of the built menu, which therefore
    // has five entries. "more" has a child, so it becomes the submenu at position 4.
    TMenuItem* show = item(menu->Items(), "显示/隐藏窗口");
    TMenuItem* line = item(menu->Items(), "-");
    TMenuItem* off = item(menu->Items(), "远程关机");
    TMenuItem* checked = item(menu->Items(), "&Log");
    TMenuItem* hidden = item(menu->Items(), "隐藏项");
    TMenuItem* more = item(menu->Items(), "更多");
    TMenuItem* about = item(*more, "关于本软件");
    off->SetEnabled(false);
    checked->SetChecked(true);
    hidden->SetVisible(false);
    show->SetDefault(true);

    MenuHandle h = menu->BuildHandle();
    REQUIRE(h);
    CHECK(GetMenuItemCount(h.get()) == 5);
    auto state = [&h](UINT id, UINT by) { return GetMenuState(h.get(), id, by); };
    // Position 1 holds the "-" item, built as a separator.
    CHECK((state(1, MF_BYPOSITION) & MF_SEPARATOR) != 0);
    CHECK((state(show->Command(), MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED)) == 0);
    CHECK((state(off->Command(), MF_BYCOMMAND) & MF_GRAYED) != 0);
    CHECK((state(checked->Command(), MF_BYCOMMAND) & MF_CHECKED) != 0);
    // GetMenuState returns -1 for a command the menu does not contain, which shows the hidden item
    // was never added.
    CHECK(state(hidden->Command(), MF_BYCOMMAND) == UINT(-1));
    // FALSE asks for a command id rather than a position, so the default item is compared by
    // command.
    CHECK(GetMenuDefaultItem(h.get(), FALSE, 0) == show->Command());
    HMENU sub = GetSubMenu(h.get(), 4);
    REQUIRE(sub);
    CHECK(GetMenuItemID(sub, 0) == about->Command());

    char text[64] = {};
    GetMenuStringA(h.get(), show->Command(), text, sizeof text, MF_BYCOMMAND);
    CHECK(String(text) == "显示/隐藏窗口");

    // Command ids are found in nested items too, since about sits in the submenu. Only an id that
    // matches no item returns false.
    CHECK(menu->DispatchCommand(show->Command()));
    CHECK(menu->DispatchCommand(about->Command()));
    CHECK(menu->DispatchCommand(off->Command()));  // known, but disabled: no click
    CHECK_FALSE(menu->DispatchCommand(0xFFFF));
    CHECK(clicked == std::vector<String>{"显示/隐藏窗口", "关于本软件"});

    // Find ignores case and the & marker, and searches direct children only, so the submenu's item
    // is not found.
    CHECK(menu->Items().Find("log") == checked);
    CHECK(menu->Items().Find("更多") == more);
    CHECK(menu->Items().Find("关于本软件") == nullptr);
    CHECK(line->IsLine());

    // Deleting an item removes it from its parent's list. Deleting more then takes the root from
    // six items to five, because the hidden item still counts.
    delete about;
    CHECK(more->Count() == 0);
    delete more;
    CHECK(menu->Items().Count() == 5);
}

TEST_CASE("right-clicking a control with a popup menu opens it there") {
    TestForm t;
    auto* label = t.Add<TLabel>(20, 20, 80, 16);
    label->SetCaption("打开菜单");
    auto* menu = new TPopupMenu(&t.Form());
    auto* first = new TMenuItem(&t.Form());
    first->SetCaption("刷新");
    menu->Items().Add(first);
    int clicks = 0, popups = 0;
    first->OnClick = [&](TObject*) { ++clicks; };
    menu->OnPopup = [&](TObject*) { ++popups; };
    label->SetPopupMenu(menu);

    // Set up before the right click: once the menu opens, down and enter choose its only item.
    testing::KeysInMenu chooseFirst(menu->WindowHandle(), {VK_DOWN, VK_RETURN});
    // The click is posted to the form at (30, 25), inside the label's bounds. The form must route
    // the click to the label, which as a graphic control has no window of its own.
    PostMessageA(t.Form().Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(30, 25));
    PostMessageA(t.Form().Handle(), WM_RBUTTONUP, 0, MAKELPARAM(30, 25));
    // Pumping lets the posted clicks, the popup and the chosen command all run before the checks.
    testing::PumpMessages(100);

    CHECK(popups == 1);
    CHECK(clicks == 1);
    CHECK(menu->PopupComponent() == label);
    // The popup point is the click in screen coordinates. Form point (30, 25) minus the label's
    // origin (20, 20) gives label point (10, 5).
    const POINT expected = label->ClientToScreen({10, 5});
    CHECK(menu->PopupPoint().x == expected.x);
    CHECK(menu->PopupPoint().y == expected.y);

    // Freeing the label clears the menu's reference to it.
    delete label;
    CHECK(menu->PopupComponent() == nullptr);
}

TEST_CASE("a speed button is hovered and clicked through its parent's mouse messages") {
    struct Case {
        const char* name;
        bool enabled;
        POINT up;
        int clicks;
    };
    // The press is at (20, 15), inside the button at 10..70 by 10..32. The release is either
    // inside at (40, 20) or outside at (200, 200). Only a release inside an enabled button counts
    // as a click.
    const Case cases[] = {
        {"released on the button", true, {40, 20}, 1},
        {"released beside it", true, {200, 200}, 0},
        {"disabled", false, {40, 20}, 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        TestForm t;
        auto* button = t.Add<TSpeedButton>(10, 10, 60, 22);
        button->SetFlat(true);
        button->SetCaption("设置");
        button->SetEnabled(c.enabled);
        int clicks = 0, enters = 0;
        button->OnClick = [&](TObject*) { ++clicks; };
        // The wrapper counts CM_MOUSEENTER and passes every message on to the saved handler, so
        // the button still behaves normally. The saved handler is put back before the counters and
        // the form go out of scope.
        TWndMethod saved = button->WindowProc;
        button->WindowProc = [&](TMessage& m) {
            if (m.Msg == CM_MOUSEENTER) ++enters;
            saved(m);
        };
        HWND form = t.Form().Handle();

        // All input goes to the form's window, since the speed button has none. The form turns
        // these messages into the button's enter, press and release.
        PostMessageA(form, WM_MOUSEMOVE, 0, MAKELPARAM(20, 15));
        PostMessageA(form, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 15));
        PostMessageA(form, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.up.x, c.up.y));
        PostMessageA(form, WM_LBUTTONUP, 0, MAKELPARAM(c.up.x, c.up.y));
        testing::PumpMessages(30);

        // A disabled button gets no mouse enter at all.
        CHECK((enters > 0) == c.enabled);
        CHECK(clicks == c.clicks);
        button->WindowProc = saved;
    }
}

TEST_CASE("a flat speed button shows its frame only under the mouse") {
    TestForm t;
    // A navy 1x1 picture stretched over the whole area gives a known background. A transparent
    // flat button shows that navy wherever it draws no frame.
    auto* back = t.Add<TImage>(0, 0, 100, 40);
    auto picture = std::make_unique<TBitmap>();
    picture->SetSize(1, 1);
    picture->Canvas().Brush().SetColor(clNavy);
    picture->Canvas().FillRect({0, 0, 1, 1});
    back->Picture().SetGraphic(std::move(picture));
    back->SetStretch(true);
    auto* button = t.Add<TSpeedButton>(10, 10, 40, 21);
    button->SetFlat(true);
    button->SetTransparent(true);

    CHECK(Pixel(*PaintGraphicChildren(t.Form(), 100, 40), 10, 10) == COLORREF(clNavy));
    // Perform delivers the enter without moving the mouse. The button's corner pixel at (10, 10)
    // then takes the highlight colour of its frame.
    button->Perform(CM_MOUSEENTER);
    CHECK(button->MouseInControl());
    CHECK(Pixel(*PaintGraphicChildren(t.Form(), 100, 40), 10, 10) == ColorToRGB(clBtnHighlight));
    // After the leave, the frame is gone and the navy background shows again.
    button->Perform(CM_MOUSELEAVE);
    CHECK(Pixel(*PaintGraphicChildren(t.Form(), 100, 40), 10, 10) == COLORREF(clNavy));
}

TEST_CASE("an image paints its picture stretched, leaving out a transparent bitmap's key colour") {
    TestForm t;
    auto* image = t.Add<TImage>(10, 10, 40, 40);
    auto picture = std::make_unique<TBitmap>();
    picture->SetSize(2, 2);
    picture->Canvas().Brush().SetColor(clGreen);
    picture->Canvas().FillRect({0, 0, 2, 2});
    SetPixel(picture->Canvas().Handle(), 0, 1, RGB(255, 0, 0));  // the bottom-left is the key
    image->Picture().SetGraphic(std::move(picture));
    // Stretching the 2x2 picture to 40x40 makes each source pixel a 20x20 block. Form point (15,
    // 45) is image point (5, 35), taken from source pixel (0, 1), the red one. Form point (45, 15)
    // is taken from the green (1, 0). Point (55, 55) lies outside the image's 10..50 span, so it
    // keeps the helper's white background.
    image->SetStretch(true);

    auto opaque = PaintGraphicChildren(t.Form(), 60, 60);
    CHECK(Pixel(*opaque, 15, 45) == RGB(255, 0, 0));
    CHECK(Pixel(*opaque, 45, 15) == COLORREF(clGreen));
    CHECK(Pixel(*opaque, 55, 55) == COLORREF(clWhite));

    // With Transparent set, the key colour is skipped: the red block shows the white behind it,
    // while green is still drawn.
    image->SetTransparent(true);
    auto keyed = PaintGraphicChildren(t.Form(), 60, 60);
    CHECK(Pixel(*keyed, 15, 45) == COLORREF(clWhite));
    CHECK(Pixel(*keyed, 45, 15) == COLORREF(clGreen));

    // AutoSize shrinks the image to the picture's own 2x2 size.
    image->SetAutoSize(true);
    CHECK(image->Width() == 2);
    CHECK(image->Height() == 2);
}

TEST_CASE("a panel paints its colour inside its bevels") {
    struct Case {
        TBevelCut outer;
        TColor topLeft, bottomRight;
    };
    // The outermost pixels show the outer bevel. Raised is light at top-left and shadowed at
    // bottom-right, and lowered is the reverse. With no bevel, the panel colour reaches the edge.
    // The centre is the panel colour in every case.
    const Case cases[] = {
        {bvRaised, clBtnHighlight, clBtnShadow},
        {bvLowered, clBtnShadow, clBtnHighlight},
        {bvNone, clYellow, clYellow},
    };
    for (const Case& c : cases) {
        CAPTURE(c.outer);
        TestForm t;
        auto* panel = t.Add<TPanel>(0, 0, 50, 30);
        panel->SetColor(clYellow);
        panel->SetBevelOuter(c.outer);
        // The 50x30 panel is painted on its own, so (0, 0) and (49, 29) are its corners.
        auto bmp = PaintWindowed(*panel);
        CHECK(Pixel(*bmp, 0, 0) == ColorToRGB(c.topLeft));
        CHECK(Pixel(*bmp, 49, 29) == ColorToRGB(c.bottomRight));
        CHECK(Pixel(*bmp, 25, 15) == COLORREF(clYellow));
    }
}

TEST_CASE("a label sizes itself to its caption") {
    TestForm t;
    // Starts at 10x10. With AutoSize on, each caption change resizes the label to its text and
    // keeps Left at 100.
    auto* label = t.Add<TLabel>(100, 10, 10, 10);
    label->SetCaption("打开菜单");
    const int shortWidth = label->Width();
    CHECK(shortWidth > 20);
    CHECK(label->Height() > 8);
    label->SetCaption("打开菜单打开菜单");
    CHECK(label->Width() > shortWidth);
    CHECK(label->Left() == 100);

    // When right-justified, a resize keeps the right edge fixed instead of the left.
    label->SetAlignment(taRightJustify);
    const int right = label->Left() + label->Width();
    label->SetCaption("打开菜单");
    CHECK(label->Left() + label->Width() == right);

    // With AutoSize off, a longer caption leaves the width at what the short caption last gave it.
    label->SetAutoSize(false);
    label->SetCaption("打开菜单打开菜单打开菜单");
    CHECK(label->Width() == shortWidth);
}

TEST_CASE("a group box holds working controls under its caption") {
    TestForm t;
    auto* group = t.Add<TGroupBox>(368, 30, 337, 147);
    group->SetCaption("日志");
    // The button's parent is the group box, so its window is a child of the group box's window,
    // and its clicks must still reach OnClick.
    auto* inside = t.Add<TButton>(8, 16, 75, 25, group);
    int clicks = 0;
    inside->OnClick = [&](TObject*) { ++clicks; };
    t.Form().HandleNeeded();
    CHECK(WindowClassName(group->Handle()) == "TGroupBox");
    CHECK(GetParent(inside->Handle()) == group->Handle());
    SendMessageA(inside->Handle(), BM_CLICK, 0, 0);
    CHECK(clicks == 1);
}

TEST_CASE("an edit reports changes of its text") {
    TestForm t;
    auto* edit = t.Add<TEdit>(10, 10, 100, 21);
    int changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    // Text set before the window exists is stored without firing OnChange. Once the window exists,
    // a change fires it exactly once.
    edit->SetText("学生");
    CHECK(changes == 0);
    t.Form().HandleNeeded();
    CHECK(WindowClassName(edit->Handle()) == "TEdit");
    CHECK(edit->GetText() == "学生");
    edit->SetText("教师");
    CHECK(changes == 1);
    // GetPropText returns an optional, which holds the text for a known property.
    CHECK(edit->GetPropText("Text") == std::optional<String>("教师"));
}
