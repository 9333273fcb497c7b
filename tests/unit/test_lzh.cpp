#include <doctest.h>

#include <random>

#include "lzhencode.h"
#include "skin/lzh.h"
#include "skin/skinread.h"
#include "test_skin_support.h"

using namespace skintest;
using skin::TSkinReader;

namespace {

Bytes Repeated(const std::string& text, size_t size) {
    Bytes out(size);
    for (size_t i = 0; i < size; ++i) out[i] = uint8_t(text[i % text.size()]);
    return out;
}

Bytes Random(size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes out(size);
    for (uint8_t& b : out) b = uint8_t(rng() >> 24);
    return out;
}

// Random bytes whose every 4096-byte block repeats the first: matches at the longest distance.
Bytes Periodic(size_t size) {
    const Bytes block = Random(skin::TLZH::N, 7);
    Bytes out(size);
    for (size_t i = 0; i < size; ++i) out[i] = block[i % block.size()];
    return out;
}

// Bytes from a few values, then from all of them, then from a few others: the counts near the
// root of the tree, steady for a long while, start to swap again.
Bytes Shifting(size_t part) {
    std::mt19937 rng(3);
    Bytes out;
    for (const unsigned values : {8u, 256u, 5u})
        for (size_t i = 0; i < part; ++i) out.push_back(uint8_t(0x40 + rng() % values));
    return out;
}

Bytes Unpacked(const Bytes& packed, skin::TUnpackReport* report = nullptr) {
    Bytes out;
    const skin::TUnpackReport r = TSkinReader::UnpackStream(packed, out);
    if (report) *report = r;
    return out;
}

}  // namespace

TEST_CASE("what the packer's encoder packs, the decoder gives back") {
    struct Case {
        const char* what;
        Bytes data;
    };
    const Case cases[] = {
        {"one byte", Text("x")},
        {"spaces first: matches into the ring's first content", Text(std::string(80, ' ') + "ab")},
        {"one byte repeated: matches of 60 bytes", Repeated("a", 200000)},
        {"text: many matches, tree rebuilds", Repeated("[Title]\r\nColor=12,34\r\nFont=Tahoma\r\n"
                                                       "Bitmap=title.bmp\r\n", 150000)},
        {"random: literals, tree rebuilds", Random(100000, 1)},
        {"matches 4096 bytes back", Periodic(3 * skin::TLZH::N + 100)},
        {"statistics that shift: the upper tree reshapes", Shifting(40000)},
    };
    for (const Case& c : cases) {
        const std::string what = c.what;
        CAPTURE(what);
        skin::TUnpackReport report;
        const Bytes out = Unpacked(skinpack::TLZHEncoder::Encode(c.data), &report);
        CHECK(report.Refusal.empty());
        // A last match may run up to 59 bytes past the stated size.
        REQUIRE(out.size() >= c.data.size());
        CHECK(out.size() < c.data.size() + skin::TLZH::F);
        CHECK(std::equal(c.data.begin(), c.data.end(), out.begin()));
    }
}

// Where a cut stream runs out depends on what the zero bits in place of the missing bytes decode
// to: they may finish the stated size sooner. Cuts of a few bytes could go either way.
TEST_CASE("a stream that runs out is refused, beyond two bytes of slack") {
    const Bytes packed = ReadBytes(FixturePath("lzhuf/text.lzh"));
    const Bytes expected = ReadBytes(FixturePath("lzhuf/text.bin"));
    struct Case {
        size_t cut;
        bool refused;
    };
    for (const Case& c : {Case{0, false}, Case{1, false}, Case{2, false}, Case{100, true},
                          Case{packed.size() / 2, true}}) {
        CAPTURE(c.cut);
        skin::TUnpackReport report;
        const Bytes out =
            Unpacked(Bytes(packed.begin(), packed.end() - std::ptrdiff_t(c.cut)), &report);
        CHECK(report.Refusal.empty() == !c.refused);
        if (c.refused)
            CHECK(out.empty());
        else
            CHECK(out.size() >= expected.size());
    }
    // The bytes the slack stands for read as zero bits, so a stream cut by one byte still
    // decodes all but its last symbols.
    const Bytes cut = Unpacked(Bytes(packed.begin(), packed.end() - 1));
    CHECK(std::equal(expected.begin(), expected.end() - 200, cut.begin()));
}
