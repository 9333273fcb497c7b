/*
 * String, number, file-name and time helpers for 8-bit text. Case changes and comparisons touch
 * ASCII letters only, so the bytes of double-byte GBK characters stay as they are. Path splitting
 * steps over two-byte characters, so a trail byte is never taken for a delimiter. Wide conversions
 * use the ANSI code page in two calls: one for the size, then one to fill.
 */
#include "sysutils.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

#include "classes.h"

namespace ui {

String Trim(const String& s) {
    // Every byte up to ' ', control characters included, is trimmed. The unsigned compare keeps
    // high GBK bytes. An all-blank string gives an empty one.
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

String IntToStr(long long v) { return std::to_string(v); }

std::optional<int> TryStrToInt(const String& s) {
    size_t i = 0;
    bool neg = false;
    // A sign alone or an empty string fails at the next check. Blanks are not allowed anywhere.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    if (i == s.size()) return std::nullopt;
    long long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        v = v * 10 + (s[i] - '0');
        // The magnitude may reach INT_MAX+1, so "-2147483648" passes and "2147483648" fails after
        // the sign is applied. The early exit also keeps v from overflowing on long strings of
        // digits.
        if (v > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
    }
    if (neg) v = -v;
    if (v > INT_MAX || v < INT_MIN) return std::nullopt;
    return static_cast<int>(v);
}

int StrToInt(const String& s) {
    auto v = TryStrToInt(s);
    if (!v) throw EConvertError("'" + s + "' is not a valid integer value");
    return *v;
}

// Only 'a'..'z' and 'A'..'Z' change; every other byte is returned as it is.
static char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }
static char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

bool SameText(const String& a, const String& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    return true;
}

String UpperCase(const String& s) {
    String r = s;
    for (auto& c : r) c = AsciiUpper(c);
    return r;
}

String LowerCase(const String& s) {
    String r = s;
    for (auto& c : r) c = AsciiLower(c);
    return r;
}

std::wstring ToWide(const String& s) {
    // Empty input returns at once without any call. The first call counts the characters and the
    // second fills them. With an explicit length, no terminator is added.
    if (s.empty()) return {};
    int n = MultiByteToWideChar(CP_ACP, 0, s.data(), int(s.size()), nullptr, 0);
    std::wstring w(n, L'\0');
    MultiByteToWideChar(CP_ACP, 0, s.data(), int(s.size()), w.data(), n);
    return w;
}

String FromWide(const std::wstring& w) {
    if (w.empty()) return {};
    int n = WideCharToMultiByte(CP_ACP, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
    String s(n, '\0');
    WideCharToMultiByte(CP_ACP, 0, w.data(), int(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

bool FileExists(const String& path) {
    DWORD a = GetFileAttributesA(path.c_str());
    // A missing path or a failed query reports false in both checks.
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const String& path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DeleteFile(const String& path) { return ::DeleteFileA(path.c_str()) != 0; }

// Scans GBK text byte by byte: a trail byte of a double-byte character may equal '\\'.
static size_t LastDelimiter(const String& path, const char* delims) {
    size_t found = String::npos;
    for (size_t i = 0; i < path.size(); ++i) {
        // A lead byte with a byte after it skips that trail byte. A lead byte in last place is
        // checked itself, and found keeps the last match.
        if (IsDBCSLeadByte(static_cast<BYTE>(path[i])) && i + 1 < path.size()) {
            ++i;
            continue;
        }
        for (const char* d = delims; *d; ++d)
            if (path[i] == *d) found = i;
    }
    return found;
}

String ExtractFilePath(const String& path) {
    // ':' counts as a delimiter, so "C:file" splits after the drive.
    size_t p = LastDelimiter(path, "\\:");
    return p == String::npos ? String() : path.substr(0, p + 1);
}

String ExtractFileName(const String& path) {
    size_t p = LastDelimiter(path, "\\:");
    return p == String::npos ? path : path.substr(p + 1);
}

String ExtractFileExt(const String& path) {
    size_t p = LastDelimiter(path, ".\\:");
    // '\\' and ':' are scanned too, so a dot inside a directory name is not taken: "C:\a.b\c"
    // gives empty, and "x.tar.gz" gives ".gz".
    return (p == String::npos || path[p] != '.') ? String() : path.substr(p);
}

String ExeFileName() {
    char buf[MAX_PATH * 2];
    DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
    return String(buf, n);
}

String FormatDateTime(const String& format, const SYSTEMTIME& t) {
    String out;
    bool afterHour = false;
    char buf[8];
    // Tokens match without case through SameText, "yyyy" being tried first. Any other character is
    // copied one byte at a time, so a single "m" or "h" stays literal.
    for (size_t i = 0; i < format.size();) {
        auto take = [&](const char* tok) {
            size_t n = strlen(tok);
            if (format.size() - i >= n && SameText(format.substr(i, n), tok)) {
                i += n;
                return true;
            }
            return false;
        };
        if (take("yyyy")) {
            snprintf(buf, sizeof buf, "%04d", t.wYear);
        } else if (take("hh")) {
            snprintf(buf, sizeof buf, "%02d", t.wHour);
            // continue skips the reset below, so afterHour lasts only until the next token. In
            // "dd.mm hh:mm" the first "mm" is the month and the second the minutes.
            afterHour = true;
            out += buf;
            continue;
        } else if (take("nn")) {
            snprintf(buf, sizeof buf, "%02d", t.wMinute);
        } else if (take("mm")) {
            // Without a preceding "hh" token, "mm" means the month.
            snprintf(buf, sizeof buf, "%02d", afterHour ? t.wMinute : t.wMonth);
        } else if (take("dd")) {
            snprintf(buf, sizeof buf, "%02d", t.wDay);
        } else if (take("ss")) {
            snprintf(buf, sizeof buf, "%02d", t.wSecond);
        } else {
            out += format[i++];
            continue;
        }
        afterHour = false;
        out += buf;
    }
    return out;
}

SYSTEMTIME Now() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return t;
}

}  // namespace ui
