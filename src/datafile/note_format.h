// The note file NAME.not as records: a count, then 132-byte notes numbered from 1, never
// removed or renumbered; reading a note and the count without a screen. The note box that
// shows and edits a note is note_file.h's.
#pragma once

#include <cstdint>

namespace pc { struct DosFile; }

constexpr int NOTE_RECORD_SIZE = 132;
constexpr long NOTE_COUNT_SIZE = 2;
constexpr int MAX_NOTES = 6553;

// Byte position of note k (1-based) in the note file.
long note_record_position(long k);

// Reads note k (1-based) into text[0..NOTE_RECORD_SIZE-1]: 0, or -1 when it cannot be read.
int read_note_record(pc::DosFile* file, long k, char* text);
// The count of notes the file holds: -1 when it cannot be read, or when it is not positive or
// names notes the file is too short to hold (a damaged file: a note numbered from such a
// count could land outside the notes or link a sample to nothing).
long read_note_count(pc::DosFile* file);
