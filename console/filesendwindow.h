// The file-send window: the teacher picks one file and it goes to every listed student, one
// after the other, each over a connection of its own to the student's receiver.
#pragma once

#include "net/tcpclient.h"

#include <array>
#include <vector>

#include "ui/comctrls.h"
#include "ui/progressbar.h"
#include "ui/buttons.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace console {

constexpr int kReceiverListSize = 255;

// What a send run works through. It belongs to the program, not to the window: it keeps its
// values between openings.
struct TSendState {
    std::array<ui::String, kReceiverListSize> ReceiverList;  // ends at the first empty entry
    int ReceiverIndex = 0;
    bool ReceiverDone = false;  // the current receiver is over (sent or failed): move on
    ui::String SendFilePath;
    std::vector<ui::String> Failed;  // receivers of this run that did not get the file
};
TSendState& SendState();

class Tfrm_Server : public ui::TForm {
    UI_CLASS()
public:
    explicit Tfrm_Server(ui::TComponent* owner);

    ui::TLabel* Label1;
    ui::TEdit* fileUrl;
    ui::TSpeedButton* choiceFile;
    ui::TButton* startSend;
    ui::TLabel* Label2;
    ui::TEdit* serverIP;
    ui::TEdit* serverPort;
    ui::TEdit* plusMsg;
    ui::TStatusBar* StatusBar1;
    ui::TProgressBar* ProgressBar1;
    ui::TOpenDialog* OpenDialog1;
    net::TIdTCPClient* IdTCPClient1;
    ui::TTimer* LoopTimer;

    void FormShow(ui::TObject* sender);
    void choiceFielClick(ui::TObject* sender);
    void startSendClick(ui::TObject* sender);
    void LoopTimerTimer(ui::TObject* sender);
    void IdTCPClient1Connected(ui::TObject* sender);
    void start_send();
    void has_sent();
    void EnterSendingState();
    void ShowSentStatus();

private:
    void BuildComponents();
    void BuildFileRow();
    void BuildManualRow();
    void BuildNonVisual();
    void ReadReceiverList(const ui::String& path);
    void EnterManualMode();
    bool RunExchange();
    void ShowStatus(const ui::String& text);
    void ShowSending(int64_t size);
    void ShowProgress(int64_t sent);
    void ReceiverFailed(const ui::String& status);
    // Back to idle, after the last receiver or a cancel.
    void EndRun();
    ui::String RunResult() const;

    // A run goes on until its last receiver or a cancel; a cancel during the first exchange
    // must keep the run from starting its timer afterwards.
    bool running_ = false;
};

}  // namespace console
