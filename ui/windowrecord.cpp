#include "windowrecord.h"

#include <algorithm>
#include <utility>

#include "subclass.h"

namespace ui {

namespace {

LPCSTR RecordProp() {
    static const ATOM atom = GlobalAddAtomA("UiWindow");
    return reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(atom));
}

struct Pending {
    std::shared_ptr<WindowRecord> record;
    WNDPROC classProc;
};
thread_local std::vector<Pending> pendingWindows;

// A window of one of our classes without a record is one being created: records are taken
// away only at WM_NCDESTROY.
WindowRecord* BindPending(HWND hwnd) {
    if (pendingWindows.empty()) return nullptr;
    auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_WNDPROC));
    auto it = std::find_if(pendingWindows.rbegin(), pendingWindows.rend(),
                           [proc](const Pending& p) { return p.classProc == proc; });
    if (it == pendingWindows.rend()) return nullptr;
    std::shared_ptr<WindowRecord> record = std::move(it->record);
    pendingWindows.erase(std::next(it).base());
    AttachRecord(hwnd, record);
    ResumeSubclassing(hwnd, *record);
    return record.get();
}

}  // namespace

void AttachRecord(HWND hwnd, const std::shared_ptr<WindowRecord>& record) {
    record->Window = hwnd;
    record->held_ = record;
    SetPropA(hwnd, RecordProp(), record.get());
}

void DetachRecord(HWND hwnd) {
    auto* record = static_cast<WindowRecord*>(RemovePropA(hwnd, RecordProp()));
    if (!record) return;
    record->Window = nullptr;
    record->held_.reset();  // may free the record: touch nothing of it after this
}

WindowRecord* RecordOf(HWND hwnd) {
    if (!hwnd) return nullptr;
    if (auto* record = static_cast<WindowRecord*>(GetPropA(hwnd, RecordProp()))) return record;
    return BindPending(hwnd);
}

TWindowKind WindowKind(HWND hwnd) {
    WindowRecord* record = RecordOf(hwnd);
    return record ? record->Kind : TWindowKind::None;
}

PendingWindow::PendingWindow(std::shared_ptr<WindowRecord> record, WNDPROC classProc) : record_(record.get()) {
    pendingWindows.push_back({std::move(record), classProc});
}

// A window that could not be made leaves no announcement behind.
PendingWindow::~PendingWindow() {
    auto it = std::find_if(pendingWindows.begin(), pendingWindows.end(),
                           [this](const Pending& p) { return p.record.get() == record_; });
    if (it != pendingWindows.end()) pendingWindows.erase(it);
}

}  // namespace ui
