#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "graphics.h"

extern "C" {
#include <jpeglib.h>
}

namespace ui {

UI_DEFINE_CLASS(TJPEGImage, TGraphic::StaticClass())

namespace {

// Beyond this a JPEG header is damage: a few bytes must not make us ask for gigabytes.
constexpr JDIMENSION kMaxSide = 16384;

// libjpeg reports a fatal error through error_exit, which must not return. The library is C
// built without unwind tables, so no C++ exception may pass through it: we leave by longjmp
// into DecodeJpeg, whose frame holds only C structures and a raw handle it frees itself.
struct JpegErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    longjmp(err->jump, 1);
}

// libjpeg only warns about corrupt data or a missing end and fills the rest with grey; a picture
// shown to the teacher half grey is a damaged picture, so a warning fails the load too.
void OnJpegMessage(j_common_ptr cinfo, int level) {
    if (level < 0) OnJpegError(cinfo);
}

void IgnoreJpegOutput(j_common_ptr) {}

struct DecodedJpeg {
    HBITMAP bitmap = nullptr;
    int width = 0, height = 0;
};

// CMYK pictures come mostly from Adobe programs, which store the inks inverted.
void CmykRowToBgr(const JSAMPLE* src, uint8_t* dst, JDIMENSION width, bool inverted) {
    for (JDIMENSION x = 0; x < width; ++x, src += 4, dst += 3) {
        unsigned c = src[0], m = src[1], y = src[2], k = src[3];
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        dst[0] = uint8_t(y * k / 255);
        dst[1] = uint8_t(m * k / 255);
        dst[2] = uint8_t(c * k / 255);
    }
}

// Decodes into a new 24-bit bottom-up DIB section; on failure returns false with the reason.
bool DecodeJpeg(const unsigned char* data, unsigned long size, DecodedJpeg* out,
                char (&message)[JMSG_LENGTH_MAX]) {
    jpeg_decompress_struct cinfo = {};
    JpegErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnJpegError;
    err.pub.emit_message = OnJpegMessage;
    err.pub.output_message = IgnoreJpegOutput;
    err.message[0] = '\0';
    HBITMAP volatile bitmap = nullptr;

    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        if (bitmap) DeleteObject(bitmap);
        memcpy(message, err.message, sizeof message);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    if (cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > kMaxSide ||
        cinfo.image_height > kMaxSide) {
        snprintf(err.message, sizeof err.message, "Bad picture size %ux%u", cinfo.image_width,
                 cinfo.image_height);
        longjmp(err.jump, 1);
    }
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    jpeg_start_decompress(&cinfo);

    const JDIMENSION width = cinfo.output_width, height = cinfo.output_height;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = LONG(width);
    bi.bmiHeader.biHeight = LONG(height);
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        strcpy(err.message, "Out of system resources");
        longjmp(err.jump, 1);
    }
    const size_t stride = ((size_t(width) * 3) + 3) & ~size_t(3);
    JSAMPARRAY cmykRow = cmyk ? (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo),
                                                           JPOOL_IMAGE, width * 4, 1)
                              : nullptr;
    while (cinfo.output_scanline < height) {
        uint8_t* dst = static_cast<uint8_t*>(bits) + (height - 1 - cinfo.output_scanline) * stride;
        JSAMPROW row = cmyk ? cmykRow[0] : dst;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) {
            strcpy(err.message, "Picture data ends early");
            longjmp(err.jump, 1);
        }
        if (cmyk) CmykRowToBgr(cmykRow[0], dst, width, cinfo.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    out->bitmap = bitmap;
    out->width = int(width);
    out->height = int(height);
    return true;
}

}  // namespace

void TJPEGImage::LoadFromMemory(const void* data, size_t size) {
    DecodedJpeg decoded;
    char message[JMSG_LENGTH_MAX];
    if (!DecodeJpeg(static_cast<const unsigned char*>(data), static_cast<unsigned long>(size),
                    &decoded, message))
        throw EInvalidGraphic(String("JPEG error: ") + message);
    bitmap_.SetHandle(decoded.bitmap);
}

void TJPEGImage::LoadFromStream(TStream& s) {
    const int64_t available = s.Size() - s.Position();
    if (available <= 0) throw EInvalidGraphic("JPEG error: no data");
    if (available > INT32_MAX) throw EInvalidGraphic("JPEG error: file too large");
    std::vector<uint8_t> data(static_cast<size_t>(available));
    s.ReadBuffer(data.data(), int(available));
    LoadFromMemory(data.data(), data.size());
}

}  // namespace ui
