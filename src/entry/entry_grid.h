// The pieces both data entry grids share: the screen (header rows, the box with its sample
// columns, the key bar), the paging arithmetic, the sample-head cells (number, deletion, note,
// time, date), the automatic time stamp, the copy of the empty grid, the key handling of the
// notes, print screen, plot and auto toggles, and the insertion of a record into the file.
#pragma once

#include <cstdint>

#include "datafile/spc_format.h"

namespace pc { struct DosFile; }

constexpr int GRID_TOP = 4, GRID_BOTTOM = 22;
constexpr int GRID_ROW_SAMPLE = 5, GRID_ROW_TIME = 6, GRID_ROW_DATE = 7;
constexpr int GRID_LABEL_COL = 2;
constexpr int GRID_COLUMNS_SPAN = 72;     // screen columns 9 to 80 hold the sample columns
constexpr int GRID_MAX_PAGE_SAMPLES = 8;

// Paging: page p (1-based) holds samples (p - 1) x per_page + 1 .. p x per_page.
int grid_samples_per_page(int column_width);
long grid_page_first(int page, int per_page);
// The page and the column of sample s.
int grid_page_of(long s, int per_page);
int grid_column_of(long s, int per_page);

// Where a grid's sample columns lie: the screen column of the first one, the columns from one
// to the next (a column line between them), the cells of a sample number reversed for a note,
// and the rows of the two horizontal lines.
struct GridShape {
    int first_col;
    int width;
    int note_cells;
    int rule_rows[2];
};
// The variables grid: columns from screen column 9, lines at rows 8 and 19.
GridShape variables_grid_shape(int column_width);

// Screen column where sample column c (1-based) starts.
int grid_column_col(int column, const GridShape& shape);

// The empty grid: header rows 1 to 3, the box with the column lines and the two horizontal
// lines, the row labels given (at column 2 of their rows, label colours), the key bar.
// `extra_key` is a further function key the grid shows (7 for the attributes grid's F7), or 0.
// The text colours are set to the data-entry colours first.
struct GridLabel {
    int row;
    const char* text;
};
void draw_empty_grid(const SpcFileHeader& header, const GridShape& shape, const GridLabel* labels,
                     int label_count, int extra_key);
void show_grid_page_number(int page);
// The key bar with the AUTO and PLOT toggles as they stand.
void draw_grid_key_bar(int extra_key);

// The three head cells of a sample column: its number ("********" when deleted), its time and
// date (blank when none was recorded); show_sample_head draws all three on a column of the
// empty grid, the number cell reversed when the sample has a note.
void show_sample_number(int column, const GridShape& shape, const SampleHead& head);
void show_sample_stamp(int column, const GridShape& shape, const SampleHead& head);
void show_sample_time(int column, const GridShape& shape, const SampleHead& head);
void show_sample_date(int column, const GridShape& shape, const SampleHead& head);
void show_sample_head(int column, const GridShape& shape, const SampleHead& head);
// Blanks every cell of a column from row 5 to row 21.
void clear_sample_column(int column, const GridShape& shape);
// Writes text on `cells` cells from (row, col), cut to them and padded with spaces.
void put_cell(int row, int col, int cells, const char* text);

// The automatic time stamp: `interval` minutes after the previous sample, carried over
// midnight into the date; a previous sample without a time or a date gives the clock's.
void auto_time_stamp(const SampleHead& previous, int interval, SampleHead* head);

// The keys after which the cursor comes back to the field it was in (the help, note and
// information windows, print screen, the toggles, the deletion mark). Across them a field
// keeps what it shows: its value, the blank cell of a new sample, or the text typed into it.
bool grid_key_stays_in_field(int key);

// What a time or date field shows from one call of edit_sample_stamp to the next: its value,
// or text typed into it before a key that stays in the field, valid or not. Until something
// else is typed that text is the field's input.
enum class StampShown { value, typed, typed_invalid };

// Edits the time (time_row) or the date of a column's sample until it is valid, beeping at an
// invalid one: the key of end_keys that ended it. The cell is redrawn after each try unless
// the key stays in the field (then *shown tells what it still shows); ENTER on typed text
// still shown takes that text, not the clock's time or date.
int edit_sample_stamp(int column, const GridShape& shape, SampleHead* head, bool time_row,
                      const int* end_keys, StampShown* shown);

// A copy of the text screen, for putting the empty grid back before each page.
struct GridCopy {
    void* cells = nullptr;
};
// false after "Insufficient memory."
bool save_grid_copy(GridCopy* copy);
void restore_grid_copy(const GridCopy& copy);
void drop_grid_copy(GridCopy* copy);

// The keys both grids handle the same way in every row of a column: F2 (AUTO), F3 (the note of
// `head`, its number cell reversed when it gets one), F4 (print screen), F9 (PLOT). Returns
// true when the key was one of them; *head_changed tells that the note word changed.
bool handle_grid_key(int key, int column, const GridShape& shape, int extra_key, SampleHead* head,
                     bool* head_changed);

// Inserts `fresh` as record s of a file of `count` records of record_length bytes that follow
// its kind header: the records from s on move one record later, their sample numbers (the
// head lies at head_offset in each record) one higher, and `kind_header`, which counts the
// inserted record, is written with them. The file is replaced whole (file_replace.h), so that
// a failure, a kill or a power cut leaves it as it was or as it will be; `file` then reads and
// writes the new one. 0, or -1 after the message.
int grid_insert_record(pc::DosFile* file, const uint8_t* kind_header, int kind_header_size,
                       const uint8_t* fresh, int record_length, int head_offset, long s, long count);
