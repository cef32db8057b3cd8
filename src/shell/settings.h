// The settings record: the exact image of VARDEK.INF, its codec, reading and writing it, and
// the built-in default colours.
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

extern Settings g_settings;

constexpr const char* SETTINGS_FILE = "VARDEK.INF";

int read_settings();
int write_settings();
// At exit: VARDEK.INF is replaced only when its bytes would change, so that a run which changed
// nothing leaves the file (its bytes, times and inode) as it was and does no write or flush.
int write_settings_if_changed();
// Creates VARDEK.INF with default_settings() when no such file exists; -1 when it cannot,
// with the DOS error code left for the caller's message. Shows nothing.
int create_default_settings_file();
void set_default_colours(int screen_type);

// The screen type and the five colour triples as a job found them: a job whose F3 SCRN
// changed the screen type puts both back when it ends.
struct ScreenSettingsCopy {
    int16_t screen_type;
    ColourTriple colours[5];
};
ScreenSettingsCopy copy_screen_settings();
void restore_screen_settings(const ScreenSettingsCopy& copy);
