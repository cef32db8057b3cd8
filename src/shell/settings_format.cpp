// The settings record's codec: every field at its offset, each following the one before, and
// the defaults of a new record.
#include "shell/settings_format.h"

#include <cstring>

namespace {

// Field offsets of the file; each field follows the one before without a gap.
constexpr int OFF_FILE_NAME = 0, OFF_SCREEN_TYPE = 11, OFF_GFX_PRINTER = 13, OFF_COLOURS = 15,
              OFF_RESERVED = 45, OFF_HERCULES = 51, OFF_DATA_PATH = 53, OFF_COMPANY = 84,
              OFF_HEADER_LABELS = 404;
static_assert(OFF_HEADER_LABELS + 6 * 11 == SETTINGS_SIZE);

void put16(SettingsBytes& b, int off, int16_t v) {
    b[off] = static_cast<uint8_t>(v & 0xFF);
    b[off + 1] = static_cast<uint8_t>((static_cast<uint16_t>(v) >> 8) & 0xFF);
}

int16_t get16(const SettingsBytes& b, int off) {
    return static_cast<int16_t>(b[off] | (b[off + 1] << 8));
}

void put_bytes(SettingsBytes& b, int off, const void* src, std::size_t n) {
    std::memcpy(b.data() + off, src, n);
}

void get_bytes(const SettingsBytes& b, int off, void* dst, std::size_t n) {
    std::memcpy(dst, b.data() + off, n);
}

}  // namespace

// Text foreground, text background and frame foreground of the five windows.
const ColourTriple COLOUR_DEFAULTS[5] = {
    {15, 1, 14},  // data entry: white on blue, yellow frame
    {14, 6, 4},   // help: yellow on brown, red frame
    {3, 4, 2},    // directory: cyan on red, green frame
    {2, 0, 4},    // file information: green on black, red frame
    {11, 5, 3},   // notes: light cyan on magenta, cyan frame
};
const ColourTriple MONOCHROME_DEFAULT = {7, 0, 15};

namespace {

constexpr const char* DEFAULT_HEADER_LABELS[6] = {
    "Part No.", "Part Name", "Operation", "Machine", "Operator", "Gauge",
};

}  // namespace

SettingsBytes encode_settings(const Settings& s) {
    SettingsBytes b{};
    put_bytes(b, OFF_FILE_NAME, s.file_name, sizeof s.file_name);
    put16(b, OFF_SCREEN_TYPE, s.screen_type);
    put16(b, OFF_GFX_PRINTER, s.gfx_printer);
    for (int i = 0; i < 5; ++i) {
        put16(b, OFF_COLOURS + 6 * i, s.colours[i].text_fg);
        put16(b, OFF_COLOURS + 6 * i + 2, s.colours[i].text_bg);
        put16(b, OFF_COLOURS + 6 * i + 4, s.colours[i].frame_fg);
    }
    for (int i = 0; i < 3; ++i) put16(b, OFF_RESERVED + 2 * i, s.reserved[i]);
    put16(b, OFF_HERCULES, s.hercules);
    put_bytes(b, OFF_DATA_PATH, s.data_path, sizeof s.data_path);
    put_bytes(b, OFF_COMPANY, s.company, sizeof s.company);
    put_bytes(b, OFF_HEADER_LABELS, s.header_labels, sizeof s.header_labels);
    return b;
}

Settings decode_settings(const SettingsBytes& b) {
    Settings s{};
    get_bytes(b, OFF_FILE_NAME, s.file_name, sizeof s.file_name);
    s.screen_type = get16(b, OFF_SCREEN_TYPE);
    s.gfx_printer = get16(b, OFF_GFX_PRINTER);
    for (int i = 0; i < 5; ++i) {
        s.colours[i].text_fg = get16(b, OFF_COLOURS + 6 * i);
        s.colours[i].text_bg = get16(b, OFF_COLOURS + 6 * i + 2);
        s.colours[i].frame_fg = get16(b, OFF_COLOURS + 6 * i + 4);
    }
    for (int i = 0; i < 3; ++i) s.reserved[i] = get16(b, OFF_RESERVED + 2 * i);
    s.hercules = get16(b, OFF_HERCULES);
    get_bytes(b, OFF_DATA_PATH, s.data_path, sizeof s.data_path);
    get_bytes(b, OFF_COMPANY, s.company, sizeof s.company);
    get_bytes(b, OFF_HEADER_LABELS, s.header_labels, sizeof s.header_labels);
    return s;
}

Settings default_settings() {
    Settings s{};
    s.screen_type = SCREEN_EGA;
    s.gfx_printer = 4;
    for (int i = 0; i < 5; ++i) s.colours[i] = COLOUR_DEFAULTS[i];
    for (int i = 0; i < 6; ++i)
        std::strncpy(s.header_labels[i], DEFAULT_HEADER_LABELS[i], sizeof s.header_labels[i] - 1);
    return s;
}
