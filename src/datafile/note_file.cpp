// The note box and the note file. A new note's record is written before the count that makes
// it part of the file, so that a failed write never leaves a count naming a note that is not
// there; a new note file comes into being whole with its first note, or not at all; a note
// file whose count cannot be right is refused before anything is written.
#include "datafile/note_file.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <string>

#include "datafile/block_io.h"
#include "datafile/data_file_names.h"
#include "datafile/file_replace.h"
#include "datafile/spc_format.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "shell/settings.h"
#include "ui/help_topics.h"
#include "ui/keyboard_input.h"
#include "ui/messages.h"
#include "ui/popup.h"
#include "ui/screen.h"

namespace {

constexpr int BOX_ROWS = 6, BOX_COLS = 36;
constexpr int TEXT_BUFFER_CHARS = 170;
constexpr int TITLE_OFFSET = 15, TITLE_CELLS = 6;
constexpr int PROMPT_OFFSET = 13, PROMPT_CELLS = 10;

bool text_mode(int mode) { return mode == 3 || mode == 7; }

void put_reversed(int row, int col, int cells, const char* text) {
    cursor_ctl(row, col, CUR_SET);
    mark_cells(cells, MARK_REVERSE);
    put_string(text);
}

// The note file as one call of the box sees it: the file, the note it works on, and whether
// that note is a new one.
struct NoteJob {
    std::string name;
    pc::DosFile* file = nullptr;
    long k = 0;
    bool is_new = false;
    bool created = false;  // a new file: `file` is its replacement until the note is saved
    bool saved = false;    // the note has been written
    bool failed = false;   // a failure has been reported
    bool shown_only = false;  // opened to show a note: nothing is written, nothing deleted
};

// Opens the file for an existing note, for update or, when the note is only shown, for
// reading: false after the message.
bool open_for_note(NoteJob& job, int note, pc::OpenMode mode) {
    if (!pc::dos_exists(job.name)) {
        show_error(ERR_NOTE_FIND);
        return false;
    }
    job.file = pc::dos_open(job.name, mode);
    if (!job.file) {
        show_error(ERR_NOTE_READ);
        return false;
    }
    job.k = std::abs(note);
    return true;
}

// Opens the file for a new note and finds its number, or, when there is none, starts a new one
// (file_replace.h), so that no way of leaving the box leaves an empty note file that every
// later note would refuse: false after the message (the file stays open when it was opened,
// for the caller to close).
bool open_for_new_note(NoteJob& job) {
    job.is_new = true;
    if (!pc::dos_exists(job.name)) {
        job.file = begin_replacement(job.name, ERR_WRITE);
        if (!job.file) return false;
        job.created = true;
        job.k = 1;
        return true;
    }
    job.file = pc::dos_open(job.name, pc::OpenMode::read_write);
    if (!job.file) {
        show_error(ERR_NOTE_READ);
        return false;
    }
    // An unreadable or damaged count is refused before anything is written.
    const long count = read_note_count(job.file);
    if (count < 0) {
        show_error(ERR_NOTE_READ);
        return false;
    }
    if (count >= MAX_NOTES) {
        show_error(ERR_MAX_FILE_SIZE);
        return false;
    }
    job.k = count + 1;
    return true;
}

// Puts what was written to an existing note file on the disk; a new one reaches it whole
// when it is put in place.
bool flushed(const NoteJob& job) { return job.created || commit_writes(job.file) == 0; }

// Writes the note, and for a new note the count after it, each on the disk before the next
// step, so that a count never covers a note that did not arrive: true, or false after the
// message.
bool save_note(NoteJob& job, const char* text) {
    if (write_block(job.file, text, NOTE_RECORD_SIZE, note_record_position(job.k), 1) != 0 ||
        !flushed(job))
        return false;
    if (!job.is_new) return true;
    const uint8_t count[NOTE_COUNT_SIZE] = {uint8_t(job.k), uint8_t(uint16_t(job.k) >> 8)};
    return write_block(job.file, count, NOTE_COUNT_SIZE, 0, 1) == 0 && flushed(job);
}

// Closes the file: a new one is put in place when its note was saved, and given up otherwise;
// an existing one left empty is deleted. False after the message (a failed close of a file
// that was written to, or a new file that could not be put in place).
bool close_note_file(NoteJob& job) {
    if (!job.file) return true;
    pc::DosFile* const file = job.file;
    job.file = nullptr;
    if (job.created) {
        if (job.saved) return finish_replacement(file) == 0;
        discard_replacement(file);
        return true;
    }
    const long length = pc::dos_file_length(file);
    const bool closed = pc::dos_close(file) == 0;
    if (length == 0 && !job.shown_only) pc::dos_delete(job.name);
    if (!closed && !job.failed) {
        show_error(ERR_WRITE);
        return false;
    }
    return closed;
}

// Edits or shows the note in the open box; the note number to store, or 0. A box that only
// shows leaves the note file alone: a sample without a note shows the box blank, and the
// note file is neither opened nor made for it.
int run_note(Window box, char* text, int note, bool editable) {
    const bool existing = note != 0 && note != NOTE_DELETED_EMPTY;
    if (!editable && !existing) {
        read_key();
        return 0;
    }
    NoteJob job;
    job.name = current_data_file("not");
    if (existing) {
        job.shown_only = !editable;
        if (!open_for_note(job, note, editable ? pc::OpenMode::read_write : pc::OpenMode::read))
            return 0;
        // A note that cannot be read shows blank.
        if (read_note_record(job.file, job.k, text) != 0)
            std::memset(text, ' ', NOTE_RECORD_SIZE);
        show_text_box(box, text);
    } else if (!open_for_new_note(job)) {
        job.failed = true;
        close_note_file(job);
        return 0;
    }

    int result = 0;
    if (!editable) {
        read_key();
        result = static_cast<int>(job.k);
    } else {
        static constexpr int END_KEYS[] = {KEY_F1, KEY_ESC, KEY_F10, 0};
        int end_key = 0;
        for (;;) {
            // The file keeps 132 characters of a note: the last cells of the box stay blank.
            edit_text_box(box, text, &end_key, END_KEYS, NOTE_RECORD_SIZE);
            if (end_key != KEY_F1) break;
            show_help(HELP_NOTE);
        }
        // ESC keeps the changes to an existing note, and makes no new one.
        if (end_key == KEY_F10 || existing) {
            job.saved = save_note(job, text);
            if (job.saved)
                result = static_cast<int>(job.k);
            else
                job.failed = true;
        }
    }
    if (!close_note_file(job)) result = 0;
    return result;
}

}  // namespace

void note_box_place(int row, int col, int* top, int* left) {
    *top = row < 13 ? row + 6 : 3;
    *left = col < 40 ? 44 : 3;
}

namespace {

// The box beside the cursor, its title and prompt, the note shown or edited in it, and the
// screen and the cursor put back.
int note_box(int note, bool editable) {
    const int row = cursor_ctl(0, 0, CUR_ROW), col = cursor_ctl(0, 0, CUR_COL);
    int top = 0, left = 0;
    note_box_place(row, col, &top, &left);
    const ColourTriple& colours = g_settings.colours[COL_NOTES];
    const Window box{int16_t(top), int16_t(left), int16_t(top + BOX_ROWS - 1),
                     int16_t(left + BOX_COLS - 1), colours.text_fg, colours.text_bg, -1,
                     colours.frame_fg, colours.text_bg, BOX_DOUBLE_H_SINGLE_V};
    WindowHandle handle = open_window(box);
    if (!handle) {
        show_error(ERR_NO_MEMORY);
        return 0;
    }
    char* text = static_cast<char*>(pc::alloc_buffer(TEXT_BUFFER_CHARS));
    if (!text) {
        show_error(ERR_NO_MEMORY);
        close_window(box, handle);
        return 0;
    }
    std::memset(text, ' ', TEXT_BUFFER_CHARS);

    put_reversed(box.top, box.left + TITLE_OFFSET, TITLE_CELLS, " Note ");
    put_reversed(box.bottom, box.left + PROMPT_OFFSET, PROMPT_CELLS,
                 editable ? "F10 or ESC" : "Press any key");

    int result = run_note(box, text, note, editable);

    cursor_ctl(row, col, CUR_SET);
    close_window(box, handle);
    pc::free_buffer(text);
    return note < 0 ? -result : result;
}

}  // namespace

int edit_note(int note) { return note_box(note, text_mode(set_video_mode(-1))); }

void show_note(int note) { note_box(note, false); }
