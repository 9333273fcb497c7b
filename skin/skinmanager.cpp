/*
 * One manager lives in a file-scope holder, and a thread CBT hook feeds it. Pop-up menu windows
 * get a menu skinner, and each activated window goes through SkinWindow, which picks a skin data
 * component, attaches a new TWinSkinForm, lists it and posts WM_SKINSTART. Components register
 * with AddSkinData and ask for actions through ScheduleAction; the timer then runs DoAction, which
 * dispatches on the pending component's SkinFormtype. Listed frames are freed through FreeWindow,
 * either by an unskin action or by PurgeClosed once they are dead and out of their procedure.
 */
#include "skinmanager.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "popupmenu.h"
#include "skindata.h"
#include "skinform.h"

namespace skin {

DWORD WindowsVersion = 0;

namespace {

// Freed with the program, after its forms: what it still lists then are frames of raw windows.
struct ManagerHolder {
    std::unique_ptr<TSkinManage> manager;
    ~ManagerHolder() { FreeSkinManager(); }
};
ManagerHolder holder;

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// This is null before the first CreateSkinManager and again once FreeSkinManager has begun, which
// is why the hook procedure checks it.
TSkinManage* SkinManager() { return holder.manager.get(); }

TSkinManage& CreateSkinManager() {
    if (!holder.manager) holder.manager = std::make_unique<TSkinManage>();
    return *holder.manager;
}

void FreeSkinManager() {
    // The frames' destructors find no manager to unlist from while it goes.
    std::unique_ptr<TSkinManage> going = std::move(holder.manager);
}

std::string WindowClassName(HWND window) {
    char name[101] = {};
    GetClassNameA(window, name, 100);
    return name;
}

TSkinManage::TSkinManage() : timer_(nullptr) {
    // The timer is created idle; ScheduleAction enables it only after the hook has set Started.
    timer_.SetEnabled(false);
    timer_.SetInterval(kActionDelay);
    timer_.OnTimer = [this](ui::TObject*) { DoAction(); };
}

TSkinManage::~TSkinManage() {
    // The timer is stopped first, so no tick runs DoAction on a half-destroyed manager.
    timer_.SetEnabled(false);
    if (hook_) UnhookWindowsHookEx(hook_);
    popupMenus_.clear();
    // Frames of forms are owned by their forms, which are gone by now; the rest are ours.
    std::vector<TWinSkinForm*> left;
    // The list is emptied before any delete, so nothing a frame's destructor does to windows_ can
    // disturb this loop.
    left.swap(windows_);
    for (TWinSkinForm* frame : left)
        if (!frame->Owner()) delete frame;
}

void TSkinManage::InstallHook() {
    WindowsVersion = GetVersion();
    // One hook serves every main-form component: a window answers WM_SKINQUERY once skinned.
    if (hook_) return;
    hook_ = SetWindowsHookExA(WH_CBT, SkinCBTProc, nullptr, GetCurrentThreadId());
}

LRESULT CALLBACK TSkinManage::SkinCBTProc(int code, WPARAM w, LPARAM l) {
    TSkinManage* self = SkinManager();
    // Negative codes, and every code while no manager exists, pass straight on to the next hook.
    if (self && code >= 0) {
        const auto window = reinterpret_cast<HWND>(w);
        switch (code) {
            case HCBT_CREATEWND:
                if (WindowClassName(window) == "#32768") self->SkinPopupMenu(window);
                break;
            case HCBT_DESTROYWND:
                self->UnskinPopupMenu(window);
                break;
            case HCBT_ACTIVATE:
                // The first activation marks the manager as started, and from then on
                // ScheduleAction runs actions through the timer.
                if (self->Started == 0) self->Started = 1;
                self->SkinWindow(window);
                break;
        }
    }
    return CallNextHookEx(self ? self->hook_ : nullptr, code, w, l);
}

void TSkinManage::ScheduleAction(int action, unsigned ms) {
    // Only the last action asked for is kept. Nothing runs unless PendingSkinData is set as well,
    // which DoAction checks.
    PendingAction = action;
    timer_.SetInterval(ms);
    if (Started != 0) {
        timer_.SetEnabled(true);
        return;
    }
    // Before the hook has seen an activation, the timer stays off. Skin-all and unskin only set
    // Enabled, which the first activation then obeys, and other actions just stay recorded.
    if (action == saSkinAll) Enabled = true;
    if (action == saUnskin) Enabled = false;
}

// The action is taken off the schedule before it runs: a switch asked for while it runs (its
// redrawing handles messages) stays pending for the next tick instead of being lost, and a
// tick that comes meanwhile waits for this action to end.
void TSkinManage::DoAction() {
    if (performing_ || !PendingSkinData) return;
    TSkinData* data = std::exchange(PendingSkinData, nullptr);
    const int action = PendingAction;
    timer_.SetEnabled(false);
    // The assignment sets performing_ and the reference binds to it; the destructor clears it on
    // every way out, exceptions included.
    struct Performing {
        bool& flag;
        ~Performing() { flag = false; }
    } performing{performing_ = true};
    if (data->SkinFormtype == sfOnlyThisForm)
        OnlyThisFormAction(data, action);
    else
        MainFormAction(data, action);
    data->DoSkinChanged();
}

void TSkinManage::Unskin(TWinSkinForm* frame) {
    frame->Detach();
    TWinSkinForm::RedrawWindowNow(frame->Handle);
}

void TSkinManage::FreeWindow(size_t index) {
    // The frame is erased before it is deleted, so the list never holds the pointer while the
    // frame's destructor runs.
    TWinSkinForm* frame = windows_[index];
    windows_.erase(windows_.begin() + std::ptrdiff_t(index));
    delete frame;
}

// The windows that use the component take its new skin: every one's metrics first, then each
// refits its frame; a component of one form refreshes the first window listed for it.
void TSkinManage::Refresh(TSkinData* data, bool firstOnly) {
    PurgeClosed();
    std::vector<TWinSkinForm*> using_;
    for (TWinSkinForm* frame : windows_) {
        if (frame->SkinData != data) continue;
        using_.push_back(frame);
        if (firstOnly) break;
    }
    for (TWinSkinForm* frame : using_) {
        frame->FreeSysButtons();
        frame->LoadFrameMetrics();
    }
    for (TWinSkinForm* frame : using_) frame->RefreshSkin();
}

void TSkinManage::OnlyThisFormAction(TSkinData* data, int action) {
    switch (action) {
        case saSkinAll: {
            Enabled = true;
            ForceAll = true;
            const auto& forms = ui::Screen->Forms();
            // The screen's form list is searched from the back for the component's owner, and only
            // that form is skinned; ForceAll lets SkinWindow take it even when it is an MDI child.
            for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
                if (*it != data->Owner()) continue;
                SkinForm(*it);
                break;
            }
            ForceAll = false;
            return;
        }
        case saUnskin:
            Enabled = false;
            PurgeClosed();
            // Only the last listed frame of this component is unskinned and freed.
            for (size_t i = windows_.size(); i-- > 0;) {
                if (windows_[i]->SkinData != data) continue;
                Unskin(windows_[i]);
                FreeWindow(i);
                break;
            }
            return;
        case saRefresh:
            Refresh(data, true);
            return;
        case saPurge:
            PurgeClosed();
            return;
    }
}

void TSkinManage::MainFormAction(TSkinData* data, int action) {
    switch (action) {
        case saSkinAll: {
            Enabled = true;
            ForceAll = true;
            PurgeClosed();
            const std::vector<ui::TCustomForm*> forms = ui::Screen->Forms();
            for (auto it = forms.rbegin(); it != forms.rend(); ++it) SkinForm(*it);
            ForceAll = false;
            return;
        }
        case saUnskin:
            Enabled = false;
            PurgeClosed();
            // Every listed frame, whatever its component, is unskinned and freed, from last to
            // first.
            while (!windows_.empty()) {
                Unskin(windows_.back());
                FreeWindow(windows_.size() - 1);
            }
            return;
        case saRefresh:
            Refresh(data, false);
            return;
        case saPurge:
            PurgeClosed();
            return;
    }
}

void TSkinManage::SkinForm(ui::TCustomForm* form) {
    // Hidden forms are skipped, and so are child-styled ones unless they are MDI children.
    if (!form->Visible()) return;
    HWND window = form->Handle();
    if ((GetWindowLongA(window, GWL_STYLE) & WS_CHILD) && form->FormStyle() != ui::fsMDIChild) return;
    SkinWindow(window);
}

bool TSkinManage::SkinWindow(HWND window) {
    if (!Enabled) return false;
    // A window that answers the query with 1 is skinned already.
    if (SendMessageA(window, WM_SKINQUERY, 0, 0) == 1) return false;
    // A dead frame still inside its procedure stays listed, so FindSkinForm refuses its window
    // until that frame is freed.
    PurgeClosed();
    if (FindSkinForm(window)) return false;
    ui::TCustomForm* form = FindVCLForm(window);
    // Only a forced skin-all takes an MDI child here.
    if (!ForceAll && IsMDIChildWindow(window)) return false;
    RECT r;
    GetWindowRect(window, &r);
    if ((r.right - r.left) * (r.bottom - r.top) == 0) return false;
    if (form && form->Tag() == 99) return false;
    const std::string className = WindowClassName(window);
    if (className == "TApplication" || !ManagerCheckClass(className)) return false;
    TSkinData* data = FindSkinData(window);
    if (!data || data->SkinEmpty != 0) return false;
    // The form, when there is one, becomes the frame's owner; a raw window's frame has no owner
    // and is freed by the manager.
    auto* frame = new TWinSkinForm(form);
    frame->Handle = window;
    if (form)
        frame->AttachForm(data, form);
    else
        frame->AttachWindow(data);
    windows_.push_back(frame);
    // The message is posted, so the frame starts only after the current message, hook call
    // included, has returned.
    PostMessageA(window, WM_SKINSTART, 0, 1000);
    return true;
}

TSkinData* TSkinManage::FindSkinData(HWND window) const {
    // The priority runs: the one-form component owned by this window, then, for message forms and
    // standard dialogs, the dialog component, then a main-form one, else the first registered.
    // Each pass keeps its last match, because found is overwritten without a break; with two
    // main-form components, the one registered later wins.
    TSkinData* found = nullptr;
    for (TSkinData* d : skinDatas_) {
        auto* owner = dynamic_cast<ui::TWinControl*>(d->Owner());
        if (d->SkinFormtype == sfOnlyThisForm && owner && owner->Handle() == window) found = d;
    }
    if (found) return found;
    const std::string cls = Lower(WindowClassName(window));
    if (cls == "tmessageform" || cls == "#32770") {
        for (TSkinData* d : skinDatas_)
            if (d->SkinFormtype == sfDialog) found = d;
        if (found) return found;
    }
    for (TSkinData* d : skinDatas_)
        if (d->SkinFormtype == sfMainform) found = d;
    if (found) return found;
    return skinDatas_.empty() ? nullptr : skinDatas_.front();
}

bool TSkinManage::ManagerCheckClass(const std::string& className) const {
    // Only the first main-form component is asked; with none, every class is skinned.
    for (const TSkinData* d : skinDatas_) {
        if (d->SkinFormtype != sfMainform) continue;
        bool doSkin = true;
        d->CheckFormSkin(className, doSkin);
        return doSkin;
    }
    return true;
}

void TSkinManage::AddSkinData(TSkinData* data) { skinDatas_.push_back(data); }

void TSkinManage::RemoveSkinData(TSkinData* data) {
    skinDatas_.erase(std::remove(skinDatas_.begin(), skinDatas_.end(), data), skinDatas_.end());
    if (PendingSkinData == data) PendingSkinData = nullptr;
}

TWinSkinForm* TSkinManage::FindSkinForm(HWND window) const {
    for (TWinSkinForm* frame : windows_)
        if (frame->Handle == window) return frame;
    return nullptr;
}

void TSkinManage::UnlistWindow(HWND window) {
    auto it = std::find_if(windows_.begin(), windows_.end(), [window](TWinSkinForm* f) { return f->Handle == window; });
    if (it != windows_.end()) windows_.erase(it);
}

// A frame is freed only once its window's last message has left its procedure.
void TSkinManage::PurgeClosed() {
    for (size_t i = windows_.size(); i-- > 0;)
        if (windows_[i]->State == stDead && !windows_[i]->InProcedure()) FreeWindow(i);
}

ui::TCustomForm* TSkinManage::FindVCLForm(HWND window) {
    if (!ui::Screen) return nullptr;
    for (ui::TCustomForm* form : ui::Screen->Forms())
        if (form->WindowHandle() == window) return form;
    return nullptr;
}

bool TSkinManage::IsMDIChildWindow(HWND window) {
    return (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) && Lower(WindowClassName(GetParent(window))) == "mdiclient";
}

void TSkinManage::ClearSysButtons() {
    for (TWinSkinForm* frame : windows_) frame->FreeSysButtons();
}

void TSkinManage::SkinPopupMenu(HWND window) {
    if (!Enabled || SendMessageA(window, WM_SKINQUERY, 0, 0) == 1 || IsPopupMenuSkinned(window)) return;
    TSkinData* data = FindSkinData(window);
    if (!data || data->SkinEmpty == 1 || !data->Has(xcMainMenu)) return;
    auto menu = std::make_unique<TWinSkinPopMenu>();
    menu->SubclassPopup(window, data, nullptr);
    popupMenus_.push_back(std::move(menu));
}

bool TSkinManage::UnskinPopupMenu(HWND window) {
    auto it = std::find_if(popupMenus_.begin(), popupMenus_.end(), [window](const auto& m) { return m->Window() == window; });
    if (it == popupMenus_.end()) return false;
    (*it)->UnsubclassPopup();
    popupMenus_.erase(it);
    return true;
}

bool TSkinManage::IsPopupMenuSkinned(HWND window) const {
    return std::any_of(popupMenus_.begin(), popupMenus_.end(), [window](const auto& m) { return m->Window() == window; });
}

ui::TBitmap* TSkinManage::PopupBackground(HMENU menu) const {
    for (const auto& m : popupMenus_)
        if (m->BoundMenu() == menu) return &m->Background();
    return nullptr;
}

void TSkinManage::SetMdiMax(bool value) {
    // An unchanged value does nothing. When MDI children are maximised, each loses its region and
    // gets its native caption styles back. When they are restored, a minimised child keeps those
    // styles; every other child is set normal, gets its region and loses its caption, and
    // FrameChanged is called when no region was set.
    if (value == MDIChildMax) return;
    MDIChildMax = value;
    for (TWinSkinForm* frame : windows_) {
        if (!frame->IsMDIChild()) continue;
        if (value) {
            frame->ClearRegion();
            frame->SetCaptionStyles(true);
        } else if (frame->WindowState == fwMinimised) {
            frame->SetCaptionStyles(true);
        } else {
            frame->WindowState = fwNormal;
            frame->UpdateRegion();
            frame->SetCaptionStyles(false);
            if (!frame->RegionSet) frame->FrameChanged();
        }
    }
}

int TSkinManage::CountMDIChildren() const {
    return int(std::count_if(windows_.begin(), windows_.end(), [](TWinSkinForm* f) { return f->IsMDIChild(); }));
}

}  // namespace skin
