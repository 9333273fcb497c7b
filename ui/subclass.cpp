#include "subclass.h"

#include <algorithm>
#include <exception>

#include "controls.h"

namespace ui {

namespace {

using Chain = IdChain<SubclassProc>;

// One running subclass proc: DefSubclassProc goes on from the innermost one of its window.
struct Frame {
    HWND hwnd;
    WindowRecord* record;  // kept alive by the dispatch that runs the frame
    WNDPROC own;
    const Chain::Node* node;
};
thread_local std::vector<Frame> frames;

LRESULT RunFrom(HWND hwnd, WindowRecord& record, WNDPROC own, const Chain::NodePtr& node, UINT msg,
                WPARAM w, LPARAM l) {
    if (!node) return CallWindowProcA(own, hwnd, msg, w, l);
    frames.push_back({hwnd, &record, own, node.get()});
    struct Pop {
        ~Pop() { frames.pop_back(); }
    } pop;
    const std::shared_ptr<SubclassProc> proc = node->fn;
    return (*proc)(hwnd, msg, w, l);
}

// The window's last message: the chain has seen it, and goes (or waits with the control for
// its next window); the handle is dying, so nothing is put back on it.
void EndOfWindow(HWND hwnd, WindowRecord& record) {
    record.OwnProc = nullptr;
    if (!record.KeepChain) record.Chain.Clear();
    record.KeepChain = false;
    if (record.Kind == TWindowKind::Foreign) DetachRecord(hwnd);
}

LRESULT CALLBACK SubclassDispatch(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    WindowRecord* found = RecordOf(hwnd);
    if (!found || !found->OwnProc) return DefWindowProcA(hwnd, msg, w, l);
    const std::shared_ptr<WindowRecord> record = found->shared_from_this();
    LRESULT result = 0;
    try {
        result = RunFrom(hwnd, *record, record->OwnProc, record->Chain.First(), msg, w, l);
    } catch (const std::exception& e) {
        ShowException(e);
    }
    if (msg == WM_NCDESTROY) EndOfWindow(hwnd, *record);
    return result;
}

bool OnThisThread(HWND hwnd) {
    return IsWindow(hwnd) && GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId();
}

void Hook(HWND hwnd, WindowRecord& record) {
    record.OwnProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassDispatch)));
}

// The window's own procedure comes back unless someone has subclassed over us since; then we
// stay, passing everything on.
void Unhook(HWND hwnd, WindowRecord& record) {
    if (GetWindowLongPtrA(hwnd, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&SubclassDispatch)) return;
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(record.OwnProc));
    record.OwnProc = nullptr;
    if (record.Kind == TWindowKind::Foreign) DetachRecord(hwnd);
}

}  // namespace

bool SubclassWindow(HWND hwnd, const void* id, SubclassProc proc) {
    if (!proc || !OnThisThread(hwnd)) return false;
    WindowRecord* record = RecordOf(hwnd);
    if (!record) {
        auto foreign = std::make_shared<WindowRecord>(TWindowKind::Foreign, nullptr);
        AttachRecord(hwnd, foreign);
        record = foreign.get();
    }
    record->Chain.Install(id, std::move(proc));
    if (!record->OwnProc) Hook(hwnd, *record);
    return true;
}

bool UnsubclassWindow(HWND hwnd, const void* id) {
    WindowRecord* record = OnThisThread(hwnd) ? RecordOf(hwnd) : nullptr;
    if (!record || !record->OwnProc || !record->Chain.Remove(id)) return false;
    if (record->Chain.Empty()) Unhook(hwnd, *record);
    return true;
}

bool IsSubclassed(HWND hwnd, const void* id) {
    WindowRecord* record = OnThisThread(hwnd) ? RecordOf(hwnd) : nullptr;
    return record && record->OwnProc && record->Chain.Contains(id);
}

LRESULT DefSubclassProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    auto it = std::find_if(frames.rbegin(), frames.rend(), [hwnd](const Frame& f) { return f.hwnd == hwnd; });
    if (it == frames.rend()) {
        WindowRecord* record = RecordOf(hwnd);
        WNDPROC own = record && record->OwnProc ? record->OwnProc : DefWindowProcA;
        return CallWindowProcA(own, hwnd, msg, w, l);
    }
    const Frame at = *it;
    return RunFrom(hwnd, *at.record, at.own, Chain::After(at.node), msg, w, l);
}

void ResumeSubclassing(HWND hwnd, WindowRecord& record) {
    if (!record.Chain.Empty() && !record.OwnProc) Hook(hwnd, record);
}

}  // namespace ui
