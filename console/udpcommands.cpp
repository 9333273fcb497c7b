// What the console says to the whole classroom at once: its address every few seconds, and
// the commands every student program hears, each broadcast twice since UDP may lose one.
#include "net/ipwatch.h"
#include "net/udpclient.h"

#include "main.h"

namespace console {

using ui::String;

namespace {

constexpr int kCommandPort = 3333;
constexpr int kSendsPerCommand = 2;
constexpr int kShutdownSeconds = 30;
constexpr int kOnline = 1;
constexpr char kShutdownReady[] = "远程关机(&O)";

}  // namespace

void TForm1::BindUdpCommands() {
    IdUDPClient1->SetHost("255.255.255.255");
    IdUDPClient1->SetPort(kCommandPort);
    IdUDPClient1->SetBroadcastEnabled(true);
    IdUDPClient1->SetActive(true);
    Timer2->OnTimer = [this](ui::TObject* s) { Timer2Timer(s); };
    broadtimer->OnTimer = [this](ui::TObject* s) { broadtimerTimer(s); };
    shutTimer->OnTimer = [this](ui::TObject* s) { shutTimerTimer(s); };
    shutdown->OnClick = [this](ui::TObject* s) { shutdownClick(s); };
    N1->OnClick = [this](ui::TObject* s) { N1Click(s); };
}

// A datagram that cannot leave is as good as one lost on the way; the next announcement or
// the second send of a command makes up for it.
void TForm1::Broadcast(const String& text) {
    try {
        IdUDPClient1->Send(text);
    } catch (const net::ESocketError&) {
    }
}

void TForm1::Timer2Timer(ui::TObject*) { Broadcast("SERVERIP=" + IdIPWatch1->CurrentIP()); }

// A command queued while another still goes out waits its turn: the students rely on both
// copies of each, and on the order the teacher gave them.
void TForm1::QueueCommand(const String& command) {
    PendingCommands.push_back({command, kSendsPerCommand});
    broadtimer->SetEnabled(true);
}

// The two sends are a tick apart rather than a wait apart, so that the students' messages
// are answered meanwhile.
void TForm1::broadtimerTimer(ui::TObject*) {
    if (!PendingCommands.empty()) {
        TPendingCommand& next = PendingCommands.front();
        Broadcast(next.Text);
        if (--next.SendsDue <= 0) PendingCommands.pop_front();
    }
    broadtimer->SetEnabled(!PendingCommands.empty());
}

void TForm1::N1Click(ui::TObject*) {
    if (SelectedStudent < 1 || SelectedStudent > StudentCount) return;
    ui::TSpeedButton* seat = Seat(SelectedStudent);
    const String caption = seat->Caption();
    if (seat->GroupIndex() != kOnline) {
        ShowMessage("【" + caption + "】当前不在线.");
        return;
    }
    if (ui::ShowMessageBox(Handle(), "将在30秒后关闭【" + caption + "】的计算机,继续吗?", "系统提示",
                           MB_YESNO | MB_ICONQUESTION) == IDYES)
        QueueCommand("SHUTDOWN -t 30 -s " + StudentIPs[SelectedStudent - 1]);
}

void TForm1::shutdownClick(ui::TObject*) {
    if (shutdown->Caption() != kShutdownReady) {
        QueueCommand("SHUTDOWN -a");
        shutdown->SetCaption(kShutdownReady);
        ShutdownCountdown = kShutdownSeconds;
        shutTimer->SetEnabled(false);
        return;
    }
    if (ui::ShowMessageBox(Handle(), "将在30秒后关闭所有学生端电脑，继续吗", "系统提示",
                           MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    QueueCommand("SHUTDOWN -s -t 30");
    shutTimer->SetEnabled(true);
    shutdown->SetCaption("取消关机");
}

// The countdown is the console's own display: the students count for themselves.
void TForm1::shutTimerTimer(ui::TObject*) {
    if (--ShutdownCountdown < 1) {
        shutdown->SetCaption(kShutdownReady);
        ShutdownCountdown = kShutdownSeconds;
        shutTimer->SetEnabled(false);
        return;
    }
    shutdown->SetCaption("取消关机(" + ui::IntToStr(ShutdownCountdown) + "秒)");
}

}  // namespace console
