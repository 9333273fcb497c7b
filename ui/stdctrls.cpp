/*
 * Implements a self-drawn text label, a push button and an edit control of the platform, and a
 * group box frame painted by hand, with shared text helpers. The label and the group box measure
 * text with CalcTextRect and paint it through DrawCaption, which embosses disabled text. TLabel
 * measures itself again in AdjustBounds when its text, font or flags change, but not while
 * loading; Loaded does that once. The button and the edit answer notifications the parent reflects
 * back as CN_ messages in Dispatch. The edit keeps ReadOnly and MaxLength in fields and sends them
 * to its window whenever one exists.
 */
#include "stdctrls.h"

#include <cctype>
#include <memory>

#include "gdiobjects.h"

namespace ui {

// taLeftJustify, and any value not named here, falls to DT_LEFT.
UINT AlignmentFlag(TAlignment a) {
    switch (a) {
        case taRightJustify: return DT_RIGHT;
        case taCenter: return DT_CENTER;
        default: return DT_LEFT;
    }
}

const ClassInfo& ButtonControlClass() {
    // A function-local static is built on the first call, so the parent's class info is only asked
    // for then.
    static const ClassInfo info{"TButtonControl", &TWinControl::StaticClass(), {}};
    return info;
}

const ClassInfo& CustomMemoClass() {
    static const ClassInfo info{"TCustomMemo", &TCustomEdit::StaticClass(), {}};
    return info;
}

static const ClassInfo& CustomLabelClass() {
    static const ClassInfo info{"TCustomLabel", &TGraphicControl::StaticClass(), {}};
    return info;
}

void DrawCaption(TCanvas& canvas, RECT r, const String& text, UINT dtFlags, bool enabled) {
    // A clear brush makes TextRect leave the background alone, so the caption lies on whatever was
    // painted before; the caller's brush setting is put back at the end.
    const bool wasClear = canvas.Brush().Clear();
    canvas.Brush().SetClear(true);
    if (enabled) {
        canvas.TextRect(r, text, dtFlags);
    } else {
        const TColor color = canvas.Font().Color();
        // Disabled text is drawn twice: first in highlight one pixel down and right, then in
        // shadow at the true place over it, which gives the etched look. The font colour is
        // restored afterwards.
        OffsetRect(&r, 1, 1);
        canvas.Font().SetColor(clBtnHighlight);
        canvas.TextRect(r, text, dtFlags);
        OffsetRect(&r, -1, -1);
        canvas.Font().SetColor(clBtnShadow);
        canvas.TextRect(r, text, dtFlags);
        canvas.Font().SetColor(color);
    }
    canvas.Brush().SetClear(wasClear);
}

RECT CalcTextRect(HDC dc, HFONT font, const String& text, UINT dtFlags, int width) {
    SelectGuard guard(dc, font);
    RECT r{0, 0, width, 0};
    // DT_CALCRECT makes DrawTextA only measure: left and top stay 0, and right and bottom become
    // the text's extent, with width bounding the lines when DT_WORDBREAK is set.
    DrawTextA(dc, text.data(), int(text.size()), &r, dtFlags | DT_CALCRECT);
    return r;
}

// A "&&" pair is skipped as a literal ampersand, and the first lone "&" decides alone. For "Save
// && &Quit" the pair is passed over and "&Q" answers to 'q' and 'Q'. A trailing "&", an empty
// caption or a key of 0x80 and up gives false.
bool IsAccel(UINT key, const String& caption) {
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        return key < 0x80 && ::toupper(int(key)) == ::toupper(static_cast<unsigned char>(caption[i + 1]));
    }
    return false;
}

// A lone "&" is dropped, even at the end, and "&&" becomes one "&": "Save && &Quit" gives "Save &
// Quit".
String StripHotkey(const String& caption) {
    String s;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&') {
            s += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
            s += '&';
            ++i;
        }
    }
    return s;
}

// Climbs to the topmost parent and returns it only when that is a form. It returns null for a null
// control or for a chain that does not end in a form.
TCustomForm* GetParentForm(TControl* control) {
    TControl* top = control;
    while (top && top->Parent()) top = top->Parent();
    return dynamic_cast<TCustomForm*>(top);
}

// ---------------------------------------------------------------- TLabel

UI_DEFINE_CLASS(TLabel, CustomLabelClass(),
                PropBool<TLabel>("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize),
                PropBool<TLabel>("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap),
                PropBool<TLabel>("ShowAccelChar", &TLabel::ShowAccelChar, &TLabel::SetShowAccelChar))

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
    width_ = 65;
    height_ = 17;
}

void TLabel::SetAlignment(TAlignment a) {
    alignment_ = a;
    Invalidate();
}

void TLabel::SetLayout(TTextLayout l) {
    layout_ = l;
    Invalidate();
}

// Turning AutoSize on resizes the label at once; turning it off keeps the present size.
void TLabel::SetAutoSize(bool v) {
    autoSize_ = v;
    AdjustBounds();
}

// Wrapping changes the measured height, so the bounds are worked out before the repaint.
void TLabel::SetWordWrap(bool v) {
    wordWrap_ = v;
    AdjustBounds();
    Invalidate();
}

void TLabel::SetShowAccelChar(bool v) {
    showAccelChar_ = v;
    AdjustBounds();
    Invalidate();
}

// AdjustBounds does nothing while csLoading is set, so the label is sized here once all streamed
// properties are in place.
void TLabel::Loaded() {
    TGraphicControl::Loaded();
    AdjustBounds();
}

void TLabel::Dispatch(TMessage& m) {
    TGraphicControl::Dispatch(m);
    // The base runs first, so the new caption or font is in place when the label is measured
    // again.
    if (m.Msg == CM_TEXTCHANGED || m.Msg == CM_FONTCHANGED) AdjustBounds();
}

// The same flags serve both for measuring and for drawing, so the measured size fits the drawn
// text. DT_NOPREFIX shows "&" as it stands.
UINT TLabel::TextFlags() const {
    UINT flags = DT_EXPANDTABS | AlignmentFlag(alignment_);
    if (wordWrap_) flags |= DT_WORDBREAK;
    if (!showAccelChar_) flags |= DT_NOPREFIX;
    return flags;
}

// Sizes the label to its text, keeping the right edge where right-aligned text ends.
void TLabel::AdjustBounds() {
    if (!autoSize_ || (ComponentState() & csLoading)) return;
    String text = Caption();
    // An empty caption is measured as one blank, so an autosized label keeps the height of a line.
    if (text.empty()) text = " ";
    ScreenDc dc(GetDC(nullptr));
    RECT r = CalcTextRect(dc.get(), font_.Handle(), text, TextFlags(), width_);
    int left = left_;
    // For right-aligned text the left edge moves by the change in width. Example: left 100, width
    // 65, text needing 40 gives left 125, and the right edge stays at 165.
    if (alignment_ == taRightJustify) left += width_ - r.right;
    SetBounds(left, top_, r.right, r.bottom);
}

void TLabel::Paint() {
    TCanvas& c = Canvas();
    RECT r = ClientRect();
    // A transparent label skips the fill, so whatever lies behind it shows.
    if (!Transparent()) c.FillRect(r);
    if (layout_ != tlTop) {
        // The free space below the text is measured at the client width. tlCenter moves the top
        // down by half of it, tlBottom by all of it. Example: client height 40, text 16, offset
        // 24, centred top +12.
        RECT t = CalcTextRect(c.Handle(), c.Font().Handle(), Caption(), TextFlags(), r.right);
        int offset = r.bottom - t.bottom;
        r.top += layout_ == tlCenter ? offset / 2 : offset;
    }
    DrawCaption(c, r, Caption(), TextFlags(), Enabled());
}

// ---------------------------------------------------------------- TButton

UI_DEFINE_CLASS(TButton, ButtonControlClass(),
                PropInt<TButton>("ModalResult", &TButton::ModalResult, &TButton::SetModalResult))

TButton::TButton(TComponent* owner) : TWinControl(owner) {
    // The platform's button tracks the mouse and reports the click itself.
    controlStyle_ = csSetCaption | csDoubleClicks;
    tabStop_ = true;
    width_ = 75;
    height_ = 25;
}

void TButton::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.BaseClassName = "BUTTON";
    params.Style |= BS_PUSHBUTTON;
}

// The parent form's modal result is set before the base Click runs. Without a form, only the base
// Click happens.
void TButton::Click() {
    if (modalResult_ != mrNone)
        if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(modalResult_);
    TWinControl::Click();
}

void TButton::Dispatch(TMessage& m) {
    // The platform reports a click as WM_COMMAND with BN_CLICKED in the high word, which reaches
    // the button reflected as CN_COMMAND.
    if (m.Msg == CN_COMMAND && HIWORD(m.WParam) == BN_CLICKED) {
        Click();
        m.Result = 0;
        return;
    }
    // A disabled or hidden button lets the accelerator pass on. A match clicks it and sets Result
    // to 1 to mark the key as used.
    if (m.Msg == CM_DIALOGCHAR && Enabled() && Visible() && IsAccel(UINT(m.WParam), Caption())) {
        Click();
        m.Result = 1;
        return;
    }
    TWinControl::Dispatch(m);
}

// ---------------------------------------------------------------- TCustomGroupBox

UI_DEFINE_CLASS(TCustomGroupBox, TCustomControl::StaticClass())
UI_DEFINE_CLASS(TGroupBox, TCustomGroupBox::StaticClass())

TCustomGroupBox::TCustomGroupBox(TComponent* owner) : TCustomControl(owner) {
    controlStyle_ |= csAcceptsControls;
    width_ = 185;
    height_ = 105;
}

void TCustomGroupBox::Dispatch(TMessage& m) {
    TCustomControl::Dispatch(m);
    // The caption's height sets where the frame top lies, so a font change repaints the whole box.
    if (m.Msg == CM_FONTCHANGED) Invalidate();
}

// An etched frame whose top runs through the middle of the caption, the caption on the
// control's colour as the platform's group box draws it.
void TCustomGroupBox::Paint() {
    TCanvas& c = Canvas();
    const String caption = Caption();
    // An empty caption is measured as "0", so the frame top still sits at half a line's height; a
    // 16-pixel line puts it at 8.
    RECT text = CalcTextRect(c.Handle(), c.Font().Handle(), caption.empty() ? "0" : caption,
                             DT_SINGLELINE, 0);
    RECT frame{0, text.bottom / 2, ClientWidth(), ClientHeight()};
    DrawEdge(c.Handle(), &frame, EDGE_ETCHED, BF_RECT);
    if (caption.empty()) return;
    // The caption box sits 8 pixels in and is 2 wider. Filling it cuts the frame line behind the
    // text, and drawing 1 pixel further in leaves a pixel of gap at each side.
    OffsetRect(&text, 8, 0);
    text.right += 2;
    c.FillRect(text);
    OffsetRect(&text, 1, 0);
    DrawCaption(c, text, caption, DT_LEFT | DT_SINGLELINE, Enabled());
}

// ---------------------------------------------------------------- TCustomEdit

UI_DEFINE_CLASS(TCustomEdit, TWinControl::StaticClass(),
                PropStr<TCustomEdit>("Text", &TCustomEdit::GetText, &TCustomEdit::SetText),
                PropBool<TCustomEdit>("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly),
                PropInt<TCustomEdit>("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength))
UI_DEFINE_CLASS(TEdit, TCustomEdit::StaticClass())

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
    controlStyle_ = csClickEvents | csSetCaption | csDoubleClicks;
    color_ = clWindow;
    tabStop_ = true;
    width_ = 121;
    height_ = 21;
}

void TCustomEdit::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.BaseClassName = "EDIT";
    params.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL;
    if (readOnly_) params.Style |= ES_READONLY;
    // Styles are read only when the window is made, which is why SetBorderStyle recreates the
    // window.
    if (borderStyle_ == bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomEdit::InitWnd() {
    TWinControl::InitWnd();
    // A new or recreated window takes the limit here; at 0 the platform's default stays.
    if (maxLength_ > 0) SendMessageA(WindowHandle(), EM_LIMITTEXT, maxLength_, 0);
}

void TCustomEdit::SetReadOnly(bool v) {
    readOnly_ = v;
    // Without a window only the field changes, and CreateParams applies it to the next window.
    if (HWND h = WindowHandle()) SendMessageA(h, EM_SETREADONLY, v, 0);
}

void TCustomEdit::SetMaxLength(int n) {
    maxLength_ = n;
    if (HWND h = WindowHandle()) SendMessageA(h, EM_LIMITTEXT, n, 0);
}

void TCustomEdit::SetBorderStyle(TBorderStyle s) {
    borderStyle_ = s;
    RecreateWnd();
}

void TCustomEdit::Change() {
    if (OnChange) OnChange(this);
}

void TCustomEdit::Dispatch(TMessage& m) {
    switch (m.Msg) {
        case CN_COMMAND:
            // Every reflected command is consumed here, and only EN_CHANGE fires OnChange.
            if (HIWORD(m.WParam) == EN_CHANGE) Change();
            m.Result = 0;
            return;
        case CN_CTLCOLOREDIT: case CN_CTLCOLORSTATIC:
            // The colour request for the edit and for its read-only (static) state is answered
            // with ControlColor's result for that DC.
            m.Result = ControlColor(reinterpret_cast<HDC>(m.WParam));
            return;
    }
    TWinControl::Dispatch(m);
}

}  // namespace ui
