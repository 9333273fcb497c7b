// libFuzzer target: whatever bytes arrive as a skin archive or as an unpacked container, the
// reader and the decoder stay inside their buffers and terminate. That packed data decodes back
// to itself is the unit tests' concern: packing every input here cost most of the time.
#include <cstdlib>
#include <string>

#include "lzh.h"
#include "skinread.h"

namespace {

void Lookups(const skin::TSkinReader& reader, size_t inputSize) {
    skin::Bytes member;
    std::string name;
    for (const std::string& n : reader.Names()) reader.ExtractMember(n, member);
    reader.ExtractMember("skin.ini", member);
    reader.ExtractMemberLike(".ini", member, name);
    reader.ExtractMemberLike("", member, name);
    if (member.size() > skin::kMaxUnpackedSize + inputSize) std::abort();
}

// What LoadSkinArchive does, with a look at the unpacked bytes between its two steps: a stream
// that is not refused gives its stated size, and a last match passes it by less than F bytes.
void ReadArchive(const skin::Bytes& input) {
    skin::Bytes unpacked;
    const skin::TUnpackReport report = skin::TSkinReader::UnpackStream(input, unpacked);
    if (report.Refusal.empty() && input.size() >= 4) {
        const int32_t count = int32_t(uint32_t(input[0]) | uint32_t(input[1]) << 8 |
                                      uint32_t(input[2]) << 16 | uint32_t(input[3]) << 24);
        if (count > 0 && (unpacked.size() < size_t(count) ||
                          unpacked.size() >= size_t(count) + skin::TLZH::F))
            std::abort();
    }
    skin::TSkinReader reader;
    reader.OnMessage = [](const std::string&) {};
    reader.ReadContainer(unpacked);
    Lookups(reader, input.size());
}

void ReadContainer(const skin::Bytes& input) {
    skin::TSkinReader reader;
    reader.OnMessage = [](const std::string&) {};
    reader.ReadContainer(input);
    Lookups(reader, input.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const skin::Bytes input(data, data + size);
    ReadArchive(input);
    ReadContainer(input);
    return 0;
}
