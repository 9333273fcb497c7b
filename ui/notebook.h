// A stack of pages of which one shows at a time, as a wizard turns its steps.
#pragma once

#include <vector>

#include "controls.h"

namespace ui {

// One page: a container filling its notebook, named by its caption.
class TPage : public TCustomControl {
    UI_CLASS()
public:
    explicit TPage(TComponent* owner);
};

// The notebook owns its pages; the first page added shows until another is chosen.
class TNotebook : public TCustomControl {
    UI_CLASS()
public:
    explicit TNotebook(TComponent* owner);

    TPage* AddPage(const String& caption);
    int PageCount() const { return static_cast<int>(pages_.size()); }
    TPage* Page(int index) const { return pages_.at(index); }
    int PageIndex() const { return pageIndex_; }
    // Shows that page; fires OnPageChanged when it is another than before. An index out of
    // range is ignored.
    void SetPageIndex(int index);

    TNotifyEvent OnPageChanged;

private:
    std::vector<TPage*> pages_;
    int pageIndex_ = -1;
};

}  // namespace ui
