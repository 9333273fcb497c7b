/*
 * Tests the ui graphics layer: BMP, JPEG and icon decoding, colour resolution, canvas drawing on
 * bitmaps, fonts, image lists and pictures. BMP inputs are built byte by byte by MakeBmp and fed
 * in through BytesStream, so each colour layout and each damaged header can be tried without a
 * file on disk, while the JPEG and icon tests read the console's resource files through RepoPath.
 * PixelAt reads results back from a bitmap's bits, and Near allows for lossy or smoothed colours.
 * Damage cases change a good file and check that loading throws EInvalidGraphic while the target
 * keeps its earlier size or stays empty.
 */
#include <doctest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "test_support.h"
#include "ui/graphics.h"
#include "ui/imglist.h"
#include "ui/sysutils.h"

using namespace ui;

namespace {

using testing::RepoPath;

// Reads a whole repository file into memory; the vector is sized from the stream's length and
// ReadBuffer is asked for exactly that many bytes.
std::vector<uint8_t> ReadSourceFile(const char* relative) {
    TFileStream f(RepoPath(relative), fmOpenRead | fmShareDenyWrite);
    std::vector<uint8_t> data(size_t(f.Size()));
    f.ReadBuffer(data.data(), int(data.size()));
    return data;
}

// Assumes a bottom-up 24-bit layout: picture row y is stored at Height-1-y, each pixel is three
// bytes in blue, green, red order, and Stride covers any row padding. In a 5x3 bitmap, for
// example, y = 0 is the last stored row.
COLORREF PixelAt(TBitmap& b, int x, int y) {
    const uint8_t* p = b.Bits() + size_t(b.Height() - 1 - y) * b.Stride() + size_t(x) * 3;
    return RGB(p[2], p[1], p[0]);
}

// The byte values are promoted to int, so each subtraction may go negative before abs; every
// channel must be within tolerance for a match.
bool Near(COLORREF a, COLORREF b, int tolerance) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// Writes the bytes and rewinds, so a loader starts at the first byte; an empty vector gives an
// empty stream.
struct BytesStream : TMemoryStream {
    explicit BytesStream(const std::vector<uint8_t>& bytes) {
        WriteBuffer(bytes.data(), int(bytes.size()));
        SetPosition(0);
    }
};

// Little-endian field writes and reads at a byte offset, as BMP and ICO headers store them; there
// is no bounds check, so the caller must leave room in v.
void Put16(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    v[at] = uint8_t(x), v[at + 1] = uint8_t(x >> 8);
}
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = uint8_t(x >> (8 * i));
}
// The top byte is widened to uint32_t before the 24-bit shift, so the result does not rest on the
// sign of an int.
uint32_t Get32(const std::vector<uint8_t>& v, size_t at) {
    return v[at] | (v[at + 1] << 8) | (v[at + 2] << 16) | (uint32_t(v[at + 3]) << 24);
}

// A BMP file with a plain info header. pixel(x, y), y counted from the top, gives a palette
// index for 1, 4 and 8 bits and the file's raw pixel value otherwise.
std::vector<uint8_t> MakeBmp(int bits, int w, int h, bool topDown,
                             const std::vector<COLORREF>& palette,
                             const std::function<uint32_t(int, int)>& pixel) {
    // Rows are padded to a multiple of four bytes: 24 bits at width 5 is 120 bits, rounded up to
    // 128, giving 16 bytes; 1 bit at width 11 rounds up to 32 bits, giving 4.
    const size_t rowSize = ((size_t(w) * bits + 31) / 32) * 4;
    // Pixels start after the 14-byte file header, the 40-byte info header and four bytes per
    // palette entry; with the four-colour palette that is 70.
    const size_t offset = 14 + 40 + palette.size() * 4;
    // The vector starts zeroed, so header fields left unwritten, compression among them, read as
    // 0, and row bytes start clear for the |= packing below.
    std::vector<uint8_t> f(offset + rowSize * size_t(h), 0);
    f[0] = 'B', f[1] = 'M';
    // Field offsets: file size at 2, pixel data offset at 10, info header size at 14, width at 18,
    // height at 22, planes at 26, bit count at 28 and colours used at 46; compression at 30 stays
    // 0.
    Put32(f, 2, uint32_t(f.size()));
    Put32(f, 10, uint32_t(offset));
    Put32(f, 14, 40);
    Put32(f, 18, uint32_t(w));
    // A negative height marks rows stored top to bottom; with topDown and h = 3 the field holds -3
    // as an unsigned value.
    Put32(f, 22, uint32_t(topDown ? -h : h));
    Put16(f, 26, 1);
    Put16(f, 28, uint16_t(bits));
    // Colours used is the palette size, so the direct-colour depths, given an empty palette, write
    // 0.
    Put32(f, 46, uint32_t(palette.size()));
    // Each palette entry is four bytes, blue, green, red and a reserved byte left 0, starting
    // right after the info header at 54.
    for (size_t i = 0; i < palette.size(); ++i) {
        f[54 + 4 * i] = GetBValue(palette[i]);
        f[55 + 4 * i] = GetGValue(palette[i]);
        f[56 + 4 * i] = GetRValue(palette[i]);
    }
    for (int y = 0; y < h; ++y) {
        // Picks the stored row for picture row y: a bottom-up file puts y = 0 last, so with h = 3
        // it goes to stored row 2.
        uint8_t* row = &f[offset + size_t(topDown ? y : h - 1 - y) * rowSize];
        for (int x = 0; x < w; ++x) {
            uint32_t v = pixel(x, y);
            switch (bits) {
            case 32:
                // Copies the low bytes of v in host order; on a little-endian machine a 0x00RRGGBB
                // value lands as blue, green, red and then the top byte.
                memcpy(row + 4 * x, &v, 4);
                break;
            case 24:
                memcpy(row + 3 * x, &v, 3);
                break;
            case 16:
                memcpy(row + 2 * x, &v, 2);
                break;
            default: {
                // For 1, 4 and 8 bits several pixels share a byte, the leftmost in the high bits:
                // at 4 bits x = 0 shifts by 4 and x = 1 by 0; at 1 bit x = 9 goes to byte 1
                // shifted by 6.
                int perByte = 8 / bits;
                row[x / perByte] |= uint8_t(v << (8 - bits * (x % perByte + 1)));
            }
            }
        }
    }
    return f;
}

// Raw 0x00RRGGBB, the byte order of 24- and 32-bit BMP pixels.
uint32_t Raw(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// Differs at every pixel of the test sizes, so a swapped row, column or channel shows; for x up to
// 4 and y up to 2 each channel stays within 0 to 255, at most 160, 180 and 255.
COLORREF Gradient(int x, int y) { return RGB(40 * x, 90 * y, 255 - 30 * x); }

}  // namespace

// Each case writes raw pixel values with MakeBmp and compares every decoded pixel with the colour
// those values stand for, so all depths and row orders meet one expected picture.
TEST_CASE("BMP files of every colour layout decode to the same picture") {
    const std::vector<COLORREF> palette = {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 128, 0),
                                           RGB(10, 20, 250)};
    const auto gradient24 = [](int x, int y) { return Raw(Gradient(x, y)); };
    // Fills the fourth byte of each 32-bit pixel; the expected colours are still Gradient's, so
    // that byte must play no part in the result.
    const auto gradient32 = [](int x, int y) { return Raw(Gradient(x, y)) | 0xFF000000; };
    // In 5-5-5 layout red takes bits 10 to 14, green 5 to 9 and blue 0 to 4; a full field of 31 is
    // expected back as 255, so column 0 is red, column 1 green, and row 1 adds blue.
    const auto bits555 = [](int x, int y) {
        return uint32_t((31 << 10) * (x == 0) | (31 << 5) * (x == 1) | 31 * (y == 1));
    };
    const auto colors555 = [](int x, int y) {
        return RGB(255 * (x == 0), 255 * (x == 1), 255 * (y == 1));
    };
    // (x + y) % 4 walks the whole four-colour palette along each row, shifted by one per row.
    const auto index4 = [](int x, int y) { return uint32_t((x + y) % 4); };
    const auto colors4 = [&](int x, int y) { return palette[index4(x, y)]; };
    // (x * 3 + y) % 2 alternates along a row and flips on the next, using only indices 0 and 1 to
    // match the two-entry blackRed palette.
    const auto index2 = [](int x, int y) { return uint32_t((x * 3 + y) % 2); };
    const auto colors2 = [&](int x, int y) { return palette[index2(x, y)]; };
    const std::vector<COLORREF> blackRed = {palette[0], palette[1]};
    struct Case {
        String name;
        int bits, w, h;
        bool topDown;
        std::vector<COLORREF> palette;
        std::function<uint32_t(int, int)> raw;
        std::function<COLORREF(int, int)> expected;
    };
    // The sizes force padding: 5 pixels at 24 bits make 15 bytes and 7 at 8 bits make 7, neither a
    // whole four-byte word; 7 pixels at 4 bits end in half a byte, and 11 at 1 bit spill into a
    // second byte.
    const Case cases[] = {
        {"24-bit bottom-up, padded rows", 24, 5, 3, false, {}, gradient24, Gradient},
        {"24-bit top-down", 24, 5, 3, true, {}, gradient24, Gradient},
        {"32-bit", 32, 4, 3, false, {}, gradient32, Gradient},
        {"16-bit 5-5-5", 16, 3, 2, false, {}, bits555, colors555},
        {"8-bit palette", 8, 7, 3, false, palette, index4, colors4},
        {"4-bit palette, odd width", 4, 7, 3, true, palette, index4, colors4},
        {"1-bit, row across two bytes", 1, 11, 2, false, blackRed, index2, colors2},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        BytesStream s(MakeBmp(c.bits, c.w, c.h, c.topDown, c.palette, c.raw));
        TBitmap b;
        b.LoadFromStream(s);
        // REQUIRE ends the case before the pixel loop if the size is wrong, since PixelAt would
        // then read outside the bits.
        REQUIRE(b.Width() == c.w);
        REQUIRE(b.Height() == c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                CAPTURE(x);
                CAPTURE(y);
                CHECK(PixelAt(b, x, y) == c.expected(x, y));
            }
    }
}

// Four bytes are appended after the BMP; the loader must stop at the file's own size, taken before
// they were added.
TEST_CASE("a BMP is read exactly to its end, leaving what follows in the stream") {
    std::vector<uint8_t> bytes = MakeBmp(24, 2, 2, false, {}, [](int, int) { return 0x123456u; });
    const size_t fileSize = bytes.size();
    bytes.insert(bytes.end(), {'n', 'e', 'x', 't'});
    BytesStream s(bytes);
    TBitmap b;
    b.LoadFromStream(s);
    CHECK(s.Position() == int64_t(fileSize));
    // 0x123456 is stored with its low byte first, blue first, so it reads back as red 0x12, green
    // 0x34, blue 0x56.
    CHECK(PixelAt(b, 1, 1) == RGB(0x12, 0x34, 0x56));
}

// Each case damages a fresh copy of an 8-bit 4x4 file with a one-entry palette and loads it into a
// bitmap already sized 3x2; the load must throw and leave that size as it was.
TEST_CASE("malformed BMP files are refused and the previous picture is kept") {
    const auto good = [] {
        return MakeBmp(8, 4, 4, false, {RGB(1, 2, 3)}, [](int, int) { return 0u; });
    };
    struct Case {
        String name;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // Offsets are those MakeBmp writes: 10 pixel offset, 14 info header size, 18 width, 22 height,
    // 28 bit count, 30 compression. The wrap-around case needs 16384 x 16384 x 32 = 2^33 bits,
    // more than 32 bits hold, and offset 54 leaves no room for the declared one-entry colour
    // table.
    const Case cases[] = {
        {"bad magic", [](auto& f) { f[0] = 'P'; }},
        {"empty", [](auto& f) { f.clear(); }},
        {"header cut short", [](auto& f) { f.resize(30); }},
        {"pixels cut short", [](auto& f) { f.pop_back(); }},
        {"pixel offset past the end", [](auto& f) { Put32(f, 10, 0x7FFFFFF0); }},
        {"pixel offset inside the header", [](auto& f) { Put32(f, 10, 20); }},
        {"zero width", [](auto& f) { Put32(f, 18, 0); }},
        {"zero height", [](auto& f) { Put32(f, 22, 0); }},
        {"negative width", [](auto& f) { Put32(f, 18, uint32_t(-4)); }},
        {"absurd width", [](auto& f) { Put32(f, 18, 20000); }},
        {"absurd top-down height", [](auto& f) { Put32(f, 22, uint32_t(-20000)); }},
        {"huge size that would wrap around",
         [](auto& f) { Put32(f, 18, 16384), Put32(f, 22, 16384), Put16(f, 28, 32); }},
        {"info header too small", [](auto& f) { Put32(f, 14, 12); }},
        {"info header absurdly large", [](auto& f) { Put32(f, 14, 100000); }},
        {"unknown colour depth", [](auto& f) { Put16(f, 28, 2); }},
        {"run-length compressed", [](auto& f) { Put32(f, 30, BI_RLE8); }},
        {"colour table missing", [](auto& f) { Put32(f, 10, 54); }},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        TBitmap b;
        // Giving the bitmap a picture first lets the checks below tell a kept picture from a
        // cleared one.
        b.SetSize(3, 2);
        std::vector<uint8_t> bytes = good();
        c.damage(bytes);
        BytesStream s(bytes);
        CHECK_THROWS_AS(b.LoadFromStream(s), EInvalidGraphic);
        CHECK(b.Width() == 3);
        CHECK(b.Height() == 2);
    }
}

// Each case samples one pixel of a decoded console JPEG; a tolerance of 6 per channel allows for
// lossy decoding.
TEST_CASE("the main window's pictures decode at their size and colours") {
    struct Case {
        String file;
        int w, h;
        int x, y;
        COLORREF color;
    };
    const Case cases[] = {
        {"console/res/main-back.jpg", 722, 520, 360, 300, RGB(240, 243, 248)},  // seat area
        {"console/res/main-back.jpg", 722, 520, 400, 508, RGB(190, 203, 219)},  // status bar
        {"console/res/main-title.jpg", 711, 25, 300, 12, RGB(27, 76, 135)},
        {"console/res/main-title.jpg", 711, 25, 300, 3, RGB(54, 112, 186)},
    };
    for (const Case& c : cases) {
        CAPTURE(c.file);
        CAPTURE(c.y);
        TJPEGImage jpeg;
        TFileStream f(RepoPath(c.file), fmOpenRead | fmShareDenyWrite);
        jpeg.LoadFromStream(f);
        CHECK(jpeg.Width() == c.w);
        CHECK(jpeg.Height() == c.h);
        // PixelAt is used on the JPEG's bitmap, so this relies on that bitmap having the bottom-up
        // 24-bit layout PixelAt reads.
        CHECK(Near(PixelAt(jpeg.Bitmap(), c.x, c.y), c.color, 6));
    }
}

// The title JPEG is loaded whole first, at 711 x 25, so each failed load can be checked to keep
// that size; every damaged copy is tried both from memory and from a stream.
TEST_CASE("damaged JPEG data throws EInvalidGraphic and keeps the previous picture") {
    const std::vector<uint8_t> whole = ReadSourceFile("console/res/main-title.jpg");
    struct Case {
        String name;
        std::vector<uint8_t> data;
    };
    // Keeps the real file's first two bytes, which the case name treats as the start marker, and
    // fills the rest up to 400 bytes with 0x5A.
    std::vector<uint8_t> garbage(whole.begin(), whole.begin() + 2);
    garbage.resize(400, 0x5A);
    // Drops the last two bytes, which the case name counts as the end marker.
    std::vector<uint8_t> noEnd(whole.begin(), whole.end() - 2);
    const Case cases[] = {
        {"nothing", {}},
        {"not a JPEG", {'G', 'I', 'F', '8', '9', 'a', 0, 0}},
        {"start marker then garbage", garbage},
        {"cut in the header", {whole.begin(), whole.begin() + 100}},
        {"cut in the middle", {whole.begin(), whole.begin() + whole.size() / 2}},
        {"end marker missing", noEnd},
    };
    TJPEGImage jpeg;
    jpeg.LoadFromMemory(whole.data(), whole.size());
    for (const Case& c : cases) {
        CAPTURE(c.name);
        CHECK_THROWS_AS(jpeg.LoadFromMemory(c.data.data(), c.data.size()), EInvalidGraphic);
        BytesStream s(c.data);
        CHECK_THROWS_AS(jpeg.LoadFromStream(s), EInvalidGraphic);
        CHECK(jpeg.Width() == 711);
        CHECK(jpeg.Height() == 25);
    }
}

// System colour constants must map to GetSysColor's current values, named colours to fixed RGB
// values, and a plain RGB value must pass through unchanged.
TEST_CASE("colours resolve system colours to the current ones") {
    struct Case {
        TColor color;
        COLORREF rgb;
    };
    const Case cases[] = {
        {clBtnFace, GetSysColor(COLOR_BTNFACE)},
        {clWindow, GetSysColor(COLOR_WINDOW)},
        {clHighlight, GetSysColor(COLOR_HIGHLIGHT)},
        {clRed, RGB(255, 0, 0)},
        {clNavy, RGB(0, 0, 128)},
        {0x123456, 0x123456},
    };
    for (const Case& c : cases) {
        CAPTURE(c.color);
        CHECK(ColorToRGB(c.color) == c.rgb);
    }
}

TEST_CASE("a canvas on a bitmap fills, draws lines and follows brush changes") {
    TBitmap b;
    b.SetSize(20, 10);
    TCanvas& c = b.Canvas();
    c.Brush().SetColor(clBtnFace);
    c.FillRect(RECT{0, 0, 20, 10});
    CHECK(PixelAt(b, 19, 9) == GetSysColor(COLOR_BTNFACE));

    c.Brush().SetColor(clRed);
    // FillRect leaves out the right and bottom edges: filling 0..5 paints pixel 4,4 and leaves 5,5
    // in the face colour.
    c.FillRect(RECT{0, 0, 5, 5});
    CHECK(PixelAt(b, 4, 4) == RGB(255, 0, 0));
    CHECK(PixelAt(b, 5, 5) == GetSysColor(COLOR_BTNFACE));

    c.Pen().SetColor(clBlue);
    c.MoveTo(0, 8);
    c.LineTo(20, 8);
    CHECK(PixelAt(b, 10, 8) == RGB(0, 0, 255));

    c.Brush().SetColor(clGreen);
    // FrameRect paints only the border in the brush colour: column 10 is the left edge, column 12
    // is inside and keeps the face colour.
    c.FrameRect(RECT{10, 0, 15, 5});
    CHECK(PixelAt(b, 10, 2) == RGB(0, 128, 0));
    CHECK(PixelAt(b, 12, 2) == GetSysColor(COLOR_BTNFACE));
}

TEST_CASE("text takes the font colour over an opaque or a clear background") {
    TBitmap b;
    b.SetSize(40, 30);
    TCanvas& c = b.Canvas();
    c.Brush().SetColor(clYellow);
    c.FillRect(RECT{0, 0, 40, 30});
    c.Font().SetColor(clNavy);
    // The size of one "W" bounds the area that darkest searches and the blank pixel checked below.
    const SIZE cell = c.TextExtent("W");
    REQUIRE(cell.cx > 0);
    REQUIRE(cell.cy > 0);

    // Glyph edges may be smoothed: the darkest pixel of the cell stands for the text colour.
    const auto darkest = [&](int left) {
        COLORREF best = RGB(255, 255, 255);
        for (int y = 0; y < cell.cy; ++y)
            for (int x = left; x < left + cell.cx; ++x) {
                COLORREF p = PixelAt(b, x, y);
                // Brightness is the sum of the three channels; starting from white, any darker
                // pixel of the cell replaces the best so far.
                if (GetRValue(p) + GetGValue(p) + GetBValue(p) <
                    GetRValue(best) + GetGValue(best) + GetBValue(best))
                    best = p;
            }
        return best;
    };

    c.Brush().SetColor(clWhite);
    c.TextOut(0, 0, "W");
    // The bottom-left pixel of the cell is taken to have no ink; with an opaque white brush the
    // text background paints it white over the yellow.
    CHECK(PixelAt(b, 0, cell.cy - 1) == RGB(255, 255, 255));  // below the baseline: no ink
    CHECK(Near(darkest(0), RGB(0, 0, 128), 40));

    // With a clear brush no background is painted, so the same pixel of the second cell keeps the
    // yellow fill.
    c.Brush().SetClear(true);
    c.TextOut(20, 0, "W");
    CHECK(PixelAt(b, 20, cell.cy - 1) == RGB(255, 255, 0));
    CHECK(Near(darkest(20), RGB(0, 0, 128), 40));
}

TEST_CASE("a canvas restores the DC's objects when the DC is taken away") {
    HDC dc = CreateCompatibleDC(nullptr);
    REQUIRE(dc);
    // The objects a fresh memory DC starts with, to compare once the canvas lets the DC go.
    const HGDIOBJ stockFont = GetCurrentObject(dc, OBJ_FONT);
    const HGDIOBJ stockBrush = GetCurrentObject(dc, OBJ_BRUSH);
    {
        TCanvas c;
        c.SetHandle(dc);
        // Measuring text is enough to make the canvas select its font into the DC, as the next
        // check shows.
        c.TextExtent("x");
        CHECK(GetCurrentObject(dc, OBJ_FONT) == c.Font().Handle());
        // After the style change the font's handle is checked again, so the newly made font must
        // be the one selected on next use.
        c.Font().SetStyle(fsBold);
        c.TextExtent("x");
        CHECK(GetCurrentObject(dc, OBJ_FONT) == c.Font().Handle());
        // Detaching must put back the DC's original font and brush.
        c.SetHandle(nullptr);
        CHECK(GetCurrentObject(dc, OBJ_FONT) == stockFont);
        CHECK(GetCurrentObject(dc, OBJ_BRUSH) == stockBrush);
        // Attaching again and filling means the canvas's destructor, not SetHandle, must do the
        // restoring checked after the block.
        c.SetHandle(dc);
        c.FillRect(RECT{0, 0, 1, 1});
    }
    CHECK(GetCurrentObject(dc, OBJ_FONT) == stockFont);
    CHECK(GetCurrentObject(dc, OBJ_BRUSH) == stockBrush);
    // The DC is deleted only after the canvas is gone and has let go of it.
    DeleteDC(dc);

    TCanvas unattached;
    // A canvas with no DC throws rather than drawing.
    CHECK_THROWS_AS(unattached.FillRect(RECT{0, 0, 1, 1}), Exception);
}

TEST_CASE("the default font is the Chinese system's 9-point SimSun") {
    TFont f;
    CHECK(f.Name() == "宋体");
    CHECK(f.Name() == "\xCB\xCE\xCC\xE5");  // the same name in GBK bytes
    CHECK(f.Size() == 9);
    // Height is negative, the character height in pixels for the point size at the screen's DPI:
    // MulDiv(9, 96, 72) = 12 at 96 DPI.
    CHECK(f.Height() == -MulDiv(9, ScreenPixelsPerInch(), 72));
    // The exact numbers hold only at 96 DPI: 12 points give 16 pixels, and a height of -12 maps
    // back to 9 points.
    if (ScreenPixelsPerInch() == 96) {
        CHECK(f.Height() == -12);
        f.SetSize(12);
        CHECK(f.Height() == -16);
        f.SetHeight(-12);
        CHECK(f.Size() == 9);
    }
    int changes = 0;
    f.OnChange = [&](TObject*) { ++changes; };
    // Setting the same style twice fires OnChange once, the colour change once more, for 2 in all.
    f.SetStyle(fsBold | fsItalic);
    f.SetStyle(fsBold | fsItalic);
    f.SetColor(clRed);
    CHECK(changes == 2);
    // Reads back the GDI font behind the handle, so weight, italic and height are checked where
    // they take effect.
    LOGFONTA lf{};
    REQUIRE(GetObjectA(f.Handle(), sizeof lf, &lf) == int(sizeof lf));
    CHECK(lf.lfWeight == FW_BOLD);
    CHECK(lf.lfItalic);
    CHECK(lf.lfHeight == f.Height());
    // The Size property's text must match the number Size returns.
    CHECK(f.GetPropText("Size") == IntToStr(f.Size()));
}

TEST_CASE("bitmaps keep their picture when resized and copy it when assigned") {
    TBitmap a;
    a.SetSize(4, 4);
    a.Canvas().Brush().SetColor(clRed);
    a.Canvas().FillRect(RECT{0, 0, 4, 4});
    // Resizing to 6x3 keeps the overlapping part of the old picture; the new columns 4 and 5 come
    // up black.
    a.SetSize(6, 3);
    CHECK(PixelAt(a, 3, 2) == RGB(255, 0, 0));
    CHECK(PixelAt(a, 5, 2) == RGB(0, 0, 0));
    a.Canvas().Brush().SetColor(clBlue);
    // Column 5 came from the resize; painting it shows the canvas draws into the resized bitmap.
    a.Canvas().FillRect(RECT{5, 0, 6, 1});
    CHECK(PixelAt(a, 5, 0) == RGB(0, 0, 255));

    TBitmap b;
    // Assign copies the pixels into a handle of its own rather than sharing a's.
    b.Assign(a);
    CHECK(b.Width() == 6);
    CHECK(b.Height() == 3);
    CHECK(PixelAt(b, 5, 0) == RGB(0, 0, 255));
    CHECK(b.Handle() != a.Handle());

    TBitmap c;
    c.SetSize(10, 10);
    // Draws b with its top-left at 2,3: b's blue pixel 5,0 lands at 7,3 and its red pixel 0,2 at
    // 2,5, while column 1 lies outside and stays black.
    c.Canvas().Draw(2, 3, b);
    CHECK(PixelAt(c, 7, 3) == RGB(0, 0, 255));
    CHECK(PixelAt(c, 2, 5) == RGB(255, 0, 0));
    CHECK(PixelAt(c, 1, 3) == RGB(0, 0, 0));

    // ReleaseHandle gives the HBITMAP out and leaves b empty; d then takes it over through
    // SetHandle with the picture intact.
    HBITMAP h = b.ReleaseHandle();
    CHECK(b.Empty());
    TBitmap d;
    d.SetHandle(h);
    CHECK(d.Width() == 6);
    CHECK(PixelAt(d, 0, 0) == RGB(255, 0, 0));
}

TEST_CASE("the application icon loads, and damaged icon files are refused") {
    const std::vector<uint8_t> ico = ReadSourceFile("console/res/teacher.ico");
    TIcon icon;
    BytesStream s(ico);
    icon.LoadFromStream(s);
    REQUIRE_FALSE(icon.Empty());
    CHECK(icon.Width() == 16);
    CHECK(icon.Height() == 16);

    TIcon copy;
    copy.Assign(icon);
    // The copy gets a handle of its own.
    CHECK(copy.Handle() != icon.Handle());
    CHECK(copy.Width() == 16);

    struct Case {
        String name;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // Icon file offsets: type at 2, where 2 marks a cursor, image count at 4, and the first
    // directory entry's byte size at 14 and offset at 18. Offset 8 falls inside the 22-byte header
    // and entry, and the last field case writes 200 as the height 8 bytes into the image's own
    // header.
    const Case cases[] = {
        {"a cursor file", [](auto& f) { Put16(f, 2, 2); }},
        {"no images", [](auto& f) { Put16(f, 4, 0); }},
        {"image past the end", [](auto& f) { Put32(f, 18, uint32_t(f.size())); }},
        {"image size past the end", [](auto& f) { Put32(f, 14, uint32_t(f.size())); }},
        {"image overlapping the directory", [](auto& f) { Put32(f, 18, 8); }},
        {"pixels announced beyond the image", [](auto& f) { Put32(f, Get32(f, 18) + 8, 200); }},
        {"cut short", [](auto& f) { f.resize(200); }},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        std::vector<uint8_t> bytes = ico;
        c.damage(bytes);
        BytesStream d(bytes);
        TIcon t;
        CHECK_THROWS_AS(t.LoadFromStream(d), EInvalidGraphic);
        // A failed load leaves a fresh icon empty.
        CHECK(t.Empty());
    }
}

// AddIcon returns the new index; copies of the stock icon are handed in, as the list keeps what it
// gets. GetIcon gives a distinct handle per entry and throws past Count, and a null icon is
// refused.
TEST_CASE("an image list owns its icons and lends them out") {
    TImageList list(nullptr);
    CHECK(list.ClassName() == "TImageList");
    CHECK(list.InheritsFrom("TCustomImageList"));
    CHECK(list.Count() == 0);
    HICON app = LoadIcon(nullptr, IDI_APPLICATION);
    CHECK(list.AddIcon(CopyIcon(app)) == 0);
    CHECK(list.AddIcon(CopyIcon(app)) == 1);
    CHECK(list.Count() == 2);
    CHECK(list.GetIcon(0) != nullptr);
    CHECK(list.GetIcon(0) != list.GetIcon(1));
    CHECK_THROWS_AS(list.GetIcon(2), Exception);
    CHECK_THROWS_AS(list.AddIcon(nullptr), Exception);
    list.Clear();
    CHECK(list.Count() == 0);
}

TEST_CASE("pictures report changes, and missing resources read as empty") {
    TPicture p;
    int changes = 0;
    p.OnChange = [&](TObject*) { ++changes; };
    auto b = std::make_unique<TBitmap>();
    b->SetSize(7, 5);
    // SetGraphic takes the bitmap over and fires OnChange once; the picture's size comes from that
    // graphic.
    p.SetGraphic(std::move(b));
    CHECK(changes == 1);
    CHECK(p.Width() == 7);
    CHECK(p.Height() == 5);
    CHECK(p.Graphic()->ClassName() == "TBitmap");
    CHECK(p.Graphic()->InheritsFrom("TGraphic"));

    // An unknown resource name gives empty data rather than an error.
    CHECK(LoadResourceData("NO_SUCH_PICTURE").empty());
}
