// The platform's multi-line edit.
#pragma once

#include "controls.h"
#include "stdctrls.h"

namespace ui {

// Lines of text in an edit with scroll bars as asked; long lines wrap unless WordWrap is off.
// Return starts a new line when WantReturns is set; otherwise it is left to the form.
class TMemo : public TCustomEdit {
    UI_CLASS()
public:
    explicit TMemo(TComponent* owner);

    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle s);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);
    bool WantReturns() const { return wantReturns_; }
    void SetWantReturns(bool v);

    void LinesAdd(const String& line);
    int LinesCount() const;
    String Lines(int index) const;
    String LinesText() const;  // every line followed by CR LF
    void SetLinesText(const String& text) { SetText(text); }

protected:
    void CreateParams(TCreateParams& params) override;
    void DestroyWnd() override;

private:
    TScrollStyle scrollBars_ = ssNone;
    bool wordWrap_ = true;
    bool wantReturns_ = true;
};

}  // namespace ui
