// UTF-8 decoding and encoding of single characters, shared by the key script parser and the
// terminal's input decoder (typed Unicode characters become code page 437 codes) and by the DOS
// names (a name's code page 437 characters are UTF-8 on the host).
#pragma once

#include <cstdint>
#include <string>

namespace pc {

// Length of the UTF-8 sequence a lead byte starts (1-4); 0 for a byte that starts none.
int utf8_length(uint8_t lead);
// Decodes exactly `length` bytes; false for a malformed sequence (bad continuation byte,
// overlong form, surrogate, beyond U+10FFFF).
bool utf8_decode(const uint8_t* bytes, int length, char32_t& ch);
// Encodes one character (for output to a UTF-8 terminal or file).
void utf8_append(std::string& out, char32_t ch);

}  // namespace pc
