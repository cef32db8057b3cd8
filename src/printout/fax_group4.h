// One-bit pictures in the two-dimensional fax coding of Group 4, the coding a PDF reader
// decodes with its CCITTFaxDecode filter (K -1, BlackIs1, with the end-of-block mark). The
// virtual printer hands its sheets' dots to cairo in it: it takes a fraction of zlib's time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace printout {

// The Group 4 code of `rows` rows of `columns` dots, each row `row_bytes` bytes of `bits` with
// bit 7 of a byte its leftmost dot and a set bit a black one (bits past `columns` are ignored),
// ended by the end-of-block mark and padded to a whole byte.
std::vector<uint8_t> encode_group4(std::span<const uint8_t> bits, int columns, int rows, std::size_t row_bytes);

}  // namespace printout
