// Standard controls: labels, push buttons, group boxes and single-line edits.
#pragma once

#include <windows.h>

#include "controls.h"
#include "forms.h"

namespace ui {

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// Run-time classes of the customary tree that have no C++ class of their own here; the
// controls of later units that belong to them name them as their parents.
const ClassInfo& ButtonControlClass();
const ClassInfo& CustomMemoClass();

// Draws a caption in the canvas font's colour, or embossed grey when the control is disabled,
// the way every control of the library shows disabled text.
void DrawCaption(TCanvas& canvas, RECT r, const String& text, UINT dtFlags, bool enabled);

// The DrawTextA flag that aligns text as asked.
UINT AlignmentFlag(TAlignment a);

// The rectangle DrawTextA fills with the text in the font; wrapped at width for DT_WORDBREAK.
RECT CalcTextRect(HDC dc, HFONT font, const String& text, UINT dtFlags, int width);

// A caption without its accelerator marks: "&&" stands for "&", a lone "&" goes.
String StripHotkey(const String& caption);
// Whether the caption marks this key as its accelerator ("&S" answers to s and S).
bool IsAccel(UINT key, const String& caption);

// The form a control sits on, or null.
TCustomForm* GetParentForm(TControl* control);

class TLabel : public TGraphicControl {
    UI_CLASS()
public:
    explicit TLabel(TComponent* owner);

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);
    TTextLayout Layout() const { return layout_; }
    void SetLayout(TTextLayout l);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool v);

    void Loaded() override;
    void Dispatch(TMessage& m) override;

protected:
    void Paint() override;

private:
    UINT TextFlags() const;
    void AdjustBounds();

    TAlignment alignment_ = taLeftJustify;
    TTextLayout layout_ = tlTop;
    bool autoSize_ = true;
    bool wordWrap_ = false;
    bool showAccelChar_ = true;
};

// A push button of the platform. A non-zero ModalResult closes a modal form with that result.
class TButton : public TWinControl {
    UI_CLASS()
public:
    explicit TButton(TComponent* owner);

    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult r) { modalResult_ = r; }

    void Click() override;
    void Dispatch(TMessage& m) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    TModalResult modalResult_ = mrNone;
};

// A frame with a caption around other controls. It paints itself rather than borrowing the
// platform's group box, which neither paints a background nor passes on its children's
// notifications.
class TCustomGroupBox : public TCustomControl {
    UI_CLASS()
public:
    explicit TCustomGroupBox(TComponent* owner);
    void Dispatch(TMessage& m) override;

protected:
    void Paint() override;
};

class TGroupBox : public TCustomGroupBox {
    UI_CLASS()
public:
    using TCustomGroupBox::TCustomGroupBox;
};

// An edit control of the platform, in the control's colours.
class TCustomEdit : public TWinControl {
    UI_CLASS()
public:
    explicit TCustomEdit(TComponent* owner);

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v);
    int MaxLength() const { return maxLength_; }  // 0: as long as the platform allows
    void SetMaxLength(int n);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle s);

    TNotifyEvent OnChange;
    void Dispatch(TMessage& m) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void InitWnd() override;
    virtual void Change();

private:
    bool readOnly_ = false;
    int maxLength_ = 0;
    TBorderStyle borderStyle_ = bsSingle;
};

class TEdit : public TCustomEdit {
    UI_CLASS()
public:
    using TCustomEdit::TCustomEdit;
};

}  // namespace ui
