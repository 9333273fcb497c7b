/*
 * Wraps the platform's combo box and keeps its lines, selected index and text in the control so
 * that a recreated window can be refilled. While a window exists the platform's selection is
 * authoritative; DestroyWnd copies it and the text back before the window goes, and InitWnd
 * replays lines, length limit and selection or text into the new one. Choices from the user arrive
 * as reflected CN_COMMAND notifications and, like SetItemIndex, go through Select, which updates
 * the text and fires Click then OnChange. The window's height covers the open list as well,
 * computed by WindowHeight whenever the window is created or moved.
 */
#include "combobox.h"

#include "enumprops.h"
#include "gdiobjects.h"

namespace ui {

static const EnumNames& StyleNames() {
    // The names follow the order of TComboBoxStyle.
    static const EnumNames names{"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed",
                                 "csOwnerDrawVariable"};
    return names;
}

UI_DEFINE_CLASS(TCustomComboBox, TWinControl::StaticClass(),
                PropStr<TCustomComboBox>("Items", &TCustomComboBox::ItemsText, &TCustomComboBox::SetItemsText),
                PropInt<TCustomComboBox>("ItemIndex", &TCustomComboBox::ItemIndex, &TCustomComboBox::SetItemIndex),
                PropEnum<TCustomComboBox>("Style", StyleNames(), &TCustomComboBox::Style, &TCustomComboBox::SetStyle),
                PropInt<TCustomComboBox>("DropDownCount", &TCustomComboBox::DropDownCount,
                                         &TCustomComboBox::SetDropDownCount),
                PropInt<TCustomComboBox>("MaxLength", &TCustomComboBox::MaxLength, &TCustomComboBox::SetMaxLength),
                PropStr<TCustomComboBox>("Text", &TCustomComboBox::GetText, &TCustomComboBox::SetText))
UI_DEFINE_CLASS(TComboBox, TCustomComboBox::StaticClass())

TCustomComboBox::TCustomComboBox(TComponent* owner) : TWinControl(owner) {
    // The platform's combo box follows the mouse itself.
    controlStyle_ = csSetCaption | csDoubleClicks;
    color_ = clWindow;
    tabStop_ = true;
    width_ = 145;
    height_ = 21;
}

void TCustomComboBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.BaseClassName = "COMBOBOX";
    params.Style |= WS_VSCROLL | CBS_AUTOHSCROLL | CBS_HASSTRINGS;
    switch (style_) {
        case csSimple: params.Style |= CBS_SIMPLE; break;
        case csDropDown: params.Style |= CBS_DROPDOWN; break;
        case csDropDownList: params.Style |= CBS_DROPDOWNLIST; break;
        case csOwnerDrawFixed: params.Style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED; break;
        case csOwnerDrawVariable: params.Style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE; break;
    }
    // The window's height must include the open list, not just the closed box.
    params.Height = WindowHeight();
}

void TCustomComboBox::InitWnd() {
    TWinControl::InitWnd();
    HWND h = WindowHandle();
    // A new window starts empty, so every kept line is sent again, then either the selection or,
    // with no line chosen, the kept text.
    for (const String& line : items_.Items()) SendMessageA(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    if (maxLength_ > 0) SendMessageA(h, CB_LIMITTEXT, maxLength_, 0);
    if (itemIndex_ >= 0) SendMessageA(h, CB_SETCURSEL, itemIndex_, 0);
    else SetWindowTextA(h, text_.c_str());
}

void TCustomComboBox::DestroyWnd() {
    // Read while the window still exists, so the user's last choice and typing survive the new
    // window.
    itemIndex_ = ItemIndex();
    text_ = GetText();
    TWinControl::DestroyWnd();
}

// The window of a drop-down combo box spans the closed box and its open list; the platform
// shrinks it to the box and keeps the rest as the list's height.
int TCustomComboBox::WindowHeight() {
    // A simple box shows its list all the time, so its height is already the whole window.
    if (style_ == csSimple) return height_;
    TEXTMETRICA tm{};
    ScreenDc dc(GetDC(nullptr));
    SelectGuard font(dc.get(), font_.Handle());
    GetTextMetricsA(dc.get(), &tm);
    // Leaves room for DropDownCount lines of the current font: with height 21, 8 lines and a text
    // height of 13 the window is 21 + 104 + 2 = 127 pixels.
    return height_ + dropDownCount_ * tm.tmHeight + 2;
}

void TCustomComboBox::SetBounds(int left, int top, int width, int height) {
    TWinControl::SetBounds(left, top, width, height);
    // The base has placed the control; the window is sized again so the list height is included.
    if (HWND h = WindowHandle()) MoveWindow(h, left_, top_, width_, WindowHeight(), TRUE);
}

void TCustomComboBox::ItemsAdd(const String& line) {
    items_.Add(line);
    if (HWND h = WindowHandle()) SendMessageA(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
}

void TCustomComboBox::ItemsClear() {
    items_.Clear();
    // The index is reset along with the lines, since it no longer names a line.
    itemIndex_ = -1;
    if (HWND h = WindowHandle()) SendMessageA(h, CB_RESETCONTENT, 0, 0);
}

void TCustomComboBox::SetItemsText(const String& text) {
    // The shown text is read before the lines are cleared and set back after, so replacing the
    // lines keeps what the box displays.
    const String shown = GetText();
    ItemsClear();
    TStringList lines;
    lines.SetText(text);
    for (const String& line : lines.Items()) ItemsAdd(line);
    SetText(shown);
}

int TCustomComboBox::ItemIndex() const {
    // CB_GETCURSEL answers -1 when no line is selected, matching the -1 of itemIndex_.
    if (HWND h = WindowHandle()) return int(SendMessageA(h, CB_GETCURSEL, 0, 0));
    return itemIndex_;
}

// As a choice of the user: the text follows, and the events fire when the line is another.
void TCustomComboBox::SetItemIndex(int index) {
    // Any index outside the lines clears the choice: with 5 lines, 7 becomes -1.
    if (index < -1 || index >= items_.Count()) index = -1;
    // Choosing the line already chosen fires no events.
    if (index == ItemIndex()) return;
    itemIndex_ = index;
    if (HWND h = WindowHandle()) SendMessageA(h, CB_SETCURSEL, index, 0);
    Select();
}

void TCustomComboBox::SetStyle(TComboBoxStyle s) {
    if (s == style_) return;
    style_ = s;
    // The style is fixed when the window is created, so a new window is made; the lines and choice
    // carry over through DestroyWnd and InitWnd.
    RecreateWnd();
}

void TCustomComboBox::SetDropDownCount(int n) {
    dropDownCount_ = n;
    if (HWND h = WindowHandle()) MoveWindow(h, left_, top_, width_, WindowHeight(), TRUE);
}

void TCustomComboBox::SetMaxLength(int n) {
    maxLength_ = n;
    // A limit of 0 lets the edit take as much text as the platform allows.
    if (HWND h = WindowHandle()) SendMessageA(h, CB_LIMITTEXT, n, 0);
}

bool TCustomComboBox::DroppedDown() const {
    HWND h = WindowHandle();
    // With no window the list cannot be open, so false.
    return h && SendMessageA(h, CB_GETDROPPEDSTATE, 0, 0);
}

void TCustomComboBox::SetDroppedDown(bool v) { SendMessageA(Handle(), CB_SHOWDROPDOWN, v, 0); }

void TCustomComboBox::Select() {
    const int index = ItemIndex();
    text_ = index >= 0 ? items_[index] : String();
    // A drop-down list has no edit to show the text, and a cleared choice leaves the window text
    // as it is.
    if (index >= 0 && WindowHandle() && style_ != csDropDownList) SetWindowTextA(WindowHandle(), text_.c_str());
    Click();
    Change();
}

void TCustomComboBox::Change() {
    if (OnChange) OnChange(this);
}

void TCustomComboBox::Dispatch(TMessage& m) {
    switch (m.Msg) {
        case CN_COMMAND:
            switch (HIWORD(m.WParam)) {
                // Only a change of selection goes through Select; typing fires OnChange alone,
                // without Click.
                case CBN_SELCHANGE: Select(); break;
                case CBN_EDITCHANGE: Change(); break;
                case CBN_DROPDOWN:
                    if (OnDropDown) OnDropDown(this);
                    break;
            }
            // Handled notifications return here without reaching the base dispatch.
            m.Result = 0;
            return;
        case CN_CTLCOLORLISTBOX: case CN_CTLCOLOREDIT: case CN_CTLCOLORSTATIC:
            // The list, edit and static parts take their colours from ControlColor for the given
            // device context.
            m.Result = ControlColor(reinterpret_cast<HDC>(m.WParam));
            return;
    }
    TWinControl::Dispatch(m);
}

}  // namespace ui
