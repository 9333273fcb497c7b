// The console's icon in the notification area: tip, pop-up menu, clicks, balloon tips, icon
// animation, minimise-to-tray and start-in-tray.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <memory>
#include <string>

#include "ui/classes.h"
#include "ui/controls.h"
#include "ui/forms.h"
#include "ui/graphics.h"
#include "ui/sysutils.h"

namespace ui {
class TImageList;
class TPopupMenu;
}  // namespace ui

enum TBalloonFlags { bfNone = NIIF_NONE, bfInfo = NIIF_INFO, bfWarning = NIIF_WARNING, bfError = NIIF_ERROR };

using TStartupEvent = std::function<void(ui::TObject* sender, bool& showMainForm)>;

// The shell's record of one icon, kept in both of its forms: the wide one for the NT family,
// the 8-bit one for the others. Every change goes to both, so either can be sent as it stands.
class TTrayRecord {
public:
    // What the shell is called with; tests put their own recorder here.
    using TNotifyFunc = std::function<BOOL(DWORD message, void* record, bool wide)>;
    static TNotifyFunc ShellNotify;
    // Whether the wide record and Shell_NotifyIconW are used; read from the system at start.
    static bool Wide;

    void Init(HWND wnd);
    void SetIcon(HICON icon);
    void SetFlag(UINT flag, bool on);
    // Texts are cut to what the fields hold: tip 127, balloon text 255, title 63 characters.
    void SetTip(const std::wstring& text);
    void SetBalloonText(const std::wstring& text);
    void SetBalloonTitle(const std::wstring& text);
    void SetTimeout(UINT ms);
    void SetInfoFlags(DWORD flags);
    bool Send(DWORD message);

    const NOTIFYICONDATAW& WideRecord() const { return w_; }

private:
    NOTIFYICONDATAW w_{};
    NOTIFYICONDATAA a_{};
};

class TCustomhTrayIcon : public ui::TComponent {
    UI_CLASS()
public:
    static constexpr UINT WM_TRAYNOTIFY = WM_USER + 1;

    explicit TCustomhTrayIcon(ui::TComponent* owner);
    ~TCustomhTrayIcon() override;

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool v);
    int IconIndex() const { return iconIndex_; }
    virtual void SetIconIndex(int index);
    // The hidden window's procedure.
    virtual void HandleTrayMessage(ui::TMessage& m);
    // One tick of the animation timer.
    virtual void AnimateStep();
    // Whether the shell took the balloon.
    virtual bool ShowBalloon();
    virtual void DoMinimizeToTray();

    void Loaded() override;

    bool Animate() const { return animate_; }
    void SetAnimate(bool v);
    int AnimateInterval() const { return static_cast<int>(timer_->Interval()); }
    void SetAnimateInterval(int ms) { timer_->SetInterval(static_cast<unsigned>(ms)); }
    std::wstring Hint() const { return hint_; }
    void SetHint(const std::wstring& text);
    void SetHint(const ui::String& text) { SetHint(ui::ToWide(text)); }
    bool RestoreDBClick() const { return restoreDBClick_; }
    void SetRestoreDBClick(bool v) { restoreDBClick_ = v; }
    std::wstring BalloonHint() const { return balloonHint_; }
    void SetBalloonHint(const std::wstring& text);
    std::wstring BalloonTitle() const { return balloonTitle_; }
    void SetBalloonTitle(const std::wstring& text);
    int BalloonTimeout() const { return balloonTimeout_; }
    void SetBalloonTimeout(int ms);
    TBalloonFlags BalloonFlags() const { return balloonFlags_; }
    void SetBalloonFlags(TBalloonFlags f) { balloonFlags_ = f; }
    ui::TIcon& Icon() { return *icon_; }
    void SetIcon(const ui::TIcon& icon);
    ui::TImageList* Icons() const { return icons_; }
    void SetIcons(ui::TImageList* list);
    ui::TPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(ui::TPopupMenu* menu);
    bool LeftPopup() const { return leftPopup_; }
    void SetLeftPopup(bool v) { leftPopup_ = v; }
    bool MinimizeToTray() const { return minimizeToTray_; }
    void SetMinimizeToTray(bool v) { minimizeToTray_ = v; }
    bool StartupToTray() const { return startupToTray_; }
    void SetStartupToTray(bool v) { startupToTray_ = v; }

    const TTrayRecord& Record() const { return record_; }
    HWND WindowHandle() const { return window_->Handle(); }

    void HideMainForm();
    void RestoreMainForm();
    void HideTaskbarButton();

    ui::TNotifyEvent OnClick;
    ui::TNotifyEvent OnDblClick;
    ui::TMouseMoveEvent OnMouseMove;
    ui::TMouseEvent OnMouseUp;
    ui::TMouseEvent OnMouseDown;
    ui::TNotifyEvent OnMouseEnter;  // no source of such events: kept for the published set
    ui::TNotifyEvent OnMouseExit;
    ui::TNotifyEvent OnAnimate;
    ui::TNotifyEvent OnMinimizeToTray;
    TStartupEvent OnStartup;
    ui::TNotifyEvent OnBalloonHintShow;
    ui::TNotifyEvent OnBalloonHintHide;
    ui::TNotifyEvent OnBalloonHintTimeout;
    ui::TNotifyEvent OnBalloonHintClick;

protected:
    void Notification(ui::TComponent* component, bool removing) override;

private:
    void UpdateTrayIcon();
    void ResetCurrentIcon();
    bool Loading() const;
    void HandleShellNotify(ui::TMessage& m);
    void LeftButtonUp();
    void FireMouseDown(ui::TMouseButton button, ui::TShiftState buttonShift);
    void FireMouseUp(ui::TMouseButton button);
    void ShowPopupMenu();
    bool ApplicationHook(ui::TMessage& m);
    void OwnerWindowProc(ui::TMessage& m, const ui::TWndMethod& next);
    bool TryMinimizeToTray();

    std::unique_ptr<ui::TIcon> icon_;
    std::unique_ptr<ui::TIcon> currentIcon_;
    std::unique_ptr<ui::TTimer> timer_;
    std::unique_ptr<ui::TUtilWindow> window_;
    TTrayRecord record_;
    ui::TWinControl* ownerControl_ = nullptr;
    ui::TImageList* icons_ = nullptr;
    ui::TPopupMenu* popupMenu_ = nullptr;
    std::wstring hint_, balloonHint_, balloonTitle_;
    int balloonTimeout_ = 3000;
    TBalloonFlags balloonFlags_ = bfNone;
    int iconIndex_ = 0;
    bool visible_ = false;
    bool animate_ = false;
    bool restoreDBClick_ = true;
    bool leftPopup_ = false;
    bool minimizeToTray_ = false;
    bool startupToTray_ = false;
    bool clickPending_ = false;
    bool firstActivation_ = true;
};

// Publishes the properties by name, as the main form's builder sets them.
class ThTrayIcon : public TCustomhTrayIcon {
    UI_CLASS()
public:
    using TCustomhTrayIcon::TCustomhTrayIcon;
};
