// The base of every per-control skinning object: it puts itself in front of one child
// control's message handling (a control of ours through its hook chain, a raw window through
// its subclass chain), lets the control's own handling run between a pre- and a post-handler,
// and paints the control, or a part of it, from the skin.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "ui/classes.h"
#include "ui/controls.h"

namespace skin {

class TSkinData;
class TWinSkinForm;

// Bits of MouseFlags.
enum : uint8_t { mfHot = 1, mfPushed = 2 };

// The paint state of a skinned control, which is also the frame it is painted with.
enum TDrawState : int { dsNormal = 1, dsPressed = 2, dsDisabled = 3, dsHot = 4 };

// 0 created, 1 attached, 2 colour given back (boxes), 6 window destroyed.
enum TAttachState : int { asCreated = 0, asAttached = 1, asRestored = 2, asDead = 6 };

class TSkinControl : public ui::TComponent {
    UI_CLASS()
public:
    explicit TSkinControl(ui::TComponent* owner);
    ~TSkinControl() override;

    virtual void AttachControl(TWinSkinForm* form, TSkinData* skinData, bool recolor, ui::TCanvas* canvas);
    virtual void AttachHandle(HWND handle, TSkinData* skinData, TWinSkinForm* form, ui::TCanvas* canvas);
    virtual void RestoreColor();
    // False: the message is finished here, and neither the control nor AfterMessage sees it.
    virtual bool BeforeMessage(ui::TMessage& m);
    virtual void AfterMessage(ui::TMessage& m);
    // Paints the whole control into dc, or into its window DC when dc is null.
    virtual void PaintSkin(HDC dc);
    // Paints the control into dc, in window coordinates; r is the window at the origin.
    virtual void DrawSkin(HDC dc, const RECT& r);
    virtual void SkinChanged();

    void CallDefault(ui::TMessage& m);
    void SendMouseLeave();
    void RedrawControlNow();
    void FillFace(HDC dc, const RECT& r) const;
    // This button is now the one under the mouse in its window; the one before is told so.
    void BecomeHotButton();
    void LeaveHotButton();
    bool Hot() const { return MouseFlags & mfHot; }
    bool Pushed() const { return MouseFlags & mfPushed; }
    void SetMouseFlag(uint8_t flag, bool on);
    void ReadWindowState();
    std::string ReadWindowText() const;
    // other hears of it (Notification) when this subclasser is freed.
    void NotifyWhenFreed(ui::TComponent* other) { FreeNotification(other); }

    uint8_t MouseFlags = 0;
    ui::TCanvas* Canvas = nullptr;
    bool Enabled = false;
    bool Focused = false;
    std::string Text;
    TSkinData* SkinData = nullptr;
    HWND Handle = nullptr;
    ui::TWinControl* Control = nullptr;
    RECT WindowRect{};
    ui::TControl* GraphicControl = nullptr;
    bool Recolor = false;
    ui::TColor SavedColor = 0;
    bool Attached = false;
    int AttachState = asCreated;
    TWinSkinForm* Form = nullptr;

protected:
    // Takes the control this subclasser is owned by into the window's list, recoloured when
    // asked; false when the owner is no windowed control.
    bool TakeControl(TWinSkinForm* form, TSkinData* skinData, bool recolor, ui::TCanvas* canvas);
    // Runs paint on dc, or on the window DC when dc is null, with the window at the origin;
    // a paint that fails leaves the control as it was.
    void PaintWindow(HDC dc, const std::function<void(HDC, const RECT&)>& paint);
    // For a control painted wholly by the skin: WM_PAINT through DrawSkin, and no erasing.
    // True when the message was one of them and is finished.
    bool TakePaint(ui::TMessage& m);
    void HookControl(ui::TControl* control);
    void UnhookControl();

private:
    void ControlWndProc(ui::TMessage& m, const ui::TWndMethod& next);
    void Register(TWinSkinForm* form);

    ui::TControl* hooked_ = nullptr;  // the control whose hook chain holds us
    bool subclassed_ = false;         // the raw window's subclass chain holds us
    const ui::TWndMethod* next_ = nullptr;
};

// The text a window holds, however long.
std::string WindowText(HWND window);

}  // namespace skin
