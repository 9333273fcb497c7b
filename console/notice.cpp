#include "notice.h"

#include <algorithm>
#include <memory>

#include "pictures.h"
#include "ui/builder.h"
#include "ui/gdiobjects.h"

namespace console {

std::array<TPopupSlot, kPopupSlotCount> PopupSlots{};

UI_DEFINE_CLASS(TPoPMsg, ui::TForm::StaticClass())

namespace {

constexpr ui::TColor clMoneyGreen = 0xC0DCC0;
constexpr ui::TColor kEdgeColor = 16038557;
constexpr ui::TColor kOutlineColor = 0xC97F55;
constexpr ui::TColor kRegionFrameColor = 0xBE796B;
constexpr int kGrowStep = 3;
constexpr DWORD kGrowStepMs = 10;
constexpr DWORD kFadeMs = 1000;
constexpr unsigned kFadeStepMs = 20;
constexpr BYTE kOpaque = 255;
constexpr int kCornerEllipse = 4;
constexpr int kSquareFrom = 11;  // below this line the window is a plain rectangle

using ui::GdiPtr;
using ui::SelectGuard;

// A bitmap of the screen's kind with a DC of its own, for drawing off the screen.
class OffscreenBuffer {
public:
    OffscreenBuffer(HDC screen, int w, int h)
        : dc_(CreateCompatibleDC(screen)), bitmap_(CreateCompatibleBitmap(screen, w, h)),
          old_(SelectObject(dc_, bitmap_.get())) {}
    ~OffscreenBuffer() {
        SelectObject(dc_, old_);
        DeleteDC(dc_);
    }
    OffscreenBuffer(const OffscreenBuffer&) = delete;
    OffscreenBuffer& operator=(const OffscreenBuffer&) = delete;
    HDC Handle() const { return dc_; }

private:
    HDC dc_;
    GdiPtr<HBITMAP> bitmap_;
    HGDIOBJ old_;
};

void NoticeFont(ui::TFont& font) {
    font.SetName("宋体");
    font.SetHeight(-12);
}

}  // namespace

TPoPMsg::TPoPMsg(ui::TComponent* owner) : ui::TForm(owner) {
    BuildComponents();
    BindEvents();
    DoCreate();
}

// The slot must be free again however the notice goes: by its own close, or with its owner.
TPoPMsg::~TPoPMsg() { FormDestroy(this); }

void TPoPMsg::BuildComponents() {
    SetName("PoPMsg");
    SetBorderStyle(ui::bsNone);
    SetColor(clMoneyGreen);
    NoticeFont(Font());
    SetBounds(0, 0, 188, 76);

    imgTitleBar = ui::Make<ui::TImage>(this, this, "imgTitleBar", 0, 0, 188, 12);
    imgTitleBar->SetAlign(ui::alTop);
    imgTitleBar->SetCenter(true);
    imgTitleBar->SetTransparent(true);
    LoadBitmapPicture(imgTitleBar, "POPTITLEBAR");
    imgTitleBarBG = ui::Make<ui::TImage>(this, this, "imgTitleBarBG", 0, 0, 8, 12);
    imgTitleBarBG->SetVisible(false);
    LoadBitmapPicture(imgTitleBarBG, "POPTITLEBARBG");
    imgShapeBG = ui::Make<ui::TImage>(this, this, "imgShapeBG", 0, 12, 16, 64);
    imgShapeBG->SetVisible(false);
    LoadBitmapPicture(imgShapeBG, "POPSHAPEBG");
    BuildEdges();

    Icon_id = ui::Make<ui::TImage>(this, this, "Icon_id", 8, 54, 32, 32);
    Icon_id->SetAutoSize(true);
    Icon_id->SetCenter(true);
    Icon_id->SetTransparent(true);
    LoadBitmapPicture(Icon_id, "POPICON");

    Title = ui::Make<ui::TLabel>(this, this, "Title", 13, 20, 60, 12);
    NoticeFont(Title->Font());
    Title->Font().SetStyle(ui::fsBold);
    Title->Font().SetColor(ui::clNavy);
    Title->SetTransparent(true);

    MessageText = ui::Make<ui::TLabel>(this, this, "MessageText", 45, 39, 133, 38);
    MessageText->SetAutoSize(false);
    NoticeFont(MessageText->Font());
    MessageText->SetWordWrap(true);
    MessageText->SetTransparent(true);
    MessageText->SetShowAccelChar(false);
    MessageText->SetCursor(ui::crHandPoint);

    ImgClose = ui::Make<ui::TImage>(this, this, "ImgClose", 175, 22, 9, 9);
    ImgClose->SetStretch(true);
    ImgClose->SetTransparent(true);
    ImgClose->SetCursor(ui::crHandPoint);
    LoadBitmapPicture(ImgClose, "POPCLOSE");

    TimerScrollUp = new ui::TTimer(this);
    TimerScrollUp->SetName("TimerScrollUp");
    TimerScrollUp->SetEnabled(false);
    TimerScrollUp->SetInterval(10);
    TimerDelay = new ui::TTimer(this);
    TimerDelay->SetName("TimerDelay");
    TimerDelay->SetEnabled(false);
    TimerFade = new ui::TTimer(this);
    TimerFade->SetName("TimerFade");
    TimerFade->SetEnabled(false);
    TimerFade->SetInterval(kFadeStepMs);
}

// Thin strips down the sides and along the bottom, in one colour.
void TPoPMsg::BuildEdges() {
    struct Edge {
        ui::TLabel*& label;
        const char* name;
        ui::TAlign align;
    };
    const Edge edges[] = {{Label12, "Label12", ui::alLeft}, {Label11, "Label11", ui::alBottom},
                          {Label13, "Label13", ui::alRight}};
    for (const Edge& e : edges) {
        e.label = ui::Make<ui::TLabel>(this, this, e.name, 0, 0, 3, 3);
        e.label->SetAutoSize(false);
        e.label->SetColor(kEdgeColor);
        e.label->SetAlign(e.align);
    }
}

void TPoPMsg::BindEvents() {
    OnClose = [this](ui::TObject* s, ui::TCloseAction& a) { FormClose(s, a); };
    OnShow = [this](ui::TObject* s) { FormShow(s); };
    TimerScrollUp->OnTimer = [this](ui::TObject* s) { TimerScrollUpTimer(s); };
    TimerDelay->OnTimer = [this](ui::TObject* s) { TimerDelayTimer(s); };
    TimerFade->OnTimer = [this](ui::TObject* s) { TimerFadeTimer(s); };
    ImgClose->OnClick = [this](ui::TObject* s) { ImgCloseClick(s); };
    ImgClose->OnMouseDown = [this](ui::TObject* s, ui::TMouseButton b, ui::TShiftState sh, int x, int y) {
        ImgCloseMouseDown(s, b, sh, x, y);
    };
    ImgClose->OnMouseUp = [this](ui::TObject* s, ui::TMouseButton b, ui::TShiftState sh, int x, int y) {
        ImgCloseMouseUp(s, b, sh, x, y);
    };
    imgTitleBar->OnMouseDown = [this](ui::TObject* s, ui::TMouseButton b, ui::TShiftState sh, int x, int y) {
        imgTitleBarMouseDown(s, b, sh, x, y);
    };
    // A label has no enter and leave events of its own: its messages tell.
    MessageText->HookWindowProc(this, [this](ui::TMessage& m, const ui::TWndMethod& next) {
        next(m);
        if (m.Msg == ui::CM_MOUSEENTER) MessageTextMouseEnter(MessageText);
        else if (m.Msg == ui::CM_MOUSELEAVE) MessageTextMouseLeave(MessageText);
    });
}

void TPoPMsg::StartPopup() {
    SetBounds(Left(), Top(), PopWidth - 12, 0);
    TimerDelay->SetInterval(unsigned(StayTime) * 1000);
    MessageText->SetBounds(Icon_id->Width() + 13, imgTitleBar->Height() + 27, Width() - Icon_id->Width() - 23,
                           PopHeight - imgTitleBar->Height() - 30);
    ShapeWindow();
    Invalidate();
    SetVisible(true);
    growStart_ = GetTickCount();
    TimerScrollUp->SetEnabled(true);
}

// A step that comes late takes the steps it missed with it: a class's worth of notices growing
// at once would otherwise keep the program busy for seconds, each step moving, reshaping and
// repainting a window, and grow ever slower. Reshaping redraws the window, in a paint message
// of its own, so that a student's message waiting meanwhile is handled between the two.
void TPoPMsg::ScrollUpStep() {
    if (Height() < PopHeight) {
        const int done = Height() / kGrowStep;
        const int left = (PopHeight - Height() + kGrowStep - 1) / kGrowStep;
        const int due = int((GetTickCount() - growStart_) / kGrowStepMs) - done;
        const int grow = kGrowStep * std::clamp(due, 1, left);
        SetBounds(Left(), Top() - grow, Width(), Height() + grow);
        return;
    }
    SetBounds(Left(), Top(), PopWidth - 12, PopHeight - 4);
    TimerScrollUp->SetEnabled(false);
    TimerDelay->SetEnabled(true);
}

// The top corners are rounded, the rest is square.
void TPoPMsg::ShapeWindow() {
    GdiPtr<HRGN> shape(CreateRoundRectRgn(0, 0, Width() + 1, Height(), kCornerEllipse, kCornerEllipse));
    GdiPtr<HRGN> lower(CreateRectRgn(0, kSquareFrom, Width(), Height()));
    CombineRgn(shape.get(), shape.get(), lower.get(), RGN_OR);
    // The window owns the region from here on.
    if (SetWindowRgn(Handle(), shape.get(), TRUE)) shape.release();
}

void TPoPMsg::TimerScrollUpTimer(ui::TObject*) { ScrollUpStep(); }

void TPoPMsg::TimerDelayTimer(ui::TObject*) { FadeAndClose(); }

void TPoPMsg::ImgCloseClick(ui::TObject*) { FadeAndClose(); }

void TPoPMsg::TimerFadeTimer(ui::TObject*) { FadeStep(); }

// A notice on its way out neither grows nor waits any more. It fades through its layered
// window's alpha, a step at a time, so that the program goes on meanwhile.
void TPoPMsg::FadeAndClose() {
    if (Closing) return;
    TimerScrollUp->SetEnabled(false);
    TimerDelay->SetEnabled(false);
    imgTitleBar->Hide();
    Repaint();
    Closing = true;
    SetWindowLongA(Handle(), GWL_EXSTYLE, GetWindowLongA(Handle(), GWL_EXSTYLE) | WS_EX_LAYERED);
    SetLayeredWindowAttributes(Handle(), 0, kOpaque, LWA_ALPHA);
    fadeStart_ = GetTickCount();
    TimerFade->SetEnabled(true);
}

// The alpha follows the clock rather than the count of steps: a busy program neither
// lengthens nor shortens the fade.
void TPoPMsg::FadeStep() {
    const DWORD spent = GetTickCount() - fadeStart_;
    if (spent < kFadeMs) {
        SetLayeredWindowAttributes(Handle(), 0, BYTE(kOpaque - kOpaque * spent / kFadeMs), LWA_ALPHA);
        return;
    }
    TimerFade->SetEnabled(false);
    Hide();
    Close();
}

void TPoPMsg::FormClose(ui::TObject*, ui::TCloseAction& action) { action = ui::caFree; }

void TPoPMsg::FormDestroy(ui::TObject*) {
    if (SlotIndex >= 0) PopupSlots[SlotIndex].used = 0;
}

void TPoPMsg::FormResize(ui::TObject*) { ShapeWindow(); }

void TPoPMsg::FormShow(ui::TObject*) { Icon_id->SetTop((PopHeight - Icon_id->Top() + 40) / 2); }

void TPoPMsg::ImgCloseMouseDown(ui::TObject*, ui::TMouseButton, ui::TShiftState, int, int) {
    ImgClose->SetBounds(ImgClose->Left() + 1, ImgClose->Top() + 1, ImgClose->Width(), ImgClose->Height());
}

void TPoPMsg::ImgCloseMouseUp(ui::TObject*, ui::TMouseButton, ui::TShiftState, int, int) {
    ImgClose->SetBounds(ImgClose->Left() - 1, ImgClose->Top() - 1, ImgClose->Width(), ImgClose->Height());
}

void TPoPMsg::imgTitleBarMouseDown(ui::TObject*, ui::TMouseButton, ui::TShiftState, int, int) {
    ReleaseCapture();
    SendMessageA(Handle(), WM_SYSCOMMAND, 0xF012, 0);
}

void TPoPMsg::MessageTextMouseEnter(ui::TObject*) {
    MessageText->Font().SetColor(ui::clBlue);
    MessageText->Font().SetStyle(ui::fsUnderline);
}

void TPoPMsg::MessageTextMouseLeave(ui::TObject*) {
    MessageText->Font().SetColor(ui::clWindowText);
    MessageText->Font().SetStyle(0);
}

void TPoPMsg::Dispatch(ui::TMessage& m) {
    switch (m.Msg) {
        case WM_PAINT:
            if (m.WParam) break;
            PaintBuffered();
            m.Result = 0;
            return;
        case WM_PRINTCLIENT:
            PaintAll(reinterpret_cast<HDC>(m.WParam));
            return;
        case WM_ERASEBKGND:
            m.Result = 1;  // painting covers every pixel
            return;
        case WM_SIZE:
            ui::TForm::Dispatch(m);
            FormResize(this);
            return;
    }
    ui::TForm::Dispatch(m);
}

// The notice is drawn off the screen and copied in one step, so that growing does not flicker.
void TPoPMsg::PaintBuffered() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(WindowHandle(), &ps);
    const int w = ClientWidth(), h = ClientHeight();
    if (w > 0 && h > 0) {
        OffscreenBuffer buffer(dc, w, h);
        PaintAll(buffer.Handle());
        BitBlt(dc, 0, 0, w, h, buffer.Handle(), 0, 0, SRCCOPY);
    }
    EndPaint(WindowHandle(), &ps);
}

void TPoPMsg::PaintAll(HDC dc) {
    GdiPtr<HBRUSH> background(CreateSolidBrush(ui::ColorToRGB(Color())));
    RECT all{0, 0, ClientWidth(), ClientHeight()};
    FillRect(dc, &all, background.get());
    ui::TMessage paint{WM_PAINT, reinterpret_cast<WPARAM>(dc), 0, 0};
    PaintHandler(paint);
}

void TPoPMsg::PaintWindow(HDC dc) {
    canvas_.SetHandle(dc);
    FormPaint(this);
    canvas_.SetHandle(nullptr);
}

void TPoPMsg::FormPaint(ui::TObject*) {
    if (Closing) return;
    if (ui::TGraphic* tile = imgTitleBarBG->Picture().Graphic(); tile && tile->Width() > 0) {
        const int w = tile->Width();
        for (int i = 0; i <= ClientWidth() / w; ++i) canvas_.Draw(i * w, 0, *tile);
    }
    PaintBody();
}

// The body's picture inside a rounded outline, and a frame along the window's own edge.
void TPoPMsg::PaintBody() {
    const RECT body{5, 15, Width() - 5, Height() - 5};
    if (ui::TGraphic* shape = imgShapeBG->Picture().Graphic()) canvas_.StretchDraw(body, *shape);
    HDC dc = canvas_.Handle();
    {
        GdiPtr<HPEN> pen(CreatePen(PS_SOLID, 1, ui::ColorToRGB(kOutlineColor)));
        SelectGuard usePen(dc, pen.get());
        SelectGuard noFill(dc, GetStockObject(NULL_BRUSH));
        RoundRect(dc, body.left, body.top, body.right, body.bottom, 6, 6);
    }
    GdiPtr<HRGN> region(CreateRectRgn(0, 0, 0, 0));
    if (GetWindowRgn(WindowHandle(), region.get()) == ERROR) return;
    GdiPtr<HBRUSH> frame(CreateSolidBrush(ui::ColorToRGB(kRegionFrameColor)));
    FrameRgn(dc, region.get(), frame.get(), 2, 2);
}

}  // namespace console
