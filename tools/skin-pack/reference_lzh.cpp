/*
 * Decodes an LZHUF stream one byte at a time through callbacks. LZHUnpack allocates the tables,
 * seeds the adaptive Huffman tree with StartHuff, then loops on DecodeChar: symbols below 256 are
 * literal bytes, and higher symbols are match lengths whose source position DecodePosition reads
 * and which are copied out of the ring. Bits are taken most significant first from a 16-bit buffer
 * that FillBitBuffer refills from the read callback. After every symbol, UpdateTree keeps the tree
 * ordered by frequency and calls Reconst once the root count reaches MAX_FREQ. Unpack reads the
 * 4-byte size and drives the decoder over a vector.
 */
#include "reference_lzh.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace skinpack::reference {

struct TLZH::Tables {
    // The sliding window that matches copy from; every index into it is masked with N - 1, so it
    // wraps.
    std::array<uint8_t, N> ring;
    // One count per node; the extra entry at T is a 0xFFFF sentinel that stops UpdateTree's
    // forward scan.
    std::array<uint16_t, T + 1> freq;
    // Parent of each node; a leaf for symbol c keeps its parent at index c + T.
    std::array<int16_t, T + N_CHAR> prnt;
    // Left child of each node, whose right child is the next index; a value of T or more marks a
    // leaf for symbol value - T.
    std::array<int16_t, T> son;
};

TLZH::TLZH() = default;
TLZH::~TLZH() = default;

void TLZH::LZHUnpack(int32_t count, const ReadFunc& read, const WriteFunc& write) {
    read_ = &read;
    write_ = &write;
    InitTables();
    try {
        StartHuff();
        auto& ring = tables_->ring;
        ring.fill(0);
        // The window starts as spaces with r at N - F, so early matches may copy spaces that were
        // never output; the encoder has to start from the same state.
        for (int i = 0; i < N - F; ++i) ring[i] = ' ';
        int r = N - F;
        for (int32_t written = 0; written < count;) {
            const int c = DecodeChar();
            if (c < 256) {
                Put(uint8_t(c));
                ring[r] = uint8_t(c);
                r = (r + 1) & (N - 1);
                ++written;
                continue;
            }
            // Masking with N - 1 wraps correctly only because N is a power of two. For example, r
            // = 10 and position 0 give from = 9, the last byte written.
            const int from = (r - DecodePosition() - 1) & (N - 1);
            // The smallest match symbol, 256, gives a length of THRESHOLD + 1.
            const int length = c - 255 + THRESHOLD;
            // Each copied byte is written back into the ring before the next one is read, so a
            // match may overlap its own output. With distance 0, the last byte is repeated length
            // times.
            for (int k = 0; k < length; ++k) {
                const uint8_t b = ring[(from + k) & (N - 1)];
                Put(b);
                ring[r] = b;
                r = (r + 1) & (N - 1);
                ++written;
            }
        }
    } catch (...) {
        FreeTables();
        throw;
    }
    FreeTables();
}

void TLZH::InitTables() {
    // The bit state is reset on every call, so bits left over from a previous stream are not read.
    bitBuffer_ = 0;
    bitCount_ = 0;
    try {
        tables_ = std::make_unique<Tables>();
    } catch (const std::bad_alloc&) {
        throw std::runtime_error("LZH : Cannot get memory for dictionary tables");
    }
}

void TLZH::FreeTables() { tables_.reset(); }

void TLZH::Put(uint8_t c) { (*write_)(&c, 1); }

void TLZH::StartHuff() {
    auto& t = *tables_;
    // Each leaf starts with count 1 and is linked both ways to its node.
    for (int i = 0; i < N_CHAR; ++i) {
        t.freq[i] = 1;
        t.son[i] = int16_t(i + T);
        t.prnt[i + T] = int16_t(i);
    }
    // Internal nodes pair up nodes i and i + 1 up to the root R. For example, node N_CHAR joins
    // leaves 0 and 1 with count 2.
    for (int i = 0, j = N_CHAR; j <= R; i += 2, ++j) {
        t.freq[j] = uint16_t(t.freq[i] + t.freq[i + 1]);
        t.son[j] = int16_t(i);
        t.prnt[i] = t.prnt[i + 1] = int16_t(j);
    }
    t.freq[T] = 0xFFFF;
    // The root's parent is 0, which is what ends UpdateTree's walk upward.
    t.prnt[R] = 0;
}

// Halves every frequency and rebuilds the tree from the leaves, so that the counts stay within
// 16 bits and old statistics fade.
void TLZH::Reconst() {
    auto& t = *tables_;
    int j = 0;
    // First the leaves are gathered at the front, with counts rounded up so none falls to zero: 1
    // stays 1 and 5 becomes 3.
    for (int i = 0; i < T; ++i)
        if (t.son[i] >= T) {
            t.freq[j] = uint16_t((t.freq[i] + 1) / 2);
            t.son[j] = t.son[i];
            ++j;
        }
    // Each new parent sums pair i, i + 1 and is inserted where the counts stay nondecreasing.
    // Larger entries shift up, and equal ones stay before it.
    for (int i = 0, node = N_CHAR; node < T; i += 2, ++node) {
        const unsigned f = unsigned(t.freq[i]) + t.freq[i + 1];
        int k = node - 1;
        while (f < t.freq[k]) --k;
        ++k;
        for (int m = node; m > k; --m) {
            t.freq[m] = t.freq[m - 1];
            t.son[m] = t.son[m - 1];
        }
        t.freq[k] = uint16_t(f);
        t.son[k] = int16_t(i);
    }
    // Parent links are rebuilt from son. An internal child k owns both k and k + 1.
    for (int i = 0; i < T; ++i) {
        const int k = t.son[i];
        t.prnt[k] = int16_t(i);
        if (k < T) t.prnt[k + 1] = int16_t(i);
    }
}

void TLZH::UpdateTree(int c) {
    auto& t = *tables_;
    // The rebuild happens before the increment, so the root count never passes 16 bits.
    if (t.freq[R] == MAX_FREQ) Reconst();
    c = t.prnt[c + T];
    do {
        const unsigned k = ++t.freq[c];
        // If the raised count now exceeds the next node's count, the ordering breaks. l becomes
        // the last node with a smaller count, and the two subtrees swap places. For example,
        // counts 3,3,3,5 with the first raised to 4 give l = c + 2.
        if (k > t.freq[c + 1]) {
            int l = c + 1;
            while (k > t.freq[l + 1]) ++l;
            t.freq[c] = t.freq[l];
            t.freq[l] = uint16_t(k);

            const int i = t.son[c];
            t.prnt[i] = int16_t(l);
            if (i < T) t.prnt[i + 1] = int16_t(l);
            const int j = t.son[l];
            t.son[l] = int16_t(i);
            t.prnt[j] = int16_t(c);
            if (j < T) t.prnt[j + 1] = int16_t(c);
            t.son[c] = int16_t(j);
            // The walk continues from the node's new place, l.
            c = l;
        }
        c = t.prnt[c];
    } while (c != 0);
}

int TLZH::DecodeChar() {
    auto& t = *tables_;
    // Starting at the root, each bit picks son or son + 1 until a leaf is reached.
    int c = t.son[R];
    while (c < T) c = t.son[c + ReadBit()];
    c -= T;
    // The tree is updated after every decoded symbol, in step with the encoder, so both trees stay
    // identical.
    UpdateTree(c);
    return c;
}

int TLZH::DecodePosition() {
    int i = ReadByte();
    // The first byte indexes the position tables for the upper 6 bits. The low 6 bits come from
    // that byte extended by len - 2 further bits.
    const int high = skin::kLZHPosition.code[i] << 6;
    for (int n = skin::kLZHPosition.len[i] - 2; n > 0; --n) i = (i << 1) + ReadBit();
    return high | (i & 0x3F);
}

void TLZH::FillBitBuffer() {
    // At least 9 bits stay buffered. Each new byte lands just below the bits already held: with 3
    // held, it fills bits 12 to 5.
    while (bitCount_ <= 8) {
        uint8_t b = 0;
        // A short read supplies a zero byte, so decoding past the end of the source goes on with
        // zero bits.
        if ((*read_)(&b, 1) != 1) b = 0;
        bitBuffer_ = uint16_t(bitBuffer_ | (b << (8 - bitCount_)));
        bitCount_ = uint8_t(bitCount_ + 8);
    }
}

int TLZH::ReadBit() {
    FillBitBuffer();
    const int bit = bitBuffer_ >> 15;
    bitBuffer_ = uint16_t(bitBuffer_ << 1);
    --bitCount_;
    return bit;
}

int TLZH::ReadByte() {
    FillBitBuffer();
    const int byte = bitBuffer_ >> 8;
    bitBuffer_ = uint16_t(bitBuffer_ << 8);
    bitCount_ = uint8_t(bitCount_ - 8);
    return byte;
}

std::vector<uint8_t> Unpack(const std::vector<uint8_t>& source) {
    std::vector<uint8_t> target;
    // A source shorter than the size field gives empty output without decoding.
    if (source.size() < 4) return target;
    int32_t count = 0;
    // The size is read in host byte order.
    std::memcpy(&count, source.data(), 4);
    // The extra F covers a final match that overshoots count. A negative count reserves only F.
    target.reserve(size_t(std::max(count, 0)) + TLZH::F);
    size_t position = 4;
    TLZH lzh;
    lzh.LZHUnpack(
        count,
        [&](uint8_t* buffer, int wanted) {
            // Never hands out more than is left, so the reader gets 0 once the source is spent.
            const int n = int(std::min<size_t>(size_t(wanted), source.size() - position));
            std::memcpy(buffer, source.data() + position, size_t(n));
            position += size_t(n);
            return n;
        },
        [&](const uint8_t* buffer, int n) { target.insert(target.end(), buffer, buffer + n); });
    return target;
}

}  // namespace skinpack::reference
