/*
 * Shows a report-style list view whose columns and rows live in vectors and are replayed into each
 * new window by InitWnd. A TListItem's setters store the value and pass it through its owner's
 * UpdateItem, which reaches the window only while one exists. Auto-sized columns share the width
 * the fixed ones leave, recomputed on a new window, an added column and WM_SIZE.
 */
#include "listview.h"

#include <commctrl.h>

#include <algorithm>

#include "comctrls.h"

namespace ui {

namespace {

// The platform counts state pictures from 1, 0 meaning none.
UINT StateBits(int stateIndex) { return INDEXTOSTATEIMAGEMASK(UINT(stateIndex + 1)); }

}  // namespace

// The row as the platform takes it; the text stays the item's own.
static LVITEMA RowOf(const TListItem& item, const String& caption) {
    // With a state index of 0 the first state picture shows; -1 gives 0, no picture.
    LVITEMA row{};
    row.mask = LVIF_TEXT | LVIF_STATE;
    row.iItem = item.Index();
    // The row is only sent, never kept, so the caption needs to live just through the SendMessage
    // call.
    row.pszText = const_cast<char*>(caption.c_str());
    row.state = StateBits(item.StateIndex());
    // Only the state picture bits change, so an update leaves the selection and focus alone.
    row.stateMask = LVIS_STATEIMAGEMASK;
    return row;
}

// ---------------------------------------------------------------- TListItem

TListItem::TListItem(TListView& owner, int index, const String& caption)
    : owner_(owner), index_(index), caption_(caption) {}

void TListItem::SetCaption(const String& caption) {
    // Stored first, so a later window gets it from InitWnd even when none exists now.
    caption_ = caption;
    owner_.UpdateItem(*this);
}

void TListItem::SetStateIndex(int index) {
    stateIndex_ = index;
    owner_.UpdateItem(*this);
}

// ---------------------------------------------------------------- TListView

static const ClassInfo& CustomListViewClass() {
    static const ClassInfo info{"TCustomListView", &TWinControl::StaticClass(), {}};
    return info;
}

UI_DEFINE_CLASS(TListView, CustomListViewClass())

TListView::TListView(TComponent* owner) : TWinControl(owner) {
    controlStyle_ = csSetCaption | csDoubleClicks;
    color_ = clWindow;
    tabStop_ = true;
    width_ = 250;
    height_ = 150;
}

// The window goes while the rows it may still ask about exist.
TListView::~TListView() { DestroyHandle(); }

void TListView::CreateParams(TCreateParams& params) {
    // The list view's window class must be registered before the window is made.
    InitCommonControlClasses(ICC_LISTVIEW_CLASSES);
    TWinControl::CreateParams(params);
    params.BaseClassName = WC_LISTVIEWA;
    params.Caption.clear();
    // The image lists belong to their components, not to the window.
    params.Style |= LVS_REPORT | LVS_SHAREIMAGELISTS;
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TListView::InitWnd() {
    TWinControl::InitWnd();
    HWND h = WindowHandle();
    if (stateImages_) SendMessageA(h, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(stateImages_->Handle()));
    // Columns go in before the rows, then auto-sized columns are fitted to the new client area.
    for (int i = 0; i < ColumnsCount(); ++i) InsertColumn(i);
    for (const auto& item : items_) InsertItem(*item);
    SizeAutoColumns();
}

void TListView::Notification(TComponent* component, bool removing) {
    TWinControl::Notification(component, removing);
    // A freed image list is dropped so the window keeps no handle to it; SetStateImages asked for
    // this notice.
    if (removing && component == stateImages_) SetStateImages(nullptr);
}

void TListView::SetStateImages(TImageList* images) {
    stateImages_ = images;
    if (images) FreeNotification(images);
    if (HWND h = WindowHandle())
        SendMessageA(h, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(images ? images->Handle() : nullptr));
}

void TListView::ColumnsAdd(const TListColumn& column) {
    columns_.push_back(column);
    // Without a window the column is only stored; InitWnd inserts it.
    if (!WindowHandle()) return;
    InsertColumn(ColumnsCount() - 1);
    SizeAutoColumns();
}

void TListView::InsertColumn(int index) {
    const TListColumn& c = columns_[size_t(index)];
    LVCOLUMNA col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.pszText = const_cast<char*>(c.Caption.c_str());
    col.cx = c.Width;
    SendMessageA(WindowHandle(), LVM_INSERTCOLUMNA, index, reinterpret_cast<LPARAM>(&col));
}

// Auto-sized columns take equal shares of what the fixed ones leave.
void TListView::SizeAutoColumns() {
    HWND h = WindowHandle();
    const int autoCount = int(std::count_if(columns_.begin(), columns_.end(), [](auto& c) { return c.AutoSize; }));
    if (!h || autoCount == 0) return;
    RECT client;
    GetClientRect(h, &client);
    int left = client.right;
    for (const TListColumn& c : columns_)
        if (!c.AutoSize) left -= c.Width;
    // With a client width of 400, fixed columns of 100 and 150 and two auto columns: 150 left, 75
    // each. Fixed columns wider than the client give 0.
    const int share = std::max(left / autoCount, 0);
    for (int i = 0; i < ColumnsCount(); ++i)
        if (columns_[size_t(i)].AutoSize) SendMessageA(h, LVM_SETCOLUMNWIDTH, i, share);
}

TListItem* TListView::ItemsAdd(const String& caption) {
    // The index is the count before the push, so it matches the item's place in items_.
    items_.push_back(std::unique_ptr<TListItem>(new TListItem(*this, ItemsCount(), caption)));
    if (WindowHandle()) InsertItem(*items_.back());
    return items_.back().get();
}

void TListView::ItemsClear() {
    items_.clear();
    if (HWND h = WindowHandle()) SendMessageA(h, LVM_DELETEALLITEMS, 0, 0);
}

void TListView::InsertItem(const TListItem& item) {
    LVITEMA row = RowOf(item, item.caption_);
    SendMessageA(WindowHandle(), LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&row));
}

void TListView::UpdateItem(const TListItem& item) {
    LVITEMA row = RowOf(item, item.caption_);
    if (HWND h = WindowHandle()) SendMessageA(h, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&row));
}

void TListView::Dispatch(TMessage& m) {
    TWinControl::Dispatch(m);
    // After the base handles WM_SIZE, so the client rectangle read is the new one.
    if (m.Msg == WM_SIZE) SizeAutoColumns();
}

}  // namespace ui
