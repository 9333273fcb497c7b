// The classroom command service: the student programs connect, announce their user names and
// take their seats; every message they send is answered with the teacher's address.
// Winsock's headers must come before anything that brings in windows.h.
#include "net/ipwatch.h"
#include "net/tcpclient.h"
#include "net/udpclient.h"
#include "net/wsocketserver.h"
#include "net/antifreeze.h"

#include "main.h"

namespace console {

using ui::String;

namespace {

constexpr char kNoticeTitle[] = "Dudozuv电子教室";
constexpr int kNoticeSeconds = 3;

String TimeNow() { return ui::FormatDateTime("hh:nn:ss", ui::Now()); }

bool StartsWith(const String& s, const String& head) { return s.compare(0, head.size(), head) == 0; }

// A newcomer takes the first seat that never held an address, so that nobody else's entries
// are overwritten however students come and go; -1 when every seat is taken.
int FirstNeverTakenSeat(const TSeatTable& ips, int seatCount) {
    for (int i = 0; i < seatCount && i < kSeatTableSize; ++i)
        if (ips[i].empty()) return i;
    return -1;
}

}  // namespace

void TForm1::BuildClassroom() {
    WSocketServer = new net::TWSocketServer(this);
    WSocketServer->SetName("WSocketServer");
    IdUDPClient1 = new net::TIdUDPClient(this);
    IdUDPClient1->SetName("IdUDPClient1");
    IdIPWatch1 = new net::TIdIPWatch(this);
    IdIPWatch1->SetName("IdIPWatch1");
    cTcpmsg = new net::TIdTCPClient(this);
    cTcpmsg->SetName("cTcpmsg");
    IdAntiFreeze1 = new net::TIdAntiFreeze(this);
    IdAntiFreeze1->SetName("IdAntiFreeze1");
    BindService();
    BindUdpCommands();
    BindScreenView();
}

void TForm1::BindService() {
    startService->OnClick = [this](ui::TObject* s) { SpeedButton4Click(s); };
    shutService->OnClick = [this](ui::TObject* s) { shutServiceClick(s); };
    Timer1->OnTimer = [this](ui::TObject* s) { Timer1Timer(s); };
    WSocketServer->OnClientConnect = [this](ui::TObject* s, net::TWSocketClient* c, int e) {
        WSocketServerClientConnect(s, c, e);
    };
    WSocketServer->OnClientDisconnect = [this](ui::TObject* s, net::TWSocketClient* c, int e) {
        WSocketServerClientDisconnect(s, c, e);
    };
}

// A port that is taken leaves the service stopped, and the teacher is told so: the students
// could not reach a service that only looks started.
void TForm1::SpeedButton4Click(ui::TObject*) {
    WSocketServer->SetBanner("WELCOME");
    WSocketServer->SetAddr("0.0.0.0");
    WSocketServer->SetPort(ui::IntToStr(CommandPort));
    try {
        WSocketServer->Listen();
    } catch (const net::ESocketError&) {
        ui::ShowMessageBox(Handle(),
                           "服务启动失败:端口" + ui::IntToStr(CommandPort) + "无法打开,可能已被其他程序占用.",
                           "系统提示", MB_OK | MB_ICONWARNING);
        return;
    }
    Timer1->SetEnabled(true);
    LogBatch->Append("启动服务 " + TimeNow());
    startBroad->SetEnabled(true);
    shutService->SetEnabled(true);
    Button1->SetEnabled(true);
    startService->SetEnabled(false);
}

void TForm1::WSocketServerClientConnect(ui::TObject*, net::TWSocketClient* client, int) {
    client->OnDataAvailable = [this](net::TWSocketClient* c, int e) { ClientDataAvailable(c, e); };
}

// The student is seated and answered first; its log line and notice are drawn once the
// messages waiting have been handled, so that a whole class joining at once is answered at
// the pace of the network rather than of the drawing.
void TForm1::ClientDataAvailable(net::TWSocketClient* sender, int) {
    const String message = ui::Trim(sender->ReceiveStr());
    const bool announced = StartsWith(message, "user=");
    const String name = announced ? message.substr(5) : String();
    if (announced) TakeSeat(sender->GetPeerAddr(), name);
    sender->SendStr(ServerAnnounce());
    if (announced) Announce(sender->GetPeerAddr(), name);
}

// A known address keeps its seat and takes the announced name: after a stop of the service
// cleared the names, a returning student is named again in the log and in notices.
void TForm1::TakeSeat(const String& address, const String& name) {
    int index = IndexOfText(StudentIPs, address);
    if (index < 0) {
        index = FirstNeverTakenSeat(StudentIPs, StudentCount);
        if (index < 0) return;
        StudentIPs[index] = address;
    }
    StudentNames[index] = name;
    MakeSeatOnline(Seat(index + 1), name, address);
}

void TForm1::Announce(const String& address, const String& name) {
    LogBatch->Add(name + "[" + address + "]上线了  " + TimeNow());
    EaPopup->QueuePopup(kNoticeTitle, name + "上线了\r" + address, kNoticeSeconds);
}

String TForm1::ServerAnnounce() const {
    return "BROADEVIZIV=" + IdIPWatch1->CurrentIP() + (stopBroad->Enabled() ? ";STARTBROAD" : "");
}

// A connection from an address without a seat (it never announced itself, or found every seat
// taken) has nothing to show.
void TForm1::WSocketServerClientDisconnect(ui::TObject*, net::TWSocketClient* client, int) {
    if (!Timer1->Enabled()) return;
    const String address = client->GetPeerAddr();
    const int index = IndexOfText(StudentIPs, address);
    if (index < 0 || index >= StudentCount) return;
    MakeSeatOffline(Seat(index + 1));
    LogBatch->Add(StudentNames[index] + "[" + address + "]离线了  " + TimeNow());
    EaPopup->QueuePopup(kNoticeTitle, StudentNames[index] + "离线了\r" + address, kNoticeSeconds);
}

void TForm1::Timer1Timer(ui::TObject*) {
    Label2->SetCaption(AppTitleText + "  (在线" + ui::IntToStr(WSocketServer->ClientCount()) + "人)" +
                       String(9, ' '));
}

// The addresses and captions stay, so that a student coming back after a restart of the
// service finds its seat and the teacher still sees who sat where.
void TForm1::shutServiceClick(ui::TObject*) {
    if (stopBroad->Enabled()) {
        ShowMessage("请先停止广播后再关闭服务.");
        return;
    }
    Label2->SetCaption(AppTitleText + String(8, ' '));
    WSocketServer->Close();
    const int count = WSocketServer->ClientCount();
    for (int i = 0; i < count; ++i) WSocketServer->Client(i)->Close();
    LogBatch->Append("关闭服务 " + TimeNow());
    startService->SetEnabled(true);
    startBroad->SetEnabled(false);
    shutService->SetEnabled(false);
    for (int k = 1; k <= StudentCount; ++k) {
        MakeSeatOffline(Seat(k));
        StudentNames[k - 1].clear();
    }
    ViewTarget.clear();
}

}  // namespace console
