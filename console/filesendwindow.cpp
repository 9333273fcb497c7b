#include "filesendwindow.h"

#include <commctrl.h>

#include <algorithm>

#include "filetransfer.h"
#include "ui/builder.h"
#include "ui/sysutils.h"

namespace console {

using ui::String;

namespace {

constexpr char kSend[] = "发送";
constexpr char kCancel[] = "取消";
// How often the progress bar follows a running exchange: each drawing of it costs the
// system's server time that the exchange's socket calls wait for.
constexpr DWORD kProgressMs = 100;

// A yellow folder on the button's transparent colour (its bottom-left pixel).
void SetOpenFileGlyph(ui::TSpeedButton* button) {
    ui::TBitmap glyph;
    glyph.SetSize(16, 16);
    ui::TCanvas& c = glyph.Canvas();
    c.Brush().SetColor(ui::clFuchsia);
    c.FillRect({0, 0, 16, 16});
    c.Brush().SetColor(ui::clYellow);
    c.Pen().SetColor(ui::clBlack);
    c.Rectangle(1, 3, 7, 6);
    c.Rectangle(1, 5, 15, 14);
    button->SetGlyph(glyph);
}

}  // namespace

// ---------------------------------------------------------------- send state

TSendState& SendState() {
    static TSendState state;
    return state;
}

// ---------------------------------------------------------------- Tfrm_Server

UI_DEFINE_CLASS(Tfrm_Server, ui::TForm::StaticClass())

Tfrm_Server::Tfrm_Server(ui::TComponent* owner) : ui::TForm(owner) {
    BuildComponents();
    OnShow = [this](ui::TObject* s) { FormShow(s); };
    DoCreate();
}

void Tfrm_Server::BuildComponents() {
    SetName("frm_Server");
    SetCaption("文件发送");
    SetBorderStyle(ui::bsSingle);
    SetBorderIcons(ui::biSystemMenu);
    SetPosition(ui::poScreenCenter);
    SetClientSize(297, 74);
    Font().SetName("宋体");
    Font().SetHeight(-12);
    BuildFileRow();
    BuildManualRow();
    BuildNonVisual();
}

void Tfrm_Server::BuildFileRow() {
    Label1 = ui::Make<ui::TLabel>(this, this, "Label1", 6, 13, 42, 12);
    Label1->SetCaption("文件名:");
    fileUrl = ui::Make<ui::TEdit>(this, this, "fileUrl", 48, 8, 146, 23);
    fileUrl->SetReadOnly(true);
    fileUrl->SetColor(ui::clWhite);
    fileUrl->Font().SetName("宋体");
    fileUrl->Font().SetHeight(-16);
    fileUrl->Font().SetStyle(ui::fsBold);
    choiceFile = ui::Make<ui::TSpeedButton>(this, this, "choiceFile", 197, 8, 23, 22);
    SetOpenFileGlyph(choiceFile);
    choiceFile->OnClick = [this](ui::TObject* s) { choiceFielClick(s); };
    startSend = ui::Make<ui::TButton>(this, this, "startSend", 222, 7, 68, 23);
    startSend->SetCaption(kSend);
    startSend->SetEnabled(false);
    startSend->OnClick = [this](ui::TObject* s) { startSendClick(s); };
}

// The receiver typed by hand, for a window opened without a list of receivers.
void Tfrm_Server::BuildManualRow() {
    Label2 = ui::Make<ui::TLabel>(this, this, "Label2", 5, 38, 42, 12);
    Label2->SetCaption("接收端:");
    Label2->SetVisible(false);
    serverIP = ui::Make<ui::TEdit>(this, this, "serverIP", 48, 32, 130, 23);
    serverIP->SetMaxLength(15);
    serverIP->SetVisible(false);
    serverPort = ui::Make<ui::TEdit>(this, this, "serverPort", 180, 32, 40, 23);
    serverPort->SetMaxLength(4);
    serverPort->SetText("9925");
    serverPort->SetVisible(false);
    plusMsg = ui::Make<ui::TEdit>(this, this, "plusMsg", 222, 32, 68, 23);
    plusMsg->SetReadOnly(true);
    plusMsg->SetVisible(false);
}

void Tfrm_Server::BuildNonVisual() {
    StatusBar1 = ui::Make<ui::TStatusBar>(this, this, "StatusBar1", 0, 55, 297, 19);
    StatusBar1->SetSimplePanel(true);
    ProgressBar1 = ui::Make<ui::TProgressBar>(this, this, "ProgressBar1", 0, 39, 297, 16);
    ProgressBar1->SetAlign(ui::alBottom);

    OpenDialog1 = new ui::TOpenDialog(this);
    OpenDialog1->SetName("OpenDialog1");
    IdTCPClient1 = new net::TIdTCPClient(this);
    IdTCPClient1->SetName("IdTCPClient1");
    IdTCPClient1->SetHost("127.0.0.1");
    IdTCPClient1->SetPort(0);
    IdTCPClient1->SetReadTimeout(0);
    IdTCPClient1->OnConnected = [this](ui::TObject* s) { IdTCPClient1Connected(s); };
    LoopTimer = new ui::TTimer(this);
    LoopTimer->SetName("LoopTimer");
    LoopTimer->SetInterval(1000);
    LoopTimer->SetEnabled(false);
    LoopTimer->OnTimer = [this](ui::TObject* s) { LoopTimerTimer(s); };
}

// Setting the status bar or the progress bar redraws it: each is set only when what it shows
// changes, the progress bar when its filled part grows by a pixel or reaches its end.
void Tfrm_Server::ShowStatus(const String& text) {
    if (StatusBar1->SimpleText() != text) StatusBar1->SetSimpleText(text);
}

void Tfrm_Server::ShowProgress(int64_t sent) {
    const int64_t max = ProgressBar1->Max();
    const int64_t position = std::min<int64_t>(sent, max);
    const int64_t width = std::max(1, ProgressBar1->ClientWidth());
    const bool moved = max > 0 && position * width / max != int64_t(ProgressBar1->Position()) * width / max;
    if (moved || position == max) ProgressBar1->SetPosition(int(position));
}

// Every opening starts a run from the first receiver of a fresh list: what an earlier
// opening listed, or how far it got, is not carried over.
void Tfrm_Server::FormShow(ui::TObject*) {
    TSendState& s = SendState();
    s.ReceiverList.fill(String());
    s.ReceiverIndex = 0;
    const String list = ui::ExtractFilePath(ui::ExeFileName()) + "iplist.tmp";
    if (ui::FileExists(list))
        ReadReceiverList(list);
    else if (!serverIP->GetText().empty())
        s.ReceiverList[0] = serverIP->GetText();
    else
        EnterManualMode();
}

void Tfrm_Server::ReadReceiverList(const String& path) {
    ui::TStringList lines;
    lines.LoadFromFile(path);
    int n = 0;
    for (const String& line : lines.Items()) {
        const String address = ui::Trim(line);
        if (address.empty()) continue;
        if (n == kReceiverListSize) break;
        SendState().ReceiverList[n++] = address;
    }
}

void Tfrm_Server::EnterManualMode() {
    SetHeight(Height() + 30);
    serverPort->SetTop(serverIP->Top() + 5);
    serverPort->Show();
    serverIP->SetTop(serverIP->Top() + 5);
    serverIP->Show();
    Label2->SetTop(Label2->Top() + 5);
    Label2->Show();
}

void Tfrm_Server::choiceFielClick(ui::TObject*) {
    TSendState& s = SendState();
    if (serverIP->Visible()) {
        if (serverIP->GetText().empty()) {
            ShowStatus("请输入接收端IP地址");
            serverIP->SetFocus();
            return;
        }
        s.ReceiverList[0] = serverIP->GetText();
    }
    if (OpenDialog1->Execute()) {
        s.SendFilePath = OpenDialog1->FileName();
        fileUrl->SetText(ui::ExtractFileName(OpenDialog1->FileName()));
    }
    if (!fileUrl->GetText().empty()) startSend->SetEnabled(true);
    ShowStatus("准备发送[" + OpenDialog1->FileName() + "]");
}

void Tfrm_Server::startSendClick(ui::TObject*) {
    if (startSend->Caption() == kSend) {
        // While the first receiver is being reached the caption still reads "发送".
        if (running_) return;
        running_ = true;
        SendState().Failed.clear();
        start_send();
        if (running_) LoopTimer->SetEnabled(true);
        return;
    }
    LoopTimer->SetEnabled(false);
    IdTCPClient1->Abort();
    EndRun();
    ShowStatus("取消发送");
    SendState().ReceiverDone = true;
}

// The current receiver counts as busy from the first attempt to reach it: a tick that comes
// while the connection is still being made must not move on to the next one meanwhile.
void Tfrm_Server::start_send() {
    TSendState& s = SendState();
    const String address = s.ReceiverList[s.ReceiverIndex];
    if (!ui::FileExists(s.SendFilePath)) {
        ReceiverFailed("文件不存在，请重新选择！");
        return;
    }
    IdTCPClient1->SetHost(address);
    IdTCPClient1->SetPort(ui::StrToInt(serverPort->GetText()));
    s.ReceiverDone = false;
    IdTCPClient1->Disconnect();
    if (RunExchange())
        ShowSentStatus();
    else
        ReceiverFailed("连接到" + address + "出错");
}

// The exchange runs on a thread of its own. Meanwhile this waits, handling the program's
// messages (the cancel button and the loop timer among them), and shows each step that the
// exchange reaches, and how much of the file has left. A program that ends stops it.
bool Tfrm_Server::RunExchange() {
    using TStep = TSendThread::TStep;
    using TOutcome = TSendThread::TOutcome;
    TSendThread exchange(*IdTCPClient1, SendState().SendFilePath, fileUrl->GetText());
    TStep shown = TStep::Connecting;
    while (!ui::Application->Terminated()) {
        exchange.WaitForChange(kProgressMs);
        // The outcome first: once it is known, the step and the bytes sent are final.
        const TOutcome outcome = exchange.Outcome();
        const TStep step = exchange.Step();
        if (shown < TStep::Connected && step >= TStep::Connected) IdTCPClient1Connected(this);
        if (shown < TStep::HeaderSent && step >= TStep::HeaderSent) ShowSending(exchange.Size());
        if (step == TStep::HeaderSent) ShowProgress(exchange.SentBytes());
        shown = step;
        if (outcome != TOutcome::Running) return outcome == TOutcome::Sent;
    }
    return false;
}

// The receiver did not get the file; the run goes on with the next one and tells of it at
// its end.
void Tfrm_Server::ReceiverFailed(const String& status) {
    TSendState& s = SendState();
    ShowStatus(status);
    s.Failed.push_back(s.ReceiverList[s.ReceiverIndex]);
    s.ReceiverDone = true;
}

// The connection to the receiver is up.
void Tfrm_Server::IdTCPClient1Connected(ui::TObject*) { EnterSendingState(); }

// The header is out: the file of this size is on its way.
void Tfrm_Server::ShowSending(int64_t size) {
    ProgressBar1->SetMax(static_cast<int>(std::min<int64_t>(size, FileSendProtocol::kMaxFileSize)));
    ProgressBar1->SetPosition(0);
    ShowStatus("正在发送给" + IdTCPClient1->Host());
}

void Tfrm_Server::EnterSendingState() {
    choiceFile->SetEnabled(false);
    startSend->SetCaption(kCancel);
    ShowStatus("进入发送队列,请不要关闭窗口");
    SendState().ReceiverDone = false;
}

void Tfrm_Server::ShowSentStatus() {
    ShowStatus(IdTCPClient1->Host() + "发送完毕");
    SendState().ReceiverDone = true;
}

void Tfrm_Server::LoopTimerTimer(ui::TObject*) {
    TSendState& s = SendState();
    if (!s.ReceiverDone) return;
    ++s.ReceiverIndex;
    if (s.ReceiverIndex >= kReceiverListSize || s.ReceiverList[s.ReceiverIndex].empty())
        has_sent();
    else
        start_send();
}

// "全部发送完毕" only when every receiver got the file: otherwise the teacher reads how many did
// not, and which.
String Tfrm_Server::RunResult() const {
    const std::vector<String>& failed = SendState().Failed;
    if (failed.empty()) return "全部发送完毕";
    String addresses;
    for (const String& a : failed) addresses += (addresses.empty() ? "" : ",") + a;
    return "发送结束," + ui::IntToStr(int(failed.size())) + "个接收端出错:" + addresses;
}

void Tfrm_Server::has_sent() {
    EndRun();
    ShowStatus(RunResult());
}

void Tfrm_Server::EndRun() {
    running_ = false;
    SendState().ReceiverIndex = 0;
    LoopTimer->SetEnabled(false);
    choiceFile->SetEnabled(true);
    startSend->SetCaption(kSend);
}

}  // namespace console
