// Positioned block reads and writes. A DOS critical error during the operation makes it fail
// (the flag is cleared before and left set for the caller to see); the DOS error code stays
// with the machine for the message line.
#include "datafile/block_io.h"

#include "pc/dos.h"
#include "ui/messages.h"

int read_block(pc::DosFile* file, void* buffer, std::size_t item_size, long position, long count) {
    pc::dos_clear_critical_error();
    if (count <= 0 || position < 0) return -1;
    if (pc::dos_seek(file, position) != 0 || pc::dos_critical_error()) return -1;
    long bytes = static_cast<long>(item_size) * count;
    long got = pc::dos_read(file, buffer, bytes);
    return got == bytes ? 0 : -1;
}

int write_block(pc::DosFile* file, const void* buffer, std::size_t item_size, long position,
                long count) {
    pc::dos_clear_critical_error();
    long bytes = static_cast<long>(item_size) * count;
    long put = -1;
    if (position >= 0 && pc::dos_seek(file, position) == 0 && !pc::dos_critical_error())
        put = pc::dos_write(file, buffer, bytes);
    if (put != bytes) {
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
