// The updater's wizard: its window, its pages and buttons, the download of every listed file
// with a state per row, the gauge, the hand-over to update2.exe, and closing while connected.
#include "test_update_support.h"  // Winsock's headers before windows.h

#include <doctest.h>

#include <algorithm>

using testing::kDay;
using testing::LocalTimeAgo;
using testing::StartedUpdater;
using testing::TestHttpServer;
using testing::UpdaterFolder;
using ui::String;
using updater::TForm_Update;

namespace {

// Every local product file is stamped with this time; the server lists upd_a.bin with kNewer and
// the others with this same time, so only upd_a.bin is newer than its local copy.
const char kLocalTime[] = "2024-01-01 12:00:00";
const char kNewer[] = "2024-06-01 08:00:00";

// Reads the file list's item captions top to bottom, so tests can compare the rows with one
// vector.
std::vector<String> RowCaptions(const TForm_Update& form) {
    std::vector<String> rows;
    for (int i = 0; i < form.ListView_files->ItemsCount(); ++i) rows.push_back(form.ListView_files->Item(i)->Caption());
    return rows;
}

// In these tests a row in state 1 is a file that was saved (or the single no-update row), and
// state 2 is a listed file that was not saved.
std::vector<int> RowStates(const TForm_Update& form) {
    std::vector<int> states;
    for (int i = 0; i < form.ListView_files->ItemsCount(); ++i)
        states.push_back(form.ListView_files->Item(i)->StateIndex());
    return states;
}

bool Has(const std::vector<String>& names, const String& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A program folder whose update list, on the first server, names three local files of which
// the first is older than the server's copy; the server has the first and the third.
class Newer {
public:
    // The folder is set up before any StartedUpdater exists, because building the form runs the
    // start-up decision, which reads autoupdate.ini, update.ini and the first server's list.
    Newer() {
        // LastUpdate is twenty days back, with the default frequency.
        world.Schedule(LocalTimeAgo(20 * kDay));
        world.Installer();
        for (const char* name : {"upd_a.bin", "upd_b.bin", "upd_c.bin"}) world.LocalFile(name, kLocalTime);
        // The server list has two entries; list row 0 is the first server, so ListBox_servers
        // index 1 selects the second.
        world.Servers({"first=" + world.Server().Base(), "second=" + world.SecondServer().Base()});
        Serve(world.Server(), "first");
    }
    // Both servers give the same list, but the bodies say which server sent them, so a test can
    // tell where a saved file came from. upd_b.bin is never served, so fetching it fails.
    void Serve(TestHttpServer& server, const std::string& content) {
        server.SetFile("/teacher.ini", UpdaterFolder::Manifest({{"upd_a.bin", kNewer},
                                                                {"upd_b.bin", kLocalTime},
                                                                {"upd_c.bin", kLocalTime}}));
        server.SetFile("/upd_a.bin", "a from " + content);
        server.SetFile("/upd_c.bin", "c from " + content);
    }
    UpdaterFolder world;
};

bool InstallerStarted(UpdaterFolder& world) {
    const DWORD end = GetTickCount() + 10000;
    while (!ui::FileExists(world.Path("update\\update2.exe.log")) && GetTickCount() < end) testing::PumpMessages(50);
    return ui::FileExists(world.Path("update\\update2.exe.log"));
}

}  // namespace

TEST_CASE("the wizard's window and components") {
    Newer setup;
    // The IDYES answers the message box that the start-up decision shows when the server has
    // something newer.
    StartedUpdater run({IDYES});
    TForm_Update& form = run.Form();
    CHECK(form.ClassName() == "TForm_Update");
    CHECK(form.Caption() == "更新程序");
    CHECK(form.ClientWidth() == 468);
    CHECK(form.ClientHeight() == 279);
    CHECK(form.BorderStyle() == ui::bsSingle);
    CHECK(form.FormStyle() == ui::fsStayOnTop);
    CHECK(form.Position() == ui::poDesktopCenter);
    CHECK(form.Font().Name() == "宋体");
    CHECK(form.Font().Height() == -12);

    ui::TWinControl* page0 = form.Notebook_step->Page(0);
    ui::TWinControl* page1 = form.Notebook_step->Page(1);
    CHECK(form.Notebook_step->PageCount() == 2);
    CHECK(page0->Caption() == "Default");
    CHECK(page1->Caption() == "nextpage");
    struct Expect {
        const char* name;
        const char* className;
        ui::TWinControl* parent;
        // A width or height of -1 skips that check for labels, whose size follows their text; a
        // null caption skips the caption check for Edt_url, whose text is a server address.
        int left, top, width, height;  // width -1: sized by its text
        const char* caption;
        bool enabled;
    };
    const Expect controls[] = {
        {"Image1", "TImage", &form, 8, 8, 115, 229, "", true},
        {"Notebook_step", "TNotebook", &form, 131, 8, 332, 231, "", true},
        {"Label1", "TLabel", page0, 5, 8, -1, -1, "选择服务器：", true},
        {"ListBox_servers", "TListBox", page0, 2, 23, 327, 161, "", true},
        {"GroupBox1", "TGroupBox", page0, 1, 183, 329, 47, "", true},
        {"Label2", "TLabel", form.GroupBox1, 8, 20, -1, -1, "服务器地址：", true},
        {"Edt_url", "TEdit", form.GroupBox1, 80, 16, 241, 20, nullptr, true},
        {"Label3", "TLabel", page1, 5, 5, -1, -1, "升级进度：", true},
        {"ListView_files", "TListView", page1, 2, 20, 327, 165, "", true},
        {"Gauge_process", "TGauge", page1, 2, 201, 327, 19, "", true},
        {"Button1", "TButton", &form, 213, 249, 75, 25, "[&Q]退出", true},
        {"btn_pre", "TButton", &form, 299, 249, 75, 25, "[&P]上一步", false},
        {"btn_next", "TButton", &form, 384, 249, 75, 25, "[&N]下一步", true},
    };
    for (const Expect& e : controls) {
        CAPTURE(String(e.name));
        // The dynamic_cast yields null for a missing name and for a component that is not a
        // control, and REQUIRE then stops this control's checks.
        auto* c = dynamic_cast<ui::TControl*>(form.FindComponent(e.name));
        REQUIRE(c != nullptr);
        CHECK(c->ClassName() == e.className);
        CHECK(c->Parent() == e.parent);
        CHECK(c->Left() == e.left);
        CHECK(c->Top() == e.top);
        if (e.width >= 0) CHECK(c->Width() == e.width);
        if (e.height >= 0) CHECK(c->Height() == e.height);
        if (e.caption) CHECK(c->Caption() == e.caption);
        CHECK(c->Enabled() == e.enabled);
    }
    CHECK(form.ListBox_servers->ItemHeight() == 12);
    REQUIRE(form.ListView_files->ColumnsCount() == 1);
    CHECK(form.ListView_files->Column(0).Caption == "文件名");
    CHECK(form.ListView_files->Column(0).AutoSize);
    CHECK(form.ListView_files->StateImages() == form.ImageList);
    CHECK(form.ImageList->Count() == 3);
    CHECK(form.Gauge_process->BackColor() == 0xF0FBFF);
    CHECK(form.Gauge_process->ForeColor() == ui::clBlue);
    CHECK(form.Gauge_process->MaxValue() == 100);
    CHECK(form.HTTPFiles->ClassName() == "THttpClient");
    CHECK(form.FindComponent("HTTPFiles") == form.HTTPFiles);
    CHECK(form.FindComponent("ImageList") == form.ImageList);
}

TEST_CASE("the buttons follow the notebook's page") {
    Newer setup;
    StartedUpdater run({IDYES});
    TForm_Update& form = run.Form();
    // Turning to page 1 enables btn_pre. Turning back to page 0 must disable it again and
    // re-enable btn_next with its first caption, even after the caption was changed here.
    form.Notebook_step->SetPageIndex(1);
    CHECK(form.btn_pre->Enabled());
    form.btn_next->SetEnabled(false);
    form.btn_next->SetCaption("[&N]完成");
    form.Notebook_step->SetPageIndex(0);
    CHECK_FALSE(form.btn_pre->Enabled());
    CHECK(form.btn_next->Enabled());
    CHECK(form.btn_next->Caption() == "[&N]下一步");
}

TEST_CASE("the gauge runs up once, then swings between 1000 and 1999") {
    Newer setup;
    StartedUpdater run({IDYES});
    TForm_Update& form = run.Form();
    ui::TGauge& gauge = *form.Gauge_process;
    // Packets are fed by hand, so the gauge's behaviour is checked without a server. Counting from
    // 1, 1998 packets reach 1999, one below the maximum, and the next packet falls back to 1000.
    gauge.SetMaxValue(2000);
    gauge.SetProgress(1);
    int low = 2000, high = 0;
    for (int packet = 1; packet <= 5000; ++packet) {
        form.HTTPFilesPacketRecvd(form.HTTPFiles);
        if (packet == 1998) CHECK(gauge.Progress() == 1999);
        if (packet == 1999) CHECK(gauge.Progress() == 1000);
        if (packet >= 1999) {
            low = std::min(low, gauge.Progress());
            high = std::max(high, gauge.Progress());
        }
    }
    CHECK(low == 1000);
    CHECK(high == 1999);

    // At the default maximum of 100, one packet from 99 gives 0, not a midpoint.
    gauge.SetMaxValue(100);
    gauge.SetProgress(99);
    form.HTTPFilesPacketRecvd(form.HTTPFiles);
    CHECK(gauge.Progress() == 0);
}

TEST_CASE("next: every listed file is fetched from the chosen server, then update2.exe starts") {
    Newer setup;
    UpdaterFolder& world = setup.world;
    // The second server also serves the list and files, so the second subcase has somewhere to
    // download from.
    setup.Serve(world.SecondServer(), "second");
    StartedUpdater run({IDYES});
    TForm_Update& form = run.Form();
    REQUIRE(run.shown);

    SUBCASE("the first server, its second file missing") {
        int packets = 0;
        bool gaugeSetForFiles = true;
        // The hook counts packets only while the gauge maximum is 2000, which is the file-download
        // phase. It records whether btn_next then shows the downloading caption and is disabled,
        // and it still forwards to the form's own handler so the gauge keeps moving.
        form.HTTPFiles->OnPacketRecvd = [&](ui::TObject* s) {
            if (form.Gauge_process->MaxValue() == 2000) {
                ++packets;
                gaugeSetForFiles = gaugeSetForFiles && form.btn_next->Caption() == "正在下载.." &&
                                   !form.btn_next->Enabled();
            }
            form.HTTPFilesPacketRecvd(s);
        };
        form.btn_nextClick(form.btn_next);
        CHECK(packets >= 2);
        CHECK(gaugeSetForFiles);
        CHECK(RowCaptions(form) == std::vector<String>{"upd_a.bin", "upd_b.bin", "upd_c.bin"});
        CHECK(RowStates(form) == std::vector<int>{1, 2, 1});
        // The list is fetched twice, once at start-up and once on Next. After that every listed
        // file is requested, including upd_b.bin, which is not newer.
        CHECK(world.Server().Targets() ==
              std::vector<std::string>{"/teacher.ini", "/teacher.ini", "/upd_a.bin", "/upd_b.bin", "/upd_c.bin"});
        CHECK(world.SecondServer().Requests().empty());
        CHECK(world.Folder().Read("update\\upd_a.bin") == "a from first");
        CHECK(world.Folder().Read("update\\upd_c.bin") == "c from first");
        CHECK_FALSE(Has(world.UpdateFiles(), "upd_b.bin"));
        CHECK(InstallerStarted(world));
        // The log holds exactly one newline.
        CHECK(world.Folder().Read("update\\update2.exe.log") == "\n");
        CHECK_FALSE(form.Visible());
    }
    SUBCASE("the second server, chosen on the first page") {
        // Only the item index is set, and the click handler is called directly. That handler
        // copies the chosen server's address into Edt_url, and the list and files are then taken
        // from there.
        form.ListBox_servers->SetItemIndex(1);
        form.ListBox_serversClick(form.ListBox_servers);
        form.btn_nextClick(form.btn_next);
        CHECK(form.Edt_url->GetText() == world.SecondServer().Base());
        // The first server still answers the start-up list request.
        CHECK(world.Server().Targets() == std::vector<std::string>{"/teacher.ini"});
        CHECK(world.SecondServer().Targets() ==
              std::vector<std::string>{"/teacher.ini", "/upd_a.bin", "/upd_b.bin", "/upd_c.bin"});
        CHECK(world.Folder().Read("update\\upd_a.bin") == "a from second");
        CHECK(RowStates(form) == std::vector<int>{1, 2, 1});
        CHECK(InstallerStarted(world));
    }
}

TEST_CASE("next: nothing newer on the chosen server, and the finish") {
    Newer setup;
    UpdaterFolder& world = setup.world;
    // The second server lists only upd_a.bin, dated earlier than its local copy. The first
    // server's newer list still makes the wizard show at start-up.
    world.SecondServer().SetFile("/teacher.ini", UpdaterFolder::Manifest({{"upd_a.bin", "2023-01-01"}}));
    StartedUpdater run({IDYES});
    TForm_Update& form = run.Form();
    form.ListBox_servers->SetItemIndex(1);
    form.ListBox_serversClick(form.ListBox_servers);
    form.btn_nextClick(form.btn_next);
    CHECK(form.Notebook_step->PageIndex() == 1);
    // With nothing to fetch, the page shows one row with the no-update caption, and btn_next
    // becomes the finish button.
    CHECK(RowCaptions(form) == std::vector<String>{"程序不需要更新"});
    CHECK(RowStates(form) == std::vector<int>{1});
    CHECK_FALSE(form.btn_pre->Enabled());
    CHECK(form.btn_next->Enabled());
    CHECK(form.btn_next->Caption() == "[&N]完成");
    CHECK(form.Gauge_process->Progress() == form.Gauge_process->MaxValue());
    CHECK_FALSE(ui::Application->Terminated());
    // A second Next click on the finish page ends the application without starting update2.exe.
    form.btn_nextClick(form.btn_next);
    CHECK(ui::Application->Terminated());
    CHECK_FALSE(ui::FileExists(world.Path("update\\update2.exe.log")));
}

TEST_CASE("closing while connected asks first") {
    Newer setup;
    UpdaterFolder& world = setup.world;
    // upd_a.bin is held at the server, so a packet of it arrives while the connection is still
    // open and the hook can call CloseQuery mid-download.
    world.Server().SetHeld("/upd_a.bin", TestHttpServer::Ok(std::string(4000, 'a')), 100);
    // The first answer is for the start-up box and the second, IDNO, refuses the close box.
    StartedUpdater run({IDYES, IDNO});
    TForm_Update& form = run.Form();
    bool closable = true;
    form.HTTPFiles->OnPacketRecvd = [&](ui::TObject* s) {
        if (form.HTTPFiles->Body() == world.Path("update\\upd_a.bin") && closable) {
            // CloseQuery is tried once, on the first upd_a.bin packet. Release then lets the held
            // response finish.
            closable = form.CloseQuery();
            world.Server().Release();
        }
        form.HTTPFilesPacketRecvd(s);
    };
    CHECK(form.CloseQuery());
    form.btn_nextClick(form.btn_next);
    CHECK_FALSE(closable);
    // Only two boxes appear: the start-up one and the close query answered No. CloseQuery before
    // Next and after the downloads return true without asking.
    REQUIRE(run.Asked().size() == 2);
    CHECK(run.Asked()[1].text == "正在下载文件，要退出吗？");
    CHECK(run.Asked()[1].caption == "信息提示");
    CHECK(run.Asked()[1].flags == (MB_YESNO | MB_ICONQUESTION));
    CHECK(RowStates(form) == std::vector<int>{1, 2, 1});
    CHECK(form.CloseQuery());
    CHECK(run.Asked().size() == 2);
}

TEST_CASE("a name that leaves the program folder is neither compared nor fetched") {
    Newer setup;
    UpdaterFolder& world = setup.world;
    // The first name climbs out of the program folder and the third is absolute. Neither may be
    // compared with a local file or requested.
    world.Server().SetFile("/teacher.ini", UpdaterFolder::Manifest({{"..\\upd_evil.bin", kNewer},
                                                                    {"upd_a.bin", kNewer},
                                                                    {"C:\\upd_evil.bin", kNewer}}));
    // Both evil paths are served, so any request for them would show in Targets() and could write
    // a file.
    world.Server().SetFile("/../upd_evil.bin", "evil");
    world.Server().SetFile("/upd_evil.bin", "evil");
    StartedUpdater run({IDYES});
    TForm_Update& form = run.Form();
    form.btn_nextClick(form.btn_next);
    // The two escaping names end in state 2, and only upd_a.bin is requested after the two list
    // fetches.
    CHECK(RowStates(form) == std::vector<int>{2, 1, 2});
    CHECK(world.Server().Targets() ==
          std::vector<std::string>{"/teacher.ini", "/teacher.ini", "/upd_a.bin"});
    CHECK_FALSE(ui::FileExists(world.Path("upd_evil.bin")));
    CHECK(InstallerStarted(world));
}

TEST_CASE("a download that fails leaves no file that looks whole") {
    Newer setup;
    UpdaterFolder& world = setup.world;
    world.Server().SetFile("/teacher.ini", UpdaterFolder::Manifest({{"upd_a.bin", kNewer},
                                                                    {"upd_b.bin", kLocalTime},
                                                                    {"skins\\upd_c.bin", kLocalTime}}));
    // The reply promises 1000 bytes but sends fewer, so this download ends incomplete.
    world.Server().Set("/upd_b.bin", "HTTP/1.0 200 OK\r\nContent-Length: 1000\r\n\r\nthe first bytes only");
    world.Server().SetFile("/skins/upd_c.bin", "c");
    StartedUpdater run({IDYES});
    TForm_Update& form = run.Form();
    form.btn_nextClick(form.btn_next);
    CHECK(RowStates(form) == std::vector<int>{1, 2, 2});
    CHECK(InstallerStarted(world));
    std::vector<String> left = world.UpdateFiles();
    std::sort(left.begin(), left.end());
    CHECK(left == std::vector<String>{"upd_a.bin", "update.ini", "update2.exe", "update2.exe.log"});
}
