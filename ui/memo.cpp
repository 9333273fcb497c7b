/*
 * Multi-line edit built on TCustomEdit. Its properties become window style bits in CreateParams,
 * so each setter rebuilds the window, and DestroyWnd keeps the text so a rebuild does not lose it.
 * The line accessors split the whole current text again on every call.
 */
#include "memo.h"

#include "enumprops.h"

namespace ui {

static const EnumNames& ScrollStyleNames() {
    static const EnumNames names{"ssNone", "ssHorizontal", "ssVertical", "ssBoth"};
    return names;
}

UI_DEFINE_CLASS(TMemo, CustomMemoClass(),
                PropEnum<TMemo>("ScrollBars", ScrollStyleNames(), &TMemo::ScrollBars, &TMemo::SetScrollBars),
                PropBool<TMemo>("WordWrap", &TMemo::WordWrap, &TMemo::SetWordWrap),
                PropBool<TMemo>("WantReturns", &TMemo::WantReturns, &TMemo::SetWantReturns),
                PropStr<TMemo>("Lines", &TMemo::LinesText, &TMemo::SetLinesText))

TMemo::TMemo(TComponent* owner) : TCustomEdit(owner) {
    width_ = 185;
    height_ = 89;
}

void TMemo::CreateParams(TCreateParams& params) {
    TCustomEdit::CreateParams(params);
    params.Style |= ES_MULTILINE;
    // A horizontal scroll bar wins over WordWrap: with ssHorizontal or ssBoth, ES_AUTOHSCROLL
    // stays as the base class left it, so lines scroll instead of wrapping.
    if (wordWrap_ && scrollBars_ != ssHorizontal && scrollBars_ != ssBoth) params.Style &= ~ES_AUTOHSCROLL;
    if (wantReturns_) params.Style |= ES_WANTRETURN;
    if (scrollBars_ == ssVertical || scrollBars_ == ssBoth) params.Style |= WS_VSCROLL;
    if (scrollBars_ == ssHorizontal || scrollBars_ == ssBoth) params.Style |= WS_HSCROLL;
}

// What was typed stays for the next window.
void TMemo::DestroyWnd() {
    // The text is read while the window still exists, before the base class destroys it.
    text_ = GetText();
    TCustomEdit::DestroyWnd();
}

void TMemo::SetScrollBars(TScrollStyle s) {
    scrollBars_ = s;
    // The style bits are only read in CreateParams, so the window is rebuilt to apply them.
    RecreateWnd();
}

void TMemo::SetWordWrap(bool v) {
    wordWrap_ = v;
    RecreateWnd();
}

void TMemo::SetWantReturns(bool v) {
    wantReturns_ = v;
    RecreateWnd();
}

// Appends after the last line; a last line without its line break gets one first.
void TMemo::LinesAdd(const String& line) {
    const String text = GetText();
    // For example, "a" becomes "a\r\nb\r\n", "a\r\n" becomes "a\r\nb\r\n", and empty text becomes
    // "b\r\n".
    const bool open = !text.empty() && text.back() != '\n';
    SetText(text + (open ? "\r\n" : "") + line + "\r\n");
}

int TMemo::LinesCount() const {
    TStringList lines;
    lines.SetText(GetText());
    return lines.Count();
}

String TMemo::Lines(int index) const {
    TStringList lines;
    lines.SetText(GetText());
    return lines[index];
}

String TMemo::LinesText() const {
    TStringList lines;
    lines.SetText(GetText());
    return lines.Text();
}

}  // namespace ui
