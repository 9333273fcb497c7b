// File transfer of the main window: the upload server that receives the students' files, the
// final names and notices of received files, the folder they are kept in, and the opening of
// the file-send window.
#include "net/tcpserver.h"

#include <shellapi.h>

#include <memory>

#include "filesendwindow.h"
#include "filetransfer.h"
#include "main.h"

namespace console {

using ui::String;

namespace {

constexpr char kNoticeTitle[] = "Dudozuv电子教室";
constexpr int kNoticeSeconds = 10;
// A received file keeps the name it came with for this long before it takes its final name.
constexpr DWORD kRenameDelayMs = 1000;
// Timer ticks may come a little before the whole second is over.
constexpr int kTickSlackMs = 100;
// Files of one name from one student within one second are numbered up to this.
constexpr int kMaxNumber = 999;

bool NameTaken(DWORD error) { return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS; }

}  // namespace

void TForm1::BuildFileTransfer() {
    IdTCPServer1 = new net::TIdTCPServer(this);
    IdTCPServer1->SetName("IdTCPServer1");
    IdTCPServer1->SetDefaultPort(FileSendProtocol::kUploadPort);
    Uploads = new TUploadReceiver(this, IdTCPServer1);
    Uploads->SetName("Uploads");
    IdTCPServer1->OnExecute = [this](net::TIdPeerThread& t) { IdTCPServer1Execute(t); };
    IdTCPServer1->OnDisconnect = [this](net::TIdPeerThread& t) { Uploads->Disconnected(t.Connection()); };
    Uploads->OnReceived = [this](const TReceivedFile& f) { UploadReceived(f); };
    alertTimer->OnTimer = [this](ui::TObject* s) { alertTimerTimer(s); };
    N5->OnClick = [this](ui::TObject* s) { N5Click(s); };
    Button1->OnClick = [this](ui::TObject* s) { SpeedButton5Click(s); };
}

// Another program on the port leaves the console without uploads, not without the rest of
// its work.
void TForm1::StartUploadServer() {
    Uploads->SetFolder(ReceiveDir);
    try {
        IdTCPServer1->SetActive(true);
    } catch (const net::ESocketError&) {
    }
}

void TForm1::IdTCPServer1Execute(net::TIdPeerThread& AThread) { Uploads->Execute(AThread.Connection()); }

// A student known only by its address (it never announced itself, or stopping the service
// cleared its name) is named by its address.
String TForm1::UploadSenderName(const String& address) const {
    const int seat = IndexOfText(StudentIPs, address);
    return seat >= 0 && !StudentNames[seat].empty() ? StudentNames[seat] : address;
}

void TForm1::UploadReceived(const TReceivedFile& file) {
    TReceivedFile done = file;
    done.SenderName = UploadSenderName(file.SenderIP);
    done.RenameDue = GetTickCount() + kRenameDelayMs;
    Uploads->AwaitingRename.push_back(done);
    alertTimer->SetEnabled(true);
}

// Every received file whose second is over takes its final name; the timer runs on while
// files still wait.
void TForm1::alertTimerTimer(ui::TObject*) {
    auto& waiting = Uploads->AwaitingRename;
    while (!waiting.empty() && static_cast<int>(waiting.front().RenameDue - GetTickCount()) <= kTickSlackMs) {
        const TReceivedFile file = waiting.front();
        waiting.pop_front();
        GiveFinalName(file);
    }
    alertTimer->SetEnabled(!waiting.empty());
}

// The sender's name comes from the student program: it must not lead the file out of the
// folder. A final name that is taken already (the same student sent a file of the same name
// within the same second) is numbered, so that no completed upload keeps its working name;
// the log line and the notice name the file as it is then called.
void TForm1::GiveFinalName(const TReceivedFile& file) {
    const String prefix = String("[").append(SafeNamePart(file.SenderName)).append("]") +
                          ui::FormatDateTime("hhnnss", ui::Now()) + "_";
    String name = file.FileName;
    for (int n = 2; !MoveFileA(file.StoredPath.c_str(), (ReceiveDir + prefix + name).c_str()); ++n) {
        if (!NameTaken(GetLastError()) || n > kMaxNumber) {
            name = ui::ExtractFileName(file.StoredPath);
            break;
        }
        name = NumberedName(file.FileName, n);
    }
    Uploads->Released(file.StoredPath);
    LogBatch->Append(file.SenderName + "[" + file.SenderIP + "]发送了文件[" + name + "]  " + file.Time);
    EaPopup->ShowPopup(kNoticeTitle, "收到" + file.SenderName + "发送的文件[" + name + "]", kNoticeSeconds);
}

void TForm1::N5Click(ui::TObject*) {
    ShellExecuteA(Handle(), "open", ReceiveDir.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void TForm1::SpeedButton5Click(ui::TObject*) {
    if (StudentIPs[0].empty()) {
        ShowMessage("不能发送文件,没有学生上线！");
        return;
    }
    ui::TStringList receivers;
    for (int i = 0; i < kSeatTableSize && !StudentIPs[i].empty(); ++i) receivers.Add(StudentIPs[i]);
    receivers.SaveToFile(ExeDir + "iplist.tmp");
    std::unique_ptr<Tfrm_Server> window(new Tfrm_Server(this));
    window->serverPort->SetText(ui::IntToStr(FileSendProtocol::kStudentPort));
    window->ShowModal();
}

}  // namespace console
