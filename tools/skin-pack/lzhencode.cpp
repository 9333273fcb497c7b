/*
 * LZSS packing feeding an adaptive Huffman coder. Run slides a 4096-byte ring window over the
 * input and finds matches of 3 to 60 bytes through the binary trees kept by InsertNode and
 * DeleteNode. Literals and match lengths share one adaptive alphabet of N_CHAR symbols, which
 * EncodeChar codes and UpdateTree then adapts. Match distances take a fixed code for their upper
 * six bits plus six raw bits. Every code goes through PutBits, most significant bit first, and
 * Flush pads the last byte.
 */
#include "lzhencode.h"

#include <memory>

namespace skinpack {

namespace {

// The position code of the published coder: 1, 3, 8, 12, 24 and 16 canonical codes of 3 to 8
// bits for the upper six bits of a position.
struct PositionCode {
    std::array<uint8_t, 64> len{};
    std::array<uint8_t, 64> code{};
};

// Canonical assignment: a code of length L takes 256 >> L slots of an 8-bit space and is stored
// left-aligned. Upper 0 gets 0x00 with 3 bits, so next is 32. Upper 1 gets 0x20 with 4 bits, and
// 0x30 and 0x40 follow. Upper 4 then starts the 5-bit codes at 0x50. The counts fill exactly 256
// slots.
constexpr PositionCode MakePositionCode() {
    constexpr int counts[6] = {1, 3, 8, 12, 24, 16};
    PositionCode p;
    int upper = 0, next = 0;
    for (int l = 0; l < 6; ++l) {
        const int length = 3 + l;
        for (int n = 0; n < counts[l]; ++n, ++upper) {
            p.len[upper] = uint8_t(length);
            p.code[upper] = uint8_t(next);
            next += 256 >> length;
        }
    }
    return p;
}

constexpr PositionCode kPosition = MakePositionCode();
static_assert(kPosition.code[1] == 0x20 && kPosition.code[4] == 0x50 &&
              kPosition.code[12] == 0x90 && kPosition.code[24] == 0xC0 &&
              kPosition.code[48] == 0xF0 && kPosition.code[63] == 0xFF);

}  // namespace

Bytes TLZHEncoder::Encode(const Bytes& input) {
    Bytes out;
    const uint32_t size = uint32_t(input.size());
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(size >> (8 * i)));
    // Empty input gives just the four zero size bytes.
    if (input.empty()) return out;
    // About 23 KB of state: on the heap, not the stack.
    auto encoder = std::unique_ptr<TLZHEncoder>(new TLZHEncoder(out));
    encoder->Run(input);
    return out;
}

void TLZHEncoder::Run(const Bytes& input) {
    size_t next = 0;
    auto getc = [&]() { return next < input.size() ? int(input[next++]) : -1; };

    StartHuff();
    InitTree();
    // r = N - F = 4036 is where the lookahead begins. The bytes before it are spaces, so early
    // strings can match against them.
    int s = 0, r = N - F;
    for (int i = s; i < r; ++i) text_[i] = ' ';
    int len = 0, c;
    for (; len < F && (c = getc()) != -1; ++len) text_[r + len] = uint8_t(c);
    // Seeds the trees with the F strings that start just before r, which lie inside the space
    // fill.
    for (int i = 1; i <= F; ++i) InsertNode(r - i);
    InsertNode(r);
    do {
        // Near the end, a match can't be longer than the bytes left.
        if (matchLength_ > len) matchLength_ = len;
        if (matchLength_ <= THRESHOLD) {
            matchLength_ = 1;
            EncodeChar(text_[r]);
        } else {
            // A length symbol is 253 + length, so lengths 3 to 60 map to symbols 256 to 313, above
            // every literal.
            EncodeChar(255 - THRESHOLD + matchLength_);
            EncodePosition(matchPosition_);
        }
        const int lastMatchLength = matchLength_;
        int i = 0;
        for (; i < lastMatchLength && (c = getc()) != -1; ++i) {
            DeleteNode(s);
            text_[s] = uint8_t(c);
            // The first F - 1 bytes are mirrored past N, so a comparison at text_[p + i] can run
            // off the ring's end without wrapping.
            if (s < F - 1) text_[s + N] = uint8_t(c);
            s = (s + 1) & (N - 1);
            r = (r + 1) & (N - 1);
            InsertNode(r);
        }
        // Once input runs out, the window keeps sliding and len shrinks. No string is inserted
        // once len reaches 0.
        while (i++ < lastMatchLength) {
            DeleteNode(s);
            s = (s + 1) & (N - 1);
            r = (r + 1) & (N - 1);
            if (--len) InsertNode(r);
        }
    } while (len > 0);
    Flush();
}

void TLZHEncoder::InitTree() {
    // rson_[N + 1 + byte] are the 256 tree roots, one per first byte. A dad_ of NIL marks a
    // position as outside every tree.
    for (int i = N + 1; i <= N + 256; ++i) rson_[i] = NIL;
    for (int i = 0; i < N; ++i) dad_[i] = NIL;
}

// Inserts the string at r and finds, on the way down, the longest (and then nearest) earlier
// string sharing its start; a full-length match replaces the old node.
void TLZHEncoder::InsertNode(int r) {
    int cmp = 1;
    const uint8_t* key = &text_[r];
    int p = N + 1 + key[0];
    rson_[r] = lson_[r] = NIL;
    matchLength_ = 0;
    for (;;) {
        // cmp starts at 1, so the first step from a root goes right, the only child a root uses.
        int& child = cmp >= 0 ? rson_[p] : lson_[p];
        if (child == NIL) {
            child = r;
            dad_[r] = p;
            return;
        }
        p = child;
        int i = 1;
        // Comparison starts at byte 1, because byte 0 already matches through the choice of root.
        for (; i < F; ++i)
            if ((cmp = key[i] - text_[p + i]) != 0) break;
        if (i > THRESHOLD) {
            // The position sent is distance minus one: with r = 100 and p = 90 it is 9, so it fits
            // in 12 bits.
            const int distance = ((r - p) & (N - 1)) - 1;
            if (i > matchLength_) {
                matchPosition_ = distance;
                // A full F-byte match means the strings are equal, so the newer position r takes
                // over p's node.
                if ((matchLength_ = i) >= F) break;
            }
            // For equal lengths, the nearer match wins.
            if (i == matchLength_ && distance < matchPosition_) matchPosition_ = distance;
        }
    }
    dad_[r] = dad_[p];
    lson_[r] = lson_[p];
    rson_[r] = rson_[p];
    // dad_ has N + 1 entries, so writes through a NIL child land in the spare slot dad_[N].
    dad_[lson_[p]] = r;
    dad_[rson_[p]] = r;
    if (rson_[dad_[p]] == p)
        rson_[dad_[p]] = r;
    else
        lson_[dad_[p]] = r;
    dad_[p] = NIL;
}

void TLZHEncoder::DeleteNode(int p) {
    if (dad_[p] == NIL) return;
    int q;
    if (rson_[p] == NIL) {
        q = lson_[p];
    } else if (lson_[p] == NIL) {
        q = rson_[p];
    } else {
        // With two children, p is replaced by its predecessor, the rightmost node of its left
        // subtree.
        q = lson_[p];
        if (rson_[q] != NIL) {
            do q = rson_[q];
            while (rson_[q] != NIL);
            rson_[dad_[q]] = lson_[q];
            dad_[lson_[q]] = dad_[q];
            lson_[q] = lson_[p];
            dad_[lson_[p]] = q;
        }
        rson_[q] = rson_[p];
        dad_[rson_[p]] = q;
    }
    dad_[q] = dad_[p];
    // Roots hang their tree only on rson_, so this test also handles a p whose parent is a root.
    if (rson_[dad_[p]] == p)
        rson_[dad_[p]] = q;
    else
        lson_[dad_[p]] = q;
    dad_[p] = NIL;
}

void TLZHEncoder::StartHuff() {
    for (int i = 0; i < N_CHAR; ++i) {
        freq_[i] = 1;
        // Leaves sit at T + symbol, and a son_ value of T or more marks a leaf. Internal nodes
        // hold their two children at i and i + 1.
        son_[i] = i + T;
        prnt_[i + T] = i;
    }
    for (int i = 0, j = N_CHAR; j <= R; i += 2, ++j) {
        freq_[j] = uint16_t(freq_[i] + freq_[i + 1]);
        son_[j] = i;
        prnt_[i] = prnt_[i + 1] = j;
    }
    // The 0xFFFF count past the root stops UpdateTree's search for a swap partner.
    freq_[T] = 0xFFFF;
    // The root's parent 0 ends UpdateTree's climb.
    prnt_[R] = 0;
}

void TLZHEncoder::Reconst() {
    int j = 0;
    for (int i = 0; i < T; ++i)
        if (son_[i] >= T) {
            // Halving rounds up, so no leaf count drops to zero: 3 becomes 2 and 1 stays 1.
            freq_[j] = uint16_t((freq_[i] + 1) / 2);
            son_[j] = son_[i];
            ++j;
        }
    // Each pair sum is inserted into its sorted place, which keeps freq_ in nondecreasing order.
    for (int i = 0, node = N_CHAR; node < T; i += 2, ++node) {
        const unsigned f = unsigned(freq_[i]) + freq_[i + 1];
        int k = node - 1;
        while (f < freq_[k]) --k;
        ++k;
        for (int m = node; m > k; --m) {
            freq_[m] = freq_[m - 1];
            son_[m] = son_[m - 1];
        }
        freq_[k] = uint16_t(f);
        son_[k] = i;
    }
    for (int i = 0; i < T; ++i) {
        const int k = son_[i];
        prnt_[k] = i;
        if (k < T) prnt_[k + 1] = i;
    }
}

void TLZHEncoder::UpdateTree(int c) {
    // The tree is rebuilt when the root count reaches 0x8000, which keeps every count within 16
    // bits.
    if (freq_[R] == MAX_FREQ) Reconst();
    c = prnt_[c + T];
    do {
        const unsigned k = ++freq_[c];
        // Raising a count may break the ascending order. Node c then swaps subtrees with l, the
        // last node whose count is still below k.
        if (k > freq_[c + 1]) {
            int l = c + 1;
            while (k > freq_[l + 1]) ++l;
            freq_[c] = freq_[l];
            freq_[l] = uint16_t(k);
            const int i = son_[c];
            prnt_[i] = l;
            // An internal child has two sons at i and i + 1, and both need the new parent.
            if (i < T) prnt_[i + 1] = l;
            const int j = son_[l];
            son_[l] = i;
            prnt_[j] = c;
            if (j < T) prnt_[j + 1] = c;
            son_[c] = j;
            c = l;
        }
        c = prnt_[c];
    } while (c != 0);
}

// The code of a symbol is its path from the root; the node array keeps siblings in pairs, so
// an odd position is the second child, bit 1. The path is found from the leaf upwards.
void TLZHEncoder::EncodeChar(int c) {
    uint8_t path[T];
    int depth = 0;
    // Each node's parity is its bit. The walk collects bits from the leaf up to the root, so they
    // are sent in reverse.
    for (int k = prnt_[c + T]; k != R; k = prnt_[k]) path[depth++] = uint8_t(k & 1);
    while (depth > 0) PutBits(path[--depth], 1);
    UpdateTree(c);
}

void TLZHEncoder::EncodePosition(int position) {
    const int upper = position >> 6;
    // Shifting drops the padding: upper 1 sends 0x20 >> 4, the four bits 0010.
    PutBits(kPosition.code[upper] >> (8 - kPosition.len[upper]), kPosition.len[upper]);
    PutBits(uint32_t(position & 0x3F), 6);
}

void TLZHEncoder::PutBits(uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
        bitBuffer_ = (bitBuffer_ << 1) | ((value >> i) & 1);
        if (++bitCount_ == 8) {
            out_.push_back(uint8_t(bitBuffer_));
            bitBuffer_ = 0;
            bitCount_ = 0;
        }
    }
}

void TLZHEncoder::Flush() {
    // Zero bits fill out the last partial byte.
    if (bitCount_) PutBits(0, 8 - bitCount_);
}

}  // namespace skinpack
