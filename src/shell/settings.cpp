// The settings file VARDEK.INF: reading it into g_settings, writing it back, creating a new one,
// and the built-in default colours; the record's bytes are settings_format's.
#include "shell/settings.h"

#include <cstring>

#include "datafile/block_io.h"
#include "datafile/file_replace.h"
#include "pc/dos.h"
#include "ui/globals.h"
#include "ui/messages.h"

Settings g_settings;

namespace {

// The file's record as it stands on the disk.
int read_settings_bytes(SettingsBytes& bytes) {
    pc::DosFile* file = pc::dos_open(SETTINGS_FILE, pc::OpenMode::read);
    if (!file) return -1;
    const int result = read_block(file, bytes.data(), SETTINGS_SIZE, 0, 1);
    pc::dos_close(file);
    return result == 0 ? 0 : -1;
}

}  // namespace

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
