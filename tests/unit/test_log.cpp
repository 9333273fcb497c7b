// The log box: saved to the file of the day, cleared, loaded back from an old file; and the
// main window's other commands: the uptime in the status bar, the main menu, the about text.
#include <doctest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "console/main.h"
#include "test_support.h"

using console::TForm1;
using ui::String;

namespace {

// Written between two saves made on the same day.
const String kSeparator = "-------------------------------------------";
// The title the fixture sets for each test, to be checked against message box captions.
const String kConsoleTitle = "Dudozuv电子教室教师端";
// Two lines joined by "\r\n", with no line end after the last.
const String kBlock = "启动服务 09:00:00\r\n张三[10.231.0.11]上线了  09:01:00";

// The name of today's log file, in local time as YYYYMMDD; eight digits fit in the 16-byte buffer.
String Today() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    char name[16];
    std::snprintf(name, sizeof name, "%04d%02d%02d", t.wYear, t.wMonth, t.wDay);
    return name;
}

// The log folder beside the test program, made or not; gone again at the end with what it holds.
class TestLogFolder {
public:
    // The folder is "log\\" beside the test program, created only when make is true.
    explicit TestLogFolder(bool make) : path_(ui::ExtractFilePath(ui::ExeFileName()) + "log\\") {
        if (make) CreateDirectoryA(path_.c_str(), nullptr);
    }
    // Deletes the files and removes empty subfolders one level down, such as the folder the
    // failure test puts in place of the day's file. The log folder itself can only be removed once
    // it is empty.
    ~TestLogFolder() {
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA((path_ + "*").c_str(), &found);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                const String item = path_ + found.cFileName;
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ui::DeleteFile(item);
                else if (found.cFileName[0] != '.') RemoveDirectoryA(item.c_str());
            } while (FindNextFileA(h, &found));
            FindClose(h);
        }
        RemoveDirectoryA(path_.c_str());
    }
    const String& Path() const { return path_; }

private:
    String path_;
};

// The console's title for as long as a test runs: its message boxes carry it, and the test
// program's own title would not tell them from boxes that carry whatever the code reads.
class ConsoleTitle {
public:
    // Saves the program's title and restores it in the destructor.
    ConsoleTitle() : saved_(ui::Application->Title()) { ui::Application->SetTitle(kConsoleTitle); }
    ~ConsoleTitle() { ui::Application->SetTitle(saved_); }

private:
    String saved_;
};

// A main window in the test's program folder, with or without the log folder beside it.
class LogFixture {
public:
    // Sets up config.cfg, removes any config.tmp, then creates the main window. Calling
    // memo1->Handle() creates the box's window before any test sets its text.
    explicit LogFixture(bool withLogFolder = true) : log_(withLogFolder) {
        folder_.Put("config.cfg", nullptr);
        folder_.Remove("config.tmp");
        form_.reset(new TForm1(nullptr));
        form_->memo1->Handle();
    }
    TForm1& Form() { return *form_; }
    testing::ProgramFolder& Folder() { return folder_; }
    String LogFolder() const { return log_.Path(); }
    String TodaysFile() const { return LogFolder() + Today() + ".log"; }
    String LogFileText() const { return folder_.Read("log\\" + Today() + ".log"); }
    // The box's lines, whatever line ends the control gives them.
    String BoxLines() const {
        ui::TStringList lines;
        lines.SetText(form_->memo1->GetText());
        return lines.Text();
    }

private:
    // Members are destroyed in reverse order: the form first, then the program folder, then the
    // log folder, and the title last.
    ConsoleTitle title_;
    TestLogFolder log_;
    testing::ProgramFolder folder_;
    std::unique_ptr<TForm1> form_;
};

// Chooses a file in place of the person at the open dialog, and notes where it started.
class ChooseFile {
public:
    // Swaps the open dialog's ExecuteFunc for one that records InitialDir and either picks the
    // path or, for an empty path, returns false as a cancel. The destructor puts the old function
    // back.
    explicit ChooseFile(const String& path) : saved_(ui::TOpenDialog::ExecuteFunc) {
        ui::TOpenDialog::ExecuteFunc = [this, path](ui::TOpenDialog& dialog) {
            initialDir_ = dialog.InitialDir();
            if (path.empty()) return false;
            dialog.SetFileName(path);
            return true;
        };
    }
    ~ChooseFile() { ui::TOpenDialog::ExecuteFunc = saved_; }
    const String& InitialDir() const { return initialDir_; }

private:
    ui::TOpenDialogFunc saved_;
    String initialDir_;
};

}  // namespace

TEST_CASE("two saves on one day give the block, the separator and the block again") {
    LogFixture fx;
    // One OK answer for each of the two saves.
    testing::AnswerMessageBoxes answers({IDOK, IDOK});
    fx.Form().memo1->SetText(kBlock + "\r\n");
    fx.Form().savelog->Click();
    CHECK(fx.LogFileText() == kBlock + "\r\n");
    fx.Form().savelog->Click();
    // The second save on the same day adds the separator and then the box's text again.
    CHECK(fx.LogFileText() == kBlock + "\r\n" + kSeparator + "\r\n" + kBlock + "\r\n");
    // Saving leaves the box as it was.
    CHECK(fx.BoxLines() == kBlock + "\r\n");

    REQUIRE(answers.Asked().size() == 2);
    for (const testing::AskedBox& box : answers.Asked()) {
        CHECK(box.text == "已保存在" + fx.TodaysFile());
        CHECK(box.caption == kConsoleTitle);
        CHECK(box.flags == MB_OK);
    }
}

TEST_CASE("an empty log box is not saved") {
    LogFixture fx;
    testing::AnswerMessageBoxes answers({IDOK});
    fx.Form().savelog->Click();
    REQUIRE(answers.Asked().size() == 1);
    CHECK(answers.Asked()[0].text == "没有日志内容可以保存!");
    CHECK_FALSE(ui::FileExists(fx.TodaysFile()));
}

TEST_CASE("a log that cannot be saved is reported, and no folder is made") {
    struct Failure {
        const char* what;
        bool logFolder;
        bool fileBlocked;  // a folder stands where the file of the day should go
        const char* message;
    };
    const Failure failures[] = {
        {"log folder missing", false, false, "日志没有保存:程序目录下没有日志文件夹"},
        {"file cannot be written", true, true, "日志没有保存:不能写入文件"},
    };
    for (const Failure& f : failures) {
        CAPTURE(f.what);
        LogFixture fx(f.logFolder);
        // A folder with the day's file name makes writing the file fail.
        if (f.fileBlocked) REQUIRE(CreateDirectoryA(fx.TodaysFile().c_str(), nullptr));
        testing::AnswerMessageBoxes answers({IDOK});
        fx.Form().memo1->SetText(kBlock);
        fx.Form().savelog->Click();
        REQUIRE(answers.Asked().size() == 1);
        // The message ends with the path: the file when it is blocked, the folder when it is
        // missing.
        const String where = f.fileBlocked ? fx.TodaysFile() : fx.LogFolder();
        CHECK(answers.Asked()[0].text == f.message + where);
        CHECK(answers.Asked()[0].caption == "系统提示");
        CHECK(answers.Asked()[0].flags == (MB_OK | MB_ICONWARNING));
        // A missing log folder must not be created by the save.
        CHECK(ui::DirectoryExists(fx.LogFolder()) == f.logFolder);
        CHECK(fx.BoxLines() == kBlock + "\r\n");
    }
}

TEST_CASE("clearing empties the box") {
    LogFixture fx;
    fx.Form().memo1->SetText(kBlock);
    fx.Form().clearlog->Click();
    CHECK(fx.Form().memo1->GetText().empty());
}

TEST_CASE("loading a log file replaces the box with its name and its lines") {
    LogFixture fx;
    fx.Folder().Put("log\\20240301.log", "启动服务 08:00:00\r\n李四[10.231.0.12]上线了  08:05:00\r\n");
    fx.Form().memo1->SetText("关闭服务 10:00:00");
    ChooseFile choose(fx.LogFolder() + "20240301.log");
    testing::AnswerMessageBoxes answers({});
    fx.Form().N7->Click();
    // The dialog starts in the program folder + "LOG", in capitals and without the trailing
    // backslash that LogFolder has.
    CHECK(choose.InitialDir() == fx.Folder().Path() + "LOG");
    // The old text is gone. The file name in brackets comes first, then the file's lines.
    CHECK(fx.BoxLines() == "[20240301.log]\r\n启动服务 08:00:00\r\n李四[10.231.0.12]上线了  08:05:00\r\n");
    CHECK(answers.Asked().empty());
}

TEST_CASE("only a name ending in .log is loaded") {
    struct Choice {
        const char* name;
        const char* file;  // nullptr: the chosen file does not exist
        const char* box;   // what the box shows afterwards
        bool refused;
    };
    // The ".log" check is case-sensitive, so "x.LOG" is refused, as is "log" without a dot. A
    // ".log" file that does not exist is not refused: the box then shows only its bracketed name.
    const Choice choices[] = {
        {"x.LOG", "启动服务 08:00:00\r\n", "关闭服务 10:00:00\r\n", true},
        {"notes.txt", "启动服务 08:00:00\r\n", "关闭服务 10:00:00\r\n", true},
        {"log", "启动服务 08:00:00\r\n", "关闭服务 10:00:00\r\n", true},
        {"gone.log", nullptr, "[gone.log]\r\n", false},
    };
    for (const Choice& c : choices) {
        CAPTURE(c.name);
        LogFixture fx;
        if (c.file) fx.Folder().Put(String("log\\") + c.name, c.file);
        fx.Form().memo1->SetText("关闭服务 10:00:00");
        ChooseFile choose(fx.LogFolder() + c.name);
        testing::AnswerMessageBoxes answers({IDOK});
        fx.Form().N7->Click();
        CHECK(fx.BoxLines() == c.box);
        if (c.refused) {
            REQUIRE(answers.Asked().size() == 1);
            CHECK(answers.Asked()[0].text == "对不起,不能识别此文件格式!");
        } else {
            CHECK(answers.Asked().empty());
        }
    }
}

TEST_CASE("cancelling the open dialog leaves the box alone") {
    LogFixture fx;
    fx.Form().memo1->SetText("关闭服务 10:00:00");
    ChooseFile cancel("");
    testing::AnswerMessageBoxes answers({});
    fx.Form().N7->Click();
    // Cancelling leaves the old text and shows no box.
    CHECK(fx.BoxLines() == "关闭服务 10:00:00\r\n");
    CHECK(answers.Asked().empty());
}

TEST_CASE("the status bar tells the minutes since start") {
    LogFixture fx;
    // The timer fires every 60 s. Calling its handler directly adds one minute per call.
    CHECK(fx.Form().Timer3->Interval() == 60000);
    fx.Form().Timer3->OnTimer(fx.Form().Timer3);
    CHECK(fx.Form().StatusBar1->SimpleText() == "程序已经启动了:1分钟");
    fx.Form().Timer3->OnTimer(fx.Form().Timer3);
    CHECK(fx.Form().StatusBar1->SimpleText() == "程序已经启动了:2分钟");
}

TEST_CASE("the about text names the program first") {
    LogFixture fx;
    testing::AnswerMessageBoxes answers({IDOK});
    fx.Form().N9->Click();
    REQUIRE(answers.Asked().size() == 1);
    const String& text = answers.Asked()[0].text;
    // The first line, up to the first '\r', must be the program's name with its version; more text
    // follows.
    CHECK(text.substr(0, text.find('\r')) == "Dudozuv电子教室教师端3.0");
    CHECK(text.find('\r') != String::npos);
    CHECK(answers.Asked()[0].caption == kConsoleTitle);
}

TEST_CASE("the main menu opens from the label beside the cursor, and the tray icon carries it") {
    LogFixture fx;
    TForm1& form = fx.Form();
    const char* captions[] = {"显示/隐藏窗口", "接收到的文件", "加载记录日志", "意见反馈", "关于本软件", "退出教师端"};
    ui::TMenuItem& items = form.PopupMenu2->Items();
    REQUIRE(items.Count() == 6);
    for (int i = 0; i < 6; ++i) CHECK(items.Items(i)->Caption() == captions[i]);
    CHECK(form.hTrayIcon1->PopupMenu() == form.PopupMenu2);

    int opened = 0;
    // Counts each popup and posts WM_CANCELMODE so the menu closes and Click can return.
    form.PopupMenu2->OnPopup = [&](ui::TObject*) {
        ++opened;
        PostMessageA(form.PopupMenu2->WindowHandle(), WM_CANCELMODE, 0, 0);
    };
    POINT cursor;
    GetCursorPos(&cursor);
    form.Label4->Click();
    CHECK(opened == 1);
    // The menu opens 4 pixels left of the cursor, at the cursor's height.
    CHECK(form.PopupMenu2->PopupPoint().x == cursor.x - 4);
    CHECK(form.PopupMenu2->PopupPoint().y == cursor.y);
}

TEST_CASE("lines added together go in a part at a time and in order; an appended line takes all that wait with it") {
    LogFixture f;
    TForm1& form = f.Form();
    // Adds 100 lines in one batch; they appear in the box in parts, through the message loop.
    for (int i = 0; i < 100; ++i) form.LogBatch->Add("line " + ui::IntToStr(i));
    auto lines = [&] {
        ui::TStringList box;
        box.SetText(form.memo1->GetText());
        return box.Items();
    };
    const DWORD start = GetTickCount();
    while (lines().empty() && GetTickCount() - start < 3000) testing::PumpMessages(5);
    const std::vector<String> first = lines();
    REQUIRE(first.size() == 40);
    CHECK(first.front() == "line 0");
    CHECK(first.back() == "line 39");
    CHECK(form.LogBatch->Pending());

    // Append brings in the 60 waiting lines and then its own line at once: 40 + 60 + 1 = 101.
    form.LogBatch->Append("启动服务 09:00:00");
    const std::vector<String> all = lines();
    REQUIRE(all.size() == 101);
    for (int i = 0; i < 100; ++i) CHECK(all[size_t(i)] == "line " + ui::IntToStr(i));
    CHECK(all.back() == "启动服务 09:00:00");
    CHECK_FALSE(form.LogBatch->Pending());
}
