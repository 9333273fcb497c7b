// One pop-up notice: a borderless window that grows out of its place above the taskbar, stays
// for its time, fades and frees itself.
#pragma once

#include <array>
#include <cstdint>

#include "ui/extctrls.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace console {

// The places notices take on the screen, shared by every notice of the program: five to a
// column, columns going leftwards from the right edge of the work area.
struct TPopupSlot {
    uint8_t used;
    int32_t top;  // the notice's top when grown; kept after the slot is freed
};
constexpr int kPopupSlotCount = 31;
extern std::array<TPopupSlot, kPopupSlotCount> PopupSlots;

class TPoPMsg : public ui::TForm {
    UI_CLASS()
public:
    explicit TPoPMsg(ui::TComponent* owner);
    ~TPoPMsg() override;

    ui::TImage* Icon_id;
    ui::TLabel* MessageText;
    ui::TLabel* Title;
    ui::TImage* imgTitleBar;
    ui::TImage* imgTitleBarBG;
    ui::TImage* imgShapeBG;
    ui::TImage* ImgClose;
    ui::TLabel* Label12;
    ui::TLabel* Label11;
    ui::TLabel* Label13;
    ui::TTimer* TimerScrollUp;
    ui::TTimer* TimerDelay;
    ui::TTimer* TimerFade;  // fade-out steps

    int StayTime = 5;  // seconds
    int PopHeight = 80;
    int PopWidth = 200;
    int SlotIndex = -1;  // none while the notice has no place on the screen
    int type_id = 0;
    ui::String type_str;
    bool Closing = false;  // the fade-out has begun: nothing is painted any more

    // Sizes the notice to nothing at its place, shows it and lets it grow.
    void StartPopup();
    void ScrollUpStep();

    void TimerScrollUpTimer(ui::TObject* sender);
    void TimerDelayTimer(ui::TObject* sender);
    void TimerFadeTimer(ui::TObject* sender);
    void FormClose(ui::TObject* sender, ui::TCloseAction& action);
    void FormDestroy(ui::TObject* sender);
    void FormPaint(ui::TObject* sender);
    void FormResize(ui::TObject* sender);
    void FormShow(ui::TObject* sender);
    void ImgCloseClick(ui::TObject* sender);
    void ImgCloseMouseDown(ui::TObject* sender, ui::TMouseButton button, ui::TShiftState shift, int x, int y);
    void ImgCloseMouseUp(ui::TObject* sender, ui::TMouseButton button, ui::TShiftState shift, int x, int y);
    void imgTitleBarMouseDown(ui::TObject* sender, ui::TMouseButton button, ui::TShiftState shift, int x,
                              int y);
    void MessageTextMouseEnter(ui::TObject* sender);
    void MessageTextMouseLeave(ui::TObject* sender);

    void Dispatch(ui::TMessage& m) override;

protected:
    void PaintWindow(HDC dc) override;

private:
    void BuildComponents();
    void BuildEdges();
    void BindEvents();
    void ShapeWindow();
    void FadeAndClose();
    void FadeStep();
    void PaintBuffered();
    void PaintAll(HDC dc);
    void PaintBody();

    ui::TCanvas canvas_;  // the notice's own drawing surface while it paints
    DWORD growStart_ = 0;  // tick count at which the notice began to grow
    DWORD fadeStart_ = 0;  // tick count at which the fade-out began
};

}  // namespace console
