// Stands in for an outside program (update2.exe, update.exe, Vuzaz.exe ...): appends one line
// with its command line to "<its own file name>.log" beside it, then stays alive for as long
// as "-wait MS" asks (so that a test can see or terminate it), and ends.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>

int main() {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    wchar_t log[MAX_PATH + 8];
    swprintf(log, MAX_PATH + 8, L"%ls.log", self);
    const wchar_t* cmd = GetCommandLineW();
    // The program's own name, quoted or not, comes first; only its arguments are recorded.
    const wchar_t* args = cmd;
    if (*args == L'"') {
        args = wcschr(args + 1, L'"');
        args = args ? args + 1 : cmd + wcslen(cmd);
    } else {
        while (*args && *args != L' ') ++args;
    }
    while (*args == L' ') ++args;
    FILE* f = _wfopen(log, L"ab");
    if (f) {
        char utf8[4096];
        int n = WideCharToMultiByte(CP_UTF8, 0, args, -1, utf8, sizeof utf8, nullptr, nullptr);
        fprintf(f, "%s\n", n > 0 ? utf8 : "");
        fclose(f);
    }
    const wchar_t* wait = wcsstr(args, L"-wait ");
    if (wait) Sleep(static_cast<DWORD>(_wtoi(wait + 6)));
    return 0;
}
