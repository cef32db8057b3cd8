// Group 4 fax coding: each row coded against the row above it (the first against a white
// one) by its changing elements, the dots where the colour changes, in pass, vertical and
// horizontal modes; runs in horizontal mode in the modified Huffman codes of each colour.
#include "printout/fax_group4.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "printout/dot_words.h"

namespace printout {
namespace {

struct Code {
    uint16_t bits;
    uint8_t length;
};

// A code written out as its bits, most significant first.
constexpr Code code(const char* bits) {
    Code c{0, 0};
    for (; *bits; ++bits, ++c.length) c.bits = uint16_t(c.bits << 1 | (*bits == '1'));
    return c;
}

constexpr Code PASS = code("0001"), HORIZONTAL = code("001"), END_OF_LINE = code("000000000001");
// Vertical mode, a1 three dots left of b1 to three right.
constexpr Code VERTICAL[7] = {code("0000010"), code("000010"), code("010"),    code("1"),
                              code("011"),     code("000011"), code("0000011")};

// Terminating codes of runs of 0 to 63 dots.
constexpr Code WHITE_RUNS[64] = {
    code("00110101"), code("000111"),   code("0111"),     code("1000"),     code("1011"),     code("1100"),
    code("1110"),     code("1111"),     code("10011"),    code("10100"),    code("00111"),    code("01000"),
    code("001000"),   code("000011"),   code("110100"),   code("110101"),   code("101010"),   code("101011"),
    code("0100111"),  code("0001100"),  code("0001000"),  code("0010111"),  code("0000011"),  code("0000100"),
    code("0101000"),  code("0101011"),  code("0010011"),  code("0100100"),  code("0011000"),  code("00000010"),
    code("00000011"), code("00011010"), code("00011011"), code("00010010"), code("00010011"), code("00010100"),
    code("00010101"), code("00010110"), code("00010111"), code("00101000"), code("00101001"), code("00101010"),
    code("00101011"), code("00101100"), code("00101101"), code("00000100"), code("00000101"), code("00001010"),
    code("00001011"), code("01010010"), code("01010011"), code("01010100"), code("01010101"), code("00100100"),
    code("00100101"), code("01011000"), code("01011001"), code("01011010"), code("01011011"), code("01001010"),
    code("01001011"), code("00110010"), code("00110011"), code("00110100"),
};
constexpr Code BLACK_RUNS[64] = {
    code("0000110111"),   code("010"),          code("11"),           code("10"),
    code("011"),          code("0011"),         code("0010"),         code("00011"),
    code("000101"),       code("000100"),       code("0000100"),      code("0000101"),
    code("0000111"),      code("00000100"),     code("00000111"),     code("000011000"),
    code("0000010111"),   code("0000011000"),   code("0000001000"),   code("00001100111"),
    code("00001101000"),  code("00001101100"),  code("00000110111"),  code("00000101000"),
    code("00000010111"),  code("00000011000"),  code("000011001010"), code("000011001011"),
    code("000011001100"), code("000011001101"), code("000001101000"), code("000001101001"),
    code("000001101010"), code("000001101011"), code("000011010010"), code("000011010011"),
    code("000011010100"), code("000011010101"), code("000011010110"), code("000011010111"),
    code("000001101100"), code("000001101101"), code("000011011010"), code("000011011011"),
    code("000001010100"), code("000001010101"), code("000001010110"), code("000001010111"),
    code("000001100100"), code("000001100101"), code("000001010010"), code("000001010011"),
    code("000000100100"), code("000000110111"), code("000000111000"), code("000000100111"),
    code("000000101000"), code("000001011000"), code("000001011001"), code("000000101011"),
    code("000000101100"), code("000001011010"), code("000001100110"), code("000001100111"),
};

// Make-up codes of runs of 64 to 1728 dots, in steps of 64, then those of 1792 to 2560 that
// both colours share.
constexpr int MAKEUP_STEP = 64, COLOUR_MAKEUPS = 27, LONGEST_MAKEUP = 2560;
constexpr Code WHITE_MAKEUPS[COLOUR_MAKEUPS] = {
    code("11011"),     code("10010"),     code("010111"),    code("0110111"),   code("00110110"),
    code("00110111"),  code("01100100"),  code("01100101"),  code("01101000"),  code("01100111"),
    code("011001100"), code("011001101"), code("011010010"), code("011010011"), code("011010100"),
    code("011010101"), code("011010110"), code("011010111"), code("011011000"), code("011011001"),
    code("011011010"), code("011011011"), code("010011000"), code("010011001"), code("010011010"),
    code("011000"),    code("010011011"),
};
constexpr Code BLACK_MAKEUPS[COLOUR_MAKEUPS] = {
    code("0000001111"),    code("000011001000"),  code("000011001001"),  code("000001011011"),
    code("000000110011"),  code("000000110100"),  code("000000110101"),  code("0000001101100"),
    code("0000001101101"), code("0000001001010"), code("0000001001011"), code("0000001001100"),
    code("0000001001101"), code("0000001110010"), code("0000001110011"), code("0000001110100"),
    code("0000001110101"), code("0000001110110"), code("0000001110111"), code("0000001010010"),
    code("0000001010011"), code("0000001010100"), code("0000001010101"), code("0000001011010"),
    code("0000001011011"), code("0000001100100"), code("0000001100101"),
};
constexpr Code SHARED_MAKEUPS[] = {
    code("00000001000"),  code("00000001100"),  code("00000001101"),  code("000000010010"), code("000000010011"),
    code("000000010100"), code("000000010101"), code("000000010110"), code("000000010111"), code("000000011100"),
    code("000000011101"), code("000000011110"), code("000000011111"),
};
static_assert(COLOUR_MAKEUPS * MAKEUP_STEP + std::size(SHARED_MAKEUPS) * MAKEUP_STEP == LONGEST_MAKEUP);

// Codes written into a byte vector, most significant bit first, four bytes at a time.
class BitWriter {
public:
    void put(Code c) {
        pending_ = pending_ << c.length | c.bits;
        count_ += c.length;
        if (count_ < 32) return;
        count_ -= 32;
        if (used_ + 4 > out_.size()) out_.resize(2 * out_.size() + 64);
        const uint32_t word = uint32_t(pending_ >> count_);
        for (int i = 0; i < 4; ++i) out_[used_ + std::size_t(i)] = uint8_t(word >> (24 - 8 * i));
        used_ += 4;
    }
    // The bytes written, the last bits padded with zeros to a whole byte.
    std::vector<uint8_t> finish() {
        const int padding = (8 - count_ % 8) % 8;
        pending_ <<= padding;
        count_ += padding;
        out_.resize(used_ + std::size_t(count_ / 8));
        for (; count_ > 0; count_ -= 8) out_[used_++] = uint8_t(pending_ >> (count_ - 8));
        return std::move(out_);
    }

private:
    std::vector<uint8_t> out_;
    std::size_t used_ = 0;
    uint64_t pending_ = 0;
    int count_ = 0;  // the low bits of pending_ not yet written, fewer than 32 between puts
};

// A run of `length` dots of one colour: make-up codes for the multiples of 64, then the
// terminating code of the rest.
void put_run(BitWriter& out, int length, bool black) {
    for (; length >= LONGEST_MAKEUP + MAKEUP_STEP; length -= LONGEST_MAKEUP) out.put(SHARED_MAKEUPS[std::size(SHARED_MAKEUPS) - 1]);
    if (length >= MAKEUP_STEP) {
        const int step = length / MAKEUP_STEP - 1;
        out.put(step < COLOUR_MAKEUPS ? (black ? BLACK_MAKEUPS : WHITE_MAKEUPS)[step]
                                      : SHARED_MAKEUPS[step - COLOUR_MAKEUPS]);
        length %= MAKEUP_STEP;
    }
    out.put((black ? BLACK_RUNS : WHITE_RUNS)[length]);
}

// The changing elements of a row, from the white of an imaginary dot before its first: where
// it turns black, white, black...; then `columns` three times, the row's end, to look past.
// A word at a time: a bit that differs from the one before it is a change. `changes` has
// room for columns + 3.
void changes_of(const uint8_t* row, int columns, int* changes) {
    const std::size_t bytes = std::size_t(columns + 7) / 8;
    int count = 0;
    uint64_t before = 0;  // the last dot of the word before, as its top bit
    for (std::size_t at = 0; at < bytes; at += 8) {
        const uint64_t word = load_dots(row + at, bytes - at);
        for (uint64_t turns = word ^ (word >> 1 | before); turns != 0;) {
            const int skipped = std::countl_zero(turns);
            const int change = int(at * 8) + skipped;
            if (change >= columns) break;
            changes[count++] = change;
            turns &= ~(uint64_t(1) << 63 >> skipped);
        }
        before = word << 63;
    }
    std::fill_n(changes + count, 3, columns);
}

// One row, coded against `above`.
void encode_row(BitWriter& out, const int* row, const int* above, int columns) {
    int a0 = -1;
    bool black = false;  // the colour at a0
    std::size_t next = 0, next_above = 0;  // the first changes past a0
    while (a0 < columns) {
        while (row[next] <= a0) ++next;
        while (above[next_above] <= a0) ++next_above;
        const int a1 = row[next], a2 = row[next + 1];
        // b1 is the first change past a0 to the other colour: even ones turn to black.
        const std::size_t b = next_above + ((next_above % 2 == 1) != black ? 1 : 0);
        const int b1 = above[b], b2 = above[b + 1];
        if (b2 < a1) {
            out.put(PASS);
            a0 = b2;
        } else if (std::abs(a1 - b1) <= 3) {
            out.put(VERTICAL[a1 - b1 + 3]);
            a0 = a1;
            black = !black;
        } else {
            out.put(HORIZONTAL);
            put_run(out, a1 - std::max(a0, 0), black);
            put_run(out, a2 - a1, !black);
            a0 = a2;
        }
    }
}

// A row the same as the one above it: each change, and the row's end, straight below.
void encode_same_row(BitWriter& out, const int* above, int columns) {
    int codes = 1;
    while (above[codes - 1] < columns) ++codes;
    constexpr Code SIXTEEN_BELOW = {0xFFFF, 16};  // V0 sixteen times
    static_assert(VERTICAL[3].bits == 1 && VERTICAL[3].length == 1);
    for (; codes >= 16; codes -= 16) out.put(SIXTEEN_BELOW);
    if (codes > 0) out.put({uint16_t((1u << codes) - 1), uint8_t(codes)});
}

}  // namespace

std::vector<uint8_t> encode_group4(std::span<const uint8_t> bits, int columns, int rows, std::size_t row_bytes) {
    assert(columns > 0 && rows >= 0 && row_bytes * 8 >= std::size_t(columns));
    assert(bits.size() >= row_bytes * std::size_t(rows));
    BitWriter writer;
    std::vector<int> changes(2 * (std::size_t(columns) + 3), columns);
    int* above = changes.data();  // at first the white row before the first
    int* row = above + columns + 3;
    const std::size_t bytes = std::size_t(columns + 7) / 8;
    for (int r = 0; r < rows; ++r) {
        const uint8_t* dots = bits.data() + std::size_t(r) * row_bytes;
        if (r > 0 && std::memcmp(dots, dots - row_bytes, bytes) == 0) {
            encode_same_row(writer, above, columns);
            continue;
        }
        changes_of(dots, columns, row);
        encode_row(writer, row, above, columns);
        std::swap(row, above);
    }
    writer.put(END_OF_LINE);
    writer.put(END_OF_LINE);
    return writer.finish();
}

}  // namespace printout
