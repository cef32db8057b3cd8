// The conversion of a data file of the earlier version into the current format, in place,
// with the original kept beside it as NAME.old.
#pragma once

#include <string>

// "VARDEK -> VARDEK II": converts NAME.spc after the CAUTION question. Returns 1.
int convert_old_file();
// Copies the file `source` to `destination` byte for byte, replacing an existing destination
// only once the copy is complete on the disk: 0, or -1 (nothing reported; an existing
// destination is then as it was).
int copy_file(const std::string& destination, const std::string& source);
