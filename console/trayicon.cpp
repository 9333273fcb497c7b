/*
 * Puts the console's icon in the notification area and turns the shell's callbacks into component
 * events. TTrayRecord keeps the wide and 8-bit notify records in step and hands one of them to
 * ShellNotify. TCustomhTrayIcon owns that record, a hidden window that receives the shell's
 * messages, a timer that steps through an image list, and the static and current icons. It also
 * hooks the application's main window and, when its owner is a windowed control, the owner's
 * window procedure, so that minimising or closing can hide the form into the tray.
 */
#include "console/trayicon.h"

#include <algorithm>
#include <iterator>

#include "ui/imglist.h"
#include "ui/menus.h"

namespace {

// The shell broadcasts this after it has been restarted: every icon must be added again.
const UINT WM_TASKBARCREATED = RegisterWindowMessageA("TaskbarCreated");

// The fields hold one character less than their size; the 8-bit field counts bytes, so it
// stops before a double-byte character that would not fit whole.
template <size_t NW, size_t NA>
void CopyText(WCHAR (&wide)[NW], CHAR (&ansi)[NA], const std::wstring& text) {
    // The wide field holds NW - 1 characters, for example 127 for the 128-character tip.
    const std::wstring cut = text.substr(0, NW - 1);
    std::copy(cut.begin(), cut.end(), wide);
    wide[cut.size()] = L'\0';

    const ui::String s = ui::FromWide(cut);
    size_t n = 0;
    // With room for 63 bytes, 62 bytes already taken and a lead byte next, 62 + 2 exceeds 63, so
    // the copy stops at 62 bytes.
    while (n < s.size()) {
        const size_t step = IsDBCSLeadByte(static_cast<BYTE>(s[n])) ? 2 : 1;
        if (n + step > NA - 1) break;
        n += step;
    }
    std::copy_n(s.data(), n, ansi);
    ansi[n] = '\0';
}

// Uses the executable's MAINICON, or the system's default icon when there is none.
HICON ApplicationIcon() {
    HICON shared = LoadIconA(GetModuleHandleA(nullptr), "MAINICON");
    if (!shared) shared = LoadIconA(nullptr, IDI_APPLICATION);
    return CopyIcon(shared);  // an icon of our own, which TIcon may destroy
}

POINT CursorPos() {
    POINT p{};
    GetCursorPos(&p);
    return p;
}

// Setters compare in 8-bit form, so two texts that convert to the same bytes count as equal and
// the setter does nothing.
bool SameAnsiText(const std::wstring& a, const std::wstring& b) {
    return ui::FromWide(a) == ui::FromWide(b);
}

}  // namespace

// ---------------------------------------------------------------- TTrayRecord

bool TTrayRecord::Wide = (GetVersion() & 0x80000000u) == 0;

TTrayRecord::TNotifyFunc TTrayRecord::ShellNotify = [](DWORD message, void* record, bool wide) {
    return wide ? Shell_NotifyIconW(message, static_cast<NOTIFYICONDATAW*>(record))
                : Shell_NotifyIconA(message, static_cast<NOTIFYICONDATAA*>(record));
};

// Both records are cleared first so that flags and texts from an earlier use cannot leak into the
// new icon.
void TTrayRecord::Init(HWND wnd) {
    w_ = {};
    a_ = {};
    w_.cbSize = NOTIFYICONDATAW_V2_SIZE;
    a_.cbSize = NOTIFYICONDATAA_V2_SIZE;
    w_.hWnd = a_.hWnd = wnd;
    // The identifier is taken from the hidden window's handle, so each component's icon gets its
    // own identifier.
    w_.uID = a_.uID = static_cast<UINT>(reinterpret_cast<UINT_PTR>(wnd));
    w_.uCallbackMessage = a_.uCallbackMessage = TCustomhTrayIcon::WM_TRAYNOTIFY;
    w_.uFlags = a_.uFlags = NIF_MESSAGE | NIF_ICON;
}

void TTrayRecord::SetIcon(HICON icon) { w_.hIcon = a_.hIcon = icon; }

// The 8-bit record copies the wide record's flags, so the two can never disagree.
void TTrayRecord::SetFlag(UINT flag, bool on) {
    w_.uFlags = on ? (w_.uFlags | flag) : (w_.uFlags & ~flag);
    a_.uFlags = w_.uFlags;
}

void TTrayRecord::SetTip(const std::wstring& text) { CopyText(w_.szTip, a_.szTip, text); }

void TTrayRecord::SetBalloonText(const std::wstring& text) { CopyText(w_.szInfo, a_.szInfo, text); }

void TTrayRecord::SetBalloonTitle(const std::wstring& text) { CopyText(w_.szInfoTitle, a_.szInfoTitle, text); }

void TTrayRecord::SetTimeout(UINT ms) { w_.uTimeout = a_.uTimeout = ms; }

void TTrayRecord::SetInfoFlags(DWORD flags) { w_.dwInfoFlags = a_.dwInfoFlags = flags; }

bool TTrayRecord::Send(DWORD message) {
    // Only the record matching Wide is sent; the other one is kept current for a switch of
    // ShellNotify or Wide.
    return ShellNotify(message, Wide ? static_cast<void*>(&w_) : static_cast<void*>(&a_), Wide);
}

// ---------------------------------------------------------------- TCustomhTrayIcon

UI_DEFINE_CLASS(TCustomhTrayIcon, ui::TComponent::StaticClass())

TCustomhTrayIcon::TCustomhTrayIcon(ui::TComponent* owner)
    : ui::TComponent(owner),
      icon_(std::make_unique<ui::TIcon>()),
      currentIcon_(std::make_unique<ui::TIcon>()),
      timer_(std::make_unique<ui::TTimer>(nullptr, 1000, false)),
      window_(std::make_unique<ui::TUtilWindow>([this](ui::TMessage& m) { HandleTrayMessage(m); },
                                                ui::TUtilWindow::TopLevel)) {
    timer_->OnTimer = [this](ui::TObject*) { AnimateStep(); };

    // The tip starts as the application title, but hint_ stays empty, so a later SetHint with
    // empty text is ignored and the title remains.
    record_.Init(window_->Handle());
    record_.SetTimeout(balloonTimeout_);
    const std::wstring title = ui::ToWide(ui::Application->Title());
    record_.SetTip(title);
    record_.SetFlag(NIF_TIP, !title.empty());

    ui::Application->HookMainWindow(this, [this](ui::TMessage& m) { return ApplicationHook(m); });
    ownerControl_ = dynamic_cast<ui::TWinControl*>(owner);
    if (ownerControl_) {
        ownerControl_->HookWindowProc(
            this, [this](ui::TMessage& m, const ui::TWndMethod& next) { OwnerWindowProc(m, next); });
    }
    // The icon is not visible yet, so this only stores the handle for the first NIM_ADD.
    UpdateTrayIcon();
}

TCustomhTrayIcon::~TCustomhTrayIcon() {
    // Sent whether or not the icon is shown.
    record_.Send(NIM_DELETE);
    ui::Application->UnhookMainWindow(this);
    // An owner that is being freed has already let go of us, and its hooks are gone.
    if (ownerControl_ && Owner() == ownerControl_) ownerControl_->UnhookWindowProc(this);
}

bool TCustomhTrayIcon::Loading() const {
    const auto loading = [](const ui::TComponent* c) { return c && (c->ComponentState() & ui::csLoading); };
    return loading(this) || loading(Owner());
}

// While hidden the handle is only stored; NIM_ADD in SetVisible carries it to the shell.
void TCustomhTrayIcon::UpdateTrayIcon() {
    record_.SetIcon(currentIcon_->Handle());
    if (visible_) record_.Send(NIM_MODIFY);
}

// An empty static icon falls back to a copy of the application icon.
void TCustomhTrayIcon::ResetCurrentIcon() {
    if (icon_->Empty())
        currentIcon_->SetHandle(ApplicationIcon());
    else
        currentIcon_->Assign(*icon_);
    UpdateTrayIcon();
}

void TCustomhTrayIcon::SetVisible(bool v) {
    if (v == visible_) return;
    // While animating, the frame being shown is kept rather than replaced by the static icon.
    if (!animate_ || currentIcon_->Empty()) ResetCurrentIcon();
    if (v) {
        // On failure visible_ keeps its old value, so the next call tries again.
        if (!record_.Send(NIM_ADD)) throw ui::EOutOfResources("STrayIconCreateError");
    } else if (!Loading()) {
        if (!record_.Send(NIM_DELETE)) throw ui::EOutOfResources("STrayIconRemoveError");
    }
    visible_ = v;
    // Unlike SetAnimate, this does not check the image list; AnimateStep copes with an empty list
    // by staying at index 0.
    if (animate_) timer_->SetEnabled(v);
}

void TCustomhTrayIcon::SetIconIndex(int index) {
    if (index == iconIndex_) return;
    iconIndex_ = index;
    // An index outside the list is still stored, but the icon shown does not change.
    if (icons_ && index >= 0 && index < icons_->Count())
        currentIcon_->SetHandle(CopyIcon(icons_->GetIcon(index)));
    UpdateTrayIcon();
}

void TCustomhTrayIcon::SetAnimate(bool v) {
    if (v == animate_) return;
    animate_ = v;
    // The timer runs only while the icon is visible and the image list has frames.
    timer_->SetEnabled(v && visible_ && icons_ && icons_->Count() > 0);
    // The frame last shown stays as the static icon.
    if (!v && !currentIcon_->Empty()) icon_->Assign(*currentIcon_);
}

void TCustomhTrayIcon::AnimateStep() {
    if (OnAnimate) OnAnimate(this);
    const int count = icons_ ? icons_->Count() : 0;
    // With three frames the index goes 0, 1, 2, 0; with none it stays at 0.
    SetIconIndex(iconIndex_ < count - 1 ? iconIndex_ + 1 : 0);
}

void TCustomhTrayIcon::SetHint(const std::wstring& text) {
    if (SameAnsiText(text, hint_)) return;
    hint_ = text;
    record_.SetTip(text);
    record_.SetFlag(NIF_TIP, !text.empty());
    UpdateTrayIcon();
}

// The text is sent at once, but the shell shows it as a balloon only while NIF_INFO is set, which
// ShowBalloon does.
void TCustomhTrayIcon::SetBalloonHint(const std::wstring& text) {
    if (SameAnsiText(text, balloonHint_)) return;
    balloonHint_ = text;
    record_.SetBalloonText(text);
    record_.Send(NIM_MODIFY);
}

void TCustomhTrayIcon::SetBalloonTitle(const std::wstring& text) {
    if (SameAnsiText(text, balloonTitle_)) return;
    balloonTitle_ = text;
    record_.SetBalloonTitle(text);
    record_.Send(NIM_MODIFY);
}

// The new timeout reaches the shell with the next message sent, not here.
void TCustomhTrayIcon::SetBalloonTimeout(int ms) {
    balloonTimeout_ = ms;
    record_.SetTimeout(static_cast<UINT>(ms));
}

bool TCustomhTrayIcon::ShowBalloon() {
    // NIF_INFO stays set until the shell reports the balloon hidden or timed out.
    record_.SetFlag(NIF_INFO, true);
    record_.SetInfoFlags(balloonFlags_);
    return record_.Send(NIM_MODIFY);
}

void TCustomhTrayIcon::SetIcon(const ui::TIcon& icon) {
    icon_->Assign(icon);
    currentIcon_->Assign(icon);
    UpdateTrayIcon();
}

void TCustomhTrayIcon::SetIcons(ui::TImageList* list) {
    icons_ = list;
    // FreeNotification makes Notification clear icons_ before the list is freed.
    if (list)
        FreeNotification(list);
    else
        ResetCurrentIcon();
}

void TCustomhTrayIcon::SetPopupMenu(ui::TPopupMenu* menu) {
    popupMenu_ = menu;
    if (menu) FreeNotification(menu);
}

void TCustomhTrayIcon::Notification(ui::TComponent* component, bool removing) {
    ui::TComponent::Notification(component, removing);
    if (!removing) return;
    if (component == popupMenu_) popupMenu_ = nullptr;
    if (component == icons_) SetIcons(nullptr);
}

// ---------------------------------------------------------------- messages

void TCustomhTrayIcon::HandleTrayMessage(ui::TMessage& m) {
    switch (m.Msg) {
    case WM_TRAYNOTIFY:
        HandleShellNotify(m);
        return;
    case WM_SIZE:
        if (m.WParam == SIZE_MINIMIZED && minimizeToTray_) DoMinimizeToTray();
        return;
    case WM_QUERYENDSESSION:
        // Lets the session end without objection.
        m.Result = 1;
        return;
    case WM_ENDSESSION:
        // A non-zero WParam means the session really ends, so the icon is removed.
        if (m.WParam) record_.Send(NIM_DELETE);
        return;
    default:
        // The shell's registered message id is not a constant, so it cannot be a case label.
        if (m.Msg == WM_TASKBARCREATED) {
            if (visible_) record_.Send(NIM_ADD);
            return;
        }
        window_->Default(m);
    }
}

void TCustomhTrayIcon::HandleShellNotify(ui::TMessage& m) {
    // LParam carries the mouse or balloon event that happened over the icon.
    switch (m.LParam) {
    case WM_MOUSEMOVE:
        if (OnMouseMove) {
            // Positions are the cursor's screen position when the message is handled.
            const POINT p = CursorPos();
            OnMouseMove(this, ui::KeyboardShiftState(), p.x, p.y);
        }
        break;
    case WM_LBUTTONDOWN:
        FireMouseDown(ui::mbLeft, ui::ssLeft);
        // Marks the press, so that only a press on the icon followed by a release fires OnClick.
        clickPending_ = true;
        break;
    case WM_LBUTTONUP:
        LeftButtonUp();
        break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        // Any button's double click restores the main form when RestoreDBClick is set.
        if (restoreDBClick_) RestoreMainForm();
        if (OnDblClick) OnDblClick(this);
        break;
    case WM_RBUTTONDOWN:
        FireMouseDown(ui::mbRight, ui::ssRight);
        break;
    case WM_MBUTTONDOWN:
        FireMouseDown(ui::mbMiddle, ui::ssMiddle);
        break;
    case WM_RBUTTONUP:
        FireMouseUp(ui::mbRight);
        if (popupMenu_) ShowPopupMenu();
        break;
    case WM_MBUTTONUP:
        FireMouseUp(ui::mbMiddle);
        break;
    case NIN_BALLOONSHOW:
        if (OnBalloonHintShow) OnBalloonHintShow(this);
        break;
    case NIN_BALLOONHIDE:
        // Clearing NIF_INFO keeps later NIM_MODIFY messages, such as a hint change, from carrying
        // the balloon again.
        record_.SetFlag(NIF_INFO, false);
        if (OnBalloonHintHide) OnBalloonHintHide(this);
        break;
    case NIN_BALLOONTIMEOUT:
        record_.SetFlag(NIF_INFO, false);
        if (OnBalloonHintTimeout) OnBalloonHintTimeout(this);
        break;
    case NIN_BALLOONUSERCLICK:
        if (OnBalloonHintClick) OnBalloonHintClick(this);
        break;
    }
}

// A click fires once on the release, after any pop-up menu and before OnMouseUp.
void TCustomhTrayIcon::LeftButtonUp() {
    if (leftPopup_ && popupMenu_) ShowPopupMenu();
    // A release without a press seen on the icon fires no OnClick.
    if (clickPending_) {
        clickPending_ = false;
        if (OnClick) OnClick(this);
    }
    FireMouseUp(ui::mbLeft);
}

void TCustomhTrayIcon::FireMouseDown(ui::TMouseButton button, ui::TShiftState buttonShift) {
    if (!OnMouseDown) return;
    const POINT p = CursorPos();
    // The pressed button's own flag is added to the keyboard state; on release no button flag is
    // added.
    OnMouseDown(this, button, ui::KeyboardShiftState() | buttonShift, p.x, p.y);
}

void TCustomhTrayIcon::FireMouseUp(ui::TMouseButton button) {
    if (!OnMouseUp) return;
    const POINT p = CursorPos();
    OnMouseUp(this, button, ui::KeyboardShiftState(), p.x, p.y);
}

// Without our window in the foreground, the menu would stay open when the user clicks elsewhere.
void TCustomhTrayIcon::ShowPopupMenu() {
    SetForegroundWindow(ui::Application->Handle());
    // Lets the foreground switch take effect before the menu opens.
    ui::Application->ProcessMessages();
    if (!popupMenu_) return;  // freed while the queue was emptied
    // The menu is shown here by hand, and the owner is reported as the component that opened it.
    popupMenu_->SetAutoPopup(false);
    popupMenu_->SetPopupComponent(Owner());
    const POINT p = CursorPos();
    popupMenu_->Popup(p.x, p.y);
}

// Returns false every time, so the application still handles each message itself.
bool TCustomhTrayIcon::ApplicationHook(ui::TMessage& m) {
    ui::TCustomForm* mainForm = ui::Application->MainForm();
    switch (m.Msg) {
    case WM_SIZE:
        if (m.WParam == SIZE_MINIMIZED && minimizeToTray_) DoMinimizeToTray();
        break;
    case WM_WINDOWPOSCHANGED:
        if (firstActivation_ && mainForm) {
            // An MDI parent shows itself before Loaded could ask; ask now.
            if (mainForm->FormStyle() == ui::fsMDIForm) {
                bool showMainForm = true;
                if (OnStartup) OnStartup(this, showMainForm);
                if (!showMainForm) HideTaskbarButton();
            }
            firstActivation_ = false;
        }
        break;
    case WM_SYSCOMMAND:
        // The form may have been hidden into the tray, so a restore must also show it.
        if ((m.WParam & 0xFFF0) == SC_RESTORE && mainForm) mainForm->SetVisible(true);
        break;
    }
    return false;
}

void TCustomhTrayIcon::OwnerWindowProc(ui::TMessage& m, const ui::TWndMethod& next) {
    // A WM_SHOWWINDOW with WParam 1 and LParam 0 means the owner is being shown; the application,
    // then the owner, are brought to the foreground.
    if (m.Msg == WM_SHOWWINDOW && m.WParam == 1 && m.LParam == 0) {
        SetForegroundWindow(ui::Application->Handle());
        SetForegroundWindow(ownerControl_->WindowHandle());
    }
    // A parent closing while the application is still running counts like a minimise.
    const bool parentClosing = m.Msg == WM_SHOWWINDOW && m.WParam == 0 &&
                               m.LParam == SW_PARENTCLOSING && !ui::Application->Terminated();
    const bool minimizing = m.Msg == WM_SYSCOMMAND && (m.WParam & 0xFFF0) == SC_MINIMIZE;
    if ((parentClosing || minimizing) && TryMinimizeToTray()) {
        // A non-zero result with the message not passed on keeps the owner from closing or
        // minimising.
        m.Result = 1;
        return;
    }
    next(m);
}

// Only a program that handles OnMinimizeToTray takes the minimise away from the owner.
bool TCustomhTrayIcon::TryMinimizeToTray() {
    if (!minimizeToTray_ || !OnMinimizeToTray) return false;
    OnMinimizeToTray(this);
    DoMinimizeToTray();
    return true;
}

void TCustomhTrayIcon::Loaded() {
    ui::TComponent::Loaded();
    if (ownerControl_) {
        // Starts from StartupToTray; OnStartup may change it.
        bool showMainForm = !startupToTray_;
        if (OnStartup) OnStartup(this, showMainForm);
        if (!showMainForm) {
            // Stops the application from showing the main form itself when the message loop
            // starts.
            ui::Application->SetShowMainForm(false);
            HideMainForm();
        }
    }
    record_.Send(NIM_MODIFY);
}

// ---------------------------------------------------------------- main form

void TCustomhTrayIcon::HideMainForm() {
    ui::TCustomForm* mainForm = ui::Application->MainForm();
    // Needs both a windowed owner and a main form; otherwise nothing is hidden.
    if (!ownerControl_ || !mainForm) return;
    mainForm->SetVisible(false);
    HideTaskbarButton();
}

void TCustomhTrayIcon::HideTaskbarButton() {
    const HWND app = ui::Application->Handle();
    if (IsWindowVisible(app)) ShowWindow(app, SW_HIDE);
}

void TCustomhTrayIcon::RestoreMainForm() {
    ui::Application->Restore();
    if (ui::TCustomForm* mainForm = ui::Application->MainForm()) {
        // A minimised form is restored to normal size before it is shown.
        if (mainForm->WindowState() == ui::wsMinimized) mainForm->SetWindowState(ui::wsNormal);
        mainForm->SetVisible(true);
    }
    ui::Application->BringToFront();
}

void TCustomhTrayIcon::DoMinimizeToTray() {
    // The form is hidden before the icon is added; SetVisible does nothing if the icon is already
    // shown.
    HideMainForm();
    SetVisible(true);
}

// ---------------------------------------------------------------- ThTrayIcon

namespace {

using WideGetter = std::wstring (TCustomhTrayIcon::*)() const;
using WideSetter = void (TCustomhTrayIcon::*)(const std::wstring&);

// A wide-string property read and written as 8-bit text, as every published text is.
ui::PropInfo PropWide(const char* name, WideGetter get, WideSetter set) {
    // The stored text is wide; the property reads and writes it through 8-bit conversion.
    return {name,
            [get](const ui::TObject& o) {
                return ui::FromWide((static_cast<const TCustomhTrayIcon&>(o).*get)());
            },
            [set](ui::TObject& o, const ui::String& v) {
                (static_cast<TCustomhTrayIcon&>(o).*set)(ui::ToWide(v));
            }};
}

// The names are indexed by the flag value, which runs from NIIF_NONE as 0 to NIIF_ERROR as 3.
const char* const kBalloonFlagNames[] = {"bfNone", "bfInfo", "bfWarning", "bfError"};

ui::PropInfo PropBalloonFlags() {
    return {"BalloonFlags",
            [](const ui::TObject& o) {
                return ui::String(kBalloonFlagNames[static_cast<const TCustomhTrayIcon&>(o).BalloonFlags()]);
            },
            [](ui::TObject& o, const ui::String& v) {
                // Names match without regard to case, and the position is the value, so
                // "BFWARNING" gives index 2, bfWarning.
                const auto it = std::find_if(std::begin(kBalloonFlagNames), std::end(kBalloonFlagNames),
                                             [&](const char* n) { return ui::SameText(n, v); });
                if (it == std::end(kBalloonFlagNames))
                    throw ui::EConvertError("'" + v + "' is not a valid TBalloonFlags value");
                static_cast<TCustomhTrayIcon&>(o).SetBalloonFlags(
                    static_cast<TBalloonFlags>(it - std::begin(kBalloonFlagNames)));
            }};
}

using T = TCustomhTrayIcon;

}  // namespace

// Only these properties are published by name; the events are not.
UI_DEFINE_CLASS(ThTrayIcon, TCustomhTrayIcon::StaticClass(),
                ui::PropBool<T>("Animate", &T::Animate, &T::SetAnimate),
                ui::PropInt<T>("AnimateInterval", &T::AnimateInterval, &T::SetAnimateInterval),
                PropWide("Hint", &T::Hint, &T::SetHint),
                ui::PropBool<T>("RestoreDBClick", &T::RestoreDBClick, &T::SetRestoreDBClick),
                PropWide("BalloonHint", &T::BalloonHint, &T::SetBalloonHint),
                PropWide("BalloonTitle", &T::BalloonTitle, &T::SetBalloonTitle),
                ui::PropInt<T>("BalloonTimeout", &T::BalloonTimeout, &T::SetBalloonTimeout),
                PropBalloonFlags(),
                ui::PropInt<T>("IconIndex", &T::IconIndex, &T::SetIconIndex),
                ui::PropBool<T>("LeftPopup", &T::LeftPopup, &T::SetLeftPopup),
                ui::PropBool<T>("MinimizeToTray", &T::MinimizeToTray, &T::SetMinimizeToTray),
                ui::PropBool<T>("StartupToTray", &T::StartupToTray, &T::SetStartupToTray),
                ui::PropBool<T>("Visible", &T::Visible, &T::SetVisible))
