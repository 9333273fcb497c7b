/*
 * Builds the console's main window entirely in code and runs its start-up, closing and small
 * commands. The constructor lays out every control through the Build steps, binds the handlers,
 * and only then calls DoCreate, so that FormCreate finds a complete form. FormCreate quits at once
 * in a second copy; otherwise it sets up the tray icon, derives every path from the program's
 * folder, loads the skin, reads the settings, builds the seat list and starts the upload server.
 * Closing asks the teacher first, then stops the broadcast and the service through their own
 * buttons.
 */
#include "main.h"

#include <shellapi.h>

#include <memory>

#include "pictures.h"
#include "setting.h"
#include "ui/builder.h"

namespace console {

using ui::String;

UI_DEFINE_CLASS(TForm1, ui::TForm::StaticClass())

namespace {

constexpr char kTrayHint[] = "Dudozuv电子教室教师端";
constexpr char kFeedbackPage[] = "http://www.dudozuv.example/notebook";
constexpr char kAboutText[] =
    "Dudozuv电子教室教师端3.0\r"
    "Dudozuv电子教室 版权所有\r"
    "本软件受著作权法保护，未经 Dudozuv 书面许可，不得复制、修改或传播。";

}  // namespace

TForm1::TForm1(ui::TComponent* owner) : ui::TForm(owner) {
    BuildComponents();
    // OnCreate is bound before DoCreate so that creation reaches FormCreate; BuildComponents comes
    // first so that every field FormCreate touches already exists.
    OnCreate = [this](ui::TObject* s) { FormCreate(s); };
    OnClose = [this](ui::TObject* s, ui::TCloseAction& a) { FormClose(s, a); };
    DoCreate();
}

void TForm1::BuildComponents() {
    SetName("Form1");
    SetCaption("教师端");
    SetBorderStyle(ui::bsNone);
    SetPosition(ui::poScreenCenter);
    SetClientSize(722, 520);

    Panel1 = ui::Make<ui::TPanel>(this, this, "Panel1", 6, 5, 710, 513);
    Panel1->SetBevelOuter(ui::bvNone);
    // Panel1 sits at 6,5 in the window, so -6,-5 puts the background's top left at the window's
    // own origin, covering the full 722 by 520 client area.
    Image1 = ui::Make<ui::TImage>(this, Panel1, "Image1", -6, -5, 722, 520);
    LoadJpegPicture(Image1, "MAINBACK");
    Image2 = ui::Make<ui::TImage>(this, Panel1, "Image2", 0, 0, 711, 25);
    LoadJpegPicture(Image2, "MAINTITLE");
    BuildTitleRow();
    BuildCommandButtons();
    BuildLogAndSeats();
    BuildSeatButtons();
    BuildNonVisual();
    // BindCommands has to come after the menus, timers and tray icon it hooks up, all made in the
    // steps just above.
    BuildMenus();
    BuildSkin();
    BindCommands();
    BuildClassroom();
    BuildFileTransfer();
}

void TForm1::BuildTitleRow() {
    Label2 = ui::Make<ui::TLabel>(this, Panel1, "Label2", 44, 6, 200, 14);
    Label2->SetCaption("Dudozuv电子教室教师端6.0 ");
    Label2->Font().SetColor(ui::clWhite);
    Label2->Font().SetStyle(ui::fsBold);
    Label2->SetTransparent(true);

    Label4 = ui::Make<ui::TLabel>(this, Panel1, "Label4", 502, 6, 52, 14);
    Label4->SetCaption("打开菜单");
    Label4->Font().SetColor(ui::clWhite);
    Label4->SetTransparent(true);
    Label4->SetCursor(ui::crHandPoint);
    Label4->OnClick = [this](ui::TObject* s) { Label4Click(s); };

    struct Flat {
        // A reference to the form's field, so that the loop below fills in the form's own pointer
        // rather than a copy.
        ui::TSpeedButton*& button;
        const char* name;
        int left, width;
        const char* caption;
        const char* hint;
    };
    const Flat flats[] = {
        {SpeedButton3, "SpeedButton3", 558, 50, "升级", "升级软件到最新版本"},
        {setBtn, "setBtn", 612, 50, "设置", "设置软件参数"},
        {minbtn, "minbtn", 665, 21, "----", "最小化窗口"},
        {closeBtn, "closeBtn", 688, 21, "X", "关闭"},
    };
    for (const Flat& f : flats) {
        f.button = ui::Make<ui::TSpeedButton>(this, Panel1, f.name, f.left, 2, f.width, 21);
        f.button->SetCaption(f.caption);
        f.button->SetHint(f.hint);
        f.button->SetShowHint(true);
        f.button->SetFlat(true);
        f.button->SetTransparent(true);
        f.button->Font().SetColor(ui::clWhite);
    }
    setBtn->OnClick = [this](ui::TObject* s) { setBtnClick(s); };
    minbtn->OnClick = [this](ui::TObject* s) { minbtnClick(s); };
    closeBtn->OnClick = [this](ui::TObject* s) { closeBtnClick(s); };
}

void TForm1::BuildCommandButtons() {
    struct Command {
        ui::TButton*& button;
        const char* name;
        const char* caption;
        bool enabled;
    };
    const Command commands[] = {
        {startService, "startService", "启动服务(&S)", true},
        {shutService, "shutService", "关闭服务(&Q)", false},
        {startBroad, "startBroad", "开始广播(&G)", false},
        {stopBroad, "stopBroad", "停止广播(&T)", false},
        {savelog, "savelog", "保存日志(&L)", true},
        {clearlog, "clearlog", "清除日志(&C)", true},
        {shutdown, "shutdown", "远程关机(&O)", true},
        {Button1, "Button1", "群发文件(&F)", false},
    };
    int i = 0;
    for (const Command& c : commands) {
        // Even entries go in the left column and odd ones in the right, two to a row, 37 pixels
        // apart: clearlog, entry 5, lands at x 195, y 35 + 2 * 37 = 109.
        c.button = ui::Make<ui::TButton>(this, Panel1, c.name, i % 2 ? 195 : 8, 35 + (i / 2) * 37, 160, 30);
        c.button->SetCaption(c.caption);
        c.button->SetEnabled(c.enabled);
        ++i;
    }
    Button1->SetHint("给所有在线学生发送文件");
    Button1->SetShowHint(true);
}

void TForm1::BuildLogAndSeats() {
    GroupBox1 = ui::Make<ui::TGroupBox>(this, Panel1, "GroupBox1", 368, 30, 337, 147);
    GroupBox1->SetCaption("日志");
    memo1 = ui::Make<ui::TRichEdit>(this, GroupBox1, "memo1", 8, 16, 320, 123);
    memo1->SetReadOnly(true);
    memo1->SetScrollBars(ui::ssVertical);
    // Made after memo1 because the batch keeps memo1's pointer; the form owns it.
    LogBatch = new TLogBatch(this, memo1);

    ScrollBox1 = ui::Make<ui::TScrollBox>(this, Panel1, "ScrollBox1", 8, 192, 697, 292);
    listPanel = ui::Make<ui::TPanel>(this, ScrollBox1, "listPanel", 0, 0, 689, 288);
    listPanel->SetBevelOuter(ui::bvNone);

    StatusBar1 = ui::Make<ui::TStatusBar>(this, Panel1, "StatusBar1", 0, 494, 710, 19);
    StatusBar1->SetSimplePanel(true);
}

void TForm1::BuildNonVisual() {
    struct Clock {
        ui::TTimer*& timer;
        const char* name;
        unsigned interval;
        bool enabled;
    };
    // Timer3 ticks once a minute and drives Timer3Timer, bound in BindCommands, which counts the
    // uptime in minutes.
    const Clock clocks[] = {
        {Timer1, "Timer1", 1000, false},      {Timer2, "Timer2", 3000, true},
        {Timer3, "Timer3", 60000, true},      {broadtimer, "broadtimer", 1000, false},
        {alertTimer, "alertTimer", 1000, false}, {watchTimer, "watchTimer", 1000, false},
        {shutTimer, "shutTimer", 1000, false},
    };
    for (const Clock& c : clocks) {
        c.timer = new ui::TTimer(this, c.interval, c.enabled);
        c.timer->SetName(c.name);
    }

    hTrayIcon1 = ui::MakeComponent<ThTrayIcon>(this, "hTrayIcon1");
    EaPopup = ui::MakeComponent<TEaPopup>(this, "EaPopup");
    EaPopup->SetMessages("消息内容");
    EaPopup->SetPopHeight(80);
    EaPopup->SetPopWidth(200);
    OpenDialog1 = ui::MakeComponent<ui::TOpenDialog>(this, "OpenDialog1");
    OpenDialog1->SetFilter("日志文件(*.log)|*.log|所有文件(*.*)|*.*");
}

void TForm1::BuildMenus() {
    struct Item {
        ui::TPopupMenu* menu;
        ui::TMenuItem*& item;
        const char* name;
        const char* caption;
    };
    PopupMenu1 = ui::MakeComponent<ui::TPopupMenu>(this, "PopupMenu1");
    PopupMenu2 = ui::MakeComponent<ui::TPopupMenu>(this, "PopupMenu2");
    // Each item is appended to its menu in this order, so the array order is the menu order.
    const Item items[] = {
        {PopupMenu1, N1, "N1", "关闭此机"},     {PopupMenu1, N2, "N2", "查看屏幕"},
        {PopupMenu1, N10, "N10", "学生演示"},   {PopupMenu2, N6, "N6", "显示/隐藏窗口"},
        {PopupMenu2, N5, "N5", "接收到的文件"}, {PopupMenu2, N7, "N7", "加载记录日志"},
        {PopupMenu2, N8, "N8", "意见反馈"},     {PopupMenu2, N9, "N9", "关于本软件"},
        {PopupMenu2, N4, "N4", "退出教师端"},
    };
    for (const Item& it : items) {
        it.item = ui::MakeComponent<ui::TMenuItem>(this, it.name);
        it.item->SetCaption(it.caption);
        it.menu->Items().Add(it.item);
    }
}

// As the form stores them: the main-form skin, active, with an empty embedded skin, and an
// empty store.
void TForm1::BuildSkin() {
    sd1 = new skin::TSkinData(this);
    sd1->SetName("sd1");
    sd1->BeginLoading();
    sd1->SetActive(true);
    // The stored stream is read between BeginLoading and Loaded, as a form loading its properties
    // would do.
    sd1->ReadSkinStream(ui::LoadResourceData("TFORM1_SD1_SKINSTREAM"));
    sd1->Loaded();
    SkinStore1 = ui::MakeComponent<skin::TSkinStore>(this, "SkinStore1");
}

void TForm1::LoadSkin() {
    // A skin file in the program's skins folder wins; without it the store's first entry is
    // loaded.
    const String skinFile = ExeDir + "skins\\mxskin20.skn";
    if (ui::FileExists(skinFile))
        sd1->SetSkinFile(skinFile);
    else
        sd1->LoadFromStore(SkinStore1, 0);
    if (!sd1->Active()) sd1->SetActive(true);
    // With a skin in force the title row's flat buttons stand on the skin's button faces, where
    // the white lettering meant for the bare title strip would not show.
    if (sd1->SkinEmpty == 0)
        for (ui::TSpeedButton* button : {SpeedButton3, setBtn, minbtn, closeBtn}) button->Font().SetColor(ui::clBtnText);
}

void TForm1::BindCommands() {
    savelog->OnClick = [this](ui::TObject* s) { savelogClick(s); };
    clearlog->OnClick = [this](ui::TObject* s) { clearlogClick(s); };
    SpeedButton3->OnClick = [this](ui::TObject* s) { SpeedButton3Click(s); };
    Timer3->OnTimer = [this](ui::TObject* s) { Timer3Timer(s); };
    N6->OnClick = [this](ui::TObject* s) { N6Click(s); };
    N7->OnClick = [this](ui::TObject* s) { N7Click(s); };
    N8->OnClick = [this](ui::TObject* s) { N8Click(s); };
    N9->OnClick = [this](ui::TObject* s) { N9Click(s); };
    N4->OnClick = [this](ui::TObject* s) { N4Click(s); };
    hTrayIcon1->OnClick = [this](ui::TObject* s) { hTrayIcon1Click(s); };
}

void TForm1::FormCreate(ui::TObject*) {
    // isRunning has already asked the application to end, so none of the set-up below is done in a
    // second copy.
    if (isRunning()) return;
    hTrayIcon1->SetHint(String(kTrayHint));
    try {
        hTrayIcon1->SetVisible(true);
    } catch (const ui::EOutOfResources&) {
        // No notification area to sit in: the window itself still serves the teacher.
    }
    hTrayIcon1->SetPopupMenu(PopupMenu2);

    // The paths below are joined to ExeDir with no separator of their own, so ExeDir is taken to
    // end in one.
    ExeDir = ui::ExtractFilePath(ui::Application->ExeName());
    UpdateExePath = ExeDir + "update.exe";
    VuzazExePath = ExeDir + "Vuzaz.exe";
    ConfigTmpPath = ExeDir + "config.tmp";
    ConfigCfgPath = ExeDir + "config.cfg";
    // LoadSkin needs ExeDir, and ReadConfig the two config paths, so both follow the paths being
    // set.
    LoadSkin();
    AppTitleText = ui::Trim(Label2->Caption());
    ReadConfig();
    CreateList();
    ReceiveDir = ExeDir + "receive\\";
    StartUploadServer();
    StatusBar1->SetSimpleText("点击学生图标还有更多功能哟");
}

// The mutex stays open for the life of the first copy; a second copy only learns that it
// exists and leaves without touching anything.
bool TForm1::isRunning() {
    // GetLastError must be read straight after CreateMutexA: any other call in between could
    // overwrite it.
    mutex_ = ui::TKernelHandle(CreateMutexA(nullptr, FALSE, "TEACHER.EXE"));
    if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
    ui::Application->MessageBox("同时只能运行一个程序", "Error ", MB_OK);
    // Even when the name already exists a handle comes back, so it is closed before the program
    // ends.
    mutex_.Reset();
    ui::Application->Terminate();
    return true;
}

// Values that are out of range, or not whole numbers at all, give way to the defaults. A
// folder that cannot be written leaves the console running on the values it has.
void TForm1::ReadConfig() {
    ConsoleSettings s;
    ConfigRead result = ReadConfigFile(ConfigCfgPath, s);
    // Only a good read copies the file's values; otherwise the fields keep their initial 50, 230
    // and 9000 until InitConfig.
    if (result == ConfigRead::Ok) {
        BroadcastPort = s.BroadSocket;
        CommandPort = s.Socket;
        StudentCount = s.Students;
    }
    // One value out of range replaces all three: with Students 250 and Socket 230, InitConfig
    // rewrites the file with the defaults and the broadcast port read from it is dropped too.
    if (result != ConfigRead::Ok || StudentCount > 200 || StudentCount < 10 || CommandPort < 10 ||
        CommandPort > 10000)
        InitConfig();
    // The temporary file gets the broadcast port in force on every start, whether read or
    // defaulted.
    WriteConfigTmp(ConfigTmpPath, BroadcastPort);
}

void TForm1::InitConfig() {
    WriteConfigFile(ConfigCfgPath, kDefaultSettings);
    BroadcastPort = kDefaultSettings.BroadSocket;
    CommandPort = kDefaultSettings.Socket;
    StudentCount = kDefaultSettings.Students;
}

void TForm1::setBtnClick(ui::TObject*) {
    std::unique_ptr<TsettingFrm> dialog(new TsettingFrm(this));
    dialog->ShowModal();
}

void TForm1::FormClose(ui::TObject*, ui::TCloseAction& action) {
    int answer = ui::ShowMessageBox(Handle(), "所有学生机连接将断开，您确定要退出吗？", "系统提示",
                                    MB_YESNO | MB_ICONQUESTION);
    if (answer != IDYES) {
        // caNone keeps the window open; on yes the broadcast, when running, is stopped before the
        // service, each through its button's Click so the same handler runs as for a press.
        action = ui::caNone;
        return;
    }
    if (stopBroad->Enabled()) stopBroad->Click();
    shutService->Click();
}

// Both close commands go through Close, so the teacher is asked in FormClose either way.
void TForm1::closeBtnClick(ui::TObject*) { Close(); }

void TForm1::N4Click(ui::TObject*) { Close(); }

void TForm1::ToggleMainWindow() {
    // Whether the window is showing now decides the way: shown goes to the tray, hidden comes
    // back.
    if (IsWindowVisible(Handle()))
        hTrayIcon1->HideMainForm();
    else
        hTrayIcon1->RestoreMainForm();
}

void TForm1::N6Click(ui::TObject*) { ToggleMainWindow(); }

void TForm1::hTrayIcon1Click(ui::TObject*) { ToggleMainWindow(); }

void TForm1::minbtnClick(ui::TObject*) { hTrayIcon1->HideMainForm(); }

void TForm1::Label4Click(ui::TObject*) {
    POINT p;
    GetCursorPos(&p);
    // The menu opens at the pointer, 4 pixels to its left.
    PopupMenu2->Popup(p.x - 4, p.y);
}

// The marker asks the updater to look for an update at once rather than when its schedule says.
void TForm1::SpeedButton3Click(ui::TObject*) {
    const String marker = ExeDir + "upgrade.tmp";
    if (!ui::FileExists(marker)) {
        try {
            // The stream is made and destroyed at once, leaving an empty file that serves only as
            // the marker.
            ui::TFileStream created(marker, ui::fmCreate);
        } catch (const ui::EFCreateError&) {
            // The updater then keeps to its schedule; it is started all the same.
        }
    }
    // The updater is started with -s whether or not the marker could be made.
    ShellExecuteA(Handle(), "open", UpdateExePath.c_str(), "-s", "", SW_SHOWNORMAL);
}

void TForm1::N8Click(ui::TObject*) {
    ShellExecuteA(Handle(), nullptr, kFeedbackPage, nullptr, nullptr, SW_SHOWNORMAL);
}

void TForm1::N9Click(ui::TObject*) { ShowMessage(kAboutText); }

void TForm1::ShowMessage(const String& text) {
    ui::Application->MessageBox(text, ui::Application->Title(), MB_OK);
}

// The panel covers all but a thin margin of the window; the margin shows the background too.
void TForm1::PaintWindow(HDC dc) {
    ui::TGraphic* g = Image1->Picture().Graphic();
    // Without a background picture nothing is drawn here.
    if (!g) return;
    ui::TCanvas canvas;
    canvas.SetHandle(dc);
    // The picture is drawn at its own size from the top left corner; the canvas only borrows dc,
    // and its handle is cleared before the canvas ends.
    g->Draw(canvas, {0, 0, g->Width(), g->Height()});
    canvas.SetHandle(nullptr);
}

}  // namespace console
