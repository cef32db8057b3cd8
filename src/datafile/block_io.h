// Positioned block reads and writes with the critical-error flag armed around each one; the
// one path by which data files and the settings file are transferred.
#pragma once

#include <cstddef>

namespace pc { struct DosFile; }

// Reads count items of item_size bytes at position: 0, or -1 (count 0, a negative position, a
// critical error at the seek, fewer items read). Reports nothing.
int read_block(pc::DosFile* file, void* buffer, std::size_t item_size, long position, long count);
// Writes count items at position: 0, or -1 after showing "Error writting to file." when fewer
// were written.
int write_block(pc::DosFile* file, const void* buffer, std::size_t item_size, long position,
                long count);
// Puts what was written to the file on the disk before the program goes on (a power cut after
// it cannot take the writes back): 0, or -1 after showing "Error writting to file.".
int commit_writes(pc::DosFile* file);
