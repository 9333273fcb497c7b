// libFuzzer target: whatever bytes arrive as a skin archive, as an unpacked container or as
// data to pack, the reader and the decoder stay inside their buffers and terminate, and our
// encoder's stream decodes back to its input.
#include <cstdlib>
#include <string>

#include "lzhencode.h"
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

void ReadArchive(const skin::Bytes& input) {
    skin::TSkinReader reader;
    reader.OnMessage = [](const std::string&) {};
    reader.LoadSkinArchive(input);
    Lookups(reader, input.size());
}

void ReadContainer(const skin::Bytes& input) {
    skin::TSkinReader reader;
    reader.OnMessage = [](const std::string&) {};
    reader.ReadContainer(input);
    Lookups(reader, input.size());
}

void RoundTrip(const skin::Bytes& input) {
    skin::Bytes unpacked;
    const skin::TUnpackReport report =
        skin::TSkinReader::UnpackStream(skinpack::TLZHEncoder::Encode(input), unpacked);
    if (!report.Refusal.empty() || report.Truncated()) std::abort();
    if (unpacked.size() < input.size() || !std::equal(input.begin(), input.end(), unpacked.begin()))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const skin::Bytes input(data, data + size);
    ReadArchive(input);
    ReadContainer(input);
    RoundTrip(input);
    return 0;
}
