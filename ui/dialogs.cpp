/*
 * Shows the platform's open-file dialog for a TOpenDialog. Execute calls the replaceable
 * ExecuteFunc. By default, that copies the component's file name, filter, folder and title into an
 * OPENFILENAMEA, runs GetOpenFileNameA, and writes the chosen path back into FileName only when
 * the user picks a file.
 */
#include "dialogs.h"

#include <commdlg.h>

#include <vector>

namespace ui {

UI_DEFINE_CLASS(TOpenDialog, TComponent::StaticClass(),
                PropStr<TOpenDialog>("InitialDir", &TOpenDialog::InitialDir, &TOpenDialog::SetInitialDir),
                PropStr<TOpenDialog>("FileName", &TOpenDialog::FileName, &TOpenDialog::SetFileName),
                PropStr<TOpenDialog>("Filter", &TOpenDialog::Filter, &TOpenDialog::SetFilter),
                PropStr<TOpenDialog>("Title", &TOpenDialog::Title, &TOpenDialog::SetTitle))

namespace {

// The platform wants the filter's parts ended by NULs and the whole by one more.
std::vector<char> PlatformFilter(const String& filter) {
    std::vector<char> out(filter.begin(), filter.end());
    for (char& c : out)
        if (c == '|') c = '\0';
    // The first added NUL ends the last part and the second ends the list, so "Text|*.txt" becomes
    // "Text", NUL, "*.txt", NUL, NUL.
    out.insert(out.end(), 2, '\0');
    return out;
}

// Whichever of our windows is active owns the dialog, so that it stays in front of it.
HWND DialogOwner() {
    HWND active = GetActiveWindow();
    // A window of another thread is not used as owner; the dialog then has no owner.
    return active && GetWindowThreadProcessId(active, nullptr) == GetCurrentThreadId() ? active : nullptr;
}

bool ShowPlatformDialog(TOpenDialog& dialog) {
    std::vector<char> file(MAX_PATH * 4, '\0');
    const String initial = dialog.FileName();
    // The buffer is already zeroed and at most size minus one characters are copied, so the text
    // always stays terminated; a longer name is cut short.
    initial.copy(file.data(), file.size() - 1);
    // These locals hold the buffers that ofn points into, so they must live until GetOpenFileNameA
    // returns.
    const std::vector<char> filter = PlatformFilter(dialog.Filter());
    const String initialDir = dialog.InitialDir();
    const String title = dialog.Title();

    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = DialogOwner();
    ofn.lpstrFilter = dialog.Filter().empty() ? nullptr : filter.data();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = DWORD(file.size());
    ofn.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
    ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    // On cancel or failure FileName keeps its earlier value.
    if (!GetOpenFileNameA(&ofn)) return false;
    dialog.SetFileName(file.data());
    return true;
}

}  // namespace

// Tests replace this chooser; every Execute goes through it.
TOpenDialogFunc TOpenDialog::ExecuteFunc = ShowPlatformDialog;

bool TOpenDialog::Execute() { return ExecuteFunc(*this); }

}  // namespace ui
