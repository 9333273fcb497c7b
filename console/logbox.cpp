// The log box of the main window: saved to a file of the day, cleared, and loaded back.
#include "main.h"

namespace console {

using ui::String;

namespace {

const String kLogSeparator(43, '-');

String TodaysLogName() { return ui::FormatDateTime("yyyymmdd", ui::Now()) + ".log"; }

// Appends one block to the file of the day, after a separator when the day has one already.
bool AppendLogBlock(const String& path, const String& block) {
    try {
        const bool exists = ui::FileExists(path);
        ui::TFileStream file(path, exists ? ui::fmOpenWrite : ui::fmCreate);
        file.Seek(0, FILE_END);
        const String text = (exists ? kLogSeparator + "\r\n" : String()) + block + "\r\n";
        file.WriteBuffer(text.data(), int(text.size()));
        return true;
    } catch (const ui::Exception&) {
        return false;
    }
}

bool EndsWith(const String& s, const String& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// The console never makes the log folder itself; without it, or without leave to write there,
// the teacher is told that nothing was saved and where the file should have gone.
void TForm1::savelogClick(ui::TObject*) {
    const String text = memo1->GetText();
    if (text.empty()) {
        ShowMessage("没有日志内容可以保存!");
        return;
    }
    const String folder = ExeDir + "log\\";
    const String path = folder + TodaysLogName();
    if (!ui::DirectoryExists(folder)) {
        ui::ShowMessageBox(Handle(), "日志没有保存:程序目录下没有日志文件夹" + folder, "系统提示",
                           MB_OK | MB_ICONWARNING);
        return;
    }
    if (!AppendLogBlock(path, ui::Trim(text))) {
        ui::ShowMessageBox(Handle(), "日志没有保存:不能写入文件" + path, "系统提示", MB_OK | MB_ICONWARNING);
        return;
    }
    ShowMessage("已保存在" + path);
}

void TForm1::clearlogClick(ui::TObject*) { memo1->LinesClear(); }

void TForm1::N7Click(ui::TObject*) {
    OpenDialog1->SetInitialDir(ExeDir + "LOG");
    if (!OpenDialog1->Execute()) return;
    const String name = ui::ExtractFileName(OpenDialog1->FileName());
    if (!EndsWith(name, ".log")) {
        ShowMessage("对不起,不能识别此文件格式!");
        return;
    }
    memo1->SetText("[" + name + "]");
    LoadLogFile(OpenDialog1->FileName(), memo1);
}

// Each line of the file follows the box's text after a line break.
void TForm1::LoadLogFile(const String& fileName, ui::TRichEdit* box) {
    if (!ui::FileExists(fileName)) return;
    ui::TStringList lines;
    lines.LoadFromFile(fileName);
    String text = box->GetText();
    for (const String& line : lines.Items()) text += "\r" + line;
    box->SetText(text);
}

void TForm1::Timer3Timer(ui::TObject*) {
    ++UptimeMinutes;
    StatusBar1->SetSimpleText("程序已经启动了:" + ui::IntToStr(UptimeMinutes) + "分钟");
}

}  // namespace console
