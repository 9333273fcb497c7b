/*
 * Unit tests for the skin drawing helpers: where a frame lies in a picture strip, nine-grid and
 * three-part stretching, keyed (transparent) blits, regions built from key-coloured pictures,
 * picture transforms, text drawing and the shared paint bitmap. Pictures are built pixel by pixel
 * with Fill and read back with PixelAt. Drawing that has separate NT and 9x paths runs under both
 * branches through PlatformBranch, and where possible the two outputs are compared pixel for
 * pixel.
 */
#include <doctest.h>

#include <set>

#include "skin/gdiobjects.h"
#include "skin/imgutil.h"
#include "skin/skindraw.h"
#include "test_skin_support.h"

using namespace skintest;
using ui::TBitmap;

namespace {

// The tests treat this as the colour that skin::SkinKeyColour keys out. Magenta pixels are
// expected to leave the target unchanged in transparent draws, and to stay out of regions.
constexpr COLORREF kMagenta = RGB(255, 0, 255);
// A background that no test picture uses, so a pixel still equal to it shows that nothing was
// drawn there.
constexpr COLORREF kBack = RGB(1, 2, 3);

// Every test that switches the platform branch puts it back.
struct PlatformBranch {
    // The saved value is restored in the destructor, so a failing check cannot leave the other
    // branch selected for later tests.
    explicit PlatformBranch(bool nt) : saved(skin::IsNT) { skin::IsNT = nt; }
    ~PlatformBranch() { skin::IsNT = saved; }
    bool saved;
};

// A 12 × 12 frame with 3-pixel margins, each of its nine zones in its own colour:
// rows top/middle/bottom × columns left/centre/right.
const COLORREF kZone[3][3] = {{RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200)},
                              {RGB(200, 200, 0), RGB(128, 128, 128), RGB(0, 200, 200)},
                              {RGB(100, 0, 100), RGB(250, 250, 250), RGB(20, 20, 20)}};
// Maps 0–2 to 0, 3–8 to 1 and 9–11 to 2, which are the 3-pixel margins of a 12-pixel side.
int ZoneOf(int v) { return v < 3 ? 0 : v < 9 ? 1 : 2; }

// Frames lie side by side, each 12 wide. Because of x % 12, every frame has the same zones, so
// frame 2 of 2 looks like frame 1.
void ZonedFrame(TBitmap& b, int frames = 1) {
    Fill(b, 12 * frames, 12, [](int x, int y) { return kZone[ZoneOf(y)][ZoneOf(x % 12)]; });
}

void Clear(TBitmap& b, int w, int h, COLORREF c = kBack) {
    Fill(b, w, h, [c](int, int) { return c; });
}

// The first GetRegionData call, with a size of 0, returns the byte count needed. The second call
// fills the buffer, where nCount RECTs follow the header.
std::vector<RECT> RegionRects(HRGN region) {
    const DWORD size = GetRegionData(region, 0, nullptr);
    std::vector<uint8_t> data(size);
    GetRegionData(region, size, reinterpret_cast<RGNDATA*>(data.data()));
    const auto* rgn = reinterpret_cast<const RGNDATA*>(data.data());
    const auto* rects = reinterpret_cast<const RECT*>(rgn->Buffer);
    return std::vector<RECT>(rects, rects + rgn->rdh.nCount);
}

}  // namespace

// With a 103 × 20 strip of 5 frames, each frame is 103 / 5 = 20 wide. Indices count from 1, so
// frame 3 starts at (3 − 1) × 20 = 40. Frame 0 and indices past the count fall back to the first
// and the last frame.
TEST_CASE("skin frame strips: where a frame lies") {
    TBitmap b;
    b.SetSize(103, 20);
    struct Case {
        const char* what;
        int index, count;
        bool vertical;
        skin::TFrameGeometry expected;
    };
    const Case cases[] = {
        {"frame 3 of 5 uses columns 40 to 59", 3, 5, false, {40, 0, 20, 20}},
        {"frame 5 of 5 leaves columns 100 to 102", 5, 5, false, {80, 0, 20, 20}},
        {"stacked frames", 2, 2, true, {0, 10, 103, 10}},
        {"a count of 0 counts as 1", 1, 0, false, {0, 0, 103, 20}},
        {"a frame past the strip is its last", 9, 5, false, {80, 0, 20, 20}},
        {"frame 0 is the first", 0, 5, false, {0, 0, 20, 20}},
    };
    for (const Case& c : cases) {
        const std::string what = c.what;
        CAPTURE(what);
        const skin::TFrameGeometry g = skin::FrameGeometry(b, c.index, c.count, c.vertical);
        CHECK(g.X0 == c.expected.X0);
        CHECK(g.Y0 == c.expected.Y0);
        CHECK(g.FW == c.expected.FW);
        CHECK(g.FH == c.expected.FH);
    }
}

// Margins are given as a RECT of left, top, right and bottom widths. When a side's two margins
// exceed the target (6 + 6 > 10) or the 12-pixel frame (7 + 7 > 12), that direction is stretched
// whole. The other direction keeps its margins, as the top-centre probe at (20, 0) shows.
TEST_CASE("skin nine-grids: margins kept, dropped and clipped") {
    TBitmap frame;
    ZonedFrame(frame);
    struct Probe {
        int x, y;
        COLORREF colour;
    };
    struct Case {
        const char* what;
        RECT margins;
        int w, h;
        std::vector<Probe> probes;
    };
    const COLORREF grey = kZone[1][1];
    const Case cases[] = {
        {"margins kept: corners unscaled, edges stretched",
         {3, 3, 3, 3},
         30,
         20,
         {{0, 0, kZone[0][0]},
          {2, 2, kZone[0][0]},
          {15, 1, kZone[0][1]},
          {29, 0, kZone[0][2]},
          {1, 10, kZone[1][0]},
          {15, 10, grey},
          {28, 10, kZone[1][2]},
          {0, 19, kZone[2][0]},
          {15, 18, kZone[2][1]},
          {29, 19, kZone[2][2]}}},
        {"a 10 × 10 target drops margins of 6: the frame stretched whole",
         {6, 6, 6, 6},
         10,
         10,
         {{0, 0, kZone[0][0]}, {5, 5, grey}, {9, 9, kZone[2][2]}}},
        {"a target of exactly L + R keeps both columns",
         {3, 3, 3, 3},
         6,
         6,
         {{2, 2, kZone[0][0]}, {3, 3, kZone[2][2]}, {3, 0, kZone[0][2]}}},
        {"margins wider than the frame are dropped",
         {7, 3, 7, 3},
         40,
         12,
         {{0, 6, kZone[1][0]}, {20, 6, grey}, {39, 6, kZone[1][2]}, {20, 0, kZone[0][1]}}},
        {"negative margins count as 0",
         {-3, 3, -3, 3},
         24,
         12,
         {{0, 6, kZone[1][0]}, {0, 0, kZone[0][0]}, {23, 11, kZone[2][2]}}},
    };
    for (const Case& c : cases) {
        const std::string what = c.what;
        CAPTURE(what);
        auto picture = skin::MakeNineGrid({0, 0, c.w, c.h}, frame, c.margins, 1, 1, false, false);
        // REQUIRE stops the case before any probe could read outside a wrongly sized picture.
        REQUIRE(picture->Width() == c.w);
        REQUIRE(picture->Height() == c.h);
        for (const Probe& p : c.probes) {
            CAPTURE(p.x);
            CAPTURE(p.y);
            CHECK(PixelAt(*picture, p.x, p.y) == p.colour);
        }
    }
}

TEST_CASE("skin nine-grids: a tiled centre's overhang") {
    // A centre of 6 × 6 pixels: columns alternate two colours so that tiling shows.
    TBitmap frame;
    Fill(frame, 12, 12, [](int x, int y) {
        if (x < 3 || y < 3 || x >= 9 || y >= 9) return RGB(0, 0, 200);
        return x % 2 ? RGB(255, 255, 0) : RGB(0, 255, 0);
    });
    auto tiled = skin::MakeNineGrid({0, 0, 20, 20}, frame, {3, 3, 3, 3}, 1, 1, true, false);
    // The centre, 14 wide, takes 6 + 6 + 2 columns of the tile; the rest of the third tile lies
    // under the right column.
    for (int x = 3; x < 17; ++x)
        CHECK(PixelAt(*tiled, x, 8) == (x % 2 ? RGB(255, 255, 0) : RGB(0, 255, 0)));
    // The third tile's unused columns are covered by the unscaled right column, so x = 17–19 show
    // the border colour.
    for (int x = 17; x < 20; ++x) CHECK(PixelAt(*tiled, x, 8) == RGB(0, 0, 200));
    for (int y = 17; y < 20; ++y) CHECK(PixelAt(*tiled, 8, y) == RGB(0, 0, 200));

    TBitmap plain;
    Fill(plain, 4, 4, [](int x, int) { return x % 2 ? RGB(255, 255, 0) : RGB(0, 255, 0); });
    // With zero margins a 4-wide tile spans 7 columns as 4 + 3. Because 4 is even, the alternating
    // columns stay in step across the cut.
    auto cut = skin::MakeNineGrid({0, 0, 7, 5}, plain, {0, 0, 0, 0}, 1, 1, true, false);
    for (int x = 0; x < 7; ++x)
        CHECK(PixelAt(*cut, x, 4) == (x % 2 ? RGB(255, 255, 0) : RGB(0, 255, 0)));
}

// Frame 2 of 2 is drawn into (5, 5)–(25, 25). Only the border zones are painted; the centre at
// (15, 15) and the pixels outside the rectangle keep kBack.
TEST_CASE("skin element frames leave the centre alone") {
    TBitmap frame, target;
    ZonedFrame(frame, 2);
    Clear(target, 30, 30);
    skin::DrawElementFrame(target.Canvas().Handle(), {5, 5, 25, 25}, frame, {3, 3, 3, 3}, 2, 2,
                           false);
    CHECK(PixelAt(target, 4, 4) == kBack);
    CHECK(PixelAt(target, 5, 5) == kZone[0][0]);
    CHECK(PixelAt(target, 15, 15) == kBack);
    CHECK(PixelAt(target, 24, 24) == kZone[2][2]);
    CHECK(PixelAt(target, 15, 24) == kZone[2][1]);
    CHECK(PixelAt(target, 25, 25) == kBack);
}

TEST_CASE("skin three-part strips") {
    // One 10-pixel frame: a red cap of 2, a middle of 6 alternating, a blue cap of 2.
    TBitmap frame;
    Fill(frame, 10, 4, [](int x, int) {
        return x < 2    ? RGB(255, 0, 0)
               : x >= 8 ? RGB(0, 0, 255)
                        : (x % 2 ? RGB(0, 128, 0) : RGB(0, 255, 0));
    });
    struct Case {
        const char* what;
        RECT margins;
        int w;
        std::vector<COLORREF> row;
    };
    // In the middle columns, G sits on even x and g on odd x, so repeats at the middle's own
    // 6-pixel width keep the pattern unbroken.
    const COLORREF R = RGB(255, 0, 0), B = RGB(0, 0, 255), G = RGB(0, 255, 0), g = RGB(0, 128, 0);
    // In the third case the 5-pixel caps take the whole 10-pixel frame. The 4 middle pixels of the
    // 14-wide target repeat the source column at x = 5, which is g.
    const Case cases[] = {
        {"middle repeated at its own width",
         {2, 0, 2, 0},
         16,
         {R, R, G, g, G, g, G, g, G, g, G, g, G, g, B, B}},
        {"narrower than the caps: the right cap overlaps", {2, 0, 2, 0}, 3, {R, B, B}},
        {"caps filling the frame: the centre column between them",
         {5, 0, 5, 0},
         14,
         {R, R, G, g, G, g, g, g, g, g, G, g, B, B}},
    };
    for (const Case& c : cases) {
        const std::string what = c.what;
        CAPTURE(what);
        TBitmap target;
        Clear(target, c.w, 4);
        skin::DrawElementStrip(target.Canvas(), {0, 0, c.w, 4}, frame, c.margins, 1, 1, false,
                               false);
        for (int x = 0; x < c.w; ++x) {
            CAPTURE(x);
            CHECK(PixelAt(target, x, 2) == c.row[size_t(x)]);
        }
    }
}

// Frame index 2 of 3 is drawn with keying on, so its magenta pair leaves kBack at (3, 3) and (4,
// 3). Index 7 is past the 3 frames and draws the last, blue frame with keying off, so magenta is
// copied at (11, 3) and (12, 3).
TEST_CASE("skin strip frames and keyed blits, NT and 9x alike") {
    // Three 4 × 4 frames: red, green, blue, each with a magenta centre pixel pair.
    TBitmap strip;
    Fill(strip, 12, 4, [](int x, int y) {
        if (y == 1 && (x % 4 == 1 || x % 4 == 2)) return kMagenta;
        return x < 4 ? RGB(255, 0, 0) : x < 8 ? RGB(0, 255, 0) : RGB(0, 0, 255);
    });
    for (bool nt : {true, false}) {
        CAPTURE(nt);
        PlatformBranch branch(nt);
        TBitmap target;
        Clear(target, 20, 10);
        skin::DrawStripFrame(target.Canvas().Handle(), {2, 2, 6, 6}, strip, 2, 3, true);
        skin::DrawStripFrame(target.Canvas().Handle(), {10, 2, 14, 6}, strip, 7, 3, false);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x) {
                COLORREF expected = kBack;
                if (x >= 2 && x < 6 && y >= 2 && y < 6)
                    expected = (y == 3 && (x == 3 || x == 4)) ? kBack : RGB(0, 255, 0);
                if (x >= 10 && x < 14 && y >= 2 && y < 6)
                    expected = (y == 3 && (x == 11 || x == 12)) ? kMagenta : RGB(0, 0, 255);
                CAPTURE(x);
                CAPTURE(y);
                CHECK(PixelAt(target, x, y) == expected);
            }
    }
}

TEST_CASE("skin keyed drawing in a memory DC, pixel by pixel") {
    TBitmap picture;
    Fill(picture, 8, 6,
         [](int x, int y) { return (x + y) % 3 == 0 ? kMagenta : RGB(x * 30, y * 40, 90); });
    std::vector<COLORREF> results[2];
    for (bool nt : {true, false}) {
        PlatformBranch branch(nt);
        TBitmap target;
        Fill(target, 16, 12, [](int x, int y) { return RGB(10 * x, 10 * y, 7); });
        // A target larger than the picture draws the picture once, from its corner.
        skin::DrawTransparent(target.Canvas().Handle(), {3, 2, 15, 11}, picture,
                              skin::SkinKeyColour);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool inside = x >= 3 && x < 11 && y >= 2 && y < 8;
                // Treating pixels outside the picture as key makes the expected value there the
                // untouched background.
                const COLORREF source = inside ? PixelAt(picture, x - 3, y - 2) : kMagenta;
                const COLORREF expected = source == kMagenta ? RGB(10 * x, 10 * y, 7) : source;
                CAPTURE(nt);
                CAPTURE(x);
                CAPTURE(y);
                CHECK(PixelAt(target, x, y) == expected);
                results[nt].push_back(PixelAt(target, x, y));
            }
    }
    // results[0] holds the 9x branch and results[1] the NT branch; their pixels must match
    // exactly.
    CHECK(results[0] == results[1]);

    TBitmap grid, target;
    ZonedFrame(grid);
    // This Fill replaces the zoned picture with one whose top-left 3 × 3 corner is magenta. Drawn
    // with keying on, that corner leaves kBack at (1, 1).
    Fill(grid, 12, 12,
         [](int x, int y) { return x < 3 && y < 3 ? kMagenta : kZone[ZoneOf(y)][ZoneOf(x)]; });
    Clear(target, 20, 20);
    skin::DrawNineGrid(target.Canvas().Handle(), {0, 0, 20, 20}, grid, {3, 3, 3, 3}, 1, 1, true,
                       false, false);
    CHECK(PixelAt(target, 1, 1) == kBack);
    CHECK(PixelAt(target, 10, 10) == kZone[1][1]);
    // A rectangle whose right and bottom lie before its left and top draws nothing. The pixel at
    // (5, 5) keeps the centre colour from the draw before.
    skin::DrawNineGrid(target.Canvas().Handle(), {5, 5, 4, 4}, grid, {3, 3, 3, 3}, 1, 1, false,
                       false, false);
    CHECK(PixelAt(target, 5, 5) == kZone[1][1]);
}

TEST_CASE("skin window regions from key-coloured pictures") {
    // A 6 × 4 picture with a magenta border and, inside, the colours next to the key.
    const COLORREF inner[4] = {RGB(255, 1, 255), RGB(254, 0, 255), RGB(255, 2, 255),
                               RGB(255, 0, 254)};
    TBitmap b;
    Fill(b, 6, 4, [&](int x, int y) {
        if (x == 0 || y == 0 || x == 5 || y == 3) return kMagenta;
        return y == 1 ? inner[x - 1] : RGB(0, 0, 0);
    });
    // The picture is placed at (10, 20) in region coordinates. Of the four near-key colours on row
    // 1, (255, 1, 255) is left out at (11, 21) while the other three are included. The black row
    // and the magenta border follow from the cases below.
    skin::RegionPtr region(skin::BitmapToRegion(b, 10, 20, skin::SkinKeyColour, 1, 1, 1));
    REQUIRE(region);
    struct Case {
        int x, y;
        bool inside;
    };
    const Case cases[] = {{10, 20, false}, {11, 21, false}, {12, 21, true}, {13, 21, true},
                          {14, 21, true},  {11, 22, true},  {14, 22, true}, {15, 22, false},
                          {11, 23, false}, {1, 1, false}};
    for (const Case& c : cases) {
        CAPTURE(c.x);
        CAPTURE(c.y);
        CHECK(bool(PtInRegion(region.get(), c.x, c.y)) == c.inside);
    }
    std::set<std::pair<LONG, LONG>> rows;
    for (const RECT& r : RegionRects(region.get())) rows.insert({r.top, r.bottom});
    // Rows 21 and 22 cover different columns, so the region keeps them as separate one-pixel bands
    // rather than merging them.
    CHECK(rows == std::set<std::pair<LONG, LONG>>{{21, 22}, {22, 23}});

    TBitmap keyed;
    Clear(keyed, 5, 5, kMagenta);
    // A picture that is all key colour still yields a region object, but an empty one, so
    // GetRgnBox reports NULLREGION.
    skin::RegionPtr none(skin::BitmapToRegion(keyed, 0, 0, skin::SkinKeyColour, 1, 1, 1));
    REQUIRE(none);
    RECT box;
    CHECK(GetRgnBox(none.get(), &box) == NULLREGION);

    // 2001 separate runs in one row: two batches, one region.
    TBitmap runs;
    // Black falls on even x, so 4002 pixels give 2001 one-pixel runs: x = 4000 is inside and x =
    // 3999 is outside.
    Fill(runs, 4002, 1, [](int x, int) { return x % 2 ? kMagenta : RGB(0, 0, 0); });
    skin::RegionPtr many(skin::BitmapToRegion(runs, 0, 0, skin::SkinKeyColour, 1, 1, 1));
    CHECK(RegionRects(many.get()).size() == 2001);
    CHECK(PtInRegion(many.get(), 4000, 0));
    CHECK_FALSE(PtInRegion(many.get(), 3999, 0));
}

TEST_CASE("skin picture utilities") {
    TBitmap b;
    // 3 × 2: top row A B C, bottom row D E F.
    const COLORREF A = RGB(1, 0, 0), B = RGB(2, 0, 0), C = RGB(3, 0, 0), D = RGB(4, 0, 0),
                   E = RGB(5, 0, 0), F = RGB(6, 0, 0);
    const COLORREF grid[2][3] = {{A, B, C}, {D, E, F}};
    auto reset = [&] { Fill(b, 3, 2, [&](int x, int y) { return grid[y][x]; }); };
    auto rows = [&] {
        std::vector<std::vector<COLORREF>> r(size_t(b.Height()));
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x) r[size_t(y)].push_back(PixelAt(b, x, y));
        return r;
    };
    using Rows = std::vector<std::vector<COLORREF>>;
    struct Case {
        const char* what;
        void (*change)(TBitmap&);
        Rows expected;
    };
    const Case cases[] = {
        {"mirror", skin::MirrorBitmap, {{C, B, A}, {F, E, D}}},
        {"flip", skin::FlipBitmap, {{D, E, F}, {A, B, C}}},
        {"turn left: the top-right pixel comes to the top left",
         skin::RotateBitmapLeft,
         {{C, F}, {B, E}, {A, D}}},
        {"turn right: the bottom-left pixel comes to the top left",
         skin::RotateBitmapRight,
         {{D, A}, {E, B}, {F, C}}},
    };
    for (const Case& c : cases) {
        const std::string what = c.what;
        CAPTURE(what);
        reset();
        c.change(b);
        CHECK(rows() == c.expected);
    }

    // Both results match the channel average rounded down: (31 + 20 + 10) / 3 = 20 and (255 + 255
    // + 254) / 3 = 254.
    Fill(b, 2, 1, [](int x, int) { return x ? RGB(255, 255, 254) : RGB(31, 20, 10); });
    skin::GrayBitmap(b);
    CHECK(PixelAt(b, 0, 0) == RGB(20, 20, 20));
    CHECK(PixelAt(b, 1, 0) == RGB(254, 254, 254));

    TBitmap empty;
    // An empty bitmap passes through all five transforms and is still empty afterwards.
    for (auto change : {skin::GrayBitmap, skin::MirrorBitmap, skin::FlipBitmap,
                        skin::RotateBitmapLeft, skin::RotateBitmapRight}) {
        change(empty);
        CHECK(empty.Empty());
    }
}

TEST_CASE("skin text drawing: Chinese text alike on NT and 9x") {
    const std::wstring text = ui::ToWide("电子教室 Skin");
    std::vector<COLORREF> drawn[2];
    for (bool nt : {true, false}) {
        PlatformBranch branch(nt);
        TBitmap target;
        Clear(target, 120, 20, RGB(255, 255, 255));
        const HDC dc = target.Canvas().Handle();
        // The stock font is selected only for the drawing and put back before the bitmap's DC is
        // used for reading.
        const HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        CHECK(skin::SkinDrawText(dc, text, {0, 0, 120, 20}, DT_SINGLELINE | DT_VCENTER) > 0);
        SelectObject(dc, old);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 120; ++x) drawn[nt].push_back(PixelAt(target, x, y));
    }
    // Both branches must give the same pixels, and at least one pixel must differ from white,
    // which proves the text was really drawn.
    CHECK(drawn[0] == drawn[1]);
    CHECK(std::count(drawn[1].begin(), drawn[1].end(), RGB(255, 255, 255)) < 120 * 20);
}

TEST_CASE("skin shared paint bitmap") {
    TBitmap& shared = skin::SharedPaintBitmap();
    // Every call returns the same bitmap, and its canvas stretches in COLORONCOLOR mode.
    CHECK(&shared == &skin::SharedPaintBitmap());
    CHECK(GetStretchBltMode(shared.Canvas().Handle()) == COLORONCOLOR);
}
