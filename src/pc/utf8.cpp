// UTF-8 decoding and encoding of single characters.

#include "pc/utf8.h"

#include <cassert>

namespace pc {

// The lead byte alone fixes the sequence length, and utf8_decode calls this to reject a length
// that disagrees with it.
int utf8_length(uint8_t lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;  // C0 and C1 only start overlong forms
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    // Continuation bytes (80-BF), C0, C1 and F5-FF end here.
    return 0;
}

bool utf8_decode(const uint8_t* bytes, int length, char32_t& ch) {
    assert(length >= 1 && length <= 4);
    if (utf8_length(bytes[0]) != length) return false;
    static constexpr uint8_t LEAD_MASK[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    // Smallest value each length may carry: E0 80 80 yields 0, below 0x800, so it fails as
    // overlong.
    static constexpr char32_t SMALLEST[5] = {0, 0, 0x80, 0x800, 0x10000};
    char32_t value = bytes[0] & LEAD_MASK[length];
    for (int i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80) return false;
        // Each continuation byte appends six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (bytes[i] & 0x3F);
    }
    // Lead F4 can still overshoot: F4 90 80 80 gives 0x110000.
    if (value < SMALLEST[length] || value > 0x10FFFF) return false;
    if (value >= 0xD800 && value <= 0xDFFF) return false;
    // Stored only on success, so a failed decode leaves the caller's ch unchanged.
    ch = value;
    return true;
}

void utf8_append(std::string& out, char32_t ch) {
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        // 0x1F600 becomes F0 9F 98 80.
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

}  // namespace pc
