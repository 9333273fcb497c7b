/*
 * Keeps a list box's lines, selection and item height in fields while there is no window, and
 * replays them into each new platform list box in InitWnd. While a window exists it holds the
 * selection, so DestroyWnd copies it back first. Selection changes come back as reflected commands
 * that fire Click.
 */
#include "listbox.h"

namespace ui {

// Puts TCustomListBox between TListBox and TWinControl in the class tree.
static const ClassInfo& CustomListBoxClass() {
    static const ClassInfo info{"TCustomListBox", &TWinControl::StaticClass(), {}};
    return info;
}

UI_DEFINE_CLASS(TListBox, CustomListBoxClass(),
                PropInt<TListBox>("ItemIndex", &TListBox::ItemIndex, &TListBox::SetItemIndex),
                PropInt<TListBox>("ItemHeight", &TListBox::ItemHeight, &TListBox::SetItemHeight))

TListBox::TListBox(TComponent* owner) : TWinControl(owner) {
    // The platform's list box tracks the mouse; a click is a change of selection.
    controlStyle_ = csSetCaption | csDoubleClicks;
    color_ = clWindow;
    tabStop_ = true;
    width_ = 121;
    height_ = 97;
}

void TListBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.BaseClassName = "LISTBOX";
    params.Caption.clear();
    // LBS_NOTIFY makes the box send LBN_SELCHANGE, which Dispatch needs to fire Click;
    // LBS_NOINTEGRALHEIGHT keeps the height exactly as set.
    params.Style |= LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL;
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TListBox::InitWnd() {
    TWinControl::InitWnd();
    HWND h = WindowHandle();
    if (itemHeight_ > 0) SendMessageA(h, LB_SETITEMHEIGHT, 0, itemHeight_);
    for (const String& line : items_.Items()) SendMessageA(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    // An itemIndex_ of -1 leaves no line selected.
    SendMessageA(h, LB_SETCURSEL, itemIndex_, 0);
}

void TListBox::DestroyWnd() {
    // Read before the window goes, since ItemIndex asks the window while it exists.
    itemIndex_ = ItemIndex();
    TWinControl::DestroyWnd();
}

void TListBox::ItemsAdd(const String& line) {
    items_.Add(line);
    if (HWND h = WindowHandle()) SendMessageA(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
}

void TListBox::ItemsClear() {
    items_.Clear();
    itemIndex_ = -1;
    if (HWND h = WindowHandle()) SendMessageA(h, LB_RESETCONTENT, 0, 0);
}

// While a window exists it is the authority; LB_GETCURSEL gives -1 when nothing is selected.
int TListBox::ItemIndex() const {
    if (HWND h = WindowHandle()) return int(SendMessageA(h, LB_GETCURSEL, 0, 0));
    return itemIndex_;
}

void TListBox::SetItemIndex(int index) {
    // An index out of range clears the selection: with 3 lines, 5 becomes -1.
    itemIndex_ = index >= 0 && index < items_.Count() ? index : -1;
    if (HWND h = WindowHandle()) SendMessageA(h, LB_SETCURSEL, itemIndex_, 0);
}

void TListBox::SetItemHeight(int pixels) {
    itemHeight_ = pixels;
    // A height of 0 or less is stored but not sent, so the window keeps its height until it is
    // made again.
    if (HWND h = WindowHandle(); h && pixels > 0) {
        SendMessageA(h, LB_SETITEMHEIGHT, 0, pixels);
        Invalidate();
    }
}

void TListBox::Dispatch(TMessage& m) {
    switch (m.Msg) {
        case CN_COMMAND:
            // Every reflected command is answered with 0, not only a selection change.
            if (HIWORD(m.WParam) == LBN_SELCHANGE) Click();
            m.Result = 0;
            return;
        case CN_CTLCOLORLISTBOX:
            m.Result = ControlColor(reinterpret_cast<HDC>(m.WParam));
            return;
    }
    TWinControl::Dispatch(m);
}

}  // namespace ui
