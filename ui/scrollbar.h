// The platform's scroll-bar control.
#pragma once

#include <functional>

#include "controls.h"

namespace ui {

enum TScrollBarKind { sbHorizontal, sbVertical };
enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom,
                   scEndScroll };
using TScrollEvent = std::function<void(TObject* sender, TScrollCode code, int& scrollPos)>;

// Position runs from Min to Max, or to Max - PageSize + 1 when a page is shown (PageSize is
// then the thumb's share of Min..Max). The arrows step SmallChange, clicks beside the thumb
// LargeChange. OnScroll sees each step of the user and may change where it lands; OnChange
// fires whenever the position changes.
class TScrollBar : public TWinControl {
    UI_CLASS()
public:
    explicit TScrollBar(TComponent* owner);

    TScrollBarKind Kind() const { return kind_; }
    void SetKind(TScrollBarKind k);
    int Min() const { return min_; }
    void SetMin(int v) { SetParams(position_, v, max_); }
    int Max() const { return max_; }
    void SetMax(int v) { SetParams(position_, min_, v); }
    int Position() const { return position_; }
    void SetPosition(int v) { SetParams(v, min_, max_); }
    int PageSize() const { return pageSize_; }
    void SetPageSize(int v);
    int SmallChange() const { return smallChange_; }
    void SetSmallChange(int v) { smallChange_ = v; }
    int LargeChange() const { return largeChange_; }
    void SetLargeChange(int v) { largeChange_ = v; }
    void SetParams(int position, int min, int max);

    TNotifyEvent OnChange;
    TScrollEvent OnScroll;

    void Dispatch(TMessage& m) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void InitWnd() override;

private:
    int LastPosition() const { return pageSize_ > 0 ? max_ - pageSize_ + 1 : max_; }
    void UpdateWindow() const;
    void Scroll(int code, int thumb);

    TScrollBarKind kind_ = sbHorizontal;
    int min_ = 0, max_ = 100, position_ = 0, pageSize_ = 0;
    int smallChange_ = 1, largeChange_ = 1;
};

}  // namespace ui
