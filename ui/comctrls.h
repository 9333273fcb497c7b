// Controls of the platform's richer control libraries: the rich edit and the status bar.
#pragma once

#include <memory>
#include <vector>

#include "controls.h"
#include "statuspanel.h"
#include "stdctrls.h"

namespace ui {

// Makes the platform's common-control window classes of `classes` (ICC_ flags) available.
void InitCommonControlClasses(DWORD classes);

// A multi-line rich edit, used as plain text lines. The lines can be read and changed before
// the window exists; they are kept until it is made and taken back when it goes.
class TRichEdit : public TCustomEdit {
    UI_CLASS()
public:
    explicit TRichEdit(TComponent* owner);

    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle s);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);

    String GetText() const override;
    void SetText(const String& s) override;

    void LinesAdd(const String& line);
    void LinesClear() { SetText(""); }
    int LinesCount() const;
    String LinesText() const;  // every line followed by CR LF
    void SetLinesText(const String& text) { SetText(text); }
    void LinesSaveToFile(const String& fileName) const;  // CR LF line ends; throws EFCreateError
    void LinesLoadFromFile(const String& fileName);      // throws EFOpenError

    void Dispatch(TMessage& m) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void InitWnd() override;
    void DestroyWnd() override;

private:
    void ApplyColors();

    TScrollStyle scrollBars_ = ssNone;
    bool wordWrap_ = true;
    TStringList pending_;  // the lines while there is no window
};

// The platform's status bar: its panels, or one text across its width when SimplePanel is
// set. SizeGrip puts the platform's grip in the bottom-right corner.
class TStatusBar : public TWinControl {
    UI_CLASS()
public:
    explicit TStatusBar(TComponent* owner);
    ~TStatusBar() override;

    int PanelCount() const { return int(panels_.size()); }
    TStatusPanel* Panels(int index) const { return panels_.at(index).get(); }
    TStatusPanel* AddPanel();
    void ClearPanels();
    // Gives the window the panels' widths, texts and looks.
    void UpdatePanels();
    bool SizeGrip() const { return sizeGrip_; }
    void SetSizeGrip(bool v);

    bool SimplePanel() const { return simplePanel_; }
    void SetSimplePanel(bool v);
    String SimpleText() const { return simpleText_; }
    void SetSimpleText(const String& s);

protected:
    void CreateParams(TCreateParams& params) override;
    void InitWnd() override;

private:
    bool simplePanel_ = false;
    String simpleText_;
    std::vector<std::unique_ptr<TStatusPanel>> panels_;
    bool sizeGrip_ = false;
};

}  // namespace ui
