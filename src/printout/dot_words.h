// Rows of dots (bit 7 of each byte the leftmost) read and ORed eight bytes at a time, as
// words whose top bit is the first dot; for the sheet bitmaps and their fax coding.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace printout {

// Up to eight bytes from `p` as a word, the first its top byte, the rest of it zero.
inline uint64_t load_dots(const uint8_t* p, std::size_t n) {
    uint8_t chunk[8] = {};
    if (n >= 8) {
        std::memcpy(chunk, p, 8);
    } else {
        for (std::size_t i = 0; i < n; ++i) chunk[i] = p[i];
    }
    uint64_t word = 0;
    std::memcpy(&word, chunk, 8);
    return std::endian::native == std::endian::little ? __builtin_bswap64(word) : word;
}

// The word's top `n` bytes ORed into the bytes at `p`.
inline void or_dots(uint8_t* p, std::size_t n, uint64_t word) {
    if (n >= 8) {
        const uint64_t was = load_dots(p, 8) | word;
        const uint64_t bytes = std::endian::native == std::endian::little ? __builtin_bswap64(was) : was;
        std::memcpy(p, &bytes, 8);
        return;
    }
    for (std::size_t i = 0; i < n; ++i) p[i] = uint8_t(p[i] | word >> (56 - 8 * i));
}

// A word of `count` dots from the top (all 64 for more).
constexpr uint64_t leading_dots(long count) { return count >= 64 ? ~uint64_t(0) : ~(~uint64_t(0) >> count); }

}  // namespace printout
