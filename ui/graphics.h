// Colours, fonts, brushes, pens, the canvas and pictures (bitmaps, JPEG pictures, icons).
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "classes.h"

namespace ui {

// An RGB colour (0x00BBGGRR) or a system colour: clSystemColor plus the platform's index.
using TColor = int32_t;
constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000);
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clBlack = 0x000000, clWhite = 0xFFFFFF, clRed = 0x0000FF, clBlue = 0xFF0000,
                 clNavy = 0x800000, clGray = 0x808080, clSilver = 0xC0C0C0, clGreen = 0x008000,
                 clMaroon = 0x000080, clYellow = 0x00FFFF, clFuchsia = 0xFF00FF;
constexpr TColor clBtnFace = clSystemColor | COLOR_BTNFACE;
constexpr TColor clWindow = clSystemColor | COLOR_WINDOW;
constexpr TColor clWindowText = clSystemColor | COLOR_WINDOWTEXT;
constexpr TColor clBtnText = clSystemColor | COLOR_BTNTEXT;
constexpr TColor clBtnShadow = clSystemColor | COLOR_BTNSHADOW;
constexpr TColor clBtnHighlight = clSystemColor | COLOR_BTNHIGHLIGHT;
constexpr TColor clHighlight = clSystemColor | COLOR_HIGHLIGHT;
constexpr TColor clHighlightText = clSystemColor | COLOR_HIGHLIGHTTEXT;
constexpr TColor clGrayText = clSystemColor | COLOR_GRAYTEXT;
constexpr TColor clInfoBk = clSystemColor | COLOR_INFOBK;
constexpr TColor clInfoText = clSystemColor | COLOR_INFOTEXT;
constexpr TColor clMenu = clSystemColor | COLOR_MENU;
constexpr TColor clMenuText = clSystemColor | COLOR_MENUTEXT;

COLORREF ColorToRGB(TColor c);  // resolves a system colour to the current one
int ScreenPixelsPerInch();      // of the screen, measured once; 96 when there is no screen

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// A font description that makes its HFONT on demand and drops it on any change.
class TFont : public TPersistent {
    UI_CLASS()
public:
    TFont();
    ~TFont() override;
    HFONT Handle();
    String Name() const { return name_; }
    void SetName(const String& n);
    int Size() const { return size_; }  // points
    void SetSize(int points);
    int Height() const;                 // pixels, negative for character height
    void SetHeight(int h);
    unsigned Style() const { return style_; }
    void SetStyle(unsigned s);
    TColor Color() const { return color_; }
    void SetColor(TColor c);
    void Assign(const TFont& other);
    // Fired after a change, while the previous handle still exists: a listener that holds
    // the handle (a canvas, a window) moves to the new one before the old one is deleted.
    TNotifyEvent OnChange;

private:
    void Changed();
    String name_;
    int height_;
    unsigned style_ = 0;
    TColor color_ = clWindowText;
    int size_ = 9;
    HFONT handle_ = nullptr;
};

class TBrush : public TPersistent {
    UI_CLASS()
public:
    ~TBrush() override;
    HBRUSH Handle();
    TColor Color() const { return color_; }
    void SetColor(TColor c);
    bool Clear() const { return clear_; }  // hollow brush
    void SetClear(bool c);
    void Assign(const TBrush& other);
    TNotifyEvent OnChange;  // as TFont::OnChange

private:
    void Changed();
    TColor color_ = clWhite;
    bool clear_ = false;
    HBRUSH handle_ = nullptr;
};

class TPen : public TPersistent {
    UI_CLASS()
public:
    ~TPen() override;
    HPEN Handle();
    TColor Color() const { return color_; }
    void SetColor(TColor c);
    int Width() const { return width_; }
    void SetWidth(int w);
    void Assign(const TPen& other);
    TNotifyEvent OnChange;  // as TFont::OnChange

private:
    void Changed();
    TColor color_ = clBlack;
    int width_ = 1;
    HPEN handle_ = nullptr;
};

class TGraphic;

// A device context with the current font, brush and pen selected on demand. The canvas does
// not own a DC handed to it; it restores the objects it selected when the DC is taken away.
// Drawing without a DC throws.
class TCanvas : public TPersistent {
    UI_CLASS()
public:
    TCanvas();
    ~TCanvas() override;
    HDC Handle() const { return dc_; }
    void SetHandle(HDC dc);
    TFont& Font() { return font_; }
    TBrush& Brush() { return brush_; }
    TPen& Pen() { return pen_; }

    void FillRect(const RECT& r);
    void FrameRect(const RECT& r);
    void Rectangle(int l, int t, int r, int b);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void TextOut(int x, int y, const String& text);
    SIZE TextExtent(const String& text);
    int TextWidth(const String& text) { return TextExtent(text).cx; }
    int TextHeight(const String& text) { return TextExtent(text).cy; }
    void TextRect(const RECT& r, const String& text, UINT dtFlags);  // DrawTextA
    void Draw(int x, int y, TGraphic& g);
    void StretchDraw(const RECT& r, TGraphic& g);
    void CopyRect(const RECT& dst, TCanvas& src, const RECT& srcRect);

private:
    void Select();
    void Deselect();
    void RequireDC() const;
    HDC dc_ = nullptr;
    HGDIOBJ oldFont_ = nullptr, oldBrush_ = nullptr, oldPen_ = nullptr;
    TFont font_;
    TBrush brush_;
    TPen pen_;
};

class TGraphic : public TPersistent {
    UI_CLASS()
public:
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool Empty() const = 0;
    virtual void Draw(TCanvas& c, const RECT& r) = 0;
    virtual void LoadFromStream(TStream& s) = 0;
    void LoadFromFile(const String& fileName);
};

// A 24-bit device-independent bitmap with its own memory-DC canvas.
class TBitmap : public TGraphic {
    UI_CLASS()
public:
    TBitmap();
    ~TBitmap() override;
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    bool Empty() const override { return !handle_; }
    void SetSize(int w, int h);  // keeps the overlapping part of the picture; new area is black
    void Draw(TCanvas& c, const RECT& r) override;
    // A BMP file: 1, 4, 8 bits with colour table, 16, 24, 32 bits, bottom-up or top-down. Reads
    // just the bytes of the file, leaving the stream behind them; throws EInvalidGraphic and
    // then keeps the picture it had.
    void LoadFromStream(TStream& s) override;
    HBITMAP Handle() const { return handle_; }
    HBITMAP ReleaseHandle();                   // caller owns the bitmap afterwards
    void SetHandle(HBITMAP bmp);               // takes ownership; converts to 24 bits if needed
    TCanvas& Canvas();
    // Bottom-up rows of BGR, DWORD-aligned. Flushes GDI first, so that what a canvas drew is there.
    uint8_t* Bits() {
        GdiFlush();
        return bits_;
    }
    int Stride() const { return ((width_ * 3) + 3) & ~3; }
    void Assign(const TBitmap& other);

private:
    void FreeImage();
    void Install(HBITMAP bmp, uint8_t* bits, int w, int h);
    HBITMAP handle_ = nullptr;
    uint8_t* bits_ = nullptr;
    int width_ = 0, height_ = 0;
    std::unique_ptr<TCanvas> canvas_;
    HDC memDC_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
};

class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

// A JPEG picture, decoded by libjpeg into a bitmap when loaded.
class TJPEGImage : public TGraphic {
    UI_CLASS()
public:
    int Width() const override { return bitmap_.Width(); }
    int Height() const override { return bitmap_.Height(); }
    bool Empty() const override { return bitmap_.Empty(); }
    void Draw(TCanvas& c, const RECT& r) override { bitmap_.Draw(c, r); }
    // Reads to the end of the stream; throws EInvalidGraphic on a damaged picture and then
    // keeps the picture it had.
    void LoadFromStream(TStream& s) override;
    void LoadFromMemory(const void* data, size_t size);
    TBitmap& Bitmap() { return bitmap_; }

private:
    TBitmap bitmap_;
};

class TIcon : public TGraphic {
    UI_CLASS()
public:
    ~TIcon() override;
    int Width() const override;
    int Height() const override;
    bool Empty() const override { return !handle_; }
    void Draw(TCanvas& c, const RECT& r) override;
    void LoadFromStream(TStream& s) override;  // the first image of a .ico; throws EInvalidGraphic
    HICON Handle() const { return handle_; }
    void SetHandle(HICON icon);  // takes ownership
    void Assign(const TIcon& other);  // copies the icon

private:
    HICON handle_ = nullptr;
};

// Holds one graphic of any kind, as TImage and forms keep their pictures.
class TPicture : public TPersistent {
    UI_CLASS()
public:
    TGraphic* Graphic() const { return graphic_.get(); }
    void SetGraphic(std::unique_ptr<TGraphic> g);
    int Width() const { return graphic_ ? graphic_->Width() : 0; }
    int Height() const { return graphic_ ? graphic_->Height() : 0; }
    TNotifyEvent OnChange;

private:
    std::unique_ptr<TGraphic> graphic_;
};

// A program resource of type RCDATA, as bytes.
std::vector<uint8_t> LoadResourceData(const char* name);
// A BMP kept as an RCDATA resource; null when it is missing or damaged.
std::unique_ptr<TBitmap> LoadResourceBitmap(const char* name);

}  // namespace ui
