// The platform's tab control, as a row of tabs (TTabControl) and as pages that the tabs
// choose between (TPageControl with its TTabSheets).
#pragma once

#include <functional>
#include <vector>

#include "controls.h"

namespace ui {

enum TTabPosition { tpTop, tpBottom, tpLeft, tpRight };
using TTabChangingEvent = std::function<void(TObject* sender, bool& allowChange)>;

// The tab texts and the chosen tab are kept across a new window. A tab chosen by the user,
// with the mouse or the arrow keys, asks OnChanging first and then fires OnChange; choosing
// one from the program fires nothing.
class TCustomTabControl : public TWinControl {
    UI_CLASS()
public:
    explicit TCustomTabControl(TComponent* owner);

    int TabIndex() const;  // -1: none
    virtual void SetTabIndex(int index);
    int TabCount() const { return tabs_.Count(); }
    TTabPosition TabPosition() const { return tabPosition_; }
    void SetTabPosition(TTabPosition p);
    bool MultiLine() const { return multiLine_; }
    void SetMultiLine(bool v);
    // The part of the client area that the tabs leave for what they show.
    RECT DisplayRect() const;

    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;
    void Dispatch(TMessage& m) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void InitWnd() override;
    void DestroyWnd() override;
    virtual bool CanChange();
    virtual void Change();
    void InsertTab(int index, const String& text);
    void DeleteTab(int index);
    void SetTabText(int index, const String& text);
    const TStringList& TabTexts() const { return tabs_; }

private:
    TStringList tabs_;
    int tabIndex_ = -1;  // while there is no window
    TTabPosition tabPosition_ = tpTop;
    bool multiLine_ = false;
};

// A row of tabs; what it shows for each tab is the program's business (OnChange).
class TTabControl : public TCustomTabControl {
    UI_CLASS()
public:
    explicit TTabControl(TComponent* owner);

    const TStringList& Tabs() const { return TabTexts(); }
    void TabsAdd(const String& text) { InsertTab(TabCount(), text); }
    void TabsDelete(int index) { DeleteTab(index); }
    void TabsClear();
    String TabsText() const { return TabTexts().Text(); }
    void SetTabsText(const String& text);
};

class TPageControl;

// One page of a page control, named on its tab by its caption.
class TTabSheet : public TWinControl {
    UI_CLASS()
public:
    explicit TTabSheet(TComponent* owner);
    ~TTabSheet() override;

    TPageControl* PageControl() const { return pageControl_; }
    void SetPageControl(TPageControl* pageControl);
    int PageIndex() const;  // -1 outside a page control

    void Dispatch(TMessage& m) override;

private:
    friend class TPageControl;
    TPageControl* pageControl_ = nullptr;
};

// Tabs over a stack of sheets, of which the active one shows. The first sheet added becomes
// active; a tab chosen by the user activates its sheet before OnChange fires.
class TPageControl : public TCustomTabControl {
    UI_CLASS()
public:
    explicit TPageControl(TComponent* owner);
    ~TPageControl() override;

    int PageCount() const { return int(pages_.size()); }
    TTabSheet* Pages(int index) const { return pages_.at(index); }
    TTabSheet* ActivePage() const { return activePage_; }
    void SetActivePage(TTabSheet* page);
    int ActivePageIndex() const;
    void SetActivePageIndex(int index);
    String ActivePageName() const { return activePage_ ? activePage_->Name() : String(); }
    void SetActivePageName(const String& name);

    // The tab of a page control is its active page.
    void SetTabIndex(int index) override;
    void Dispatch(TMessage& m) override;

protected:
    void InitWnd() override;
    void Change() override;

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* page);
    void RemovePage(TTabSheet* page);
    void PageCaptionChanged(TTabSheet* page);
    void PlacePages();
    void ShowPage(TTabSheet* page);

    std::vector<TTabSheet*> pages_;
    TTabSheet* activePage_ = nullptr;
};

}  // namespace ui
