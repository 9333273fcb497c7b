/*
 * Walks a snapshot of the process list and terminates each process whose program file name
 * matches. The path of each entry is cut to its file name and put in upper case before the
 * comparison.
 */
#include "killprocess.h"

#include <windows.h>
#include <tlhelp32.h>

#include "ui/sysutils.h"

namespace updater {

namespace {
constexpr int kMaxProcesses = 99;
}

void KillProcessByName(const ui::String& upperName) {
    if (!ui::FileExists(upperName)) return;
    ui::TKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPALL, 0));
    if (!snapshot) return;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    // Counts entries visited, not matches, so the walk stops after 99 entries in all.
    int seen = 0;
    for (BOOL more = Process32First(snapshot.Get(), &entry); more && seen < kMaxProcesses;
         more = Process32Next(snapshot.Get(), &entry), ++seen) {
        if (ui::UpperCase(ui::ExtractFileName(entry.szExeFile)) != upperName) continue;
        ui::TKernelHandle process(OpenProcess(PROCESS_ALL_ACCESS, TRUE, entry.th32ProcessID));
        TerminateProcess(process.Get(), 0);
    }
}

}  // namespace updater
