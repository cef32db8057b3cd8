// The data file job: file names, the header fields and their moves, opening and refusing
// files, the key bar of each job, saving and the type mark, N to the confirmation, ESC
// deleting a file the job made, and the screen type put back after the job.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "data_file_fixture.h"
#include "shell/file_job.h"
#include "pc/dos.h"
#include "shell/settings.h"
#include "support/test_machine.h"
#include "ui/globals.h"
#include "ui/screen.h"

namespace {

using test::Bytes;

// The defaulted comparison lets a whole list of recorded positions be checked against an expected
// list in one step.
struct Cursor {
    int row, col;
    bool operator==(const Cursor&) const = default;
};

// The position is fetched in two calls, since each gives back a single number: the last argument
// picks the row or the column.
Cursor cursor_now() { return {cursor_ctl(0, 0, CUR_ROW), cursor_ctl(0, 0, CUR_COL)}; }

// For a text of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so everything
// is erased and the result is empty. The checks for a blank row rely on this.
std::string trimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// A valid variables specification with `groups` samples of `sample_size` readings.
VariablesHeader variables_spec(int sample_size, int groups) {
    // The limits 1 and 9 enclose the nominal 5, so a job accepts the specification as it stands
    // and a test can spoil one field at a time.
    VariablesHeader h = new_variables_header();
    h.nominal = 5.0;
    h.lower_spec = 1.0;
    h.upper_spec = 9.0;
    h.sample_size = static_cast<int16_t>(sample_size);
    h.moving_size = 2;
    // The header counts single readings, not samples: 4 samples of 5 are stored as 20.
    h.reading_count = static_cast<uint16_t>(sample_size * groups);
    return h;
}

// The headers, and as many records (zeros) as they count: the set-up screens never read them,
// but a file shorter than its count is refused.
Bytes variables_file(const VariablesHeader& h, int type_mark = 1) {
    Bytes bytes;
    test::append(bytes, encode_spc_file_header(new_spc_file_header(type_mark)));
    test::append(bytes, encode_variables_header(h));
    // Dividing the readings by the sample size gives the number of records, 50 / 5 = 10. The test
    // keeps a sample size of 0, which one of the damaged headers has, from dividing by zero; such
    // a file is the two headers alone.
    if (h.sample_size >= 1)
        bytes.resize(bytes.size() + std::size_t(h.reading_count / h.sample_size) *
                                        std::size_t(variables_record_length(h)));
    return bytes;
}

Bytes attributes_file(const AttributesHeader& h) {
    Bytes bytes;
    test::append(bytes, encode_spc_file_header(new_spc_file_header(2)));
    test::append(bytes, encode_attributes_header(h));
    // A sample takes the same space whatever the number of defects, so the count alone fixes the
    // length.
    bytes.resize(bytes.size() + std::size_t(h.group_count) * ATTRIBUTES_SAMPLE_SIZE);
    return bytes;
}

// Drives a complete job from a queue of keys and records what the screen showed whenever the job
// waited for one. Tests that need to look at something else, such as a flag or a lock, install
// their own wait hook and call run_file_job directly.
class FileJob : public test::DataFileTest {
protected:
    void SetUp() override {
        DataFileTest::SetUp();
        // The screen type and its colours are set together, so that the tests comparing cell
        // attributes, and the one that changes the screen type, start from a known state.
        g_settings.screen_type = SCREEN_EGA;
        set_default_colours(SCREEN_EGA);
    }

    // Runs the job with the keys queued; what the screen showed at each wait is kept.
    int run(int kind, int job, int output, const std::string& keys) {
        test::type(keys);
        cursors.clear();
        rows.clear();
        row23.clear();
        // The hook already in place is kept and called first from the new one; replacing it
        // outright would leave `messages` unfilled, and several tests compare that list after a
        // run.
        auto collect_messages = test::console().on_wait;
        test::console().on_wait = [this, collect_messages] {
            collect_messages();
            cursors.push_back(cursor_now());
            rows.push_back({test::screen_row(1), test::screen_row(25)});
            row23.push_back(test::screen_row(23));
        };
        int result = 0;
        // A job that asks for a key when none is queued ends in this exception. It is turned into
        // a test failure that names the keys, and the run then gives back 0.
        try {
            result = run_file_job(kind, job, output);
        } catch (const test::OutOfKeys&) {
            ADD_FAILURE() << "the job waited for more keys than " << keys;
        }
        // The reverse mistake: a job that ended early leaves keys behind, which would otherwise be
        // read by the next run of the same test. The queued keys must therefore match the job's
        // waits exactly.
        EXPECT_TRUE(test::console().keys.empty()) << "keys left over";
        return result;
    }

    // The mark is the first two bytes of the file, low byte first. The cast restores the sign: FF
    // FF gives 65535, which becomes -1. A file of fewer than two bytes makes at() throw.
    int16_t type_mark_in(const std::string& name) {
        Bytes bytes = read_file(name);
        return static_cast<int16_t>(bytes.at(0) | bytes.at(1) << 8);
    }

    std::vector<Cursor> cursors;                             // at each wait for a key
    std::vector<std::pair<std::string, std::string>> rows;  // rows 1 and 25 at each wait
    // Filled by the same hook as `cursors`, so one index gives the row and the cursor position of
    // the same wait.
    std::vector<std::string> row23;
};

// A backslash is put in only where the path needs one: not after an empty path, nor after one that
// already ends in a backslash, a slash or a colon.
TEST(DataFileName, JoinsPathNameAndExtension) {
    // This test has no fixture, so it prepares the machine itself before touching the settings.
    test::fresh_machine();
    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"", "ABC.spc"},          {"C:\\DATA", "C:\\DATA\\ABC.spc"},
        {"C:\\DATA\\", "C:\\DATA\\ABC.spc"}, {"A:", "A:ABC.spc"},
        {"data/", "data/ABC.spc"},
    };
    for (const Case& c : cases) {
        std::strcpy(g_settings.data_path, c.path);
        EXPECT_EQ(data_file_name("ABC", "spc"), c.expected) << c.path;
    }
}

TEST_F(FileJob, HeaderFieldsShowLabelsAndReverseTheValuesOnlyWhereTheyAreEdited) {
    SpcFileHeader header = new_spc_file_header(1);
    std::strcpy(header.header_values[3], "A VALUE LONGER THAN TWENTY");
    std::strcpy(g_settings.header_labels[3], "MACHINE");
    for (int job : {JOB_ENTER_DATA, JOB_CHART_DATA}) {
        clear_screen();
        show_header_fields(header, job);
        // Offset 39 is column 40. The label, padding and arrow take 15 cells, so the value begins
        // at column 55; it is cut to 20 characters, ending at column 74 with the blank after THAN.
        // Column 75 must stay blank, or the value has run over its field.
        EXPECT_EQ(test::screen_row(5).substr(39, 36), "MACHINE   -->  A VALUE LONGER THAN  ");
        EXPECT_EQ(test::cell_char(5, 75), ' ');
        // Column 55 is the first cell of the value and column 40 the first of its label, so
        // differing attributes mean the value stands out.
        bool reversed = test::cell_attr(5, 55) != test::cell_attr(5, 40);
        EXPECT_EQ(reversed, job == JOB_ENTER_DATA);
        // Field 5 has no value here. Its last cell is 18 + 20 - 1 = 37, so this shows that the
        // full width is reversed, not just the characters present.
        EXPECT_EQ(test::cell_attr(7, 37) != test::cell_attr(7, 3), job == JOB_ENTER_DATA);
    }
}

// The header field moves: the cursor at each wait, then the field or code handed back.
TEST_F(FileJob, HeaderFieldMoves) {
    // The six fields lie in pairs on rows 3, 5 and 7: odd ones at column 18, even ones at column
    // 55. UP and DOWN move by two fields, LEFT, RIGHT and ENTER by one. UP and LEFT on field 1
    // stay there, and a move past the last field hands back 7, from field 6 by DOWN as well as
    // from field 5. PGUP hands back the same code as ESC.
    struct Case {
        int start;
        const char* keys;
        std::vector<Cursor> waits;
        int result;
    };
    const Case cases[] = {
        {1, "{UP}{ESC}", {{3, 18}, {3, 18}}, CODE_ESC},
        {2, "{UP}{ESC}", {{3, 55}, {3, 18}}, CODE_ESC},
        {1, "{LEFT}{ESC}", {{3, 18}, {3, 18}}, CODE_ESC},
        {3, "{LEFT}{PGUP}", {{5, 18}, {3, 55}}, CODE_ESC},
        {4, "{UP}{F10}", {{5, 55}, {3, 55}}, CODE_F10},
        {1, "{DOWN}{DOWN}{DOWN}", {{3, 18}, {5, 18}, {7, 18}}, 7},
        {5, "{ENTER}{RIGHT}", {{7, 18}, {7, 55}}, 7},
        {6, "{DOWN}", {{7, 55}}, 7},
        {2, "{PGDN}", {{3, 55}}, CODE_PGDN},
    };
    for (const Case& c : cases) {
        SpcFileHeader header = new_spc_file_header(1);
        std::vector<Cursor> waits;
        test::console().on_wait = [&waits] { waits.push_back(cursor_now()); };
        test::type(c.keys);
        EXPECT_EQ(edit_header_fields(c.start, JOB_ENTER_DATA, header), c.result) << c.keys;
        EXPECT_EQ(waits, c.waits) << c.start << " " << c.keys;
        // Moving through the fields must not alter them, so the whole array is compared, including
        // the bytes after each terminator.
        EXPECT_EQ(std::memcmp(header.header_values, new_spc_file_header(1).header_values,
                              sizeof header.header_values),
                  0);
    }
}

TEST_F(FileJob, ATypedHeaderValueReplacesTheOldOneAndAnEmptyEntryKeepsIt) {
    SpcFileHeader header = new_spc_file_header(1);
    std::strcpy(header.header_values[1], "KEEP ME");
    // The first ENTER stores PART 7 and moves to field 2, the second leaves that field with
    // nothing typed, and ESC ends the editing in field 3. Fields already left keep their new
    // values in the header even though the result is the ESC code; it is the job that then does
    // not save them.
    test::type("PART 7{ENTER}{ENTER}{ESC}");
    EXPECT_EQ(edit_header_fields(1, JOB_ENTER_DATA, header), CODE_ESC);
    EXPECT_STREQ(header.header_values[0], "PART 7");
    EXPECT_STREQ(header.header_values[1], "KEEP ME");
}

// A new file is made whole when its set-up is saved; before that only its replacement exists,
// so that leaving the job in any way leaves no empty NAME.spc.
TEST_F(FileJob, AMissingFileIsOnlyMadeByDataEntryAndOnlyWhenSaved) {
    // The space after the file name answers the message; without it the job would run out of keys.
    EXPECT_EQ(run(KIND_VARIABLES, JOB_CHART_DATA, DEST_SCREEN, "NEW{ENTER} "), 1);
    EXPECT_EQ(messages, std::vector<std::string>{"Can't open SPC File."});
    EXPECT_TRUE(std::filesystem::is_empty(dir_));

    messages.clear();
    // The first flag is or-ed over the waits, so that even a brief appearance of NEW.spc is
    // caught. The second is overwritten at each wait and ends up with the state at the last one.
    bool data_file_while_editing = false, replacement_on_set_up_screen = false;
    test::type("NEW{ENTER}");
    test::console().on_wait = [&, collect_messages = test::console().on_wait] {
        collect_messages();
        data_file_while_editing |= exists("NEW.spc");
        replacement_on_set_up_screen = exists("NEW.$$$");  // at the last wait, for the ESC
    };
    test::type("{ESC}");
    EXPECT_EQ(run_file_job(KIND_ATTRIBUTES, JOB_ENTER_DATA, DEST_SCREEN), 1);
    EXPECT_FALSE(data_file_while_editing);
    EXPECT_TRUE(replacement_on_set_up_screen);
    // The replacement seen on the set-up screen has to be gone as well, so the whole directory is
    // checked and not only NEW.spc.
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
    EXPECT_TRUE(messages.empty());
}

TEST_F(FileJob, EscOnAnExistingFileLeavesItAsItWas) {
    Bytes bytes = variables_file(variables_spec(5, 4));
    write_file("ABC.spc", bytes);
    // ENTER alone accepts the file name already offered, ABC. PART is typed into the first header
    // field and is still unfinished when ESC ends the job.
    run(KIND_VARIABLES, JOB_ENTER_DATA, DEST_SCREEN, "{ENTER}PART{ESC}");
    EXPECT_EQ(read_file("ABC.spc"), bytes);
}

TEST_F(FileJob, F10OrPgDnWithYesSaveTheNewFilesHeaders) {
    for (const char* accept : {"{F10}", "{PGDN}"}) {
        // The second round must also start without the file, or it would open the one saved by the
        // first.
        std::filesystem::remove(path("NEW.spc"));
        // Attributes: the header fields alone, then accepted; PgDn opens the entry grid,
        // which ESC leaves at once.
        const bool grid = std::string(accept) == "{PGDN}";
        run(KIND_ATTRIBUTES, JOB_ENTER_DATA, DEST_SCREEN,
            std::string("NEW{ENTER}PART 7{ENTER}") + accept + "y" + (grid ? "{ESC}" : ""));
        SpcFileHeader header = new_spc_file_header(2);
        std::strcpy(header.header_values[0], "PART 7");
        Bytes expected;
        test::append(expected, encode_spc_file_header(header));
        test::append(expected, encode_attributes_header(new_attributes_header()));
        EXPECT_EQ(read_file("NEW.spc"), expected) << accept;
        // The common header takes 482 bytes and the attributes header 499, together 981: a new
        // file holds no samples yet.
        EXPECT_EQ(read_file("NEW.spc").size(), 981u);
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(FileJob, VariablesSpecificationTypedAndSaved) {
    // Three DOWNs go from field 1 to 3, to 5 and out of the header fields to the nominal value;
    // the numbers then fill the nominal, the lower and the upper limit. MM has no ENTER after it:
    // F10 must take the entry still being typed.
    run(KIND_VARIABLES, JOB_ENTER_DATA, DEST_SCREEN,
        "NEW{ENTER}{DOWN}{DOWN}{DOWN}5{ENTER}1{ENTER}9{ENTER}MM{F10}y");
    VariablesHeader h = new_variables_header();
    h.nominal = 5.0;
    h.lower_spec = 1.0;
    h.upper_spec = 9.0;
    std::strcpy(h.units, "MM");
    EXPECT_EQ(read_file("NEW.spc"), variables_file(h, 1));
    // 482 bytes of common header and 113 of variables header, with no readings after them.
    EXPECT_EQ(read_file("NEW.spc").size(), 595u);
}

TEST_F(FileJob, AnInvalidSpecificationIsNotSavedUntilCorrected) {
    // A new file's limits are both 0: refused, with the cursor on the lower limit.
    run(KIND_VARIABLES, JOB_ENTER_DATA, DEST_SCREEN, "NEW{ENTER}{F10}-1{F10}y");
    // Finds the first wait with text on row 23. The assertion after the loop stops the test if
    // there was none, before the index is used on the recorded lists.
    std::size_t shown = 0;
    while (shown < row23.size() && trimmed(row23[shown]).empty()) ++shown;
    ASSERT_LT(shown, row23.size());
    // The message begins at column 30. Equal limits are refused too, although the text speaks only
    // of a lower limit above the upper one; the -1 typed next goes straight into the field the
    // cursor was put on.
    EXPECT_EQ(trimmed(row23[shown]).substr(29), "Lower Spec > Upper Spec");
    EXPECT_EQ(cursors[shown], (Cursor{11, 43}));
    VariablesHeader h = new_variables_header();
    h.lower_spec = -1.0;
    EXPECT_EQ(read_file("NEW.spc"), variables_file(h, 1));
}

TEST_F(FileJob, AnswerNoComesBackToTheJobsFirstField) {
    write_file("ABC.spc", variables_file(variables_spec(5, 10)));
    run(KIND_VARIABLES, JOB_CHART_DATA, DEST_SCREEN, "{ENTER}{DOWN}{F10}n{ESC}");
    EXPECT_EQ(cursors.back(), (Cursor{15, 18}));  // mean Xbar
    // Counting from the end, the last three waits are those for ESC, n and F10. At the F10 the
    // cursor had already been moved by DOWN, which shows that the answer n brought it back and
    // that it had not simply stayed there.
    EXPECT_NE(cursors[cursors.size() - 3], (Cursor{15, 18}));

    write_file("ABC.spc", attributes_file(new_attributes_header()));
    run(KIND_ATTRIBUTES, JOB_ENTER_DATA, DEST_SCREEN, "{ENTER}{DOWN}{F10}n{ESC}");
    EXPECT_EQ(cursors.back(), (Cursor{3, 18}));  // the first header field
}

// The mark becomes -1 only when both conditions hold: a sample size of 1 and a choice of
// individuals or control tests. With a size of 1 on the Xbar and Range charts, or a size of 5 on
// the individuals chart, it stays 1.
TEST_F(FileJob, TheTypeMarkFollowsChartTypeAndSampleSize) {
    struct Case {
        int sample_size;
        const char* keys;  // on CHART DATA, which starts on "Xbar and Range Charts"
        int16_t mark;
    };
    const Case cases[] = {
        {1, "{F10}y", 1},
        {1, "{DOWN}{ENTER}{F10}y", -1},                 // Chart for Individuals
        {1, "{DOWN}{DOWN}{DOWN}{ENTER}{F10}y", -1},     // Tests for Control
        {5, "{DOWN}{ENTER}{F10}y", 1},
    };
    for (const Case& c : cases) {
        // Each case starts from a file marked 1, so a -1 found afterwards was written by this run.
        write_file("ABC.spc", variables_file(variables_spec(c.sample_size, 10), 1));
        run(KIND_VARIABLES, JOB_CHART_DATA, DEST_SCREEN, std::string("{ENTER}") + c.keys);
        EXPECT_EQ(type_mark_in("ABC.spc"), c.mark) << c.keys;
        EXPECT_EQ(g_individuals, c.mark == -1 ? 1 : 0);
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(FileJob, OpeningAFileForIndividualsSetsTheFlag) {
    write_file("ABC.spc", variables_file(variables_spec(1, 10), -1));
    // The flag is cleared first, so the 1 seen later must come from the mark -1 in the opened
    // file. The hook overwrites `seen` at each wait, leaving the value at the ESC, when the file
    // is already open.
    g_individuals = 0;
    int seen = -1;
    test::type("{ENTER}");
    test::console().on_wait = [&] { seen = g_individuals; };
    test::type("{ESC}");
    run_file_job(KIND_VARIABLES, JOB_PRINT_DATA, DEST_PRINTER);
    EXPECT_EQ(seen, 1);
}

TEST_F(FileJob, AFileOfAnotherKindOrWithDamagedHeadersIsRefusedAndLeftAlone) {
    // Each header is valid except for one field, set just outside what is accepted, so that a
    // refusal can be put down to that field. The moving size is tried with samples of one reading.
    VariablesHeader no_readings = variables_spec(5, 3);
    no_readings.sample_size = 0;
    VariablesHeader eleven_readings = variables_spec(5, 3);
    eleven_readings.sample_size = 11;
    VariablesHeader window_of_one = variables_spec(1, 3);
    window_of_one.moving_size = 1;
    VariablesHeader window_of_eleven = variables_spec(1, 3);
    window_of_eleven.moving_size = 11;
    AttributesHeader eleven_defects = new_attributes_header();
    eleven_defects.defect_count = 11;
    AttributesHeader negative_defects = new_attributes_header();
    negative_defects.defect_count = -1;
    Bytes short_kind_header = variables_file(variables_spec(5, 3));
    // The complete headers need 595 bytes; cutting the file at 590 leaves the common header whole
    // and the variables header five bytes short.
    short_kind_header.resize(590);
    struct Case {
        const char* what;
        int kind;
        Bytes bytes;
        const char* message;
    };
    // The variables file offered to the attributes job is marked -1, so the mark for individuals
    // has to be recognised as the wrong kind too.
    const Case cases[] = {
        {"attributes as variables", KIND_VARIABLES, attributes_file(new_attributes_header()),
         "Wrong type of SPC File."},
        {"variables as attributes", KIND_ATTRIBUTES, variables_file(variables_spec(5, 3), -1),
         "Wrong type of SPC File."},
        {"sample size 0", KIND_VARIABLES, variables_file(no_readings), "SPC file read error."},
        {"sample size 11", KIND_VARIABLES, variables_file(eleven_readings),
         "SPC file read error."},
        {"moving size 1", KIND_VARIABLES, variables_file(window_of_one, -1),
         "SPC file read error."},
        {"moving size 11", KIND_VARIABLES, variables_file(window_of_eleven),
         "SPC file read error."},
        {"11 defects", KIND_ATTRIBUTES, attributes_file(eleven_defects), "SPC file read error."},
        {"-1 defects", KIND_ATTRIBUTES, attributes_file(negative_defects),
         "SPC file read error."},
        {"short kind header", KIND_VARIABLES, short_kind_header, "SPC file read error."},
        {"short common header", KIND_VARIABLES, Bytes(100, 1), "SPC file read error."},
    };
    for (const Case& c : cases) {
        // Both jobs may write to the file, so each must turn it down without changing a byte. The
        // file is written afresh for each, and the space answers the message.
        for (int job : {JOB_ENTER_DATA, JOB_CHART_DATA}) {
            write_file("ABC.spc", c.bytes);
            messages.clear();
            run(c.kind, job, DEST_SCREEN, "{ENTER} ");
            EXPECT_EQ(messages, std::vector<std::string>{c.message}) << c.what;
            EXPECT_EQ(read_file("ABC.spc"), c.bytes) << c.what;
        }
    }
}

TEST_F(FileJob, TitleAndKeyBarOfEachJob) {
    struct Case {
        int kind, job, output;
        const char* row1;
        const char* row25;
        std::vector<int> reversed;  // first columns of the reversed toggles on row 25
    };
    const Case cases[] = {
        {1, JOB_ENTER_DATA, DEST_SCREEN, "ENTER DATA                      ABC.SPC", "F1 HELP", {}},
        {2, JOB_ENTER_DATA, DEST_SCREEN, "ENTER DATA                      ABC.SPC", "F1 HELP", {}},
        {1, JOB_CHART_DATA, DEST_SCREEN, "CHART DATA                      ABC.SPC",
         "F1 HELP F2 CALC F3 SCRN F4 SCAL         F6 GRID", {12}},
        {2, JOB_CHART_DATA, DEST_PRINTER,
         "CHART DATA                      ABC.SPC                    PRINTER OUTPUT",
         "F1 HELP F2 CALC F3 TIME F4 SCAL F5 AVGn F6 GRID", {12}},
        {1, JOB_PROCESS_STUDY, DEST_SCREEN, "PROCESS STUDY                   ABC.SPC",
         "F1 HELP         F3 SCRN F4 SCAL", {}},
        {1, JOB_PROCESS_STUDY, DEST_PRINTER,
         "PROCESS STUDY                   ABC.SPC                    PRINTER OUTPUT",
         "F1 HELP                 F4 SCAL", {}},
        {1, JOB_PRINT_DATA, DEST_PRINTER,
         "PRINT DATA                      ABC.SPC                    PRINTER OUTPUT", "F1 HELP",
         {}},
    };
    for (const Case& c : cases) {
        clear_screen();
        write_file("ABC.spc", c.kind == 1 ? variables_file(variables_spec(5, 10))
                                          : attributes_file(new_attributes_header()));
        std::vector<int> reversed;
        test::type("{ENTER}");
        // Acts only at the first wait with the file name in the title, as the waits before it
        // belong to the file name prompt. The 0 added at the end marks the look as done even when
        // no toggle is reversed; it is taken off again before the comparison.
        test::console().on_wait = [&] {
            if (!reversed.empty() || test::screen_row(1).find(".SPC") == std::string::npos) return;
            // Each key has eight columns, its name starting at the fourth: CALC at 12, SCAL at 28,
            // AVGn at 36 and GRID at 44. Column 9, where F2 or a blank stands, supplies the plain
            // attribute to compare with.
            unsigned char plain = test::cell_attr(25, 9);
            for (int col : {12, 28, 36, 44})
                if (test::cell_attr(25, col) != plain) reversed.push_back(col);
            reversed.push_back(0);
            EXPECT_EQ(trimmed(test::screen_row(1)), c.row1);
            EXPECT_EQ(trimmed(test::screen_row(25).substr(0, 48)), c.row25);
            EXPECT_EQ(test::screen_row(25).substr(72, 7), "F10EXIT");
        };
        test::type("{ESC}");
        run_file_job(c.kind, c.job, c.output);
        // Empty here means that the title never appeared and nothing was checked; it also keeps
        // pop_back from being called on an empty list.
        ASSERT_FALSE(reversed.empty()) << c.row1;
        reversed.pop_back();
        EXPECT_EQ(reversed, c.reversed) << c.row1 << " " << c.output;
    }
}

// Another program's view of the file while the job runs (here a handle of its own, whose lock
// the job's excludes as another program's): a job that may write holds it against readers and
// writers, PRINT DATA only against writers; every lock ends with the job, ESC included.
TEST_F(FileJob, HoldsItsFileAgainstOtherProgramsWhileItRuns) {
    struct Case {
        int kind, job, output;
        bool shared_refused;
    };
    const Case cases[] = {
        {1, JOB_ENTER_DATA, DEST_SCREEN, true},  {2, JOB_ENTER_DATA, DEST_SCREEN, true},
        {1, JOB_CHART_DATA, DEST_SCREEN, true},  {2, JOB_CHART_DATA, DEST_PRINTER, true},
        {1, JOB_PROCESS_STUDY, DEST_SCREEN, true}, {1, JOB_PRINT_DATA, DEST_PRINTER, false},
        {2, JOB_PRINT_DATA, DEST_PRINTER, false},
    };
    // -1 when another program's lock of this mode is refused.
    auto lock_elsewhere = [](pc::LockMode mode) {
        // Each try uses a handle of its own and closes it before returning, so the test holds
        // nothing on the file when the job goes on.
        pc::DosFile* other = pc::dos_open(current_data_file("spc"), pc::OpenMode::read_write);
        const int result = pc::dos_lock(other, mode);
        pc::dos_close(other);
        return result;
    };
    for (const Case& c : cases) {
        clear_screen();
        write_file("ABC.spc", c.kind == 1 ? variables_file(variables_spec(5, 10))
                                          : attributes_file(new_attributes_header()));
        // A lock attempt gives 0 or -1, so 1 stands for "not tried yet" and lets the hook make its
        // attempts once, at the first wait with the file open.
        int shared = 1, exclusive = 1;
        test::type("{ENTER}");
        test::console().on_wait = [&] {
            if (shared != 1 || test::screen_row(1).find(".SPC") == std::string::npos) return;
            shared = lock_elsewhere(pc::LockMode::shared);
            exclusive = lock_elsewhere(pc::LockMode::exclusive);
        };
        test::type("{ESC}");
        run_file_job(c.kind, c.job, c.output);
        EXPECT_EQ(shared, c.shared_refused ? -1 : 0) << c.kind << " " << c.job;
        EXPECT_EQ(exclusive, -1) << c.kind << " " << c.job;
        // With the job over, an exclusive lock must be granted, which it would not be if the job
        // had left any lock behind.
        EXPECT_EQ(lock_elsewhere(pc::LockMode::exclusive), 0) << c.kind << " " << c.job;
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(FileJob, TheToggleCellsFollowTheirToggles) {
    AttributesHeader h = new_attributes_header();
    // The scale toggle comes from the file's header, while the other three are globals. All four
    // are set here, with the means off and the rest on, so that column 12 must be plain and 28, 36
    // and 44 reversed.
    h.manual_scale = 1;
    write_file("ABC.spc", attributes_file(h));
    g_calc_means = 0;
    g_grid = 1;
    g_avg_n = 1;
    std::vector<int> reversed;
    test::type("{ENTER}");
    test::console().on_wait = [&] {
        if (!reversed.empty() || test::screen_row(1).find(".SPC") == std::string::npos) return;
        unsigned char plain = test::cell_attr(25, 9);
        for (int col : {12, 28, 36, 44})
            if (test::cell_attr(25, col) != plain) reversed.push_back(col);
        reversed.push_back(0);
    };
    test::type("{ESC}");
    run_file_job(KIND_ATTRIBUTES, JOB_CHART_DATA, DEST_SCREEN);
    // The closing 0 is the hook's own mark that it has looked, and is left in the expected list
    // here.
    EXPECT_EQ(reversed, (std::vector<int>{28, 36, 44, 0}));
}

TEST_F(FileJob, TheScreenTypeChangedDuringTheJobIsPutBack) {
    write_file("ABC.spc", variables_file(variables_spec(5, 10)));
    g_settings.screen_type = SCREEN_EGA;
    set_default_colours(SCREEN_EGA);
    Settings before = g_settings;
    int changed_to = -1;
    test::type("{ENTER}{F3}{UP}{ENTER}");
    test::console().on_wait = [&] {
        // A key is still in the queue while the job waits for it, so one key left means the wait
        // for the ESC: the new screen type has been chosen and the job has not yet ended.
        if (test::console().keys.size() == 1) changed_to = g_settings.screen_type;
    };
    test::type("{ESC}");
    run_file_job(KIND_VARIABLES, JOB_CHART_DATA, DEST_SCREEN);
    EXPECT_NE(changed_to, SCREEN_EGA);
    EXPECT_EQ(g_settings.screen_type, SCREEN_EGA);
    // The colours go with the screen type, so they are compared with the copy taken before the job
    // as well.
    EXPECT_EQ(std::memcmp(g_settings.colours, before.colours, sizeof before.colours), 0);
}

}  // namespace
