// The settings record VARDEK.INF as bytes: the record, its codec and the record a new file
// starts with. No file access and no globals; reading and writing the file are settings.h's.
#pragma once

#include <array>
#include <cstdint>

struct ColourTriple {
    int16_t text_fg;   // 0-15, 16-31 blinking
    int16_t text_bg;   // 0-7
    int16_t frame_fg;  // frame and help line colour
};

constexpr int COL_DATA_ENTRY = 0, COL_HELP = 1, COL_DIRECTORY = 2, COL_FILE_INFO = 3,
              COL_NOTES = 4;
constexpr int SCREEN_NONE = 0, SCREEN_CGA_MEDIUM = 1, SCREEN_CGA_LOW = 2,
              SCREEN_BW_COMPOSITE = 3, SCREEN_EGA = 4;

struct Settings {
    char file_name[11];
    int16_t screen_type;
    int16_t gfx_printer;
    ColourTriple colours[5];
    int16_t reserved[3];     // carried through unchanged
    int16_t hercules;
    char data_path[31];
    char company[4][80];
    char header_labels[6][11];
};

constexpr int SETTINGS_SIZE = 470;
using SettingsBytes = std::array<uint8_t, SETTINGS_SIZE>;

SettingsBytes encode_settings(const Settings& settings);
Settings decode_settings(const SettingsBytes& bytes);
// The record a new VARDEK.INF starts with: screen type 4 and its colours, graphics printer 4,
// six header labels, empty path and company.
Settings default_settings();

// The colours of the five windows on a colour screen and on a monochrome one.
constexpr const char* SETTINGS_FILE = "VARDEK.INF";

extern const ColourTriple COLOUR_DEFAULTS[5];
extern const ColourTriple MONOCHROME_DEFAULT;
