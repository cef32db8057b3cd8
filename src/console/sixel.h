// Sixel graphics for terminals that show pixels: the picture encoded by libsixel with the
// display's palette as its colour registers, and the test of a terminal's device attributes.
#pragma once

#include <string>

#include "pc/video.h"

namespace console {

// The picture, at its own size, as one sixel image (DCS ... ST, 7-bit controls); empty when
// the encoder fails.
std::string encode_sixel(const pc::Picture& picture);

// Whether a reply to the primary device attributes query (ESC [ c), "ESC [ ? 63 ; 1 ; 4 c",
// lists 4: sixel graphics.
bool attributes_list_sixel(const std::string& reply);

}  // namespace console
