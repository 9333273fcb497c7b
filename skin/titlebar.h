// The title bar of a skinned window: the title buttons the skin defines with their hot and
// pressed looks and what a click on each does, the caption, the skinned system menu, and the
// hover timer that notices a mouse that has left a hot button. The rules that place and show
// buttons and caption are free functions, so that each is tested on its own.
#pragma once

#include <windows.h>

#include <memory>

#include "frame.h"
#include "skindesc.h"
#include "ui/forms.h"
#include "ui/menus.h"

namespace skin {

class TWinSkinForm;

enum THotState : int { hsNormal = 1, hsPressed = 2, hsHot = 3 };

// An object of the non-client area that reacts to the mouse: a title button or a menu-bar
// item. At most one of a frame's objects is its HotObject.
class TNCObject {
public:
    explicit TNCObject(TWinSkinForm& frame) : Frame(frame) {}
    virtual ~TNCObject();
    TNCObject(const TNCObject&) = delete;
    TNCObject& operator=(const TNCObject&) = delete;

    virtual void NCMouseDown();
    virtual void NCMouseUp();
    virtual void NCMouseMove();
    virtual void NCMouseLeave();
    virtual void PaintObject() {}

    TWinSkinForm& Frame;
    RECT BoundsRect{};  // window coordinates
    bool Visible = false;
    int HotState = hsNormal;
};

// A title button of one window, made from a definition of the skin.
class TWinSysButton : public TNCObject {
public:
    TWinSysButton(TDataSkinSysButton& definition, TWinSkinForm& frame)
        : TNCObject(frame), Definition(definition) {}
    void PaintObject() override;
    TDataSkinSysButton& Definition;
};

// What the visibility codes of a title button ask of its window.
struct TTitleState {
    TBorderKind BorderKind = bkFixed;
    uint8_t WindowState = 0;  // 0 normal, 1 maximised, 2 minimised
    bool Active = true;
    uint8_t TitleButtonFlags = 0;
    bool ActiveChildMaximised = false;
    int MenuHeight = 0;
};
bool TitleButtonVisible(const TDataSkinSysButton& button, const TTitleState& state);

// Where the title buttons go: the window width of the last paint, the caption's rectangle,
// the frame and the left edge of the skin's menu-bar picture.
struct TTitleLayout {
    int Width = 0;
    RECT CaptionRect{};
    bool LeftScroll = false;
    TFrameMetrics Frame;
    int MenuBarLeftWidth = 0;
};
// The rectangle of a button whose picture is w × h, by its Align.
RECT TitleButtonRect(const TDataSkinSysButton& button, int w, int h, const TTitleLayout& layout);

// The caption's rectangle in the title rectangle t for a text of the given size: text
// background ends added, shifted by the alignment, and its right end clipped (or, for a
// pop-up window, stretched to the buttons on the right).
RECT CaptionRectOf(const RECT& t, SIZE text, const TDataSkinTitle& title, bool leftScroll,
                   bool popup, int rightButtonsLeft);

// The title bar of one skinned frame.
class TTitleBar {
public:
    explicit TTitleBar(TWinSkinForm& frame);
    ~TTitleBar();
    TTitleBar(const TTitleBar&) = delete;
    TTitleBar& operator=(const TTitleBar&) = delete;

    void PaintCaption(HDC dc, const RECT& t);
    void LayoutSysButtons();
    void PaintSysButtons(HDC dc);
    bool SysButtonVisible(TWinSysButton& button);
    void PaintSysButton(TWinSysButton& button, int frame);

    // True when the message is handled; otherwise it goes to the window's procedure (the
    // button-down handler may first change the hit-test code).
    bool HandleNCMouseMove(ui::TMessage& m);
    bool HandleNCLButtonDown(ui::TMessage& m);
    bool HandleNCLButtonUp(ui::TMessage& m);
    bool HandleNCRButtonDown(ui::TMessage& m);

    void SysButtonAction(int x, int y);
    void ToggleMaximize();
    void RestoreWindow();
    void ToggleMinimize();
    void MDIChildCommand(WPARAM command);
    bool ActiveChildMaximised() const;

    void BuildSystemMenu();
    void ShowSystemMenu(POINT at);
    void SystemMenuClick(ui::TMenuItem* item);

    void HoverTimerTick();
    void CloseWindow();
    TTitleState State() const;

    ui::TTimer HoverTimer;
    std::unique_ptr<ui::TPopupMenu> SystemMenu;
    RECT CaptionRect{};
    int RightButtonsLeft = 0;
    DWORD LastSysMenuTime = 0;
    UINT DoubleClickTime;

private:
    TNCObject* ObjectAt(LPARAM screenPoint) const;

    TWinSkinForm& frame_;
};

}  // namespace skin
