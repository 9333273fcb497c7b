// The console's main window: start-up sequence, program-wide settings and paths, closing.
#pragma once

#include "config.h"
#include "hTrayIcon.h"
#include "ui/comctrls.h"
#include "ui/extctrls.h"
#include "ui/buttons.h"
#include "ui/forms.h"
#include "ui/menus.h"
#include "ui/scrollbox.h"
#include "ui/stdctrls.h"
#include "ui/sysutils.h"

namespace console {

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
    ui::TScrollBox* ScrollBox1;
    ui::TPanel* listPanel;
    ui::TStatusBar* StatusBar1;
    ui::TTimer* Timer1;
    ui::TTimer* Timer2;
    ui::TTimer* Timer3;
    ui::TTimer* broadtimer;
    ui::TTimer* alertTimer;
    ui::TTimer* watchTimer;
    ui::TTimer* shutTimer;
    ThTrayIcon* hTrayIcon1;
    ui::TPopupMenu* PopupMenu2;
    ui::TMenuItem* N6;
    ui::TMenuItem* N5;
    ui::TMenuItem* N7;
    ui::TMenuItem* N8;
    ui::TMenuItem* N9;
    ui::TMenuItem* N4;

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

protected:
    void PaintWindow(HDC dc) override;

private:
    void BuildComponents();
    void BuildTitleRow();
    void BuildCommandButtons();
    void BuildLogAndSeats();
    void BuildNonVisual();
    void ToggleMainWindow();
    ui::TKernelHandle mutex_;
};

}  // namespace console
