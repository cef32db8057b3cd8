// The note box over the note file NAME.not: new and changed notes in the file's bytes, the
// result stored into the sample, the box's place and frame, view-only on a graphics screen,
// and every refusal leaving both files as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_file_fixture.h"
#include "datafile/note_file.h"
#include "graphics/graphics_kernel.h"
#include "ui/globals.h"
#include "ui/screen.h"

namespace {

using test::Bytes;

// A note file of `count` notes, note k filled with the letter 'a' + k - 1.
Bytes note_file(int count, int16_t stored_count) {
    Bytes bytes = {uint8_t(stored_count), uint8_t(uint16_t(stored_count) >> 8)};
    for (int k = 1; k <= count; ++k) bytes.insert(bytes.end(), 132, uint8_t('a' + k - 1));
    return bytes;
}
Bytes note_file(int count) { return note_file(count, int16_t(count)); }

Bytes padded(const std::string& text) {
    Bytes record(text.begin(), text.end());
    record.resize(132, ' ');
    return record;
}

class NoteFile : public test::DataFileTest {
protected:
    int edit_at(int row, int col, int note, const std::string& keys) {
        cursor_ctl(row, col, CUR_SET);
        test::type(keys);
        return edit_note(note);
    }
    std::string row_text(int row, int col, int count) { return test::screen_row(row).substr(col - 1, count); }
};

TEST_F(NoteFile, TheFirstNoteCreatesTheNoteFile) {
    EXPECT_EQ(edit_at(5, 10, 0, "Tool change{F10}"), 1);
    Bytes expected = {1, 0};
    const Bytes record = padded("Tool change");
    expected.insert(expected.end(), record.begin(), record.end());
    EXPECT_EQ(read_file("ABC.not"), expected);
    EXPECT_EQ(read_file("ABC.not").size(), 134u);
    EXPECT_TRUE(messages.empty());
}

TEST_F(NoteFile, NewNotesAreNumberedOnAndKeepTheDeletionMark) {
    struct Case {
        int note, result;
    };
    const Case cases[] = {{0, 4}, {NOTE_DELETED_EMPTY, -4}};
    for (const Case& c : cases) {
        write_file("ABC.not", note_file(3));
        EXPECT_EQ(edit_at(5, 10, c.note, "New batch{F10}"), c.result);
        Bytes expected = note_file(3, 4);
        const Bytes record = padded("New batch");
        expected.insert(expected.end(), record.begin(), record.end());
        EXPECT_EQ(read_file("ABC.not"), expected) << c.note;
    }
}

TEST_F(NoteFile, EscapeCreatesNothingButKeepsChangesToANote) {
    // A new note left with ESC: no file, and an empty one made for the call is gone again.
    EXPECT_EQ(edit_at(5, 10, 0, "abc{ESC}"), 0);
    EXPECT_FALSE(exists("ABC.not"));
    write_file("ABC.not", note_file(2));
    EXPECT_EQ(edit_at(5, 10, NOTE_DELETED_EMPTY, "abc{ESC}"), 0);
    EXPECT_EQ(read_file("ABC.not"), note_file(2));

    // Note 5 of a deleted sample changed and left with ESC: written back, count unchanged.
    write_file("ABC.not", note_file(6));
    EXPECT_EQ(edit_at(5, 10, -5, "XY{ESC}"), -5);
    Bytes expected = note_file(6);
    expected[note_record_position(5)] = 'X';
    expected[note_record_position(5) + 1] = 'Y';
    EXPECT_EQ(read_file("ABC.not"), expected);
    EXPECT_TRUE(messages.empty());
}

TEST_F(NoteFile, TheBoxShowsTheNoteBesideTheCursorAndRestoresTheScreen) {
    struct Case {
        int row, col, top, left;
    };
    const Case cases[] = {{20, 60, 3, 3}, {5, 10, 11, 44}, {12, 39, 18, 44}, {13, 40, 3, 3}};
    for (const Case& c : cases) {
        int top = 0, left = 0;
        note_box_place(c.row, c.col, &top, &left);
        EXPECT_EQ(top, c.top) << c.row << "," << c.col;
        EXPECT_EQ(left, c.left) << c.row << "," << c.col;
    }

    Bytes notes = note_file(2);
    const Bytes text = padded(std::string(34, 'P') + "second row");
    std::copy(text.begin(), text.end(), notes.begin() + note_record_position(2));
    write_file("ABC.not", notes);
    clear_screen();
    cursor_ctl(20, 60, CUR_SET);
    std::vector<std::string> box;
    test::console().on_wait = [&] {
        for (int row = 3; row <= 8; ++row) box.push_back(row_text(row, 3, 36));
    };
    test::type("{ESC}");
    EXPECT_EQ(edit_note(2), 2);
    ASSERT_EQ(box.size(), 6u);
    EXPECT_EQ(box[0], "\xD5" + std::string(14, '\xCD') + " Note " + std::string(14, '\xCD') + "\xB8");
    EXPECT_EQ(box[1], "\xB3" + std::string(34, 'P') + "\xB3");
    EXPECT_EQ(box[2], "\xB3second row" + std::string(24, ' ') + "\xB3");
    EXPECT_EQ(box[5].substr(12, 12), "\xCD" "F10 or ESC" "\xCD");
    EXPECT_EQ(test::cell_attr(3, 19), test::cell_attr(8, 17)) << "title and prompt reversed";
    EXPECT_EQ(cursor_ctl(0, 0, CUR_ROW), 20);
    EXPECT_EQ(cursor_ctl(0, 0, CUR_COL), 60);
    for (int row = 1; row <= 25; ++row)
        EXPECT_EQ(test::screen_row(row), std::string(80, ' ')) << "row " << row << " restored";
}

TEST_F(NoteFile, AGraphicsScreenOnlyShowsTheNote) {
    write_file("ABC.not", note_file(2));
    set_video_mode(16);
    test::console().on_wait = nullptr;  // row 23 of text memory means nothing here
    cursor_ctl(5, 10, CUR_SET);
    test::type("Z");  // any key closes the box; nothing is typed into the note
    EXPECT_EQ(edit_note(-2), -2);
    EXPECT_TRUE(test::console().keys.empty());
    EXPECT_EQ(read_file("ABC.not"), note_file(2));

    // Without a note nothing is created.
    test::type("Z");
    EXPECT_EQ(edit_note(0), 0);
    EXPECT_EQ(read_file("ABC.not"), note_file(2));
}

// The chart screens' box shows a note and writes nothing, on every screen a chart runs on:
// also on the Hercules page, which answers mode 7 as the monochrome text screen does.
TEST_F(NoteFile, TheChartBoxOnlyShowsTheNoteOnEveryScreen) {
    struct Screen {
        const char* what;
        pc::Adapter adapter;
        int mode;  // 0: the Hercules graphics page
    };
    const Screen screens[] = {
        {"colour text", pc::Adapter::ega, 3},
        {"EGA graphics", pc::Adapter::ega, 16},
        {"monochrome text", pc::Adapter::mono, 7},
        {"Hercules graphics", pc::Adapter::mono, 0},
    };
    struct Case {
        const char* what;
        bool file;
        Bytes bytes;
        int note;
    };
    const Case cases[] = {
        {"a note", true, note_file(2), 2},
        {"a deleted sample's note", true, note_file(2), -1},
        {"no note", true, note_file(2), 0},
        {"deleted, no note", true, note_file(2), NOTE_DELETED_EMPTY},
        {"no note, no note file", false, {}, 0},
        {"no note, a count beyond the notes held", true, note_file(2, 3), 0},
        {"no note, the last note given", true, note_file(1, 6553), 0},
    };
    for (const Screen& screen : screens) {
        pc::MachineConfig config;
        config.adapter = screen.adapter;
        start(config);
        if (screen.mode == 0) {
            g_hercules = 1;
            hercules_graphics_on();
        } else {
            set_video_mode(screen.mode);
        }
        test::console().on_wait = nullptr;  // row 23 is no message on a chart
        for (const Case& c : cases) {
            std::filesystem::remove(path("ABC.not"));
            if (c.file) write_file("ABC.not", c.bytes);
            cursor_ctl(5, 10, CUR_SET);
            test::type("Zx");  // the first key closes the box; nothing is typed into a note
            show_note(c.note);
            EXPECT_EQ(test::console().keys.size(), 1u) << screen.what << ": " << c.what;
            EXPECT_EQ(exists("ABC.not"), c.file) << screen.what << ": " << c.what;
            if (c.file) {
                EXPECT_EQ(read_file("ABC.not"), c.bytes) << screen.what << ": " << c.what;
            }
            test::console().keys.clear();
        }
        if (screen.mode == 0) hercules_graphics_off();
    }
}

TEST_F(NoteFile, RefusalsChangeNothingAndLinkNothing) {
    struct Case {
        const char* what;
        bool file;
        Bytes bytes;
        int note;
        const char* message;
    };
    const Case cases[] = {
        {"note file missing", false, {}, 3, "Can't find Note File."},
        {"count cut short", true, {1}, 0, "Error reading Note File."},
        {"count 0", true, note_file(0, 0), 0, "Error reading Note File."},
        {"count -4", true, note_file(1, -4), NOTE_DELETED_EMPTY, "Error reading Note File."},
        {"count beyond the notes held", true, note_file(2, 3), 0, "Error reading Note File."},
    };
    for (const Case& c : cases) {
        messages.clear();
        std::filesystem::remove(path("ABC.not"));
        if (c.file) write_file("ABC.not", c.bytes);
        EXPECT_EQ(edit_at(5, 10, c.note, "x x"), 0) << c.what;
        EXPECT_EQ(messages, std::vector<std::string>{c.message}) << c.what;
        EXPECT_EQ(exists("ABC.not"), c.file) << c.what;
        if (c.file) {
            EXPECT_EQ(read_file("ABC.not"), c.bytes) << c.what;
        }
        test::console().keys.clear();
    }
}

TEST_F(NoteFile, TheLastNoteOfAFileIsRefused) {
    write_file("ABC.not", note_file(6553));
    EXPECT_EQ(edit_at(5, 10, 0, "x"), 0);
    EXPECT_EQ(messages, std::vector<std::string>{"Maximum file size reached."});
    EXPECT_EQ(read_file("ABC.not").size(), 2u + 6553u * 132u);
}

// A new note in a note file makes five writes: the record and its flush, the count and its
// flush, the close. Whichever fails, the failure is shown once and no sample is linked to the
// note; the count never names a note that was not flushed before it.
TEST_F(NoteFile, AFailedWriteIsShownOnceAndLinksNothing) {
    const Bytes record = padded("Gauge");
    Bytes with_record = note_file(3);
    with_record.insert(with_record.end(), record.begin(), record.end());
    Bytes complete = with_record;
    complete[0] = 4;
    struct Case {
        bool file;
        long fail;
        bool left;
        Bytes bytes;  // the note file left behind
    };
    const Case cases[] = {
        {true, 1, true, note_file(3)},  // the count still names three notes
        {true, 2, true, with_record},   // the record may not be on the disk: not counted
        {true, 3, true, with_record},
        {true, 4, true, complete},      // unlinked: the next note is number 5
        {true, 5, true, complete},
        {false, 1, false, {}},          // the empty file made for the call is gone
        {false, 2, false, {}},          // and so is one whose count was never written
    };
    for (const Case& c : cases) {
        pc::MachineConfig config;
        config.fail_write = c.fail;
        start(config);
        std::filesystem::remove(path("ABC.not"));
        if (c.file) write_file("ABC.not", note_file(3));
        EXPECT_EQ(edit_at(5, 10, 0, "Gauge{F10}x"), 0) << c.fail;
        EXPECT_EQ(messages, std::vector<std::string>{"Error writting to file."}) << c.fail;
        EXPECT_EQ(exists("ABC.not"), c.left) << c.fail;
        if (c.left) {
            EXPECT_EQ(read_file("ABC.not"), c.bytes) << c.fail;
        }
    }
}

TEST_F(NoteFile, NoMemoryForTheBoxOrTheTextShowsOneMessage) {
    for (long n : {1L, 2L}) {
        pc::MachineConfig config;
        config.fail_alloc = n;  // the screen copy, then the text buffer
        start(config);
        write_file("ABC.not", note_file(1));
        cursor_ctl(5, 10, CUR_SET);
        test::type("x");
        EXPECT_EQ(edit_note(1), 0) << n;
        EXPECT_EQ(messages, std::vector<std::string>{"Insufficient memory."}) << n;
        EXPECT_EQ(read_file("ABC.not"), note_file(1));
        EXPECT_EQ(test::screen_row(11), std::string(80, ' ')) << "the box is closed";
    }
}

}  // namespace
