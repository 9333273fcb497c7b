// LZHUF encoding as published in 1988 (Okumura's LZSS binary search tree feeding Yoshizaki's
// adaptive Huffman coder), the counterpart of the skin engine's TLZH.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace skinpack {

using Bytes = std::vector<uint8_t>;

class TLZHEncoder {
public:
    // The 4-byte little-endian size of input, then the bit stream.
    static Bytes Encode(const Bytes& input);

private:
    static constexpr int N = 4096, F = 60, THRESHOLD = 2, NIL = N;
    static constexpr int N_CHAR = 256 - THRESHOLD + F, T = N_CHAR * 2 - 1, R = T - 1;
    static constexpr unsigned MAX_FREQ = 0x8000;

    explicit TLZHEncoder(Bytes& out) : out_(out) {}
    void Run(const Bytes& input);

    // The match finder: a binary search tree per first byte over the last N positions.
    void InitTree();
    void InsertNode(int r);
    void DeleteNode(int p);

    // The adaptive Huffman model, kept in step with the decoder's.
    void StartHuff();
    void Reconst();
    void UpdateTree(int c);
    void EncodeChar(int c);
    void EncodePosition(int position);

    void PutBits(uint32_t value, int count);  // the low count bits of value, first bit first
    void Flush();

    Bytes& out_;
    std::array<uint8_t, N + F - 1> text_{};
    std::array<int, N + 1> lson_{}, dad_{};
    std::array<int, N + 257> rson_{};
    int matchPosition_ = 0, matchLength_ = 0;

    std::array<uint16_t, T + 1> freq_{};
    std::array<int, T + N_CHAR> prnt_{};
    std::array<int, T> son_{};

    uint32_t bitBuffer_ = 0;
    int bitCount_ = 0;
};

}  // namespace skinpack
