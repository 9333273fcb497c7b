// The platform's list view in its report style: columns of text, one row per item, and a
// state picture from an image list before each row.
#pragma once

#include <memory>
#include <vector>

#include "controls.h"
#include "imglist.h"

namespace ui {

class TListView;

struct TListColumn {
    String Caption;
    int Width = 50;
    bool AutoSize = false;  // shares out what the other columns leave of the client width
};

// A row of the list. Changing it shows at once.
class TListItem {
public:
    int Index() const { return index_; }
    String Caption() const { return caption_; }
    void SetCaption(const String& caption);
    // The picture of StateImages shown before the row; -1 for none.
    int StateIndex() const { return stateIndex_; }
    void SetStateIndex(int index);

private:
    friend class TListView;
    TListItem(TListView& owner, int index, const String& caption);
    TListView& owner_;
    int index_;
    String caption_;
    int stateIndex_ = -1;
};

// Columns and rows can be made before the window exists; the list keeps them across a new
// window.
class TListView : public TWinControl {
    UI_CLASS()
public:
    explicit TListView(TComponent* owner);
    ~TListView() override;

    void ColumnsAdd(const TListColumn& column);
    int ColumnsCount() const { return static_cast<int>(columns_.size()); }
    const TListColumn& Column(int index) const { return columns_.at(index); }

    TListItem* ItemsAdd(const String& caption);  // the list owns the row
    void ItemsClear();
    int ItemsCount() const { return static_cast<int>(items_.size()); }
    TListItem* Item(int index) const { return items_.at(index).get(); }

    TImageList* StateImages() const { return stateImages_; }
    void SetStateImages(TImageList* images);

    void Dispatch(TMessage& m) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void InitWnd() override;
    void Notification(TComponent* component, bool removing) override;

private:
    friend class TListItem;
    void InsertColumn(int index);
    void InsertItem(const TListItem& item);
    void UpdateItem(const TListItem& item);
    void SizeAutoColumns();

    std::vector<TListColumn> columns_;
    std::vector<std::unique_ptr<TListItem>> items_;
    TImageList* stateImages_ = nullptr;
};

}  // namespace ui
