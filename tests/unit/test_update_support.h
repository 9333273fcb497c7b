// The world of the updater's unit tests: its program folder (the test program's own) with
// update.ini, autoupdate.ini, the folder update\ and the product's files, and update servers
// on the loopback address.
#pragma once

#include "test_http_server.h"  // Winsock's headers before windows.h

#include <memory>
#include <string>
#include <vector>

#include "test_support.h"
#include "ui/sysutils.h"
#include "updater/wizard.h"

namespace testing {

// The local time some seconds before now, as "yyyy-mm-dd hh:nn:ss".
inline ui::String LocalTimeAgo(long long seconds) {
    SYSTEMTIME now = ui::Now();
    FILETIME f;
    SystemTimeToFileTime(&now, &f);
    ULARGE_INTEGER t{{f.dwLowDateTime, f.dwHighDateTime}};
    t.QuadPart -= ULONGLONG(seconds) * 10000000ULL;
    f = {t.LowPart, t.HighPart};
    SYSTEMTIME then;
    FileTimeToSystemTime(&f, &then);
    return ui::FormatDateTime("yyyy-mm-dd hh:nn:ss", then);
}

constexpr long long kHour = 3600, kDay = 24 * kHour;

class UpdaterFolder {
public:
    UpdaterFolder() {
        CreateDirectoryA(Path("update").c_str(), nullptr);
        for (const char* name : {"update.ini", "autoupdate.ini", "upgrade.tmp"}) folder_.Remove(name);
        ClearUpdateFolder();
    }
    ~UpdaterFolder() {
        ClearUpdateFolder();
        RemoveDirectoryA(Path("update").c_str());
    }

    ui::String Path(const ui::String& name) const { return folder_.Path() + name; }
    ProgramFolder& Folder() { return folder_; }
    TestHttpServer& Server() { return server_; }
    TestHttpServer& SecondServer() {
        if (!second_) second_ = std::make_unique<TestHttpServer>();
        return *second_;
    }

    // update.ini with SubSys "teacher" and these [server] lines.
    void Servers(const std::vector<ui::String>& lines) {
        ui::String text = "[update]\r\nSubSys=teacher\r\n[server]\r\n";
        for (const ui::String& line : lines) text += line + "\r\n";
        folder_.Put("update.ini", text.c_str());
    }
    // update.ini with the first server alone.
    void OneServer() { Servers({"main=" + server_.Base()}); }

    // The update list teacher.ini that a server gives: one section per name with its datetime.
    static std::string Manifest(const std::vector<std::pair<ui::String, ui::String>>& files) {
        std::string text;
        for (const auto& [name, date] : files) text += "[" + name + "]\r\ndatetime=" + date + "\r\n";
        return text;
    }

    void Schedule(const ui::String& lastUpdate, const ui::String& frequency = "15") {
        folder_.Put("autoupdate.ini", ("LastUpdate=" + lastUpdate + "\r\nFrequency=" + frequency + "\r\n").c_str());
    }

    // A product file of the program folder, last written at that local time.
    void LocalFile(const ui::String& name, const ui::String& written) {
        folder_.Put(name, "local");
        SYSTEMTIME t{};
        sscanf(written.c_str(), "%hu-%hu-%hu %hu:%hu:%hu", &t.wYear, &t.wMonth, &t.wDay, &t.wHour, &t.wMinute,
               &t.wSecond);
        FILETIME local, utc;
        SystemTimeToFileTime(&t, &local);
        LocalFileTimeToFileTime(&local, &utc);
        ui::TKernelHandle file(CreateFileA(Path(name).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                           OPEN_EXISTING, 0, nullptr));
        SetFileTime(file.Get(), nullptr, nullptr, &utc);
    }

    // The names of the files in update\.
    std::vector<ui::String> UpdateFiles() const { return testing::FileNames(Path("update\\")); }

    // The installing program, played by the recorder of the test build.
    void Installer() {
        CopyFileA(Path("recorder.exe").c_str(), Path("update\\update2.exe").c_str(), FALSE);
    }

private:
    void ClearUpdateFolder() {
        for (const ui::String& name : UpdateFiles()) ui::DeleteFile(Path("update\\" + name));
    }

    ProgramFolder folder_;
    TestHttpServer server_;
    std::unique_ptr<TestHttpServer> second_;
};

// Builds the updater's window, which runs its start-up decision, and keeps what came of it;
// at the end gives the next tests a fresh application.
class StartedUpdater {
public:
    explicit StartedUpdater(std::deque<int> answers = {}) : boxes_(std::move(answers)) {
        form_.reset(new updater::TForm_Update(nullptr));
        ended = ui::Application->Terminated();
        shown = ui::Application->ShowMainForm() && !ended;
    }
    ~StartedUpdater() {
        form_.reset();
        ResetTerminated();
    }
    StartedUpdater(const StartedUpdater&) = delete;
    StartedUpdater& operator=(const StartedUpdater&) = delete;

    updater::TForm_Update& Form() { return *form_; }
    const std::vector<AskedBox>& Asked() const { return boxes_.Asked(); }

    bool ended;  // the program asked to end
    bool shown;  // the wizard shows when the message loop starts

private:
    AnswerMessageBoxes boxes_;
    std::unique_ptr<updater::TForm_Update> form_;
};

}  // namespace testing
