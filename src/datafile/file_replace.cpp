// Files written whole through a temporary file renamed over the old one, with the failure
// messages of the program; the machine layer does the file work (pc::dos_open_replacement).
#include "datafile/file_replace.h"

#include <cassert>

#include "datafile/block_io.h"
#include "pc/dos.h"
#include "ui/messages.h"

pc::DosFile* begin_replacement(const std::string& name, int open_error) {
    pc::DosFile* file = pc::dos_open_replacement(name);
    if (!file) show_error(open_error);
    return file;
}

// Takes the open file itself instead of a name, and needs no message choice from the caller: a
// failure is reported as a write error.
pc::DosFile* begin_replacement_of(pc::DosFile* file) {
    pc::DosFile* replacement = pc::dos_open_replacement_of(file);
    if (!replacement) show_error(ERR_WRITE);
    return replacement;
}

// The handle must not be used or discarded after this call, whatever it returns.
int finish_replacement(pc::DosFile* file) {
    assert(file);
    if (pc::dos_commit_replacement(file) != 0) {
        show_error(ERR_WRITE);
        return -1;
    }
    return 0;
}

void discard_replacement(pc::DosFile* file) {
    assert(file);
    pc::dos_discard_replacement(file);
}

int replace_file(const std::string& name, const void* bytes, std::size_t size, int open_error) {
    pc::DosFile* file = begin_replacement(name, open_error);
    if (!file) return -1;
    // The whole contents go out as one item at position 0. After a failure the handle is still
    // open, so it has to be discarded here.
    if (write_block(file, bytes, size, 0, 1) != 0) {  // reported there
        discard_replacement(file);
        return -1;
    }
    return finish_replacement(file);
}

// Takes over `replacement`: each path either discards or finishes it, so the caller must not touch
// it again.
pc::DosFile* create_file_from(pc::DosFile* replacement, const std::string& name, const void* bytes,
                              std::size_t size) {
    if (write_block(replacement, bytes, size, 0, 1) != 0) {  // reported there
        discard_replacement(replacement);
        return nullptr;
    }
    if (finish_replacement(replacement) != 0) return nullptr;
    // The finished handle is closed, so the file is opened anew under its real name. It is already
    // in place by now, so a null from here does not mean that no file was made.
    pc::DosFile* file = pc::dos_open(name, pc::OpenMode::read_write);
    if (!file) show_error(pc::dos_critical_error() ? ERR_DOS_IO : ERR_SPC_OPEN);
    return file;
}
