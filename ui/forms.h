// Forms, the application object with its hidden "TApplication" window, the screen, timers.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "controls.h"
#include "hover.h"

namespace ui {

class TMenu;
class THintManager;

enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TPosition { poDesigned, poDefault, poScreenCenter, poDesktopCenter, poMainFormCenter,
                 poOwnerFormCenter };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TModalResult = int;
enum : TModalResult { mrNone = 0, mrOk = IDOK, mrCancel = IDCANCEL, mrAbort = IDABORT,
                      mrRetry = IDRETRY, mrIgnore = IDIGNORE, mrYes = IDYES, mrNo = IDNO };

using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;
using TCloseQueryEvent = std::function<void(TObject* sender, bool& canClose)>;

class TCustomForm : public TWinControl {
    UI_CLASS()
public:
    explicit TCustomForm(TComponent* owner);
    ~TCustomForm() override;

    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle s);
    unsigned BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(unsigned icons);
    TFormStyle FormStyle() const { return formStyle_; }
    void SetFormStyle(TFormStyle s);
    TPosition Position() const { return position_; }
    void SetPosition(TPosition p) { position_ = p; }
    TWindowState WindowState() const;
    void SetWindowState(TWindowState s);
    // Forms here are laid out to fit and never scroll; the setting is kept for those who read
    // or clear it by name, as a skinner does.
    bool AutoScroll() const { return autoScroll_; }
    void SetAutoScroll(bool v) { autoScroll_ = v; }

    void SetVisible(bool v) override;
    void Show();
    void Hide();
    void Close();
    bool CloseQuery();
    TModalResult ShowModal();
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult r) { modalResult_ = r; }
    bool Modal() const { return modal_; }
    void Release();  // frees the form once the messages queued before it are handled
    bool Active() const;

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnActivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    void Dispatch(TMessage& m) override;
    // Runs OnCreate; a form builder calls it once every component is in place.
    void DoCreate();
    // The form's menu that shows a platform menu (or one of its submenus), or null.
    TMenu* MenuShowing(HMENU menu) const;

protected:
    void CreateParams(TCreateParams& params) override;
    void InitWnd() override;
    void PaintWindow(HDC dc) override;
    void PlaceOnShow();

private:
    TBorderStyle borderStyle_ = bsSizeable;
    unsigned borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    TFormStyle formStyle_ = fsNormal;
    TPosition position_ = poDesigned;
    TWindowState pendingState_ = wsNormal;
    TModalResult modalResult_ = mrNone;
    bool modal_ = false;
    bool placed_ = false;
    bool autoScroll_ = true;
};

class TForm : public TCustomForm {
    UI_CLASS()
public:
    using TCustomForm::TCustomForm;
};

using TMessageBoxFunc = std::function<int(HWND owner, const String& text, const String& caption,
                                          UINT flags)>;
// Sees every message of the application window before it is handled; true consumes it.
using TWindowHook = std::function<bool(TMessage& m)>;

class TApplication : public TComponent {
    UI_CLASS()
public:
    TApplication();
    ~TApplication() override;

    HWND Handle() const { return handle_; }
    // The program's icon ("MAINICON" of its resources) in the large and the small size; every
    // form shows it in its caption. Null when the program has none.
    HICON Icon() const { return icon_; }
    HICON SmallIcon() const { return smallIcon_; }
    THoverTracker& HoverTracker() { return hover_; }
    // The one hint window of the program, and its customary timing (milliseconds).
    THintManager& Hints() { return *hints_; }
    unsigned HintPause() const { return hintPause_; }
    void SetHintPause(unsigned ms) { hintPause_ = ms; }
    unsigned HintShortPause() const { return hintShortPause_; }
    void SetHintShortPause(unsigned ms) { hintShortPause_ = ms; }
    unsigned HintHidePause() const { return hintHidePause_; }
    void SetHintHidePause(unsigned ms) { hintHidePause_ = ms; }
    String Title() const { return title_; }
    void SetTitle(const String& t);
    String ExeName() const;
    TCustomForm* MainForm() const { return mainForm_; }
    bool ShowMainForm() const { return showMainForm_; }
    void SetShowMainForm(bool v) { showMainForm_ = v; }
    bool Terminated() const { return terminated_; }

    // Takes a newly built form into the application; the first one becomes the main form.
    void AddForm(TCustomForm* form);
    void Run();
    void Terminate();
    void ProcessMessages();
    void HandleMessage();
    void BringToFront();
    void Restore();
    void Minimize();
    int MessageBox(const String& text, const String& caption, UINT flags);

    void HookMainWindow(void* key, TWindowHook hook);
    void UnhookMainWindow(void* key);

    // Told of every menu of ours before it shows: a TPopupMenu as it pops up (menu is the
    // TPopupMenu), and every menu or submenu opening on a form or a menu's window (menu is the
    // class-library menu when it is one, else null). A skinner makes items owner-drawn here.
    std::function<void(TMenu* menu, HMENU handle)> OnMenuPopup;

    // Shows message boxes; tests put their own answerer here.
    static TMessageBoxFunc MessageBoxFunc;

private:
    bool ProcessMessage(MSG& msg);
    static bool IsDialogChar(const MSG& msg);
    static LRESULT CALLBACK WndProc(HWND, UINT, WPARAM, LPARAM);
    std::shared_ptr<WindowRecord> record_;
    HWND handle_ = nullptr;
    THoverTracker hover_;
    std::unique_ptr<THintManager> hints_;
    unsigned hintPause_ = 500;
    unsigned hintShortPause_ = 50;
    unsigned hintHidePause_ = 2500;
    HICON icon_ = nullptr;       // shared resource icons: the system frees them with the program
    HICON smallIcon_ = nullptr;
    String title_;
    TCustomForm* mainForm_ = nullptr;
    bool showMainForm_ = true;
    bool terminated_ = false;
    std::vector<std::pair<void*, TWindowHook>> hooks_;
};

// Every form of the program, and the desktop's measures.
class TScreen {
public:
    const std::vector<TCustomForm*>& Forms() const { return forms_; }
    int FormCount() const { return static_cast<int>(forms_.size()); }
    int Width() const;
    int Height() const;
    RECT WorkAreaRect() const;
    TCustomForm* ActiveForm() const;
    void AddForm(TCustomForm* f);
    void RemoveForm(TCustomForm* f);

private:
    std::vector<TCustomForm*> forms_;
};

// The application and the screen of the program; made by InitApplication before any form.
extern TApplication* Application;
extern TScreen* Screen;
void InitApplication();
void DoneApplication();

// The shared message box: caption, text and buttons as MessageBoxA takes them.
int ShowMessageBox(HWND owner, const String& text, const String& caption, UINT flags);

class TTimer : public TComponent {
    UI_CLASS()
public:
    explicit TTimer(TComponent* owner);
    // Made straight in its final state: a timer that starts switched off never makes a window.
    TTimer(TComponent* owner, unsigned interval, bool enabled);
    ~TTimer() override;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    unsigned Interval() const { return interval_; }
    void SetInterval(unsigned ms);
    TNotifyEvent OnTimer;

private:
    void UpdateTimer();
    void Tick(TMessage& m);
    // Made when the timer first runs: most timers wait switched off, and a program should not
    // pay for their windows before its first one shows.
    std::unique_ptr<TUtilWindow> window_;
    bool enabled_ = true;
    unsigned interval_ = 1000;
};

}  // namespace ui
