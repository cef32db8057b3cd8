// The settings record and VARDEK.INF: the byte codec, reading and writing the file, the record
// a new file starts with, and the built-in default colours.
#include "shell/settings.h"

#include <cstring>

#include "datafile/block_io.h"
#include "datafile/file_replace.h"
#include "pc/dos.h"
#include "ui/globals.h"
#include "ui/messages.h"

Settings g_settings;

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

// Text foreground, text background and frame foreground of the five windows.
constexpr ColourTriple COLOUR_DEFAULTS[5] = {
    {15, 1, 14},  // data entry: white on blue, yellow frame
    {14, 6, 4},   // help: yellow on brown, red frame
    {3, 4, 2},    // directory: cyan on red, green frame
    {2, 0, 4},    // file information: green on black, red frame
    {11, 5, 3},   // notes: light cyan on magenta, cyan frame
};
constexpr ColourTriple MONOCHROME_DEFAULT = {7, 0, 15};

constexpr const char* DEFAULT_HEADER_LABELS[6] = {
    "Part No.", "Part Name", "Operation", "Machine", "Operator", "Gauge",
};

// The file's record as it stands on the disk.
int read_settings_bytes(SettingsBytes& bytes) {
    pc::DosFile* file = pc::dos_open(SETTINGS_FILE, pc::OpenMode::read);
    if (!file) return -1;
    const int result = read_block(file, bytes.data(), SETTINGS_SIZE, 0, 1);
    pc::dos_close(file);
    return result == 0 ? 0 : -1;
}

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

int read_settings() {
    SettingsBytes bytes{};
    if (read_settings_bytes(bytes) != 0) return -1;
    g_settings = decode_settings(bytes);
    return 0;
}

// The file is replaced whole, never rewritten in place: a failed save leaves the old settings
// on the disk, not an empty or short file that would stop every later start.
int write_settings() {
    SettingsBytes bytes = encode_settings(g_settings);
    replace_file(SETTINGS_FILE, bytes.data(), SETTINGS_SIZE, ERR_INF_OPEN);  // reports itself
    return 0;
}

int write_settings_if_changed() {
    SettingsBytes on_disk{};
    if (read_settings_bytes(on_disk) == 0 && on_disk == encode_settings(g_settings)) return 0;
    return write_settings();
}

int create_default_settings_file() {
    if (pc::dos_exists(SETTINGS_FILE)) return 0;
    pc::DosFile* file = pc::dos_open_replacement(SETTINGS_FILE);
    if (!file) return -1;
    SettingsBytes bytes = encode_settings(default_settings());
    if (pc::dos_write(file, bytes.data(), SETTINGS_SIZE) != SETTINGS_SIZE) {
        pc::dos_discard_replacement(file);
        return -1;
    }
    return pc::dos_commit_replacement(file);
}

void set_default_colours(int screen_type) {
    bool colour = screen_type == SCREEN_CGA_MEDIUM || screen_type == SCREEN_CGA_LOW ||
                  screen_type == SCREEN_EGA;
    for (int i = 0; i < 5; ++i)
        g_settings.colours[i] = colour ? COLOUR_DEFAULTS[i] : MONOCHROME_DEFAULT;
    g_text_fg = g_settings.colours[COL_DATA_ENTRY].text_fg;
    g_text_bg = g_settings.colours[COL_DATA_ENTRY].text_bg;
}

ScreenSettingsCopy copy_screen_settings() {
    ScreenSettingsCopy copy{};
    copy.screen_type = g_settings.screen_type;
    std::memcpy(copy.colours, g_settings.colours, sizeof copy.colours);
    return copy;
}

void restore_screen_settings(const ScreenSettingsCopy& copy) {
    if (g_settings.screen_type == copy.screen_type) return;
    g_settings.screen_type = copy.screen_type;
    std::memcpy(g_settings.colours, copy.colours, sizeof copy.colours);
}
