// The Pareto analysis job: opening or creating the Pareto file, the set-up form (dates, data
// source, defect table), gathering from the attributes files, validation, confirmation,
// saving and the chart. The gathering is in pareto_gather.cpp, the chart in pareto_chart.cpp.
#include "attributes/pareto_setup.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <string>

#include "attributes/pareto_chart.h"
#include "attributes/pareto_gather.h"
#include "datafile/block_io.h"
#include "datafile/data_file_names.h"
#include "datafile/file_lock.h"
#include "values/job_codes.h"
#include "datafile/file_replace.h"
#include "datafile/sample_io.h"
#include "pc/dos.h"
#include "shell/install_screens.h"
#include "shell/settings.h"
#include "ui/globals.h"
#include "ui/help_topics.h"
#include "ui/keybar.h"
#include "ui/keyboard_input.h"
#include "ui/messages.h"
#include "ui/screen.h"

namespace {

// Form fields, and the commands the form and the table hand back instead of a field.
constexpr int FIELD_START = 1, FIELD_END = 2, FIELD_KEYBOARD = 3, FIELD_FILES = 4,
              FIELD_ENTER_TABLE = 5, FIELD_IN_TABLE = 6;
constexpr int CMD_QUIT = -27, CMD_SAVE = -68, CMD_CHART = -81, CMD_CHOOSE = -13,
              CMD_SCREEN = -61, CMD_PRINT = -62;

constexpr int HELP_LINE_FORM = 2, HELP_LINE_WAIT = 3;
constexpr int DATE_COL = 14, SOURCE_COL = 42, SOURCE_CELLS = 15, DATE_CELLS = 8;
constexpr int TABLE_TOP = 10, TABLE_BOTTOM = 21;
constexpr int NAME_CELLS = 10, WEIGHT_CELLS = 4, QUANTITY_CELLS = 5, NUMBER_CHARS = 4;
constexpr int KEY_BAR_SHOWN[10] = {1, 0, 0, 1, 0, 0, 0, 0, 0, 1};  // F1, F4, F10
constexpr int CELL_COLUMNS[9] = {4, 16, 22, 30, 42, 48, 56, 68, 74};

// The form's keys with their moves on the date fields and on the source fields: ENTER goes on
// from a date and chooses a source.
constexpr int FORM_KEYS[] = {KEY_ESC, KEY_PGUP, KEY_F1, KEY_F10, KEY_PGDN, KEY_ENTER, KEY_LEFT,
                             KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_F3, KEY_F4, 0};
constexpr int DATE_MOVES[] = {CMD_QUIT, CMD_QUIT, 0, CMD_SAVE, CMD_CHART, 1, -2, 2, -1, 1,
                              CMD_SCREEN, CMD_PRINT};
constexpr int SOURCE_MOVES[] = {CMD_QUIT, CMD_QUIT, 0, CMD_SAVE, CMD_CHART, CMD_CHOOSE, -2, 2,
                                -1, 1, CMD_SCREEN, CMD_PRINT};
constexpr int FORM_MAX_FIELD = 5;

// The table's keys: ENTER and RIGHT go one cell on when every cell is typed, one slot on when
// only the weights are.
constexpr int TABLE_KEYS[] = {KEY_ESC, KEY_PGUP, KEY_F1, KEY_F10, KEY_PGDN, KEY_ENTER,
                              KEY_RIGHT, KEY_LEFT, KEY_UP, KEY_DOWN, KEY_F3, KEY_F4, 0};
constexpr int KEYBOARD_TABLE_MOVES[] = {CMD_QUIT, CMD_QUIT, 0, CMD_SAVE, CMD_CHART, 1, 1, -1,
                                        -9, 9, CMD_SCREEN, CMD_PRINT};
constexpr int FILES_TABLE_MOVES[] = {CMD_QUIT, CMD_QUIT, 0, CMD_SAVE, CMD_CHART, 3, 3, -3,
                                     -9, 9, CMD_SCREEN, CMD_PRINT};

enum CellKind { CELL_NAME = 0, CELL_WEIGHT = 1, CELL_QUANTITY = 2 };
constexpr int CELL_HELP[3] = {HELP_PARETO_DEFECT_NAME, HELP_PARETO_WEIGHT, HELP_PARETO_QUANTITY};

// One visit to the job.
struct ParetoVisit {
    int output = DEST_SCREEN;
    std::string name;  // the DOS name of the Pareto file
    pc::DosFile* file = nullptr;
    bool created = false;
    SpcFileHeader header{};
    ParetoBlock block{};
    int source = SOURCE_KEYBOARD;
    bool defects_gathered = false, table_drawn = false;
    int table_source = SOURCE_KEYBOARD;  // the source the table on the screen was drawn for
    DateValue gathered_start{}, gathered_end{};  // the range the gathered counts belong to
    Window frame{};
    DataFileLock lock{};  // the Pareto file held against other programs while the job runs
};

void move_to(int row, int col) { cursor_ctl(row, col, CUR_SET); }

void put_at(int row, int col, const char* text) {
    move_to(row, col);
    put_string(text);
}

void mark_at(int row, int col, int cells, int how = MARK_REVERSE) {
    move_to(row, col);
    mark_cells(cells, how);
}

Window form_window() {
    const ColourTriple& c = g_settings.colours[COL_DATA_ENTRY];
    return Window{2, 1, 22, 80, c.text_fg, c.text_bg, 0, c.frame_fg, c.text_bg,
                  BOX_SINGLE_H_DOUBLE_V};
}

std::string current_file_name() {
    return std::string(g_settings.file_name, strnlen(g_settings.file_name, 8));
}

bool same_date(DateValue a, DateValue b) { return compare_dates(a, b) == 0; }

// --- the form -------------------------------------------------------------------------------

int slot_row(int slot) { return TABLE_TOP + slot / 3; }
int slot_col(int slot) { return 4 + 26 * (slot % 3); }

void draw_pareto_table(const ParetoBlock& block, int source) {
    for (int i = 0; i < PARETO_MAX_ENTRIES; ++i) {
        const int row = slot_row(i), col = slot_col(i);
        if (source == SOURCE_KEYBOARD) {
            mark_at(row, col, NAME_CELLS);
            mark_at(row, col + 12, WEIGHT_CELLS);
            mark_at(row, col + 18, QUANTITY_CELLS);
        } else if (i < block.entry_count) {
            mark_at(row, col + 12, WEIGHT_CELLS);
        }
    }
    for (int i = 0; i < block.entry_count; ++i) {
        const ParetoEntry& entry = block.entries[i];
        char text[40];
        std::snprintf(text, sizeof text, "%-10.*s  %-4d  %-5ld",
                      static_cast<int>(strnlen(entry.name, NAME_CELLS)), entry.name,
                      entry.weight, static_cast<long>(entry.quantity));
        put_at(slot_row(i), slot_col(i), text);
    }
}

// The table drawn again from an empty area (its marks and old rows gone).
void redraw_pareto_table(const ParetoBlock& block, int source) {
    const Window frame = form_window();
    for (int row = TABLE_TOP; row <= TABLE_BOTTOM; ++row) {
        move_to(row, frame.left + 1);
        put_chars(frame.right - frame.left - 1, ' ', frame.text_fg, frame.text_bg);
    }
    draw_pareto_table(block, source);
}

// The table shown for the list in memory and the current source: drawn on the empty area the
// first time, drawn again from an empty area once it stands on the screen.
void show_defect_table(ParetoVisit& visit) {
    if (visit.table_drawn)
        redraw_pareto_table(visit.block, visit.source);
    else
        draw_pareto_table(visit.block, visit.source);
    visit.table_drawn = true;
    visit.table_source = visit.source;
}

void draw_pareto_form(const ParetoVisit& visit) {
    draw_box(visit.frame);
    put_at(3, 5, "  DATES INCLUDED");
    put_at(4, 5, "Start:");
    put_at(5, 7, "End:");
    move_to(4, DATE_COL);
    print_date(visit.block.start_date);
    move_to(5, DATE_COL);
    print_date(visit.block.end_date);
    put_at(3, 38, "    SOURCE OF DATA");
    put_at(4, SOURCE_COL, "Keyboard Entry");
    put_at(5, SOURCE_COL, "Attribute Files");
    for (int col : {4, 30, 56}) put_at(8, col, "  Defect   Weight Quant.");
}

void draw_form(ParetoVisit& visit) {
    visit.defects_gathered = false;
    visit.table_drawn = false;
    const ColourTriple& colours = g_settings.colours[COL_DATA_ENTRY];
    g_text_fg = colours.text_fg;
    g_text_bg = colours.text_bg;
    visit.frame = form_window();
    clear_screen();
    // Texts written later into marked cells appear reversed: the text services keep a cell's
    // colours.
    mark_at(4, DATE_COL, DATE_CELLS);
    mark_at(5, DATE_COL, DATE_CELLS);
    mark_at(4 + visit.source, SOURCE_COL, SOURCE_CELLS);
    draw_pareto_form(visit);

    mark_at(1, 1, 15);
    put_string("PARETO ANALYSIS");
    mark_at(1, 35, 8);
    char name[16];
    std::snprintf(name, sizeof name, "%8s", current_file_name().c_str());
    put_string(name);

    draw_key_bar(KEY_BAR_SHOWN);
    if (visit.output == DEST_PRINTER) {
        mark_at(1, 60, 14);
        put_string("PRINTER OUTPUT");
    } else {
        put_at(25, 17, "F3 SCRN");
        mark_at(25, 20, 4);
    }
    // A list kept in the file is shown at once: an existing file never looks empty.
    if (visit.block.entry_count > 0) show_defect_table(visit);
    show_help_line(visit.frame, HELP_LINE_FORM);
}

// F3 and F4 of the form and the table: true when `code` was one of them.
bool run_function_key(int code) {
    if (code == CMD_SCREEN) {
        set_cursor_shape(CURSOR_HIDDEN);
        set_screen_type();
        set_cursor_shape(CURSOR_HALF);
        return true;
    }
    if (code == CMD_PRINT) {
        print_screen();
        return true;
    }
    return false;
}

int edit_date_field(ParetoVisit& visit, int field) {
    DateValue& date = field == FIELD_START ? visit.block.start_date : visit.block.end_date;
    for (;;) {
        const int row = field + 3;
        DateValue copy = date;
        int end_key = 0;
        move_to(row, DATE_COL);
        while (input_date(&copy, &end_key, FORM_KEYS) != 0) {
            show_error(ERR_DATE);
            move_to(row, DATE_COL);
        }
        date = copy;
        move_to(row, DATE_COL);
        print_date(date);
        const int next = navigate_key(end_key, field, FORM_MAX_FIELD, HELP_PARETO_DATES,
                                      FORM_KEYS, DATE_MOVES);
        if (!run_function_key(next)) return next;
    }
}

void choose_source(ParetoVisit& visit, int field) {
    const int chosen = field - FIELD_KEYBOARD;
    if (visit.source == chosen) return;
    mark_at(4, SOURCE_COL, SOURCE_CELLS);
    mark_at(5, SOURCE_COL, SOURCE_CELLS);
    if (g_text_fg > 7) mark_at(field + 1, SOURCE_COL, SOURCE_CELLS, MARK_BRIGHT);
    visit.source = chosen;
}

int edit_source_field(ParetoVisit& visit, int field) {
    for (;;) {
        move_to(field + 1, SOURCE_COL);
        const int next = navigate_key(0, field, FORM_MAX_FIELD, HELP_PARETO_SOURCE, FORM_KEYS,
                                      SOURCE_MOVES);
        if (next == CMD_CHOOSE)
            choose_source(visit, field);
        else if (!run_function_key(next))
            return next;
    }
}

int edit_pareto_field(ParetoVisit& visit, int field) {
    assert(field >= FIELD_START && field <= FIELD_FILES);
    return field <= FIELD_END ? edit_date_field(visit, field) : edit_source_field(visit, field);
}

// Counts gathered for one range never stand for another: once a date changes after a
// gathering, the counts are cleared, and the next entry into the table gathers afresh.
void drop_counts_of_old_range(ParetoVisit& visit) {
    if (!visit.defects_gathered) return;
    if (same_date(visit.block.start_date, visit.gathered_start) &&
        same_date(visit.block.end_date, visit.gathered_end))
        return;
    for (int i = 0; i < visit.block.entry_count; ++i) visit.block.entries[i].quantity = 0;
    visit.defects_gathered = false;
    if (visit.table_drawn) show_defect_table(visit);
}

// --- the defect table -------------------------------------------------------------------------

int cell_slot(int cell) { return (cell - 1) / 3; }
CellKind cell_kind(int cell) { return static_cast<CellKind>((cell - 1) % 3); }

void edit_cell(ParetoEntry& entry, int cell, int* end_key) {
    move_to(TABLE_TOP + (cell - 1) / 9, CELL_COLUMNS[(cell - 1) % 9]);
    switch (cell_kind(cell)) {
        case CELL_NAME:
            input_line(NAME_CELLS, entry.name, end_key, TABLE_KEYS);
            break;
        case CELL_WEIGHT: {
            long value = entry.weight;
            input_long(NUMBER_CHARS, &value, end_key, TABLE_KEYS);
            entry.weight = static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF));
            break;
        }
        case CELL_QUANTITY: {
            long value = entry.quantity;
            input_long(NUMBER_CHARS, &value, end_key, TABLE_KEYS);
            entry.quantity = static_cast<int32_t>(value);
            break;
        }
    }
}

int edit_pareto_table(ParetoBlock& block, int source) {
    if (source == SOURCE_KEYBOARD) block.entry_count = PARETO_MAX_ENTRIES;
    const int cells = 3 * block.entry_count;
    const int max = cells + 1;
    const int* moves = source == SOURCE_KEYBOARD ? KEYBOARD_TABLE_MOVES : FILES_TABLE_MOVES;
    int result = FIELD_START;
    int cell = source == SOURCE_KEYBOARD ? 1 : 2;
    while (cell <= cells) {
        // With gathered defects only the weights are typed.
        if (source == SOURCE_FILES && cell_kind(cell) != CELL_WEIGHT) {
            ++cell;
            continue;
        }
        int end_key = 0;
        edit_cell(block.entries[cell_slot(cell)], cell, &end_key);
        const int next = navigate_key(end_key, cell, max, CELL_HELP[cell_kind(cell)],
                                      TABLE_KEYS, moves);
        if (run_function_key(next)) continue;
        if (next <= 0) {
            result = next;
            break;
        }
        if (next == max) break;
        // A move longer than the table (down from a short list) wraps to its first cell.
        cell = next > cells ? 1 : next;
    }
    compact_pareto_list(block);
    return result;
}

// --- opening, saving, leaving -----------------------------------------------------------------

// ESC: a new file is never made; an existing one has only been read.
void abandon(ParetoVisit& visit) {
    if (!visit.file) return;
    if (visit.created)
        discard_replacement(visit.file);
    else
        pc::dos_close(visit.file);
    visit.file = nullptr;
}

// Opens the Pareto file, or creates it: false after the message.
bool open_pareto_file(ParetoVisit& visit) {
    const std::string name = current_file_name();
    visit.name = data_file_name(name.c_str(), "spc");
    if (name.empty()) {
        show_error(ERR_SPC_OPEN);
        return false;
    }
    const bool exists = pc::dos_exists(visit.name);
    if (!exists && pc::dos_critical_error()) {
        show_error(ERR_DOS_IO);
        return false;
    }
    // A new file is written whole when the set-up is saved; until then only its replacement
    // exists, so that no way of leaving the job leaves an empty file behind, and a name that
    // cannot be created is still refused here.
    visit.created = !exists;
    visit.file = exists ? pc::dos_open(visit.name, pc::OpenMode::read_write)
                        : pc::dos_open_replacement(visit.name);
    if (!visit.file) {
        show_error(ERR_SPC_OPEN);
        return false;
    }
    if (pc::dos_critical_error()) {
        show_error(ERR_DOS_IO);
        abandon(visit);
        return false;
    }
    return true;
}

// The Pareto file held for writing while the job runs; a new one once it exists. false after
// the message naming it.
bool lock_pareto_file(ParetoVisit& visit) {
    return visit.created || lock_data_file(visit.file, current_file_stem(), LOCK_WRITER, visit.lock);
}

// The header and block of the file, or the new-file values: false after the message.
bool load_pareto_file(ParetoVisit& visit) {
    if (visit.created) {
        visit.header = new_spc_file_header(KIND_PARETO);
        visit.block = new_pareto_block();
        return true;
    }
    DataFileHeaders headers{};
    if (read_data_file_headers(visit.file, KIND_PARETO, headers) != KIND_PARETO) return false;
    visit.header = headers.file;
    visit.block = headers.pareto;
    return true;
}

// Saves the set-up in one write of the whole file, so that a failed save never leaves half of
// it; a new file comes into being only here, whole. The file stays open for the chart. 0, or
// -1 after the one message.
int save_pareto_file(ParetoVisit& visit) {
    show_help_line(visit.frame, HELP_LINE_WAIT);
    std::array<uint8_t, SPC_FILE_HEADER_SIZE + PARETO_BLOCK_SIZE> bytes;
    const SpcFileHeaderBytes header = encode_spc_file_header(visit.header);
    const ParetoBlockBytes block = encode_pareto_block(visit.block);
    std::copy(header.begin(), header.end(), bytes.begin());
    std::copy(block.begin(), block.end(), bytes.begin() + KIND_HEADER_OFFSET);
    if (!visit.created) return write_block(visit.file, bytes.data(), bytes.size(), 0, 1);

    pc::DosFile* replacement = visit.file;
    visit.file = create_file_from(replacement, visit.name, bytes.data(), bytes.size());
    return visit.file ? 0 : -1;
}

// Gathers the defects when the table is entered with the files as the source, once per
// drawing of the form: the field to go on with.
int gather_defects(ParetoVisit& visit, int field) {
    visit.defects_gathered = true;
    visit.gathered_start = visit.block.start_date;
    visit.gathered_end = visit.block.end_date;
    put_at(25, 57, "8");
    mark_at(25, 58, 6);
    put_string(" Info");
    visit.block.entry_count = static_cast<int16_t>(collect_pareto_defects(visit.block));
    if (visit.block.entry_count <= 0) {
        show_error(ERR_NO_DEFECTS);
        field = FIELD_START;
    }
    // The table shows what was gathered, whatever it showed before.
    show_defect_table(visit);
    mark_at(25, 58, 6);
    put_at(25, 57, "       ");
    // The questions took row 24; the form's help line comes back, as after every question.
    show_help_line(visit.frame, HELP_LINE_FORM);
    return field;
}

// The form loop: the command that ended it (CMD_QUIT, or CMD_SAVE / CMD_CHART accepted).
int run_form(ParetoVisit& visit) {
    int field = FIELD_START;
    for (;;) {
        if (field >= FIELD_START && field <= FIELD_FILES) {
            field = edit_pareto_field(visit, field);
            drop_counts_of_old_range(visit);
        }
        if (visit.source == SOURCE_FILES && field == FIELD_ENTER_TABLE && !visit.defects_gathered)
            field = gather_defects(visit, field);
        if (field == FIELD_ENTER_TABLE) {
            if (!visit.table_drawn || visit.table_source != visit.source) show_defect_table(visit);
            field = FIELD_IN_TABLE;
        }
        if (field == FIELD_IN_TABLE) field = edit_pareto_table(visit.block, visit.source);
        if (field >= FIELD_START && field <= FIELD_IN_TABLE) continue;
        if (field == CMD_QUIT) return CMD_QUIT;
        if (field == CMD_SAVE || field == CMD_CHART) {
            const int command = field;
            if (!validate_pareto(visit.block, &field)) continue;
            if (ask(ASK_CORRECT)) return command;
            field = FIELD_START;
            draw_form(visit);
            continue;
        }
        assert(false && "the form handed back an unknown command");
        field = FIELD_START;
    }
}

}  // namespace

void compact_pareto_list(ParetoBlock& block) {
    int count = block.entry_count;
    int k = 0, kept = 0;
    while (k < count) {
        if (block.entries[k].quantity != 0) {
            ++kept;
            ++k;
            continue;
        }
        for (int m = k; m <= count - 2; ++m) {
            ParetoEntry& to = block.entries[m];
            ParetoEntry& from = block.entries[m + 1];
            std::memcpy(to.name, from.name, sizeof to.name);
            to.quantity = from.quantity;
            to.weight = from.weight;
            from.quantity = 0;
        }
        --count;
    }
    block.entry_count = static_cast<int16_t>(kept);
}

int validate_pareto(const ParetoBlock& block, int* field) {
    assert(field);
    int refusal = -1;
    if (compare_dates(block.start_date, block.end_date) > 0) {
        refusal = ERR_DATE_ORDER;
        *field = FIELD_START;
    } else if (block.entry_count <= 0) {
        refusal = ERR_NO_MORE_DATA;
        *field = FIELD_ENTER_TABLE;
    } else {
        refusal = pareto_list_error(block);
        *field = FIELD_ENTER_TABLE;
    }
    if (refusal < 0) return 1;
    show_error(refusal);
    return 0;
}

int run_pareto(int output) {
    assert(output == DEST_SCREEN || output == DEST_PRINTER);
    const ScreenSettingsCopy screen_settings = copy_screen_settings();

    ParetoVisit visit;
    visit.output = output;
    visit.block = new_pareto_block();
    pc::dos_clear_critical_error();
    ask(ASK_FILE);
    if (open_pareto_file(visit)) {
        if (!lock_pareto_file(visit) || !load_pareto_file(visit)) {
            abandon(visit);
        } else {
            set_cursor_shape(CURSOR_HALF);
            draw_form(visit);
            const int command = run_form(visit);
            if (command == CMD_QUIT) {
                abandon(visit);
            } else {
                // F10 saves the set-up, PgDn saves it and charts; the chart runs even when
                // the save failed.
                const bool saved = save_pareto_file(visit) == 0;
                if (saved && visit.created) {
                    visit.created = false;
                    if (!lock_pareto_file(visit)) {
                        pc::dos_close(visit.file);
                        visit.file = nullptr;
                    }
                }
                if (command == CMD_CHART && visit.file) pareto_chart(visit.file, visit.block, output);
                // A failing close may have lost what was written in place.
                if (visit.file && pc::dos_close(visit.file) != 0 && saved) show_error(ERR_WRITE);
                visit.file = nullptr;
            }
        }
    }
    release_data_file(visit.lock);
    set_cursor_shape(CURSOR_HIDDEN);
    restore_screen_settings(screen_settings);
    return 1;
}
