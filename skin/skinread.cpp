/*
 * Reads a skin archive: a 4-byte size of the unpacked data, then an LZH stream that is unpacked
 * only once that size passes its limits. The result is a container of a 16-byte header, a table of
 * member names one to a line, one 4-byte size per name, and then the members' data back to back.
 * Members are looked up by lower-cased name and copied out, each member's offset being the sum of
 * the sizes before it. A failed read leaves the reader empty with lastError_ set.
 */
#include "skinread.h"

#include <algorithm>
#include <cstring>

#include "lzh.h"

namespace skin {

const char* const kOlderSkinMessage = "This is Older Skin File\rPlease update to new version !";

namespace {

constexpr size_t kHeaderSize = 16;

int32_t ReadInt32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
                   (uint32_t(p[3]) << 24));
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

std::string LowerCase(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), AsciiLower);
    return s;
}

// Lines end at CR LF, CR or LF; a last line break adds no line, a zero byte ends the text.
// Splitting stops past maxLines: a table of millions of empty lines is refused, not stored.
std::vector<std::string> SplitLines(const uint8_t* text, size_t length, size_t maxLines) {
    const auto* begin = reinterpret_cast<const char*>(text);
    const char* end = std::find(begin, begin + length, '\0');
    std::vector<std::string> lines;
    // The loop stops once it holds maxLines + 1 lines, one more than allowed, so the caller can
    // tell the limit was passed. "a\r\nb\r\n" gives "a" and "b"; "a\n\nb" gives "a", "" and "b".
    for (const char* p = begin; p < end && lines.size() <= maxLines;) {
        const char* eol = std::find_if(p, end, [](char c) { return c == '\r' || c == '\n'; });
        lines.emplace_back(p, eol);
        if (eol == end) break;
        p = eol + ((eol[0] == '\r' && eol + 1 < end && eol[1] == '\n') ? 2 : 1);
    }
    return lines;
}

}  // namespace

TUnpackReport TSkinReader::UnpackStream(const Bytes& source, Bytes& target) {
    target.clear();
    TUnpackReport report;
    if (source.size() < 4) {
        report.Refusal = "shorter than its 4-byte size field";
        return report;
    }
    const int32_t count = ReadInt32(source.data());
    const uint64_t streamBytes = source.size() - 4;
    if (count < 0)
        report.Refusal = "its unpacked size is negative";
    else if (count > kMaxUnpackedSize || uint64_t(count) > streamBytes * kMaxExpansion)
        report.Refusal = "its unpacked size of " + std::to_string(count) +
                         " bytes is more than its stream can hold";
    // A size of zero gives an empty target with no refusal.
    if (!report.Refusal.empty() || count == 0) return report;

    TLZH lzh;
    if (!lzh.LZHUnpack(count, source.data() + 4, source.size() - 4, target))
        report.Refusal = "its stream runs out before its unpacked size of " +
                         std::to_string(count) + " bytes";
    return report;
}

bool TSkinReader::LoadSkinArchive(const Bytes& source) {
    Bytes container;
    // The report is not looked at: a refused archive leaves container empty, and ReadContainer
    // reads that as a zero-filled header, just as it zero-fills the fields of any container
    // shorter than 16 bytes.
    UnpackStream(source, container);
    return ReadContainer(container);
}

bool TSkinReader::ReadContainer(const Bytes& container) {
    Clear();
    uint8_t head[kHeaderSize] = {};
    if (!container.empty())
        std::memcpy(head, container.data(), std::min(container.size(), kHeaderSize));
    header_ = {ReadInt32(head), ReadInt32(head + 4), {ReadInt32(head + 8), ReadInt32(head + 12)}};
    if (header_.Version != kSkinVersion) {
        if (OnMessage)
            OnMessage(kOlderSkinMessage);
        else
            ShowSkinMessage(kOlderSkinMessage);
        return Fail("version " + std::to_string(header_.Version) + ", not " +
                    std::to_string(kSkinVersion) + " (an older skin file)");
    }
    // The sum is taken in 64 bits from the unsigned length, so it cannot overflow; a negative
    // length is refused by the first test.
    const uint64_t namesEnd = kHeaderSize + uint64_t(uint32_t(header_.NamesLength));
    if (header_.NamesLength < 0 || namesEnd > container.size())
        return Fail("the name table runs past the end of the container");
    names_ =
        SplitLines(container.data() + kHeaderSize, size_t(header_.NamesLength), kMaxSkinMembers);
    if (names_.size() > size_t(kMaxSkinMembers)) return Fail("more than 1001 members");
    for (auto& name : names_) name = LowerCase(name);
    count_ = int32_t(names_.size());
    // Each name has its own 4-byte size, stored right after the table.
    const uint64_t dataStart = namesEnd + 4 * uint64_t(count_);
    if (dataStart > container.size())
        return Fail("the member sizes run past the end of the container");
    for (int i = 0; i < count_; ++i) sizes_[i] = ReadInt32(container.data() + namesEnd + 4 * i);
    data_.assign(container.begin() + std::ptrdiff_t(dataStart), container.end());
    return true;
}

bool TSkinReader::Fail(const std::string& why) {
    // Clear empties lastError_ too, so the reason is stored after it.
    Clear();
    lastError_ = why;
    return false;
}

void TSkinReader::Clear() {
    names_.clear();
    count_ = 0;
    sizes_.fill(0);
    data_.clear();
    lastError_.clear();
}

// Sizes come from the file: a negative one counts as empty, and no member reaches past the
// member data, however the sizes add up.
void TSkinReader::CopyMember(int index, Bytes& target) const {
    uint64_t start = 0;
    // With sizes {10, -5, 20} and 25 bytes of data, member 2 starts at 10 and gets min(20, 15) =
    // 15 bytes.
    for (int i = 0; i < index; ++i) start += uint64_t(std::max(sizes_[i], 0));
    start = std::min<uint64_t>(start, data_.size());
    const uint64_t length =
        std::min<uint64_t>(uint64_t(std::max(sizes_[index], 0)), data_.size() - start);
    target.assign(data_.begin() + std::ptrdiff_t(start),
                  data_.begin() + std::ptrdiff_t(start + length));
}

void TSkinReader::ExtractMember(const std::string& name, Bytes& target) const {
    target.clear();
    const std::string wanted = LowerCase(name);
    // The first name equal to the lower-cased one is copied; when none matches, target stays
    // empty.
    for (int i = 0; i < count_; ++i)
        if (names_[i] == wanted) return CopyMember(i, target);
}

void TSkinReader::ExtractMemberLike(const std::string& text, Bytes& target,
                                    std::string& name) const {
    target.clear();
    for (int i = 0; i < count_; ++i)
        if (names_[i].find(text) != std::string::npos) {
            CopyMember(i, target);
            name = names_[i];
            return;
        }
}

}  // namespace skin
