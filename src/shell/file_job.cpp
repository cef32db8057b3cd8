// The data file job: the file name, opening NAME.spc or preparing a new one, the kind check, the
// screen with the header fields, the set-up screen of the job and its key bar, confirmation,
// saving the headers, running the job. A new file is made only when its set-up is saved.
#include "shell/file_job.h"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "attributes/attribute_chart.h"
#include "attributes/attribute_setup.h"
#include "datafile/block_io.h"
#include "datafile/file_lock.h"
#include "datafile/file_replace.h"
#include "datafile/sample_io.h"
#include "entry/attributes_entry.h"
#include "entry/variables_entry.h"
#include "entry/variables_setup.h"
#include "maintenance/ascii_exchange.h"
#include "pc/dos.h"
#include "reports/data_listing.h"
#include "shell/settings.h"
#include "ui/globals.h"
#include "ui/keybar.h"
#include "ui/keyboard_input.h"
#include "ui/messages.h"
#include "ui/screen.h"
#include "ui/window.h"
#include "variables/chart_screen.h"
#include "variables/process_study.h"

namespace {

constexpr int HELP_LINE_SAVING = 3;
constexpr int HELP_LINE_HEADER = 10;
constexpr int HELP_HEADER_ENTER_DATA = 32;
constexpr int HELP_HEADER_IMPORT = 57;
constexpr int HEADER_LABEL_CHARS = 10;
constexpr int FIRST_SETUP_FIELD = 7;
constexpr int SHOWN_KEYS[10] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 1};  // F1, F10
constexpr int LOWEST_MOVE = -9;  // moves below it are key codes

// What one job works on: the open file, both headers and the set-up values of the screens.
struct FileJob {
    int kind = 0, job = 0, output = 0;
    std::string name;  // the DOS name of NAME.spc
    pc::DosFile* file = nullptr;
    bool file_is_new = false;  // then `file` is its replacement until the save puts it in place
    SpcFileHeader header{};
    VariablesHeader variables{};
    AttributesHeader attributes{};
    int start_group = 1;
    int end_group = 0;
    int cells = 20;
    int chart_type = 0;  // variables chart type, or in the process study the sigma source
    AttributeSetup attribute_setup{};
    Window frame{};
    DataFileLock lock{};
    std::vector<uint8_t> stored_headers;  // both headers as an existing file holds them
};

// Holds an existing file against other programs for the job: shared for PRINT DATA, which only
// reads (unless its set-up changes the headers), exclusive for every other job. A new file is
// locked once it is made. false after the message.
bool lock_job_file(FileJob& state) {
    if (state.file_is_new) return true;
    return lock_data_file(state.file, current_file_stem(), state.job != JOB_PRINT_DATA, state.lock);
}

// Runs the job after PgDn (or, for the import, after either key) and Y; the job may change
// the kind header in memory, which is written back afterwards.
void run_job(FileJob& state) {
    switch (state.kind * 100 + state.job) {
        case KIND_VARIABLES * 100 + JOB_IMPORT_ASCII:
            import_variables_ascii(state.file, state.variables);
            break;
        case KIND_ATTRIBUTES * 100 + JOB_IMPORT_ASCII:
            import_attributes_ascii(state.file, state.attributes);
            break;
        case KIND_VARIABLES * 100 + JOB_ENTER_DATA:
            enter_variables_data(state.file, state.header, state.variables);
            break;
        case KIND_VARIABLES * 100 + JOB_CHART_DATA:       // variables chart, shown or printed
            show_variables_chart(state.file, state.header, state.variables, state.chart_type,
                                 state.start_group, state.end_group, state.output,
                                 g_calc_means, g_grid);
            break;
        case KIND_ATTRIBUTES * 100 + JOB_ENTER_DATA:
            enter_attributes_data(state.file, state.attribute_setup.chart_type, state.header,
                                  state.attributes);
            break;
        case KIND_ATTRIBUTES * 100 + JOB_CHART_DATA: {     // attribute chart, shown or printed
            const AttributeSetup& setup = state.attribute_setup;
            run_attribute_chart(state.file, state.header, state.attributes, setup.chart_type,
                                setup.first, setup.last, state.output, g_calc_means, g_avg_n,
                                setup.selected_defect, g_grid);
            break;
        }
        case KIND_VARIABLES * 100 + JOB_PROCESS_STUDY:    // process study, shown or printed
            show_process_study(state.file, state.header, state.variables, state.chart_type,
                               state.cells, state.start_group, state.end_group, state.output);
            break;
        case KIND_VARIABLES * 100 + JOB_PRINT_DATA:
            list_variables_data(state.file, state.header, state.variables, state.start_group,
                                state.end_group);
            break;
        case KIND_ATTRIBUTES * 100 + JOB_PRINT_DATA:
            list_attributes_data(state.file, state.header, state.attributes,
                                 state.attribute_setup.first, state.attribute_setup.last);
            break;
        default:
            assert(false && "a job the menus do not offer");
    }
    // The printer's failures are told when the program ends.
    if (state.output == DEST_PRINTER) pc::printer_end_job();
}

struct JobTitle {
    int job;
    const char* title;
};
constexpr JobTitle JOB_TITLES[] = {
    {JOB_ENTER_DATA, "ENTER DATA"},   {JOB_IMPORT_ASCII, "ASCII -> VARDEK"},
    {JOB_PRINT_DATA, "PRINT DATA"},   {JOB_CHART_DATA, "CHART DATA"},
    {JOB_PROCESS_STUDY, "PROCESS STUDY"},
};

const char* job_title(int job) {
    for (const JobTitle& entry : JOB_TITLES)
        if (entry.job == job) return entry.title;
    assert(false && "job without a title");
    return "";
}

bool edits_header_fields(int job) { return job == JOB_ENTER_DATA || job == JOB_IMPORT_ASCII; }

// The field the cursor starts on, and comes back to after N to the confirmation.
int first_field(int kind, int job) {
    if (edits_header_fields(job)) return 1;
    if (job == JOB_PRINT_DATA) return kind == KIND_VARIABLES ? 13 : SETUP_FIELD_FIRST;
    return FIRST_SETUP_FIELD;
}

int initial_chart_type(int kind, int job) {
    if (kind == KIND_ATTRIBUTES) return CHART_P;
    return job == JOB_CHART_DATA ? 2 : 1;
}

void move_to(int row, int col) { cursor_ctl(row, col, CUR_SET); }

void put_at(int row, int col, const char* text) {
    move_to(row, col);
    put_string(text);
}

// Text on a reversed field of `cells` cells.
void put_reversed(int row, int col, int cells, const char* text) {
    move_to(row, col);
    mark_cells(cells, MARK_REVERSE);
    put_string(text);
}

// Reads both headers of an existing file, refusing another kind and a damaged header: 0, or
// -1 after the message.
int read_headers(FileJob& state) {
    DataFileHeaders headers{};
    int found = read_data_file_headers(state.file, state.kind, headers);
    if (found < 0) return -1;
    assert(found == state.kind);
    state.header = headers.file;
    state.variables = headers.variables;
    state.attributes = headers.attributes;
    return 0;
}

using HeaderBytes = std::vector<uint8_t>;

// The kind header as it is stored at offset 482.
HeaderBytes kind_header_bytes(const FileJob& state) {
    if (state.kind == KIND_VARIABLES) {
        VariablesHeaderBytes bytes = encode_variables_header(state.variables);
        return {bytes.begin(), bytes.end()};
    }
    AttributesHeaderBytes bytes = encode_attributes_header(state.attributes);
    return {bytes.begin(), bytes.end()};
}

// Both headers as they start the file: the common header, then the kind header.
HeaderBytes header_bytes(const FileJob& state) {
    SpcFileHeaderBytes common = encode_spc_file_header(state.header);
    HeaderBytes bytes(common.begin(), common.end());
    HeaderBytes kind = kind_header_bytes(state);
    bytes.insert(bytes.end(), kind.begin(), kind.end());
    static_assert(KIND_HEADER_OFFSET == SPC_FILE_HEADER_SIZE);
    return bytes;
}

// Saves the accepted set-up: both headers in one write, so that a save that fails leaves the
// old headers and never half of them. A new file comes into being only here, whole (its
// replacement is put in place), and is opened for the job. 0, or -1 after the one message.
int save_headers(FileJob& state) {
    const HeaderBytes bytes = header_bytes(state);
    if (!state.file_is_new) {
        if (bytes == state.stored_headers) return 0;  // nothing to put back: still a reader
        if (!lock_for_writing(state.file, current_file_stem(), state.lock)) return -1;
        return write_block(state.file, bytes.data(), bytes.size(), 0, 1) == 0 ? commit_writes(state.file) : -1;
    }
    pc::DosFile* replacement = state.file;
    state.file = create_file_from(replacement, state.name, bytes.data(), bytes.size());
    if (!state.file) return -1;
    return lock_data_file(state.file, current_file_stem(), LOCK_WRITER, state.lock) ? 0 : -1;
}

// Closes the data file after a save, its last writes flushed; a failing flush or close may
// have lost what was written, and is reported unless the save has already reported its failure.
void close_saved_file(FileJob& state, bool report) {
    release_data_file(state.lock);
    if (!state.file) return;
    const bool flushed = pc::dos_commit(state.file) == 0;
    if ((pc::dos_close(state.file) != 0 || !flushed) && report) show_error(ERR_WRITE);
    state.file = nullptr;
}

// The key bar of the set-up screen: F1 and F10, then the keys the job offers.
void draw_job_key_bar(const FileJob& state) {
    draw_key_bar(SHOWN_KEYS);
    bool variables = state.kind == KIND_VARIABLES;
    if (state.job == JOB_CHART_DATA) {
        int manual_scale = variables ? state.variables.manual_scale : state.attributes.manual_scale;
        put_key_toggle(9, "F2 CALC", g_calc_means != 0);
        put_key_toggle(25, "F4 SCAL", manual_scale != 0);
        if (!variables) put_key_toggle(33, "F5 AVGn", g_avg_n != 0);
        put_key_toggle(41, "F6 GRID", g_grid != 0);
    } else if (state.job == JOB_PROCESS_STUDY) {
        put_key_toggle(25, "F4 SCAL", g_histogram_limits.hist_manual != 0);
    }
    if (state.output == DEST_PRINTER) {
        if (state.job == JOB_CHART_DATA) put_at(25, 17, g_label_by_number ? "F3 NUM " : "F3 TIME");
    } else if (state.job != JOB_ENTER_DATA && state.job != JOB_PRINT_DATA &&
               state.job != JOB_IMPORT_ASCII) {
        put_at(25, 17, "F3 SCRN");
    }
}

// The whole screen: frame, name, title, key bar, header fields and the set-up screen.
void draw_job_screen(FileJob& state) {
    const ColourTriple& colours = g_settings.colours[COL_DATA_ENTRY];
    g_text_fg = colours.text_fg;
    g_text_bg = colours.text_bg;
    clear_screen();
    state.frame = Window{2, 1, 22, 80, colours.text_fg, colours.text_bg, 0, colours.frame_fg,
                         colours.text_bg, BOX_SINGLE_H_DOUBLE_V};
    draw_box(state.frame);

    char name[16];
    std::snprintf(name, sizeof name, "%.*s.SPC",
                  static_cast<int>(strnlen(g_settings.file_name, 8)), g_settings.file_name);
    put_reversed(1, 33, 12, name);
    draw_job_key_bar(state);
    put_reversed(1, 1, 15, job_title(state.job));
    if (state.output == DEST_PRINTER) put_reversed(1, 60, 14, "PRINTER OUTPUT");

    show_header_fields(state.header, state.job);
    if (state.kind == KIND_VARIABLES) {
        show_variables_setup(state.job, state.chart_type, state.file_is_new, state.start_group,
                             state.end_group, state.cells, state.variables);
    } else {
        const AttributeSetup& setup = state.attribute_setup;
        draw_attribute_setup(state.job, setup.chart_type, setup.first, setup.last,
                             state.attributes);
    }
    set_cursor_shape(CURSOR_LINE);
}

// One visit to the set-up screen of the job from `field` (7 and up).
int edit_setup(FileJob& state, int field) {
    if (state.kind == KIND_VARIABLES) {
        int next = edit_variables_setup(field, state.job, state.output, &state.chart_type,
                                        state.file_is_new, &state.start_group, &state.end_group,
                                        &state.cells, &g_grid, &state.variables, &g_calc_means);
        set_individuals_mark(state.chart_type, state.variables, state.header);
        return next;
    }
    if (state.job == JOB_PRINT_DATA) field = SETUP_FIELD_FIRST;
    return edit_attribute_setup(field, state.attribute_setup, state.attributes);
}

int validate_setup(FileJob& state, int* field) {
    if (state.kind == KIND_VARIABLES)
        return validate_variables_setup(field, state.job, state.start_group, state.end_group,
                                        state.cells, state.variables);
    return validate_attribute_setup(field, state.job, state.attribute_setup.first,
                                    state.attribute_setup.last, state.attributes);
}

// The field loop: the key code that accepted the set-up (F10 or PgDn), or ESC.
int run_setup(FileJob& state) {
    int field = first_field(state.kind, state.job);
    for (;;) {
        if (field >= 1 && field <= HEADER_FIELDS) {
            field = edits_header_fields(state.job)
                        ? edit_header_fields(field, state.job, state.header)
                        : FIRST_SETUP_FIELD;
        } else if (field >= FIRST_SETUP_FIELD) {
            field = edit_setup(state, field);
        } else if (field == CODE_ESC) {
            return CODE_ESC;
        } else if (field == CODE_F10 || field == CODE_PGDN) {
            int code = field;
            if (!validate_setup(state, &field)) continue;
            if (ask(ASK_CORRECT)) return code;
            field = first_field(state.kind, state.job);
            draw_job_screen(state);
        } else {
            assert(false && "a set-up screen handed back an unknown code");
            field = first_field(state.kind, state.job);
        }
    }
}

// Opens NAME.spc, or prepares to create it for the jobs that may: false after the message.
bool open_data_file(FileJob& state) {
    std::size_t length = strnlen(g_settings.file_name, 8);
    std::string name(g_settings.file_name, length);
    state.name = data_file_name(name.c_str(), "spc");
    // A name without its first part is no DOS file name: nothing to open or create.
    if (name.empty()) {
        show_error(ERR_SPC_OPEN);
        return false;
    }
    bool exists = pc::dos_exists(state.name);
    if (pc::dos_critical_error()) {
        show_error(ERR_DOS_IO);
        return false;
    }
    if (!exists && !edits_header_fields(state.job)) {
        show_error(ERR_SPC_OPEN);
        set_cursor_shape(CURSOR_HIDDEN);
        return false;
    }
    // A new file is written whole when the set-up is saved; until then only its replacement
    // exists (NAME.$$$, file_replace.h), so that no way of leaving the job leaves an empty
    // NAME.spc behind, and a name that cannot be created is still refused here.
    state.file = exists ? pc::dos_open(state.name, pc::OpenMode::read_write)
                        : pc::dos_open_replacement(state.name);
    if (!state.file) {
        show_error(pc::dos_critical_error() ? ERR_DOS_IO : ERR_SPC_OPEN);
        return false;
    }
    state.file_is_new = !exists;
    return true;
}

// Both headers: the new-file values, or the file's own when they can be used.
bool load_headers(FileJob& state) {
    if (state.file_is_new) {
        state.header = new_spc_file_header(state.kind);
        state.variables = new_variables_header();
        state.attributes = new_attributes_header();
    } else if (read_headers(state) != 0) {
        return false;
    } else {
        state.stored_headers = header_bytes(state);
    }
    if (state.kind == KIND_VARIABLES) {
        state.end_group = state.variables.reading_count / state.variables.sample_size;
        g_individuals = state.header.type_mark == -1 ? 1 : 0;
    } else {
        state.end_group = state.attributes.group_count;
    }
    return true;
}

// Ends a job that saved nothing: a new file is never made. An existing file has only been
// read, so its close cannot lose anything.
void abandon(FileJob& state) {
    release_data_file(state.lock);
    if (state.file_is_new)
        discard_replacement(state.file);
    else
        pc::dos_close(state.file);
    state.file = nullptr;
    set_cursor_shape(CURSOR_HIDDEN);
}

// A header field's screen place: rows 3, 5, 7, values at columns 18 and 55.
int header_row(int field) { return 3 + 2 * ((field - 1) / 2); }
int header_value_col(int field) { return 18 + 37 * ((field - 1) % 2); }

}  // namespace

void set_individuals_mark(int chart_type, const VariablesHeader& header, SpcFileHeader& file_header) {
    bool individuals = chart_type != 2 && header.sample_size == 1;
    file_header.type_mark = static_cast<int16_t>(individuals ? -1 : 1);
    g_individuals = individuals ? 1 : 0;
}

void show_header_fields(const SpcFileHeader& header, int job) {
    bool editable = edits_header_fields(job);
    for (int field = 1; field <= HEADER_FIELDS; ++field) {
        const char* label = g_settings.header_labels[field - 1];
        char text[HEADER_LABEL_CHARS + 4];
        std::snprintf(text, sizeof text, "%-10.*s-->",
                      static_cast<int>(strnlen(label, HEADER_LABEL_CHARS)), label);
        int row = header_row(field), col = header_value_col(field);
        put_at(row, col - 15, text);
        const char* value = header.header_values[field - 1];
        char shown[HEADER_VALUE_CHARS + 1];
        std::snprintf(shown, sizeof shown, "%.*s",
                      static_cast<int>(strnlen(value, HEADER_VALUE_CHARS)), value);
        move_to(row, col);
        if (editable) mark_cells(HEADER_VALUE_CHARS, MARK_REVERSE);
        put_string(shown);
    }
}

int edit_header_fields(int field, int job, SpcFileHeader& header) {
    assert(field >= 1 && field <= HEADER_FIELDS);
    static constexpr int END_KEYS[] = {KEY_ENTER, KEY_RIGHT, KEY_LEFT, KEY_DOWN, KEY_UP,
                                       KEY_ESC,   KEY_PGUP,  KEY_F10,  KEY_PGDN, KEY_F1, 0};
    // Moves by the key that ended the input, parallel to END_KEYS: relative, or a key code.
    static constexpr int MOVES[] = {+1, +1, -1, +2, -2, CODE_ESC, CODE_ESC, CODE_F10, CODE_PGDN, 0};
    int help_topic = job == JOB_IMPORT_ASCII ? HELP_HEADER_IMPORT : HELP_HEADER_ENTER_DATA;
    Window frame{2, 1, 22, 80, g_settings.colours[COL_DATA_ENTRY].text_fg,
                 g_settings.colours[COL_DATA_ENTRY].text_bg, 0,
                 g_settings.colours[COL_DATA_ENTRY].frame_fg,
                 g_settings.colours[COL_DATA_ENTRY].text_bg, BOX_SINGLE_H_DOUBLE_V};
    show_help_line(frame, HELP_LINE_HEADER);
    for (;;) {
        move_to(header_row(field), header_value_col(field));
        int end_key = 0;
        // The value is edited in place: a typed value replaces it, an empty entry keeps it.
        input_line(HEADER_VALUE_CHARS, header.header_values[field - 1], &end_key, END_KEYS);
        int i = 0;
        while (END_KEYS[i] && END_KEYS[i] != end_key) ++i;
        assert(END_KEYS[i]);
        int move = MOVES[i];
        if (end_key == KEY_F1) {
            show_help(help_topic);
            continue;
        }
        if (move < LOWEST_MOVE) return move;
        field += move;
        if (field < 1) field = 1;
        if (field > HEADER_FIELDS) return FIRST_SETUP_FIELD;
    }
}

int run_file_job(int kind, int job, int output) {
    assert(output == DEST_SCREEN || output == DEST_PRINTER);
    FileJob state;
    state.kind = kind;
    state.job = job;
    state.output = output;
    state.chart_type = initial_chart_type(kind, job);

    pc::dos_clear_critical_error();
    const ScreenSettingsCopy screen_settings = copy_screen_settings();
    if (kind == KIND_VARIABLES) g_histogram_limits.hist_manual = 0;

    int result = CODE_ESC;
    ask(ASK_FILE);
    if (open_data_file(state)) {
        if (!lock_job_file(state) || !load_headers(state)) {
            abandon(state);
        } else {
            state.attribute_setup = AttributeSetup{job, output, CHART_P, state.start_group,
                                                   state.end_group, 0};
            draw_job_screen(state);
            result = run_setup(state);
            if (result == CODE_ESC) {
                abandon(state);
            } else {
                show_help_line(state.frame, HELP_LINE_SAVING);
                // A save that failed runs no job on headers that are not on the disk.
                bool saved = save_headers(state) == 0;
                if (saved && (job == JOB_IMPORT_ASCII || result == CODE_PGDN)) {
                    const HeaderBytes before = kind_header_bytes(state);
                    run_job(state);
                    const HeaderBytes after = kind_header_bytes(state);
                    // The records the job wrote reach the disk before the count over them.
                    if (after != before)
                        saved = lock_for_writing(state.file, current_file_stem(), state.lock) &&
                                commit_writes(state.file) == 0 &&
                                write_block(state.file, after.data(), after.size(),
                                            KIND_HEADER_OFFSET, 1) == 0;
                }
                close_saved_file(state, saved);
                set_cursor_shape(CURSOR_HIDDEN);
            }
        }
    }

    restore_screen_settings(screen_settings);
    return job == JOB_IMPORT_ASCII ? result : 1;
}
