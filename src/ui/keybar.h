// The function-key bar of row 25 and the F9 list of the data files in the data directory.
#pragma once

#include <string>

void draw_key_bar(const int shown[10]);
// A toggle's label on the key bar at column col of row 25 ("F2 CALC"), the four letters after
// the key name reversed while `on`.
void put_key_toggle(int col, const char* label, bool on);
int show_directory();
void show_file_kind(const char* name, int row, int col);
// The data path joined with a name the way every data file name is built: a backslash is put
// between them unless the path is empty or ends in "\\", "/" or ":".
std::string data_file_path(const char* name);
