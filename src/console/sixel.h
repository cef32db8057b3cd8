// Sixel graphics for terminals that show pixels: the picture encoded by libsixel with the
// display's palette as its colour registers, and the test of a terminal's device attributes.
#pragma once

#include <string>

#include "pc/video.h"

namespace console {

// The picture, at its own size, as one sixel image (DCS ... ST, 7-bit controls); empty when
// the encoder fails. In the sixel plugin library (and in the tests).
std::string encode_sixel(const pc::Picture& picture);
extern "C" bool vardek_sixel_encode(const pc::Picture* picture, std::string* image);

// The plugin's encoder, its library opened on first use; null when it cannot be had (the
// terminal then shows braille).
using SixelEncoder = bool (*)(const pc::Picture* picture, std::string* image);
constexpr const char* SIXEL_ENCODER_ENTRY = "vardek_sixel_encode";
SixelEncoder load_sixel_encoder();

// Whether a reply to the primary device attributes query (ESC [ c), "ESC [ ? 63 ; 1 ; 4 c",
// lists 4: sixel graphics.
bool attributes_list_sixel(const std::string& reply);
// What was read while the reply was awaited that is not the reply: keys typed before it came,
// and after it in the same read, to be given back to the input. An unfinished reply is left
// out with what follows it (the rest of it may still come, and is read as keys as before).
std::string keys_around_reply(const std::string& read);

// What the terminal type tells of the device attributes before anything is sent: a terminal
// without cursor addressing cannot answer, and one whose description gives a fixed answer (its
// "u8" string without parameters, as tmux and the Linux console have) answers just that, so
// neither is asked and the first screen does not wait for a reply.
enum class AttributesQuery { ask, known_sixel, known_no_sixel };
AttributesQuery plan_attributes_query(const char* answer_format, bool addresses_cursor);

}  // namespace console
