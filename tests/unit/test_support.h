// Helpers shared by the unit tests: the program folder the console derives its paths from,
// and scripted answers to message boxes.
#pragma once

#include <windows.h>

#include <deque>
#include <string>
#include <vector>

#include "ui/forms.h"
#include "ui/sysutils.h"

namespace testing {

// A path below the repository's folder, as Wine reaches it (through drive Z:). The source
// tree is where this header stands, which __FILE__ tells.
inline ui::String RepoPath(const ui::String& relative) {
    ui::String file = __FILE__;
    for (int i = 0; i < 3; ++i) file = file.substr(0, file.find_last_of("/\\"));
    ui::String path = file + "/" + relative;
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// The bytes of a file, or "<missing>" when it cannot be opened.
inline ui::String ReadFileBytes(const ui::String& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    ui::String s(GetFileSize(h, nullptr), '\0');
    DWORD n = 0;
    ReadFile(h, s.data(), DWORD(s.size()), &n, nullptr);
    CloseHandle(h);
    s.resize(n);
    return s;
}

// The names of the files (not folders) in a folder whose path ends in '\\'.
inline std::vector<ui::String> FileNames(const ui::String& folder) {
    std::vector<ui::String> names;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (FindNextFileA(h, &found));
    FindClose(h);
    return names;
}

// The folder of the test program, which the console takes as its program folder. Files put
// here are removed again when the test ends.
class ProgramFolder {
public:
    ProgramFolder() : path_(ui::ExtractFilePath(ui::ExeFileName())) {}
    ~ProgramFolder() {
        for (const auto& name : touched_) ui::DeleteFile(path_ + name);
    }
    const ui::String& Path() const { return path_; }
    // Writes the file with these bytes, or removes it for nullptr.
    void Put(const ui::String& name, const char* content) {
        touched_.push_back(name);
        ui::DeleteFile(path_ + name);
        if (!content) return;
        HANDLE h = CreateFileA((path_ + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD n;
        WriteFile(h, content, DWORD(strlen(content)), &n, nullptr);
        CloseHandle(h);
    }
    void Remove(const ui::String& name) { Put(name, nullptr); }
    ui::String Read(const ui::String& name) const {
        touched_.push_back(name);
        return ReadFileBytes(path_ + name);
    }

private:
    ui::String path_;
    mutable std::vector<ui::String> touched_;
};

struct AskedBox {
    ui::String text, caption;
    UINT flags;
};

// Answers message boxes from a script instead of waiting for a person; IDCANCEL when the
// script runs out.
class AnswerMessageBoxes {
public:
    explicit AnswerMessageBoxes(std::deque<int> answers) : saved_(ui::TApplication::MessageBoxFunc) {
        ui::TApplication::MessageBoxFunc = [this, answers](HWND, const ui::String& text,
                                                           const ui::String& caption, UINT flags) mutable {
            asked_.push_back({text, caption, flags});
            if (answers.empty()) return IDCANCEL;
            int a = answers.front();
            answers.pop_front();
            return a;
        };
    }
    ~AnswerMessageBoxes() { ui::TApplication::MessageBoxFunc = saved_; }
    const std::vector<AskedBox>& Asked() const { return asked_; }

private:
    ui::TMessageBoxFunc saved_;
    std::vector<AskedBox> asked_;
};

// A test that made the application end gives the next tests a fresh one.
inline void ResetTerminated() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    ui::DoneApplication();
    ui::InitApplication();
}

// Handles what is queued for the windows of this thread, for at most the given time.
inline void PumpMessages(DWORD ms = 50) {
    DWORD end = GetTickCount() + ms;
    do {
        ui::Application->ProcessMessages();
        Sleep(5);
    } while (GetTickCount() < end);
}

}  // namespace testing
