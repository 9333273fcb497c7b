/*
 * Tests the tray icon component with the shell notification function swapped for a recorder, so
 * each call the icon makes to the shell is kept with a copy of its record as it stood at that
 * moment. TrayFixture builds the shared main form, an owner form and the icon, and plays shell
 * notices by sending WM_TRAYNOTIFY to the icon's window with the mouse message or balloon notice
 * as lParam. RecordingMenu replaces menu tracking with an entry in the same event list the mouse
 * handlers write to, so their order can be compared. The cases cover the tip, showing and hiding,
 * mouse sequences, a restarted shell, animation, balloons, session end, minimise to tray, start-up
 * and properties by name.
 */
#include <doctest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "console/trayicon.h"
#include "ui/forms.h"
#include "ui/imglist.h"
#include "ui/menus.h"
#include "test_support.h"

namespace {

// What the shell was asked, as the record stood at the call.
struct ShellCall {
    DWORD message;
    UINT flags;
    std::wstring tip;
    std::string ansiTip;
    std::wstring balloonText, balloonTitle;
    DWORD infoFlags;
};

// Stands in for the shell for as long as it lives; the messages in `failing` are refused.
class ShellRecorder {
public:
    // The previous notify function is kept and put back by the destructor, so the recorder only
    // replaces the shell while it lives.
    ShellRecorder() : saved_(TTrayRecord::ShellNotify) {
        TTrayRecord::ShellNotify = [this](DWORD message, void* record, bool wide) -> BOOL {
            // The record is copied field by field at the call, because the icon keeps one record
            // and changes it later; `wide` tells which of the two record layouts the pointer
            // holds.
            calls.push_back(wide ? FromWide(message, *static_cast<NOTIFYICONDATAW*>(record))
                                 : FromAnsi(message, *static_cast<NOTIFYICONDATAA*>(record)));
            // A message in `failing` makes the call return FALSE (count is 0 or 1 for a set);
            // every other message succeeds.
            return !failing.count(message);
        };
    }
    ~ShellRecorder() { TTrayRecord::ShellNotify = saved_; }

    std::vector<DWORD> Messages() const {
        std::vector<DWORD> m;
        for (const ShellCall& c : calls) m.push_back(c.message);
        return m;
    }

    std::vector<ShellCall> calls;
    std::set<DWORD> failing;

private:
    static ShellCall FromWide(DWORD message, const NOTIFYICONDATAW& r) {
        CHECK(r.cbSize == 936);
        return {message, r.uFlags, r.szTip, {}, r.szInfo, r.szInfoTitle, r.dwInfoFlags};
    }
    static ShellCall FromAnsi(DWORD message, const NOTIFYICONDATAA& r) {
        CHECK(r.cbSize == 488);
        // The 8-bit record supplies only the tip, in ansiTip; its balloon text and title are left
        // empty.
        return {message, r.uFlags, {}, r.szTip, {}, {}, r.dwInfoFlags};
    }
    TTrayRecord::TNotifyFunc saved_;
};

// The first call creates a main form and adds it to Application; later calls, across all tests,
// reuse that same form.
ui::TCustomForm& MainForm() {
    if (!ui::Application->MainForm()) ui::Application->AddForm(new ui::TForm(nullptr));
    return *ui::Application->MainForm();
}

// A tray icon on a form of its own, with the shell recorded.
struct TrayFixture {
    TrayFixture() {
        // The main form has to exist before the icon, because double clicks, minimising and
        // start-up act on it.
        MainForm();
        owner = std::make_unique<ui::TForm>(nullptr);
        // The icon is created after `shell` is in place, so its first shell calls are already
        // recorded.
        tray = new ThTrayIcon(owner.get());
    }
    // Plays a shell notice: lParam carries the mouse message or the balloon notice, as the icon
    // receives them from the shell.
    LRESULT Notify(LPARAM mouseOrBalloon) {
        return SendMessageA(tray->WindowHandle(), TCustomhTrayIcon::WM_TRAYNOTIFY, 0, mouseOrBalloon);
    }
    // Declared first, so it is built before the owner and destroyed after it; the NIM_DELETE sent
    // when the owner deletes the icon is still recorded, and only then is the real notify function
    // restored.
    ShellRecorder shell;
    std::unique_ptr<ui::TForm> owner;
    ThTrayIcon* tray;  // owned by the form
};

// Notes where its menu would have been shown, instead of tracking it.
class RecordingMenu : public ui::TPopupMenu {
public:
    explicit RecordingMenu(std::vector<std::string>& events) : ui::TPopupMenu(nullptr), events_(events) {}
    // Records "menu" and returns, so the test does not block in a menu loop and can see where the
    // menu came in the event order.
    void Popup(int, int) override { events_.push_back("menu"); }

private:
    std::vector<std::string>& events_;
};

// Four characters; repeated 50 times below it makes a 200-character hint.
const std::string kChinese = "电子教室";  // GBK: two bytes a character

}  // namespace

TEST_CASE("the tip is the application title at first, then the hint cut to 127 characters") {
    ui::Application->SetTitle("Dudozuv");
    TrayFixture f;
    f.tray->SetVisible(true);
    // Before any hint is set, the tip is taken from the application title.
    CHECK(f.shell.calls.back().tip == L"Dudozuv");
    CHECK((f.shell.calls.back().flags & NIF_TIP));

    SUBCASE("a long hint") {
        // 200 characters: the tip holds only the first 127 (73 a's then 54 b's), while Hint still
        // returns all 200.
        f.tray->SetHint(std::wstring(73, L'a') + std::wstring(127, L'b'));
        CHECK(f.shell.calls.back().message == NIM_MODIFY);
        CHECK(f.shell.calls.back().tip == std::wstring(73, L'a') + std::wstring(54, L'b'));
        CHECK(f.tray->Hint().size() == 200);
    }
    SUBCASE("a long hint in the 8-bit record keeps double-byte characters whole") {
        // Wide is a static switch shared by every record; it is set back straight after the call
        // so later cases and tests use the wide record again.
        TTrayRecord::Wide = false;
        std::string hint;
        for (int i = 0; i < 50; ++i) hint += kChinese;  // 200 characters, 400 bytes
        f.tray->SetHint(hint);
        TTrayRecord::Wide = true;
        // The byte cut stops at 126, the last whole-character boundary not over 127, instead of
        // ending halfway through a character.
        CHECK(f.shell.calls.back().ansiTip.size() == 126);
        CHECK(f.shell.calls.back().ansiTip == hint.substr(0, 126));
    }
    SUBCASE("an empty hint clears the tip flag") {
        // "x" is set first so that the empty hint is a change; setting the current text again
        // sends nothing, as the last subcase shows.
        f.tray->SetHint(std::wstring(L"x"));
        f.tray->SetHint(std::wstring());
        CHECK_FALSE((f.shell.calls.back().flags & NIF_TIP));
    }
    SUBCASE("the current text again does nothing") {
        f.tray->SetHint(kChinese);
        f.shell.calls.clear();
        f.tray->SetHint(kChinese);
        // The same text given as a wide string also counts as unchanged, so neither call reaches
        // the shell.
        f.tray->SetHint(ui::ToWide(kChinese));
        CHECK(f.shell.calls.empty());
    }
    // Application is shared by all tests, so the title is cleared again.
    ui::Application->SetTitle("");
}

TEST_CASE("showing and hiding the icon") {
    struct Row {
        bool visible;
        DWORD message;
        const char* error;
    };
    // Each row is a change of visibility, the shell message it sends and the error text raised
    // when the shell refuses it.
    const Row rows[] = {{true, NIM_ADD, "STrayIconCreateError"}, {false, NIM_DELETE, "STrayIconRemoveError"}};
    for (const Row& row : rows) {
        CAPTURE(row.visible);
        TrayFixture f;
        // Hiding can only be tested on a shown icon, so it is shown first while nothing is
        // refused.
        if (!row.visible) f.tray->SetVisible(true);

        f.shell.failing = {row.message};
        f.shell.calls.clear();
        // A refused NIM_ADD or NIM_DELETE raises EOutOfResources with that row's message and
        // leaves Visible as it was.
        CHECK_THROWS_WITH_AS(f.tray->SetVisible(row.visible), row.error, ui::EOutOfResources);
        CHECK(f.tray->Visible() != row.visible);

        f.shell.failing.clear();
        f.shell.calls.clear();
        f.tray->SetVisible(row.visible);
        CHECK(f.shell.Messages().back() == row.message);
        CHECK(f.tray->Visible() == row.visible);
        CHECK((f.shell.calls.back().flags & (NIF_MESSAGE | NIF_ICON)) == (NIF_MESSAGE | NIF_ICON));

        f.shell.calls.clear();
        // Setting the visibility it already has sends nothing to the shell.
        f.tray->SetVisible(row.visible);
        CHECK(f.shell.calls.empty());
    }
}

TEST_CASE("mouse events on the icon") {
    TrayFixture f;
    std::vector<std::string> events;
    f.tray->OnMouseDown = [&](ui::TObject*, ui::TMouseButton b, ui::TShiftState s, int, int) {
        // The button is written as its number (0 left, 1 right, 2 middle in these checks) and "+"
        // means the shift state carried a button flag.
        events.push_back("down" + std::to_string(b) + (s & (ui::ssLeft | ui::ssRight | ui::ssMiddle) ? "+" : ""));
    };
    f.tray->OnMouseUp = [&](ui::TObject*, ui::TMouseButton b, ui::TShiftState, int, int) {
        events.push_back("up" + std::to_string(b));
    };
    f.tray->OnClick = [&](ui::TObject*) { events.push_back("click"); };
    f.tray->OnDblClick = [&](ui::TObject*) { events.push_back("dblclick"); };

    SUBCASE("a left click fires OnClick once, on the release, after any menu, before OnMouseUp") {
        RecordingMenu menu(events);
        f.tray->SetPopupMenu(&menu);
        // With LeftPopup the menu opens at the left release, before OnClick; without it only
        // OnClick and OnMouseUp follow the press.
        for (bool leftPopup : {false, true}) {
            CAPTURE(leftPopup);
            f.tray->SetLeftPopup(leftPopup);
            events.clear();
            f.Notify(WM_LBUTTONDOWN);
            f.Notify(WM_LBUTTONUP);
            CHECK(events == (leftPopup ? std::vector<std::string>{"down0+", "menu", "click", "up0"}
                                       : std::vector<std::string>{"down0+", "click", "up0"}));
        }
        // After showing the menu the icon has turned off its AutoPopup and named the owner form as
        // its PopupComponent.
        CHECK_FALSE(menu.AutoPopup());
        CHECK(menu.PopupComponent() == f.owner.get());
    }
    SUBCASE("a double click restores the main form when asked to, and fires OnDblClick always") {
        const std::pair<UINT, bool> rows[] = {{WM_LBUTTONDBLCLK, false},
                                              {WM_RBUTTONDBLCLK, false},
                                              {WM_MBUTTONDBLCLK, false},
                                              {WM_MBUTTONDBLCLK, true}};
        // The main form starts hidden; the only row that restores it is the last, so the earlier
        // rows all begin hidden too.
        MainForm().SetVisible(false);
        for (auto [msg, restore] : rows) {
            CAPTURE(msg);
            CAPTURE(restore);
            f.tray->SetRestoreDBClick(restore);
            events.clear();
            f.Notify(WM_LBUTTONDOWN);
            f.Notify(WM_LBUTTONUP);
            f.Notify(msg);
            f.Notify(WM_LBUTTONUP);
            CHECK(MainForm().Visible() == restore);
            // Each double-click message gives OnDblClick but no OnMouseDown and no second OnClick;
            // the release after it gives only OnMouseUp.
            CHECK(events == std::vector<std::string>{"down0+", "click", "up0", "dblclick", "up0"});
        }
    }
    SUBCASE("right and middle buttons; the right one opens the menu after its OnMouseUp") {
        RecordingMenu menu(events);
        f.tray->SetPopupMenu(&menu);
        f.Notify(WM_RBUTTONDOWN);
        f.Notify(WM_RBUTTONUP);
        f.Notify(WM_MBUTTONDOWN);
        f.Notify(WM_MBUTTONUP);
        // The right button opens the menu after its OnMouseUp; the middle button opens none.
        CHECK(events == std::vector<std::string>{"down1+", "up1", "menu", "down2+", "up2"});
    }
}

TEST_CASE("a restarted shell gets a visible icon back, not a hidden one") {
    // The shell sends this registered message to every top-level window after it restarts; the
    // icon answers only while it is visible.
    const UINT taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
    for (bool visible : {true, false}) {
        CAPTURE(visible);
        TrayFixture f;
        f.tray->SetVisible(visible);
        f.shell.calls.clear();
        SendMessageA(f.tray->WindowHandle(), taskbarCreated, 0, 0);
        CHECK(f.shell.Messages() == (visible ? std::vector<DWORD>{NIM_ADD} : std::vector<DWORD>{}));
    }
}

TEST_CASE("animation cycles through the frames of Icons") {
    TrayFixture f;
    ui::TImageList frames(nullptr);
    // Three copies of the same system icon are enough, since the test follows IconIndex rather
    // than pictures.
    for (int i = 0; i < 3; ++i) frames.AddIcon(CopyIcon(LoadIconA(nullptr, IDI_APPLICATION)));
    f.tray->SetIcons(&frames);
    int ticks = 0;
    f.tray->OnAnimate = [&](ui::TObject*) { ++ticks; };
    f.tray->SetAnimateInterval(10);
    f.tray->SetAnimate(true);
    f.tray->SetVisible(true);

    SUBCASE("one frame a step, back to the first after the last") {
        std::vector<int> seen{f.tray->IconIndex()};
        for (int i = 0; i < 4; ++i) {
            // Each step moves IconIndex one on and fires OnAnimate; after index 2 it goes back to
            // 0, so four steps from 0 give 1, 2, 0, 1.
            f.tray->AnimateStep();
            seen.push_back(f.tray->IconIndex());
        }
        CHECK(seen == std::vector<int>{0, 1, 2, 0, 1});
        CHECK(ticks == 4);
    }
    SUBCASE("the timer steps only while the icon is visible") {
        // Pumps in 50 ms slices, up to about 3 s in all, until three timer ticks have come.
        for (int i = 0; i < 60 && ticks < 3; ++i) testing::PumpMessages(50);
        CHECK(ticks >= 3);

        // Hiding stops the animation timer: no tick arrives in the next 100 ms.
        f.tray->SetVisible(false);
        ticks = 0;
        testing::PumpMessages(100);
        CHECK(ticks == 0);
    }
    SUBCASE("stopping keeps the frame shown as the static icon") {
        f.tray->AnimateStep();
        // While animating, Icon stays empty and frames come from Icons; stopping copies the frame
        // shown into Icon.
        CHECK(f.tray->Icon().Empty());
        f.tray->SetAnimate(false);
        CHECK_FALSE(f.tray->Icon().Empty());
    }
}

TEST_CASE("balloon tips") {
    TrayFixture f;
    f.tray->SetVisible(true);
    f.tray->SetBalloonTitle(std::wstring(70, L't'));
    f.tray->SetBalloonHint(std::wstring(300, L'h'));
    // The balloon title is cut to 63 characters and the text to 255.
    CHECK(f.shell.calls.back().balloonTitle == std::wstring(63, L't'));
    CHECK(f.shell.calls.back().balloonText == std::wstring(255, L'h'));

    // Each TBalloonFlags value maps to one NIIF value, sent with NIF_INFO in a NIM_MODIFY.
    const std::pair<TBalloonFlags, DWORD> flags[] = {
        {bfNone, NIIF_NONE}, {bfInfo, NIIF_INFO}, {bfWarning, NIIF_WARNING}, {bfError, NIIF_ERROR}};
    for (auto [flag, expected] : flags) {
        f.tray->SetBalloonFlags(flag);
        CHECK(f.tray->ShowBalloon());
        CHECK(f.shell.calls.back().message == NIM_MODIFY);
        CHECK((f.shell.calls.back().flags & NIF_INFO));
        CHECK(f.shell.calls.back().infoFlags == expected);
    }

    std::vector<std::string> events;
    f.tray->OnBalloonHintShow = [&](ui::TObject*) { events.push_back("show"); };
    f.tray->OnBalloonHintHide = [&](ui::TObject*) { events.push_back("hide"); };
    f.tray->OnBalloonHintTimeout = [&](ui::TObject*) { events.push_back("timeout"); };
    f.tray->OnBalloonHintClick = [&](ui::TObject*) { events.push_back("click"); };
    struct Row {
        LPARAM notice;
        const char* event;
        bool clearsBalloon;
    };
    const Row rows[] = {{NIN_BALLOONSHOW, "show", false},
                        {NIN_BALLOONUSERCLICK, "click", false},
                        {NIN_BALLOONHIDE, "hide", true},
                        {NIN_BALLOONTIMEOUT, "timeout", true}};
    for (const Row& row : rows) {
        CAPTURE(row.event);
        // ShowBalloon before each notice sets NIF_INFO again, so each row starts from a shown
        // balloon.
        f.tray->ShowBalloon();
        events.clear();
        f.Notify(row.notice);
        CHECK(events == std::vector<std::string>{row.event});
        // Hide and timeout drop NIF_INFO from the icon's stored wide record; show and click leave
        // it set.
        CHECK(bool(f.tray->Record().WideRecord().uFlags & NIF_INFO) == !row.clearsBalloon);
    }
}

TEST_CASE("end of the Windows session") {
    TrayFixture f;
    f.tray->SetVisible(true);
    f.shell.calls.clear();
    // The query returns 1, letting the session end, and touches nothing.
    CHECK(SendMessageA(f.tray->WindowHandle(), WM_QUERYENDSESSION, 0, 0) == 1);
    // wParam 0 means the session is not ending after all, so the icon stays; with 1 the icon is
    // deleted from the shell.
    SendMessageA(f.tray->WindowHandle(), WM_ENDSESSION, 0, 0);
    CHECK(f.shell.calls.empty());
    SendMessageA(f.tray->WindowHandle(), WM_ENDSESSION, 1, 0);
    CHECK(f.shell.Messages() == std::vector<DWORD>{NIM_DELETE});
}

TEST_CASE("the owner's minimise goes to the tray, and its messages are its own again on destruction") {
    MainForm().SetVisible(true);
    ShellRecorder shell;
    ui::TForm owner(nullptr);
    std::vector<UINT> seen;
    // The owner's WindowProc records what reaches it, which shows whether the icon's hook passed a
    // message on.
    owner.WindowProc = [&seen](ui::TMessage& m) { seen.push_back(m.Msg); };
    auto* tray = new ThTrayIcon(&owner);
    ui::TMessage minimize{WM_SYSCOMMAND, SC_MINIMIZE, 0, 0};

    owner.Deliver(minimize);
    // With MinimizeToTray off, SC_MINIMIZE goes on to the owner unchanged.
    CHECK(seen == std::vector<UINT>{WM_SYSCOMMAND});  // not switched on: passed on

    int fired = 0;
    tray->SetMinimizeToTray(true);
    tray->OnMinimizeToTray = [&](ui::TObject*) { ++fired; };
    seen.clear();
    owner.Deliver(minimize);
    // Switched on, the hook keeps the message from the owner, sets Result to 1, fires
    // OnMinimizeToTray once, hides the main form and shows the icon.
    CHECK(seen.empty());
    CHECK(minimize.Result == 1);
    CHECK(fired == 1);
    CHECK_FALSE(MainForm().Visible());
    CHECK(tray->Visible());

    shell.calls.clear();
    delete tray;
    // Deleting the icon removes it from the shell and unhooks the owner, so the next minimise
    // reaches the owner's WindowProc again.
    CHECK(shell.Messages() == std::vector<DWORD>{NIM_DELETE});
    seen.clear();
    owner.Deliver(minimize);
    CHECK(seen == std::vector<UINT>{WM_SYSCOMMAND});
    // The main form is shared by all tests and is left hidden.
    MainForm().SetVisible(false);
}

TEST_CASE("start in the tray") {
    // Each pass resets the shared main form and ShowMainForm, since the previous pass changed
    // them.
    for (bool toTray : {false, true}) {
        CAPTURE(toTray);
        MainForm().SetVisible(true);
        ui::Application->SetShowMainForm(true);
        TrayFixture f;
        f.tray->SetStartupToTray(toTray);
        std::optional<bool> asked;
        f.tray->OnStartup = [&](ui::TObject*, bool& show) { asked = show; };
        // Loaded applies StartupToTray: OnStartup gets show as its opposite, and ShowMainForm and
        // the main form's visibility follow show.
        f.tray->Loaded();
        CHECK(asked == std::optional<bool>(!toTray));
        CHECK(ui::Application->ShowMainForm() == !toTray);
        CHECK(MainForm().Visible() == !toTray);
    }
    ui::Application->SetShowMainForm(true);
    MainForm().SetVisible(false);
}

TEST_CASE("published properties by name") {
    TrayFixture f;
    // Each value written by name must read back as written, including an enum by its name and a
    // multibyte hint.
    const std::pair<const char*, const char*> props[] = {
        {"Animate", "True"},          {"AnimateInterval", "250"},  {"Hint", "Dudozuv电子教室教师端"},
        {"RestoreDBClick", "False"},  {"BalloonHint", "text"},     {"BalloonTitle", "title"},
        {"BalloonTimeout", "5000"},   {"BalloonFlags", "bfWarning"}, {"IconIndex", "2"},
        {"LeftPopup", "True"},        {"MinimizeToTray", "True"},  {"StartupToTray", "True"},
        {"Visible", "True"}};
    for (auto [name, value] : props) {
        CAPTURE(name);
        CHECK(f.tray->SetPropText(name, value));
        CHECK(f.tray->GetPropText(name) == std::optional<std::string>(value));
    }
    CHECK(f.tray->InheritsFrom("TCustomhTrayIcon"));
    // A name that is no TBalloonFlags value is refused with EConvertError.
    CHECK_THROWS_AS(f.tray->SetPropText("BalloonFlags", "bfLoud"), ui::EConvertError);
}
