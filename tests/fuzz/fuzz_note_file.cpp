// Fuzz harness of the note file, read by the note box as the entry grid and the chart screens
// open it: an existing note shown and edited, a new note numbered from the file's count, a
// deleted sample's note, and a note shown on a graphics screen.
//
// Input: the first byte chooses the run; the rest is D:\FUZZ.NOT.
#include <cstdint>
#include <iterator>

#include "datafile/note_file.h"
#include "datafile/spc_format.h"
#include "fuzz_machine.h"
#include "ui/screen.h"

namespace {

// A note number, or the number the file's count names (as a sample linked to the last note
// would hold), plain or negated (deleted with that note).
constexpr int LAST_NOTE = 1 << 20, LAST_NOTE_DELETED = -(1 << 20);

struct NoteRun {
    const char* keys;
    int video_mode;  // 3 text (the note is edited), 16 EGA graphics (only shown)
    int note;
};
const NoteRun RUNS[] = {
    {"{F10}", 3, 1},
    {"{F10}", 3, LAST_NOTE},
    {"{ESC}", 3, LAST_NOTE_DELETED},
    {"{F10}", 3, MAX_NOTES},
    {"x{F10}", 3, 0},  // a new note
    {"new note{F10}", 3, NOTE_DELETED_EMPTY},
    {"{F1}{ESC}one more{F10}", 3, 0},  // help (no help file: its message), then a new note
    {"{ESC}", 16, 1},
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const NoteRun& run = RUNS[data[0] % std::size(RUNS)];
    ++data;
    --size;
    const int count = size < 2 ? 0 : static_cast<int16_t>(uint16_t(data[0] | data[1] << 8));
    fuzz::start(run.keys);
    fuzz::put_file("FUZZ.NOT", data, size);
    if (run.video_mode != 3) set_video_mode(run.video_mode);
    cursor_ctl(10, 30, CUR_SET);
    int note = run.note;
    if (note == LAST_NOTE) note = count;
    if (note == LAST_NOTE_DELETED) note = static_cast<int16_t>(-count);  // a note word
    edit_note(note);
    return 0;
}
