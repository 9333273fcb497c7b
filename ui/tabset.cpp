/*
 * Draws a row of tabs itself and uses a small pair of arrows to scroll tabs that do not fit.
 * Layout measures each tab from FirstIndex with the control's font and places them left to right.
 * Painting, hit testing and VisibleTabs each run it afresh, so no positions are kept between
 * calls. Every change that can move tabs, including a resize or a new font, ends in Changed, which
 * resyncs the scroller's range, position and visibility and repaints. The scroller's OnClick feeds
 * its position back into SetFirstIndex, which calls Changed again.
 */
#include "tabset.h"

#include <algorithm>

#include "gdiobjects.h"
#include "stdctrls.h"

namespace ui {

namespace {
constexpr int kScrollerWidth = 24;
constexpr int kScrollerHeight = 13;
constexpr int kTabPadding = 9;  // beside the text of a tab, both sides together
}  // namespace

// ---------------------------------------------------------------- TScroller

UI_DEFINE_CLASS(TScroller, TCustomControl::StaticClass())

TScroller::TScroller(TComponent* owner) : TCustomControl(owner) {
    controlStyle_ = csCaptureMouse | csDoubleClicks;
    width_ = kScrollerWidth;
    height_ = kScrollerHeight;
}

// Max is raised to Min when given below it, and the position is clamped into the range, so
// SetParams(7, 0, 3) leaves Position at 3.
void TScroller::SetParams(int position, int min, int max) {
    min_ = min;
    max_ = std::max(min, max);
    position_ = std::clamp(position, min_, max_);
    Invalidate();
}

void TScroller::Paint() {
    HDC dc = Canvas().Handle();
    const int w = ClientWidth(), h = ClientHeight();
    RECT left{0, 0, w / 2, h};
    RECT right{w / 2, 0, w, h};
    const bool enabled = Enabled();
    // An arrow is drawn inactive once Position sits at its end of the range, or while the control
    // is disabled.
    DrawFrameControl(dc, &left, DFC_SCROLL, DFCS_SCROLLLEFT | (enabled && position_ > min_ ? 0 : DFCS_INACTIVE));
    DrawFrameControl(dc, &right, DFC_SCROLL, DFCS_SCROLLRIGHT | (enabled && position_ < max_ ? 0 : DFCS_INACTIVE));
}

void TScroller::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
    TCustomControl::MouseDown(b, s, x, y);
    if (b != mbLeft || !Enabled()) return;
    // The left half steps back and the right half steps forward; a step past either end leaves
    // Position unchanged and fires no OnClick.
    const int step = x < ClientWidth() / 2 ? -1 : 1;
    const int next = std::clamp(position_ + step, min_, max_);
    if (next == position_) return;
    position_ = next;
    Invalidate();
    Click();
}

// ---------------------------------------------------------------- TTabSet

UI_DEFINE_CLASS(TTabSet, TCustomControl::StaticClass(),
                PropStr<TTabSet>("Tabs", &TTabSet::TabsText, &TTabSet::SetTabsText),
                PropInt<TTabSet>("TabIndex", &TTabSet::TabIndex, &TTabSet::SetTabIndex),
                PropInt<TTabSet>("FirstIndex", &TTabSet::FirstIndex, &TTabSet::SetFirstIndex),
                PropInt<TTabSet>("StartMargin", &TTabSet::StartMargin, &TTabSet::SetStartMargin),
                PropInt<TTabSet>("EndMargin", &TTabSet::EndMargin, &TTabSet::SetEndMargin),
                PropBool<TTabSet>("AutoScroll", &TTabSet::AutoScroll, &TTabSet::SetAutoScroll))

TTabSet::TTabSet(TComponent* owner) : TCustomControl(owner), scroller_(new TScroller(this)) {
    controlStyle_ = csCaptureMouse | csDoubleClicks | csOpaque;
    width_ = 185;
    height_ = 21;
    // The scroller starts hidden; Changed decides whether it shows.
    scroller_->SetVisible(false);
    scroller_->SetParent(this);
    scroller_->OnClick = [this](TObject*) { SetFirstIndex(scroller_->Position()); };
}

void TTabSet::TabsAdd(const String& text) {
    tabs_.Add(text);
    Changed();
}

void TTabSet::TabsClear() {
    tabs_.Clear();
    tabIndex_ = -1;
    firstIndex_ = 0;
    Changed();
}

void TTabSet::SetTabsText(const String& text) {
    tabs_.SetText(text);
    // An index still inside the new list is kept. Otherwise it becomes -1 without asking OnChange.
    if (tabIndex_ >= tabs_.Count()) tabIndex_ = -1;
    // An empty list clamps FirstIndex to 0.
    firstIndex_ = std::clamp(firstIndex_, 0, std::max(0, tabs_.Count() - 1));
    Changed();
}

void TTabSet::SetTabIndex(int index) {
    // Any index outside 0..count-1 means no tab, so with 3 tabs SetTabIndex(5) asks OnChange about
    // -1.
    if (index < -1 || index >= tabs_.Count()) index = -1;
    if (index == tabIndex_) return;
    bool allow = true;
    // OnChange sees the new index before it is stored and can refuse it by clearing allow.
    if (OnChange) OnChange(this, index, allow);
    if (!allow) return;
    tabIndex_ = index;
    Invalidate();
    Click();
}

void TTabSet::SetFirstIndex(int index) {
    index = std::clamp(index, 0, std::max(0, tabs_.Count() - 1));
    if (index == firstIndex_) return;
    firstIndex_ = index;
    Changed();
}

void TTabSet::SetStartMargin(int v) {
    startMargin_ = v;
    Changed();
}

void TTabSet::SetEndMargin(int v) {
    endMargin_ = v;
    Changed();
}

void TTabSet::SetAutoScroll(bool v) {
    autoScroll_ = v;
    Changed();
}

int TTabSet::TextWidth(const String& text) const {
    ScreenDc dc(GetDC(nullptr));
    // The control's font is selected into a screen device context so the width matches what Paint
    // draws. const_cast is needed because Handle is not const.
    SelectGuard font(dc.get(), const_cast<TFont&>(font_).Handle());
    SIZE size{};
    GetTextExtentPoint32A(dc.get(), text.data(), int(text.size()), &size);
    return size.cx;
}

// The tabs from FirstIndex that fit before `right`, left to right.
std::vector<TTabSet::TabPlace> TTabSet::LayoutFrom(int right) const {
    std::vector<TabPlace> places;
    int x = startMargin_;
    for (int i = firstIndex_; i < tabs_.Count(); ++i) {
        const int w = TextWidth(tabs_[i]) + kTabPadding;
        // The first tab that would cross `right` ends the row. Tabs after it are not shown, even
        // narrower ones.
        if (x + w > right) break;
        places.push_back({i, {x, 0, x + w, ClientHeight()}});
        x += w;
    }
    return places;
}

// Without the scroller when every tab fits; otherwise the scroller takes its room first.
std::vector<TTabSet::TabPlace> TTabSet::Layout() const {
    const int right = ClientWidth() - endMargin_;
    std::vector<TabPlace> places = LayoutFrom(right);
    if (!autoScroll_ || (firstIndex_ == 0 && int(places.size()) == tabs_.Count())) return places;
    // Example: with a client width of 185, both margins 5 and tabs 49 wide, the first pass fits
    // three tabs (5..152). With a fourth tab, the second pass runs to 156 and still fits the same
    // three.
    return LayoutFrom(right - kScrollerWidth);
}

int TTabSet::ItemAtPos(int x, int y) const {
    // Only tabs that Layout places can be hit, so a tab scrolled out of view or past the scroller
    // gives -1.
    for (const TabPlace& tab : Layout()) {
        POINT p{x, y};
        if (PtInRect(&tab.rect, p)) return tab.index;
    }
    return -1;
}

// The scroller shows while some tab is out of sight, and lets FirstIndex run to the last tab.
void TTabSet::Changed() {
    const int shown = VisibleTabs();
    const bool scrolls = autoScroll_ && (firstIndex_ > 0 || firstIndex_ + shown < tabs_.Count());
    // The range runs to the last tab rather than to the last full row, which matches the clamp in
    // SetFirstIndex.
    scroller_->SetParams(firstIndex_, 0, std::max(0, tabs_.Count() - 1));
    scroller_->SetBounds(ClientWidth() - kScrollerWidth - 2, (ClientHeight() - kScrollerHeight) / 2,
                         kScrollerWidth, kScrollerHeight);
    scroller_->SetVisible(scrolls);
    Invalidate();
}

void TTabSet::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
    TCustomControl::MouseDown(b, s, x, y);
    if (b != mbLeft) return;
    // A click between or beyond the tabs does not change the chosen tab.
    if (const int index = ItemAtPos(x, y); index >= 0) SetTabIndex(index);
}

// The tabs hang from a line along the top, the edge of what they choose between; the chosen
// tab is joined to it and stands out, the others sit back a little.
void TTabSet::Paint() {
    TCanvas& c = Canvas();
    RECT all = ClientRect();
    // The whole client area is filled first so the gaps left by the shorter, unchosen tabs are
    // cleared.
    c.FillRect(all);
    RECT top{0, 0, all.right, 2};
    DrawEdge(c.Handle(), &top, EDGE_SUNKEN, BF_TOP);
    for (const TabPlace& tab : Layout()) PaintTab(tab);
}

void TTabSet::PaintTab(const TabPlace& tab) {
    TCanvas& c = Canvas();
    const bool chosen = tab.index == tabIndex_;
    RECT r = tab.rect;
    if (chosen) {
        // The chosen tab keeps its top, which joins the line, and ends one pixel short of the
        // bottom so its bottom edge shows.
        r.bottom -= 1;
    } else {
        // Unchosen tabs are inset 2 pixels from the top and 3 from the bottom, which sets them
        // back from the line.
        r.top += 2;
        r.bottom -= 3;
    }
    c.FillRect(r);
    // The top edge is left open so the chosen tab merges into the line above it.
    DrawEdge(c.Handle(), &r, chosen ? EDGE_RAISED : BDR_RAISEDOUTER, BF_LEFT | BF_BOTTOM | BF_RIGHT);
    DrawCaption(c, r, tabs_[tab.index], DT_CENTER | DT_VCENTER | DT_SINGLELINE, Enabled());
}

void TTabSet::Dispatch(TMessage& m) {
    TCustomControl::Dispatch(m);
    // Tab widths depend on the font and the fit depends on the width, so the layout and scroller
    // are refreshed after the base class has handled the message.
    if (m.Msg == WM_SIZE || m.Msg == CM_FONTCHANGED) Changed();
}

}  // namespace ui
