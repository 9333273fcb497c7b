// The hidden start of the updater: its schedule, its server list and the check whether the
// server has newer program files.
#include "datetime.h"
#include "inifile.h"
#include "killprocess.h"
#include "programfolder.h"
#include "schedule.h"
#include "ui/sysutils.h"
#include "wizard.h"

namespace updater {

namespace {
constexpr char kFrequency[] = "15";
}

// Whatever goes wrong here, the program must not stay behind hidden: it says so and ends.
void TForm_Update::FormCreate(ui::TObject*) {
    try {
        StartUp();
    } catch (const std::exception& e) {
        ui::ShowException(e);
        ui::Application->Terminate();
    }
}

void TForm_Update::StartUp() {
    AppDir = ui::ExtractFilePath(ui::ExeFileName());
    ui::Application->SetShowMainForm(false);
    const bool noSchedule = !ui::FileExists(AppDir + "autoupdate.ini");
    const bool marker = ui::FileExists(AppDir + "upgrade.tmp");
    if (!FollowSchedule(noSchedule, marker)) {
        ui::Application->Terminate();
        return;
    }
    SetBorderIcons(ui::biSystemMenu);
    LoadSkin();
    FileList.Clear();
    Notebook_step->SetPageIndex(0);
    ListBox_servers->ItemsClear();
    Edt_url->SetReadOnly(true);
    Edt_url->SetColor(ui::clBtnFace);
    ReadUpdateConfig();
    if (CheckForUpdate()) AskToUpdate();
    else ReportNothingNewer(noSchedule, marker);
}

// False when the schedule says that it is too early for another check.
bool TForm_Update::FollowSchedule(bool noSchedule, bool marker) {
    if (noSchedule) {
        WriteScheduleNow();
        return true;
    }
    if (marker) {
        ui::DeleteFile(AppDir + "upgrade.tmp");
        return true;
    }
    const auto schedule = TUpdateSchedule::Read(AppDir + "autoupdate.ini");
    return !schedule || !schedule->Waits(TDateTime::Now());
}

void TForm_Update::WriteScheduleNow() {
    WriteUpdateSchedule(AppDir + "autoupdate.ini", ui::FormatDateTime("yyyy-mm-dd hh:nn:ss", ui::Now()), kFrequency);
}

// The servers in the order of the file; the first one is the one checked at start.
void TForm_Update::ReadUpdateConfig() {
    const TIniFile config(AppDir + "update.ini");
    SubSys = config.ReadString("update", "SubSys", "");
    ui::TStringList servers;
    config.ReadSectionValues("server", servers);
    for (int i = 0; i < servers.Count(); ++i) {
        const size_t eq = servers[i].find('=');
        ListBox_servers->ItemsAdd(servers[i].substr(0, eq));
        if (i == 0) Edt_url->SetText(eq == String::npos ? String() : servers[i].substr(eq + 1));
    }
}

void TForm_Update::AskToUpdate() {
    const int answer = ui::ShowMessageBox(nullptr, "检测到有新版本程序,需要关闭当前主程序升级,继续吗",
                                          "Dudozuv网络教室", MB_YESNO | MB_ICONQUESTION);
    if (answer != IDYES) {
        ui::Application->Terminate();
        return;
    }
    for (const char* program : {"STUDENT.EXE", "TEACHER.EXE", "VUZAZ.EXE"}) KillProcessByName(program);
    ui::Application->SetShowMainForm(true);
}

// A check that failed has said so already and leaves the schedule as it was, so that the next
// start tries again. The message comes before the end is asked for: a message box that finds
// the request to end in its queue closes at once.
void TForm_Update::ReportNothingNewer(bool noSchedule, bool marker) {
    if (!noSchedule && !checkFailed_ && !ui::Application->Terminated()) {
        if (!marker) WriteScheduleNow();
        ShowMessage("当前程序已经是最新版本,不需要升级！");
    }
    ui::Application->Terminate();
}

bool TForm_Update::CheckForUpdate() {
    FileList.Clear();
    if (!FetchUpdateList()) return false;
    TIniFile(AppDir + "update\\update.ini").ReadSections(FileList);
    for (int i = 0; i < FileList.Count(); ++i) {
        const String& name = FileList[i];
        if (!StaysInProgramFolder(name)) continue;
        if (!ui::FileExists(AppDir + name)) {
            ShowMessage(name + "文件丢失，请重新下载本软件.");
            ui::Application->Terminate();
            return false;
        }
        try {
            if (IsNewer(name)) return true;
        } catch (const std::exception&) {
            // A file whose time cannot be read is left out of the comparison.
        }
    }
    return false;
}

bool TForm_Update::FetchUpdateList() {
    checkFailed_ = false;
    HTTPFiles->SetBody(AppDir + "update\\update.ini");
    try {
        const String url = Edt_url->GetText();
        if (url.empty() || url.back() != '/') Edt_url->SetText(url + "/");
        HTTPFiles->Get(Edt_url->GetText() + SubSys + ".ini");
        return true;
    } catch (const std::exception&) {
        ui::ShowMessageBox(WindowHandle(), "读取更新文件出错.", "错误提示", MB_ICONERROR | MB_OK);
        checkFailed_ = true;
        return false;
    }
}

// Throws when the local file cannot be opened or the list's date is no date.
bool TForm_Update::IsNewer(const String& name) const {
    const TDateTime local = TDateTime::FileAge(AppDir + name);
    const String text = TIniFile(AppDir + "update\\update.ini").ReadString(name, "datetime", "1900-1-1");
    const auto remote = TDateTime::TryParse(text);
    if (!remote) throw ui::EConvertError("'" + text + "' is not a valid date and time");
    return *remote > local;
}

void TForm_Update::ListBox_serversClick(ui::TObject*) {
    Edt_url->SetText("");
    const int selected = ListBox_servers->ItemIndex();
    if (selected < 0) return;
    const TIniFile config(AppDir + "update.ini");
    Edt_url->SetText(config.ReadString("server", ListBox_servers->Items()[selected], "http://"));
}

// As the class library shows a plain message: the program's title over it, an OK button.
void TForm_Update::ShowMessage(const String& text) {
    ui::ShowMessageBox(WindowHandle(), text, ui::Application->Title(), MB_OK);
}

}  // namespace updater
