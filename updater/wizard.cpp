/*
 * Builds the update wizard's form in code and runs its two steps. The constructor makes the
 * controls, the non-visual parts and the skin, binds the events, and calls DoCreate only after
 * that. The first page lists the servers. btn_nextClick turns to the progress page, checks for
 * newer files, fetches each one into the update folder, then starts the installer and closes. The
 * next button's caption also holds state: kFinish makes the next click end the program. HTTPFiles
 * reports each packet, and that moves the gauge.
 */
#include "wizard.h"

#include <shellapi.h>

#include <memory>

#include "programfolder.h"
#include "ui/builder.h"
#include "ui/sysutils.h"

namespace updater {

UI_DEFINE_CLASS(TForm_Update, ui::TForm::StaticClass())

namespace {

constexpr char kNext[] = "[&N]下一步";
constexpr char kDownloading[] = "正在下载..";
constexpr char kFinish[] = "[&N]完成";
// Each file's gauge runs up to 2000; once full it drops back by 1000, so afterwards it swings
// between 1000 and 2000.
constexpr int kFileGaugeMax = 2000;
constexpr int kGaugeSwing = 1000;
constexpr ui::TColor clCream = 0xF0FBFF;

ui::TLabel* MakeLabel(ui::TComponent* owner, ui::TWinControl* parent, const char* name, int l, int t,
                      const char* caption) {
    auto* label = ui::Make<ui::TLabel>(owner, parent, name, l, t, 0, 0);
    label->SetCaption(caption);
    return label;
}

// Marks the time a step runs, so that a click that arrives while it waits is not a second step.
class Stepping {
public:
    // The flag is set here and cleared in the destructor, even when the step throws.
    explicit Stepping(bool& flag) : flag_(flag) { flag_ = true; }
    ~Stepping() { flag_ = false; }
    Stepping(const Stepping&) = delete;
    Stepping& operator=(const Stepping&) = delete;

private:
    bool& flag_;
};

}  // namespace

// BindEvents needs the controls that BuildComponents makes, since its lambdas are stored on them.
TForm_Update::TForm_Update(ui::TComponent* owner) : ui::TForm(owner) {
    BuildComponents();
    BindEvents();
    DoCreate();
}

void TForm_Update::BuildComponents() {
    SetName("Form_Update");
    SetCaption("更新程序");
    SetBorderStyle(ui::bsSingle);
    SetBorderIcons(ui::biSystemMenu | ui::biMinimize);
    SetFormStyle(ui::fsStayOnTop);
    SetPosition(ui::poDesktopCenter);
    Font().SetName("宋体");
    Font().SetHeight(-12);
    SetClientSize(468, 279);

    Image1 = ui::Make<ui::TImage>(this, this, "Image1", 8, 8, 115, 229);
    Image1->SetAutoSize(true);
    // Without its pictures (a build that lacks the resources) the window shows plain colours.
    if (auto side = ui::LoadResourceBitmap("UPDATESIDE")) Image1->Picture().SetGraphic(std::move(side));

    Notebook_step = ui::Make<ui::TNotebook>(this, this, "Notebook_step", 131, 8, 332, 231);
    BuildServerPage(Notebook_step->AddPage("Default"));
    BuildProgressPage(Notebook_step->AddPage("nextpage"));
    BuildButtons();
    BuildNonVisual();
    BuildSkin();
    // This comes after BuildNonVisual, which makes ImageList.
    ListView_files->SetStateImages(ImageList);
}

void TForm_Update::BuildServerPage(ui::TPage* page) {
    Label1 = MakeLabel(this, page, "Label1", 5, 8, "选择服务器：");
    ListBox_servers = ui::Make<ui::TListBox>(this, page, "ListBox_servers", 2, 23, 327, 161);
    ListBox_servers->SetItemHeight(12);
    GroupBox1 = ui::Make<ui::TGroupBox>(this, page, "GroupBox1", 1, 183, 329, 47);
    Label2 = MakeLabel(this, GroupBox1, "Label2", 8, 20, "服务器地址：");
    Edt_url = ui::Make<ui::TEdit>(this, GroupBox1, "Edt_url", 80, 16, 241, 20);
}

void TForm_Update::BuildProgressPage(ui::TPage* page) {
    Label3 = MakeLabel(this, page, "Label3", 5, 5, "升级进度：");
    ListView_files = ui::Make<ui::TListView>(this, page, "ListView_files", 2, 20, 327, 165);
    ListView_files->ColumnsAdd({"文件名", 50, true});
    Gauge_process = ui::Make<ui::TGauge>(this, page, "Gauge_process", 2, 201, 327, 19);
    Gauge_process->SetBackColor(clCream);
    Gauge_process->SetForeColor(ui::clBlue);
    Gauge_process->SetProgress(0);
}

void TForm_Update::BuildButtons() {
    struct Step {
        // A reference to the member pointer, so the loop sets Button1, btn_pre and btn_next
        // themselves.
        ui::TButton*& button;
        const char* name;
        const char* caption;
        int left;
    };
    const Step steps[] = {
        {Button1, "Button1", "[&Q]退出", 213},
        {btn_pre, "btn_pre", "[&P]上一步", 299},
        {btn_next, "btn_next", kNext, 384},
    };
    for (const Step& s : steps) {
        s.button = ui::Make<ui::TButton>(this, this, s.name, s.left, 249, 75, 25);
        s.button->SetCaption(s.caption);
    }
    // The first page has nothing before it.
    btn_pre->SetEnabled(false);
}

void TForm_Update::BuildNonVisual() {
    HTTPFiles = new net::THttpClient(this);
    HTTPFiles->SetName("HTTPFiles");
    ImageList = new ui::TImageList(this);
    ImageList->SetName("ImageList");
    // Pixels of the mask colour are left transparent in the row state images.
    if (auto states = ui::LoadResourceBitmap("UPDATESTATES")) ImageList->AddMasked(*states, ui::clFuchsia);
}

// The updater carries the engine's earlier release; its skin is stored inactive, with an
// empty embedded skin, and its store is empty.
void TForm_Update::BuildSkin() {
    sd1 = new skin::TSkinData(this, skin::TSkinRelease::Earlier);
    sd1->SetName("sd1");
    sd1->BeginLoading();
    sd1->ReadSkinStream(ui::LoadResourceData("TFORM_UPDATE_SD1_SKINSTREAM"));
    sd1->Loaded();
    SkinStore1 = ui::MakeComponent<skin::TSkinStore>(this, "SkinStore1");
}

// The skin is looked for in the current directory, wherever the program itself lies.
void TForm_Update::LoadSkin() {
    const String skinFile = "skins\\mxskin20.skn";
    // A relative path, so it is looked up in the current directory.
    if (ui::FileExists(skinFile))
        sd1->SetSkinFile(skinFile);
    else
        sd1->LoadFromStore(SkinStore1, 0);
    if (!sd1->Active()) sd1->SetActive(true);
}

void TForm_Update::BindEvents() {
    OnCreate = [this](ui::TObject* s) { FormCreate(s); };
    OnShow = [this](ui::TObject* s) { FormShow(s); };
    OnCloseQuery = [this](ui::TObject* s, bool& canClose) { FormCloseQuery(s, canClose); };
    OnClose = [this](ui::TObject* s, ui::TCloseAction& a) { FormClose(s, a); };
    ListBox_servers->OnClick = [this](ui::TObject* s) { ListBox_serversClick(s); };
    Notebook_step->OnPageChanged = [this](ui::TObject* s) { Notebook_stepPageChanged(s); };
    btn_next->OnClick = [this](ui::TObject* s) { btn_nextClick(s); };
    btn_pre->OnClick = [this](ui::TObject* s) { btn_preClick(s); };
    // The quit button shares btn_preClick; both only close the form.
    Button1->OnClick = [this](ui::TObject* s) { btn_preClick(s); };
    HTTPFiles->OnPacketRecvd = [this](ui::TObject* s) { HTTPFilesPacketRecvd(s); };
}

void TForm_Update::btn_nextClick(ui::TObject*) {
    // This test comes before the stepping_ guard, so a click after the last step always ends the
    // program.
    if (btn_next->Caption() == kFinish) {
        ui::Application->Terminate();
        return;
    }
    // A click handled while a check or download waits inside this method is dropped here.
    if (stepping_) return;
    Stepping step(stepping_);
    Notebook_step->SetPageIndex(Notebook_step->PageIndex() + 1);
    Gauge_process->SetMaxValue(100);
    Gauge_process->SetProgress(0);
    ListView_files->ItemsClear();
    // This busy row is removed by DownloadFiles or by the branch below.
    AddRow("获取需要升级的文件...", fsFetching);
    if (CheckForUpdate()) {
        DownloadFiles();
    } else {
        // The busy row gives way: nothing is being fetched any more.
        ListView_files->ItemsClear();
        AddRow("程序不需要更新", fsFetched);
        btn_pre->SetEnabled(false);
    }
    // Both outcomes leave the gauge full.
    Gauge_process->SetProgress(Gauge_process->MaxValue());
    btn_next->SetEnabled(true);
    // With two pages, reaching index 1 turns the button into Finish.
    if (Notebook_step->PageIndex() == Notebook_step->PageCount() - 1) btn_next->SetCaption(kFinish);
}

// Every file of the list is fetched, one failure stopping none of the others; then the
// installing program takes over. A person who closed the window meanwhile ends it all.
void TForm_Update::DownloadFiles() {
    // Rows are added in FileList order, so row i belongs to FileList[i], which SetRowState relies
    // on.
    ListView_files->ItemsClear();
    Gauge_process->SetProgress(0);
    for (int i = 0; i < FileList.Count(); ++i) AddRow(FileList[i], fsWaiting);
    btn_next->SetEnabled(false);
    btn_next->SetCaption(kDownloading);
    // Termination is checked before each file: closing the form stops the files still waiting, and
    // the current one is let finish.
    for (int i = 0; i < FileList.Count() && !ui::Application->Terminated(); ++i) DownloadFile(i);
    if (ui::Application->Terminated()) return;
    const String installer = AppDir + "update\\update2.exe";
    ShellExecuteA(WindowHandle(), "open", installer.c_str(), nullptr, nullptr, SW_SHOW);
    Close();
}

void TForm_Update::DownloadFile(int row) {
    const String& name = FileList[row];
    // The range is reset for each file, because packets make the gauge swing within it.
    Gauge_process->SetMaxValue(kFileGaugeMax);
    Gauge_process->SetProgress(1);
    // A name that leads out of the program folder is marked failed and never requested.
    if (!StaysInProgramFolder(name)) {
        SetRowState(row, fsFailed);
        return;
    }
    SetRowState(row, fsFetching);
    // The body file keeps the name's relative path under the update folder.
    HTTPFiles->SetBody(AppDir + "update\\" + name);
    try {
        HTTPFiles->Get(Edt_url->GetText() + name);
        SetRowState(row, fsFetched);
    } catch (const std::exception&) {
        SetRowState(row, fsFailed);
    }
}

void TForm_Update::AddRow(const String& caption, TFileState state) {
    ListView_files->ItemsAdd(caption)->SetStateIndex(state);
}

void TForm_Update::SetRowState(int row, TFileState state) { ListView_files->Item(row)->SetStateIndex(state); }

void TForm_Update::btn_preClick(ui::TObject*) { Close(); }

void TForm_Update::Notebook_stepPageChanged(ui::TObject*) {
    // The back button is enabled on every page but the first. On page 0 the next button gets its
    // first caption back and is enabled again.
    if (Notebook_step->PageIndex() != 0) {
        btn_pre->SetEnabled(true);
        return;
    }
    btn_pre->SetEnabled(false);
    btn_next->SetCaption(kNext);
    btn_next->SetEnabled(true);
}

void TForm_Update::FormShow(ui::TObject*) { btn_next->SetFocus(); }

// It asks only while HTTPFiles is connected; otherwise canClose keeps the value it came with.
void TForm_Update::FormCloseQuery(ui::TObject*, bool& canClose) {
    if (!HTTPFiles->Connected()) return;
    canClose = ui::ShowMessageBox(WindowHandle(), "正在下载文件，要退出吗？", "信息提示",
                                  MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Disconnecting cannot fail; the list of names lives as long as the window.
void TForm_Update::FormClose(ui::TObject*, ui::TCloseAction&) { HTTPFiles->Disconnect(); }

// The gauge cannot know a file's size: it runs up once, then swings through its upper half
// for as long as packets come.
void TForm_Update::HTTPFilesPacketRecvd(ui::TObject*) {
    // Example: a file starts at 1, climbs to 2000 over 1999 packets, then drops to 1000 and climbs
    // again.
    Gauge_process->SetProgress(Gauge_process->Progress() + 1);
    if (Gauge_process->Progress() >= Gauge_process->MaxValue())
        Gauge_process->SetProgress(Gauge_process->MaxValue() - kGaugeSwing);
}

}  // namespace updater
