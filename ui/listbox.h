// The platform's list box of text lines.
#pragma once

#include "controls.h"

namespace ui {

// The lines can be read and changed before the window exists; the list keeps them and the
// selected line across a new window. OnClick fires when the selection changes.
class TListBox : public TWinControl {
    UI_CLASS()
public:
    explicit TListBox(TComponent* owner);

    const TStringList& Items() const { return items_; }
    void ItemsAdd(const String& line);
    void ItemsClear();
    int ItemIndex() const;  // the selected line, -1 for none
    void SetItemIndex(int index);
    int ItemHeight() const { return itemHeight_; }  // 0: the platform's height for the font
    void SetItemHeight(int pixels);

    void Dispatch(TMessage& m) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void InitWnd() override;
    void DestroyWnd() override;

private:
    TStringList items_;
    int itemIndex_ = -1;  // while there is no window
    int itemHeight_ = 0;
};

}  // namespace ui
