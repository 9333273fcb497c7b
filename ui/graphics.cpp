/*
 * Implements the drawing tools (font, brush, pen), a canvas that selects them into a device
 * context, the pictures drawn on it, and loading of bitmaps from resources. Font, brush and pen
 * build their GDI handle only when first asked, and on any change they drop it and fire OnChange.
 * The canvas listens, deselects the dying handle and selects the new one at its next drawing call.
 * TBitmap holds its image as a bottom-up 24-bit DIB section whose bits it reads directly; BMP
 * files of other depths and other bitmap handles are converted into that form. Icon files are
 * checked before the system is asked to build an icon from them.
 */
#include "graphics.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

namespace ui {

UI_DEFINE_CLASS(TFont, TPersistent::StaticClass(),
                PropStr<TFont>("Name", &TFont::Name, &TFont::SetName),
                PropInt<TFont>("Size", &TFont::Size, &TFont::SetSize),
                PropInt<TFont>("Height", &TFont::Height, &TFont::SetHeight),
                PropInt<TFont>("Color", &TFont::Color, &TFont::SetColor))
UI_DEFINE_CLASS(TBrush, TPersistent::StaticClass(),
                PropInt<TBrush>("Color", &TBrush::Color, &TBrush::SetColor))
UI_DEFINE_CLASS(TPen, TPersistent::StaticClass(),
                PropInt<TPen>("Color", &TPen::Color, &TPen::SetColor),
                PropInt<TPen>("Width", &TPen::Width, &TPen::SetWidth))
UI_DEFINE_CLASS(TCanvas, TPersistent::StaticClass())
UI_DEFINE_CLASS(TGraphic, TPersistent::StaticClass())
UI_DEFINE_CLASS(TBitmap, TGraphic::StaticClass())
UI_DEFINE_CLASS(TIcon, TGraphic::StaticClass())
UI_DEFINE_CLASS(TPicture, TPersistent::StaticClass())

namespace {

struct GdiObjectDeleter {
    void operator()(void* h) const { DeleteObject(h); }
};
using GdiObjectPtr = std::unique_ptr<void, GdiObjectDeleter>;

struct DcDeleter {
    void operator()(HDC dc) const { DeleteDC(dc); }
};
using MemoryDcPtr = std::unique_ptr<std::remove_pointer_t<HDC>, DcDeleter>;

struct IconDeleter {
    void operator()(HICON h) const { DestroyIcon(h); }
};
using IconPtr = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;

// The largest side we accept for a picture: anything bigger in a file is damage, not a picture,
// and would only make us ask for gigabytes.
constexpr int kMaxSide = 16384;

// A row of a 24-bit DIB is padded to a multiple of four bytes: width 5 gives 15 bytes, rounded up
// to 16.
int DibStride(int width) { return ((width * 3) + 3) & ~3; }

// A positive height means rows are stored bottom-up, which is the layout every bitmap here uses.
BITMAPINFO Dib24Info(int w, int h) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    return bi;
}

struct NewDib {
    GdiObjectPtr handle;
    uint8_t* bits;
};

NewDib CreateDib24(int w, int h) {
    BITMAPINFO bi = Dib24Info(w, h);
    void* bits = nullptr;
    GdiObjectPtr bmp(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    // Fails by throwing rather than by returning a null image. The bits belong to the section and
    // stay valid until its handle is deleted.
    if (!bmp || !bits) throw EOutOfResources("Out of system resources");
    return {std::move(bmp), static_cast<uint8_t*>(bits)};
}

// These read little-endian fields byte by byte, so they work at any alignment in the buffer.
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
int32_t LeI32(const uint8_t* p) { return static_cast<int32_t>(Le32(p)); }

[[noreturn]] void InvalidBitmap(const char* why) {
    throw EInvalidGraphic(String("Bitmap image is not valid: ") + why);
}

[[noreturn]] void InvalidIcon(const char* why) {
    throw EInvalidGraphic(String("Icon image is not valid: ") + why);
}

// The stored sizes of BITMAPFILEHEADER and BITMAPINFOHEADER.
constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
// BITMAPV5HEADER is the largest header in use; a header bigger than this is damage.
constexpr uint32_t kMaxInfoHeaderSize = 256;

// What the headers of a BMP file say, checked for sense, before any pixel is read.
struct BmpHeader {
    int width = 0, height = 0;
    bool topDown = false;
    int bitCount = 0;
    uint32_t compression = BI_RGB;
    uint32_t infoSize = 0, colorsUsed = 0;
    size_t pixelOffset = 0, rowSize = 0;
    // Offset just past the last pixel row. It is 64 bits wide so that a large row size times
    // height cannot wrap.
    uint64_t fileEnd = 0;
};

// data holds at least the file header and the whole info header.
BmpHeader ParseBmpHeader(const uint8_t* data) {
    if (data[0] != 'B' || data[1] != 'M') InvalidBitmap("not a BMP file");
    BmpHeader h;
    // The file header's pixel offset field, at byte 10.
    h.pixelOffset = Le32(data + 10);
    const uint8_t* info = data + kFileHeaderSize;
    h.infoSize = Le32(info);
    int32_t w = LeI32(info + 4), ht = LeI32(info + 8);
    h.bitCount = Le16(info + 14);
    h.compression = Le32(info + 16);
    h.colorsUsed = Le32(info + 32);
    // Both signs of the height are bounded before it is negated, so -ht below cannot overflow.
    if (w <= 0 || ht == 0 || w > kMaxSide || ht < -kMaxSide || ht > kMaxSide)
        InvalidBitmap("bad dimensions");
    h.width = w;
    h.topDown = ht < 0;
    h.height = h.topDown ? -ht : ht;
    bool paletted = h.bitCount == 1 || h.bitCount == 4 || h.bitCount == 8;
    bool masked = h.bitCount == 16 || h.bitCount == 32;
    if (!(paletted || masked || h.bitCount == 24)) InvalidBitmap("unsupported colour depth");
    // BI_BITFIELDS is accepted only for 16 and 32 bits; every other depth must be uncompressed.
    if (!(h.compression == BI_RGB || (masked && h.compression == BI_BITFIELDS)))
        InvalidBitmap("unsupported compression");
    if (h.pixelOffset < kFileHeaderSize + h.infoSize) InvalidBitmap("pixels overlap the header");
    // Each stored row is padded to four bytes: a width of 10 at 4 bits is 40 bits, which rounds up
    // to 64 bits, or 8 bytes.
    h.rowSize = ((size_t(h.width) * h.bitCount + 31) / 32) * 4;
    h.fileEnd = uint64_t(h.pixelOffset) + uint64_t(h.rowSize) * uint64_t(h.height);
    return h;
}

// Takes one colour channel out of a 16- or 32-bit pixel through its bit mask and scales it to 8
// bits.
struct ChannelMask {
    uint32_t mask = 0;
    int shift = 0, bits = 0;

    explicit ChannelMask(uint32_t m) : mask(m) {
        // The search for the lowest set bit would never end on a zero mask, so such a channel
        // keeps zero and reads as zero.
        if (!m) return;
        while (!((m >> shift) & 1)) ++shift;
        while (shift + bits < 32 && ((m >> (shift + bits)) & 1)) ++bits;
    }
    uint8_t Extract(uint32_t v) const {
        if (!mask) return 0;
        uint32_t c = (v & mask) >> shift;
        // Channels of 8 bits or more keep their top eight bits. Narrower channels are scaled to
        // 0..255, so the 5-bit values 31 and 16 become 255 and 131.
        if (bits >= 8) return uint8_t(c >> (bits - 8));
        return uint8_t(c * 255 / ((1u << bits) - 1));
    }
};

// Converts a whole BMP file held in memory (at least h.fileEnd bytes) to 24-bit bottom-up rows.
void DecodeBmpPixels(const uint8_t* data, const BmpHeader& h, uint8_t* dst, int dstStride) {
    // The colour table, or the BI_BITFIELDS masks after a plain header, starts right after the
    // info header.
    const size_t colorTable = kFileHeaderSize + h.infoSize;
    uint32_t masks[3] = {};
    // These are the default layouts for these depths when the file gives no masks.
    if (h.bitCount == 16) {
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    } else if (h.bitCount == 32) {
        masks[0] = 0xFF0000, masks[1] = 0x00FF00, masks[2] = 0x0000FF;
    }
    if (h.compression == BI_BITFIELDS) {
        // A plain info header is followed by the three masks; the later headers hold them.
        size_t at =
            h.infoSize >= kInfoHeaderSize + 12 ? kFileHeaderSize + kInfoHeaderSize : colorTable;
        // The masks must end before the pixels start, which keeps this read inside bytes already
        // checked against the buffer.
        if (at + 12 > h.pixelOffset) InvalidBitmap("colour masks missing");
        for (int i = 0; i < 3; ++i) masks[i] = Le32(data + at + 4 * i);
    }
    const ChannelMask red(masks[0]), green(masks[1]), blue(masks[2]);

    // The table has all 256 entries, so any index a pixel of up to 8 bits can hold is in range,
    // even when the file lists fewer colours.
    RGBQUAD palette[256] = {};
    if (h.bitCount <= 8) {
        // colorsUsed of zero, or one at least the full count, means all 2^bitCount colours. An
        // 8-bit file with colorsUsed 16 wants 16.
        size_t wanted =
            h.colorsUsed && h.colorsUsed < (1u << h.bitCount) ? h.colorsUsed : (1u << h.bitCount);
        // Some writers leave out the colours no pixel uses; those stay black.
        size_t present = std::min(wanted, (h.pixelOffset - colorTable) / 4);
        if (present == 0) InvalidBitmap("colour table missing");
        // At most 256 four-byte entries are copied, bounded by the gap between the table and the
        // pixels.
        memcpy(palette, data + colorTable, present * 4);
    }

    for (int row = 0; row < h.height; ++row) {
        const uint8_t* src = data + h.pixelOffset + size_t(row) * h.rowSize;
        // The destination is always bottom-up, so row 0 of a top-down source goes to the last
        // destination row.
        uint8_t* d = dst + size_t(h.topDown ? h.height - 1 - row : row) * dstStride;
        switch (h.bitCount) {
        case 24:
            // 24-bit BMP rows already hold blue, green, red in the DIB's order; only the width * 3
            // pixel bytes are copied, and the source padding is skipped.
            memcpy(d, src, size_t(h.width) * 3);
            break;
        case 16:
        case 32:
            for (int x = 0; x < h.width; ++x, d += 3) {
                uint32_t v = h.bitCount == 32 ? Le32(src + 4 * x) : Le16(src + 2 * x);
                d[0] = blue.Extract(v), d[1] = green.Extract(v), d[2] = red.Extract(v);
            }
            break;
        default: {
            const int perByte = 8 / h.bitCount;
            const unsigned valueMask = (1u << h.bitCount) - 1;
            for (int x = 0; x < h.width; ++x, d += 3) {
                // Sub-byte pixels are packed from the most significant bit. At 4 bits, x = 3 lies
                // in byte 1 with shift 8 - 4 * 2 = 0, which is its low nibble.
                int shift = 8 - h.bitCount * (x % perByte + 1);
                const RGBQUAD& c = palette[(src[x / perByte] >> shift) & valueMask];
                d[0] = c.rgbBlue, d[1] = c.rgbGreen, d[2] = c.rgbRed;
            }
        }
        }
    }
}

}  // namespace

// A negative TColor names a system colour, and its low byte is the GetSysColor index. Any other
// value is used as the COLORREF itself.
COLORREF ColorToRGB(TColor c) { return c < 0 ? GetSysColor(c & 0xFF) : COLORREF(c); }

int ScreenPixelsPerInch() {
    // Measured once on first use and cached. It falls back to 96 when the screen DC or its answer
    // is unavailable.
    static const int dpi = [] {
        HDC dc = GetDC(nullptr);
        int v = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
        if (dc) ReleaseDC(nullptr, dc);
        return v > 0 ? v : 96;
    }();
    return dpi;
}

// ---- TFont

TFont::TFont() : name_("宋体"), height_(-MulDiv(9, ScreenPixelsPerInch(), 72)) {}

TFont::~TFont() {
    if (handle_) DeleteObject(handle_);
}

// The font is built only when first asked for, from name, height and style. The handle is kept
// until Changed drops it.
HFONT TFont::Handle() {
    if (!handle_) {
        LOGFONTA lf{};
        lf.lfHeight = height_;
        lf.lfWeight = (style_ & fsBold) ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = (style_ & fsItalic) ? TRUE : FALSE;
        lf.lfUnderline = (style_ & fsUnderline) ? TRUE : FALSE;
        lf.lfStrikeOut = (style_ & fsStrikeOut) ? TRUE : FALSE;
        lf.lfCharSet = DEFAULT_CHARSET;
        lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
        lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
        lf.lfQuality = DEFAULT_QUALITY;
        lf.lfPitchAndFamily = DEFAULT_PITCH;
        // lstrcpynA cuts a longer name to fit LF_FACESIZE with its terminator.
        lstrcpynA(lf.lfFaceName, name_.c_str(), LF_FACESIZE);
        handle_ = CreateFontIndirectA(&lf);
        if (!handle_) throw EOutOfResources("Out of system resources");
    }
    return handle_;
}

void TFont::Changed() {
    // The old handle is deleted when this owner goes out of scope, after OnChange has run. A
    // canvas's handler first deselects it, because DeleteObject fails on an object still selected
    // into a DC.
    GdiObjectPtr old(std::exchange(handle_, nullptr));
    if (OnChange) OnChange(this);
}

int TFont::Height() const { return height_; }

void TFont::SetName(const String& n) {
    if (n == name_) return;
    name_ = n;
    Changed();
}

void TFont::SetSize(int points) {
    // Points are turned into a negative character height in pixels: 9 points at 96 dpi gives
    // -MulDiv(9, 96, 72) = -12.
    int h = -MulDiv(points, ScreenPixelsPerInch(), 72);
    if (points == size_ && h == height_) return;
    size_ = points;
    height_ = h;
    Changed();
}

void TFont::SetHeight(int h) {
    if (h == height_) return;
    height_ = h;
    // The inverse of SetSize: -12 at 96 dpi gives 9 points. A positive height gives a negative
    // size.
    size_ = -MulDiv(h, 72, ScreenPixelsPerInch());
    Changed();
}

void TFont::SetStyle(unsigned s) {
    if (s == style_) return;
    style_ = s;
    Changed();
}

void TFont::SetColor(TColor c) {
    if (c == color_) return;
    color_ = c;
    // Colour is not part of the GDI font, so the handle is kept and only listeners are told.
    if (OnChange) OnChange(this);
}

// Every paint hands the control's font to a canvas: the same font again keeps its handle
// rather than making the system look the face up once more.
void TFont::Assign(const TFont& other) {
    if (&other == this) return;
    if (name_ == other.name_ && height_ == other.height_ && size_ == other.size_ && style_ == other.style_ &&
        color_ == other.color_)
        return;
    name_ = other.name_;
    height_ = other.height_;
    size_ = other.size_;
    style_ = other.style_;
    color_ = other.color_;
    Changed();
}

// ---- TBrush

TBrush::~TBrush() {
    if (handle_) DeleteObject(handle_);
}

HBRUSH TBrush::Handle() {
    // A hollow brush answers with the stock NULL_BRUSH, which is never deleted, and no handle of
    // its own is made.
    if (clear_) return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    if (!handle_) {
        handle_ = CreateSolidBrush(ColorToRGB(color_));
        if (!handle_) throw EOutOfResources("Out of system resources");
    }
    return handle_;
}

void TBrush::Changed() {
    GdiObjectPtr old(std::exchange(handle_, nullptr));
    if (OnChange) OnChange(this);
}

// As customary, giving a hollow brush a colour makes it solid again.
void TBrush::SetColor(TColor c) {
    if (c == color_ && !clear_) return;
    color_ = c;
    clear_ = false;
    Changed();
}

void TBrush::SetClear(bool c) {
    if (c == clear_) return;
    clear_ = c;
    Changed();
}

void TBrush::Assign(const TBrush& other) {
    if (&other == this) return;
    color_ = other.color_;
    clear_ = other.clear_;
    Changed();
}

// ---- TPen

TPen::~TPen() {
    if (handle_) DeleteObject(handle_);
}

HPEN TPen::Handle() {
    if (!handle_) {
        handle_ = CreatePen(PS_SOLID, width_, ColorToRGB(color_));
        if (!handle_) throw EOutOfResources("Out of system resources");
    }
    return handle_;
}

void TPen::Changed() {
    GdiObjectPtr old(std::exchange(handle_, nullptr));
    if (OnChange) OnChange(this);
}

void TPen::SetColor(TColor c) {
    if (c == color_) return;
    color_ = c;
    Changed();
}

void TPen::SetWidth(int w) {
    if (w == width_) return;
    width_ = w;
    Changed();
}

void TPen::Assign(const TPen& other) {
    if (&other == this) return;
    color_ = other.color_;
    width_ = other.width_;
    Changed();
}

// ---- TCanvas

TCanvas::TCanvas() {
    // A changed font, brush or pen deletes its handle: let go of it first, and pick up the new
    // one at the next drawing call.
    font_.OnChange = [this](TObject*) {
        if (oldFont_) SelectObject(dc_, std::exchange(oldFont_, nullptr));
    };
    brush_.OnChange = [this](TObject*) {
        if (oldBrush_) SelectObject(dc_, std::exchange(oldBrush_, nullptr));
    };
    pen_.OnChange = [this](TObject*) {
        if (oldPen_) SelectObject(dc_, std::exchange(oldPen_, nullptr));
    };
}

// Puts back the DC's original objects before the canvas forgets it.
TCanvas::~TCanvas() { Deselect(); }

void TCanvas::SetHandle(HDC dc) {
    if (dc == dc_) return;
    // The DC being left gets its original objects back before the canvas moves on to the new one.
    Deselect();
    dc_ = dc;
}

void TCanvas::RequireDC() const {
    if (!dc_) throw Exception("Canvas does not allow drawing");
}

void TCanvas::Select() {
    RequireDC();
    // An object is selected only while its saved-original slot is empty; a non-null slot means
    // ours is still selected.
    if (!oldFont_) oldFont_ = SelectObject(dc_, font_.Handle());
    if (!oldBrush_) oldBrush_ = SelectObject(dc_, brush_.Handle());
    if (!oldPen_) oldPen_ = SelectObject(dc_, pen_.Handle());
    // Text colour and background mode are not tracked, so they are applied again on every call.
    SetTextColor(dc_, ColorToRGB(font_.Color()));
    // A clear brush leaves text backgrounds untouched; otherwise text cells are filled in the
    // brush colour.
    if (brush_.Clear()) {
        SetBkMode(dc_, TRANSPARENT);
    } else {
        SetBkMode(dc_, OPAQUE);
        SetBkColor(dc_, ColorToRGB(brush_.Color()));
    }
}

void TCanvas::Deselect() {
    if (!dc_) return;
    if (oldFont_) SelectObject(dc_, std::exchange(oldFont_, nullptr));
    if (oldBrush_) SelectObject(dc_, std::exchange(oldBrush_, nullptr));
    if (oldPen_) SelectObject(dc_, std::exchange(oldPen_, nullptr));
}

void TCanvas::FillRect(const RECT& r) {
    Select();
    ::FillRect(dc_, &r, brush_.Handle());
}

void TCanvas::FrameRect(const RECT& r) {
    Select();
    ::FrameRect(dc_, &r, brush_.Handle());
}

void TCanvas::Rectangle(int l, int t, int r, int b) {
    Select();
    ::Rectangle(dc_, l, t, r, b);
}

void TCanvas::MoveTo(int x, int y) {
    RequireDC();
    // Moving the pen position draws nothing, so no objects need to be selected.
    MoveToEx(dc_, x, y, nullptr);
}

void TCanvas::LineTo(int x, int y) {
    Select();
    ::LineTo(dc_, x, y);
}

void TCanvas::TextOut(int x, int y, const String& text) {
    Select();
    ::TextOutA(dc_, x, y, text.data(), int(text.size()));
}

SIZE TCanvas::TextExtent(const String& text) {
    Select();
    SIZE s{};
    GetTextExtentPoint32A(dc_, text.data(), int(text.size()), &s);
    return s;
}

void TCanvas::TextRect(const RECT& r, const String& text, UINT dtFlags) {
    Select();
    RECT rc = r;
    // DrawTextA may write to the rectangle under some flags, so it works on a copy.
    DrawTextA(dc_, text.data(), int(text.size()), &rc, dtFlags);
}

void TCanvas::Draw(int x, int y, TGraphic& g) {
    if (g.Empty()) return;
    // Draw uses the graphic's own size, while StretchDraw fits it to the given rectangle.
    g.Draw(*this, RECT{x, y, x + g.Width(), y + g.Height()});
}

void TCanvas::StretchDraw(const RECT& r, TGraphic& g) {
    if (!g.Empty()) g.Draw(*this, r);
}

void TCanvas::CopyRect(const RECT& dst, TCanvas& src, const RECT& srcRect) {
    RequireDC();
    src.RequireDC();
    // COLORONCOLOR drops eliminated rows rather than blending them when shrinking. The DC's
    // previous mode is restored afterwards.
    int oldMode = SetStretchBltMode(dc_, COLORONCOLOR);
    StretchBlt(dc_, dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top, src.dc_,
               srcRect.left, srcRect.top, srcRect.right - srcRect.left,
               srcRect.bottom - srcRect.top, SRCCOPY);
    SetStretchBltMode(dc_, oldMode);
}

// ---- TGraphic

void TGraphic::LoadFromFile(const String& fileName) {
    TFileStream f(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(f);
}

// ---- TBitmap

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() {
    // The canvas goes first, because its destructor deselects its objects from memDC_. The bitmap
    // is then unselected before the DC is deleted and the bitmap freed, since a selected bitmap
    // cannot be deleted.
    canvas_.reset();
    if (memDC_) {
        SelectObject(memDC_, oldBitmap_);
        DeleteDC(memDC_);
    }
    if (handle_) DeleteObject(handle_);
}

void TBitmap::Install(HBITMAP bmp, uint8_t* bits, int w, int h) {
    // The new bitmap is swapped into the memory DC before the old one is deleted. A null bitmap
    // puts back the DC's original one.
    if (memDC_) SelectObject(memDC_, bmp ? static_cast<HGDIOBJ>(bmp) : oldBitmap_);
    if (handle_) DeleteObject(handle_);
    handle_ = bmp;
    bits_ = bits;
    width_ = w;
    height_ = h;
}

void TBitmap::FreeImage() { Install(nullptr, nullptr, 0, 0); }

void TBitmap::SetSize(int w, int h) {
    if (w == width_ && h == height_) return;
    // A zero or negative side empties the image.
    if (w <= 0 || h <= 0) {
        FreeImage();
        return;
    }
    NewDib dib = CreateDib24(w, h);
    if (bits_) {
        // GdiFlush makes pending GDI drawing reach bits_ before they are read directly.
        GdiFlush();
        // The top-left overlap is kept, counting rows from the top in both bottom-up images. Going
        // from 10×8 to 4×20 copies the top 8 rows, 12 bytes each.
        const int rows = std::min(h, height_), bytes = std::min(w, width_) * 3;
        for (int y = 0; y < rows; ++y)
            memcpy(dib.bits + size_t(h - 1 - y) * DibStride(w),
                   bits_ + size_t(height_ - 1 - y) * Stride(), bytes);
    }
    Install(static_cast<HBITMAP>(dib.handle.release()), dib.bits, w, h);
}

void TBitmap::Draw(TCanvas& c, const RECT& r) {
    if (!handle_) return;
    HDC dc = c.Handle();
    if (!dc) throw Exception("Canvas does not allow drawing");
    GdiFlush();
    BITMAPINFO bi = Dib24Info(width_, height_);
    int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
    // Draws straight from the DIB bits, stretched to r, without needing the memory DC.
    StretchDIBits(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, 0, 0, width_, height_,
                  bits_, &bi, DIB_RGB_COLORS, SRCCOPY);
    SetStretchBltMode(dc, oldMode);
}

// Reads exactly the bytes the headers announce, so that a stream holding more after the
// picture is left just behind it.
void TBitmap::LoadFromStream(TStream& s) {
    const int64_t available = s.Size() - s.Position();
    // Reads the file header plus the info header's size field first, because that field tells how
    // much header follows.
    std::vector<uint8_t> file(kFileHeaderSize + 4);
    // There must be room for a file header and a basic info header before anything is read.
    if (available < int64_t(kFileHeaderSize + kInfoHeaderSize) ||
        s.Read(file.data(), int(file.size())) != int(file.size()))
        InvalidBitmap("file too short");
    if (file[0] != 'B' || file[1] != 'M') InvalidBitmap("not a BMP file");
    const uint32_t infoSize = Le32(&file[kFileHeaderSize]);
    if (infoSize < kInfoHeaderSize || infoSize > kMaxInfoHeaderSize)
        InvalidBitmap("unsupported header");
    file.resize(kFileHeaderSize + infoSize);
    if (int64_t(file.size()) > available) InvalidBitmap("file too short");
    // Reads the rest of the info header, whose size is now known and bounded.
    s.ReadBuffer(&file[kFileHeaderSize + 4], int(infoSize - 4));

    const BmpHeader h = ParseBmpHeader(file.data());
    // The end is also capped at INT32_MAX because ReadBuffer takes an int count.
    if (h.fileEnd > uint64_t(available) || h.fileEnd > uint64_t(INT32_MAX))
        InvalidBitmap("pixels run past the end of the file");
    const size_t have = file.size();
    file.resize(h.fileEnd);
    s.ReadBuffer(file.data() + have, int(h.fileEnd - have));

    // The DIB is built only once the whole file is in memory. If decoding throws, dib's owner
    // frees it and the current image is kept.
    NewDib dib = CreateDib24(h.width, h.height);
    DecodeBmpPixels(file.data(), h, dib.bits, DibStride(h.width));
    Install(static_cast<HBITMAP>(dib.handle.release()), dib.bits, h.width, h.height);
}

// Gives up the bitmap without deleting it; the caller then owns the handle. The memory DC first
// gets its original bitmap back.
HBITMAP TBitmap::ReleaseHandle() {
    if (memDC_) SelectObject(memDC_, oldBitmap_);
    HBITMAP h = std::exchange(handle_, nullptr);
    bits_ = nullptr;
    width_ = height_ = 0;
    return h;
}

void TBitmap::SetHandle(HBITMAP bmp) {
    if (bmp == handle_) return;
    if (!bmp) {
        FreeImage();
        return;
    }
    // Ownership is taken at once: the handle is deleted on every path except when it is adopted as
    // it is.
    GdiObjectPtr owned(bmp);
    DIBSECTION ds{};
    // A bottom-up 24-bit DIB section is adopted directly. GetObject fills a whole DIBSECTION only
    // for DIB sections.
    if (GetObject(bmp, sizeof ds, &ds) == int(sizeof ds) && ds.dsBmih.biBitCount == 24 &&
        ds.dsBmih.biHeight > 0 && ds.dsBm.bmBits) {
        owned.release();
        Install(bmp, static_cast<uint8_t*>(ds.dsBm.bmBits), ds.dsBm.bmWidth, ds.dsBm.bmHeight);
        return;
    }
    BITMAP b{};
    if (!GetObject(bmp, sizeof b, &b) || b.bmWidth <= 0 || b.bmHeight <= 0 ||
        b.bmWidth > kMaxSide || b.bmHeight > kMaxSide)
        InvalidBitmap("not a bitmap handle");
    NewDib dib = CreateDib24(b.bmWidth, b.bmHeight);
    BITMAPINFO bi = Dib24Info(b.bmWidth, b.bmHeight);
    MemoryDcPtr dc(CreateCompatibleDC(nullptr));
    // GetDIBits converts any other bitmap into the new 24-bit bottom-up layout described by bi.
    if (!dc || !GetDIBits(dc.get(), bmp, 0, b.bmHeight, dib.bits, &bi, DIB_RGB_COLORS))
        throw EOutOfResources("Out of system resources");
    Install(static_cast<HBITMAP>(dib.handle.release()), dib.bits, b.bmWidth, b.bmHeight);
}

TCanvas& TBitmap::Canvas() {
    if (!canvas_) {
        // The memory DC is made once and kept. Its original bitmap is saved so it can be put back
        // before the DC is deleted or the image is released.
        if (!memDC_) {
            memDC_ = CreateCompatibleDC(nullptr);
            if (!memDC_) throw EOutOfResources("Out of system resources");
            oldBitmap_ = GetCurrentObject(memDC_, OBJ_BITMAP);
            if (handle_) SelectObject(memDC_, handle_);
        }
        canvas_ = std::make_unique<TCanvas>();
        canvas_->SetHandle(memDC_);
    }
    return *canvas_;
}

void TBitmap::Assign(const TBitmap& other) {
    if (&other == this) return;
    if (other.Empty()) {
        FreeImage();
        return;
    }
    NewDib dib = CreateDib24(other.width_, other.height_);
    GdiFlush();
    // Both images are 24-bit bottom-up of the same size, so the other's rows are copied in one
    // block.
    memcpy(dib.bits, other.bits_, size_t(other.Stride()) * other.height_);
    Install(static_cast<HBITMAP>(dib.handle.release()), dib.bits, other.width_, other.height_);
}

// ---- TIcon

TIcon::~TIcon() {
    if (handle_) DestroyIcon(handle_);
}

static SIZE IconSize(HICON icon) {
    ICONINFO ii{};
    if (!icon || !GetIconInfo(icon, &ii)) return {0, 0};
    // GetIconInfo hands back new bitmaps that the caller must delete; these owners delete them on
    // each return.
    GdiObjectPtr color(ii.hbmColor), mask(ii.hbmMask);
    BITMAP b{};
    if (ii.hbmColor && GetObject(ii.hbmColor, sizeof b, &b)) return {b.bmWidth, b.bmHeight};
    // A monochrome icon keeps its picture and its mask one above the other in the mask bitmap.
    if (ii.hbmMask && GetObject(ii.hbmMask, sizeof b, &b)) return {b.bmWidth, b.bmHeight / 2};
    return {0, 0};
}

// The size is measured from the icon on every call, not stored.
int TIcon::Width() const { return IconSize(handle_).cx; }
int TIcon::Height() const { return IconSize(handle_).cy; }

void TIcon::Draw(TCanvas& c, const RECT& r) {
    if (!handle_) return;
    if (!c.Handle()) throw Exception("Canvas does not allow drawing");
    // The icon is drawn at r's size, and DI_NORMAL applies the mask so the background shows
    // through.
    DrawIconEx(c.Handle(), r.left, r.top, handle_, r.right - r.left, r.bottom - r.top, 0, nullptr,
               DI_NORMAL);
}

void TIcon::SetHandle(HICON icon) {
    if (icon == handle_) return;
    if (handle_) DestroyIcon(handle_);
    handle_ = icon;
}

void TIcon::Assign(const TIcon& other) {
    if (&other == this) return;
    HICON copy = nullptr;
    // CopyIcon gives this icon a handle of its own, since each TIcon destroys its own handle.
    if (other.handle_ && !(copy = CopyIcon(other.handle_)))
        throw EOutOfResources("Out of system resources");
    SetHandle(copy);
}

namespace {

// A 256 × 256 image of 32 bits with its mask takes about 270 KB; more is damage.
constexpr uint32_t kMaxIconImageSize = 4u << 20;

// Checks that an icon image holds everything its header announces, since the system reads it
// without knowing where our buffer ends.
void CheckIconImage(const std::vector<uint8_t>& img) {
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Images in PNG form are left for the system to check.
    if (img.size() >= 8 && memcmp(img.data(), png, 8) == 0) return;
    if (img.size() < kInfoHeaderSize) InvalidIcon("image too short");
    const uint8_t* p = img.data();
    const uint32_t headerSize = Le32(p);
    // An icon image stores the height of its picture and its mask together, which is twice the
    // icon's height.
    const int32_t w = LeI32(p + 4), doubledHeight = LeI32(p + 8);
    const int bitCount = Le16(p + 14);
    const uint32_t compression = Le32(p + 16), colorsUsed = Le32(p + 32);
    if (headerSize < kInfoHeaderSize || headerSize > kMaxInfoHeaderSize) InvalidIcon("bad header");
    if (w <= 0 || w > 256 || doubledHeight <= 0 || doubledHeight > 512)
        InvalidIcon("bad dimensions");
    if (compression != BI_RGB) InvalidIcon("unsupported compression");
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
        bitCount != 32)
        InvalidIcon("unsupported colour depth");
    size_t colors = 0;
    if (bitCount <= 8) {
        if (colorsUsed > (1u << bitCount)) InvalidIcon("bad colour table");
        colors = colorsUsed ? colorsUsed : (1u << bitCount);
    }
    const size_t rows = size_t(doubledHeight) / 2;
    const size_t colorRow = ((size_t(w) * bitCount + 31) / 32) * 4,
                 maskRow = ((size_t(w) + 31) / 32) * 4;
    // For 32×32 at 32 bits: colour rows of 128 bytes, mask rows of 4 bytes and 32 rows, so 40 +
    // (128 + 4) * 32 = 4264 bytes are needed.
    if (headerSize + colors * 4 + (colorRow + maskRow) * rows > img.size())
        InvalidIcon("pixels run past the end of the image");
}

}  // namespace

void TIcon::LoadFromStream(TStream& s) {
    const int64_t start = s.Position();
    const int64_t available = s.Size() - start;
    // The 6-byte directory header and the first 16-byte entry; only the first image of the file is
    // read.
    uint8_t head[6 + 16];
    if (available < int64_t(sizeof head) || s.Read(head, sizeof head) != int(sizeof head))
        InvalidIcon("file too short");
    const int count = Le16(head + 4);
    // The directory must have reserved 0, type 1 and at least one entry.
    if (Le16(head) != 0 || Le16(head + 2) != 1 || count == 0) InvalidIcon("not an icon file");
    const uint32_t bytes = Le32(head + 6 + 8), offset = Le32(head + 6 + 12);
    if (bytes < kInfoHeaderSize || bytes > kMaxIconImageSize) InvalidIcon("bad image size");
    // The image must lie after every directory entry and within the stream.
    if (offset < 6 + 16u * count || int64_t(offset) + bytes > available)
        InvalidIcon("image runs past the end of the file");
    std::vector<uint8_t> img(bytes);
    // The entry's offset counts from where the file starts in the stream, not from the stream's
    // start.
    s.SetPosition(start + offset);
    s.ReadBuffer(img.data(), int(bytes));
    CheckIconImage(img);
    IconPtr icon(
        CreateIconFromResourceEx(img.data(), bytes, TRUE, 0x00030000, 0, 0, LR_DEFAULTCOLOR));
    if (!icon) InvalidIcon("the system refused the image");
    // SetHandle destroys the previous icon.
    SetHandle(icon.release());
}

// ---- TPicture

void TPicture::SetGraphic(std::unique_ptr<TGraphic> g) {
    graphic_ = std::move(g);
    if (OnChange) OnChange(this);
}

std::vector<uint8_t> LoadResourceData(const char* name) {
    // Looks in the program's own module. A missing or unloadable resource gives an empty vector.
    HRSRC res = FindResourceA(nullptr, name, RT_RCDATA);
    if (!res) return {};
    HGLOBAL global = LoadResource(nullptr, res);
    const DWORD size = SizeofResource(nullptr, res);
    const auto* p = global ? static_cast<const uint8_t*>(LockResource(global)) : nullptr;
    if (!p) return {};
    // The bytes are copied out of the module's resource memory into a vector the caller owns.
    return std::vector<uint8_t>(p, p + size);
}

std::unique_ptr<TBitmap> LoadResourceBitmap(const char* name) {
    const std::vector<uint8_t> data = LoadResourceData(name);
    // Returns null when there is no such resource or it is not a valid BMP; other failures, such
    // as running out of resources, still throw.
    if (data.empty()) return nullptr;
    TMemoryStream stream;
    stream.WriteBuffer(data.data(), int(data.size()));
    stream.SetPosition(0);
    auto bitmap = std::make_unique<TBitmap>();
    try {
        bitmap->LoadFromStream(stream);
    } catch (const EInvalidGraphic&) {
        return nullptr;
    }
    return bitmap;
}

}  // namespace ui
