// The names of a data file and its companions in the settings' data path: NAME.spc, NAME.not,
// NAME.dat and the others, built the way every screen builds them.
#pragma once

#include <string>

// The data file name of NAME: <data path>\NAME.<extension>.
std::string data_file_name(const char* name, const char* extension);
// The same for the settings' current file name (NAME.spc, its note file NAME.not, ...).
std::string current_data_file(const char* extension);
// NAME of the settings' current file name.
std::string current_file_stem();
