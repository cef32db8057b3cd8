// Holding a data file against other programs on the same data directory (workstations sharing
// it): a job that may write holds NAME.spc and its note file exclusively while it runs, a job
// that only reads holds NAME.spc shared while it reads. A file another program holds is not used.
#pragma once

#include <string>

namespace pc { struct DosFile; }

struct DataFileLock {
    pc::DosFile* note = nullptr;  // the note file, held open while it is locked
};

constexpr bool LOCK_WRITER = true, LOCK_READER = false;

// Locks the open data file `file` of NAME (the name without its extension): exclusively for a
// writer, which then also locks NAME.not when there is one, or shared for a reader. true, or
// false after "NAME.SPC is in use on another PC." (or NAME.NOT); `file` stays open either way.
bool lock_data_file(pc::DosFile* file, const std::string& name, bool writer, DataFileLock& lock);
// A reader's lock turned into a writer's, for a job that writes after all: true, or false
// after the message.
bool lock_for_writing(pc::DosFile* file, const std::string& name, DataFileLock& lock);
// Gives up the note file's lock; the data file's lock ends when the file is closed.
void release_data_file(DataFileLock& lock);
