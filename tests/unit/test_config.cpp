// Start-up settings of the console: config.cfg read and repaired by the main window and by the
// settings dialog, config.tmp written for the screen broadcast program.
#include <doctest.h>

#include <memory>

#include "console/main.h"
#include "console/setting.h"
#include "test_support.h"

using console::TForm1;
using console::TsettingFrm;
using ui::String;

namespace {

// The exact text of a repaired config.cfg. It is compared byte for byte, so the key order and the
// CRLF line ends both matter.
const String kDefaults = "broadSocket=9000\r\nsocket=230\r\nstudents=50\r\n";

// One config.cfg content and the values the main window must end up with after reading it.
struct ConfigCase {
    const char* what;
    const char* file;  // nullptr: no config.cfg at all
    int broad, socket, students;
    bool rewritten;    // the file holds the three default lines afterwards
};

// The cases are boundary pairs. socket is accepted from 10 to 10000 and students from 10 to 200. A
// value out of range or not a whole number puts all three back to the defaults, so "students 5"
// also turns broadSocket 8000 into 9000. The key text itself is not checked: twelve letters
// standing where "broadSocket=" would be still yield 9001.
const ConfigCase kMainWindowCases[] = {
    {"missing file", nullptr, 9000, 230, 50, true},
    {"valid values", "broadSocket=8000\r\nsocket=300\r\nstudents=40\r\n", 8000, 300, 40, false},
    {"students 5 resets broadSocket too", "broadSocket=8000\r\nsocket=230\r\nstudents=5\r\n", 9000, 230, 50, true},
    {"socket 9", "broadSocket=9000\r\nsocket=9\r\nstudents=50\r\n", 9000, 230, 50, true},
    {"socket 10", "broadSocket=9000\r\nsocket=10\r\nstudents=50\r\n", 9000, 10, 50, false},
    {"socket 10000", "broadSocket=9000\r\nsocket=10000\r\nstudents=50\r\n", 9000, 10000, 50, false},
    {"socket 10001", "broadSocket=9000\r\nsocket=10001\r\nstudents=50\r\n", 9000, 230, 50, true},
    {"students 9", "broadSocket=9000\r\nsocket=230\r\nstudents=9\r\n", 9000, 230, 50, true},
    {"students 10", "broadSocket=9000\r\nsocket=230\r\nstudents=10\r\n", 9000, 230, 10, false},
    {"students 200", "broadSocket=9000\r\nsocket=230\r\nstudents=200\r\n", 9000, 230, 200, false},
    {"students 201", "broadSocket=9000\r\nsocket=230\r\nstudents=201\r\n", 9000, 230, 50, true},
    {"blanks around a value", "broadSocket=9000\r\nsocket=  231  \r\nstudents=50\r\n", 9000, 231, 50, false},
    {"key text is not compared", "abcdefghijkl9001\r\nsocket=230\r\nstudents=50\r\n", 9001, 230, 50, false},
    {"broadSocket has no range", "broadSocket=70000\r\nsocket=230\r\nstudents=50\r\n", 70000, 230, 50, false},
    {"LF line ends", "broadSocket=8001\nsocket=231\nstudents=51\n", 8001, 231, 51, false},
    {"not a number", "broadSocket=9000\r\nsocket=abc\r\nstudents=50\r\n", 9000, 230, 50, true},
    {"fraction", "broadSocket=9000\r\nsocket=230\r\nstudents=50.5\r\n", 9000, 230, 50, true},
    {"lines missing", "broadSocket=9000\r\n", 9000, 230, 50, true},
    {"empty file", "", 9000, 230, 50, true},
};

}  // namespace

// One folder serves every case. Each pass writes its own config.cfg and removes config.tmp, so the
// config.tmp check can only see what this pass's form wrote.
TEST_CASE("main window reads and repairs config.cfg and writes config.tmp") {
    testing::ProgramFolder folder;
    testing::AnswerMessageBoxes answers({});
    for (const ConfigCase& c : kMainWindowCases) {
        CAPTURE(c.what);
        // A nullptr file leaves the folder with no config.cfg, which tests the "missing file" row.
        folder.Put("config.cfg", c.file);
        folder.Remove("config.tmp");
        {
            // The form lives only in this block, so the files are read after it has been
            // destroyed.
            std::unique_ptr<TForm1> form(new TForm1(nullptr));
            CHECK(form->BroadcastPort == c.broad);
            CHECK(form->CommandPort == c.socket);
            CHECK(form->StudentCount == c.students);
        }
        // An accepted file must be left exactly as it was, LF line ends and blanks around values
        // included.
        if (c.rewritten) CHECK(folder.Read("config.cfg") == kDefaults);
        else CHECK(folder.Read("config.cfg") == String(c.file));
        // config.tmp always carries the broadcast port in use, under the capitalised key
        // "BroadSocket". For "socket 9" that is "BroadSocket=9000\r\n", because the repair has
        // already happened.
        CHECK(folder.Read("config.tmp") == "BroadSocket=" + ui::IntToStr(c.broad) + "\r\n");
    }
    // AnswerMessageBoxes was given no answers, so this confirms that no case, repaired or not,
    // shows a message box.
    CHECK(answers.Asked().empty());
}

TEST_CASE("main window start state") {
    testing::ProgramFolder folder;
    testing::AnswerMessageBoxes answers({});
    folder.Put("config.cfg", nullptr);
    std::unique_ptr<TForm1> form(new TForm1(nullptr));

    CHECK(form->ClassName() == "TForm1");
    CHECK(form->Caption() == "教师端");
    CHECK(form->ClientWidth() == 722);
    CHECK(form->ClientHeight() == 520);
    CHECK(form->ExeDir == folder.Path());
    CHECK(form->ReceiveDir == folder.Path() + "receive\\");
    CHECK(form->ConfigCfgPath == folder.Path() + "config.cfg");
    CHECK(form->UpdateExePath == folder.Path() + "update.exe");
    CHECK(form->VuzazExePath == folder.Path() + "Vuzaz.exe");
    CHECK(form->AppTitleText == "Dudozuv电子教室教师端6.0");
    CHECK(form->StatusBar1->SimpleText() == "点击学生图标还有更多功能哟");

    struct Expect {
        const char* name;
        const char* className;
        const char* caption;
        bool enabled;
        // A top of -1 means the control's Top is not checked (see the guarded CHECK in the loop
        // below).
        int left, top;
    };
    const Expect controls[] = {
        {"Label2", "TLabel", "Dudozuv电子教室教师端6.0 ", true, 44, -1},
        {"Label4", "TLabel", "打开菜单", true, 502, -1},
        {"SpeedButton3", "TSpeedButton", "升级", true, 558, -1},
        {"setBtn", "TSpeedButton", "设置", true, 612, -1},
        {"minbtn", "TSpeedButton", "----", true, 665, -1},
        {"closeBtn", "TSpeedButton", "X", true, 688, -1},
        {"startService", "TButton", "启动服务(&S)", true, 8, 35},
        {"shutService", "TButton", "关闭服务(&Q)", false, 195, 35},
        {"startBroad", "TButton", "开始广播(&G)", false, 8, 72},
        {"stopBroad", "TButton", "停止广播(&T)", false, 195, 72},
        {"savelog", "TButton", "保存日志(&L)", true, 8, 109},
        {"clearlog", "TButton", "清除日志(&C)", true, 195, 109},
        {"shutdown", "TButton", "远程关机(&O)", true, 8, 146},
        {"Button1", "TButton", "群发文件(&F)", false, 195, 146},
        {"GroupBox1", "TGroupBox", "日志", true, 368, 30},
        {"ScrollBox1", "TScrollBox", "", true, 8, 192},
    };
    for (const Expect& e : controls) {
        CAPTURE(e.name);
        auto* c = dynamic_cast<ui::TControl*>(form->FindComponent(e.name));
        REQUIRE(c != nullptr);
        CHECK(c->ClassName() == e.className);
        CHECK(c->Caption() == e.caption);
        CHECK(c->Enabled() == e.enabled);
        CHECK(c->Left() == e.left);
        if (e.top >= 0) CHECK(c->Top() == e.top);
        // Every control that inherits from TButton is expected to be 160 wide.
        if (c->InheritsFrom("TButton")) CHECK(c->Width() == 160);
    }
    CHECK(form->Button1->Hint() == "给所有在线学生发送文件");
    CHECK(form->SpeedButton3->Hint() == "升级软件到最新版本");
    CHECK(form->memo1->Parent() == form->GroupBox1);
    CHECK(form->memo1->ReadOnly());
    CHECK(form->Panel1->Left() == 6);
    CHECK(form->Panel1->Width() == 710);

    struct Clock {
        const char* name;
        unsigned interval;
        bool enabled;
    };
    // At start-up only Timer2 and Timer3 run; the other five wait to be enabled.
    const Clock clocks[] = {{"Timer1", 1000, false}, {"Timer2", 3000, true}, {"Timer3", 60000, true},
                            {"broadtimer", 1000, false}, {"alertTimer", 1000, false},
                            {"watchTimer", 1000, false}, {"shutTimer", 1000, false}};
    for (const Clock& c : clocks) {
        CAPTURE(c.name);
        auto* t = dynamic_cast<ui::TTimer*>(form->FindComponent(c.name));
        REQUIRE(t != nullptr);
        CHECK(t->Interval() == c.interval);
        CHECK(t->Enabled() == c.enabled);
    }
    CHECK(form->hTrayIcon1->Visible());
    CHECK(form->hTrayIcon1->Hint() == ui::ToWide("Dudozuv电子教室教师端"));
    CHECK(form->hTrayIcon1->PopupMenu() == form->PopupMenu2);
}

// The file holds an out-of-range socket=9, so any repair would show up in it.
TEST_CASE("a second copy says so and leaves config.cfg alone") {
    testing::ProgramFolder folder;
    folder.Put("config.cfg", "broadSocket=9000\r\nsocket=9\r\nstudents=50\r\n");
    folder.Remove("config.tmp");
    // A named mutex taken before the form is built plays the part of a copy that is already
    // running. It is released only after the form is gone.
    HANDLE other = CreateMutexA(nullptr, FALSE, "TEACHER.EXE");
    testing::AnswerMessageBoxes answers({IDOK});
    {
        std::unique_ptr<TForm1> form(new TForm1(nullptr));
        // The second copy never shows its tray icon.
        CHECK_FALSE(form->hTrayIcon1->Visible());
    }
    CloseHandle(other);
    REQUIRE(answers.Asked().size() == 1);
    CHECK(answers.Asked()[0].text == "同时只能运行一个程序");
    CHECK(answers.Asked()[0].caption == "Error ");
    CHECK(answers.Asked()[0].flags == MB_OK);
    CHECK(ui::Application->Terminated());
    // Neither a repair of config.cfg nor a write of config.tmp may happen once a copy is already
    // running.
    CHECK(folder.Read("config.cfg") == "broadSocket=9000\r\nsocket=9\r\nstudents=50\r\n");
    CHECK_FALSE(ui::FileExists(folder.Path() + "config.tmp"));
    // The terminated flag belongs to the one application object that all tests share. It is
    // cleared here so that later cases start with a running application.
    testing::ResetTerminated();
}

// The dialog clamps out-of-range values into its editors' ranges rather than resetting them. So
// students 500 shows 200, socket 5 shows 10 and broadSocket 70000 shows 10000. Only a missing or
// unreadable file brings the defaults back into config.cfg.
TEST_CASE("settings dialog shows what config.cfg holds, inside its ranges") {
    testing::ProgramFolder folder;
    struct DialogCase {
        const char* what;
        const char* file;
        int students, socket, broad;
        bool rewritten;
    };
    const DialogCase cases[] = {
        {"missing", nullptr, 50, 230, 9000, true},
        {"broadSocket 70000 shows 10000", "broadSocket=70000\r\nsocket=230\r\nstudents=50\r\n", 50, 230, 10000, false},
        {"no range check on reading", "broadSocket=9000\r\nsocket=5\r\nstudents=500\r\n", 200, 10, 9000, false},
        {"not a number", "broadSocket=x\r\nsocket=230\r\nstudents=50\r\n", 50, 230, 9000, true},
    };
    for (const DialogCase& c : cases) {
        CAPTURE(c.what);
        folder.Put("config.cfg", c.file);
        // Each pass builds a fresh dialog, which reads whatever config.cfg the pass just put.
        TsettingFrm dialog(nullptr);
        CHECK(dialog.students->Value() == c.students);
        CHECK(dialog.socket->Value() == c.socket);
        CHECK(dialog.broadSocket->Value() == c.broad);
        if (c.rewritten) CHECK(folder.Read("config.cfg") == kDefaults);
    }
}

TEST_CASE("settings dialog form") {
    testing::ProgramFolder folder;
    folder.Put("config.cfg", nullptr);
    TsettingFrm dialog(nullptr);
    CHECK(dialog.Caption() == "Dudozuv网络教室");
    CHECK(dialog.ClientWidth() == 261);
    CHECK(dialog.ClientHeight() == 114);
    CHECK(dialog.FormStyle() == ui::fsStayOnTop);
    CHECK(dialog.BorderStyle() == ui::bsSingle);
    CHECK(dialog.BorderIcons() == ui::biSystemMenu);
    CHECK(dialog.Label1->Caption() == "学生数目");
    CHECK(dialog.Label2->Caption() == "连接端口");
    CHECK(dialog.Label3->Caption() == "广播端口");
    CHECK(dialog.socket->Hint() == "学生机软件端口与此设置一致时才能连接");
    CHECK(dialog.broadSocket->Hint() == "学生机软件端口与此设置一致时才能连接");
    CHECK(dialog.Button1->Caption() == "确定修改");
    CHECK(dialog.Button2->Caption() == "放弃修改");
    CHECK(dialog.students->MinValue() == 10);
    CHECK(dialog.students->MaxValue() == 200);
    CHECK(dialog.socket->MaxValue() == 10000);
    CHECK(dialog.broadSocket->MinValue() == 10);
}

TEST_CASE("saving settings and answering No keeps the console running") {
    testing::ProgramFolder folder;
    folder.Put("config.cfg", nullptr);
    testing::AnswerMessageBoxes answers({IDNO});
    TsettingFrm dialog(nullptr);
    // The values are set in the order students, socket, broadSocket. The file is still expected to
    // list broadSocket, then socket, then students.
    dialog.students->SetValue(60);
    dialog.socket->SetValue(240);
    dialog.broadSocket->SetValue(9100);
    dialog.Button1->Click();
    CHECK(folder.Read("config.cfg") == "broadSocket=9100\r\nsocket=240\r\nstudents=60\r\n");
    REQUIRE(answers.Asked().size() == 1);
    CHECK(answers.Asked()[0].text == "重新运行软件后生效。继续吗?");
    CHECK(answers.Asked()[0].caption == "系统提示");
    CHECK(answers.Asked()[0].flags == (MB_YESNO | MB_ICONQUESTION));
    // Answering No to the restart question still closes the dialog with mrOk and leaves the
    // application running.
    CHECK(dialog.ModalResult() == ui::mrOk);
    CHECK_FALSE(ui::Application->Terminated());

    // The modal result is cleared so that the following check sees only what Button2 sets.
    dialog.SetModalResult(ui::mrNone);
    dialog.Button2->Click();
    // Button2 also yields mrOk, and it asks nothing, because the count of questions stays at one.
    CHECK(dialog.ModalResult() == ui::mrOk);
    CHECK(answers.Asked().size() == 1);
}

TEST_CASE("closing the main window asks first") {
    testing::ProgramFolder folder;
    folder.Put("config.cfg", nullptr);
    // The close question is answered No, so the form and its native window must stay visible.
    testing::AnswerMessageBoxes answers({IDNO});
    std::unique_ptr<TForm1> form(new TForm1(nullptr));
    form->Show();
    form->closeBtn->Click();
    REQUIRE(answers.Asked().size() == 1);
    CHECK(answers.Asked()[0].text == "所有学生机连接将断开，您确定要退出吗？");
    CHECK(answers.Asked()[0].caption == "系统提示");
    CHECK(answers.Asked()[0].flags == (MB_YESNO | MB_ICONQUESTION));
    CHECK(form->Visible());
    CHECK(IsWindowVisible(form->Handle()));
}

TEST_CASE("setting files that cannot be written leave the console running on its values") {
    testing::ProgramFolder folder;
    testing::AnswerMessageBoxes answers({});
    struct Case {
        const char* what;
        // A directory under the file's name makes creating a file of that name fail.
        const char* blocked;  // made a folder, so that no file of that name can be written
        const char* file;
        int broad, socket, students;
    };
    // Case one has no config.cfg and cannot create one, so the defaults are held in memory only.
    // Case two reads valid values but cannot write config.tmp.
    const Case cases[] = {
        {"config.cfg cannot be made", "config.cfg", nullptr, 9000, 230, 50},
        {"config.tmp cannot be made", "config.tmp", "broadSocket=8000\r\nsocket=300\r\nstudents=40\r\n", 8000, 300, 40},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        // Both files are removed first so nothing left by the previous case is read. Removing the
        // directory afterwards frees the name for the next case.
        folder.Remove("config.cfg");
        folder.Remove("config.tmp");
        if (c.file) folder.Put("config.cfg", c.file);
        String blocked = folder.Path() + c.blocked;
        REQUIRE(CreateDirectoryA(blocked.c_str(), nullptr));
        {
            std::unique_ptr<TForm1> form(new TForm1(nullptr));
            CHECK(form->BroadcastPort == c.broad);
            CHECK(form->CommandPort == c.socket);
            CHECK(form->StudentCount == c.students);
        }
        RemoveDirectoryA(blocked.c_str());
    }
    // Neither failed write raises a message box.
    CHECK(answers.Asked().empty());
}

TEST_CASE("settings that cannot be saved are not reported as saved") {
    testing::ProgramFolder folder;
    folder.Remove("config.cfg");
    testing::AnswerMessageBoxes answers({IDOK});
    // The dialog is built while config.cfg is missing. Per the "missing" dialog case it then
    // writes the defaults, which is why the file is deleted before the directory takes its name.
    TsettingFrm dialog(nullptr);
    String blocked = folder.Path() + "config.cfg";
    ui::DeleteFile(blocked);
    REQUIRE(CreateDirectoryA(blocked.c_str(), nullptr));
    dialog.Button1->Click();
    RemoveDirectoryA(blocked.c_str());
    REQUIRE(answers.Asked().size() == 1);
    // The warning names the full path that could not be written, and the dialog still closes with
    // mrOk without ending the application.
    CHECK(answers.Asked()[0].text == "设置无法保存到" + blocked);
    CHECK(answers.Asked()[0].flags == (MB_OK | MB_ICONWARNING));
    CHECK(dialog.ModalResult() == ui::mrOk);
    CHECK_FALSE(ui::Application->Terminated());
}
