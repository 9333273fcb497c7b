// The one record a window of ours carries, under one window property: what kind of object the
// window belongs to, and the window's subclass chain. Foreign windows get a record of their
// own kind when something subclasses them.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "idchain.h"

namespace ui {

enum class TWindowKind { None, Control, Utility, Application, Foreign };

using SubclassProc = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

class WindowRecord : public std::enable_shared_from_this<WindowRecord> {
public:
    WindowRecord(TWindowKind kind, void* object) : Kind(kind), Object(object) {}

    const TWindowKind Kind;
    void* Object;  // cleared when the object lets go of its window early
    HWND Window = nullptr;

    // The subclass chain. A record of a class-library control outlives the control's windows,
    // and keeps its chain across a recreated window when KeepChain is set at its destruction.
    IdChain<SubclassProc> Chain;
    WNDPROC OwnProc = nullptr;  // what the chain hands on to; null while not subclassed
    bool KeepChain = false;

private:
    friend void AttachRecord(HWND, const std::shared_ptr<WindowRecord>&);
    friend void DetachRecord(HWND);
    std::shared_ptr<WindowRecord> held_;  // the window's hold on its record
};

// Ties a record to a window; the window holds it until DetachRecord (at WM_NCDESTROY).
void AttachRecord(HWND hwnd, const std::shared_ptr<WindowRecord>& record);
void DetachRecord(HWND hwnd);

// The record of a window, or null. A window of ours that is being created and has not seen its
// first message yet is tied to its record here, so that a WH_CBT hook finds it at
// HCBT_CREATEWND.
WindowRecord* RecordOf(HWND hwnd);
TWindowKind WindowKind(HWND hwnd);

// The object of a window when it is of the kind asked for, else null.
template <class T>
T* ObjectOf(HWND hwnd, TWindowKind kind) {
    WindowRecord* record = RecordOf(hwnd);
    return record && record->Kind == kind ? static_cast<T*>(record->Object) : nullptr;
}

// Announces the record of a window about to be created with a class whose procedure is
// `classProc`; the window takes it at its first message or first lookup, whichever is first.
class PendingWindow {
public:
    PendingWindow(std::shared_ptr<WindowRecord> record, WNDPROC classProc);
    ~PendingWindow();
    PendingWindow(const PendingWindow&) = delete;
    PendingWindow& operator=(const PendingWindow&) = delete;

private:
    const WindowRecord* record_;
};

}  // namespace ui
