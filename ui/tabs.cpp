/*
 * Wraps the platform's tab control and keeps the tab texts and the selection in fields, so they
 * outlast window recreation; InitWnd refills each new window. TTabControl sets its tabs from
 * newline-separated text. TPageControl ties each TTabSheet to the tab at the same index. Sheets
 * join and leave through SetPageControl, which calls InsertPage or RemovePage to keep pages_ and
 * the tabs in step and sets each sheet's bounds from DisplayRect. User clicks arrive as
 * TCN_SELCHANGING, which OnChanging can veto, and then TCN_SELCHANGE, which Change turns into
 * showing the chosen sheet.
 */
#include "tabs.h"

#include <commctrl.h>

#include <algorithm>

#include "comctrls.h"
#include "enumprops.h"

namespace ui {

static const EnumNames& TabPositionNames() {
    static const EnumNames names{"tpTop", "tpBottom", "tpLeft", "tpRight"};
    return names;
}

// ---------------------------------------------------------------- TCustomTabControl

UI_DEFINE_CLASS(TCustomTabControl, TWinControl::StaticClass(),
                PropEnum<TCustomTabControl>("TabPosition", TabPositionNames(), &TCustomTabControl::TabPosition,
                                            &TCustomTabControl::SetTabPosition),
                PropBool<TCustomTabControl>("MultiLine", &TCustomTabControl::MultiLine,
                                            &TCustomTabControl::SetMultiLine))

TCustomTabControl::TCustomTabControl(TComponent* owner) : TWinControl(owner) {
    // The platform's tab control follows the mouse itself.
    controlStyle_ = csAcceptsControls | csSetCaption | csDoubleClicks;
    tabStop_ = true;
    width_ = 289;
    height_ = 193;
}

void TCustomTabControl::CreateParams(TCreateParams& params) {
    // The common control classes are registered before the class name is used to make the window.
    InitCommonControlClasses(ICC_TAB_CLASSES);
    TWinControl::CreateParams(params);
    params.BaseClassName = WC_TABCONTROLA;
    // The window gets no text; the tab labels come from tabs_ in InitWnd.
    params.Caption.clear();
    params.Style |= TCS_TABS | WS_CLIPCHILDREN;
    switch (tabPosition_) {
        case tpTop: break;
        case tpBottom: params.Style |= TCS_BOTTOM; break;
        case tpLeft: params.Style |= TCS_VERTICAL; break;
        case tpRight: params.Style |= TCS_VERTICAL | TCS_RIGHT; break;
    }
    // Tabs at a side stack up; only several rows of tabs can stand there.
    if (multiLine_ || tabPosition_ == tpLeft || tabPosition_ == tpRight) params.Style |= TCS_MULTILINE;
}

void TCustomTabControl::InitWnd() {
    TWinControl::InitWnd();
    HWND h = WindowHandle();
    // A first or recreated window is refilled from tabs_, and the kept selection is restored.
    for (int i = 0; i < tabs_.Count(); ++i) {
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(tabs_[i].c_str());
        SendMessageA(h, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
    }
    SendMessageA(h, TCM_SETCURSEL, tabIndex_, 0);
}

void TCustomTabControl::DestroyWnd() {
    // The live selection is saved before the window goes, so InitWnd can select it again after
    // RecreateWnd.
    tabIndex_ = TabIndex();
    TWinControl::DestroyWnd();
}

int TCustomTabControl::TabIndex() const {
    // While a window exists it holds the selection, and -1 means none.
    if (HWND h = WindowHandle()) return int(SendMessageA(h, TCM_GETCURSEL, 0, 0));
    return tabIndex_;
}

void TCustomTabControl::SetTabIndex(int index) {
    // An index out of range selects nothing (-1).
    tabIndex_ = index >= 0 && index < tabs_.Count() ? index : -1;
    if (HWND h = WindowHandle()) SendMessageA(h, TCM_SETCURSEL, tabIndex_, 0);
}

void TCustomTabControl::SetTabPosition(TTabPosition p) {
    if (p == tabPosition_) return;
    tabPosition_ = p;
    RecreateWnd();
}

void TCustomTabControl::SetMultiLine(bool v) {
    if (v == multiLine_) return;
    multiLine_ = v;
    RecreateWnd();
}

RECT TCustomTabControl::DisplayRect() const {
    RECT r{0, 0, ClientWidth(), ClientHeight()};
    // With FALSE, TCM_ADJUSTRECT shrinks the rectangle to the area under the tabs. Without a
    // window the whole client area is returned.
    if (HWND h = WindowHandle()) SendMessageA(h, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    return r;
}

void TCustomTabControl::InsertTab(int index, const String& text) {
    // The index is clamped, so too large an index appends. Without a window tabIndex_ follows the
    // shift: with 2 selected, an insert at 1 makes it 3. A -1 selection stays -1.
    index = std::clamp(index, 0, tabs_.Count());
    tabs_.Insert(index, text);
    if (HWND h = WindowHandle()) {
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(text.c_str());
        SendMessageA(h, TCM_INSERTITEMA, index, reinterpret_cast<LPARAM>(&item));
    } else if (tabIndex_ >= index) {
        ++tabIndex_;
    }
}

void TCustomTabControl::DeleteTab(int index) {
    // An out-of-range index is ignored. Without a window, deleting the selected tab clears the
    // selection and a later selection moves down by one.
    if (index < 0 || index >= tabs_.Count()) return;
    tabs_.Delete(index);
    if (HWND h = WindowHandle()) SendMessageA(h, TCM_DELETEITEM, index, 0);
    else if (tabIndex_ == index) tabIndex_ = -1;
    else if (tabIndex_ > index) --tabIndex_;
}

void TCustomTabControl::SetTabText(int index, const String& text) {
    tabs_[index] = text;
    if (HWND h = WindowHandle()) {
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(text.c_str());
        SendMessageA(h, TCM_SETITEMA, index, reinterpret_cast<LPARAM>(&item));
    }
}

bool TCustomTabControl::CanChange() {
    bool allow = true;
    // allow starts true, and the handler may clear it to refuse the switch.
    if (OnChanging) OnChanging(this, allow);
    return allow;
}

void TCustomTabControl::Change() {
    if (OnChange) OnChange(this);
}

void TCustomTabControl::Dispatch(TMessage& m) {
    if (m.Msg == CN_NOTIFY) {
        switch (reinterpret_cast<NMHDR*>(m.LParam)->code) {
            case TCN_SELCHANGING:
                // A non-zero answer keeps the tab that is chosen now.
                m.Result = CanChange() ? FALSE : TRUE;
                return;
            case TCN_SELCHANGE:
                Change();
                m.Result = 0;
                return;
        }
    }
    TWinControl::Dispatch(m);
}

// ---------------------------------------------------------------- TTabControl

UI_DEFINE_CLASS(TTabControl, TCustomTabControl::StaticClass(),
                PropStr<TTabControl>("Tabs", &TTabControl::TabsText, &TTabControl::SetTabsText),
                PropInt<TTabControl>("TabIndex", &TTabControl::TabIndex, &TTabControl::SetTabIndex))

TTabControl::TTabControl(TComponent* owner) : TCustomTabControl(owner) {}

void TTabControl::TabsClear() {
    while (TabCount() > 0) DeleteTab(TabCount() - 1);
}

void TTabControl::SetTabsText(const String& text) {
    // Each line of the text becomes one tab, after all the old tabs are gone.
    TStringList lines;
    lines.SetText(text);
    TabsClear();
    for (const String& line : lines.Items()) TabsAdd(line);
}

// ---------------------------------------------------------------- TTabSheet

UI_DEFINE_CLASS(TTabSheet, TWinControl::StaticClass(),
                PropIntReadOnly<TTabSheet>("PageIndex", &TTabSheet::PageIndex))

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
    controlStyle_ |= csAcceptsControls;
    SetVisible(false);  // until its page control shows it
}

TTabSheet::~TTabSheet() {
    // Once this is marked as destroying, RemovePage does not hand the sheet back to a parent.
    state_ |= csDestroying;
    SetPageControl(nullptr);
}

void TTabSheet::SetPageControl(TPageControl* pageControl) {
    // pageControl_ is not set here; InsertPage and RemovePage set it.
    if (pageControl == pageControl_) return;
    if (pageControl_) pageControl_->RemovePage(this);
    if (pageControl) pageControl->InsertPage(this);
}

int TTabSheet::PageIndex() const {
    if (!pageControl_) return -1;
    const auto& pages = pageControl_->pages_;
    // The position in pages_, which matches the tab index because tabs are added and removed in
    // the same order.
    return int(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::Dispatch(TMessage& m) {
    TWinControl::Dispatch(m);
    if (m.Msg == CM_TEXTCHANGED && pageControl_) pageControl_->PageCaptionChanged(this);
}

// ---------------------------------------------------------------- TPageControl

UI_DEFINE_CLASS(TPageControl, TCustomTabControl::StaticClass(),
                PropStr<TPageControl>("ActivePage", &TPageControl::ActivePageName, &TPageControl::SetActivePageName),
                PropInt<TPageControl>("ActivePageIndex", &TPageControl::ActivePageIndex,
                                      &TPageControl::SetActivePageIndex),
                PropIntReadOnly<TPageControl>("PageCount", &TPageControl::PageCount))

TPageControl::TPageControl(TComponent* owner) : TCustomTabControl(owner) {}

TPageControl::~TPageControl() {
    state_ |= csDestroying;
    // The sheets forget this control, so their own destructors do not call back into it.
    for (TTabSheet* page : pages_) page->pageControl_ = nullptr;
}

void TPageControl::InsertPage(TTabSheet* page) {
    pages_.push_back(page);
    page->pageControl_ = this;
    // The tab is added last, the same place the sheet took in pages_. The first sheet added
    // becomes the active one.
    InsertTab(PageCount() - 1, page->Caption());
    page->SetParent(this);
    PlacePages();
    if (!activePage_) SetActivePage(page);
}

void TPageControl::RemovePage(TTabSheet* page) {
    const int index = page->PageIndex();
    if (activePage_ == page) {
        // Clearing activePage_ first keeps SetActivePage's equality check from stopping the
        // switch.
        activePage_ = nullptr;
        // The next sheet takes over, or the one before when the last is removed: with three
        // sheets, removing index 2 picks 1. No switch happens while the control is being
        // destroyed.
        if (PageCount() > 1 && !Destroying()) SetActivePage(pages_[index + 1 < PageCount() ? index + 1 : index - 1]);
    }
    // index was read before the erase, while the sheet was still in pages_.
    pages_.erase(pages_.begin() + index);
    page->pageControl_ = nullptr;
    DeleteTab(index);
    // A sheet being destroyed keeps its parent link.
    if (!page->Destroying()) page->SetParent(nullptr);
}

void TPageControl::PageCaptionChanged(TTabSheet* page) { SetTabText(page->PageIndex(), page->Caption()); }

void TPageControl::SetActivePage(TTabSheet* page) {
    // A sheet of another control is ignored, and choosing the active sheet again does nothing.
    if (page && page->pageControl_ != this) return;
    if (page == activePage_) return;
    // The base SetTabIndex is named, because this class's own override leads back here through
    // SetActivePageIndex.
    TCustomTabControl::SetTabIndex(page ? page->PageIndex() : -1);
    ShowPage(page);
}

void TPageControl::SetTabIndex(int index) { SetActivePageIndex(index); }

void TPageControl::ShowPage(TTabSheet* page) {
    TTabSheet* old = activePage_;
    activePage_ = page;
    // The new sheet is shown before the old one is hidden.
    if (page) page->SetVisible(true);
    if (old && old != page) old->SetVisible(false);
}

int TPageControl::ActivePageIndex() const { return activePage_ ? activePage_->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int index) {
    SetActivePage(index >= 0 && index < PageCount() ? pages_[index] : nullptr);
}

void TPageControl::SetActivePageName(const String& name) {
    // Names match without case, and the first match wins. An empty name clears the active page; an
    // unknown one throws.
    for (TTabSheet* page : pages_)
        if (SameText(page->Name(), name)) return SetActivePage(page);
    if (!name.empty()) throw EConvertError("No page named '" + name + "'");
    SetActivePage(nullptr);
}

void TPageControl::InitWnd() {
    TCustomTabControl::InitWnd();
    // The sheets are placed again once the window can report its real display area.
    PlacePages();
}

// Every sheet covers the display area, so that the one that shows next is in place already.
void TPageControl::PlacePages() {
    const RECT r = DisplayRect();
    for (TTabSheet* page : pages_) page->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void TPageControl::Change() {
    const int index = TabIndex();
    // The user's choice of tab shows its sheet before OnChange fires.
    TTabSheet* chosen = index >= 0 && index < PageCount() ? pages_[index] : nullptr;
    if (chosen != activePage_) ShowPage(chosen);
    TCustomTabControl::Change();
}

void TPageControl::Dispatch(TMessage& m) {
    TCustomTabControl::Dispatch(m);
    // A new size or tab font moves the display area, so every sheet is placed again.
    if (m.Msg == WM_SIZE || m.Msg == CM_FONTCHANGED) PlacePages();
}

}  // namespace ui
