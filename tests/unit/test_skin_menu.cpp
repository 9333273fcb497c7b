/*
 * Tests the skin's menu painting. It covers item sizes for raw and class-library menu items,
 * shortcut texts, turning a plain menu owner-drawn, menu bar layout, Alt accelerators and item
 * lookup. It also checks that the frame's hot object and the current pop-up are cleared when what
 * they point at goes. PaintingFrame supplies a frame without a window whose skin has only a
 * MenuItem element, and ScreenCanvas supplies a screen device context to measure text on.
 */
#include <doctest.h>

#include "skin/menubar.h"
#include "skin/popupmenu.h"
#include "skin/skindata.h"
#include "skin/skinform.h"
#include "skin/skinmanager.h"
#include "test_skin_support.h"
#include "ui/imglist.h"

namespace {

// A frame without a window, with a skin whose MenuItem element has the given left end.
struct PaintingFrame {
    // data is declared before frame, so it is built first and destroyed last, which keeps
    // frame.SkinData valid for the frame's whole life.
    explicit PaintingFrame(int menuItemLeftWidth) : data(nullptr), frame(nullptr) {
        data.MenuItem = std::make_unique<skin::TDataSkinObject>();
        data.MenuItem->LeftWidth = menuItemLeftWidth;
        frame.SkinData = &data;
    }
    skin::TSkinData data;
    skin::TWinSkinForm frame;
};

// A screen canvas for measuring.
struct ScreenCanvas {
    ScreenCanvas() : dc(GetDC(nullptr)) { canvas.SetHandle(dc); }
    ~ScreenCanvas() {
        // The handle is taken back from the canvas before ReleaseDC, so the canvas never holds a
        // released device context.
        canvas.SetHandle(nullptr);
        ReleaseDC(nullptr, dc);
    }
    HDC dc;
    ui::TCanvas canvas;
};

}  // namespace

TEST_CASE("menu items: sizes of plain items") {
    struct Case {
        const char* what;
        int captionWidth;
        bool separator;
        UINT proposed;
        int leftWidth;
        bool win9x;
        SIZE expected;
    };
    // Width is the caption plus 26 plus the MenuItem left end: 40 + 26 = 66, or 75 with a left end
    // of 9. A proposed height of 15 comes out 19, or 23 on Windows 9x, while separators are 8 or
    // 12 high.
    const Case cases[] = {
        {"a caption 40 wide", 40, false, 15, 0, false, {66, 19}},
        {"plus the MenuItem picture's left end", 40, false, 15, 9, false, {75, 19}},
        {"a separator is 8 high", 0, true, 15, 0, false, {26, 8}},
        {"and 12 on Windows 9x", 0, true, 15, 0, true, {26, 12}},
        {"an item on Windows 9x is 4 higher", 40, false, 15, 0, true, {66, 23}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        const SIZE s = skin::RawMenuItemSize(c.captionWidth, c.separator, c.proposed, c.leftWidth, c.win9x);
        CHECK(s.cx == c.expected.cx);
        CHECK(s.cy == c.expected.cy);
    }
}

TEST_CASE("menu items: class-library items are wider than their own measure") {
    struct Case {
        const char* what;
        bool popup, images;
        int extra;
    };
    // The 9 in every extra is the MenuItem left end that PaintingFrame(9) sets. The rest is 35
    // without images and 10 or 12 with them, for a main-menu or pop-up item.
    const Case cases[] = {
        {"a main-menu item without images", false, false, 35 + 9},
        {"a main-menu item with images", false, true, 10 + 9},
        {"a pop-up item without images", true, false, 35 + 9},
        {"a pop-up item with images", true, true, 12 + 9},
    };
    ScreenCanvas screen;
    for (const Case& c : cases) {
        CAPTURE(c.what);
        PaintingFrame painting(9);
        // images is declared before menu, so the menu that points at it is destroyed first.
        ui::TImageList images(nullptr);
        ui::TPopupMenu menu(nullptr);
        if (c.images) menu.SetImages(&images);
        auto* item = new ui::TMenuItem(&menu);
        item->SetCaption("&Open file");
        item->SetShortCut(ui::ShortCut('O', ui::scCtrl));
        menu.Items().Add(item);
        int ownWidth = 0, ownHeight = 0;
        item->DefaultMeasure(screen.canvas, ownWidth, ownHeight);
        int width = 0, height = 0;
        if (c.popup) {
            // A pop-up item is measured through its own MeasureItem once it is bound to the
            // painter, and a main-menu item by the painter directly. Both must keep the class
            // library's height.
            painting.frame.MenuPainter().BindPopupItem(*item);
            item->MeasureItem(screen.canvas, width, height);
        } else {
            painting.frame.MenuPainter().MeasureMenuBarItem(*item, screen.canvas, width, height);
        }
        CHECK(width == ownWidth + c.extra);
        CHECK(height == ownHeight);
    }
}

TEST_CASE("menu items: the class library's measure counts caption and shortcut; a separator is half a line") {
    ScreenCanvas screen;
    ui::TMenuItem item(nullptr);
    item.SetCaption("&Copy");
    int plain = 0, height = 0;
    item.DefaultMeasure(screen.canvas, plain, height);
    item.SetShortCut(ui::ShortCut('C', ui::scCtrl));
    int withShortCut = 0;
    item.DefaultMeasure(screen.canvas, withShortCut, height);
    // The shortcut adds more than its own text width, so a gap lies between caption and shortcut.
    CHECK(withShortCut > plain + screen.canvas.TextWidth("Ctrl+C"));
    item.SetCaption("-");
    int w = 0, h = 0;
    // A caption of "-" is a separator, with no width and half the SM_CYMENU height.
    item.DefaultMeasure(screen.canvas, w, h);
    CHECK(w == 0);
    CHECK(h == GetSystemMetrics(SM_CYMENU) / 2);
}

TEST_CASE("menu items: shortcut texts") {
    CHECK(ui::ShortCutToText(ui::ShortCut('S', ui::scCtrl)) == "Ctrl+S");
    CHECK(ui::ShortCutToText(ui::ShortCut(VK_F4, ui::scShift)) == "Shift+F4");
    CHECK(ui::ShortCutToText(ui::ShortCut('1', ui::TShortCut(ui::scCtrl | ui::scAlt))) == "Ctrl+Alt+1");
    CHECK(ui::ShortCutToText(0).empty());
}

TEST_CASE("menu items: a plain menu made owner-drawn keeps every caption") {
    ui::MenuHandle menu(CreatePopupMenu());
    HMENU sub = CreatePopupMenu();
    AppendMenuA(sub, MF_STRING, 12, "&Inner");
    AppendMenuA(menu.get(), MF_STRING, 10, "&First");
    AppendMenuA(menu.get(), MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu.get(), MF_STRING | MF_GRAYED | MF_CHECKED, 11, "Second");
    AppendMenuA(menu.get(), MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&Nested");
    // The conversion reaches into the submenu, whose item is checked for MFT_OWNERDRAW. Items read
    // back by command keep their caption, a grayed item reads as not enabled, and a check mark is
    // kept.
    skin::TSkinMenuPainter::MakeMenuOwnerDraw(menu.get());
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE;
    GetMenuItemInfoA(sub, 12, FALSE, &info);
    CHECK((info.fType & MFT_OWNERDRAW) != 0);
    auto first = skin::TSkinMenuPainter::MenuItemFromHandle(menu.get(), 10);
    CHECK(first->Caption() == "&First");
    CHECK(first->Enabled());
    auto second = skin::TSkinMenuPainter::MenuItemFromHandle(menu.get(), 11);
    CHECK(second->Caption() == "Second");
    CHECK_FALSE(second->Enabled());
    CHECK(second->Checked());
    CHECK(skin::TSkinMenuPainter::MenuItemFromHandle(sub, 12)->Caption() == "&Inner");
}

TEST_CASE("menu bar: item layout") {
    // Each non-empty caption width gets 10 more, so 30 spans 8 to 48 and 44 spans 48 to 102. A bar
    // 20 high gives items 19 high.
    const std::vector<RECT> rects = skin::BarItemRects({30, 0, 44}, 8, 20);
    REQUIRE(rects.size() == 3);
    CHECK(rects[0] == RECT{8, 0, 48, 19});
    CHECK(rects[1] == RECT{48, 0, 48, 19});  // an empty caption takes no width
    CHECK(rects[2] == RECT{48, 0, 102, 19});

    skin::TDataSkinObject bar;
    // With no element, or an element without a picture, the bar starts at 6. With a 40-pixel
    // picture and a left end of 10 it starts at 14, and a bar only 13 wide brings that down to 12.
    CHECK(skin::BarStartX(nullptr, 300) == 6);
    CHECK(skin::BarStartX(&bar, 300) == 6);  // an element without a picture
    bar.Image.SetSize(40, 40);
    bar.LeftWidth = 10;
    CHECK(skin::BarStartX(&bar, 300) == 14);
    CHECK(skin::BarStartX(&bar, 13) == 12);  // a bar narrower than its picture's left end
}

TEST_CASE("menu bar: Alt accelerators") {
    PaintingFrame painting(0);
    skin::TWinSkinMenu bar(painting.frame);
    struct Item {
        const char* caption;
        bool enabled;
    };
    // The disabled "&Edit" at index 1 is skipped, so 'E' finds "&Edit again" at 4. "Help" has no
    // marked letter, and matching ignores case.
    const Item items[] = {{"&File", true}, {"&Edit", false}, {"E&xtra", true}, {"Help", true}, {"&Edit again", true}};
    for (const Item& i : items) {
        auto item = std::make_unique<skin::TMenuBtn>(painting.frame, &painting.data);
        item->Caption = i.caption;
        item->Enabled = i.enabled;
        item->Index = int(bar.MenuItems.size());
        bar.MenuItems.push_back(std::move(item));
    }
    bar.ItemCount = int(bar.MenuItems.size());
    struct Case {
        UINT key;
        int index;  // -1: none
    };
    const Case cases[] = {{'F', 0}, {'f', 0}, {'X', 2}, {'E', 4}, {'H', -1}, {'Q', -1}};
    for (const Case& c : cases) {
        CAPTURE(char(c.key));
        skin::TMenuBtn* found = bar.FindAccelItem(c.key);
        CHECK((found ? found->Index : -1) == c.index);
    }
    bar.ItemCount = 2;  // only the items of the last build count
    CHECK(bar.FindAccelItem('X') == nullptr);
}

TEST_CASE("menu bar: a class-library item is found by command and by the submenu it heads") {
    ui::TPopupMenu menu(nullptr);
    auto* file = new ui::TMenuItem(&menu);
    file->SetCaption("&File");
    auto* open = new ui::TMenuItem(&menu);
    open->SetCaption("&Open");
    file->Add(open);
    menu.Items().Add(file);
    // Before any handle exists the item is found by command. After BuildHandle the File item's
    // Handle is the submenu it heads, and it is found by that handle until ForgetHandles clears
    // it.
    CHECK(menu.FindItem(open->Command(), ui::fkCommand) == open);
    ui::MenuHandle built = menu.BuildHandle();
    HMENU sub = GetSubMenu(built.get(), 0);
    REQUIRE(sub != nullptr);
    CHECK(file->Handle() == sub);
    CHECK(menu.FindItem(reinterpret_cast<UINT_PTR>(sub), ui::fkHandle) == file);
    // IsAccel compares the marked letter without regard to case.
    CHECK(file->IsAccel('f'));
    CHECK_FALSE(file->IsAccel('i'));
    menu.Items().ForgetHandles();
    CHECK(menu.FindItem(reinterpret_cast<UINT_PTR>(sub), ui::fkHandle) == nullptr);
}

TEST_CASE("menu bar: a submenu's own identifier is posted only when a class-library item heads it") {
    PaintingFrame painting(0);
    ui::TPopupMenu vcl(nullptr);
    auto* file = new ui::TMenuItem(&vcl);
    file->SetCaption("&File");
    file->Add(new ui::TMenuItem(&vcl));
    vcl.Items().Add(file);
    ui::MenuHandle built = vcl.BuildHandle();
    // A plain submenu whose handle's low word is the command of the plain item beside it.
    HMENU plain = CreatePopupMenu();
    // The clash makes the low word of the plain submenu's handle equal to the command beside it,
    // so a lookup by that number alone could not tell them apart.
    const UINT clash = LOWORD(reinterpret_cast<UINT_PTR>(plain));
    AppendMenuA(built.get(), MF_POPUP, reinterpret_cast<UINT_PTR>(plain), "&Plain");
    AppendMenuA(built.get(), MF_STRING, clash, "&Command");
    skin::TWinSkinMenu bar(painting.frame);
    bar.VCLMenu = &vcl;
    bar.MenuHandle = built.get();
    bar.BuildFromHandle();
    // BuildFromHandle gives the submenu headed by a class-library item that item's command. The
    // plain submenu gets command 0 with its handle kept, and the plain item keeps its own command.
    REQUIRE(bar.MenuItems.size() == 3);
    CHECK(bar.MenuItems[0]->Command == file->Command());
    CHECK(bar.MenuItems[0]->Submenu == file->Handle());
    CHECK(bar.MenuItems[1]->Command == 0);
    CHECK(bar.MenuItems[1]->Submenu == plain);
    CHECK(bar.MenuItems[2]->Command == clash);
}

TEST_CASE("hot objects: none is left pointing at a button or bar item that is gone") {
    PaintingFrame painting(0);
    skin::TDataSkinSysButton definition;
    painting.frame.SysButtons.push_back(std::make_unique<skin::TWinSysButton>(definition, painting.frame));
    // Freeing the system buttons must clear a hot object that points at one of them, as resetting
    // the menu bar must for its items.
    painting.frame.HotObject = painting.frame.SysButtons.front().get();
    painting.frame.FreeSysButtons();
    CHECK(painting.frame.HotObject == nullptr);

    painting.frame.MenuBar = std::make_unique<skin::TWinSkinMenu>(painting.frame);
    painting.frame.MenuBar->MenuItems.push_back(std::make_unique<skin::TMenuBtn>(painting.frame, &painting.data));
    painting.frame.HotObject = painting.frame.MenuBar->MenuItems.front().get();
    painting.frame.MenuBar.reset();
    CHECK(painting.frame.HotObject == nullptr);

    // The hover check of a frame whose window is gone does nothing.
    auto item = std::make_unique<skin::TMenuBtn>(painting.frame, &painting.data);
    item->Visible = true;
    item->HotState = skin::hsHot;
    painting.frame.HotObject = item.get();
    painting.frame.TitleBar->HoverTimerTick();
    CHECK(painting.frame.HotObject == item.get());
    // Destroying the hot item itself must clear the frame's pointer.
    item.reset();
    CHECK(painting.frame.HotObject == nullptr);
}

TEST_CASE("pop-up menus: the pop-up waiting for its menu is forgotten when it goes") {
    skin::TSkinManage& manager = skin::CreateSkinManager();
    const bool wasEnabled = manager.Enabled;
    // Enabled is saved here and put back at the end so that later tests find it as it was.
    manager.Enabled = true;
    skin::TSkinData data(nullptr);
    // A skin that is not empty and has a 9 by 9 MenuBackground picture is set up before the pop-up
    // is subclassed.
    data.SkinEmpty = 0;
    data.MenuBackground = std::make_unique<skin::TDataSkinObject>();
    data.MenuBackground->Image.SetSize(9, 9);
    for (bool destroyWindow : {true, false}) {
        CAPTURE(destroyWindow);
        HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 60, 80, nullptr, nullptr, nullptr, nullptr);
        REQUIRE(window);
        auto popup = std::make_unique<skin::TWinSkinPopMenu>();
        popup->SubclassPopup(window, &data, nullptr);
        CHECK(SendMessageA(window, skin::WM_SKINQUERY, 0, 0) == 1);
        // WM_NCPAINT with wParam 1 repaints the whole frame. Afterwards this pop-up is current and
        // its background matches the window's width of 60.
        SendMessageA(window, WM_NCPAINT, 1, 0);
        CHECK(skin::TWinSkinPopMenu::CurrentPopup() == popup.get());
        CHECK(popup->Background().Width() == 60);
        // Both teardown orders, window first or object first, must leave no current pop-up.
        if (destroyWindow) {
            DestroyWindow(window);
            CHECK(skin::TWinSkinPopMenu::CurrentPopup() == nullptr);
            popup.reset();
        } else {
            popup.reset();
            CHECK(skin::TWinSkinPopMenu::CurrentPopup() == nullptr);
            DestroyWindow(window);
        }
    }
    manager.Enabled = wasEnabled;
}
