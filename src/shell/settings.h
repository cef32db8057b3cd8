// The settings of the run: g_settings, read from VARDEK.INF and written back, and the built-in
// default colours; the record and its codec are settings_format.h's.
#pragma once

#include "shell/settings_format.h"

extern Settings g_settings;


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
