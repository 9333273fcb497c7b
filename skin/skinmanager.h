// The program's one skin manager: the thread hook that sees every window the GUI thread
// activates and every pop-up menu window, the skinned windows, and the deferred actions
// that switch the skin on, off or to another skin 250 ms after they are asked for.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/forms.h"

namespace skin {

class TSkinData;
class TWinSkinForm;
class TWinSkinPopMenu;

// The actions a skin data component asks the manager to perform; only the last one asked
// before the timer fires is performed.
enum TSkinAction : int { saSkinAll = 1, saUnskin = 2, saRefresh = 3, saPurge = 6 };

constexpr unsigned kActionDelay = 250;

class TSkinManage {
public:
    TSkinManage();
    ~TSkinManage();
    TSkinManage(const TSkinManage&) = delete;
    TSkinManage& operator=(const TSkinManage&) = delete;

    void InstallHook();
    void ScheduleAction(int action, unsigned ms);
    void DoAction();

    bool SkinWindow(HWND window);
    void SkinForm(ui::TCustomForm* form);
    TSkinData* FindSkinData(HWND window) const;
    bool ManagerCheckClass(const std::string& className) const;
    void AddSkinData(TSkinData* data);
    void RemoveSkinData(TSkinData* data);
    TWinSkinForm* FindSkinForm(HWND window) const;
    void UnlistWindow(HWND window);
    void PurgeClosed();
    static ui::TCustomForm* FindVCLForm(HWND window);
    static bool IsMDIChildWindow(HWND window);
    void ClearSysButtons();

    // Pop-up menu windows ("#32768") go to the menu skinner.
    void SkinPopupMenu(HWND window);
    bool UnskinPopupMenu(HWND window);
    bool IsPopupMenuSkinned(HWND window) const;
    ui::TBitmap* PopupBackground(HMENU menu) const;

    void SetMdiMax(bool value);
    int CountMDIChildren() const;

    const std::vector<TWinSkinForm*>& Windows() const { return windows_; }
    const std::vector<TSkinData*>& SkinDatas() const { return skinDatas_; }
    ui::TTimer& Timer() { return timer_; }
    HHOOK CBTHookHandle() const { return hook_; }

    bool Enabled = false;
    bool ForceAll = false;
    int Started = 0;
    bool MDIChildMax = false;
    HWND MDIClientWindow = nullptr;
    int PendingAction = 0;
    TSkinData* PendingSkinData = nullptr;

private:
    static LRESULT CALLBACK SkinCBTProc(int code, WPARAM w, LPARAM l);
    void OnlyThisFormAction(TSkinData* data, int action);
    void MainFormAction(TSkinData* data, int action);
    void Refresh(TSkinData* data, bool firstOnly);
    void Unskin(TWinSkinForm* frame);
    void FreeWindow(size_t index);

    ui::TTimer timer_;
    HHOOK hook_ = nullptr;
    bool performing_ = false;
    std::vector<TWinSkinForm*> windows_;
    std::vector<std::unique_ptr<TWinSkinPopMenu>> popupMenus_;
    std::vector<TSkinData*> skinDatas_;
};

// The manager: none until the first skin data component is loaded; freed at program end.
TSkinManage* SkinManager();
TSkinManage& CreateSkinManager();
// Frees the manager and with it the frames of raw windows it still lists.
void FreeSkinManager();

// GetVersion as the hook recorded it when it was installed.
extern DWORD WindowsVersion;

std::string WindowClassName(HWND window);

}  // namespace skin
