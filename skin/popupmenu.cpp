/*
 * Skins pop-up menus in two layers. TWinSkinPopMenu subclasses a menu's pop-up window and paints
 * its border, and on WM_PRINT its whole background, from the skin's menu-background picture.
 * TSkinMenuPainter makes menu items owner-drawn and answers measure and draw requests for them,
 * either through class-library item events or from native menu handles. The two meet through
 * currentPopup: a pop-up that paints without knowing its menu becomes current, and the next item
 * drawn binds its menu handle to it. ComposeItem then asks the skin manager for a background by
 * menu handle and draws each item off-screen over it before copying it in one BitBlt.
 */
#include "popupmenu.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "menubar.h"
#include "skindata.h"
#include "skindraw.h"
#include "skinform.h"
#include "skinmanager.h"
#include "ui/gdiobjects.h"
#include "ui/imglist.h"
#include "ui/subclass.h"

namespace skin {

namespace {

// ComposeItem offsets into the pop-up background by the same 3 pixels.
constexpr int kBorder = 3;  // the pop-up border, on every side
constexpr int kTextBuffer = 80;

// The pop-up that last painted without a bound menu and waits for the next drawn item to name it;
// cleared once bound or unsubclassed.
TWinSkinPopMenu* currentPopup = nullptr;

// The high bit of WindowsVersion marks Windows 9x.
bool Win9x() { return (WindowsVersion & 0x80000000u) != 0; }
bool NT4() { return IsNT && LOBYTE(LOWORD(WindowsVersion)) == 4; }

ui::GdiPtr<HFONT> CreateMenuFont() {
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = 340;  // the size every platform since Windows 95 accepts
    // Null when the metrics cannot be read; callers fall back through FontOrDefault.
    if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 340, &metrics, 0)) return nullptr;
    return ui::GdiPtr<HFONT>(CreateFontIndirectA(&metrics.lfMenuFont));
}

// The menu font, or the platform's GUI font when the menu font could not be made.
HGDIOBJ FontOrDefault(HFONT font) { return font ? font : GetStockObject(DEFAULT_GUI_FONT); }

void FillColour(HDC dc, const RECT& r, ui::TColor colour) {
    // The temporary brush is freed by BrushPtr after the fill.
    ui::BrushPtr brush(CreateSolidBrush(ui::ColorToRGB(colour)));
    FillRect(dc, &r, brush.get());
}

// The class library's checked-glyph background: a checker of button face and highlight.
void FillChecker(HDC dc, const RECT& r) {
    ui::TBitmap pattern;
    pattern.SetSize(8, 8);
    const COLORREF face = ui::ColorToRGB(ui::clBtnFace), light = ui::ColorToRGB(ui::clBtnHighlight);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) SetPixel(pattern.Canvas().Handle(), x, y, (x + y) % 2 ? light : face);
    ui::BrushPtr brush(CreatePatternBrush(pattern.Handle()));
    FillRect(dc, &r, brush.get());
}

// The system check mark, its black pixels in the text colour, the rest left as it is.
void DrawCheckMark(HDC dc, const RECT& g) {
    ui::BitmapPtr check(LoadBitmapA(nullptr, MAKEINTRESOURCEA(32760)));
    if (!check) return;
    BITMAP info{};
    GetObjectA(check.get(), sizeof info, &info);
    // Centred in g and moved one pixel right and down; for example g 18 wide and a bitmap 12 wide
    // give x = g.left + 4.
    const int x = g.left + (g.right - g.left - info.bmWidth) / 2 + 1, y = g.top + (g.bottom - g.top - info.bmHeight) / 2 + 1;
    ui::TMemoryDC source(check.get());
    ui::BrushPtr brush(CreateSolidBrush(ui::ColorToRGB(ui::clBtnText)));
    ui::SelectGuard selected(dc, brush.get());
    // Background and text set to white and black for the raster operation, then restored.
    const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255)), oldText = SetTextColor(dc, RGB(0, 0, 0));
    BitBlt(dc, x, y, info.bmWidth, info.bmHeight, source.Handle(), 0, 0, 0x00B8074A);  // black → brush
    SetBkColor(dc, oldBack);
    SetTextColor(dc, oldText);
}

// An item's off-screen picture, the size of its rectangle, with the menu font.
class ItemPicture {
public:
    ItemPicture(const RECT& r, HFONT font) : Rect{0, 0, r.right - r.left, r.bottom - r.top} {
        bitmap_.SetSize(Rect.right, Rect.bottom);
        // The font is selected only when the bitmap was created, and the destructor restores only
        // what was replaced.
        if (!bitmap_.Empty()) oldFont_ = SelectObject(Dc(), FontOrDefault(font));
    }
    ~ItemPicture() {
        if (oldFont_) SelectObject(Dc(), oldFont_);
    }
    ItemPicture(const ItemPicture&) = delete;
    ItemPicture& operator=(const ItemPicture&) = delete;
    bool Empty() const { return bitmap_.Empty(); }
    HDC Dc() { return bitmap_.Canvas().Handle(); }
    void CopyTo(HDC target, const RECT& r) { BitBlt(target, r.left, r.top, Rect.right, Rect.bottom, Dc(), 0, 0, SRCCOPY); }

    // The item rectangle moved to the origin, so right and bottom are its width and height.
    const RECT Rect;

private:
    ui::TBitmap bitmap_;
    HGDIOBJ oldFont_ = nullptr;
};

// A canvas on a DC with the menu font, given back as it was.
class MenuCanvas {
public:
    // The SelectGuard restores the DC's font, and the destructor detaches the canvas so it no
    // longer refers to the DC.
    MenuCanvas(HDC dc, HFONT font) : font_(dc, FontOrDefault(font)) { canvas_.SetHandle(dc); }
    ~MenuCanvas() { canvas_.SetHandle(nullptr); }
    ui::TCanvas& Canvas() { return canvas_; }

private:
    ui::SelectGuard font_;
    ui::TCanvas canvas_;
};

}  // namespace

// ---------------------------------------------------------------- sizes

SIZE RawMenuItemSize(int captionWidth, bool separator, UINT proposedHeight, int menuItemLeftWidth, bool win9x) {
    // Example: caption 50, not a separator, proposed height 15, left width 10, not 9x give {86,
    // 19}; a separator on 9x is 12 high.
    const int height = (separator ? 8 : int(proposedHeight) + 4) + (win9x ? 4 : 0);
    return {captionWidth + 26 + menuItemLeftWidth, height};
}

int MenuBarItemExtra(int menuItemLeftWidth, bool hasImages) { return menuItemLeftWidth + (hasImages ? 10 : 35); }

// Differs from the bar's extra only when there are images: 12 instead of 10.
int PopupItemExtra(int menuItemLeftWidth, bool hasImages) { return menuItemLeftWidth + (hasImages ? 12 : 35); }

// ---------------------------------------------------------------- the pop-up window

TWinSkinPopMenu::~TWinSkinPopMenu() { UnsubclassPopup(); }

TWinSkinPopMenu* TWinSkinPopMenu::CurrentPopup() { return currentPopup; }

void TWinSkinPopMenu::BindCurrentPopup(HMENU menu) {
    if (!currentPopup) return;
    // Only the first item drawn after a pop-up became current binds its menu, because current is
    // cleared at once.
    currentPopup->boundMenu_ = menu;
    currentPopup = nullptr;
}

void TWinSkinPopMenu::SubclassPopup(HWND window, TSkinData* skinData, HMENU boundMenu) {
    window_ = window;
    skinData_ = skinData;
    boundMenu_ = boundMenu;
    // The callback forwards each message to PopupWndProc; a null boundMenu leaves the pop-up
    // waiting for one.
    subclassed_ = ui::SubclassWindow(window, this, [this](HWND h, UINT msg, WPARAM w, LPARAM l) {
        return PopupWndProc(h, msg, w, l);
    });
}

// A pop-up that goes is no longer the one waiting for its menu.
void TWinSkinPopMenu::UnsubclassPopup() {
    // Cleared even when the window was never subclassed.
    if (currentPopup == this) currentPopup = nullptr;
    if (!subclassed_) return;
    // The window may already be destroyed, leaving nothing to unsubclass.
    if (IsWindow(window_)) ui::UnsubclassWindow(window_, this);
    subclassed_ = false;
    // Frees the background picture.
    background_.SetSize(0, 0);
}

LRESULT TWinSkinPopMenu::PopupCallDefault(UINT msg, WPARAM w, LPARAM l) {
    return ui::DefSubclassProc(window_, msg, w, l);
}

LRESULT TWinSkinPopMenu::PopupWndProc(HWND, UINT msg, WPARAM w, LPARAM l) {
    // Answered with 1 before the manager is checked, whether or not skinning is enabled.
    if (msg == WM_SKINQUERY) return 1;
    const TSkinManage* manager = SkinManager();
    if (!manager || !manager->Enabled) return PopupCallDefault(msg, w, l);
    switch (msg) {
        case WM_DESTROY: {
            // The original procedure handles the destroy first; the subclass goes after.
            const LRESULT r = PopupCallDefault(msg, w, l);
            UnsubclassPopup();
            return r;
        }
        case WM_NCPAINT:
            if (!CanPaint()) return PopupCallDefault(msg, w, l);
            PaintPopupBorder();
            return 0;
        case WM_PAINT: {
            // A menu window without a non-client border paints its border itself; the skin's
            // goes over it.
            const LRESULT r = PopupCallDefault(msg, w, l);
            RECT client, window;
            GetClientRect(window_, &client);
            GetWindowRect(window_, &window);
            // A client area as large as the window means no non-client border, so WM_NCPAINT
            // painted none and the skin's border is drawn over the default painting.
            if (CanPaint() && client.right == window.right - window.left && client.bottom == window.bottom - window.top)
                PaintPopupBorder();
            return r;
        }
        case WM_PRINT: return PrintPopup(w, l);
    }
    return PopupCallDefault(msg, w, l);
}

bool TWinSkinPopMenu::CanPaint() const {
    return skinData_ && !skinData_->SkinEmpty && skinData_->MenuBackground && !skinData_->MenuBackground->Image.Empty();
}

void TWinSkinPopMenu::MakeBackground(int w, int h) {
    TDataSkinObject& element = *skinData_->MenuBackground;
    // Rebuilt for the current size at every paint; a failed build leaves the background empty and
    // nothing is copied.
    auto picture = MakeNineGrid({0, 0, w, h}, element.Image, element.Margins(), 1, 1, element.Tile != 0, false);
    if (picture)
        background_.Assign(*picture);
    else
        background_.SetSize(0, 0);
}

void TWinSkinPopMenu::PaintPopupBorder() {
    HDC dc = GetWindowDC(window_);
    RECT r;
    GetWindowRect(window_, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    MakeBackground(w, h);
    // A pop-up not yet tied to a menu becomes the one the next drawn item binds.
    if (!boundMenu_) currentPopup = this;
    if (!background_.Empty()) {
        HDC source = background_.Canvas().Handle();
        // Four strips kBorder wide from the matching edges of the background: top, bottom, left
        // and right.
        BitBlt(dc, 0, 0, w, kBorder, source, 0, 0, SRCCOPY);
        BitBlt(dc, 0, h - kBorder, w, kBorder, source, 0, h - kBorder, SRCCOPY);
        BitBlt(dc, 0, kBorder, kBorder, h - kBorder, source, 0, kBorder, SRCCOPY);
        BitBlt(dc, w - kBorder, kBorder, kBorder, h - kBorder, source, w - kBorder, kBorder, SRCCOPY);
    }
    ReleaseDC(window_, dc);
}

LRESULT TWinSkinPopMenu::PrintPopup(WPARAM w, LPARAM l) {
    if (!CanPaint()) return PopupCallDefault(WM_PRINT, w, l);
    if (!boundMenu_) currentPopup = this;
    RECT r;
    if (!GetWindowRect(window_, &r)) return PopupCallDefault(WM_PRINT, w, l);
    const int width = r.right - r.left, height = r.bottom - r.top;
    // For WM_PRINT, wParam carries the DC to print into.
    auto dc = reinterpret_cast<HDC>(w);
    ui::RegionPtr clip(CreateRectRgn(kBorder, kBorder, width - kBorder, height - kBorder));
    MakeBackground(width, height);
    // The whole background goes down first; the clip region then keeps the default printing inside
    // the border, and transparent mode keeps text from filling over the background.
    if (!background_.Empty()) BitBlt(dc, 0, 0, width, height, background_.Canvas().Handle(), 0, 0, SRCCOPY);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    SelectClipRgn(dc, clip.get());
    const LRESULT result = PopupCallDefault(WM_PRINT, w, l);
    SelectClipRgn(dc, nullptr);
    SetBkMode(dc, oldMode);
    return result;
}

// ---------------------------------------------------------------- the items of one window

TSkinMenuPainter::TSkinMenuPainter(TWinSkinForm& frame) : frame_(frame), menuFont_(CreateMenuFont()) {}

TSkinMenuPainter::~TSkinMenuPainter() {
    // Switched off only while the form still exists and is not being destroyed.
    if (frame_.Form && !frame_.Form->Destroying()) SetPopupMenusOwnerDraw(false);
}

void TSkinMenuPainter::BindPopupItem(ui::TMenuItem& item) {
    // The handlers capture this painter; SetPopupMenusOwnerDraw(false) takes them away again.
    item.OnMeasureItem = [this](ui::TObject* sender, ui::TCanvas& canvas, int& width, int& height) {
        MeasurePopupItem(*static_cast<ui::TMenuItem*>(sender), canvas, width, height);
    };
    item.OnDrawItem = [this](ui::TObject* sender, ui::TCanvas& canvas, RECT r, bool selected) {
        DrawSkinMenuItem(*static_cast<ui::TMenuItem*>(sender), canvas, r, selected);
    };
}

namespace {

void ForEachItem(ui::TMenuItem& root, const std::function<void(ui::TMenuItem&)>& f) {
    // Depth first, each item before its children.
    for (int i = 0; i < root.Count(); ++i) {
        f(*root.Items(i));
        ForEachItem(*root.Items(i), f);
    }
}

}  // namespace

// Switching off takes the skin's events from every item, so that none is left pointing at a
// window that is no longer skinned.
void TSkinMenuPainter::SetPopupMenusOwnerDraw(bool on) {
    if (!frame_.Form) return;
    const TSkinData& data = *frame_.SkinData;
    for (ui::TComponent* c : frame_.Form->Components()) {
        auto* menu = dynamic_cast<ui::TPopupMenu*>(c);
        // Skips menus when the skin has no pop-up menu element, and menus whose Tag modulo 100
        // equals DisableTag: Tag 205 with DisableTag 5 is skipped.
        if (!menu || !data.Has(xcPopupMenu) || menu->Tag() % 100 == data.DisableTag) continue;
        menu->SetOwnerDraw(on);
        ForEachItem(menu->Items(), [&](ui::TMenuItem& item) {
            if (!on) {
                item.OnDrawItem = nullptr;
                item.OnMeasureItem = nullptr;
            } else if (!item.OnDrawItem) {
                BindPopupItem(item);
            }
        });
    }
}

ui::TMenuItem* TSkinMenuPainter::FormMenuItem(UINT command) const {
    ui::TMenu* menu = frame_.MenuBar ? frame_.MenuBar->VCLMenu : nullptr;
    // Found only in the class-library menu of the frame's bar, by command.
    return menu ? menu->FindItem(command, ui::fkCommand) : nullptr;
}

bool TSkinMenuPainter::MeasureMenuItem(ui::TMessage& m) {
    auto& mis = *reinterpret_cast<MEASUREITEMSTRUCT*>(m.LParam);
    // False leaves the message to other handlers.
    if (mis.CtlType != ODT_MENU || !frame_.NativeMenu) return false;
    ui::TMenuItem* item = frame_.Form ? FormMenuItem(mis.itemID) : nullptr;
    if (!item) {
        // An item unknown to the class-library menu is measured from the native menu's text.
        MeasureRawMenuItem(mis);
        return true;
    }
    HDC dc = GetWindowDC(frame_.Handle);
    {
        MenuCanvas canvas(dc, MenuFont());
        int width = int(mis.itemWidth), height = int(mis.itemHeight);
        MeasureMenuBarItem(*item, canvas.Canvas(), width, height);
        // Clamped so that a negative result becomes 0 rather than wrapping.
        mis.itemWidth = UINT(std::max(width, 0));
        mis.itemHeight = UINT(std::max(height, 0));
    }
    ReleaseDC(frame_.Handle, dc);
    m.Result = TRUE;
    return true;
}

void TSkinMenuPainter::MeasureRawMenuItem(MEASUREITEMSTRUCT& mis) {
    char caption[kTextBuffer + 1] = {};
    // Read by command from the bar's open submenu; an empty caption is measured as a separator.
    GetMenuStringA(frame_.OpenSubmenu, mis.itemID, caption, kTextBuffer, MF_BYCOMMAND);
    HDC dc = GetWindowDC(frame_.Handle);
    SIZE text{};
    {
        ui::SelectGuard font(dc, FontOrDefault(MenuFont()));
        GetTextExtentPoint32A(dc, caption, int(strlen(caption)), &text);
    }
    ReleaseDC(frame_.Handle, dc);
    const TDataSkinObject* element = frame_.SkinData->MenuItem.get();
    const SIZE size = RawMenuItemSize(text.cx, caption[0] == 0, mis.itemHeight, element ? element->LeftWidth : 0, Win9x());
    mis.itemWidth = UINT(size.cx);
    mis.itemHeight = UINT(size.cy);
}

void TSkinMenuPainter::MeasureMenuBarItem(ui::TMenuItem& item, ui::TCanvas& canvas, int& width, int& height) {
    // The class library's own size, widened by the skin's extra.
    item.DefaultMeasure(canvas, width, height);
    const ui::TMenu* menu = item.Menu();
    const TDataSkinObject* element = frame_.SkinData->MenuItem.get();
    width += MenuBarItemExtra(element ? element->LeftWidth : 0, menu && menu->Images());
}

void TSkinMenuPainter::MeasurePopupItem(ui::TMenuItem& item, ui::TCanvas&, int& width, int&) {
    const ui::TMenu* menu = item.Menu();
    const TDataSkinObject* element = frame_.SkinData->MenuItem.get();
    // Only the width grows; the height is left as proposed.
    width += PopupItemExtra(element ? element->LeftWidth : 0, menu && menu->Images());
}

bool TSkinMenuPainter::DrawMenuItemMessage(ui::TMessage& m) {
    const auto& dis = *reinterpret_cast<const DRAWITEMSTRUCT*>(m.LParam);
    // False on NT 4 for an MDI parent, leaving the message to others.
    if (dis.CtlType != ODT_MENU || !frame_.NativeMenu || (frame_.Kind == wkMDIParent && NT4())) return false;
    // For a menu item, hwndItem carries the menu handle, which binds any waiting pop-up.
    TWinSkinPopMenu::BindCurrentPopup(reinterpret_cast<HMENU>(dis.hwndItem));
    MenuCanvas canvas(dis.hDC, MenuFont());
    if (frame_.Form)
        DrawFormMenuItem(dis, canvas.Canvas());
    else
        DrawRawMenuItem(dis, canvas.Canvas());
    m.Result = TRUE;
    return true;
}

void TSkinMenuPainter::DrawFormMenuItem(const DRAWITEMSTRUCT& dis, ui::TCanvas& canvas) {
    ui::TMenuItem* item = FormMenuItem(dis.itemID);
    if (!item) {
        DrawRawMenuItem(dis, canvas);
        return;
    }
    const bool selected = dis.itemState & ODS_SELECTED;
    if (frame_.SkinData->MenuItem)
        DrawSkinMenuItem(*item, canvas, dis.rcItem, selected);
    else
        DrawPlainMenuItem(*item, canvas, selected, dis.rcItem);
}

void TSkinMenuPainter::DrawRawMenuItem(const DRAWITEMSTRUCT& dis, ui::TCanvas& canvas) {
    const auto menu = reinterpret_cast<HMENU>(dis.hwndItem);
    // A temporary item built from the native menu, destroyed after drawing.
    std::unique_ptr<ui::TMenuItem> item = MenuItemFromHandle(menu, dis.itemID);
    DrawRawSkinMenuItem(menu, *item, dis.itemState & ODS_SELECTED, dis.rcItem, canvas);
}

std::unique_ptr<ui::TMenuItem> TSkinMenuPainter::MenuItemFromHandle(HMENU menu, UINT id) {
    char text[kTextBuffer + 1] = {};
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE | MIIM_TYPE;
    info.dwTypeData = text;
    info.cch = kTextBuffer;
    // By command, since the draw request names the item by its identifier.
    GetMenuItemInfoA(menu, id, FALSE, &info);
    auto item = std::make_unique<ui::TMenuItem>(nullptr);
    char caption[kTextBuffer + 1] = {};
    GetMenuStringA(menu, id, caption, kTextBuffer, MF_BYCOMMAND);
    // An empty caption becomes "-", which DrawMenuText draws as an etched line.
    item->SetCaption(caption[0] ? caption : "-");
    item->SetEnabled(!(info.fState & (MF_GRAYED | MF_DISABLED)));
    item->SetChecked(info.fState & MFS_CHECKED);
    return item;
}

// Only the type changes: the item keeps its text, where measuring and drawing read it back.
void TSkinMenuPainter::MakeMenuOwnerDraw(HMENU menu) {
    for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_SUBMENU;
        // Items whose information cannot be read are skipped.
        if (!GetMenuItemInfoA(menu, UINT(i), TRUE, &info)) continue;
        // The mask is narrowed so that only the type is written back; OR keeps the other type
        // bits.
        info.fMask = MIIM_FTYPE;
        info.fType |= MFT_OWNERDRAW;
        SetMenuItemInfoA(menu, UINT(i), TRUE, &info);
        // Recurses so nested submenus are owner-drawn too.
        if (info.hSubMenu) MakeMenuOwnerDraw(info.hSubMenu);
    }
}

// ---------------------------------------------------------------- painting an item

void TSkinMenuPainter::DrawSkinMenuItem(ui::TMenuItem& item, ui::TCanvas& canvas, const RECT& r, bool selected) {
    if (!frame_.SkinData->MenuItem) {
        DrawPlainMenuItem(item, canvas, selected, r);
        return;
    }
    HMENU parentMenu = item.Parent() ? item.Parent()->Handle() : nullptr;
    // The parent menu's handle binds any pop-up still waiting for its menu.
    if (item.Parent()) TWinSkinPopMenu::BindCurrentPopup(parentMenu);
    ComposeItem(parentMenu, item, canvas.Handle(), r, selected, true);
}

void TSkinMenuPainter::DrawRawSkinMenuItem(HMENU menu, ui::TMenuItem& item, bool selected, const RECT& r, ui::TCanvas& canvas) {
    if (!frame_.SkinData->MenuItem) {
        DrawPlainMenuItem(item, canvas, selected, r);
        return;
    }
    ComposeItem(menu, item, canvas.Handle(), r, selected, false);
}

// The item is composed off-screen over the pop-up's background and copied in one step. A
// separator of a class-library menu is frame 2 of the strip; a plain one gets frame 1 and an
// etched line.
void TSkinMenuPainter::ComposeItem(HMENU menu, ui::TMenuItem& item, HDC target, const RECT& r, bool selected,
                                   bool skinSeparator) {
    ItemPicture picture(r, MenuFont());
    if (picture.Empty()) return;
    HDC dc = picture.Dc();
    const int w = picture.Rect.right, h = picture.Rect.bottom;
    const TSkinManage* manager = SkinManager();
    ui::TBitmap* background = manager ? manager->PopupBackground(menu) : nullptr;
    if (background && !background->Empty())
        BitBlt(dc, 0, 0, w, h, background->Canvas().Handle(), r.left + 3, r.top + 3, SRCCOPY);
    else
        FillColour(dc, picture.Rect, frame_.SkinData->Colours.Menu);
    // Only class-library items are drawn as skin separators; a native line item goes through the
    // ordinary path and DrawMenuText's etched line.
    const bool separator = item.IsLine() && skinSeparator;
    if (!separator) {
        TDataSkinObject& element = *frame_.SkinData->MenuItem;
        // Frame 4 of the 5 for a selected item, frame 1 otherwise.
        DrawNineGrid(dc, picture.Rect, element.Image, element.Margins(), selected ? 4 : 1, 5, element.Trans == 1,
                     element.Tile != 0, false);
        DrawMenuItemContent(item, dc, selected, picture.Rect);
    }
    picture.CopyTo(target, r);
    // A separator is drawn straight onto the target after its background has been copied.
    if (separator) {
        ui::TCanvas canvas;
        canvas.SetHandle(target);
        DrawMenuSeparator(canvas, r);
        canvas.SetHandle(nullptr);
    }
}

void TSkinMenuPainter::DrawPlainMenuItem(ui::TMenuItem& item, ui::TCanvas& canvas, bool selected, const RECT& r) {
    ItemPicture picture(r, MenuFont());
    if (picture.Empty()) return;
    FillColour(picture.Dc(), picture.Rect, selected ? frame_.SkinData->Colours.Hilight : frame_.SkinData->Colours.Menu);
    DrawMenuItemContent(item, picture.Dc(), selected, picture.Rect);
    picture.CopyTo(canvas.Handle(), r);
}

void TSkinMenuPainter::DrawMenuSeparator(ui::TCanvas& canvas, const RECT& r) {
    TDataSkinObject& element = *frame_.SkinData->MenuItem;
    // The picture holds 5 frames side by side; a picture 100 wide gives frames 20 wide, the
    // separator being the second.
    const int fw = element.Image.Width() / 5, fh = element.Image.Height();
    const int w = r.right - r.left, h = r.bottom - r.top;
    // When the picture is taller than the item, its bottom h rows are used.
    const int y0 = fh > h ? fh - h : 0, l = element.LeftWidth, ri = element.RightWidth;
    ui::TBitmap picture;
    picture.SetSize(w, h);
    if (picture.Empty() || element.Image.Empty()) return;
    HDC dc = picture.Canvas().Handle(), source = element.Image.Canvas().Handle();
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, 0, 0, l, h, source, fw, y0, l, fh - y0, SRCCOPY);
    StretchBlt(dc, w - ri, 0, ri, h, source, 2 * fw - ri, y0, ri, fh - y0, SRCCOPY);
    // Left and right ends are copied at their own widths and the middle is stretched to fill
    // between them.
    StretchBlt(dc, l, 0, w - ri - l, h, source, fw + l, y0, fw - ri - l, fh - y0, SRCCOPY);
    // Pixels in the skin key colour are left out.
    DrawTransparent(canvas.Handle(), r, picture, SkinKeyColour);
}

void TSkinMenuPainter::DrawGlyph(ui::TMenuItem& item, HDC dc, const RECT& g) {
    const ui::TMenu* menu = item.Menu();
    ui::TImageList* images = menu ? menu->Images() : nullptr;
    // An image is used only when its index lies in the list; a checked item with an image gets the
    // checker and a sunken edge instead of the check mark.
    if (images && item.ImageIndex() >= 0 && item.ImageIndex() < images->Count()) {
        if (item.Checked()) {
            FillChecker(dc, g);
            RECT edge = g;
            DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
        }
        HICON icon = images->GetIcon(item.ImageIndex());
        if (item.Enabled())
            DrawIconEx(dc, g.left, g.top, icon, images->Width(), images->Height(), 0, nullptr, DI_NORMAL);
        else
            DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, g.left, g.top, images->Width(),
                       images->Height(), DST_ICON | DSS_DISABLED);
        return;
    }
    if (item.Checked()) DrawCheckMark(dc, g);
}

void TSkinMenuPainter::DrawMenuItemContent(ui::TMenuItem& item, HDC dc, bool selected, const RECT& r) {
    const ui::TMenu* menu = item.Menu();
    if (!menu && frame_.MenuBar) menu = frame_.MenuBar->VCLMenu;
    const ui::TImageList* images = menu ? menu->Images() : nullptr;
    // The glyph square is the image width, or 16 without images, and at least 16 for a checked
    // item.
    int s = images ? images->Width() : 16;
    if (item.Checked()) s = std::max(s, 16);
    const TDataSkinObject* element = frame_.SkinData->MenuItem.get();
    RECT g{r.left + 1 + (element ? element->LeftWidth : 0), r.top + 1, 0, r.top + 1 + s};
    g.right = g.left + s;
    if (item.IsLine())
        g.left = g.right = 0;
    else
        DrawGlyph(item, dc, g);
    RECT c{g.right + 3, r.top, r.right - 1, r.bottom};
    const RECT s0 = c;
    DrawMenuText(item, dc, DT_EXPANDTABS | DT_SINGLELINE | DT_CALCRECT | DT_NOCLIP, selected, c, item.Caption());
    // The first pass only measures; the text is then centred vertically, for example 20 pixels of
    // space and a 14-pixel line move it down 3.
    OffsetRect(&c, 0, ((s0.bottom - s0.top) - (c.bottom - c.top)) / 2);
    DrawMenuText(item, dc, DT_EXPANDTABS | DT_SINGLELINE, selected, c, item.Caption());
    if (!item.ShortCut()) return;
    c.left = c.right;
    // The shortcut is right-aligned between the end of the caption and 10 pixels before the right
    // edge.
    c.right = s0.right - 10;
    DrawMenuText(item, dc, DT_EXPANDTABS | DT_SINGLELINE | DT_RIGHT, selected, c, ui::ShortCutToText(item.ShortCut()));
}

void TSkinMenuPainter::DrawMenuText(ui::TMenuItem& item, HDC dc, UINT format, bool selected, RECT& r, std::string text) {
    // An empty caption or a lone "&" is measured as a space, so it still gets a line's height.
    if ((format & DT_CALCRECT) && (text.empty() || text == "&")) text += ' ';
    if (text == "-") {
        if (format & DT_CALCRECT) return;
        RECT line{r.left, r.top + 4, r.right, r.bottom};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        return;
    }
    const TSkinColours& colours = frame_.SkinData->Colours;
    ui::TColor colour;
    if (item.Enabled())
        colour = selected ? colours.HilightText : colours.MenuText;
    else
        colour = colours.ButtonShadow == colours.MenuText ? ui::clBtnShadow : colours.ButtonShadow;
    ui::GdiPtr<HFONT> bold;
    HGDIOBJ oldFont = nullptr;
    if (item.Default()) {
        LOGFONTA font{};
        GetObjectA(GetCurrentObject(dc, OBJ_FONT), sizeof font, &font);
        font.lfWeight = FW_BOLD;
        // A default item is drawn in a bold copy of the current font; the old font is selected
        // back before GdiPtr frees the bold one.
        bold.reset(CreateFontIndirectA(&font));
        oldFont = SelectObject(dc, bold.get());
    }
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, ui::ColorToRGB(colour));
    DrawTextA(dc, text.c_str(), int(text.size()), &r, format);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    if (oldFont) SelectObject(dc, oldFont);
}

}  // namespace skin
