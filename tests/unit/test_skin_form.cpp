/*
 * Exercises the per-window skin frame against real windows. SkinnedWorld frees any earlier
 * manager, loads one dialog skin, stops the manager's timer and switches it on, and its Skin
 * helper hands over one window and pumps messages until the frame reports stSkinned. Most tests
 * build a window with RawWindow or a class-library form and record its style, menu, sizes and
 * region. They then skin it and check the changes, and finally Detach it, destroy it or free the
 * manager and check what is left. CheckLetGo is the shared proof that the frame is out of the
 * message chain while the window's own procedure still answers.
 */
#include <doctest.h>

#include <memory>

#include "skin/skindata.h"
#include "skin/skinform.h"
#include "skin/skinmanager.h"
#include "test_skin_support.h"
#include "ui/subclass.h"

using namespace skintest;
using skin::TWinSkinForm;

namespace {

// RegisterClassA is called on every RawWindow. Each call after the first returns zero because the
// class already exists, the result is ignored, and CreateWindowExA finds the class by this name.
constexpr char kRawClass[] = "SkinTestRaw";

// The manager with one dialog component of the test skin: switched on without a hook, so
// that only the windows a test hands it are skinned.
struct SkinnedWorld {
    SkinnedWorld() {
        skin::FreeSkinManager();
        data = std::make_unique<skin::TSkinData>(nullptr);
        data->BeginLoading();
        data->SkinFormtype = skin::sfDialog;
        data->Loaded();
        data->SetSkinFile(TestSkinPath("mxskin20.skn"));
        manager().PendingSkinData = nullptr;
        // With the timer stopped, an action the manager queues stays pending until a test runs it,
        // as the reload test does with DoAction.
        manager().Timer().SetEnabled(false);
        manager().Enabled = true;
    }
    ~SkinnedWorld() {
        data.reset();
        skin::FreeSkinManager();
    }
    skin::TSkinManage& manager() { return *skin::SkinManager(); }

    // Skins the window and lets it start.
    TWinSkinForm& Skin(HWND window) {
        // REQUIRE ends the test on any failure, so callers use the returned reference without
        // checks. ProcessMessages runs what skinning posted, and only after it is the frame
        // expected in stSkinned.
        REQUIRE(manager().SkinWindow(window));
        ui::Application->ProcessMessages();
        TWinSkinForm* frame = manager().FindSkinForm(window);
        REQUIRE(frame);
        REQUIRE(frame->State == skin::stSkinned);
        return *frame;
    }
    std::unique_ptr<skin::TSkinData> data;
};

struct WindowDeleter {
    void operator()(HWND h) const {
        // Some tests destroy the window themselves, so a handle that is already dead is skipped.
        if (IsWindow(h)) DestroyWindow(h);
    }
};
using WindowPtr = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDeleter>;

// The class answers everything through DefWindowProcA, so the window keeps its text "raw", whose
// length of 3 CheckLetGo expects. Windows are 300 by 200 at 100,100 unless a test moves them, as
// the hit-test one does to -700,-500.
WindowPtr RawWindow(DWORD style, HWND owner = nullptr, HMENU menu = nullptr, int x = 100, int y = 100) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kRawClass;
    RegisterClassA(&wc);
    return WindowPtr(CreateWindowExA(0, kRawClass, "raw", style, x, y, 300, 200, owner, menu,
                                     GetModuleHandleA(nullptr), nullptr));
}

SIZE ClientOf(HWND h) {
    RECT r;
    GetClientRect(h, &r);
    return {r.right, r.bottom};
}

SIZE SizeOf(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    return {r.right - r.left, r.bottom - r.top};
}

bool HasRegion(HWND h) {
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    // GetWindowRgn returns ERROR when no region is set. The empty region only receives the copy
    // and is deleted at once.
    const int kind = GetWindowRgn(h, r);
    DeleteObject(r);
    return kind != ERROR;
}

DWORD StyleOf(HWND h) { return DWORD(GetWindowLongA(h, GWL_STYLE)); }

// The frame has let go of the window, whose own procedure still answers.
void CheckLetGo(HWND h) {
    // A skinned window answers WM_SKINQUERY with 1, as the attach test checks, so 0 means the
    // frame no longer sees messages. 3 is the length of "raw", answered by DefWindowProcA.
    CHECK(SendMessageA(h, skin::WM_SKINQUERY, 0, 0) == 0);
    CHECK(SendMessageA(h, WM_GETTEXTLENGTH, 0, 0) == 3);
}

}  // namespace

TEST_CASE("skinned frame: attach strips caption and menu, detach gives every style and the menu back") {
    SkinnedWorld world;
    WindowPtr owner = RawWindow(WS_OVERLAPPED);
    // strippedOff holds the style bits that must be clear while skinned. framed says whether the
    // outer size grows by the skin's frame or stays as created.
    struct Case {
        const char* what;
        DWORD style;
        bool owned, menu;
        DWORD strippedOff;
        bool framed;
    };
    // The second case keeps WS_CAPTION on an owned window while only WS_SYSMENU and the title
    // boxes go. The last case, a bare WS_POPUP, gets no frame at all.
    const Case cases[] = {
        {"an unowned sizeable window loses its caption and its menu",
         WS_OVERLAPPEDWINDOW, false, true, WS_CAPTION, true},
        {"an owned window keeps its caption and loses its title buttons",
         WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, true, false,
         WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, true},
        {"an owned modal frame with a menu", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, true, true,
         WS_SYSMENU, true},
        {"a window without border keeps its size", WS_POPUP, false, false, 0, false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        HMENU menu = nullptr;
        // Each menu case gets a fresh menu handle, and after Detach the window must hold this very
        // handle again.
        if (c.menu) {
            menu = CreateMenu();
            AppendMenuA(menu, MF_STRING, 1, "File");
        }
        WindowPtr window = RawWindow(c.style, c.owned ? owner.get() : nullptr, menu);
        HWND h = window.get();
        const DWORD style = StyleOf(h);
        const SIZE client = ClientOf(h), size = SizeOf(h);

        TWinSkinForm& frame = world.Skin(h);
        CHECK((StyleOf(h) & c.strippedOff) == 0);
        CHECK(GetMenu(h) == nullptr);
        CHECK(ui::IsSubclassed(h, &frame));
        CHECK(SendMessageA(h, skin::WM_SKINQUERY, 0, 0) == 1);
        const SIZE skinned = SizeOf(h);
        // A framed window grows outward. The outer size is the unchanged client plus the frame's
        // width and height, the removed menu comes back as a band of SM_CYMENU height, and a
        // window region is set.
        if (c.framed) {
            CHECK(skinned.cx == client.cx + frame.Frame.Width());
            CHECK(skinned.cy == client.cy + frame.Frame.Height());
            CHECK(frame.Frame.MenuHeight == (c.menu ? GetSystemMetrics(SM_CYMENU) : 0));
            CHECK(HasRegion(h));
        } else {
            CHECK(skinned.cx == size.cx);
            CHECK(skinned.cy == size.cy);
        }
        CHECK(ClientOf(h).cx == client.cx);
        CHECK(ClientOf(h).cy == client.cy);

        // Detach must restore the style bit for bit, the same menu, no subclass and no region,
        // with the outer size back to the original.
        frame.Detach();
        CHECK(StyleOf(h) == style);
        CHECK(GetMenu(h) == menu);
        CHECK_FALSE(ui::IsSubclassed(h, &frame));
        CHECK(SendMessageA(h, skin::WM_SKINQUERY, 0, 0) == 0);
        CHECK_FALSE(HasRegion(h));
        CHECK(ClientOf(h).cx == client.cx);
        CHECK(ClientOf(h).cy == client.cy);
        CHECK(SizeOf(h).cx == size.cx);
        CHECK(SizeOf(h).cy == size.cy);
    }
}

TEST_CASE("skinned frame: a form of ours is hooked, recoloured and given back") {
    SkinnedWorld world;
    auto* form = new ui::TForm(ui::Application);
    std::unique_ptr<ui::TForm> owned(form);
    form->SetBorderStyle(ui::bsSingle);
    form->SetClientSize(240, 120);
    form->SetColor(ui::clWindow);
    HWND h = form->Handle();
    const DWORD style = StyleOf(h);

    // For a form, the frame records it as both Form and Owner and hooks its WindowProc. The form's
    // colour becomes the skin's ButtonFace while its client size stays 240 by 120.
    TWinSkinForm& frame = world.Skin(h);
    CHECK(frame.Form == form);
    CHECK(frame.Owner() == form);
    CHECK(form->WindowProcHooked(&frame));
    CHECK(form->Color() == world.data->Colours.ButtonFace);
    CHECK(form->ClientWidth() == 240);
    CHECK(form->ClientHeight() == 120);

    frame.Detach();
    CHECK_FALSE(form->WindowProcHooked(&frame));
    CHECK(form->Color() == ui::clWindow);
    CHECK(StyleOf(h) == style);
    CHECK(form->ClientWidth() == 240);
    CHECK(form->ClientHeight() == 120);
}

TEST_CASE("skinned frame: the subclass chain with other subclassers, in any order") {
    SkinnedWorld world;
    // Only the address of mine matters: it is the identifier of the other subclasser, distinct
    // from the frame's.
    static int mine;
    struct Order {
        const char* what;
        bool otherFirst;
        bool removeOtherFirst;
    };
    const Order orders[] = {
        {"another below, removed after", true, false},
        {"another below, removed before", true, true},
        {"another above, removed after", false, false},
        {"another above, removed before", false, true},
    };
    for (const Order& o : orders) {
        CAPTURE(o.what);
        WindowPtr window = RawWindow(WS_POPUP | WS_CAPTION);
        HWND h = window.get();
        int seen = 0;
        auto other = [&seen](HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
            if (msg == WM_APP) ++seen;
            return ui::DefSubclassProc(hwnd, msg, w, l);
        };
        // otherFirst installs the other subclasser before skinning, so it sits below the frame.
        // Otherwise it is added afterwards and sits above.
        if (o.otherFirst) ui::SubclassWindow(h, &mine, other);
        TWinSkinForm& frame = world.Skin(h);
        if (!o.otherFirst) ui::SubclassWindow(h, &mine, other);
        SendMessageA(h, WM_APP, 0, 0);
        CHECK(seen == 1);
        // Removing the other first must leave the frame still answering. Detaching the frame first
        // must leave the other still receiving WM_APP.
        if (o.removeOtherFirst) {
            CHECK(ui::UnsubclassWindow(h, &mine));
            CHECK(SendMessageA(h, skin::WM_SKINQUERY, 0, 0) == 1);
            frame.Detach();
        } else {
            frame.Detach();
            SendMessageA(h, WM_APP, 0, 0);
            CHECK(seen == 2);
            CHECK(ui::UnsubclassWindow(h, &mine));
        }
        CheckLetGo(h);
    }
}

TEST_CASE("skinned frame: detached from inside a message that passes through it") {
    SkinnedWorld world;
    static int mine;
    WindowPtr window = RawWindow(WS_POPUP | WS_CAPTION);
    HWND h = window.get();
    TWinSkinForm& frame = world.Skin(h);
    LRESULT queryInside = -1;
    // This subclasser is added after skinning and detaches the frame while WM_APP is passing
    // through it. The query passed on afterwards returns 0, so the rest of the chain no longer
    // holds the frame. queryInside starts at -1 so that a handler that never ran cannot pass.
    ui::SubclassWindow(h, &mine, [&](HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
        if (msg != WM_APP) return ui::DefSubclassProc(hwnd, msg, w, l);
        frame.Detach();
        queryInside = ui::DefSubclassProc(hwnd, skin::WM_SKINQUERY, 0, 0);
        return ui::DefSubclassProc(hwnd, msg, w, l);
    });
    SendMessageA(h, WM_APP, 0, 0);
    CHECK(queryInside == 0);
    CHECK_FALSE(ui::IsSubclassed(h, &frame));
    CHECK(ui::UnsubclassWindow(h, &mine));
    CheckLetGo(h);
}

TEST_CASE("skinned frame: a window destroyed while skinned") {
    SkinnedWorld world;
    WindowPtr window = RawWindow(WS_POPUP | WS_CAPTION);
    HWND h = window.get();
    TWinSkinForm& frame = world.Skin(h);
    // Destroying the window kills its frame at once, but the frame stays in the manager's list
    // until PurgeClosed.
    DestroyWindow(h);
    CHECK(frame.State == skin::stDead);
    CHECK_FALSE(frame.Subclassed());
    CHECK(world.manager().Windows().size() == 1);
    world.manager().PurgeClosed();
    CHECK(world.manager().Windows().empty());

    // A form released from inside one of its own messages: its frame waits, dead, for the purge.
    auto* form = new ui::TForm(ui::Application);
    form->SetBorderStyle(ui::bsSingle);
    form->SetClientSize(200, 100);
    TWinSkinForm& formFrame = world.Skin(form->Handle());
    // Release leaves the form's destruction to the message pump. The frame then holds no form
    // pointer while it waits.
    form->Release();
    ui::Application->ProcessMessages();
    REQUIRE(world.manager().Windows().size() == 1);
    CHECK(world.manager().Windows()[0] == &formFrame);
    CHECK(formFrame.State == skin::stDead);
    CHECK(formFrame.Form == nullptr);
    CHECK(formFrame.Owner() == nullptr);
    world.manager().PurgeClosed();
    CHECK(world.manager().Windows().empty());
}

TEST_CASE("skinned frame: the frames of raw windows still skinned go with the manager") {
    SkinnedWorld world;
    WindowPtr window = RawWindow(WS_POPUP | WS_CAPTION);
    HWND h = window.get();
    world.Skin(h);
    // Freeing the manager while the raw window is still skinned must unhook the frame and leave
    // the window alive; WindowPtr destroys it later.
    skin::FreeSkinManager();
    CheckLetGo(h);
}

TEST_CASE("skinned frame: non-client painting is back after a menu change, whatever happens in it") {
    SkinnedWorld world;
    static int mine;
    WindowPtr window = RawWindow(WS_POPUP | WS_CAPTION);
    HWND h = window.get();
    int seenOff = -1;
    // This handler is installed before skinning. It records NCPaintEnabled as it stands inside
    // CM_MENUCHANGED and then throws.
    ui::SubclassWindow(h, &mine, [&](HWND hwnd, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
        if (msg != ui::CM_MENUCHANGED) return ui::DefSubclassProc(hwnd, msg, w, l);
        seenOff = world.data->NCPaintEnabled;
        throw ui::Exception("the menu could not be rebuilt");
    });
    world.Skin(h);
    const auto saved = ui::TApplication::MessageBoxFunc;
    // The message box function is swapped for one that returns IDOK at once, so no dialog waits on
    // a user while the exception is handled. It is restored right after the message.
    ui::TApplication::MessageBoxFunc = [](HWND, const ui::String&, const ui::String&, UINT) { return IDOK; };
    SendMessageA(h, ui::CM_MENUCHANGED, 0, 0);
    ui::TApplication::MessageBoxFunc = saved;
    CHECK(seenOff == 0);
    // Painting must be switched back on even though the message ended in an exception.
    CHECK(world.data->NCPaintEnabled == 1);
}

TEST_CASE("skinned frame: hit test on a monitor left of and above the primary one") {
    SkinnedWorld world;
    // At -700,-500 the screen coordinates are negative, and MAKELPARAM packs them into 16-bit
    // halves that must be read back as signed.
    WindowPtr window = RawWindow(WS_POPUP | WS_CAPTION, nullptr, nullptr, -700, -500);
    HWND h = window.get();
    TWinSkinForm& frame = world.Skin(h);
    RECT r;
    GetWindowRect(h, &r);
    REQUIRE(r.left < 0);
    const int x = r.left + 100;
    struct Case {
        int y;
        LRESULT expected;
    };
    // Measured from the window top: row 1 is nowhere, half the top frame is caption, and 20 rows
    // below the frame is client.
    const Case cases[] = {
        {r.top + 1, HTNOWHERE},
        {r.top + frame.Frame.Top / 2, HTCAPTION},
        {r.top + frame.Frame.Top + 20, HTCLIENT},
    };
    for (const Case& c : cases) {
        CAPTURE(c.y - r.top);
        CHECK(SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(x, c.y)) == c.expected);
    }
}

TEST_CASE("skinned frame: a newly loaded skin refreshes the windows that use it") {
    SkinnedWorld world;
    WindowPtr window = RawWindow(WS_POPUP | WS_CAPTION | WS_THICKFRAME);
    HWND h = window.get();
    TWinSkinForm& frame = world.Skin(h);
    const SIZE client = ClientOf(h);
    CHECK_FALSE(frame.SysButtons.empty());
    // Setting the same file again clears the title buttons at once and queues a refresh instead of
    // rebuilding them.
    world.data->SetSkinFile(TestSkinPath("mxskin20.skn"));
    CHECK(frame.SysButtons.empty());
    CHECK(world.manager().PendingAction == skin::saRefresh);
    // After DoAction there is one button for each of the skin's title buttons. The client area is
    // kept while the outer size follows the frame.
    world.manager().DoAction();
    CHECK(frame.State == skin::stSkinned);
    CHECK(frame.SysButtons.size() == world.data->TitleButtons.size());
    CHECK(ClientOf(h).cx == client.cx);
    CHECK(ClientOf(h).cy == client.cy);
    CHECK(SizeOf(h).cx == client.cx + frame.Frame.Width());
    CHECK(SizeOf(h).cy == client.cy + frame.Frame.Height());
}

TEST_CASE("skinned frame: a window without border keeps the region it made itself") {
    SkinnedWorld world;
    WindowPtr window = RawWindow(WS_POPUP);
    HWND h = window.get();
    // SetWindowRgn takes ownership of this round region, which excludes the corner point 0,0.
    SetWindowRgn(h, CreateRoundRectRgn(0, 0, 301, 200, 4, 4), TRUE);
    TWinSkinForm& frame = world.Skin(h);
    // Both the resize to 320 by 180 and the later Detach must keep the window's own region, corner
    // still excluded.
    SetWindowPos(h, nullptr, 0, 0, 320, 180, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    REQUIRE(GetWindowRgn(h, region) != ERROR);
    CHECK_FALSE(PtInRegion(region, 0, 0));
    CHECK(PtInRegion(region, 150, 100));
    frame.Detach();
    CHECK(GetWindowRgn(h, region) != ERROR);
    CHECK_FALSE(PtInRegion(region, 0, 0));
    DeleteObject(region);
}
