// The console's main window: start-up sequence, program-wide settings and paths, the seat
// grid, the log box, the small commands and closing.
#pragma once

#include <deque>

#include "noticeplaces.h"
#include "config.h"
#include "logbox.h"
#include "trayicon.h"
#include "seats.h"
#include "skin/skindata.h"
#include "ui/comctrls.h"
#include "ui/dialogs.h"
#include "ui/extctrls.h"
#include "ui/buttons.h"
#include "ui/forms.h"
#include "ui/menus.h"
#include "ui/scrollbox.h"
#include "ui/stdctrls.h"
#include "ui/sysutils.h"

namespace net {
class TWSocketServer;
class TWSocketClient;
class TIdUDPClient;
class TIdIPWatch;
class TIdTCPClient;
class TIdAntiFreeze;
class TIdTCPServer;
class TIdPeerThread;
}  // namespace net

namespace console {

class TUploadReceiver;
struct TReceivedFile;

class TForm1 : public ui::TForm {
    UI_CLASS()
public:
    explicit TForm1(ui::TComponent* owner);

    // Program-wide values, fixed at start.
    ui::String ExeDir;
    int StudentCount = 50;
    int CommandPort = 230;
    int BroadcastPort = 9000;
    ui::String AppTitleText;
    ui::String ReceiveDir;
    ui::String UpdateExePath, VuzazExePath, ConfigTmpPath, ConfigCfgPath;

    // The seat tables: entry k-1 belongs to seat k. Names are cleared when the service stops;
    // addresses stay for the life of the program, so that a student coming back finds its seat.
    TSeatTable StudentNames;
    TSeatTable StudentIPs;
    int SelectedStudent = 0;  // the seat pressed last
    ui::String ViewTarget;    // the student whose screen is being shown, or empty
    int UptimeMinutes = 0;

    ui::TPanel* Panel1;
    ui::TImage* Image1;  // window background
    ui::TImage* Image2;  // title strip
    ui::TLabel* Label2;
    ui::TLabel* Label4;
    ui::TSpeedButton* SpeedButton3;
    ui::TSpeedButton* setBtn;
    ui::TSpeedButton* minbtn;
    ui::TSpeedButton* closeBtn;
    ui::TButton* startService;
    ui::TButton* shutService;
    ui::TButton* startBroad;
    ui::TButton* stopBroad;
    ui::TButton* savelog;
    ui::TButton* clearlog;
    ui::TButton* shutdown;
    ui::TButton* Button1;
    ui::TGroupBox* GroupBox1;
    ui::TRichEdit* memo1;
    TLogBatch* LogBatch;  // every line of memo1 goes in through it
    ui::TScrollBox* ScrollBox1;
    ui::TPanel* listPanel;
    ui::TSpeedButton* student1;
    ui::TSpeedButton* onlineImg;   // hidden: holds the picture of an online seat
    ui::TSpeedButton* offlineImg;  // hidden: holds the picture of an offline seat
    ui::TStatusBar* StatusBar1;
    ui::TTimer* Timer1;
    ui::TTimer* Timer2;
    ui::TTimer* Timer3;
    ui::TTimer* broadtimer;
    ui::TTimer* alertTimer;
    ui::TTimer* watchTimer;
    ui::TTimer* shutTimer;
    ThTrayIcon* hTrayIcon1;
    TEaPopup* EaPopup;
    ui::TOpenDialog* OpenDialog1;
    ui::TPopupMenu* PopupMenu1;
    ui::TMenuItem* N1;
    ui::TMenuItem* N2;
    ui::TMenuItem* N10;
    ui::TPopupMenu* PopupMenu2;
    ui::TMenuItem* N6;
    ui::TMenuItem* N5;
    ui::TMenuItem* N7;
    ui::TMenuItem* N8;
    ui::TMenuItem* N9;
    ui::TMenuItem* N4;
    net::TWSocketServer* WSocketServer;
    net::TIdUDPClient* IdUDPClient1;
    net::TIdIPWatch* IdIPWatch1;
    net::TIdTCPClient* cTcpmsg;
    net::TIdAntiFreeze* IdAntiFreeze1;
    net::TIdTCPServer* IdTCPServer1;  // the students' uploads
    TUploadReceiver* Uploads;
    skin::TSkinData* sd1;
    skin::TSkinStore* SkinStore1;

    // The UDP commands waiting to go out, in the order queued, each with its sends still due.
    struct TPendingCommand {
        ui::String Text;
        int SendsDue;
    };
    std::deque<TPendingCommand> PendingCommands;
    int ShutdownCountdown = 30;
    // What the current screen request asks for: a view with control, or a presentation.
    bool ControlMode = false;
    bool PresentMode = false;

    void FormCreate(ui::TObject* sender);
    bool isRunning();
    void ReadConfig();
    void InitConfig();
    void setBtnClick(ui::TObject* sender);
    void FormClose(ui::TObject* sender, ui::TCloseAction& action);
    void closeBtnClick(ui::TObject* sender);
    void N4Click(ui::TObject* sender);
    void N6Click(ui::TObject* sender);
    void hTrayIcon1Click(ui::TObject* sender);
    void minbtnClick(ui::TObject* sender);
    void Label4Click(ui::TObject* sender);

    // Seat grid.
    void CreateList();
    void clickme(ui::TObject* sender, ui::TMouseButton button, ui::TShiftState shift, int x, int y);
    ui::TSpeedButton* Seat(int k) const;  // seat k, counted from 1
    void MakeSeatOnline(ui::TSpeedButton* seat, const ui::String& name, const ui::String& address);
    void MakeSeatOffline(ui::TSpeedButton* seat);

    // Log box and the other commands.
    void savelogClick(ui::TObject* sender);
    void clearlogClick(ui::TObject* sender);
    void N7Click(ui::TObject* sender);
    void LoadLogFile(const ui::String& fileName, ui::TRichEdit* box);
    void Timer3Timer(ui::TObject* sender);
    void SpeedButton3Click(ui::TObject* sender);
    void N8Click(ui::TObject* sender);
    void N9Click(ui::TObject* sender);

    // Classroom command service.
    void SpeedButton4Click(ui::TObject* sender);
    void WSocketServerClientConnect(ui::TObject* sender, net::TWSocketClient* client, int error);
    void ClientDataAvailable(net::TWSocketClient* sender, int error);
    void WSocketServerClientDisconnect(ui::TObject* sender, net::TWSocketClient* client, int error);
    void Timer1Timer(ui::TObject* sender);
    void shutServiceClick(ui::TObject* sender);

    // UDP announcement and classroom commands.
    void Timer2Timer(ui::TObject* sender);
    void QueueCommand(const ui::String& command);
    void broadtimerTimer(ui::TObject* sender);
    void N1Click(ui::TObject* sender);
    void shutdownClick(ui::TObject* sender);
    void shutTimerTimer(ui::TObject* sender);

    // Screen broadcast and screen view.
    void startBroadClick(ui::TObject* sender);
    void stopBroadClick(ui::TObject* sender);
    void N2Click(ui::TObject* sender);
    void N10Click(ui::TObject* sender);
    void cTcpmsgConnected(ui::TObject* sender);
    void receiveScreen();
    void watchTimerTimer(ui::TObject* sender);

    // File transfer.
    void IdTCPServer1Execute(net::TIdPeerThread& AThread);
    void alertTimerTimer(ui::TObject* sender);
    void N5Click(ui::TObject* sender);
    void SpeedButton5Click(ui::TObject* sender);

protected:
    void PaintWindow(HDC dc) override;

private:
    void BuildComponents();
    void BuildTitleRow();
    void BuildCommandButtons();
    void BuildLogAndSeats();
    void BuildNonVisual();
    void BuildSeatButtons();
    void BuildMenus();
    void BuildSkin();
    void LoadSkin();
    void BindCommands();
    void BuildClassroom();
    void BindService();
    void BindUdpCommands();
    void BindScreenView();
    void TakeSeat(const ui::String& address, const ui::String& name);
    void Announce(const ui::String& address, const ui::String& name);
    ui::String ServerAnnounce() const;
    void Broadcast(const ui::String& text);
    void RequestScreen();
    void EndScreenRequest();
    void BuildFileTransfer();
    void StartUploadServer();
    ui::String UploadSenderName(const ui::String& address) const;
    void UploadReceived(const TReceivedFile& file);
    void GiveFinalName(const TReceivedFile& file);
    void ShowMessage(const ui::String& text);
    void ToggleMainWindow();
    ui::TKernelHandle mutex_;
};

}  // namespace console
