// One skinned top-level window, a form of ours or a raw window such as a message box: it
// strips the native caption and menu, routes the window's messages through its frame, paints
// the frame and cuts the window to its shape, and gives everything back when it lets go.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "frame.h"
#include "gdiobjects.h"
#include "menubar.h"
#include "popupmenu.h"
#include "titlebar.h"
#include "ui/controls.h"
#include "ui/forms.h"

namespace skin {

class TSkinControl;
class TSkinData;
class TWinSkinForm;

// The engine's private window messages.
enum : UINT {
    WM_SKINREFRESH = 0x3401,
    WM_SKINPAINTFRAME = 0x3502,
    WM_SKINSTART = 0x3503,
    WM_SKINQUERY = 0x3504,
};

// The life of a frame: attached but not started, skinned, refreshing after a skin change,
// inside its window's WM_NCDESTROY, resizing to the skin frame, and dead with its window.
enum TFrameState : int { stNew = 0, stSkinned = 1, stRefreshing = 3, stDestroying = 4, stResizing = 5, stDead = 6 };
enum TWindowKind : uint8_t { wkNormal = 0, wkMDIParent = 1, wkMDIChild = 2 };
enum TFrameWindowState : uint8_t { fwNormal = 0, fwMaximised = 1, fwMinimised = 2 };

// Bits of TitleButtonFlags.
enum : uint8_t { tbMaximise = 1, tbMinimise = 2, tbSystemMenu = 8, tbCaptionRemoved = 0x10 };

class TWinSkinForm : public ui::TComponent {
    UI_CLASS()
public:
    explicit TWinSkinForm(ui::TCustomForm* owner);
    ~TWinSkinForm() override;

    void AttachForm(TSkinData* skinData, ui::TCustomForm* form);
    void AttachWindow(TSkinData* skinData);
    void Detach();
    void DetachOnDestroy();
    void DetachControls();
    void RefreshSkin();
    void FreeSysButtons();
    void LoadFrameMetrics();
    void FitFrame(bool refresh);
    void SetCaptionStyles(bool restore);
    void FrameChanged();
    void UpdateRegion();
    void ClearRegion();
    void PaintFrame(HDC dc);
    POINT ScreenToFrame(int x, int y) const;
    TWinSysButton* SysButtonAt(POINT p) const;
    static void RedrawWindowNow(HWND window);
    static SIZE WindowSize(HWND window);
    static std::string GetWindowCaption(HWND window);
    HFONT CaptionFont() const { return captionFont_.get(); }
    TSkinMenuPainter& MenuPainter() { return *menuPainter_; }

    // True while a message of the window is being handled here: the manager frees no frame
    // whose procedure is still on the stack.
    bool InProcedure() const { return depth_ > 0; }
    bool Subclassed() const { return subclassed_; }
    bool IsMDIChild() const { return Kind == wkMDIChild; }

    // The subclassers of the child controls (skin/controls), which this frame frees.
    bool AddSkinControl(TSkinControl* control);  // true when it was listed already
    void RemoveSkinControl(TSkinControl* control);
    void PurgeDeadControls();
    void FreeSkinControls();
    void DropHotButton();

    HWND Handle = nullptr;
    ui::TCustomForm* Form = nullptr;
    TSkinData* SkinData = nullptr;
    int State = stNew;
    uint8_t Kind = wkNormal;
    TBorderKind BorderKind = bkFixed;
    uint8_t WindowState = fwNormal;
    uint8_t Active = 1;
    bool FrameOn = false;
    TFrameMetrics Frame;
    SIZE NativeFrame{};
    RECT ClientSize{};
    RECT WindowRect{};
    SIZE PaintSize{};
    DWORD StyleCopy = 0;
    uint8_t TitleButtonFlags = 0;
    bool LeftScroll = false;
    HWND OwnerWindow = nullptr;
    HMENU NativeSysMenu = nullptr;
    HMENU NativeMenu = nullptr;  // the bar's menu: taken off the window while it is skinned
    std::vector<std::unique_ptr<TWinSysButton>> SysButtons;
    ui::TBitmap IconBitmap;
    ui::TBitmap TitleCache;
    bool RegionSet = false;
    SIZE RegionSize{};
    std::string Caption;
    std::string WindowClass;
    HWND MDIClient = nullptr;
    bool MDIMenuUpdate = true;
    HWND NewMDIChild = nullptr;
    int SpaceWidth = 0;
    ui::TColor SavedColor = ui::clBtnFace;
    std::vector<TSkinControl*> Controls;
    TSkinControl* HotButton = nullptr;  // the one skinned button of the window under the mouse
    ui::TCanvas ControlCanvas;
    // The title bar, the menu bar and the one object of either under the mouse.
    std::unique_ptr<TTitleBar> TitleBar;
    std::unique_ptr<TWinSkinMenu> MenuBar;
    TNCObject* HotObject = nullptr;
    bool Tracking = false;          // a bar submenu is open
    HMENU OpenSubmenu = nullptr;    // the bar submenu tracked last

private:
    LRESULT SkinWndProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l);
    bool PhaseOne(ui::TMessage& m);
    bool PhaseTwo(ui::TMessage& m);
    bool PhaseThree(ui::TMessage& m);
    bool PhaseThreeOn() const;
    void CallSavedProc(ui::TMessage& m);
    void FormWndProc(ui::TMessage& m, const ui::TWndMethod& next);
    LRESULT MDIClientWndProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l);
    void UnsubclassMDIClient();
    bool LivingMDIChildren() const;
    void Unsubclass();
    void LeaveForm();

    void HandleSize(ui::TMessage& m);
    void SkinStart();
    void MenuChanged(ui::TMessage& m);
    void CommandToSysCommand(ui::TMessage& m);
    void SysCommand(ui::TMessage& m);
    void NCActivate(ui::TMessage& m);
    bool NCMouse(ui::TMessage& m);
    void CreateMenuBar();
    void NCDoubleClick();
    void EraseBackground(ui::TMessage& m);
    void NCCalcSize(ui::TMessage& m);
    void NCHitTest(ui::TMessage& m);
    void GetMinMaxInfo(ui::TMessage& m);
    void PaintNonClient(ui::TMessage& m);
    void PaintTitle(HDC dc);
    void PaintMenuBand(HDC dc, const RECT& band);
    void PaintBorderPart(int k, const RECT& rect, HDC dc);
    HRGN PartRegion(int k, const RECT& rect);
    HRGN TopRegion(int w);
    HRGN ShapedRegion(int w, int h);

    void ReadWindowState();
    void FindMDIClient();
    void LoadCaptionFont();
    void LoadWindowIcon(ui::TBitmap& bitmap);
    int MeasureSpace();
    void MoveChildrenRight(int shift);
    void ResizeToNative();
    TDataSkinBorder& Border(int k) const;

    int depth_ = 0;
    bool subclassed_ = false;
    bool formHooked_ = false;
    bool mdiClientSubclassed_ = false;
    DWORD removedCaption_ = 0;
    ui::GdiPtr<HFONT> captionFont_;
    std::unique_ptr<TSkinMenuPainter> menuPainter_;
};

}  // namespace skin
