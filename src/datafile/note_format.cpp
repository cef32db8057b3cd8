// The note file's records: the count before the notes and the notes at their positions,
// read through the positioned block transfer.
#include "datafile/note_format.h"

#include <cassert>

#include "datafile/record_io.h"
#include "pc/dos.h"

long note_record_position(long k) {
    assert(k >= 1);
    return NOTE_COUNT_SIZE + (k - 1) * NOTE_RECORD_SIZE;
}

int read_note_record(pc::DosFile* file, long k, char* text) {
    return read_block(file, text, NOTE_RECORD_SIZE, note_record_position(k), 1);
}

long read_note_count(pc::DosFile* file) {
    uint8_t bytes[NOTE_COUNT_SIZE];
    if (read_block(file, bytes, NOTE_COUNT_SIZE, 0, 1) != 0) return -1;
    const long count = static_cast<int16_t>(uint16_t(bytes[0] | bytes[1] << 8));
    const long length = pc::dos_file_length(file);
    if (count <= 0 || count > (length - NOTE_COUNT_SIZE) / NOTE_RECORD_SIZE) return -1;
    return count;
}
