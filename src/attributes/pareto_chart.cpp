// The Pareto chart and table: the ranking by weighted count with its "All  Other" row, the
// scale and the name labels, the bar chart on the screen and in the printer bitmap, and the
// table of totals and percentages in the F8 window or on the printer.
#include "attributes/pareto_chart.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

#include "datafile/file_job.h"
#include "reports/report_heading.h"
#include "shell/settings.h"
#include "ui/keyboard_input.h"
#include "ui/messages.h"
#include "ui/popup.h"
#include "ui/screen.h"

namespace {

constexpr int NAME_CHARS = 10;
constexpr double SHOWN_SHARE = 0.999;  // rows are shown until they cover this share
constexpr int LAST_DEFECT_ROW = 8;     // the ninth row; "All  Other" may follow it
constexpr const char* ALL_OTHER = "All  Other";

int entries_in_use(const ParetoBlock& block) {
    return std::clamp<int>(block.entry_count, 0, PARETO_MAX_ENTRIES);
}

int64_t weighted_count(const ParetoEntry& entry) {
    return int64_t(entry.weight) * int64_t(entry.quantity);
}

void set_name(ParetoBar& row, const char* name, std::size_t most) {
    const std::size_t length = strnlen(name, std::min(most, sizeof row.name - 1));
    std::memset(row.name, 0, sizeof row.name);
    std::memcpy(row.name, name, length);
}

// Each shown row takes 7 characters on both label lines: the first five characters of its
// name on the first, and, for a longer name, a hyphen there and the rest on the second.
void add_labels(ParetoResult& result, const char* name) {
    const std::string text(name);
    result.label_line1 += " " + text.substr(0, 5);
    if (text.size() > 5) {
        result.label_line1 += "-";
        result.label_line2 += " " + text.substr(5) + std::string(11 - text.size(), ' ');
    } else {
        result.label_line1 += std::string(6 - text.size(), ' ');
        result.label_line2 += std::string(7, ' ');
    }
}

std::string file_name() {
    return std::string(g_settings.file_name, strnlen(g_settings.file_name, 8));
}

std::string title_of(const ParetoBlock& block) {
    char start[9], end[9];
    format_date(block.start_date.month, block.start_date.day, block.start_date.year, start);
    format_date(block.end_date.month, block.end_date.day, block.end_date.year, end);
    char title[100];
    std::snprintf(title, sizeof title, "                   PARETO ANALYSIS FOR %-8s: %s to %s",
                  file_name().c_str(), start, end);
    return title;
}

}  // namespace

int pareto_list_error(const ParetoBlock& block) {
    int64_t total = 0;
    for (int i = 0; i < entries_in_use(block); ++i) {
        const int64_t weighted = weighted_count(block.entries[i]);
        if (weighted < 0 || weighted > std::numeric_limits<int32_t>::max()) return ERR_INVALID_ENTRY;
        total += weighted;
    }
    if (total > std::numeric_limits<int32_t>::max()) return ERR_INVALID_ENTRY;
    return total == 0 ? ERR_NO_DEFECTS : -1;
}

ParetoResult rank_pareto(const ParetoBlock& block, int ymax) {
    assert(pareto_list_error(block) < 0);
    ParetoResult result;
    result.count = entries_in_use(block);
    const int n = result.count;
    for (int i = 0; i < n; ++i) {
        ParetoBar& row = result.rows[i];
        set_name(row, block.entries[i].name, NAME_CHARS);
        row.weighted = static_cast<int32_t>(weighted_count(block.entries[i]));
        result.total += row.weighted;
    }
    // The exchange sort decides the order of equal counts.
    for (int i = 0; i + 1 < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (result.rows[i].weighted < result.rows[j].weighted)
                std::swap(result.rows[i], result.rows[j]);

    const double total = static_cast<float>(result.total);
    float cum = 0.0f;
    int64_t cum_weighted = 0;
    for (int k = 0; k < n; ++k) {
        ParetoBar& row = result.rows[k];
        row.fraction = static_cast<float>(static_cast<float>(row.weighted) / total);
        cum += row.fraction;
        cum_weighted += row.weighted;
        result.shown = k + 1;
        if (cum >= SHOWN_SHARE) break;
        if (k == LAST_DEFECT_ROW) {
            ParetoBar& other = result.rows[k + 1];
            set_name(other, ALL_OTHER, NAME_CHARS);
            other.weighted = static_cast<int32_t>(result.total - cum_weighted);
            other.fraction = static_cast<float>(1.0 - cum);
            result.shown = k + 2;
            break;
        }
    }

    const float largest = result.rows[0].fraction;
    result.scale = static_cast<uint16_t>(static_cast<double>(largest) * 10000.0);
    result.label_line1 = "Defect  ";
    result.label_line2 = "Name:   ";
    for (int k = 0; k < result.shown; ++k) {
        ParetoBar& row = result.rows[k];
        add_labels(result, row.name);
        const float ratio = row.fraction / largest;
        row.bar_height = static_cast<int16_t>(static_cast<float>(ymax) * ratio);
    }
    result.title = title_of(block);
    return result;
}

void write_pareto_table(int output, const ParetoResult& result) {
    const bool printer = output == DEST_PRINTER;
    if (printer) {
        print_report_preamble();
        printer_put_string(("\t\t\tPareto Analysis for " + file_name() + "\n\n").c_str());
    }
    const ColourTriple& colours = g_settings.colours[COL_FILE_INFO];
    // A line of the table: on the printer after two tabs, on the screen at its row.
    auto put_line = [&](int row, const std::string& line) {
        if (printer) {
            printer_put_string(("\t\t" + line).c_str());
            return;
        }
        cursor_ctl(row, 12, CUR_SET);
        put_string_colour(line.substr(0, line.size() - 1).c_str(), colours.text_fg, colours.text_bg);
    };
    put_line(2, "  Defect   Total   Cum-Tot Percent Cum-%\n");
    int64_t cum_weighted = 0;
    float cum = 0.0f;
    for (int i = 0; i < result.shown; ++i) {
        const ParetoBar& row = result.rows[i];
        cum_weighted += row.weighted;
        cum += row.fraction;
        char line[80];
        std::snprintf(line, sizeof line, "%-10s  %6ld  %6ld  %5.2f  %5.2f\n", row.name,
                      static_cast<long>(row.weighted), static_cast<long>(cum_weighted),
                      static_cast<double>(row.fraction) * 100.0, static_cast<double>(cum) * 100.0);
        put_line(i + 3, line);
    }
}

void show_pareto_table(const ParetoResult& result) {
    const ColourTriple& c = g_settings.colours[COL_FILE_INFO];
    const Window win{1, 10, static_cast<int16_t>(result.shown + 5), 55, c.text_fg, c.text_bg,
                     -1, c.frame_fg, c.text_bg, BOX_DOUBLE_H_SINGLE_V};
    WindowHandle handle = open_window(win);
    if (!handle) {
        show_error(ERR_NO_MEMORY);
        return;
    }
    write_pareto_table(DEST_SCREEN, result);
    cursor_ctl(win.bottom, 18, CUR_SET);
    put_string_colour("Press any key to continue.", c.frame_fg, c.text_bg);
    read_key();
    close_window(win, handle);
}
