// Subclassing any window of the GUI thread, ours or foreign ("#32770" message boxes, "#32768"
// menus), by a chain of procedures each known by its installer's id: installed and removed in
// any order, also from inside a running procedure or a nested message.
#pragma once

#include <windows.h>
// windowsx.h names a macro SubclassWindow; it is included here once, so that the macro is gone
// for good wherever this header is seen.
#include <windowsx.h>
#undef SubclassWindow

#include "windowrecord.h"

namespace ui {

// Installs proc on hwnd under id (replacing in place when id is installed already). The latest
// installed runs first. Returns false for an invalid window or one of another thread.
bool SubclassWindow(HWND hwnd, const void* id, SubclassProc proc);
// Removes id from hwnd's chain, in any order; false when not installed (or the window is gone).
// After WM_NCDESTROY the chain is gone by itself: nothing is restored on a dead handle. A window
// of the class library keeps its chain across RecreateWnd: the new window takes it on.
bool UnsubclassWindow(HWND hwnd, const void* id);
bool IsSubclassed(HWND hwnd, const void* id);
// Inside a subclass proc: hands the message to the next one down the chain, and finally to the
// window's own procedure (the class procedure, or the class library's).
LRESULT DefSubclassProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l);

// Puts a kept chain on the record's new window.
void ResumeSubclassing(HWND hwnd, WindowRecord& record);

}  // namespace ui
