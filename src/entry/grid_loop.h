// The loop both entry grids run over their sample columns: the page and column of the cursor,
// the keys that leave a column for another one, committing the new sample (and the data plot
// after it), turning the pages, inserting and leaving. What differs between the grids (the
// records, their columns and the plot) is the grid's own, as functions of its type:
//   GridMove edit_sample_column(G&)  edits the cursor's column; how it was left
//   int write_page(G&), load_page(G&)  the page's committed samples to or from the file: 0, -1
//   void start_new_sample(G&)         the cursor's column becomes the new sample
//   void count_sample(G&, int)        the file's sample count and the header's, up or down
//   std::vector<uint8_t> kind_header_bytes(const G&)  the kind header as the file stores it
//   int insert_sample(G&)             F6 (through grid_insert_sample): 0, -1 on a failure, 1
//                                     when the file is full
//   void show_plot(G&)                the data plot after a sample was committed (PLOT on)
// and the members file, count (samples committed), page, column, s (the cursor's sample),
// per_page, shape (its GridShape) and extra_key (its key bar's further key, or 0).
#pragma once

#include <cstdint>
#include <vector>

#include "datafile/block_io.h"
#include "datafile/spc_format.h"
#include "entry/entry_grid.h"
#include "ui/globals.h"
#include "ui/keyboard_input.h"
#include "ui/messages.h"

// How the cursor leaves a column.
enum class GridMove { right, left, page_down, page_up, insert, leave, fail };

template <class G>
long grid_first_on_page(const G& g) {
    return grid_page_first(g.page, g.per_page);
}
// Committed samples on the cursor's page.
template <class G>
long grid_committed_on_page(const G& g) {
    const long n = g.count - grid_first_on_page(g) + 1;
    return n < 0 ? 0 : n > g.per_page ? g.per_page : n;
}
template <class G>
bool grid_on_new_sample(const G& g) {
    return g.s == g.count + 1;
}

// The move of a key that leaves the column for another one, or none: true with *move set,
// false for a key of another kind; a key refused where the cursor stands rings the bell and
// gives true with `refused` set. LEFT is refused on sample 1, PgDn on the last page, PgUp on
// page 1, F6 unless the sample is before the last one.
template <class G>
bool grid_key_move(int key, const G& g, GridMove* move, bool* refused) {
    *refused = false;
    switch (key) {
        case KEY_LEFT: *refused = g.s == 1; *move = GridMove::left; return true;
        case KEY_RIGHT: *move = GridMove::right; return true;
        case KEY_PGDN:
            *refused = g.count < long(g.page) * g.per_page;
            *move = GridMove::page_down;
            return true;
        case KEY_PGUP: *refused = g.page == 1; *move = GridMove::page_up; return true;
        case KEY_F6: *refused = g.s >= g.count; *move = GridMove::insert; return true;
        case KEY_F10:
        case KEY_ESC: *move = GridMove::leave; return true;
        default: return false;
    }
}

// AUTO goes off when the cursor moves back.
inline void grid_auto_off(int extra_key) {
    if (!g_auto_mode) return;
    g_auto_mode = 0;
    draw_grid_key_bar(extra_key);
}

// The kind header written at its place and flushed: 0, or -1 after the message.
template <class G>
int grid_write_header(const G& g) {
    const std::vector<uint8_t> bytes = kind_header_bytes(g);
    if (write_block(g.file, bytes.data(), bytes.size(), KIND_HEADER_OFFSET, 1) != 0) return -1;
    return commit_writes(g.file);
}

// The new sample becomes part of the file: its record was written when it was completed, the
// header's count follows now, once the record is on the disk, so that a power cut never leaves
// a count over a record that did not arrive. When the count cannot be written the sample is not
// counted: the record beyond the count is ignored, as if it had never been written.
template <class G>
int grid_commit(G& g) {
    if (commit_writes(g.file) != 0) return -1;
    count_sample(g, +1);
    if (grid_write_header(g) == 0) return 0;
    count_sample(g, -1);
    return -1;
}

// To the next or the previous page: 0 or -1. Forward the cursor goes to the first sample of a
// full page, else to the new sample after the last; back, to the page's last column.
template <class G>
int grid_turn_page(G& g, int direction) {
    if (write_page(g) != 0) return -1;
    g.page += direction;
    if (load_page(g) != 0) return -1;
    if (direction > 0) {
        const bool full = g.count >= long(g.page) * g.per_page;
        g.column = full ? 1 : int(g.count - grid_first_on_page(g)) + 2;
    } else {
        g.column = g.per_page;
    }
    g.s = grid_first_on_page(g) + g.column - 1;
    if (grid_on_new_sample(g)) start_new_sample(g);
    return 0;
}

// F6: the record `fresh` (its head at head_offset) put in front of the cursor's sample, the
// records from it on moved one later with their numbers, the header counting it, the page
// drawn again. 0, -1 on a failure, 1 when the file is now full ("Maximum file size reached.").
template <class G>
int grid_insert_sample(G& g, const std::vector<uint8_t>& fresh, int head_offset) {
    if (write_page(g) != 0) return -1;
    // Written with the moved records: the header's count includes the inserted sample.
    count_sample(g, +1);
    const std::vector<uint8_t> header = kind_header_bytes(g);
    if (grid_insert_record(g.file, header.data(), int(header.size()), fresh.data(),
                           int(fresh.size()), head_offset, g.s, g.count - 1) != 0) {
        count_sample(g, -1);
        return -1;
    }
    if (g.count >= MAX_SAMPLES) {
        show_error(ERR_MAX_FILE_SIZE);
        return 1;
    }
    return load_page(g);
}

// The grid until F10 or ESC (0), the sample limit (0, after "Maximum file size reached.") or a
// failure (-1, reported).
template <class G>
int run_entry_grid(G& g) {
    for (;;) {
        switch (edit_sample_column(g)) {
            case GridMove::fail: return -1;
            case GridMove::leave: return write_page(g);
            case GridMove::right:
                if (grid_on_new_sample(g)) {
                    if (grid_commit(g) != 0) return -1;
                    if (g.count >= MAX_SAMPLES) {
                        show_error(ERR_MAX_FILE_SIZE);
                        return write_page(g);
                    }
                    // With PLOT on, the samples so far are charted from the disk. The chart
                    // writes its deletion marks (F5) there at once: the page is taken back
                    // from the file, so that writing it later keeps them.
                    if (g_plot_mode) {
                        if (write_page(g) != 0) return -1;
                        show_plot(g);
                        if (load_page(g) != 0) return -1;
                    }
                }
                if (g.column == g.per_page) {
                    if (grid_turn_page(g, +1) != 0) return -1;
                } else {
                    ++g.column;
                    ++g.s;
                    if (grid_on_new_sample(g)) start_new_sample(g);
                }
                break;
            case GridMove::left:
                // A new sample left before it was completed is dropped.
                if (grid_on_new_sample(g)) clear_sample_column(g.column, g.shape);
                grid_auto_off(g.extra_key);
                if (g.column == 1) {
                    if (grid_turn_page(g, -1) != 0) return -1;
                } else {
                    --g.column;
                    --g.s;
                }
                break;
            case GridMove::page_down:
                if (grid_turn_page(g, +1) != 0) return -1;
                break;
            case GridMove::page_up:
                if (grid_turn_page(g, -1) != 0) return -1;
                grid_auto_off(g.extra_key);
                break;
            case GridMove::insert: {
                const int inserted = insert_sample(g);
                if (inserted != 0) return inserted < 0 ? -1 : 0;
                break;
            }
        }
    }
}
