// Files written whole (the settings file, a packed data file, the headers of a new data file, an
// export): the new contents go to a temporary file beside the old one and take its place in one
// step only once they are on the disk. A failure is reported once; it leaves the old file as it
// was and no temporary file behind.
#pragma once

#include <cstddef>
#include <string>

namespace pc { struct DosFile; }

// Starts the replacement of the file `name` (a DOS name): the handle to write the new contents
// to, with write_block or the DOS writes. nullptr after showing message `open_error` when the
// temporary file cannot be created.
pc::DosFile* begin_replacement(const std::string& name, int open_error);
// The same for a file open for the job, replaced under its own name: once finished, `file` is
// the new file. nullptr after "Error writting to file.".
pc::DosFile* begin_replacement_of(pc::DosFile* file);
// Puts the written contents in the file's place: 0, or -1 after "Error writting to file.".
// The handle is closed either way.
int finish_replacement(pc::DosFile* file);
// Gives the replacement up (after a failure already reported, or when the user says no): the
// old file stays, nothing is shown.
void discard_replacement(pc::DosFile* file);

// The three for contents held in memory: 0, or -1 after one message.
int replace_file(const std::string& name, const void* bytes, std::size_t size, int open_error);
// A new file that exists so far only as its replacement (the headers of a new data file, a new
// Pareto file): `bytes` written as its whole contents, put in place and opened again to read
// and write under `name`. The open file, or nullptr after one message.
pc::DosFile* create_file_from(pc::DosFile* replacement, const std::string& name, const void* bytes,
                              std::size_t size);
