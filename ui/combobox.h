// The platform's combo box: an edit or a plain field over a list of lines.
#pragma once

#include "controls.h"

namespace ui {

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

// The lines, the selected line and the text are kept across a new window. Choosing a line
// (mouse, keyboard or ItemIndex) sets Text to it and fires OnClick, then OnChange; typing in
// the edit fires OnChange. Height is the closed box; the open list shows DropDownCount lines.
class TCustomComboBox : public TWinControl {
    UI_CLASS()
public:
    explicit TCustomComboBox(TComponent* owner);

    const TStringList& Items() const { return items_; }
    void ItemsAdd(const String& line);
    void ItemsClear();
    String ItemsText() const { return items_.Text(); }
    void SetItemsText(const String& text);
    int ItemIndex() const;  // -1: no line chosen
    void SetItemIndex(int index);
    TComboBoxStyle Style() const { return style_; }
    void SetStyle(TComboBoxStyle s);
    int DropDownCount() const { return dropDownCount_; }
    void SetDropDownCount(int n);
    int MaxLength() const { return maxLength_; }  // 0: as long as the platform allows
    void SetMaxLength(int n);
    bool DroppedDown() const;
    void SetDroppedDown(bool v);

    void SetBounds(int left, int top, int width, int height) override;

    TNotifyEvent OnChange;
    TNotifyEvent OnDropDown;
    void Dispatch(TMessage& m) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void InitWnd() override;
    void DestroyWnd() override;

private:
    int WindowHeight();
    void Select();
    void Change();

    TStringList items_;
    int itemIndex_ = -1;  // while there is no window
    TComboBoxStyle style_ = csDropDown;
    int dropDownCount_ = 8;
    int maxLength_ = 0;
};

class TComboBox : public TCustomComboBox {
    UI_CLASS()
public:
    using TCustomComboBox::TCustomComboBox;
};

}  // namespace ui
