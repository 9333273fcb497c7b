// skin-gallery.exe SKIN.skn OUT.bmp: the skin's pictures drawn with the engine's primitives the
// way the skinned windows use them: an active and an inactive window with title strip,
// title buttons, menu bar and controls in their states, a pop-up menu, the window region,
// the picture utilities, and every element picture as it is stored.
#include <cstdio>
#include <memory>
#include <string>

#include "skin/gdiobjects.h"
#include "skin/imgutil.h"
#include "skin/skindesc.h"
#include "skin/skindraw.h"
#include "ui/forms.h"
#include "ui/sysutils.h"

namespace {

using skin::TDataSkinObject;
using skin::TSkinDescription;
using ui::TBitmap;
using ui::TCanvas;

// The page size in pixels. The two windows (20..480 and 500..960) fit in its width, Pictures wraps
// its rows at kWidth - 10, and Save writes exactly these dimensions.
constexpr int kWidth = 980, kHeight = 940;
// Height of the menu band under the top border; the controls begin 10 pixels below it.
constexpr int kMenuHeight = 20;

COLORREF Rgb(skin::SkinColour c) { return ui::ColorToRGB(c); }

// A brush is made for each call and released by BrushPtr when the call ends; :: reaches the GDI
// FillRect that this overload hides.
void FillRect(HDC dc, const RECT& r, COLORREF colour) {
    skin::BrushPtr brush(CreateSolidBrush(colour));
    ::FillRect(dc, &r, brush.get());
}

// Selects the canvas's font into its DC for this one call and puts the old object back afterwards;
// the transparent background lets text lie on skin pictures. The narrow string is widened with
// ui::ToWide for SkinDrawText. By default the text is one line, vertically centred and
// left-aligned.
void Text(TCanvas& canvas, const RECT& r, const std::string& gbk, COLORREF colour,
          UINT format = DT_SINGLELINE | DT_VCENTER) {
    const HDC dc = canvas.Handle();
    const HGDIOBJ old = SelectObject(dc, canvas.Font().Handle());
    SetTextColor(dc, colour);
    SetBkMode(dc, TRANSPARENT);
    skin::SkinDrawText(dc, ui::ToWide(gbk), r, format);
    SelectObject(dc, old);
}

// A state frame of an element as a nine-grid, as the control painters draw it.
void Element(HDC dc, const RECT& r, TDataSkinObject& e, int frame, int frames = 0,
             bool vertical = false) {
    // frames 0 means the element's own FrameCount; Buttons passes 5 to use a count of its own.
    // Trans and Tile are turned into flags by != 0.
    skin::DrawNineGrid(dc, r, e.Image, e.Margins(), frame, frames ? frames : e.FrameCount,
                       e.Trans != 0, e.Tile != 0, vertical);
}

// 8-pixel squares, grey where (x + y) / 8 is odd and white where it is even, cut at the right and
// bottom edges with min. With the area starting at 20,22, the first square has (20 + 22) / 8 = 5,
// so it is grey, and the one at x 28 has 50 / 8 = 6, so it is white. Drawn behind transparent
// pictures, it shows where the key colour left pixels out.
void Checker(HDC dc, const RECT& area) {
    for (int y = area.top; y < area.bottom; y += 8)
        for (int x = area.left; x < area.right; x += 8)
            FillRect(dc,
                     {x, y, std::min<int>(x + 8, area.right), std::min<int>(y + 8, area.bottom)},
                     ((x + y) / 8) % 2 ? RGB(204, 204, 204) : RGB(255, 255, 255));
}

// Paints onto the single page_ bitmap; Draw lays out every section and must run before Save writes
// page_. The border sizes are set at the start of Draw and read by Window and its helpers, so
// those give correct positions only when called from Draw.
class TGallery {
public:
    // The page is cleared to light grey at once; font size 9 is used by every Text and TextWidth
    // on the page.
    explicit TGallery(TSkinDescription& s) : skin_(s) {
        page_.SetSize(kWidth, kHeight);
        FillRect(Dc(), {0, 0, kWidth, kHeight}, RGB(246, 246, 246));
        Canvas().Font().SetSize(9);
    }
    void Draw();
    void Save(const std::string& path);

private:
    HDC Dc() { return page_.Canvas().Handle(); }
    TCanvas& Canvas() { return page_.Canvas(); }
    // A fixed 460 by 16 box, in grey.
    void Label(int x, int y, const std::string& text) {
        Text(Canvas(), {x, y, x + 460, y + 16}, text, RGB(60, 60, 60));
    }

    std::unique_ptr<TBitmap> Window(int w, int h, bool active, const std::string& caption);
    void Frame(TBitmap& window, bool active);
    void TitleStrip(TBitmap& window, bool active, const std::string& caption);
    void MenuBand(TBitmap& window, bool active);
    void Controls(TCanvas& c, int x, int y);
    void Buttons(TCanvas& c, int x, int y);
    void Checks(TCanvas& c, int x, int y);
    void Scrollbars(TCanvas& c, int x, int y);
    void Fields(TCanvas& c, int x, int y);
    void TabsAndBars(TCanvas& c, int x, int y);
    void PopupMenu(int x, int y);
    void Region(TBitmap& window, int x, int y);
    void Utilities(int x, int y);
    void Pictures(int x, int y);

    TSkinDescription& skin_;
    TBitmap page_;
    // Thickness of each border, taken from one frame of its picture; 0 until Draw sets them.
    int frameLeft_ = 0, frameTop_ = 0, frameRight_ = 0, frameBottom_ = 0;
};

void TGallery::Draw() {
    // Side pictures hold their frames side by side and top and bottom pictures stack them, hence
    // Width for the sides and Height for the others. A Left picture 16 wide with 2 frames gives
    // frameLeft_ 8.
    frameLeft_ = skin_.Left.Image.Width() / skin_.Left.FrameCount;
    frameRight_ = skin_.Right.Image.Width() / skin_.Right.FrameCount;
    frameTop_ = skin_.Top.Image.Height() / skin_.Top.FrameCount;
    frameBottom_ = skin_.Bottom.Image.Height() / skin_.Bottom.FrameCount;

    Label(20, 4, "活动窗口 (active window): frame, title strip, title buttons, menu bar, controls");
    // Each window is drawn off the page at 460 by 400, the size of its target rectangle; the
    // checker is drawn there first, and DrawTransparent then copies the window leaving out
    // SkinKeyColour, so the checker shows where the window's corners are cut away.
    auto active = Window(460, 400, true, "Dudozuv电子教室教师端");
    Checker(Dc(), {20, 22, 480, 422});
    skin::DrawTransparent(Dc(), {20, 22, 480, 422}, *active, skin::SkinKeyColour);

    Label(500, 4, "非活动窗口 (inactive window), frame 2 of every border");
    auto inactive = Window(460, 400, false, "设置");
    Checker(Dc(), {500, 22, 960, 422});
    skin::DrawTransparent(Dc(), {500, 22, 960, 422}, *inactive, skin::SkinKeyColour);

    Label(20, 432, "window region (BitmapToRegion, key 255,0,255)");
    // The active window's bitmap is reused for the region, placed under it.
    Region(*active, 20, 450);
    Label(300, 432, "pop-up menu");
    PopupMenu(300, 450);
    Label(500, 432, "picture utilities on the push-button strip");
    Utilities(500, 450);
    Label(20, 606, "the element pictures as stored (magenta is the key colour)");
    Pictures(20, 624);
}

// The order matters: the ButtonFace fill first, then the borders, then the title strip and menu
// band over the top area, and the controls last, starting 10 pixels inside the left border and
// below the menu band.
std::unique_ptr<TBitmap> TGallery::Window(int w, int h, bool active, const std::string& caption) {
    auto window = std::make_unique<TBitmap>();
    window->SetSize(w, h);
    FillRect(window->Canvas().Handle(), {0, 0, w, h}, Rgb(skin_.Colours.ButtonFace));
    Frame(*window, active);
    TitleStrip(*window, active, caption);
    MenuBand(*window, active);
    Controls(window->Canvas(), frameLeft_ + 10, frameTop_ + kMenuHeight + 10);
    return window;
}

// The four border parts, each a nine-grid of its own size: the sides full height, the top
// and bottom between them; frame 2 for an inactive window.
void TGallery::Frame(TBitmap& window, bool active) {
    // The top and bottom are cut between the side borders, so their ends do not overlap the sides.
    const int w = window.Width(), h = window.Height();
    struct Part {
        skin::TDataSkinBorder& element;
        RECT r;
        bool vertical;
    };
    const Part parts[] = {{skin_.Left, {0, 0, frameLeft_, h}, false},
                          {skin_.Right, {w - frameRight_, 0, w, h}, false},
                          {skin_.Bottom, {frameLeft_, h - frameBottom_, w - frameRight_, h}, true},
                          {skin_.Top, {frameLeft_, 0, w - frameRight_, frameTop_}, true}};
    for (const Part& p : parts) {
        // Frame 1 for an active window; frame 2 for an inactive one, unless the picture has only
        // one frame.
        const int frame = active || p.element.FrameCount == 1 ? 1 : 2;
        // Each part is built as its own picture of exactly the part's size, then copied in from
        // its 0,0 at the part's position.
        auto picture = skin::MakeNineGrid(p.r, p.element.Image, p.element.Margins(), frame,
                                          p.element.FrameCount, p.element.Tile != 1, p.vertical);
        BitBlt(window.Canvas().Handle(), p.r.left, p.r.top, p.r.right - p.r.left,
               p.r.bottom - p.r.top, picture->Canvas().Handle(), 0, 0, SRCCOPY);
    }
}

void TGallery::TitleStrip(TBitmap& window, bool active, const std::string& caption) {
    TCanvas& c = window.Canvas();
    const int w = window.Width();
    const skin::TDataSkinTitle& title = skin_.Title;
    // The strip is measured with three spaces before the caption but drawn with two, so one
    // space's width is left free at the right.
    const int textWidth = c.TextWidth("   " + caption);
    // The strip starts TextShift to the right of the left border and spans the top border's
    // height; its width is the text plus both margins. For a text width of 80 with margins 10 and
    // 12, r.right is r.left + 102.
    RECT r{frameLeft_ + title.TextShift(), 0, 0, frameTop_};
    r.right = r.left + textWidth + title.TXTBackleft + title.TXTBackRight;
    skin::DrawElementStrip(c, r, skin_.Title.Image, {title.TXTBackleft, 0, title.TXTBackRight, 0},
                           active ? 1 : 2, 2, true, true);
    // The text is kept inside the margins of its back strip.
    r.left += title.TXTBackleft;
    r.right -= title.TXTBackRight;
    Text(c, r, "  " + caption,
         Rgb(active ? skin_.Colours.TitleTextActive : skin_.Colours.TitleTextNoActive));

    // Only these Visibility values, or 0 together with Action 3, are drawn; every other button is
    // skipped.
    for (const auto& b : skin_.TitleButtons) {
        const bool shown = b->Visibility == 200 || b->Visibility == 2 || b->Visibility == 8 ||
                           (b->Visibility == 0 && b->Action == 3);
        if (!shown) continue;
        if (b->Action == 3) {  // the window icon: each window brings its own
            // A 16 by 16 grey square, one pixel below Ycoord, with a blue 10 by 8 inset, is
            // painted where the icon goes.
            FillRect(c.Handle(), {b->Xcoord, b->Ycoord + 1, b->Xcoord + 16, b->Ycoord + 17},
                     RGB(240, 240, 240));
            FillRect(c.Handle(), {b->Xcoord + 3, b->Ycoord + 4, b->Xcoord + 13, b->Ycoord + 12},
                     RGB(40, 90, 170));
            continue;
        }
        // Frames lie side by side: one frame is the width divided by FrameCount, at the full
        // height.
        const int bw = b->Image.Width() / b->FrameCount, bh = b->Image.Height();
        // Align 1 counts Xcoord from the right edge: for a window 460 wide and an Xcoord of 30, x
        // is 430.
        const int x = b->Align == 1 ? w - b->Xcoord : b->Xcoord;
        // The close button shows its mouse-over frame here, to show that state too.
        const int frame = !active && b->FrameCount >= 4 ? 4 : b->Action == 0 ? 3 : 1;
        skin::DrawStripFrame(c.Handle(), {x, b->Ycoord, x + bw, b->Ycoord + bh}, b->Image, frame,
                             b->FrameCount, true);
    }
}

void TGallery::MenuBand(TBitmap& window, bool active) {
    // Skins without a menu bar get no band, though the controls still leave kMenuHeight free.
    if (!skin_.MenuBar) return;
    TDataSkinObject& bar = *skin_.MenuBar;
    TCanvas& c = window.Canvas();
    const RECT band{frameLeft_, frameTop_, window.Width() - frameRight_, frameTop_ + kMenuHeight};
    // The band lies right under the top border, between the side borders; frame 1 of 2 when
    // active, 2 when inactive.
    skin::DrawElementStrip(c, band, bar.Image, bar.Margins(), active ? 1 : 2, 2, false, true);
    int x = band.left + 8;
    for (const char* item : {"文件(F)", "编辑(E)", "查看(V)", "帮助(H)"}) {
        const int tw = c.TextWidth(item);
        // Only the first item of an active window gets the MenuItem picture, frame 4, reaching 4
        // pixels past the text on each side and 1 pixel inside the band at top and bottom.
        if (active && x == band.left + 8 && skin_.MenuItem)
            Element(c.Handle(), {x - 4, band.top + 1, x + tw + 4, band.bottom - 1}, *skin_.MenuItem,
                    4);
        Text(c, {x, band.top, x + tw, band.bottom}, item, Rgb(skin_.Colours.MenuBarText));
        // Items are 16 pixels apart, the first 8 in from the band's left.
        x += tw + 16;
    }
}

// The groups are stacked at fixed offsets: buttons at 0, checks 34 down, fields 84, scroll bars
// 160, and tabs and bars 200.
void TGallery::Controls(TCanvas& c, int x, int y) {
    Buttons(c, x, y);
    Checks(c, x, y + 34);
    Fields(c, x, y + 84);
    Scrollbars(c, x, y + 160);
    TabsAndBars(c, x, y + 200);
}

void TGallery::Buttons(TCanvas& c, int x, int y) {
    const char* labels[] = {"确定", "按下", "禁用", "热点"};
    const skin::TDataSkinButton& b = skin_.Buttons;
    // States 1 to 4 of a 5-frame strip, each 84 by 26 and 92 apart: state 3 starts at x + 184.
    for (int state = 1; state <= 4; ++state) {
        const RECT r{x + (state - 1) * 92, y, x + (state - 1) * 92 + 84, y + 26};
        Element(c.Handle(), r, skin_.Buttons, state, 5);
        // State 3 uses a fixed grey; states 2, 4 and 1 use the skin's pressed, mouse-over and
        // normal colours.
        const COLORREF colour = state == 3   ? RGB(150, 155, 165)
                                : state == 2 ? Rgb(b.PressedColour2)
                                : state == 4 ? Rgb(b.MouseOverColour2)
                                             : Rgb(b.NormalColour2);
        Text(c, r, labels[state - 1], colour, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
}

void TGallery::Checks(TCanvas& c, int x, int y) {
    skin::TDataSkinButton& b = skin_.Buttons;
    struct Mark {
        ui::TBitmap& image;
        int frames, frame;
        const char* text;
    };
    // Frames 1, 5, 9 and 8 of the check strip and frames 1 and 5 of the radio strip, each with its
    // caption.
    const Mark marks[] = {{b.CheckImage, b.CheckButtonFrame, 1, "未选"},
                          {b.CheckImage, b.CheckButtonFrame, 5, "选中"},
                          {b.CheckImage, b.CheckButtonFrame, 9, "不定"},
                          {b.CheckImage, b.CheckButtonFrame, 8, "禁用"},
                          {b.RadioImage, b.RadioButtonFrame, 1, "单选"},
                          {b.RadioImage, b.RadioButtonFrame, 5, "已选"}};
    int cx = x;
    for (const Mark& m : marks) {
        // One cell is the strip's width divided by its frame count; each mark and its text take 70
        // pixels.
        const int cell = m.image.Width() / m.frames;
        skin::DrawStripFrame(c.Handle(), {cx, y + 2, cx + cell, y + 2 + m.image.Height()}, m.image,
                             m.frame, m.frames, true);
        Text(c, {cx + cell + 4, y, cx + 70, y + 17}, m.text, Rgb(skin_.Colours.WindowText));
        cx += 70;
    }
    Text(c, {x, y + 20, x + 400, y + 40}, "Chinese text through SkinDrawText: 学生机房管理",
         Rgb(skin_.Colours.WindowText));
}

void TGallery::Fields(TCanvas& c, int x, int y) {
    const HDC dc = c.Handle();
    // An edit: white field, the SunkEdge frame around it.
    FillRect(dc, {x, y, x + 170, y + 22}, RGB(255, 255, 255));
    // Each optional element is drawn only when the skin has it; the white fields are drawn in any
    // case.
    if (skin_.SunkEdge)
        skin::DrawElementFrame(dc, {x, y, x + 170, y + 22}, skin_.SunkEdge->Image,
                               skin_.SunkEdge->Margins(), 1, skin_.SunkEdge->FrameCount, false);
    Text(c, {x + 5, y, x + 165, y + 22}, "192.168.1.10", Rgb(skin_.Colours.WindowText));
    // A spin edit's arrows: the upper half pressed.
    if (skin_.UpDownVert) {
        // Both halves use a strip of 8 frames: frame 2 for the upper half, 5 for the lower, each
        // half 16 by 10.
        skin::DrawStripFrame(dc, {x + 152, y + 1, x + 168, y + 11}, skin_.UpDownVert->Image, 2, 8,
                             true);
        skin::DrawStripFrame(dc, {x + 152, y + 11, x + 168, y + 21}, skin_.UpDownVert->Image, 5, 8,
                             true);
    }
    // A combo box: the same field with its button.
    FillRect(dc, {x + 190, y, x + 370, y + 22}, RGB(255, 255, 255));
    // The combo's field uses frame 2 of SunkEdge, where the edit used frame 1.
    if (skin_.SunkEdge)
        skin::DrawElementFrame(dc, {x + 190, y, x + 370, y + 22}, skin_.SunkEdge->Image,
                               skin_.SunkEdge->Margins(), 2, skin_.SunkEdge->FrameCount, false);
    Text(c, {x + 195, y, x + 350, y + 22}, "50 台学生机", Rgb(skin_.Colours.WindowText));
    if (skin_.ComboButton)
        skin::DrawStripFrame(dc, {x + 352, y + 2, x + 368, y + 20}, skin_.ComboButton->Image, 1,
                             skin_.ComboButton->FrameCount, true);
    // A group box with a progress bar and a track bar inside.
    if (skin_.GroupBoxEdge)
        skin::DrawElementFrame(dc, {x, y + 30, x + 370, y + 70}, skin_.GroupBoxEdge->Image,
                               skin_.GroupBoxEdge->Margins(), 1, skin_.GroupBoxEdge->FrameCount,
                               false);
    // A ButtonFace patch over the group box's top edge, so that its caption breaks the border
    // line.
    FillRect(dc, {x + 8, y + 24, x + 70, y + 38}, Rgb(skin_.Colours.ButtonFace));
    Text(c, {x + 10, y + 23, x + 70, y + 39}, "传送进度", Rgb(skin_.Colours.WindowText));
    if (skin_.Progress) {
        // The bar's track is drawn in frame 1 over 180 pixels, then frame 2 over 108 of them, so
        // the bar reads as 60 percent full.
        Element(dc, {x + 10, y + 44, x + 190, y + 60}, *skin_.Progress, 1);
        Element(dc, {x + 10, y + 44, x + 118, y + 60}, *skin_.Progress, 2);
    }
    // The track bar's groove is a 2-pixel ButtonShadow line, with the thumb over it at x + 270.
    FillRect(dc, {x + 210, y + 51, x + 360, y + 53}, Rgb(skin_.Colours.ButtonShadow));
    if (skin_.TrackbarThumbHorz)
        skin::DrawStripFrame(dc, {x + 270, y + 42, x + 281, y + 62}, skin_.TrackbarThumbHorz->Image,
                             1, skin_.TrackbarThumbHorz->FrameCount, true);
}

void TGallery::Scrollbars(TCanvas& c, int x, int y) {
    const HDC dc = c.Handle();
    // Without any one of the three horizontal parts nothing is drawn; the vertical bar needs two
    // more.
    if (!skin_.Scrollbar || !skin_.HorzScroll || !skin_.HorzScrollThumb) return;
    ui::TBitmap& arrows = skin_.Scrollbar->Image;
    const int right = x + 300;
    // The arrows come from one 23-frame strip: frames 1 and 6 at the two ends of the horizontal
    // bar, 9 and 13 for the vertical one.
    skin::DrawStripFrame(dc, {x, y, x + 16, y + 16}, arrows, 1, 23, true);
    // The track fills the space between the 16-pixel arrows, 300 - 32 = 268 wide; the thumb, 60
    // wide, lies over it at x + 90.
    Element(dc, {x + 16, y, right - 16, y + 16}, *skin_.HorzScroll, 1);
    Element(dc, {x + 90, y, x + 150, y + 16}, *skin_.HorzScrollThumb, 1);
    skin::DrawStripFrame(dc, {right - 16, y, right, y + 16}, arrows, 6, 23, true);
    if (!skin_.VertScroll || !skin_.VertScrollThumb) return;
    // Beside the list of the tab page below.
    const int vx = x + 372, top = y + 63, bottom = y + 118;
    skin::DrawStripFrame(dc, {vx, top, vx + 16, top + 16}, arrows, 9, 23, true);
    Element(dc, {vx, top + 16, vx + 16, bottom - 16}, *skin_.VertScroll, 1);
    Element(dc, {vx, top + 18, vx + 16, top + 34}, *skin_.VertScrollThumb, 2);
    skin::DrawStripFrame(dc, {vx, bottom - 16, vx + 16, bottom}, arrows, 13, 23, true);
}

void TGallery::TabsAndBars(TCanvas& c, int x, int y) {
    const HDC dc = c.Handle();
    if (skin_.Tabs) {
        skin::TDataSkinBorder& tabs = *skin_.Tabs;
        // The page body uses Image2 with fixed margins and a single frame, from 21 to 80 below the
        // tab row's top.
        if (!tabs.Image2.Empty())
            skin::DrawElementFrame(dc, {x, y + 21, x + 390, y + 80}, tabs.Image2, {4, 5, 4, 4}, 1,
                                   1, false);
        int tx = x;
        const char* names[] = {"学生列表", "日志", "设置"};
        for (int i = 0; i < 3; ++i) {
            // The first tab takes frame 2, the full height and the mouse-over colour; the others
            // take frame 1 and start 2 pixels lower. Each tab is 72 wide.
            const int frame = i == 0 ? 2 : 1;
            const RECT r{tx, y + (i == 0 ? 0 : 2), tx + 72, y + 22};
            Element(dc, r, tabs, frame);
            Text(c, r, names[i], Rgb(i == 0 ? tabs.MouseOverColour2 : tabs.NormalColour2),
                 DT_SINGLELINE | DT_VCENTER | DT_CENTER);
            tx += 72;
        }
    }
    if (skin_.Headerbar) {
        // Three header cells, 90 wide, inside the page, 28 below the tabs' top.
        int hx = x + 6;
        for (const char* h : {"座位", "姓名", "IP 地址"}) {
            const RECT r{hx, y + 28, hx + 90, y + 48};
            Element(dc, r, *skin_.Headerbar, 1);
            Text(c, {r.left + 6, r.top, r.right, r.bottom}, h, Rgb(skin_.Headerbar->NormalColour2));
            hx += 90;
        }
    }
    if (skin_.StatusBarEdges) {
        const int top = y + 100;
        // An outer edge in frame 3, 400 wide starting 10 left of x, with two frame 1 panels inside
        // it; an ExtraImages frame 5 sits at the right end.
        Element(dc, {x - 10, top, x + 390, top + 22}, *skin_.StatusBarEdges, 3);
        Element(dc, {x - 6, top + 2, x + 250, top + 20}, *skin_.StatusBarEdges, 1);
        Text(c, {x, top + 2, x + 250, top + 20}, "点击学生图标还有更多功能哟",
             Rgb(skin_.Colours.WindowText));
        Element(dc, {x + 254, top + 2, x + 370, top + 20}, *skin_.StatusBarEdges, 1);
        if (skin_.ExtraImages)
            skin::DrawStripFrame(dc, {x + 372, top + 4, x + 388, top + 20},
                                 skin_.ExtraImages->Image, 5, skin_.ExtraImages->FrameCount, true);
    }
}

void TGallery::PopupMenu(int x, int y) {
    // Both the background and the item picture are needed.
    if (!skin_.MenuBackground || !skin_.MenuItem) return;
    const int w = 170, h = 118;
    // One frame of one: the background is a single nine-grid picture, 170 by 118, copied to x, y.
    auto back = skin::MakeNineGrid({0, 0, w, h}, skin_.MenuBackground->Image,
                                   skin_.MenuBackground->Margins(), 1, 1,
                                   skin_.MenuBackground->Tile != 0, false);
    BitBlt(Dc(), x, y, w, h, back->Canvas().Handle(), 0, 0, SRCCOPY);
    const char* items[] = {"启动服务(&S)", "关闭服务(&Q)", "-", "发送文件...", "退出"};
    int iy = y + 3;
    for (int i = 0; i < 5; ++i) {
        // An entry starting with '-' is a separator, 8 high; the others are 22. Starting 3 down,
        // the five take 22 + 22 + 8 + 22 + 22 = 96 and end at y + 99, within the 118.
        const bool separator = items[i][0] == '-';
        const int ih = separator ? 8 : 22;
        const RECT r{x + 3, iy, x + w - 3, iy + ih};
        // Separators use frame 2, the second entry frame 4 and the others frame 1; the text starts
        // 26 in.
        Element(Dc(), r, *skin_.MenuItem, separator ? 2 : i == 1 ? 4 : 1);
        if (!separator)
            Text(Canvas(), {r.left + 26, r.top, r.right, r.bottom}, items[i],
                 Rgb(skin_.Colours.MenuText));
        iy += ih;
    }
}

// The window's region: its top-left part as it is, and its corner eight times as large.
void TGallery::Region(TBitmap& window, int x, int y) {
    // The region is made from the window picture placed at x + 4, y + 4, leaving out
    // SkinKeyColour. It is ANDed with a 170 by 150 rectangle at x, y, so only the part that falls
    // on the panel is filled.
    skin::RegionPtr region(
        skin::BitmapToRegion(window, x + 4, y + 4, skin::SkinKeyColour, 1, 1, 1));
    skin::RegionPtr panel(CreateRectRgn(x, y, x + 170, y + 150));
    CombineRgn(panel.get(), panel.get(), region.get(), RGN_AND);
    skin::BrushPtr fill(CreateSolidBrush(RGB(90, 110, 140)));
    Checker(Dc(), {x, y, x + 170, y + 150});
    FillRgn(Dc(), panel.get(), fill.get());
    // A 96 by 96 checker for the 12 by 12 corner magnified eight times.
    Checker(Dc(), {x + 180, y, x + 276, y + 96});
    // Each corner pixel inside the region becomes an 8 by 8 block: pixel 3,2 fills x + 204..212 by
    // y + 16..24.
    for (int py = 0; py < 12; ++py)
        for (int px = 0; px < 12; ++px)
            if (PtInRegion(region.get(), x + 4 + px, y + 4 + py))
                FillRect(Dc(), {x + 180 + px * 8, y + py * 8, x + 188 + px * 8, y + 8 + py * 8},
                         RGB(40, 90, 170));
}

void TGallery::Utilities(int x, int y) {
    struct Step {
        const char* name;
        void (*change)(TBitmap&);
        int x, y;
    };
    // Each step starts from a fresh copy of the push-button strip made through Assign, so the
    // changes do not add up; nullptr draws it unchanged.
    const Step steps[] = {{"as stored", nullptr, 0, 0},
                          {"GrayBitmap", skin::GrayBitmap, 0, 26},
                          {"MirrorBitmap", skin::MirrorBitmap, 0, 52},
                          {"FlipBitmap", skin::FlipBitmap, 0, 78},
                          {"RotateBitmapLeft", skin::RotateBitmapLeft, 250, 20},
                          {"RotateBitmapRight", skin::RotateBitmapRight, 360, 20}};
    for (const Step& s : steps) {
        TBitmap b;
        b.Assign(skin_.Buttons.Image);
        if (s.change) s.change(b);
        const int bx = x + s.x, by = y + s.y;
        BitBlt(Dc(), bx, by, b.Width(), b.Height(), b.Canvas().Handle(), 0, 0, SRCCOPY);
        // A picture taller than it is wide, as after turning a wide strip, gets its label above
        // it; the others get it to the right.
        const bool turned = b.Height() > b.Width();
        const RECT label = turned ? RECT{bx - 10, by - 18, bx + 120, by - 2}
                                  : RECT{bx + b.Width() + 8, by, bx + 240, by + b.Height()};
        Text(Canvas(), label, s.name, RGB(60, 60, 60));
    }
}

void TGallery::Pictures(int x, int y) {
    // The pictures every skin has come first, then title buttons that have a picture, then each
    // optional element that exists.
    std::vector<std::pair<std::string, TBitmap*>> pictures = {
        {"Left", &skin_.Left.Image},
        {"Right", &skin_.Right.Image},
        {"Top", &skin_.Top.Image},
        {"Bottom", &skin_.Bottom.Image},
        {"TextBack", &skin_.Title.Image},
        {"Buttons", &skin_.Buttons.Image},
        {"CheckButton", &skin_.Buttons.CheckImage},
        {"RadioButton", &skin_.Buttons.RadioImage}};
    // Title buttons without a name are labelled MDI.
    for (const auto& b : skin_.TitleButtons)
        if (!b->Image.Empty()) pictures.push_back({b->Name.empty() ? "MDI" : b->Name, &b->Image});
    // The static_casts give the list a single element type. The menu bar is labelled menuBar
    // whatever its Name.
    for (TDataSkinObject* e : {skin_.MenuBar.get(),
                               skin_.MenuItem.get(),
                               skin_.MenuBackground.get(),
                               skin_.Scrollbar.get(),
                               skin_.HorzScroll.get(),
                               skin_.VertScroll.get(),
                               skin_.HorzScrollThumb.get(),
                               skin_.VertScrollThumb.get(),
                               static_cast<TDataSkinObject*>(skin_.Tabs.get()),
                               static_cast<TDataSkinObject*>(skin_.Progress.get()),
                               skin_.GroupBoxEdge.get(),
                               skin_.StatusBarEdges.get(),
                               skin_.SunkEdge.get(),
                               static_cast<TDataSkinObject*>(skin_.ComboButton.get()),
                               skin_.ExtraImages.get(),
                               skin_.Headerbar.get(),
                               skin_.Toolbars.get(),
                               static_cast<TDataSkinObject*>(skin_.UpDownHorz.get()),
                               static_cast<TDataSkinObject*>(skin_.UpDownVert.get()),
                               skin_.TrackbarThumbHorz.get(),
                               skin_.TrackbarThumbVert.get()})
        if (e) pictures.push_back({e == skin_.MenuBar.get() ? "menuBar" : e->Name, &e->Image});
    // Row flow: each entry is as wide as the larger of its picture and its label, with 12 between
    // entries; one that would pass kWidth - 10 starts a new row, lower by the row's tallest
    // picture plus 22 for label and gap. At cx 900 an entry 80 wide would end at 980 > 970, so it
    // wraps.
    int cx = x, cy = y, rowHeight = 0;
    for (auto& [name, picture] : pictures) {
        const int w = std::max(picture->Width(), Canvas().TextWidth(name));
        if (cx + w > kWidth - 10) {
            cx = x;
            cy += rowHeight + 22;
            rowHeight = 0;
        }
        Text(Canvas(), {cx, cy, cx + w + 20, cy + 16}, name, RGB(60, 60, 60));
        BitBlt(Dc(), cx, cy + 16, picture->Width(), picture->Height(), picture->Canvas().Handle(),
               0, 0, SRCCOPY);
        rowHeight = std::max(rowHeight, picture->Height());
        cx += w + 12;
    }
}

// Writes an uncompressed 24-bit BMP: the file header, the info header, then page_'s bits
// unchanged. 54 is the two headers, 14 and 40 bytes, so the pixels start right after them, and the
// file size adds stride times kHeight. The positive height makes the rows bottom-up.
void TGallery::Save(const std::string& path) {
    const int stride = page_.Stride();
    BITMAPFILEHEADER file{0x4D42, DWORD(54 + stride * kHeight), 0, 0, 54};
    BITMAPINFOHEADER info{40,   kWidth, kHeight, 1, 24, BI_RGB, DWORD(stride * kHeight),
                          2835, 2835,   0,       0};
    ui::TFileStream out(path, ui::fmCreate);
    out.WriteBuffer(&file, sizeof file);
    out.WriteBuffer(&info, sizeof info);
    out.WriteBuffer(page_.Bits(), stride * kHeight);
}

}  // namespace

// Exit code 2 for wrong arguments, 1 for a file LoadSkin rejects, 0 after the picture is saved.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: skin-gallery SKIN.skn OUT.bmp\n");
        return 2;
    }
    // InitApplication runs before any bitmap or canvas is made.
    ui::InitApplication();
    TSkinDescription skin;
    ui::TMemoryStream stream;
    {
        // The whole file is read into memory within this scope, so it is closed before the skin is
        // parsed.
        ui::TFileStream in(argv[1], ui::fmOpenRead | ui::fmShareDenyWrite);
        stream.Data().resize(size_t(in.Size()));
        in.ReadBuffer(stream.Data().data(), int(stream.Data().size()));
    }
    if (!skin.LoadSkin(stream)) {
        std::fprintf(stderr, "skin-gallery: %s is no skin\n", argv[1]);
        return 1;
    }
    TGallery gallery(skin);
    gallery.Draw();
    gallery.Save(argv[2]);
    ui::DoneApplication();
    return 0;
}
