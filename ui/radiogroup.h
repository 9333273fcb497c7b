// Radio buttons, alone or in a radio group that makes one button per line of its items.
#pragma once

#include <vector>

#include "buttoncontrol.h"
#include "stdctrls.h"

namespace ui {

// The platform's radio button; the checked state is the control's. Checking one turns off
// the other radio buttons of its parent, and a change to checked fires OnClick.
class TRadioButton : public TButtonControl {
    UI_CLASS()
public:
    explicit TRadioButton(TComponent* owner);

    bool Checked() const { return checked_; }
    void SetChecked(bool v);

protected:
    void CreateParams(TCreateParams& params) override;
    void InitWnd() override;
    void Clicked() override { SetChecked(true); }

private:
    void TurnSiblingsOff();

    bool checked_ = false;
};

class TGroupButton;

// One radio button per line of Items, laid out in Columns inside the group's frame. ItemIndex
// is the checked line (-1: none); OnClick fires when it changes.
class TCustomRadioGroup : public TCustomGroupBox {
    UI_CLASS()
public:
    explicit TCustomRadioGroup(TComponent* owner);

    const TStringList& Items() const { return items_; }
    void ItemsAdd(const String& line);
    void ItemsClear();
    String ItemsText() const { return items_.Text(); }
    void SetItemsText(const String& text);
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);
    int Columns() const { return columns_; }
    void SetColumns(int n);  // 1 to 16
    int ButtonCount() const { return int(buttons_.size()); }
    TRadioButton* Buttons(int index) const;

    void Dispatch(TMessage& m) override;

private:
    friend class TGroupButton;
    void ButtonClicked(TGroupButton* button);
    void UpdateButtons();
    void ArrangeButtons();

    TStringList items_;
    std::vector<TGroupButton*> buttons_;  // owned and parented by the group
    int itemIndex_ = -1;
    int columns_ = 1;
    bool updating_ = false;
};

class TRadioGroup : public TCustomRadioGroup {
    UI_CLASS()
public:
    using TCustomRadioGroup::TCustomRadioGroup;
};

// A button of a radio group: it tells its group when the user checks it.
class TGroupButton : public TRadioButton {
    UI_CLASS()
public:
    explicit TGroupButton(TCustomRadioGroup* group);
    void Click() override;

private:
    TCustomRadioGroup* group_;
};

}  // namespace ui
