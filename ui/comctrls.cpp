#include "comctrls.h"

#include <commctrl.h>
#include <richedit.h>

#include <climits>

namespace ui {

namespace {

// The rich edit classes exist once their library is loaded; it stays for the program's life.
void LoadRichEditLibrary() {
    static const HMODULE library = LoadLibraryA("riched20.dll");
    if (!library) throw EOutOfResources("Cannot load riched20.dll");
}

}  // namespace

void InitCommonControlClasses(DWORD classes) {
    INITCOMMONCONTROLSEX icc{sizeof icc, classes};
    if (!InitCommonControlsEx(&icc)) throw EOutOfResources("Cannot initialise the common controls");
}

// ---------------------------------------------------------------- TRichEdit

static const ClassInfo& CustomRichEditClass() {
    static const ClassInfo info{"TCustomRichEdit", &CustomMemoClass(), {}};
    return info;
}

UI_DEFINE_CLASS(TRichEdit, CustomRichEditClass(),
                PropBool<TRichEdit>("WordWrap", &TRichEdit::WordWrap, &TRichEdit::SetWordWrap))

TRichEdit::TRichEdit(TComponent* owner) : TCustomEdit(owner) {
    width_ = 185;
    height_ = 89;
}

void TRichEdit::SetScrollBars(TScrollStyle s) {
    scrollBars_ = s;
    RecreateWnd();
}

void TRichEdit::SetWordWrap(bool v) {
    wordWrap_ = v;
    RecreateWnd();
}

void TRichEdit::CreateParams(TCreateParams& params) {
    LoadRichEditLibrary();
    TCustomEdit::CreateParams(params);
    params.BaseClassName = RICHEDIT_CLASSA;
    // The lines go in after the window exists, past the platform's default length limit.
    params.Caption.clear();
    params.Style |= ES_MULTILINE;
    if (wordWrap_) params.Style &= ~ES_AUTOHSCROLL;
    if (scrollBars_ == ssVertical || scrollBars_ == ssBoth) params.Style |= WS_VSCROLL;
    if (scrollBars_ == ssHorizontal || scrollBars_ == ssBoth) params.Style |= WS_HSCROLL;
}

void TRichEdit::InitWnd() {
    TCustomEdit::InitWnd();
    HWND h = WindowHandle();
    SendMessageA(h, EM_EXLIMITTEXT, 0, MaxLength() > 0 ? MaxLength() : INT_MAX);
    SendMessageA(h, EM_SETTARGETDEVICE, 0, wordWrap_ ? 0 : 1);
    SendMessageA(h, EM_SETEVENTMASK, 0, ENM_CHANGE);
    ApplyColors();
    SetWindowTextA(h, pending_.Text().c_str());
    pending_.Clear();
}

void TRichEdit::DestroyWnd() {
    pending_.SetText(GetText());
    TCustomEdit::DestroyWnd();
}

void TRichEdit::ApplyColors() {
    HWND h = WindowHandle();
    SendMessageA(h, EM_SETBKGNDCOLOR, 0, ColorToRGB(color_));
    CHARFORMAT2A format{};
    format.cbSize = sizeof format;
    format.dwMask = CFM_COLOR;
    format.crTextColor = ColorToRGB(font_.Color());
    SendMessageA(h, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&format));
}

void TRichEdit::Dispatch(TMessage& m) {
    TCustomEdit::Dispatch(m);
    if ((m.Msg == CM_COLORCHANGED || m.Msg == CM_FONTCHANGED) && HandleAllocated()) ApplyColors();
}

// Asks for the exact byte count: a rich edit may count characters where the text has
// double-byte ones.
String TRichEdit::GetText() const {
    HWND h = WindowHandle();
    if (!h) return pending_.Text();
    GETTEXTLENGTHEX length{GTL_PRECISE | GTL_NUMBYTES | GTL_USECRLF, CP_ACP};
    const int bytes = int(SendMessageA(h, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0));
    String text(bytes + 1, '\0');
    GETTEXTEX get{DWORD(text.size()), GT_USECRLF, CP_ACP, nullptr, nullptr};
    const int got = int(SendMessageA(h, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get),
                                     reinterpret_cast<LPARAM>(text.data())));
    text.resize(got);
    return text;
}

void TRichEdit::SetText(const String& s) {
    if (HandleAllocated()) TCustomEdit::SetText(s);
    else pending_.SetText(s);
}

// Appends after the last line; a last line without its line break gets one first.
void TRichEdit::LinesAdd(const String& line) {
    HWND h = WindowHandle();
    if (!h) {
        pending_.Add(line);
        return;
    }
    const LRESULT last = SendMessageA(h, EM_LINEINDEX, SendMessageA(h, EM_GETLINECOUNT, 0, 0) - 1, 0);
    const LRESULT length = SendMessageA(h, EM_LINELENGTH, last, 0);
    const String text = length == 0 ? line + "\r\n" : "\r\n" + line;
    SendMessageA(h, EM_SETSEL, last + length, last + length);
    SendMessageA(h, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

int TRichEdit::LinesCount() const {
    if (!HandleAllocated()) return pending_.Count();
    TStringList lines;
    lines.SetText(GetText());
    return lines.Count();
}

String TRichEdit::LinesText() const {
    TStringList lines;
    lines.SetText(GetText());
    return lines.Text();
}

void TRichEdit::LinesSaveToFile(const String& fileName) const {
    TStringList lines;
    lines.SetText(GetText());
    lines.SaveToFile(fileName);
}

void TRichEdit::LinesLoadFromFile(const String& fileName) {
    TStringList lines;
    lines.LoadFromFile(fileName);
    SetText(lines.Text());
}

// ---------------------------------------------------------------- TStatusBar

UI_DEFINE_CLASS(TStatusBar, TWinControl::StaticClass(),
                PropBool<TStatusBar>("SimplePanel", &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel),
                PropStr<TStatusBar>("SimpleText", &TStatusBar::SimpleText, &TStatusBar::SetSimpleText),
                PropBool<TStatusBar>("SizeGrip", &TStatusBar::SizeGrip, &TStatusBar::SetSizeGrip))

TStatusBar::TStatusBar(TComponent* owner) : TWinControl(owner) {
    width_ = 200;
    height_ = 19;
    SetAlign(alBottom);
}

void TStatusBar::CreateParams(TCreateParams& params) {
    InitCommonControlClasses(ICC_BAR_CLASSES);
    TWinControl::CreateParams(params);
    params.BaseClassName = STATUSCLASSNAMEA;
    // Our alignment places the bar; left to itself it would move to wherever it likes.
    params.Style |= CCS_NOPARENTALIGN | CCS_NORESIZE;
    if (sizeGrip_) params.Style |= SBARS_SIZEGRIP;
}

TStatusBar::~TStatusBar() = default;

void TStatusBar::InitWnd() {
    TWinControl::InitWnd();
    SendMessageA(WindowHandle(), SB_SIMPLE, simplePanel_, 0);
    SendMessageA(WindowHandle(), SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(simpleText_.c_str()));
    UpdatePanels();
}

TStatusPanel* TStatusBar::AddPanel() {
    panels_.emplace_back(new TStatusPanel(this));
    UpdatePanels();
    return panels_.back().get();
}

void TStatusBar::ClearPanels() {
    panels_.clear();
    UpdatePanels();
}

void TStatusBar::SetSizeGrip(bool v) {
    if (v == sizeGrip_) return;
    sizeGrip_ = v;
    RecreateWnd();
}

// Each panel ends where the widths before it add up to; the last one runs to the end. The
// platform centres text after one tab and right-aligns it after two.
void TStatusBar::UpdatePanels() {
    HWND h = WindowHandle();
    if (!h || panels_.empty()) return;
    std::vector<int> edges;
    int edge = 0;
    for (const auto& p : panels_) edges.push_back(edge += p->Width());
    edges.back() = -1;
    SendMessageA(h, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    static const WPARAM kBevel[] = {SBT_NOBORDERS, 0, SBT_POPOUT};
    for (int i = 0; i < PanelCount(); ++i) {
        const TStatusPanel& p = *panels_[i];
        TAlignment a = p.Alignment();
        if (p.BiDiMode() == bdRightToLeft && a != taCenter) a = a == taLeftJustify ? taRightJustify : taLeftJustify;
        const String text = (a == taCenter ? "\t" : a == taRightJustify ? "\t\t" : "") + p.Text();
        SendMessageA(h, SB_SETTEXTA, i | kBevel[p.Bevel()], reinterpret_cast<LPARAM>(text.c_str()));
    }
}

void TStatusBar::SetSimplePanel(bool v) {
    simplePanel_ = v;
    if (HWND h = WindowHandle()) SendMessageA(h, SB_SIMPLE, v, 0);
}

// The window text follows too: a simple bar does not show it, but tools that read windows
// from outside (screen readers, the end-to-end tests) see only that.
void TStatusBar::SetSimpleText(const String& s) {
    simpleText_ = s;
    if (HWND h = WindowHandle()) SendMessageA(h, SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(s.c_str()));
    SetText(s);
}

}  // namespace ui
