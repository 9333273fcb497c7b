// The tab set: a row of tabs that the class library draws itself, hanging from its top edge
// below what they choose between, with arrows to scroll tabs that do not fit.
#pragma once

#include <functional>
#include <vector>

#include "controls.h"

namespace ui {

// Two arrows side by side that step Position within Min..Max; each step fires OnClick. An
// arrow that cannot step any further is shown disabled.
class TScroller : public TCustomControl {
    UI_CLASS()
public:
    explicit TScroller(TComponent* owner);

    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }
    void SetParams(int position, int min, int max);

protected:
    void Paint() override;
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;

private:
    int min_ = 0, max_ = 0, position_ = 0;
};

using TTabChangeEvent = std::function<void(TObject* sender, int newTab, bool& allowChange)>;

// Tabs from FirstIndex on, each as wide as its text and 9 pixels, from StartMargin up to
// EndMargin before the right edge (before the scroller while it shows). A tab chosen, by a
// click or by the program, is first offered to OnChange, which may refuse it; OnClick follows.
class TTabSet : public TCustomControl {
    UI_CLASS()
public:
    explicit TTabSet(TComponent* owner);

    const TStringList& Tabs() const { return tabs_; }
    void TabsAdd(const String& text);
    void TabsClear();
    String TabsText() const { return tabs_.Text(); }
    void SetTabsText(const String& text);
    int TabIndex() const { return tabIndex_; }
    void SetTabIndex(int index);
    int FirstIndex() const { return firstIndex_; }
    void SetFirstIndex(int index);
    int StartMargin() const { return startMargin_; }
    void SetStartMargin(int v);
    int EndMargin() const { return endMargin_; }
    void SetEndMargin(int v);
    bool AutoScroll() const { return autoScroll_; }
    void SetAutoScroll(bool v);
    int VisibleTabs() const { return int(Layout().size()); }
    TScroller* Scroller() const { return scroller_; }
    // The tab under a point of the client area, or -1.
    int ItemAtPos(int x, int y) const;

    TTabChangeEvent OnChange;
    void Dispatch(TMessage& m) override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;

private:
    struct TabPlace {
        int index;
        RECT rect;
    };
    std::vector<TabPlace> Layout() const;
    std::vector<TabPlace> LayoutFrom(int right) const;
    void PaintTab(const TabPlace& tab);
    int TextWidth(const String& text) const;
    void Changed();

    TScroller* scroller_;  // the tab set's first component, owned and parented by it
    TStringList tabs_;
    int tabIndex_ = -1;
    int firstIndex_ = 0;
    int startMargin_ = 5, endMargin_ = 5;
    bool autoScroll_ = true;
};

}  // namespace ui
