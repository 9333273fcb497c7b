// Helpers of the skin engine's unit tests: reference files, skins made in memory, pixels.
#pragma once

#include <windows.h>
#include <wincrypt.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "skin/skinread.h"
#include "test_support.h"
#include "ui/classes.h"
#include "ui/graphics.h"
#include "ui/sysutils.h"

// Global, so CHECK(a == b) on RECT values finds it from any namespace.
inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

namespace skintest {

using skin::Bytes;
using ui::String;

using testing::RepoPath;

// The reference data made outside the project, beside the repository.
inline String FixturePath(const String& relative) {
    // Resolved by RepoPath, one level above the repository.
    return RepoPath("../shared/fixtures/" + relative);
}

// The skins the build packs for these tests, beside the test program.
inline String TestSkinPath(const String& name) {
    return ui::ExtractFilePath(ui::ExeFileName()) + "skin-tests\\" + name;
}

// Reads the whole file; the length passes through int on the way to ReadBuffer.
inline Bytes ReadBytes(const String& path) {
    ui::TFileStream f(path, ui::fmOpenRead | ui::fmShareDenyWrite);
    Bytes data(size_t(f.Size()));
    f.ReadBuffer(data.data(), int(data.size()));
    return data;
}

inline Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Low byte first: 0x01020304 is appended as 04 03 02 01.
inline void Put32(Bytes& out, int32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}

// An unpacked container: version, name-table length, two reserved words, the name table as
// given, the sizes, the data.
inline Bytes Container(const std::string& nameTable, const std::vector<int32_t>& sizes,
                       const Bytes& data, int32_t version = skin::kSkinVersion) {
    // A header of four 32-bit words, 16 bytes, comes before the name table; the sizes follow in
    // member order, then the data back to back.
    Bytes out;
    Put32(out, version);
    Put32(out, int32_t(nameTable.size()));
    Put32(out, 0);
    Put32(out, 0);
    out.insert(out.end(), nameTable.begin(), nameTable.end());
    for (int32_t s : sizes) Put32(out, s);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

using Members = std::vector<std::pair<std::string, Bytes>>;

inline Bytes Container(const Members& members, int32_t version = skin::kSkinVersion) {
    std::string names;
    std::vector<int32_t> sizes;
    Bytes data;
    for (const auto& [name, bytes] : members) {
        // Each name ends in CRLF, and the table length counts them: members a and bc make a table
        // of 3 + 4 = 7 bytes.
        names += name + "\r\n";
        sizes.push_back(int32_t(bytes.size()));
        data.insert(data.end(), bytes.begin(), bytes.end());
    }
    return Container(names, sizes, data, version);
}

// A 24-bit BMP file; colour(x, y), y from the top.
inline Bytes MakeBmp(int w, int h, const std::function<COLORREF(int, int)>& colour) {
    // Rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes, padded to 16.
    const int stride = (w * 3 + 3) & ~3;
    Bytes f;
    f.push_back('B'), f.push_back('M');
    // 54 is the 14-byte file header plus the 40-byte info header; the pixels start right after
    // them.
    Put32(f, 54 + stride * h);
    Put32(f, 0);
    Put32(f, 54);
    Put32(f, 40), Put32(f, w), Put32(f, h);
    // One plane, 24 bits per pixel.
    f.push_back(1), f.push_back(0), f.push_back(24), f.push_back(0);
    // Compression, image size, the two resolutions and the two colour counts, all zero.
    for (int i = 0; i < 6; ++i) Put32(f, 0);
    // A positive height means bottom-up rows, so the last y is written first; each pixel is stored
    // blue, green, red.
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const COLORREF c = colour(x, y);
            f.push_back(GetBValue(c)), f.push_back(GetGValue(c)), f.push_back(GetRValue(c));
        }
        for (int p = w * 3; p < stride; ++p) f.push_back(0);
    }
    return f;
}

inline Bytes PlainBmp(int w, int h, COLORREF c = RGB(10, 20, 30)) {
    return MakeBmp(w, h, [c](int, int) { return c; });
}

inline COLORREF PixelAt(ui::TBitmap& b, int x, int y) {
    // Reads 24-bit bottom-up rows of Stride bytes each, so y counts from the top, as in MakeBmp's
    // colour.
    const uint8_t* p = b.Bits() + size_t(b.Height() - 1 - y) * b.Stride() + size_t(x) * 3;
    return RGB(p[2], p[1], p[0]);
}

inline void SetPixel(ui::TBitmap& b, int x, int y, COLORREF c) {
    uint8_t* p = b.Bits() + size_t(b.Height() - 1 - y) * b.Stride() + size_t(x) * 3;
    p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
}

inline void Fill(ui::TBitmap& b, int w, int h, const std::function<COLORREF(int, int)>& colour) {
    b.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) SetPixel(b, x, y, colour(x, y));
}

inline std::string Sha256(const Bytes& data) {
    HCRYPTPROV provider = 0;
    HCRYPTHASH hash = 0;
    BYTE digest[32];
    DWORD length = sizeof digest;
    CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT);
    // CALG_SHA_256, which the headers hide below Windows Vista.
    CryptCreateHash(provider, ALG_CLASS_HASH | ALG_TYPE_ANY | 12, 0, 0, &hash);
    CryptHashData(hash, data.data(), DWORD(data.size()), 0);
    CryptGetHashParam(hash, HP_HASHVAL, digest, &length, 0);
    CryptDestroyHash(hash);
    CryptReleaseContext(provider, 0);
    // The 32 digest bytes become 64 lowercase hex digits.
    std::string hex;
    char two[3];
    for (BYTE b : digest) {
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    return hex;
}

}  // namespace skintest
