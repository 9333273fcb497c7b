// Stopping the product's programs: by file name, only when that file lies in the current
// folder, every running copy wherever it runs from.
#include <doctest.h>

#include <vector>

#include "test_support.h"
#include "ui/sysutils.h"
#include "updater/killprocess.h"

using ui::String;

namespace {

// Two folders of the test's own: "here" is made the current folder, "there" holds running
// copies of the recorder under the names the test gives.
class KillWorld {
public:
    KillWorld() {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        root_ = String(temp) + "kill-test\\";
        for (const char* dir : {"", "here", "there"}) CreateDirectoryA((root_ + dir).c_str(), nullptr);
        GetCurrentDirectoryA(MAX_PATH, saved_);
        SetCurrentDirectoryA((root_ + "here").c_str());
    }
    ~KillWorld() {
        for (PROCESS_INFORMATION& p : started_) {
            TerminateProcess(p.hProcess, 1);
            WaitForSingleObject(p.hProcess, 5000);
            CloseHandle(p.hProcess);
            CloseHandle(p.hThread);
        }
        SetCurrentDirectoryA(saved_);
        for (const String& f : files_) DeleteFileA(f.c_str());
        for (const char* dir : {"here", "there", ""}) RemoveDirectoryA((root_ + dir).c_str());
    }

    void FileHere(const String& name) { Copy(root_ + "here\\" + name); }

    // Starts a copy of the recorder named so, which stays alive for a while; returns its slot.
    size_t Run(const String& name) {
        const String exe = root_ + "there\\" + name;
        Copy(exe);
        String line = "\"" + exe + "\" -wait 30000";
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        REQUIRE(CreateProcessA(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
        WaitForInputIdle(pi.hProcess, 2000);
        started_.push_back(pi);
        return started_.size() - 1;
    }

    bool Ended(size_t slot, DWORD waitMs) const {
        return WaitForSingleObject(started_[slot].hProcess, waitMs) == WAIT_OBJECT_0;
    }

private:
    void Copy(const String& to) {
        CopyFileA((ui::ExtractFilePath(ui::ExeFileName()) + "recorder.exe").c_str(), to.c_str(), FALSE);
        files_.push_back(to);
        files_.push_back(to + ".log");
    }

    String root_;
    char saved_[MAX_PATH];
    std::vector<String> files_;
    std::vector<PROCESS_INFORMATION> started_;
};

}  // namespace

TEST_CASE("KillProcessByName ends every copy of a program whose file lies in the current folder") {
    KillWorld world;
    world.FileHere("updkill.exe");
    const size_t first = world.Run("updkill.exe");
    const size_t second = world.Run("UpdKill.exe");
    const size_t other = world.Run("updkeep.exe");
    updater::KillProcessByName("UPDKILL.EXE");
    CHECK(world.Ended(first, 5000));
    CHECK(world.Ended(second, 5000));
    CHECK_FALSE(world.Ended(other, 200));

    // No file of that name here: the running program stays.
    updater::KillProcessByName("UPDKEEP.EXE");
    CHECK_FALSE(world.Ended(other, 500));
}
