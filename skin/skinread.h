// The skin container: an LZHUF-packed block holding one ini description and the bitmaps it
// names. Free of Windows headers, so that it builds natively for fuzzing and for the packer.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace skin {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kSkinVersion = 20000;
constexpr int kMaxSkinMembers = 1001;
// No skin comes near this; a size field beyond it is damage, and decoding it would only fill
// memory with what zero bits decode to.
constexpr int32_t kMaxUnpackedSize = 64 << 20;
// The densest LZHUF stream spends 10 bits on a 60-byte match; a larger claim is damage.
constexpr int kMaxExpansion = 48;

extern const char* const kOlderSkinMessage;

// Shows a message to the person loading a skin: a message box on Windows, standard error in
// the host tools.
void ShowSkinMessage(const std::string& text);

struct TSkinHeader {
    int32_t Version = 0;
    int32_t NamesLength = 0;
    int32_t Reserved[2] = {};
};

// How an unpacking went: Refusal tells why nothing was decoded.
struct TUnpackReport {
    std::string Refusal;
};

class TSkinReader {
public:
    // Decodes source (4-byte unpacked size, then the bit stream) into target. A source too short
    // for the size field, a size out of bounds for the source, or a stream that runs out before
    // it has produced that size decodes to nothing.
    static TUnpackReport UnpackStream(const Bytes& source, Bytes& target);

    // Unpacks and reads a skin archive. Any version but 20000 shows kOlderSkinMessage once.
    bool LoadSkinArchive(const Bytes& source);
    // Reads an unpacked container; false, with LastError telling why, for another version or
    // for a name table, a name count or member data that do not fit.
    bool ReadContainer(const Bytes& container);

    // The member of that name (compared in lower case); empty when there is none.
    void ExtractMember(const std::string& name, Bytes& target) const;
    // The first member whose name contains text, as given; name is left alone on no match.
    void ExtractMemberLike(const std::string& text, Bytes& target, std::string& name) const;

    const std::vector<std::string>& Names() const { return names_; }
    int32_t Count() const { return count_; }
    int32_t MemberSize(int index) const { return sizes_.at(size_t(index)); }  // as stated
    const std::string& LastError() const { return lastError_; }

    // Called instead of ShowSkinMessage when set.
    std::function<void(const std::string&)> OnMessage;

private:
    bool Fail(const std::string& why);
    void Clear();
    void CopyMember(int index, Bytes& target) const;

    std::vector<std::string> names_;
    int32_t count_ = 0;
    std::array<int32_t, kMaxSkinMembers> sizes_{};
    Bytes data_;
    TSkinHeader header_;
    std::string lastError_;
};

}  // namespace skin
