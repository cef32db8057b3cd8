// The positioned block write and the flush, with the program's message. A DOS critical error during the
// operation makes it fail (the flag is cleared before and left set for the caller to see); the
// DOS error code stays with the machine for the message line. The transfer is record_io's.
#include "datafile/block_io.h"

#include "pc/dos.h"
#include "ui/messages.h"

int write_block(pc::DosFile* file, const void* buffer, std::size_t item_size, long position,
                long count) {
    if (put_block(file, buffer, item_size, position, count) != 0) {
        show_error(ERR_WRITE);
        return -1;
    }
    return 0;
}

int commit_writes(pc::DosFile* file) {
    pc::dos_clear_critical_error();
    if (pc::dos_commit(file) != 0) {
        show_error(ERR_WRITE);
        return -1;
    }
    return 0;
}
