// The locks of a job's data files over the machine's file locks (pc::dos_lock), with the message
// that names a file another program holds. The note file is opened here only to hold its lock:
// the note editor reads and writes it through a handle of its own.
#include "datafile/file_lock.h"

#include <algorithm>
#include <cctype>

#include "datafile/data_file_names.h"
#include "pc/dos.h"
#include "ui/messages.h"

namespace {

// NAME.EXT as the directory shows it.
std::string shown_name(const std::string& name, const char* extension) {
    std::string shown = name + "." + extension;
    std::transform(shown.begin(), shown.end(), shown.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return shown;
}

bool lock_or_say(pc::DosFile* file, pc::LockMode mode, const std::string& name, const char* extension) {
    if (pc::dos_lock(file, mode) == 0) return true;
    show_error_naming(ERR_IN_USE, shown_name(name, extension));
    return false;
}

// The note file, when there is one, held exclusively: true, or false after the message.
bool lock_note_file(const std::string& name, DataFileLock& lock) {
    const std::string note_name = data_file_name(name.c_str(), "not");
    if (lock.note || !pc::dos_exists(note_name)) return true;
    pc::DosFile* note = pc::dos_open(note_name, pc::OpenMode::read_write);
    if (!note) return true;  // the note editor meets and reports what keeps it from the file
    if (!lock_or_say(note, pc::LockMode::exclusive, name, "not")) {
        pc::dos_close(note);
        return false;
    }
    lock.note = note;
    return true;
}

}  // namespace

bool lock_data_file(pc::DosFile* file, const std::string& name, bool writer, DataFileLock& lock) {
    if (!writer) return lock_or_say(file, pc::LockMode::shared, name, "spc");
    return lock_for_writing(file, name, lock);
}

bool lock_for_writing(pc::DosFile* file, const std::string& name, DataFileLock& lock) {
    return lock_or_say(file, pc::LockMode::exclusive, name, "spc") && lock_note_file(name, lock);
}

void release_data_file(DataFileLock& lock) {
    if (lock.note) pc::dos_close(lock.note);  // only locked, never written
    lock.note = nullptr;
}
