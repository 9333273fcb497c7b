// The class library's controls of the updater's wizard: list view with state pictures, image
// list cut from a bitmap, list box, notebook and gauge.
#include <doctest.h>

#include <windows.h>
#include <commctrl.h>

#include <memory>

#include "test_support.h"
#include "ui/forms.h"
#include "ui/gauges.h"
#include "ui/imglist.h"
#include "ui/listbox.h"
#include "ui/listview.h"
#include "ui/notebook.h"

using namespace ui;

namespace {

// The form is 500 x 400. Added controls are owned by the form and placed in its window, so they go
// when the form goes.
class TestForm {
public:
    TestForm() { form_->SetBounds(40, 40, 500, 400); }
    TForm& Form() { return *form_; }

    template <class T>
    T* Add(int left, int top, int width, int height) {
        // The form is the owner; SetParent puts the control inside the form's window.
        T* c = new T(form_.get());
        c->SetBounds(left, top, width, height);
        c->SetParent(form_.get());
        return c;
    }

private:
    std::unique_ptr<TForm> form_{new TForm(nullptr)};
};

// Three 16 x 16 pictures side by side: red, green, blue, each with a fuchsia corner.
std::unique_ptr<TBitmap> Strip() {
    // Red covers x 0–15, green x 16–31 and blue x 32–47. Each picture's top-left 4 x 4 square is
    // fuchsia.
    auto strip = std::make_unique<TBitmap>();
    strip->SetSize(48, 16);
    const TColor colors[] = {clRed, clGreen, clBlue};
    for (int i = 0; i < 3; ++i) {
        strip->Canvas().Brush().SetColor(colors[i]);
        strip->Canvas().FillRect({i * 16, 0, i * 16 + 16, 16});
        strip->Canvas().Brush().SetColor(clFuchsia);
        strip->Canvas().FillRect({i * 16, 0, i * 16 + 4, 4});
    }
    return strip;
}

// The colour at (x, y) of what an icon draws over white.
COLORREF IconPixel(HICON icon, int x, int y) {
    // A white background means any pixel the icon's mask leaves out reads as white.
    TBitmap b;
    b.SetSize(16, 16);
    b.Canvas().Brush().SetColor(clWhite);
    b.Canvas().FillRect({0, 0, 16, 16});
    DrawIconEx(b.Canvas().Handle(), 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL);
    return GetPixel(b.Canvas().Handle(), x, y);
}

// Reads the first column's text into a zeroed 64-byte buffer. Longer text is cut off.
String RowText(HWND list, int row) {
    char text[64] = {};
    LVITEMA item{};
    item.iSubItem = 0;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    return text;
}

// Only the state-picture bits of the item's state. INDEXTOSTATEIMAGEMASK(n) puts n in those bits,
// and 0 means no state picture.
UINT RowState(HWND list, int row) {
    return UINT(SendMessageA(list, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK));
}

}  // namespace

TEST_CASE("image list cuts a strip into masked pictures and serves them as one list") {
    TImageList images(nullptr);
    auto strip = Strip();
    // AddMasked returns the index of the first picture it adds; the 48-pixel strip yields three 16
    // x 16 pictures.
    CHECK(images.AddMasked(*strip, clFuchsia) == 0);
    REQUIRE(images.Count() == 3);
    // The centres show each picture's own colour. Point (1,1) of picture 1 lies in the fuchsia
    // corner, which the mask removes, so it reads white.
    CHECK(IconPixel(images.GetIcon(0), 8, 8) == RGB(255, 0, 0));
    CHECK(IconPixel(images.GetIcon(2), 8, 8) == RGB(0, 0, 255));
    CHECK(IconPixel(images.GetIcon(1), 1, 1) == RGB(255, 255, 255));
    CHECK(ImageList_GetImageCount(images.Handle()) == 3);
    // The strip itself is left as it was.
    CHECK(GetPixel(strip->Canvas().Handle(), 1, 1) == RGB(255, 0, 255));

    // The platform's list follows every change under the same handle.
    const HIMAGELIST handle = images.Handle();
    // Adds a fourth picture through the icon route.
    images.AddIcon(CopyIcon(images.GetIcon(0)));
    CHECK(images.Handle() == handle);
    CHECK(ImageList_GetImageCount(handle) == 4);
    images.Clear();
    CHECK(ImageList_GetImageCount(handle) == 0);
    TBitmap empty;
    // An empty bitmap gives no pictures to cut, and AddMasked must throw.
    CHECK_THROWS_AS(images.AddMasked(empty, clFuchsia), Exception);
}

TEST_CASE("list view rows and state pictures, before and after its window") {
    TestForm f;
    auto* images = new TImageList(&f.Form());
    auto strip = Strip();
    images->AddMasked(*strip, clFuchsia);
    auto* list = f.Add<TListView>(10, 10, 300, 150);
    // The column is given width 50 and a true flag. The check below expects its width to equal the
    // control's full client width instead.
    list->ColumnsAdd({"文件名", 50, true});
    list->SetStateImages(images);
    // These rows are added before the window exists, so creating the window must carry them over.
    list->ItemsAdd("waiting");
    // State index 0 shows as INDEXTOSTATEIMAGEMASK(1): the control counts state pictures from 1
    // and uses 0 for none. The row given no index reads 0.
    list->ItemsAdd("busy")->SetStateIndex(0);
    CHECK(list->ClassName() == "TListView");
    CHECK(list->InheritsFrom("TCustomListView"));

    // Handle() creates the window.
    HWND h = list->Handle();
    REQUIRE(h != nullptr);
    CHECK((GetWindowLongA(h, GWL_STYLE) & LVS_TYPEMASK) == LVS_REPORT);
    CHECK(SendMessageA(h, LVM_GETITEMCOUNT, 0, 0) == 2);
    CHECK(RowText(h, 0) == "waiting");
    CHECK(RowState(h, 0) == 0);
    CHECK(RowState(h, 1) == INDEXTOSTATEIMAGEMASK(1));
    CHECK(reinterpret_cast<HIMAGELIST>(SendMessageA(h, LVM_GETIMAGELIST, LVSIL_STATE, 0)) == images->Handle());
    RECT client;
    GetClientRect(h, &client);
    CHECK(SendMessageA(h, LVM_GETCOLUMNWIDTH, 0, 0) == client.right);

    // Once the window exists, changes reach it at once: index 2 reads as mask 3, and row 1 changes
    // from index 0 to 1, which reads as mask 2.
    TListItem* done = list->ItemsAdd("done");
    done->SetStateIndex(2);
    list->Item(1)->SetCaption("fetched");
    list->Item(1)->SetStateIndex(1);
    CHECK(RowState(h, 2) == INDEXTOSTATEIMAGEMASK(3));
    CHECK(RowText(h, 1) == "fetched");
    CHECK(RowState(h, 1) == INDEXTOSTATEIMAGEMASK(2));

    // RecreateWnd destroys and rebuilds the window, so the new handle is read again. Rows and
    // their state pictures must survive.
    list->RecreateWnd();
    h = list->WindowHandle();
    CHECK(SendMessageA(h, LVM_GETITEMCOUNT, 0, 0) == 3);
    CHECK(RowState(h, 2) == INDEXTOSTATEIMAGEMASK(3));
    CHECK(RowText(h, 2) == "done");

    list->ItemsClear();
    CHECK(list->ItemsCount() == 0);
    CHECK(SendMessageA(h, LVM_GETITEMCOUNT, 0, 0) == 0);

    // The image list belongs to the form, yet deleting it must clear the list view's reference and
    // the control's state list.
    delete images;
    CHECK(list->StateImages() == nullptr);
    CHECK(SendMessageA(h, LVM_GETIMAGELIST, LVSIL_STATE, 0) == 0);
}

TEST_CASE("list box lines, selection and click") {
    TestForm f;
    auto* box = f.Add<TListBox>(10, 10, 200, 100);
    // With 12-pixel lines, y = 18 falls on the second line (12–23).
    box->SetItemHeight(12);
    box->ItemsAdd("first");
    box->ItemsAdd("second");
    box->SetItemIndex(0);
    int clicks = 0;
    box->OnClick = [&](TObject*) { ++clicks; };

    HWND h = box->Handle();
    CHECK(SendMessageA(h, LB_GETCOUNT, 0, 0) == 2);
    CHECK(SendMessageA(h, LB_GETITEMHEIGHT, 0, 0) == 12);
    CHECK(box->ItemIndex() == 0);
    char text[32] = {};
    SendMessageA(h, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
    CHECK(String(text) == "second");

    // A click on the second line selects it and is the control's click.
    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 12 + 6));
    SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(5, 12 + 6));
    // Lets the control's notification be handled before the check.
    testing::PumpMessages(20);
    CHECK(box->ItemIndex() == 1);
    CHECK(clicks == 1);
    // Selecting from code is no click.
    box->SetItemIndex(0);
    CHECK(clicks == 1);

    // The selection and the lines must survive the rebuilt window.
    box->RecreateWnd();
    CHECK(box->ItemIndex() == 0);
    CHECK(SendMessageA(box->WindowHandle(), LB_GETCOUNT, 0, 0) == 2);
    box->ItemsClear();
    // Clearing the lines drops the selection to -1.
    CHECK(box->ItemIndex() == -1);
    CHECK(box->Items().Count() == 0);
    CHECK(SendMessageA(box->WindowHandle(), LB_GETCOUNT, 0, 0) == 0);
    // 5 is past the end of an empty box, so the index stays at -1.
    box->SetItemIndex(5);
    CHECK(box->ItemIndex() == -1);
}

TEST_CASE("notebook shows one page at a time and tells when it turns") {
    TestForm f;
    auto* book = f.Add<TNotebook>(10, 10, 300, 200);
    TPage* first = book->AddPage("Default");
    TPage* second = book->AddPage("nextpage");
    int changes = 0;
    book->OnPageChanged = [&](TObject*) { ++changes; };
    // Creates the windows so the pages' visibility can be checked.
    book->Handle();
    CHECK(book->PageIndex() == 0);
    CHECK(first->Visible());
    CHECK_FALSE(second->Visible());
    CHECK(first->Owner() == book);
    // Each page fills the notebook's client area.
    CHECK(first->Width() == book->ClientWidth());
    CHECK(first->Height() == book->ClientHeight());

    book->SetPageIndex(1);
    CHECK(changes == 1);
    CHECK(second->Visible());
    // The page is shown exactly as far as the notebook itself is.
    CHECK(IsWindowVisible(second->WindowHandle()) == IsWindowVisible(book->WindowHandle()));
    CHECK_FALSE(first->Visible());
    CHECK(second->Width() == book->ClientWidth());
    // Setting the current index again fires no event, and 2 and -1 lie outside the two pages and
    // are ignored.
    book->SetPageIndex(1);
    book->SetPageIndex(2);
    book->SetPageIndex(-1);
    CHECK(changes == 1);
    CHECK(book->PageIndex() == 1);
}

TEST_CASE("gauge keeps its progress in range and paints the done part in its fore colour") {
    TestForm f;
    auto* gauge = f.Add<TGauge>(10, 10, 200, 20);
    gauge->SetForeColor(clBlue);
    gauge->SetBackColor(0xF0FBFF);
    struct Case {
        int min, max, progress, shown, percent;
    };
    // Progress is clamped into [min, max]. The percent is (progress − min) × 100 / (max − min),
    // truncated: 1999 of 2000 gives 99. When min equals max, progress sits at 10 and the percent
    // is 0.
    const Case cases[] = {
        {0, 100, 50, 50, 50}, {0, 100, 150, 100, 100}, {0, 100, -5, 0, 0},
        {0, 2000, 1000, 1000, 50}, {0, 2000, 1999, 1999, 99}, {10, 10, 3, 10, 0},
    };
    for (const Case& c : cases) {
        // The min goes back to 0 before the max is set, so each case's max is set against a min of
        // 0, whatever the previous case left.
        gauge->SetMinValue(0);
        gauge->SetMaxValue(c.max);
        gauge->SetMinValue(c.min);
        gauge->SetProgress(c.progress);
        CHECK(gauge->Progress() == c.shown);
        CHECK(gauge->PercentDone() == c.percent);
    }

    gauge->SetMinValue(0);
    gauge->SetMaxValue(100);
    gauge->SetProgress(50);
    TBitmap picture;
    picture.SetSize(200, 20);
    // At 50 % of a 200-pixel width, x = 20 falls in the done part and x = 180 in the rest.
    gauge->PaintTo(picture.Canvas().Handle());
    CHECK(GetPixel(picture.Canvas().Handle(), 20, 4) == RGB(0, 0, 255));
    // 0xF0FBFF keeps red in its low byte, so GetPixel reads it as RGB(0xFF, 0xFB, 0xF0).
    CHECK(GetPixel(picture.Canvas().Handle(), 180, 4) == RGB(0xFF, 0xFB, 0xF0));
    // A new max below the progress pulls the progress down with it: at 50 it stays 50, at 20 it
    // becomes 20.
    gauge->SetMaxValue(50);
    CHECK(gauge->Progress() == 50);
    gauge->SetMaxValue(20);
    CHECK(gauge->Progress() == 20);
}
