// Text, number, file-name and time helpers of the class library. Text is 8-bit GBK.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace ui {

using String = std::string;

String Trim(const String& s);  // blanks and control characters at both ends
String IntToStr(long long v);
// Strict decimal conversion: optional sign, digits, nothing else, within int range.
std::optional<int> TryStrToInt(const String& s);
int StrToInt(const String& s);  // throws EConvertError
bool SameText(const String& a, const String& b);  // ASCII letters compared without case
String UpperCase(const String& s);                // ASCII letters only, as GBK bytes must stay
String LowerCase(const String& s);

std::wstring ToWide(const String& s);      // from the ANSI code page
String FromWide(const std::wstring& s);    // to the ANSI code page

bool FileExists(const String& path);
bool DirectoryExists(const String& path);
bool DeleteFile(const String& path);
String ExtractFilePath(const String& path);  // up to and including the last '\' or ':'
String ExtractFileName(const String& path);
String ExtractFileExt(const String& path);   // from the last '.' of the name, with the dot
String ExeFileName();                        // full path of the running program file

// The subset of the class library's date format the programs use: yyyy mm dd hh nn ss,
// with HH as hh, "mm" after "h"/"hh" meaning minutes as customary.
// Owns a kernel handle (mutex, process, snapshot) and closes it.
class TKernelHandle {
public:
    TKernelHandle() = default;
    explicit TKernelHandle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    ~TKernelHandle() { Reset(); }
    TKernelHandle(TKernelHandle&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    TKernelHandle& operator=(TKernelHandle&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = o.h_;
            o.h_ = nullptr;
        }
        return *this;
    }
    HANDLE Get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }
    void Reset() {
        if (h_) CloseHandle(h_);
        h_ = nullptr;
    }

private:
    HANDLE h_ = nullptr;
};

String FormatDateTime(const String& format, const SYSTEMTIME& t);
SYSTEMTIME Now();

}  // namespace ui
