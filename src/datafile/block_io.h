// Positioned block reads and writes with the critical-error flag armed around each one; the
// one path by which data files and the settings file are transferred.
#pragma once

#include <cstddef>

#include "datafile/record_io.h"  // read_block

namespace pc { struct DosFile; }

// Writes count items at position: 0, or -1 after showing "Error writting to file." when fewer
// were written.
int write_block(pc::DosFile* file, const void* buffer, std::size_t item_size, long position,
                long count);
// Puts what was written to the file on the disk before the program goes on (a power cut after
// it cannot take the writes back): 0, or -1 after showing "Error writting to file.".
int commit_writes(pc::DosFile* file);
