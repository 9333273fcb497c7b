#include "lzh.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace skin {

// Reads the stream most significant bit first, up to four bytes ahead. Bytes past the end of
// the source read as zero; RanOut tells when more of them were taken than a stream may lack.
class TLZHBitReader {
public:
    static constexpr int kPeekBits = 24;

    TLZHBitReader(const uint8_t* data, size_t size) : next_(data), end_(data + size) {}

    // The next bits (1 to 8) as a number, first bit highest.
    int ReadBits(int bits) {
        if (count_ < bits) Fill();
        const int value = int(buffer_ >> (32 - bits));
        buffer_ <<= bits;
        count_ -= bits;
        return value;
    }

    // The next bits, first bit highest, at least kPeekBits of them; Skip takes them.
    uint32_t Peek() {
        if (count_ < kPeekBits) Fill();
        return buffer_;
    }

    void Skip(int bits) {
        buffer_ <<= bits;
        count_ -= bits;
    }

    bool RanOut(int slackBytes) const { return zeroBytes_ * 8 > size_t(count_ + 8 * slackBytes); }

private:
    // Four bytes at once while they are there: the bytes that fit whole are taken, the bits of
    // the next one that fit are ORed in again, the same, by the next refill.
    void Fill() {
        if (end_ - next_ >= 4) {
            const uint32_t word = uint32_t(next_[0]) << 24 | uint32_t(next_[1]) << 16 |
                                  uint32_t(next_[2]) << 8 | next_[3];
            buffer_ |= word >> count_;
            const int bytes = (31 - count_) >> 3;
            next_ += bytes;
            count_ += 8 * bytes;
            return;
        }
        for (; count_ < kPeekBits; count_ += 8) {
            uint32_t b = 0;
            if (next_ != end_)
                b = *next_++;
            else
                ++zeroBytes_;
            buffer_ |= b << (24 - count_);
        }
    }

    const uint8_t* next_;
    const uint8_t* const end_;
    uint32_t buffer_ = 0;
    int count_ = 0;
    size_t zeroBytes_ = 0;
};

struct TLZH::Tables {
    std::array<uint16_t, T + kRunWindow> freq;
    std::array<int16_t, T + N_CHAR> prnt;
    std::array<int16_t, T> son;

    // Where the first kFirstBits bits of a code lead (a node, or a leaf reached sooner) and how
    // many of them that takes; which nodes those walks read; whether a swap or a rebuild has
    // touched one since, and for how many symbols.
    std::array<int16_t, 1 << kFirstBits> firstNode;
    std::array<uint8_t, 1 << kFirstBits> firstDepth;
    std::array<uint8_t, T> inFirst;
    bool firstStale;
    int staleSymbols;
};

namespace {

constexpr int kCopySlack = 7;

// The ring of the encoder starts with spaces below N - F and zeros above: a match reaching
// before the first byte decoded reads them.
uint8_t BeforeStart(ptrdiff_t index) {
    return index >= -(TLZH::N - TLZH::F) ? uint8_t(' ') : uint8_t(0);
}

// Copies a match forwards, as it was written: a match may overlap the bytes it produces. Eight
// bytes a step when each step reads only bytes already there; the last step may write up to
// kCopySlack bytes past the match, which the next symbols overwrite.
void CopyMatch(uint8_t* out, size_t written, size_t distance, int length) {
    uint8_t* to = out + written;
    if (distance <= written) {
        const uint8_t* from = to - distance;
        if (distance >= 8)
            for (int k = 0; k < length; k += 8) std::memcpy(to + k, from + k, 8);
        else
            for (int k = 0; k < length; ++k) to[k] = from[k];
        return;
    }
    for (int k = 0; k < length; ++k) {
        const ptrdiff_t index = ptrdiff_t(written + size_t(k)) - ptrdiff_t(distance);
        to[k] = index >= 0 ? out[index] : BeforeStart(index);
    }
}

// The last node at or after from whose frequency is below k, where freq[from] is. Frequencies
// ascend with the node index up to the sentinels from freq[T] on, so the nodes below k are the
// first ones: counting them a window of eight at a time takes no branch per node, where a scan
// would mispredict its end. On data that packs badly a run of equal ones spans dozens of nodes.
int LastBelow(const uint16_t* freq, int from, unsigned k) {
    for (;;) {
        int below = 0;
        for (int i = 1; i < TLZH::kRunWindow; ++i) below += freq[from + i] < k;
        from += below;
        if (below < TLZH::kRunWindow - 1) return from;
    }
}

// Fibonacci(n), n from 1: a Huffman tree with a leaf at depth d weighs at least Fibonacci(d + 2).
constexpr unsigned Fibonacci(int n) {
    unsigned previous = 0, current = 1;
    for (int i = 1; i < n; ++i) {
        const unsigned next = previous + current;
        previous = current;
        current = next;
    }
    return current;
}

// The tree is a Huffman tree of counts whose sum (the root's) never passes MAX_FREQ, so no code
// is longer than the bits a peek holds: a symbol is read with one refill.
static_assert(Fibonacci(TLZHBitReader::kPeekBits + 2) > TLZH::MAX_FREQ);

}  // namespace

TLZH::TLZH() = default;
TLZH::~TLZH() = default;

bool TLZH::LZHUnpack(int32_t count, const uint8_t* source, size_t size,
                     std::vector<uint8_t>& target) {
    target.clear();
    if (count <= 0) return true;
    InitTables();
    try {
        target.resize(size_t(count) + F - 1 + kCopySlack);
        target.resize(Decode(size_t(count), source, size, target.data()));
    } catch (...) {
        FreeTables();
        throw;
    }
    FreeTables();
    return !target.empty();
}

void TLZH::InitTables() {
    try {
        tables_ = std::make_unique<Tables>();
    } catch (const std::bad_alloc&) {
        throw ElzhException("LZH : Cannot get memory for dictionary tables");
    }
}

void TLZH::FreeTables() { tables_.reset(); }

void TLZH::StartHuff() {
    auto& t = *tables_;
    for (int i = 0; i < N_CHAR; ++i) {
        t.freq[i] = 1;
        t.son[i] = int16_t(i + T);
        t.prnt[i + T] = int16_t(i);
    }
    for (int i = 0, j = N_CHAR; j <= R; i += 2, ++j) {
        t.freq[j] = uint16_t(t.freq[i] + t.freq[i + 1]);
        t.son[j] = int16_t(i);
        t.prnt[i] = t.prnt[i + 1] = int16_t(j);
    }
    std::fill(t.freq.begin() + T, t.freq.end(), 0xFFFF);
    t.prnt[R] = 0;
    MarkFirstStale();
}

// Halves every frequency and rebuilds the tree from the leaves, so that the counts stay within
// 16 bits and old statistics fade.
void TLZH::Reconst() {
    auto& t = *tables_;
    int j = 0;
    for (int i = 0; i < T; ++i)
        if (t.son[i] >= T) {
            t.freq[j] = uint16_t((t.freq[i] + 1) / 2);
            t.son[j] = t.son[i];
            ++j;
        }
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
    for (int i = 0; i < T; ++i) {
        const int k = t.son[i];
        t.prnt[k] = int16_t(i);
        if (k < T) t.prnt[k + 1] = int16_t(i);
    }
    MarkFirstStale();
}

void TLZH::MarkFirstStale() {
    tables_->firstStale = true;
    tables_->staleSymbols = 0;
}

void TLZH::BuildFirstSteps() {
    auto& t = *tables_;
    t.inFirst.fill(0);
    FirstStepsBelow(t.son[R], 0, 0);
    t.firstStale = false;
    t.staleSymbols = 0;
}

// Fills the look-up for the codes that start with the depth bits of code, which lead to c:
// each node of the upper tree is visited once.
void TLZH::FirstStepsBelow(ptrdiff_t c, int depth, int code) {
    auto& t = *tables_;
    if (c >= T || depth == kFirstBits) {
        const int shift = kFirstBits - depth;
        std::fill_n(t.firstNode.begin() + (code << shift), 1 << shift, int16_t(c));
        std::fill_n(t.firstDepth.begin() + (code << shift), 1 << shift, uint8_t(depth));
        return;
    }
    for (int bit = 0; bit < 2; ++bit) {
        t.inFirst[size_t(c + bit)] = 1;
        FirstStepsBelow(t.son[c + bit], depth + 1, code * 2 + bit);
    }
}

// Nodes c and l trade places in the tree: what hangs below each now hangs below the other.
[[gnu::always_inline]] inline void TLZH::SwapNodes(ptrdiff_t c, ptrdiff_t l) {
    auto& t = *tables_;
    t.firstStale |= (t.inFirst[size_t(c)] | t.inFirst[size_t(l)]) != 0;
    // A node's two children, or a leaf's one entry (written twice).
    const int i = t.son[c];
    t.prnt[i] = int16_t(l);
    t.prnt[i + (i < T)] = int16_t(l);
    const int j = t.son[l];
    t.son[l] = int16_t(i);
    t.prnt[j] = int16_t(c);
    t.prnt[j + (j < T)] = int16_t(c);
    t.son[c] = int16_t(j);
}

// The leaf's own node moves on most symbols of data that packs badly, so no branch decides it:
// when it stays, it swaps with itself. Returns where it is now.
[[gnu::always_inline]] inline ptrdiff_t TLZH::CountLeaf(ptrdiff_t c) {
    auto& t = *tables_;
    const unsigned k = t.freq[c] + 1u;
    const ptrdiff_t l = LastBelow(t.freq.data(), int(c), k);
    t.freq[c] = t.freq[l];
    t.freq[l] = uint16_t(k);
    SwapNodes(c, l);
    return l;
}

// Node indices are ptrdiff_t: the walk up is a chain of loads, each addressed by the last one,
// and an int index would add a widening to every link of it.
[[gnu::always_inline]] inline void TLZH::UpdateTree(int leaf) {
    auto& t = *tables_;
    if (t.freq[R] == MAX_FREQ) Reconst();
    ptrdiff_t c = t.prnt[CountLeaf(t.prnt[leaf + T])];
    while (c != 0) {
        const unsigned k = ++t.freq[c];
        if (k > t.freq[c + 1]) {
            const ptrdiff_t l = LastBelow(t.freq.data(), int(c) + 1, k);
            t.freq[c] = t.freq[l];
            t.freq[l] = uint16_t(k);
            SwapNodes(c, l);
            c = l;
        }
        c = t.prnt[c];
    }
}

// The walk down takes its bits from one peek, so that each step is a shift and a load. Its
// first steps come from one look-up while no swap has touched the nodes they read: near the root
// swaps are rare once the counts have grown apart. After a swap there, the look-up is rebuilt
// only kFirstStaleSymbols symbols later, so that data whose upper tree keeps changing does not
// pay a rebuild a symbol.
[[gnu::always_inline]] inline int TLZH::DecodeChar(TLZHBitReader& in) {
    auto& t = *tables_;
    const int16_t* son = t.son.data();
    uint32_t bits = in.Peek();
    ptrdiff_t c = son[R];
    int depth = 0;
    if (!t.firstStale) {
        const size_t first = bits >> (32 - kFirstBits);
        c = t.firstNode[first];
        depth = t.firstDepth[first];
        bits <<= depth;
    } else if (++t.staleSymbols == kFirstStaleSymbols) {
        BuildFirstSteps();
    }
    for (; c < T; ++depth, bits <<= 1) c = son[c + ptrdiff_t(bits >> 31)];
    in.Skip(depth);
    const int leaf = int(c - T);
    UpdateTree(leaf);
    return leaf;
}

[[gnu::always_inline]] inline int TLZH::DecodePosition(TLZHBitReader& in) {
    const int i = in.ReadBits(8);
    const int more = kLZHPosition.len[size_t(i)] - 2;
    const int low = (i << more) | in.ReadBits(more);
    return (kLZHPosition.code[size_t(i)] << 6) | (low & 0x3F);
}

// Returns the number of bytes written, or 0 when the source ran out. The steps taken for every
// symbol are inlined here, where the bit reader is a local that can live in registers.
size_t TLZH::Decode(size_t count, const uint8_t* source, size_t size, uint8_t* out) {
    TLZHBitReader in(source, size);
    StartHuff();
    size_t written = 0;
    while (written < count) {
        const int c = DecodeChar(in);
        if (c < 256) {
            out[written++] = uint8_t(c);
        } else {
            const int length = c - 255 + THRESHOLD;
            CopyMatch(out, written, size_t(DecodePosition(in)) + 1, length);
            written += size_t(length);
        }
        if (in.RanOut(kSlackBytes)) return 0;
    }
    return written;
}

}  // namespace skin
