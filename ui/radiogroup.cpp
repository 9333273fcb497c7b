/*
 * Radio buttons, and a group that turns its lines of text into radio buttons. A TRadioButton keeps
 * its own checked state: checking it turns off every other radio button of the same parent and
 * then calls Click. TCustomRadioGroup makes one TGroupButton per line of items_. A group button's
 * Click reports to the group, which sets itemIndex_ from that button's place in buttons_ and fires
 * the group's Click. updating_ is set while the group checks its buttons itself, so those checks
 * are not taken for user clicks.
 */
#include "radiogroup.h"

#include <algorithm>

#include "enumprops.h"
#include "gdiobjects.h"

namespace ui {

// ---------------------------------------------------------------- TRadioButton

UI_DEFINE_CLASS(TRadioButton, TButtonControl::StaticClass(),
                PropBool<TRadioButton>("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked),
                PropEnum<TButtonControl>("Alignment", AlignmentNames(), &TButtonControl::Alignment,
                                       &TButtonControl::SetAlignment))

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner) { width_ = 113; }

// Not an automatic radio button: checking, and turning the others off, is ours.
void TRadioButton::CreateParams(TCreateParams& params) { CreateButtonParams(params, BS_RADIOBUTTON); }

void TRadioButton::InitWnd() {
    TButtonControl::InitWnd();
    // Checked state set before the window existed was only stored, so it is pushed into the window
    // here.
    SendMessageA(WindowHandle(), BM_SETCHECK, checked_ ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TRadioButton::SetChecked(bool v) {
    if (v == checked_) return;
    checked_ = v;
    if (HWND h = WindowHandle()) SendMessageA(h, BM_SETCHECK, v ? BST_CHECKED : BST_UNCHECKED, 0);
    // Unchecking ends here without touching siblings or calling Click, so the SetChecked(false)
    // calls made by TurnSiblingsOff do not chain further.
    if (!v) return;
    // The siblings are turned off before Click, so handlers see only this button checked.
    TurnSiblingsOff();
    Click();
}

void TRadioButton::TurnSiblingsOff() {
    // A button with no parent has no siblings to turn off.
    if (!Parent()) return;
    for (TControl* c : Parent()->Controls())
        if (auto* other = dynamic_cast<TRadioButton*>(c); other && other != this) other->SetChecked(false);
}

// ---------------------------------------------------------------- TGroupButton

UI_DEFINE_CLASS(TGroupButton, TRadioButton::StaticClass())

TGroupButton::TGroupButton(TCustomRadioGroup* group) : TRadioButton(group), group_(group) {
    // The button starts with the group's enabled state; later changes reach it through
    // CM_ENABLEDCHANGED in the group's Dispatch.
    SetEnabled(group->Enabled());
    SetParent(group);
}

void TGroupButton::Click() {
    TRadioButton::Click();
    // The group ignores this call while updating_ is set, that is, while it checks buttons itself.
    group_->ButtonClicked(this);
}

// ---------------------------------------------------------------- TCustomRadioGroup

UI_DEFINE_CLASS(TCustomRadioGroup, TCustomGroupBox::StaticClass(),
                PropStr<TCustomRadioGroup>("Items", &TCustomRadioGroup::ItemsText, &TCustomRadioGroup::SetItemsText),
                PropInt<TCustomRadioGroup>("ItemIndex", &TCustomRadioGroup::ItemIndex,
                                           &TCustomRadioGroup::SetItemIndex),
                PropInt<TCustomRadioGroup>("Columns", &TCustomRadioGroup::Columns, &TCustomRadioGroup::SetColumns))
UI_DEFINE_CLASS(TRadioGroup, TCustomRadioGroup::StaticClass())

TCustomRadioGroup::TCustomRadioGroup(TComponent* owner) : TCustomGroupBox(owner) {
    // The buttons are the group's; nothing else is placed in it.
    controlStyle_ &= ~csAcceptsControls;
}

TRadioButton* TCustomRadioGroup::Buttons(int index) const { return buttons_.at(index); }

void TCustomRadioGroup::ItemsAdd(const String& line) {
    items_.Add(line);
    UpdateButtons();
}

void TCustomRadioGroup::ItemsClear() {
    items_.Clear();
    itemIndex_ = -1;
    UpdateButtons();
}

void TCustomRadioGroup::SetItemsText(const String& text) {
    items_.SetText(text);
    // Fewer lines can leave the index past the end. For example, index 3 with 2 lines becomes -1.
    if (itemIndex_ >= items_.Count()) itemIndex_ = -1;
    UpdateButtons();
}

void TCustomRadioGroup::SetItemIndex(int index) {
    // Any index out of range means none. For example, SetItemIndex(5) with 3 items acts as -1.
    if (index < -1 || index >= items_.Count()) index = -1;
    if (index == itemIndex_) return;
    itemIndex_ = index;
    // Checking buttons here would otherwise reach ButtonClicked; the group's Click fires just
    // once, at the end.
    updating_ = true;
    for (int i = 0; i < ButtonCount(); ++i) buttons_[i]->SetChecked(i == index);
    updating_ = false;
    Click();
}

void TCustomRadioGroup::SetColumns(int n) {
    columns_ = std::clamp(n, 1, 16);
    ArrangeButtons();
}

void TCustomRadioGroup::ButtonClicked(TGroupButton* button) {
    if (updating_) return;
    // The index is the button's position in buttons_, which matches its line in items_.
    itemIndex_ = int(std::find(buttons_.begin(), buttons_.end(), button) - buttons_.begin());
    Click();
}

// One button per line, each captioned with its line and checked when it is the item index.
void TCustomRadioGroup::UpdateButtons() {
    // Set for the same reason as in SetItemIndex: the checks below are the group's own.
    updating_ = true;
    while (ButtonCount() < items_.Count()) buttons_.push_back(new TGroupButton(this));
    // Buttons are removed from the end, so the buttons that remain keep their indexes; new buttons
    // parent themselves in their constructor.
    while (ButtonCount() > items_.Count()) {
        delete buttons_.back();
        buttons_.pop_back();
    }
    for (int i = 0; i < ButtonCount(); ++i) {
        buttons_[i]->SetCaption(items_[i]);
        buttons_[i]->SetChecked(i == itemIndex_);
    }
    updating_ = false;
    ArrangeButtons();
}

// Columns of equal width below the caption line; the rows share the height left, the spare
// pixels split above and below.
void TCustomRadioGroup::ArrangeButtons() {
    // With no buttons, perColumn would be 0 and the divisions below would divide by zero.
    if (buttons_.empty()) return;
    TEXTMETRICA tm{};
    {
        ScreenDc dc(GetDC(nullptr));
        SelectGuard font(dc.get(), font_.Handle());
        // tm.tmHeight is the height of a line in the group's font; it sizes the caption line.
        GetTextMetricsA(dc.get(), &tm);
    }
    // This is the number of rows, rounded up. For example, 5 buttons in 2 columns give 3 rows.
    const int perColumn = (ButtonCount() + columns_ - 1) / columns_;
    const int buttonWidth = (width_ - 10) / columns_;
    const int spare = std::max(0, int(height_ - tm.tmHeight - 5));
    const int buttonHeight = spare / perColumn;
    // Worked example: width 200, height 100, tmHeight 16, 5 buttons, 2 columns. buttonWidth is 95
    // and spare is 79, so buttonHeight is 26 and topMargin is 17. Button 3 lands at x 103, y 17.
    const int topMargin = tm.tmHeight + 1 + (spare % perColumn) / 2;
    for (int i = 0; i < ButtonCount(); ++i)
        buttons_[i]->SetBounds((i / perColumn) * buttonWidth + 8, (i % perColumn) * buttonHeight + topMargin,
                               buttonWidth, buttonHeight);
}

void TCustomRadioGroup::Dispatch(TMessage& m) {
    // The base class runs first, so the new size or font is in place before the buttons are
    // arranged.
    TCustomGroupBox::Dispatch(m);
    switch (m.Msg) {
        case WM_SIZE: case CM_FONTCHANGED:
            ArrangeButtons();
            break;
        case CM_ENABLEDCHANGED:
            for (TGroupButton* b : buttons_) b->SetEnabled(Enabled());
            break;
    }
}

}  // namespace ui
