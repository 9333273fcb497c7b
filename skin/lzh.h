// LZHUF decoding (the 1988 LZSS + adaptive Huffman coding of LHarc's ancestors), as packed skins
// use it. Free of Windows headers, so that it builds natively for fuzzing and for the packer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace skin {

class ElzhException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Decodes one stream per LZHUnpack call. The callbacks move one byte per call: read returns the
// number of bytes it delivered (0 once the source is spent), write takes the bytes decoded.
class TLZH {
public:
    using ReadFunc = std::function<int(uint8_t* buffer, int count)>;
    using WriteFunc = std::function<void(const uint8_t* buffer, int count)>;

    static constexpr int N = 4096;
    static constexpr int F = 60;
    static constexpr int THRESHOLD = 2;
    static constexpr int N_CHAR = 256 - THRESHOLD + F;
    static constexpr int T = N_CHAR * 2 - 1;
    static constexpr int R = T - 1;
    static constexpr unsigned MAX_FREQ = 0x8000;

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

}  // namespace skin
