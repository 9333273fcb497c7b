// skinhost.exe: a form of ours dressed by the skin engine, for the tests and the benchmark.
//   skinhost SKIN            a window "SkinHost" with the buttons "Off" and "On", which switch
//                            the skin data's Active as a program would
//   skinhost --bench SKIN    opens and closes a skinned dialog 500 times and switches the skin
//                            off and on 200 times, printing object counts and times
//   skinhost --bench-scroll SKIN  drags the skinned thumb of a scroll box of 200 seats for
//                            2,000 steps from end to end and back, printing the time per step
//                            beside the same positions scrolled natively, and object counts
//   skinhost --bench-dialogs SKIN
//                            opens and closes the console's settings dialog and file-send
//                            window, skinned with their controls, 300 times each, printing
//                            object counts
#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/filesendwindow.h"
#include "console/setting.h"
#include "skin/skindata.h"
#include "skinsetup.h"
#include "skin/skinform.h"
#include "skin/skinmanager.h"
#include "ui/builder.h"
#include "ui/extctrls.h"
#include "ui/forms.h"
#include "ui/scrollbox.h"
#include "ui/stdctrls.h"

namespace {

// Milliseconds by the performance counter (<chrono> does not build in the GBK character set).
double NowMs() {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return double(now.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

class THostForm : public ui::TForm {
public:
    THostForm(ui::TComponent* owner, const std::string& skinFile) : ui::TForm(owner) {
        SetName("SkinHost");
        SetCaption("SkinHost");
        SetBorderStyle(ui::bsSingle);
        SetPosition(ui::poScreenCenter);
        SetClientSize(300, 200);
        auto* off = ui::Make<ui::TButton>(this, this, "OffButton", 20, 150, 100, 30);
        off->SetCaption("Off");
        auto* on = ui::Make<ui::TButton>(this, this, "OnButton", 180, 150, 100, 30);
        on->SetCaption("On");
        sd1 = MakeActiveSkin(this, skinFile);
        off->OnClick = [this](ui::TObject*) { sd1->SetActive(false); };
        on->OnClick = [this](ui::TObject*) { sd1->SetActive(true); };
    }
    skin::TSkinData* sd1;
};

void Pump() { ui::Application->ProcessMessages(); }

// Handles messages until the condition holds; false after two seconds.
bool PumpUntil(const std::function<bool()>& done) {
    const double end = NowMs() + 2000;
    while (!done()) {
        if (NowMs() > end) return false;
        Pump();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    return true;
}

bool Skinned(HWND window) {
    const skin::TSkinManage* m = skin::SkinManager();
    const skin::TWinSkinForm* frame = m ? m->FindSkinForm(window) : nullptr;
    return frame && frame->State == skin::stSkinned;
}

// The GDI objects of the process as the handle table that the platform shares with it lists
// them (its address is in the process block; an entry of 24 bytes whose type byte, at 14, is
// not 0 is in use). GetGuiResources is not implemented under Wine and answers 0.
DWORD GdiTableCount() {
    PROCESS_BASIC_INFORMATION info{};
    if (NtQueryInformationProcess(GetCurrentProcess(), ProcessBasicInformation, &info, sizeof info, nullptr) != 0)
        return 0;
    const auto* peb = reinterpret_cast<const BYTE*>(info.PebBaseAddress);
    const BYTE* table = *reinterpret_cast<const BYTE* const*>(peb + 0x94);
    if (!table) return 0;
    DWORD count = 0;
    for (int i = 0; i < 0x10000; ++i) count += table[i * 24 + 14] != 0;
    return count;
}

BOOL CALLBACK CountWindow(HWND window, LPARAM count) {
    ++*reinterpret_cast<DWORD*>(count);
    EnumChildWindows(window, CountWindow, count);
    return TRUE;
}

// Windows of the thread and their children: the USER objects a skinned window could leave.
DWORD WindowCount() {
    DWORD count = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

struct Counts {
    DWORD gdi, user, gdiTable, windows;
};
Counts Now() {
    return {GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS),
            GdiTableCount(), WindowCount()};
}

void PrintCounts(const Counts& before, const Counts& after) {
    std::printf("guiresources_gdi_before %lu\nguiresources_gdi_after %lu\n", before.gdi, after.gdi);
    std::printf("guiresources_user_before %lu\nguiresources_user_after %lu\n", before.user, after.user);
    std::printf("gdi_table_before %lu\ngdi_table_after %lu\n", before.gdiTable, after.gdiTable);
    std::printf("windows_before %lu\nwindows_after %lu\n", before.windows, after.windows);
}

ui::TForm* MakeDialog() {
    auto* dialog = new ui::TForm(ui::Application);
    dialog->SetCaption("Dialog");
    dialog->SetBorderStyle(ui::bsDialog);
    dialog->SetBounds(200, 200, 260, 140);
    auto* button = ui::Make<ui::TButton>(dialog, dialog, "Close", 90, 60, 75, 25);
    button->SetCaption("OK");
    return dialog;
}

// The same dialog shown without activation, which the skin manager never sees: the time to
// show it and to paint its native frame 1,000 times, for reference.
void NativeReference(double& showMs, double& paintMs) {
    std::unique_ptr<ui::TForm> dialog(MakeDialog());
    const double start = NowMs();
    ShowWindow(dialog->Handle(), SW_SHOWNOACTIVATE);
    Pump();
    showMs = NowMs() - start;
    const double paintStart = NowMs();
    for (int i = 0; i < 1000; ++i) SendMessageA(dialog->Handle(), WM_NCPAINT, 1, 0);
    paintMs = NowMs() - paintStart;
}

int Bench(THostForm& host) {
    host.Show();
    if (!PumpUntil([&] { return Skinned(host.Handle()); })) {
        std::printf("the host window was not skinned\n");
        return 1;
    }
    const Counts before = Now();
    double skinning = 0;
    for (int i = 0; i < 500; ++i) {
        std::unique_ptr<ui::TForm> dialog(MakeDialog());
        const double start = NowMs();
        dialog->Show();
        if (!PumpUntil([&] { return Skinned(dialog->Handle()); })) {
            std::printf("dialog %d was not skinned\n", i);
            return 1;
        }
        skinning += NowMs() - start;
        dialog.reset();
        Pump();
    }
    skin::TSkinManage& manager = *skin::SkinManager();
    for (int i = 0; i < 200; ++i) {
        host.sd1->SetActive(false);
        manager.DoAction();
        host.sd1->SetActive(true);
        manager.DoAction();
        if (!PumpUntil([&] { return Skinned(host.Handle()); })) {
            std::printf("switch %d did not skin again\n", i);
            return 1;
        }
    }
    Pump();
    const Counts after = Now();
    skin::TWinSkinForm* frame = manager.FindSkinForm(host.Handle());
    const double paintStart = NowMs();
    for (int i = 0; i < 1000; ++i) frame->PaintFrame(nullptr);
    const double painting = NowMs() - paintStart;
    double nativeShow = 0, nativePaint = 0;
    NativeReference(nativeShow, nativePaint);
    PrintCounts(before, after);
    std::printf("skin_window_ms %.3f\nnative_show_window_ms %.3f\n", skinning / 500, nativeShow);
    std::printf("paint_frame_1000_ms %.3f\nnative_paint_frame_1000_ms %.3f\n", painting, nativePaint);
    return 0;
}

// A scroll box of 200 seats, twelve to a row, 55 pixels apart, as the console lays them out.
ui::TScrollBox* MakeSeatGrid(ui::TForm& form) {
    form.SetCaption("ScrollBench");
    form.SetBorderStyle(ui::bsSingle);
    form.SetBounds(40, 40, 740, 360);
    auto* box = ui::Make<ui::TScrollBox>(&form, &form, "ScrollBox1", 8, 8, 697, 292);
    auto* seats = ui::Make<ui::TPanel>(&form, box, "listPanel", 0, 0, 689, 8 + 17 * 55);
    for (int i = 0; i < 200; ++i) {
        const std::string name = "Seat" + std::to_string(i + 1);
        ui::Make<ui::TPanel>(&form, seats, name.c_str(), 8 + (i % 12) * 55, 8 + (i / 12) * 55, 50, 50)
            ->SetCaption(std::to_string(i + 1));
    }
    box->UpdateScrollBars();
    return box;
}

constexpr int kDragSteps = 2000;

// Where the pointer takes the thumb at each step: down the whole track and back up.
int DragOffset(int step, int span) {
    const int d = step % (2 * span);
    return d < span ? d : 2 * span - d;
}

// Presses the thumb of the box's vertical bar and moves the pointer one step per posted
// WM_APP until the steps are done; the skin's drag loop handles every message meanwhile. The
// positions the box was told are collected.
double DragThumb(ui::TScrollBox& box, std::vector<int>& positions) {
    const HWND h = box.Handle();
    RECT w, c;
    GetWindowRect(h, &w);
    GetClientRect(h, &c);
    const int arrow = GetSystemMetrics(SM_CXHSCROLL);
    const int edge = (w.right - w.left - c.right - arrow) / 2;
    const POINT press{w.right - edge - arrow / 2, w.top + edge + arrow + 3};
    const int span = (w.bottom - w.top - 2 * edge) - 2 * arrow;
    int step = 0;
    box.HookWindowProc(&positions, [&](ui::TMessage& m, const ui::TWndMethod& next) {
        if (m.Msg == WM_VSCROLL && LOWORD(m.WParam) == SB_THUMBTRACK) positions.push_back(HIWORD(m.WParam));
        if (m.Msg != WM_APP) return next(m);
        UpdateWindow(h);
        if (++step > kDragSteps) {
            PostMessageA(h, WM_LBUTTONUP, 0, 0);
            return;
        }
        SetCursorPos(press.x, press.y + DragOffset(step, span));
        PostMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, 0);
        PostMessageA(h, WM_APP, 0, 0);
    });
    SendMessageA(h, WM_VSCROLL, SB_TOP, 0);
    SetCursorPos(press.x, press.y);
    PostMessageA(h, WM_APP, 0, 0);
    const double start = NowMs();
    SendMessageA(h, WM_NCLBUTTONDOWN, HTVSCROLL, MAKELPARAM(press.x, press.y));
    const double took = NowMs() - start;
    box.UnhookWindowProc(&positions);
    return took;
}

// The same positions scrolled by the box's own handling, each painted, without the skin.
double ScrollNatively(ui::TScrollBox& box, const std::vector<int>& positions) {
    const HWND h = box.Handle();
    const double start = NowMs();
    for (int pos : positions) {
        SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, pos, 0};
        SetScrollInfo(h, SB_VERT, &info, TRUE);
        SendMessageA(h, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, pos), 0);
        UpdateWindow(h);
    }
    return NowMs() - start;
}

int BenchScroll(THostForm& host) {
    auto* form = new ui::TForm(ui::Application);
    ui::TScrollBox* box = MakeSeatGrid(*form);
    form->Show();
    if (!PumpUntil([&] { return Skinned(form->Handle()); })) {
        std::printf("the seat grid was not skinned\n");
        return 1;
    }
    // A first drag brings every seat into view once, so that what the class library keeps for
    // painting them is counted before.
    std::vector<int> positions;
    DragThumb(*box, positions);
    positions.clear();
    Pump();
    const Counts before = Now();
    const double dragging = DragThumb(*box, positions);
    Pump();
    const Counts after = Now();
    if (positions.empty()) {
        std::printf("the thumb was not dragged\n");
        return 1;
    }
    host.sd1->SetActive(false);
    skin::SkinManager()->DoAction();
    Pump();
    const double native = ScrollNatively(*box, positions);
    int lowest = positions.front(), highest = positions.front();
    for (int pos : positions) lowest = std::min(lowest, pos), highest = std::max(highest, pos);
    SCROLLINFO range{sizeof range, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    GetScrollInfo(box->Handle(), SB_VERT, &range);
    std::printf("drag_steps %d\nscroll_positions %zu\n", kDragSteps, positions.size());
    std::printf("position_lowest %d\nposition_highest %d\nposition_last_possible %d\n", lowest, highest,
                range.nMax - int(range.nPage) + 1);
    std::printf("drag_ms_per_step %.4f\nnative_ms_per_position %.4f\n", dragging / kDragSteps,
                native / double(positions.size()));
    std::printf("drag_ms_per_position %.4f\n", dragging / double(positions.size()));
    PrintCounts(before, after);
    return 0;
}

// Each time a new dialog, shown, skinned with its controls, and freed.
template <class TDialog>
bool OpenAndClose(int times) {
    for (int i = 0; i < times; ++i) {
        std::unique_ptr<TDialog> dialog(new TDialog(ui::Application));
        dialog->Show();
        if (!PumpUntil([&] { return Skinned(dialog->Handle()); })) return false;
        dialog.reset();
        Pump();
    }
    return true;
}

// One round of each comes first: what the engine makes once for the program and keeps (the
// shared paint bitmap at its largest, fonts) is counted before the 300 rounds.
int BenchDialogs(THostForm& host) {
    host.Show();
    if (!PumpUntil([&] { return Skinned(host.Handle()); }) || !OpenAndClose<console::TsettingFrm>(1) ||
        !OpenAndClose<console::Tfrm_Server>(1)) {
        std::printf("a window was not skinned\n");
        return 1;
    }
    const Counts before = Now();
    if (!OpenAndClose<console::TsettingFrm>(300) || !OpenAndClose<console::Tfrm_Server>(300)) {
        std::printf("a dialog was not skinned\n");
        return 1;
    }
    Pump();
    const Counts after = Now();
    std::printf("dialogs_gdi_table_before %lu\ndialogs_gdi_table_after %lu\n", before.gdiTable, after.gdiTable);
    std::printf("dialogs_windows_before %lu\ndialogs_windows_after %lu\n", before.windows, after.windows);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc == 3 ? argv[1] : "";
    if (argc != 2 && mode != "--bench" && mode != "--bench-dialogs" && mode != "--bench-scroll") {
        std::fprintf(stderr, "usage: skinhost [--bench | --bench-dialogs | --bench-scroll] SKIN\n");
        return 2;
    }
    ui::InitApplication();
    auto* host = new THostForm(ui::Application, argv[argc - 1]);
    ui::Application->AddForm(host);
    int rc = 0;
    if (mode == "--bench")
        rc = Bench(*host);
    else if (mode == "--bench-dialogs")
        rc = BenchDialogs(*host);
    else if (mode == "--bench-scroll")
        rc = BenchScroll(*host);
    else
        ui::Application->Run();
    std::fflush(stdout);
    ui::DoneApplication();
    return rc;
}
