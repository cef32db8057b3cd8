// Data file names: the data path of the settings joined with NAME and an extension, as the
// data directory list (ui/keybar) joins them.
#include "datafile/data_file_names.h"

#include <cassert>
#include <cstring>

#include "shell/settings.h"
#include "ui/keybar.h"

std::string data_file_name(const char* name, const char* extension) {
    assert(name && extension);
    return data_file_path((std::string(name) + "." + extension).c_str());
}

std::string current_file_stem() { return std::string(g_settings.file_name, strnlen(g_settings.file_name, 8)); }

std::string current_data_file(const char* extension) {
    return data_file_name(current_file_stem().c_str(), extension);
}
