// The terminal's answer to the device attributes query, and the sixel encoder of the plugin
// library (sixel_encoder.cpp), which alone links libsixel.

#include "console/sixel.h"

#include <cstdint>
#include <cstring>
#include "pc/plugins.h"
namespace console {

// Takes apart the text read while a device attributes reply was awaited, and fetches the encoder
// from its plugin. plan_attributes_query runs a fixed answer through the same parser as a real
// reply, so both are judged alike.
std::string keys_around_reply(const std::string& read) {
    const std::size_t start = read.find("\x1b[?");
    if (start == std::string::npos) return read;
    const std::size_t end = read.find('c', start);
    if (end == std::string::npos) return read.substr(0, start);
    return read.substr(0, start) + read.substr(end + 1);
}

bool attributes_list_sixel(const std::string& reply) {
    const std::size_t start = reply.find("\x1b[?");
    if (start == std::string::npos) return false;
    const std::size_t end = reply.find('c', start);
    if (end == std::string::npos) return false;
    std::size_t pos = start + 3;
    while (pos < end) {
        std::size_t next = reply.find(';', pos);
        // The last field has no ';' before the final 'c', and one found later belongs to other
        // input.
        if (next == std::string::npos || next > end) next = end;
        // Whole fields are compared: 63;1;4 matches at its third field, while 64 or 14 does not.
        if (reply.compare(pos, next - pos, "4") == 0) return true;
        pos = next + 1;
    }
    return false;
}

AttributesQuery plan_attributes_query(const char* answer_format, bool addresses_cursor) {
    if (!addresses_cursor) return AttributesQuery::known_no_sixel;
    // A '%' starts a parameter, so such a string is no literal answer to parse.
    if (answer_format == nullptr || std::strchr(answer_format, '%') != nullptr) return AttributesQuery::ask;
    return attributes_list_sixel(answer_format) ? AttributesQuery::known_sixel : AttributesQuery::known_no_sixel;
}

SixelEncoder load_sixel_encoder() {
    std::string error;
    return reinterpret_cast<SixelEncoder>(pc::plugin_symbol(pc::Plugin::sixel, SIXEL_ENCODER_ENTRY, error));
}

}  // namespace console
