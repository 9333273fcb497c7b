// The skin engine's LZHUF decoder as it was before it decoded from memory to memory: one
// std::function call for every byte in and every byte out. Kept, unchanged, only as the
// decoder benchmark's reference.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "skin/lzh.h"

namespace skinpack::reference {

// Decodes one stream per LZHUnpack call. The callbacks move one byte per call: read returns the
// number of bytes it delivered (0 once the source is spent), write takes the bytes decoded.
class TLZH {
public:
    using ReadFunc = std::function<int(uint8_t* buffer, int count)>;
    using WriteFunc = std::function<void(const uint8_t* buffer, int count)>;

    // The engine's parameters.
    static constexpr int N = skin::TLZH::N, F = skin::TLZH::F, THRESHOLD = skin::TLZH::THRESHOLD,
                         N_CHAR = skin::TLZH::N_CHAR, T = skin::TLZH::T, R = skin::TLZH::R;
    static constexpr unsigned MAX_FREQ = skin::TLZH::MAX_FREQ;

    TLZH();
    ~TLZH();

    // Writes at least count bytes (a final match may overshoot by up to F - 1); nothing when
    // count is not positive. A spent or damaged source is read as zero bits, never detected.
    void LZHUnpack(int32_t count, const ReadFunc& read, const WriteFunc& write);

private:
    struct Tables;

    void InitTables();
    void FreeTables();
    void StartHuff();
    void Reconst();
    void UpdateTree(int c);
    int DecodeChar();
    int DecodePosition();
    int ReadBit();
    int ReadByte();
    void FillBitBuffer();
    void Put(uint8_t c);

    const ReadFunc* read_ = nullptr;
    const WriteFunc* write_ = nullptr;
    uint16_t bitBuffer_ = 0;
    uint8_t bitCount_ = 0;
    std::unique_ptr<Tables> tables_;
};

// What the engine's reader did with it: the size field, then the stream, into a vector.
std::vector<uint8_t> Unpack(const std::vector<uint8_t>& source);

}  // namespace skinpack::reference
