// The updater's hidden start: dates, the schedule in autoupdate.ini, the marker upgrade.tmp,
// the server list in update.ini and the check of the update list against the local files.
#include "test_update_support.h"  // Winsock's headers before windows.h

#include <doctest.h>

#include "updater/datetime.h"
#include "updater/programfolder.h"
#include "updater/schedule.h"

using testing::kDay;
using testing::kHour;
using testing::LocalTimeAgo;
using testing::StartedUpdater;
using testing::UpdaterFolder;
using ui::String;
using updater::TDateTime;
using updater::TUpdateSchedule;

namespace {

// The box text shown when no listed file is newer than its local copy.
const char kNothingNewer[] = "当前程序已经是最新版本,不需要升级！";
// Given to local files and to manifest entries meant to be equal, so that only a later entry
// counts as newer.
const char kLocalTime[] = "2024-01-01 12:00:00";

// Fails the test at once when the text cannot be parsed.
TDateTime Date(const char* text) {
    auto d = TDateTime::TryParse(text);
    REQUIRE(d.has_value());
    return *d;
}

std::vector<String> Texts(const std::vector<testing::AskedBox>& boxes) {
    std::vector<String> texts;
    for (const auto& b : boxes) texts.push_back(b.text);
    return texts;
}

}  // namespace

TEST_CASE("dates read alike whatever the system's date format") {
    // Accepted: year, month and day with '-' or '/', an optional h:m or h:m:s, spaces around and a
    // tab before the time.
    for (const char* good : {"2024-01-02 03:04:05", "1900-1-1", "2024/1/2", " 2024-1-2 3:4 ", "2024-02-29",
                             "2024-1-2 23:59:59", "2024-01-02\t03:04"}) {
        CAPTURE(String(good));
        CHECK(TDateTime::TryParse(good).has_value());
    }
    // Refused: a month or day out of range, 29 February of 2023, hour 24, minute 60, a lone hour,
    // day first, trailing text, "pm", year 1500 and digits with no separators.
    for (const char* bad : {"", "yesterday", "2024-13-01", "2023-02-29", "2024-01-32", "2024-00-10",
                            "2024-01-01 24:00:00", "2024-01-01 12", "2024-01-01 12:60", "01/02/2024",
                            "2024-1-1x", "2024-01-01 12:00:00 pm", "1500-01-01", "20240101"}) {
        CAPTURE(String(bad));
        CHECK_FALSE(TDateTime::TryParse(bad).has_value());
    }
    // A date without a time means midnight.
    CHECK(Date("2024-1-2") == Date("2024-01-02 00:00:00"));
    CHECK(Date("2024-01-02 00:00:00") > Date("2024-01-01 23:59:59"));
    CHECK(Date("1900-1-1") < Date("2000-1-1"));

    struct Span {
        const char* from;
        const char* to;
        long long days;
    };
    // WholeDaysBetween counts only whole days and ignores order: 14 days 23 hours give 14, and 28
    // February 12:00 to 1 March 11:59:59 in 2024 is 1 day 23:59:59, so 1.
    const Span spans[] = {
        {"2024-01-01 00:00:00", "2024-01-15 23:00:00", 14},
        {"2024-01-01 00:00:00", "2024-01-16 00:00:00", 15},
        {"2024-01-16 00:00:00", "2024-01-01 00:00:00", 15},
        {"2024-02-28 12:00:00", "2024-03-01 11:59:59", 1},
    };
    for (const Span& s : spans) {
        CAPTURE(String(s.from));
        CHECK(Date(s.from).WholeDaysBetween(Date(s.to)) == s.days);
    }
}

TEST_CASE("the schedule is read by position, its keys without case, two digits of frequency") {
    testing::ProgramFolder folder;
    const String path = folder.Path() + "autoupdate.ini";
    const String recent = LocalTimeAgo(14 * kDay + 23 * kHour);
    const String due = LocalTimeAgo(15 * kDay);
    struct Case {
        const char* what;
        String text;
        // -1 cases check that Read gives nothing, which start-up treats as no schedule and so
        // checks.
        int waits;  // 1 waits, 0 checks, -1 no schedule read (checks)
    };
    // 14 days 23 hours is not yet 15 days, so it waits; 150 is read as 15 and waits too; 2 days
    // with frequency 1 is due.
    const Case cases[] = {
        {"14 days 23 hours, 15", "LastUpdate=" + recent + "\r\nFrequency=15\r\n", 1},
        {"15 days, 15", "LastUpdate=" + due + "\r\nFrequency=15\r\n", 0},
        {"keys in any case", "lastupdate=" + recent + "\r\nFREQUENCY=15\r\n", 1},
        {"three digits count as two", "LastUpdate=" + recent + "\r\nFrequency=150\r\n", 1},
        {"one digit", "LastUpdate=" + LocalTimeAgo(2 * kDay) + "\r\nFrequency=1\r\n", 0},
        {"key text after the tenth character is not read", "LastUpdateX" + recent + "\r\nFrequencyX15\r\n", 1},
        {"first key missing", "Last=" + recent + "\r\nFrequency=15\r\n", -1},
        {"second key missing", "LastUpdate=" + recent + "\r\nDays=15\r\n", -1},
        {"second line missing", "LastUpdate=" + recent + "\r\n", -1},
        {"no date", "LastUpdate=yesterday\r\nFrequency=15\r\n", -1},
        {"no number", "LastUpdate=" + recent + "\r\nFrequency=x5\r\n", -1},
        {"empty", "", -1},
    };
    for (const Case& c : cases) {
        CAPTURE(String(c.what));
        // ProgramFolder notes the name and deletes the file when the test ends.
        folder.Put("autoupdate.ini", c.text.c_str());
        const auto schedule = TUpdateSchedule::Read(path);
        if (c.waits < 0) {
            CHECK_FALSE(schedule.has_value());
            continue;
        }
        REQUIRE(schedule.has_value());
        CHECK(schedule->Waits(TDateTime::Now()) == bool(c.waits));
    }
    folder.Remove("autoupdate.ini");
    CHECK_FALSE(TUpdateSchedule::Read(path).has_value());

    updater::WriteUpdateSchedule(path, "2024-05-06 07:08:09", "15");
    // Written as two CRLF lines in the order LastUpdate, Frequency.
    CHECK(folder.Read("autoupdate.ini") == "LastUpdate=2024-05-06 07:08:09\r\nFrequency=15\r\n");
    // A folder that does not exist makes the write raise EFCreateError.
    CHECK_THROWS_AS(updater::WriteUpdateSchedule(folder.Path() + "no folder\\autoupdate.ini", "x", "15"),
                    ui::EFCreateError);
}

TEST_CASE("names of the update list must stay inside the program folder") {
    // Relative names with '\' or '/', parts starting with a dot, ".." only inside a longer part,
    // and multibyte names all count as inside.
    for (const char* inside : {"teacher.exe", "skins\\mxskin20.skn", "a/b.txt", "a\\.hidden\\b", "..a", "a..",
                               "升级\\说明.txt", "\x95\x5c..\\x"}) {
        CAPTURE(String(inside));
        CHECK(updater::StaysInProgramFolder(inside));
    }
    // Refused: empty, any ".." part, a leading slash, a share, a drive with or without a
    // backslash, a stream colon, a "." part and parts made only of dots and spaces.
    for (const char* outside : {"", "..", "..\\evil.txt", "../evil.txt", "sub\\..\\..\\evil.txt", "sub\\..",
                                "\\evil.txt", "/evil.txt", "\\\\server\\share\\x", "C:\\evil.txt", "C:evil.txt",
                                "a.txt:stream", ".\\x", "a\\. .\\b", "a\\...\\b"}) {
        CAPTURE(String(outside));
        CHECK_FALSE(updater::StaysInProgramFolder(outside));
    }
}

TEST_CASE("start-up follows the schedule and the marker") {
    UpdaterFolder world;
    // One server whose list gives upd_a.bin the same time as the local file, so nothing is newer
    // unless a case changes it.
    world.OneServer();
    world.LocalFile("upd_a.bin", kLocalTime);
    world.Server().SetFile("/teacher.ini", UpdaterFolder::Manifest({{"upd_a.bin", kLocalTime}}));
    const String scheduled = LocalTimeAgo(15 * kDay);

    SUBCASE("first run: schedule written, checked, nothing newer, no word") {
        // With no autoupdate.ini the run writes one for today with frequency 15, checks and shows
        // no box.
        StartedUpdater run;
        CHECK(run.ended);
        CHECK(run.Asked().empty());
        CHECK(world.Server().Targets() == std::vector<std::string>{"/teacher.ini"});
        const auto schedule = TUpdateSchedule::Read(world.Path("autoupdate.ini"));
        REQUIRE(schedule.has_value());
        CHECK(schedule->LastUpdate.WholeDaysBetween(TDateTime::Now()) == 0);
        CHECK(schedule->Frequency == 15);
    }
    SUBCASE("first run with the marker: the marker stays for the next start") {
        // On a first run the marker is not deleted.
        world.Folder().Put("upgrade.tmp", "");
        StartedUpdater run;
        CHECK(run.Asked().empty());
        CHECK(ui::FileExists(world.Path("upgrade.tmp")));
        CHECK(ui::FileExists(world.Path("autoupdate.ini")));
    }
    SUBCASE("a schedule that cannot be written: said, and the program ends") {
        // A folder at the schedule's path makes writing it fail: a stop box, no request to the
        // server, and the run ends.
        CreateDirectoryA(world.Path("autoupdate.ini").c_str(), nullptr);
        StartedUpdater run;
        RemoveDirectoryA(world.Path("autoupdate.ini").c_str());
        CHECK(run.ended);
        REQUIRE(run.Asked().size() == 1);
        CHECK(run.Asked()[0].flags == (MB_OK | MB_ICONSTOP));
        CHECK(world.Server().Requests().empty());
    }
    // Not yet due: no request and the file left byte for byte.
    SUBCASE("14 days 23 hours after the last check: ends at once") {
        const String text = "LastUpdate=" + LocalTimeAgo(14 * kDay + 23 * kHour) + "\r\nFrequency=15\r\n";
        world.Folder().Put("autoupdate.ini", text.c_str());
        StartedUpdater run;
        CHECK(run.ended);
        CHECK(run.Asked().empty());
        CHECK(world.Server().Requests().empty());
        CHECK(world.Folder().Read("autoupdate.ini") == text);
    }
    SUBCASE("15 days after: checked, told, schedule renewed") {
        // Due: the list is fetched, an MB_OK box says nothing is newer, and LastUpdate becomes
        // today.
        world.Schedule(scheduled);
        StartedUpdater run;
        CHECK(run.ended);
        CHECK(world.Server().Targets() == std::vector<std::string>{"/teacher.ini"});
        CHECK(Texts(run.Asked()) == std::vector<String>{kNothingNewer});
        CHECK(run.Asked()[0].flags == MB_OK);
        const auto schedule = TUpdateSchedule::Read(world.Path("autoupdate.ini"));
        REQUIRE(schedule.has_value());
        CHECK(schedule->LastUpdate.WholeDaysBetween(TDateTime::Now()) == 0);
    }
    SUBCASE("the marker: deleted, checked at once, told, schedule kept") {
        // The marker makes a check within an hour of the last one; it is deleted and the schedule
        // is not renewed.
        world.Schedule(LocalTimeAgo(kHour));
        world.Folder().Put("upgrade.tmp", "");
        const String before = world.Folder().Read("autoupdate.ini");
        StartedUpdater run;
        CHECK(run.ended);
        CHECK_FALSE(ui::FileExists(world.Path("upgrade.tmp")));
        CHECK(world.Server().Targets() == std::vector<std::string>{"/teacher.ini"});
        CHECK(Texts(run.Asked()) == std::vector<String>{kNothingNewer});
        CHECK(world.Folder().Read("autoupdate.ini") == before);
    }
    SUBCASE("a schedule that is no schedule lets the check go on") {
        // An unreadable date counts as no schedule, so the check runs and the result is shown.
        world.Folder().Put("autoupdate.ini", "LastUpdate=soon\r\nFrequency=15\r\n");
        StartedUpdater run;
        CHECK(run.ended);
        CHECK(world.Server().Targets() == std::vector<std::string>{"/teacher.ini"});
        CHECK(Texts(run.Asked()) == std::vector<String>{kNothingNewer});
    }
}

TEST_CASE("start-up offers the update when a listed file is newer") {
    UpdaterFolder world;
    // Two servers; the list comes from the first. The second address contains '=' to show that
    // only the first '=' splits the line.
    world.Servers({"first=" + world.Server().Base(), "second=http://10.9.9.9/a=b/"});
    world.Schedule(LocalTimeAgo(20 * kDay));
    world.LocalFile("upd_a.bin", kLocalTime);
    world.LocalFile("upd_b.bin", kLocalTime);
    // upd_b.bin is one second later than its local copy, which is enough to offer the update.
    world.Server().SetFile("/teacher.ini", UpdaterFolder::Manifest({{"upd_a.bin", kLocalTime},
                                                                    {"upd_b.bin", "2024-01-01 12:00:01"}}));
    const String before = world.Folder().Read("autoupdate.ini");

    SUBCASE("yes: the wizard shows, ready on its first page") {
        StartedUpdater run({IDYES});
        // On yes the program goes on and shows the wizard instead of ending.
        CHECK_FALSE(run.ended);
        CHECK(run.shown);
        REQUIRE(run.Asked().size() == 1);
        CHECK(run.Asked()[0].text == "检测到有新版本程序,需要关闭当前主程序升级,继续吗");
        CHECK(run.Asked()[0].caption == "Dudozuv网络教室");
        CHECK(run.Asked()[0].flags == (MB_YESNO | MB_ICONQUESTION));
        updater::TForm_Update& form = run.Form();
        CHECK(form.AppDir == world.Folder().Path());
        CHECK(form.SubSys == "teacher");
        // The file list holds every entry of the list, not only the newer one.
        CHECK(form.FileList.Items() == std::vector<String>{"upd_a.bin", "upd_b.bin"});
        CHECK(form.BorderIcons() == ui::biSystemMenu);
        CHECK(form.Notebook_step->PageIndex() == 0);
        CHECK(form.ListBox_servers->Items().Items() == std::vector<String>{"first", "second"});
        CHECK(form.Edt_url->GetText() == world.Server().Base());
        CHECK(form.Edt_url->ReadOnly());
        CHECK(form.Edt_url->Color() == ui::clBtnFace);
        // Accepting the offer leaves the schedule untouched.
        CHECK(world.Folder().Read("autoupdate.ini") == before);
    }
    SUBCASE("no: the program ends") {
        StartedUpdater run({IDNO});
        CHECK(run.ended);
        CHECK(run.Asked().size() == 1);
        CHECK(world.Folder().Read("autoupdate.ini") == before);
    }
}

TEST_CASE("the check compares the release dates of the list with the local files") {
    UpdaterFolder world;
    world.OneServer();
    // The marker is put back before each run, because every run deletes it.
    world.Folder().Put("upgrade.tmp", "");
    world.Schedule(LocalTimeAgo(kHour));
    world.LocalFile("upd_a.bin", kLocalTime);
    struct Case {
        const char* what;
        const char* section;
        const char* manifestText;
        bool newer;
    };
    // An entry without datetime counts as 1900-1-1 and so is never newer; an unreadable datetime
    // is skipped; the section name matches the file in any case; names leaving the folder or
    // carrying a drive are skipped whatever their date.
    const Case cases[] = {
        {"one second later", "upd_a.bin", "datetime=2024-01-01 12:00:01", true},
        {"a day later, short form", "upd_a.bin", "datetime=2024-1-2", true},
        {"the same second", "upd_a.bin", "datetime=2024-01-01 12:00:00", false},
        {"earlier", "upd_a.bin", "datetime=2023-12-31 23:59:59", false},
        {"no datetime: 1900-1-1", "upd_a.bin", "version=2", false},
        {"datetime no date: skipped", "upd_a.bin", "datetime=tomorrow", false},
        {"section name in another case", "UPD_A.BIN", "datetime=2024-01-01 12:00:01", true},
        {"leaves the folder", "..\\upd_a.bin", "datetime=2030-01-01", false},
        {"has a drive", "C:\\upd_a.bin", "datetime=2030-01-01", false},
    };
    for (const Case& c : cases) {
        CAPTURE(String(c.what));
        world.Folder().Put("upgrade.tmp", "");
        world.Server().SetFile("/teacher.ini", std::string("[") + c.section + "]\r\n" + c.manifestText + "\r\n");
        StartedUpdater run({IDNO});
        CHECK(run.ended);
        CHECK(Texts(run.Asked()) ==
              std::vector<String>{c.newer ? "检测到有新版本程序,需要关闭当前主程序升级,继续吗" : kNothingNewer});
    }
}

TEST_CASE("the check skips what it cannot compare and stops at a missing file") {
    UpdaterFolder world;
    world.OneServer();
    world.Schedule(LocalTimeAgo(20 * kDay));
    world.LocalFile("upd_a.bin", kLocalTime);
    world.LocalFile("upd_c.bin", kLocalTime);

    SUBCASE("a listed file missing here: said, and the program ends") {
        // upd_c.bin is listed as newer but comes after the missing file, and no offer appears, so
        // the check stops at the missing one.
        world.Server().SetFile("/teacher.ini", UpdaterFolder::Manifest({{"upd_a.bin", kLocalTime},
                                                                        {"upd_missing.bin", "2030-01-01"},
                                                                        {"upd_c.bin", "2030-01-01"}}));
        const String before = world.Folder().Read("autoupdate.ini");
        StartedUpdater run;
        CHECK(run.ended);
        CHECK(Texts(run.Asked()) == std::vector<String>{"upd_missing.bin文件丢失，请重新下载本软件."});
        CHECK(world.Folder().Read("autoupdate.ini") == before);
    }
    SUBCASE("a file that cannot be opened, or an unreadable date, is skipped") {
        world.LocalFile("upd_b.bin", kLocalTime);
        world.Server().SetFile("/teacher.ini", UpdaterFolder::Manifest({{"upd_a.bin", "2030-01-01"},
                                                                        {"upd_b.bin", "never"},
                                                                        {"upd_c.bin", "2030-01-01"}}));
        // Opened with no sharing, upd_a.bin cannot be opened by the check while `locked` lives.
        const ui::TKernelHandle locked(CreateFileA(world.Path("upd_a.bin").c_str(), GENERIC_READ, 0, nullptr,
                                                   OPEN_EXISTING, 0, nullptr));
        REQUIRE(locked);
        StartedUpdater run({IDNO});
        // upd_a.bin and upd_b.bin are skipped; the newer upd_c.bin still brings the offer.
        CHECK(Texts(run.Asked()) == std::vector<String>{"检测到有新版本程序,需要关闭当前主程序升级,继续吗"});
    }
    SUBCASE("no list from the server: said, the schedule kept for the next start") {
        // No list was put on the server in this case, so fetching it fails.
        const String before = world.Folder().Read("autoupdate.ini");
        StartedUpdater run;
        CHECK(run.ended);
        REQUIRE(run.Asked().size() == 1);
        CHECK(run.Asked()[0].text == "读取更新文件出错.");
        CHECK(run.Asked()[0].caption == "错误提示");
        CHECK(run.Asked()[0].flags == (MB_ICONERROR | MB_OK));
        CHECK(world.Folder().Read("autoupdate.ini") == before);
    }
    SUBCASE("no folder update\\ to store the list in") {
        // Without the update folder the fetched list cannot be stored, which ends in the same
        // error box.
        RemoveDirectoryA(world.Path("update").c_str());
        world.Server().SetFile("/teacher.ini", UpdaterFolder::Manifest({{"upd_a.bin", "2030-01-01"}}));
        StartedUpdater run;
        CHECK(Texts(run.Asked()) == std::vector<String>{"读取更新文件出错."});
    }
}

TEST_CASE("the server list: base addresses end in a slash, lines split at the first equals sign") {
    UpdaterFolder world;
    world.Folder().Put("upgrade.tmp", "");
    world.Schedule(LocalTimeAgo(kHour));
    world.Server().SetFile("/teacher.ini", "");
    world.Server().SetFile("/sub/teacher.ini", "");
    const String base = world.Server().Base();

    struct Case {
        String line;
        String shown;   // Edt_url after the start
        std::string target;
    };
    // A base with or without its final slash is shown with one, and the list is fetched from the
    // base plus "teacher.ini".
    const Case cases[] = {
        {"main=" + base.substr(0, base.size() - 1), base, "/teacher.ini"},
        {"main=" + base, base, "/teacher.ini"},
        {"main=" + base + "sub/", base + "sub/", "/sub/teacher.ini"},
        {"main=" + base + "sub", base + "sub/", "/sub/teacher.ini"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.line);
        world.Folder().Put("upgrade.tmp", "");
        world.Servers({c.line});
        // Requests are counted before the run so that exactly one new target can be checked.
        const size_t before = world.Server().Requests().size();
        StartedUpdater run;
        CHECK(run.Form().Edt_url->GetText() == c.shown);
        REQUIRE(world.Server().Targets().size() == before + 1);
        CHECK(world.Server().Targets().back() == c.target);
    }

    world.Servers({"first=" + base, "second=http://10.9.9.9/a=b/", "third=http://10.9.9.8/"});
    world.Folder().Put("upgrade.tmp", "");
    StartedUpdater run;
    updater::TForm_Update& form = run.Form();
    CHECK(form.ListBox_servers->Items().Items() == std::vector<String>{"first", "second", "third"});
    form.ListBox_servers->SetItemIndex(1);
    form.ListBox_serversClick(form.ListBox_servers);
    // Selecting a server shows the rest of its line after the first '=', so "a=b" stays whole.
    CHECK(form.Edt_url->GetText() == "http://10.9.9.9/a=b/");
    form.ListBox_servers->SetItemIndex(2);
    form.ListBox_serversClick(form.ListBox_servers);
    CHECK(form.Edt_url->GetText() == "http://10.9.9.8/");
    // With no server selected the address field is emptied.
    form.ListBox_servers->SetItemIndex(-1);
    form.ListBox_serversClick(form.ListBox_servers);
    CHECK(form.Edt_url->GetText() == "");
}
