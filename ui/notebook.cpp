/*
 * Stacked pages filling the notebook, one visible at a time. AddPage makes each page a
 * client-aligned child, and pageIndex_ names the visible one, -1 before any page exists.
 */
#include "notebook.h"

namespace ui {

UI_DEFINE_CLASS(TPage, TCustomControl::StaticClass())

TPage::TPage(TComponent* owner) : TCustomControl(owner) { controlStyle_ |= csAcceptsControls; }

UI_DEFINE_CLASS(TNotebook, TCustomControl::StaticClass(),
                PropInt<TNotebook>("PageIndex", &TNotebook::PageIndex, &TNotebook::SetPageIndex))

TNotebook::TNotebook(TComponent* owner) : TCustomControl(owner) {
    controlStyle_ |= csAcceptsControls;
    width_ = 150;
    height_ = 150;
}

TPage* TNotebook::AddPage(const String& caption) {
    auto* page = new TPage(this);
    page->SetCaption(caption);
    // Only the first page starts visible.
    page->SetVisible(pages_.empty());
    page->SetBounds(0, 0, ClientWidth(), ClientHeight());
    page->SetParent(this);
    page->SetAlign(alClient);
    pages_.push_back(page);
    // The first page added becomes the current one.
    if (pageIndex_ < 0) pageIndex_ = 0;
    return page;
}

void TNotebook::SetPageIndex(int index) {
    // The same index or one out of range changes nothing, and OnPageChanged does not fire.
    if (index == pageIndex_ || index < 0 || index >= PageCount()) return;
    // The new page shows before the old one hides.
    pages_[size_t(index)]->SetVisible(true);
    pages_[size_t(pageIndex_)]->SetVisible(false);
    pageIndex_ = index;
    if (OnPageChanged) OnPageChanged(this);
}

}  // namespace ui
