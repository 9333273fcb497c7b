// The log box of the main window: its lines going in, saved to a file of the day, cleared,
// and loaded back.
#include "logbox.h"

#include <algorithm>

#include "main.h"

namespace console {

using ui::String;

namespace {

// Short enough that a line shows at once to the eye, long enough that students announcing one
// after another are drawn a few lines at a time: each drawing of the box takes about 10 ms.
// The timer's message waits anyway until the messages before it, the students' among them,
// have been handled.
constexpr unsigned kBatchDelayMs = 50;
// What the box takes in one step of the timer.
constexpr size_t kLinesPerStep = 40;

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

UI_DEFINE_CLASS(TLogBatch, ui::TComponent::StaticClass())

TLogBatch::TLogBatch(ui::TComponent* owner, ui::TRichEdit* box) : ui::TComponent(owner), box_(box) {
    timer_ = new ui::TTimer(this);
    timer_->SetEnabled(false);
    timer_->SetInterval(kBatchDelayMs);
    timer_->OnTimer = [this](ui::TObject*) { FlushSome(); };
}

void TLogBatch::Add(const String& line) {
    lines_.push_back(line);
    timer_->SetEnabled(true);
}

void TLogBatch::Append(const String& line) {
    lines_.push_back(line);
    Flush();
}

void TLogBatch::Flush() {
    timer_->SetEnabled(false);
    InsertFirst(lines_.size());
}

// A whole class's lines in one go would hold the program for tens of milliseconds: the timer
// puts them in a part at a time.
void TLogBatch::FlushSome() {
    InsertFirst(std::min(lines_.size(), kLinesPerStep));
    timer_->SetEnabled(!lines_.empty());
}

void TLogBatch::InsertFirst(size_t count) {
    if (count == 0) return;
    String text = lines_.front();
    for (size_t i = 1; i < count; ++i) text += "\r\n" + lines_[i];
    lines_.erase(lines_.begin(), lines_.begin() + static_cast<long>(count));
    Insert(text);
}

// One insertion for all the lines, drawn once: the box, scroll bar included, shows the end of
// the log afterwards.
void TLogBatch::Insert(const String& text) {
    if (!box_->HandleAllocated()) {
        box_->LinesAdd(text);
        return;
    }
    const HWND h = box_->WindowHandle();
    SendMessageA(h, WM_SETREDRAW, FALSE, 0);
    box_->LinesAdd(text);
    SendMessageA(h, WM_VSCROLL, SB_BOTTOM, 0);
    SendMessageA(h, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(h, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// The console never makes the log folder itself; without it, or without leave to write there,
// the teacher is told that nothing was saved and where the file should have gone.
void TForm1::savelogClick(ui::TObject*) {
    LogBatch->Flush();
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

void TForm1::clearlogClick(ui::TObject*) {
    LogBatch->Flush();
    memo1->LinesClear();
}

void TForm1::N7Click(ui::TObject*) {
    OpenDialog1->SetInitialDir(ExeDir + "LOG");
    if (!OpenDialog1->Execute()) return;
    const String name = ui::ExtractFileName(OpenDialog1->FileName());
    if (!EndsWith(name, ".log")) {
        ShowMessage("对不起,不能识别此文件格式!");
        return;
    }
    LogBatch->Flush();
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
