// LZHUF decoding (the 1988 LZSS + adaptive Huffman coding of LHarc's ancestors), as packed skins
// use it. Free of Windows headers, so that it builds natively for fuzzing and for the packer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace skin {

class ElzhException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The published position code: the upper six bits of a match position take 3 to 8 bits, the
// lower six follow verbatim. Counts of codes per length, shortest first; the codes themselves
// are canonical, so the two decoding tables (upper six bits and code length, indexed by the
// first eight bits read) follow from these counts alone.
inline constexpr std::array<int, 6> kLZHCodesOfLength = {1, 3, 8, 12, 24, 16};  // lengths 3 to 8

struct TLZHPositionTables {
    std::array<uint8_t, 256> code{};
    std::array<uint8_t, 256> len{};
};

constexpr TLZHPositionTables MakeLZHPositionTables() {
    TLZHPositionTables t;
    int index = 0, upper = 0;
    for (int l = 0; l < 6; ++l) {
        const int length = 3 + l, span = 256 >> length;
        for (int n = 0; n < kLZHCodesOfLength[l]; ++n, ++upper)
            for (int k = 0; k < span; ++k, ++index) {
                t.code[index] = uint8_t(upper);
                t.len[index] = uint8_t(length);
            }
    }
    return t;
}

inline constexpr TLZHPositionTables kLZHPosition = MakeLZHPositionTables();
static_assert(kLZHPosition.code[0x1F] == 0x00 && kLZHPosition.code[0x20] == 0x01 &&
              kLZHPosition.code[0x90] == 0x0C && kLZHPosition.code[0xC0] == 0x18 &&
              kLZHPosition.code[0xFF] == 0x3F && kLZHPosition.len[0x4F] == 4 &&
              kLZHPosition.len[0xEF] == 7);

class TLZHBitReader;

// Decodes one stream per LZHUnpack call, from memory into memory: a skin is never larger than
// what the program holds anyway, and a byte-wise stream interface cost most of the time.
class TLZH {
public:
    static constexpr int N = 4096;
    static constexpr int F = 60;
    static constexpr int THRESHOLD = 2;
    static constexpr int N_CHAR = 256 - THRESHOLD + F;
    static constexpr int T = N_CHAR * 2 - 1;
    static constexpr int R = T - 1;
    static constexpr unsigned MAX_FREQ = 0x8000;
    // Sentinel frequencies after the root, so that a search for a run of equal frequencies may
    // look this far ahead of any node.
    static constexpr int kRunWindow = 8;
    // The first steps of a code's walk down come from one look-up of this many bits, rebuilt
    // this many symbols after a swap touched them.
    static constexpr int kFirstBits = 7;
    static constexpr int kFirstStaleSymbols = 256;
    // How far a stream may fall short of the bits its last symbol needs; what is missing reads
    // as zero bits, as the original reader read it. A stream that needs more has been cut short.
    static constexpr int kSlackBytes = 2;

    TLZH();
    ~TLZH();

    // Fills target with at least count decoded bytes (a final match may overshoot by up to
    // F - 1); nothing when count is not positive. False, with target empty, when the source
    // runs out: decoding would need more than kSlackBytes past its end.
    bool LZHUnpack(int32_t count, const uint8_t* source, size_t size, std::vector<uint8_t>& target);

private:
    struct Tables;

    size_t Decode(size_t count, const uint8_t* source, size_t size, uint8_t* out);
    void InitTables();
    void FreeTables();
    void StartHuff();
    void Reconst();
    void MarkFirstStale();
    void BuildFirstSteps();
    void FirstStepsBelow(ptrdiff_t c, int depth, int code);
    void SwapNodes(ptrdiff_t c, ptrdiff_t l);
    ptrdiff_t CountLeaf(ptrdiff_t c);
    void UpdateTree(int leaf);
    int DecodeChar(TLZHBitReader& in);
    int DecodePosition(TLZHBitReader& in);

    std::unique_ptr<Tables> tables_;
};

}  // namespace skin
