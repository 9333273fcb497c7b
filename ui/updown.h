// The platform's up-down control: two arrows that step a number, shown by an associated
// edit when it has one.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>

#include "controls.h"

namespace ui {

enum TUDOrientation { udVertical, udHorizontal };
enum TUDAlignButton { udLeft, udRight };
enum TUDBtnType { btNext, btPrev };

using TUDClickEvent = std::function<void(TObject* sender, TUDBtnType button)>;
using TUDChangingEvent = std::function<void(TObject* sender, bool& allowChange)>;

// Position stays within Min..Max (Wrap goes round instead). An arrow, or an arrow key while
// the control or its associate has the focus, asks OnChanging first and then moves the
// position by Increment and fires OnClick with the arrow.
class TUpDown : public TWinControl {
    UI_CLASS()
public:
    explicit TUpDown(TComponent* owner);

    int Min() const { return min_; }
    void SetMin(int v);
    int Max() const { return max_; }
    void SetMax(int v);
    int Position() const;
    void SetPosition(int v);
    int Increment() const { return increment_; }
    void SetIncrement(int v);
    TUDOrientation Orientation() const { return orientation_; }
    void SetOrientation(TUDOrientation o);
    TUDAlignButton AlignButton() const { return alignButton_; }
    void SetAlignButton(TUDAlignButton a);
    bool Wrap() const { return wrap_; }
    void SetWrap(bool v);
    bool ArrowKeys() const { return arrowKeys_; }
    void SetArrowKeys(bool v);
    bool Thousands() const { return thousands_; }
    void SetThousands(bool v);
    // The control that shows the position; the up-down sits at its side.
    TWinControl* Associate() const { return associate_; }
    void SetAssociate(TWinControl* control);
    String AssociateName() const;
    void SetAssociateName(const String& name);  // a component of the same owner, or none

    TUDClickEvent OnClick;  // the arrow pressed, once the position has moved
    TUDChangingEvent OnChanging;

    void Dispatch(TMessage& m) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void InitWnd() override;
    void Notification(TComponent* component, bool removing) override;

private:
    void Send(UINT msg, WPARAM w, LPARAM l) const;
    bool CanChange(const NMUPDOWN& change);
    void Scrolled(int code);

    int min_ = 0, max_ = 100, position_ = 0, increment_ = 1;
    TUDOrientation orientation_ = udVertical;
    TUDAlignButton alignButton_ = udRight;
    bool wrap_ = false, arrowKeys_ = true, thousands_ = true;
    TWinControl* associate_ = nullptr;
    TUDBtnType pressed_ = btNext;  // the arrow of the step under way
};

}  // namespace ui
