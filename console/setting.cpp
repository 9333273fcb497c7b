/*
 * Builds the settings dialog and ties it to config.cfg beside the executable. On creation the file
 * is read, or replaced by the defaults when it cannot be read, and the values fill the three spin
 * edits. Confirming writes the edits back to the file and, if the teacher agrees, starts
 * update2.exe with -s and ends the application; cancelling closes the dialog without writing.
 * Values is set only on reading or initialising, never on saving.
 */
#include "setting.h"

#include <shellapi.h>

#include "ui/builder.h"
#include "ui/sysutils.h"

namespace console {

using ui::String;

UI_DEFINE_CLASS(TsettingFrm, ui::TForm::StaticClass())

namespace {

constexpr char kPortHint[] = "学生机软件端口与此设置一致时才能连接";

}  // namespace

TsettingFrm::TsettingFrm(ui::TComponent* owner) : ui::TForm(owner) {
    BuildComponents();
    OnCreate = [this](ui::TObject* s) { FormCreate(s); };
    DoCreate();
}

void TsettingFrm::BuildComponents() {
    SetName("settingFrm");
    SetCaption("Dudozuv网络教室");
    SetBorderStyle(ui::bsSingle);
    SetBorderIcons(ui::biSystemMenu);
    SetFormStyle(ui::fsStayOnTop);
    SetPosition(ui::poOwnerFormCenter);
    SetClientSize(261, 114);

    // The fields are references to the member pointers, so the loop's assignments land in Label1,
    // students and the rest themselves.
    struct Row {
        ui::TLabel*& label;
        ui::TSpinEdit*& edit;
        const char* labelName;
        const char* editName;
        const char* caption;
        const char* hint;
        int min, max, initial;
    };
    const Row rows[] = {
        {Label1, students, "Label1", "students", "学生数目", "", 10, 200, 50},
        {Label2, socket, "Label2", "socket", "连接端口", kPortHint, 10, 10000, 230},
        {Label3, broadSocket, "Label3", "broadSocket", "广播端口", kPortHint, 10, 10000, 9000},
    };
    // Rows sit 26 pixels apart, giving edits at 10, 36 and 62; each label is 4 pixels lower so it
    // lines up with the edit's text.
    int top = 10;
    for (const Row& r : rows) {
        r.label = ui::Make<ui::TLabel>(this, this, r.labelName, 24, top + 4, 60, 14);
        r.label->SetCaption(r.caption);
        r.edit = ui::Make<ui::TSpinEdit>(this, this, r.editName, 96, top, 140, 22);
        r.edit->SetMinValue(r.min);
        r.edit->SetMaxValue(r.max);
        r.edit->SetValue(r.initial);
        // The seat-count row has an empty hint, so its edit gets no hint at all.
        if (*r.hint) {
            r.edit->SetHint(r.hint);
            r.edit->SetShowHint(true);
        }
        top += 26;
    }
    Button1 = ui::Make<ui::TButton>(this, this, "Button1", 40, 84, 80, 24);
    Button1->SetCaption("确定修改");
    Button1->OnClick = [this](ui::TObject* s) { Button1Click(s); };
    Button2 = ui::Make<ui::TButton>(this, this, "Button2", 144, 84, 80, 24);
    Button2->SetCaption("放弃修改");
    Button2->OnClick = [this](ui::TObject* s) { Button2Click(s); };
}

void TsettingFrm::FormCreate(ui::TObject*) {
    ConfigPath = ui::ExtractFilePath(ui::ExeFileName()) + "config.cfg";
    ReadConfig();
    students->SetValue(Values.Students);
    socket->SetValue(Values.Socket);
    broadSocket->SetValue(Values.BroadSocket);
}

// Unlike the main window, the dialog takes any value it can read: the spin edits keep
// what they show inside their ranges.
void TsettingFrm::ReadConfig() {
    if (ReadConfigFile(ConfigPath, Values) != ConfigRead::Ok) InitConfig();
}

// Values takes the defaults even if writing the file fails, so the edits still show something in
// range.
void TsettingFrm::InitConfig() {
    WriteConfigFile(ConfigPath, kDefaultSettings);
    Values = kDefaultSettings;
}

void TsettingFrm::Button1Click(ui::TObject*) {
    // The edits go straight to the file; Values keeps what was read at creation.
    if (!WriteConfigFile(ConfigPath, {broadSocket->Value(), socket->Value(), students->Value()})) {
        ui::ShowMessageBox(WindowHandle(), "设置无法保存到" + ConfigPath, "系统提示", MB_OK | MB_ICONWARNING);
        SetModalResult(ui::mrOk);
        return;
    }
    int answer = ui::ShowMessageBox(WindowHandle(), "重新运行软件后生效。继续吗?", "系统提示",
                                    MB_YESNO | MB_ICONQUESTION);
    if (answer == IDYES) {
        // The application ends right after the launch is requested, so the saved values are only
        // used by the program that runs next.
        String updater = ui::ExtractFilePath(ui::ExeFileName()) + "update2.exe";
        ShellExecuteA(WindowHandle(), "open", updater.c_str(), "-s", nullptr, SW_SHOWNORMAL);
        ui::Application->Terminate();
    }
    SetModalResult(ui::mrOk);
}

void TsettingFrm::Button2Click(ui::TObject*) { SetModalResult(ui::mrOk); }

}  // namespace console
