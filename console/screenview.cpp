// The screen work is done by two outside programs: Vuzaz broadcasts the teacher's screen, and
// Rodure shows one student's screen here, once that student agreed over the request channel.
// Winsock's headers must come before anything that brings in windows.h.
#include "net/tcpclient.h"
#include "net/antifreeze.h"

#include <shellapi.h>
#include <tlhelp32.h>

#include "main.h"

namespace console {

using ui::String;

namespace {

constexpr int kScreenRequestPort = 9980;
constexpr int kMaxProcessEntries = 99;
constexpr char kBroadcastProgram[] = "Vuzaz.exe";
constexpr char kViewProgram[] = "Rodure.exe";

// Terminates every process of the broadcast program among the first entries of the process
// list; tells whether the walk saw the whole list.
bool TerminateBroadcastPrograms() {
    ui::TKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPALL, 0));
    if (!snapshot) return false;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    bool more = Process32First(snapshot.Get(), &entry);
    for (int seen = 0; more && seen < kMaxProcessEntries; ++seen) {
        if (ui::ExtractFileName(entry.szExeFile) == kBroadcastProgram) {
            ui::TKernelHandle process(OpenProcess(PROCESS_ALL_ACCESS, TRUE, entry.th32ProcessID));
            if (process) TerminateProcess(process.Get(), 0);
        }
        more = Process32Next(snapshot.Get(), &entry);
    }
    return !more;
}

}  // namespace

void TForm1::BindScreenView() {
    IdAntiFreeze1->SetActive(true);
    cTcpmsg->OnConnected = [this](ui::TObject* s) { cTcpmsgConnected(s); };
    startBroad->OnClick = [this](ui::TObject* s) { startBroadClick(s); };
    stopBroad->OnClick = [this](ui::TObject* s) { stopBroadClick(s); };
    N2->OnClick = [this](ui::TObject* s) { N2Click(s); };
    N10->OnClick = [this](ui::TObject* s) { N10Click(s); };
    watchTimer->OnTimer = [this](ui::TObject* s) { watchTimerTimer(s); };
}

void TForm1::startBroadClick(ui::TObject*) {
    ShellExecuteA(Handle(), "open", VuzazExePath.c_str(), "-s", "", SW_SHOWNORMAL);
    stopBroad->SetEnabled(true);
    startBroad->SetEnabled(false);
    QueueCommand("STARTBROAD");
}

// The students are not told: their broadcast window closes when the stream stops.
void TForm1::stopBroadClick(ui::TObject*) {
    startBroad->SetEnabled(true);
    stopBroad->SetEnabled(false);
    if (TerminateBroadcastPrograms()) ViewTarget.clear();
}

// Viewing a student's screen and broadcasting the teacher's would both need the screen
// programs at once.
void TForm1::N2Click(ui::TObject*) {
    if (stopBroad->Enabled()) {
        ShowMessage("请先停止广播后再使用此功能");
        return;
    }
    ControlMode = true;
    startBroad->SetEnabled(false);
    RequestScreen();
}

// A presentation goes out through the running broadcast.
void TForm1::N10Click(ui::TObject*) {
    if (startBroad->Enabled()) {
        ShowMessage("请先开始广播后再使用此功能");
        return;
    }
    PresentMode = true;
    RequestScreen();
}

// The request runs inside the connect. One that shows no screen, because the student cannot
// be reached or declines, leaves the console idle, so that the broadcast can still be started.
void TForm1::RequestScreen() {
    if (SelectedStudent < 1 || SelectedStudent > StudentCount) return;
    cTcpmsg->SetPort(kScreenRequestPort);
    cTcpmsg->SetHost(StudentIPs[SelectedStudent - 1]);
    try {
        cTcpmsg->Disconnect();
        cTcpmsg->Connect();
    } catch (const ui::Exception&) {
        cTcpmsg->Disconnect();
        EaPopup->ShowPopup("系统提示", "连接到[" + StudentNames[SelectedStudent - 1] + "]失败.", 5);
    }
    if (ViewTarget.empty()) EndScreenRequest();
}

void TForm1::cTcpmsgConnected(ui::TObject*) {
    const bool viewing = !ViewTarget.empty();
    String request;
    if (PresentMode)
        request = viewing ? "STOPV" : "VIEW";
    else if (ControlMode)
        request = viewing ? "STOPC" : "CONTROL";
    cTcpmsg->WriteLn(request);
    const String answer = cTcpmsg->ReadLn();
    if (answer == "READY") {
        ViewTarget = StudentIPs[SelectedStudent - 1];
        receiveScreen();
    } else if (answer == "DONE") {
        ViewTarget.clear();
    }
    cTcpmsg->Disconnect();
}

// Rodure reads the student's address from config2.tmp and leaves noscreen.tmp when its window
// closes.
void TForm1::receiveScreen() {
    ui::TStringList config;
    config.Add("broadip=" + ViewTarget);
    config.Add("broadsocket=4500");
    config.SaveToFile(ExeDir + "config2.tmp");
    ShellExecuteA(Handle(), "open", kViewProgram, "-s", "", SW_SHOWNORMAL);
    watchTimer->SetEnabled(true);
}

// The student is asked to stop sharing its screen; one that cannot be reached any more has
// stopped anyway, so the console is idle again either way.
void TForm1::watchTimerTimer(ui::TObject*) {
    const String marker = ExeDir + "noscreen.tmp";
    if (!ui::FileExists(marker)) return;
    ui::DeleteFile(marker);
    watchTimer->SetEnabled(false);
    cTcpmsg->SetPort(kScreenRequestPort);
    cTcpmsg->SetHost(ViewTarget);
    try {
        cTcpmsg->Connect();
    } catch (const ui::Exception&) {
        cTcpmsg->Disconnect();
    }
    N2->SetEnabled(true);
    N10->SetEnabled(true);
    EndScreenRequest();
}

// While the broadcast runs its start button stays off.
void TForm1::EndScreenRequest() {
    startBroad->SetEnabled(!stopBroad->Enabled());
    ControlMode = false;
    PresentMode = false;
}

}  // namespace console
