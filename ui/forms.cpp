/*
 * Provides the program-wide Application and Screen objects, forms and timers. InitApplication
 * creates Screen before Application, and DoneApplication deletes them in the reverse order.
 * TApplication owns a hidden window that owns every form's window. It runs the message loop
 * through HandleMessage and ProcessMessage, and hands Alt chords to forms before dispatch. A form
 * builds its window style from its border style, icons and form style, places itself once before
 * first showing, and closes through CloseQuery and OnClose. ShowModal runs the same loop until
 * modalResult_ is set. TTimer raises OnTimer from a message-only utility window with timer id 1.
 */
#include "forms.h"

#include <algorithm>

#include "sysutils.h"

namespace ui {

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

void InitApplication() {
    // A second call creates nothing, as each object is made only when absent.
    if (!Screen) Screen = new TScreen;
    if (!Application) Application = new TApplication;
}

void DoneApplication() {
    // Application goes first: its destructor deletes the forms it owns, and their destructors
    // still call Screen->RemoveForm.
    delete Application;
    Application = nullptr;
    delete Screen;
    Screen = nullptr;
}

// Every message box of the program goes through this, so tests can put their own in its place.
TMessageBoxFunc TApplication::MessageBoxFunc = [](HWND owner, const String& text,
                                                  const String& caption, UINT flags) {
    return ::MessageBoxA(owner, text.c_str(), caption.c_str(), flags);
};

void ShowException(const std::exception& e) {
    // Without an Application the caption is empty.
    String caption = Application ? Application->Title() : String();
    TApplication::MessageBoxFunc(GetActiveWindow(), e.what(), caption, MB_OK | MB_ICONSTOP);
}

int ShowMessageBox(HWND owner, const String& text, const String& caption, UINT flags) {
    return TApplication::MessageBoxFunc(owner, text, caption, flags);
}

// ---------------------------------------------------------------- TCustomForm

UI_DEFINE_CLASS(TCustomForm, ScrollingWinControlClass())
UI_DEFINE_CLASS(TForm, TCustomForm::StaticClass())

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
    controlStyle_ |= csAcceptsControls;
    // TControl's setter is called directly so that the form's own SetVisible, which creates and
    // shows the window, does not run during construction.
    TControl::SetVisible(false);
    if (Screen) Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
    // The flag is set before OnDestroy, so handlers and later steps can tell the form is going
    // away.
    state_ |= csDestroying;
    if (OnDestroy) OnDestroy(this);
    if (Screen) Screen->RemoveForm(this);
    DestroyHandle();
}

void TCustomForm::SetBorderStyle(TBorderStyle s) {
    borderStyle_ = s;
    RecreateWnd();
}

void TCustomForm::SetBorderIcons(unsigned icons) {
    borderIcons_ = icons;
    RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle s) {
    formStyle_ = s;
    // An existing window changes its z-order at once. Without a window, CreateParams adds
    // WS_EX_TOPMOST when it is made.
    if (HWND h = WindowHandle())
        SetWindowPos(h, s == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TCustomForm::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    // The base's style is replaced, not extended: a form is always a popup window.
    p.Style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_POPUP;
    // The application's hidden window owns the form, so the form goes with it and shares its
    // taskbar button.
    p.WndParent = Application ? Application->Handle() : nullptr;
    bool caption = true;
    switch (borderStyle_) {
        case bsNone: caption = false; break;
        case bsSingle: case bsToolWindow: p.Style |= WS_CAPTION | WS_BORDER; break;
        case bsSizeable: case bsSizeToolWin: p.Style |= WS_CAPTION | WS_THICKFRAME; break;
        case bsDialog: p.Style |= WS_CAPTION | DS_MODALFRAME; p.ExStyle |= WS_EX_DLGMODALFRAME; break;
    }
    if (borderStyle_ == bsToolWindow || borderStyle_ == bsSizeToolWin) p.ExStyle |= WS_EX_TOOLWINDOW;
    // For example, bsSizeable with biSystemMenu and biMinimize gives WS_SYSMENU and
    // WS_MINIMIZEBOX. bsDialog and the tool windows get the system menu but never the minimise or
    // maximise boxes, and bsNone gets none.
    if (caption && (borderIcons_ & biSystemMenu)) {
        p.Style |= WS_SYSMENU;
        if (borderStyle_ != bsDialog && borderStyle_ != bsToolWindow && borderStyle_ != bsSizeToolWin) {
            if (borderIcons_ & biMinimize) p.Style |= WS_MINIMIZEBOX;
            if (borderIcons_ & biMaximize) p.Style |= WS_MAXIMIZEBOX;
        }
    }
    if (formStyle_ == fsStayOnTop) p.ExStyle |= WS_EX_TOPMOST;
}

void TCustomForm::InitWnd() {
    TWinControl::InitWnd();
    // The topmost state is set again once the window exists, besides the creation style.
    if (formStyle_ == fsStayOnTop)
        SetWindowPos(WindowHandle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TCustomForm::PaintWindow(HDC) {}

// Centres the form as its Position asks, once, before it is first seen.
void TCustomForm::PlaceOnShow() {
    // placed_ is set first, so only the first show places the form, even when it returns early
    // below.
    if (placed_) return;
    placed_ = true;
    RECT area{0, 0, Screen ? Screen->Width() : 0, Screen ? Screen->Height() : 0};
    TCustomForm* over = nullptr;
    if (position_ == poOwnerFormCenter) over = dynamic_cast<TCustomForm*>(Owner());
    // An owner-centred form whose owner is not a form falls back to the main form.
    if (position_ == poMainFormCenter || (position_ == poOwnerFormCenter && !over))
        over = Application ? Application->MainForm() : nullptr;
    // A form is never centred over itself; it then keeps the screen area.
    if (over == this) over = nullptr;
    switch (position_) {
        case poScreenCenter: case poDesktopCenter: break;
        case poMainFormCenter: case poOwnerFormCenter:
            // If the reference form has no window yet, the screen area stays.
            if (over && over->WindowHandle()) GetWindowRect(over->WindowHandle(), &area);
            break;
        // Any other position keeps the bounds as they are.
        default: return;
    }
    // A 400 by 300 form on a 1024 by 768 screen gets l = 312 and t = 234. A form larger than the
    // area is clamped to 0, so its top-left corner stays on the screen.
    int l = area.left + (area.right - area.left - Width()) / 2;
    int t = area.top + (area.bottom - area.top - Height()) / 2;
    SetBounds(std::max(l, 0), std::max(t, 0), Width(), Height());
}

void TCustomForm::SetVisible(bool v) {
    if (v == Visible()) {
        // The flag already says visible but the window was hidden by other means: it is shown
        // again, without OnShow.
        if (v && WindowHandle() && !IsWindowVisible(WindowHandle())) ShowWindow(WindowHandle(), SW_SHOW);
        return;
    }
    if (v) {
        // Placement comes before Handle(), so the window is created at its final position.
        PlaceOnShow();
        HWND h = Handle();
        TControl::SetVisible(true);
        // A state asked for before the window existed is applied at the first show.
        ShowWindow(h, pendingState_ == wsMinimized ? SW_SHOWMINIMIZED
                      : pendingState_ == wsMaximized ? SW_SHOWMAXIMIZED : SW_SHOW);
        if (OnShow) OnShow(this);
    } else {
        TControl::SetVisible(false);
        if (HWND h = WindowHandle()) ShowWindow(h, SW_HIDE);
        if (OnHide) OnHide(this);
    }
}

void TCustomForm::Show() {
    SetVisible(true);
    // Only Show, not SetVisible, brings the form to the foreground.
    if (HWND h = WindowHandle()) SetForegroundWindow(h);
}

void TCustomForm::Hide() { SetVisible(false); }

TWindowState TCustomForm::WindowState() const {
    HWND h = WindowHandle();
    // Before the window exists, the state last requested is reported.
    if (!h) return pendingState_;
    if (IsIconic(h)) return wsMinimized;
    if (IsZoomed(h)) return wsMaximized;
    return wsNormal;
}

void TCustomForm::SetWindowState(TWindowState s) {
    // The state is stored for a later first show; it is applied now only to a visible window.
    pendingState_ = s;
    HWND h = WindowHandle();
    if (h && Visible())
        ShowWindow(h, s == wsMinimized ? SW_MINIMIZE : s == wsMaximized ? SW_MAXIMIZE : SW_RESTORE);
}

bool TCustomForm::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::Close() {
    // A modal form only records mrCancel here. The ShowModal loop then asks OnClose.
    if (modal_) {
        modalResult_ = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    bool isMain = Application && Application->MainForm() == this;
    // The main form defaults to caFree and other forms to caHide. For the main form, any action
    // but caNone ends the program.
    TCloseAction action = isMain ? caFree : caHide;
    if (OnClose) OnClose(this, action);
    if (action == caNone) return;
    if (isMain) {
        Application->Terminate();
        return;
    }
    switch (action) {
        case caHide: Hide(); break;
        case caMinimize: SetWindowState(wsMinimized); break;
        // caFree deletes the form later through Release.
        default: Release(); break;
    }
}

namespace {
struct OtherWindows {
    HWND self;
    std::vector<HWND> list;
};

BOOL CALLBACK CollectOtherWindow(HWND h, LPARAM l) {
    auto* o = reinterpret_cast<OtherWindows*>(l);
    // Windows already hidden or disabled are left out, so the end of ShowModal does not enable
    // them.
    if (h != o->self && IsWindowVisible(h) && IsWindowEnabled(h)) o->list.push_back(h);
    return TRUE;
}
}  // namespace

// Disables every other window of the thread while the modal form runs, as the platform's own
// dialogs do, and gives them back in the state they had.
TModalResult TCustomForm::ShowModal() {
    // Handle() creates the form's window first, so the enumeration can skip it.
    OtherWindows others{Handle(), {}};
    HWND previous = GetActiveWindow();
    EnumThreadWindows(GetCurrentThreadId(), CollectOtherWindow, reinterpret_cast<LPARAM>(&others));
    const std::vector<HWND>& disabled = others.list;
    for (HWND h : disabled) EnableWindow(h, FALSE);
    modal_ = true;
    modalResult_ = mrNone;
    Show();
    while (Application && !Application->Terminated()) {
        if (modalResult_ != mrNone) {
            TCloseAction action = caHide;
            if (OnClose) OnClose(this, action);
            // OnClose may answer caNone: the result is cleared and the form keeps running.
            if (action != caNone) break;
            modalResult_ = mrNone;
        }
        // This waits for a message when the queue is empty, so the loop does not spin.
        Application->HandleMessage();
    }
    for (HWND h : disabled)
        if (IsWindow(h)) EnableWindow(h, TRUE);
    if (previous && IsWindow(previous)) SetActiveWindow(previous);
    Hide();
    modal_ = false;
    return modalResult_;
}

// Posting defers the deletion until the current message handling has returned to the loop.
void TCustomForm::Release() { PostMessageA(Handle(), CM_RELEASE, 0, 0); }

bool TCustomForm::Active() const { return WindowHandle() && GetActiveWindow() == WindowHandle(); }

void TCustomForm::DoCreate() {
    if (OnCreate) OnCreate(this);
}

void TCustomForm::Dispatch(TMessage& m) {
    switch (m.Msg) {
        case WM_CLOSE:
            Close();
            m.Result = 0;
            return;
        case CM_RELEASE:
            // Nothing may touch the object after this.
            delete this;
            return;
        case WM_ACTIVATE:
            // Default handling runs before OnActivate, and deactivation does not raise the event.
            DefaultHandler(m);
            if (LOWORD(m.WParam) != WA_INACTIVE && OnActivate) OnActivate(this);
            return;
    }
    TWinControl::Dispatch(m);
}

// ---------------------------------------------------------------- TApplication

UI_DEFINE_CLASS(TApplication, TComponent::StaticClass(),
                PropStr<TApplication>("Title", &TApplication::Title, &TApplication::SetTitle))

TApplication::TApplication() : TComponent(nullptr) {
    static const char kClass[] = "TApplication";
    HINSTANCE inst = GetModuleHandleA(nullptr);
    WNDCLASSA wc{};
    // The class is registered only once per process; a later TApplication reuses it.
    if (!GetClassInfoA(inst, kClass, &wc)) {
        wc.lpfnWndProc = WndProc;
        wc.hInstance = inst;
        wc.hIcon = LoadIconA(inst, "MAINICON");
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = kClass;
        RegisterClassA(&wc);
    }
    // "Editor.exe" becomes the title "Editor"; a name without a dot is kept whole.
    title_ = ExtractFileName(ExeName());
    if (size_t dot = title_.rfind('.'); dot != String::npos) title_.resize(dot);
    // The hidden window stands for the program: it owns the forms and carries the taskbar
    // button, so it has a caption and a system menu but no size.
    handle_ = CreateWindowExA(0, kClass, title_.c_str(),
                              WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                              GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0,
                              nullptr, nullptr, inst, nullptr);
    // WndProc finds the object again through this property.
    SetPropA(handle_, "UiApplication", this);
}

TApplication::~TApplication() {
    // Forms go first: they are owned windows of ours.
    for (TComponent* c : std::vector<TComponent*>(Components())) delete c;
    if (handle_) {
        // Once the property is gone, messages sent during destruction go to DefWindowProcA.
        RemovePropA(handle_, "UiApplication");
        DestroyWindow(handle_);
    }
}

void TApplication::SetTitle(const String& t) {
    title_ = t;
    if (handle_) SetWindowTextA(handle_, t.c_str());
}

String TApplication::ExeName() const { return ExeFileName(); }

void TApplication::AddForm(TCustomForm* form) {
    // The first form added becomes the main form.
    if (!mainForm_) mainForm_ = form;
    // Forms without an owner are owned by the application, so its destructor deletes them.
    if (!form->Owner()) InsertComponent(form);
}

void TApplication::Run() {
    // Terminate before Run makes Run return at once.
    if (terminated_) return;
    if (mainForm_ && showMainForm_) {
        // The hidden window is shown first, which gives the taskbar button.
        ShowWindow(handle_, SW_SHOWNORMAL);
        mainForm_->Show();
    }
    while (!terminated_) HandleMessage();
}

void TApplication::Terminate() {
    terminated_ = true;
    // The posted WM_QUIT wakes a waiting loop, and ProcessMessage then sets terminated_ again.
    PostQuitMessage(0);
}

// Alt and a letter in one of our forms goes to the form's controls as CM_DIALOGCHAR before the
// window that has the focus sees it.
bool TApplication::IsDialogChar(const MSG& msg) {
    if (msg.message != WM_SYSCHAR || !msg.hwnd) return false;
    // The root ancestor finds the form even when a child control has the focus.
    auto* form = dynamic_cast<TCustomForm*>(TWinControl::FromHandle(GetAncestor(msg.hwnd, GA_ROOT)));
    // A nonzero answer means a control took the chord; it is then neither translated nor
    // dispatched.
    return form && form->Perform(CM_DIALOGCHAR, msg.wParam, msg.lParam) != 0;
}

bool TApplication::ProcessMessage(MSG& msg) {
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (msg.message == WM_QUIT) {
        terminated_ = true;
        return true;
    }
    if (!IsDialogChar(msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return true;
}

void TApplication::ProcessMessages() {
    MSG msg;
    while (ProcessMessage(msg)) {
    }
}

void TApplication::HandleMessage() {
    MSG msg;
    // The loop in the caller re-checks terminated_ after each message or wake.
    if (!ProcessMessage(msg) && !terminated_) WaitMessage();
}

void TApplication::BringToFront() {
    HWND target = mainForm_ && mainForm_->WindowHandle() ? mainForm_->WindowHandle() : handle_;
    HWND popup = GetLastActivePopup(handle_);
    // A visible, enabled popup such as a modal form takes precedence over the main form.
    if (popup && popup != handle_ && IsWindowVisible(popup) && IsWindowEnabled(popup)) target = popup;
    SetForegroundWindow(target);
}

void TApplication::Restore() {
    if (mainForm_ && mainForm_->WindowHandle() && IsIconic(mainForm_->WindowHandle()))
        ShowWindow(mainForm_->WindowHandle(), SW_RESTORE);
    if (IsIconic(handle_)) ShowWindow(handle_, SW_RESTORE);
}

void TApplication::Minimize() {
    if (mainForm_ && mainForm_->WindowHandle()) ShowWindow(mainForm_->WindowHandle(), SW_MINIMIZE);
}

int TApplication::MessageBox(const String& text, const String& caption, UINT flags) {
    HWND owner = GetActiveWindow();
    // With no active window, the main form owns the box if it has a window.
    if (!owner && mainForm_) owner = mainForm_->WindowHandle();
    return MessageBoxFunc(owner, text, caption, flags);
}

void TApplication::HookMainWindow(void* key, TWindowHook hook) {
    // A key holds at most one hook; hooks are asked in the order they were added.
    UnhookMainWindow(key);
    hooks_.emplace_back(key, std::move(hook));
}

void TApplication::UnhookMainWindow(void* key) {
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [key](auto& h) { return h.first == key; }),
                 hooks_.end());
}

LRESULT CALLBACK TApplication::WndProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    auto* app = static_cast<TApplication*>(GetPropA(hwnd, "UiApplication"));
    if (!app) return DefWindowProcA(hwnd, msg, w, l);
    TMessage m{msg, w, l, 0};
    try {
        // The hooks are iterated over a copy, so a hook may unhook during the call. The first hook
        // that returns true ends the message with its Result.
        for (auto& [key, hook] : std::vector<std::pair<void*, TWindowHook>>(app->hooks_))
            if (hook(m)) return m.Result;
    } catch (const std::exception& e) {
        // A hook's exception is shown to the user rather than passed into the platform.
        ShowException(e);
        return 0;
    }
    switch (msg) {
        case WM_CLOSE:
            // Closing the taskbar button closes the main form, with its CloseQuery and OnClose.
            if (app->mainForm_) app->mainForm_->Close();
            return 0;
        case WM_SYSCOMMAND:
            // The platform uses the low four bits of the command internally, so they are masked
            // off.
            if ((w & 0xFFF0) == SC_MINIMIZE) {
                app->Minimize();
                return 0;
            }
            if ((w & 0xFFF0) == SC_RESTORE) {
                app->Restore();
                return 0;
            }
            break;
    }
    return DefWindowProcA(hwnd, msg, w, l);
}

// ---------------------------------------------------------------- TScreen

int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }
int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }

RECT TScreen::WorkAreaRect() const {
    RECT r{0, 0, Width(), Height()};
    // The rectangle is preset to the whole screen and stays so if the call fails.
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
    return r;
}

TCustomForm* TScreen::ActiveForm() const {
    HWND active = GetActiveWindow();
    // Null when the active window belongs to none of the forms.
    for (TCustomForm* f : forms_)
        if (f->WindowHandle() == active) return f;
    return nullptr;
}

void TScreen::AddForm(TCustomForm* f) { forms_.push_back(f); }

// Every copy of the form is removed, and removing an absent form does nothing.
void TScreen::RemoveForm(TCustomForm* f) { forms_.erase(std::remove(forms_.begin(), forms_.end(), f), forms_.end()); }

// ---------------------------------------------------------------- TTimer

UI_DEFINE_CLASS(TTimer, TComponent::StaticClass(),
                PropBool<TTimer>("Enabled", &TTimer::Enabled, &TTimer::SetEnabled),
                MakeIntProp("Interval", [](const TObject& o) { return int(static_cast<const TTimer&>(o).Interval()); },
                            [](TObject& o, int v) { static_cast<TTimer&>(o).SetInterval(unsigned(v)); }))

TTimer::TTimer(TComponent* owner)
    : TComponent(owner), window_([this](TMessage& m) {
          if (m.Msg != WM_TIMER) {
              // Non-timer messages go to the utility window's default handling.
              window_.Default(m);
              return;
          }
          if (OnTimer) OnTimer(this);
      }, true) {
    UpdateTimer();
}

TTimer::~TTimer() { KillTimer(window_.Handle(), 1); }

void TTimer::SetEnabled(bool v) {
    // An unchanged value restarts nothing.
    if (v == enabled_) return;
    enabled_ = v;
    UpdateTimer();
}

void TTimer::SetInterval(unsigned ms) {
    if (ms == interval_) return;
    interval_ = ms;
    UpdateTimer();
}

void TTimer::UpdateTimer() {
    // The old timer is always killed first, so a new interval replaces it. When disabled or with
    // interval 0, no timer remains.
    KillTimer(window_.Handle(), 1);
    if (enabled_ && interval_ > 0) SetTimer(window_.Handle(), 1, interval_, nullptr);
}

}  // namespace ui
