// Gathering a Pareto analysis's defect counts from the attributes files of the data
// directory. Every file is opened for reading only. The samples of a file are scanned once for
// all its defect names: which samples count depends on their dates alone.
#include "attributes/pareto_gather.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "attributes/attribute_setup.h"
#include "datafile/block_io.h"
#include "datafile/file_info.h"
#include "datafile/file_lock.h"
#include "datafile/sample_io.h"
#include "pc/dos.h"
#include "shell/settings.h"
#include "ui/help_topics.h"
#include "ui/keybar.h"
#include "ui/keyboard_input.h"
#include "ui/messages.h"
#include "ui/screen.h"

namespace {

constexpr int RECORDS_PER_READ = 256;
constexpr int NO_ENTRY = -1;

template <std::size_t N>
std::string text_of(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// The entry among 0..n-1 whose name equals `name` exactly, or NO_ENTRY.
int find_entry(const ParetoBlock& block, int n, const std::string& name) {
    for (int j = 0; j < n; ++j)
        if (text_of(block.entries[j].name) == name) return j;
    return NO_ENTRY;
}

// A 32-bit count that wraps as the stored field does instead of overflowing.
int32_t add_count(int32_t quantity, int32_t count) {
    return static_cast<int32_t>(static_cast<uint32_t>(quantity) + static_cast<uint32_t>(count));
}

// Adds one sample's counts when it lies within the range: false once it lies after it.
bool count_sample(const AttributesSample& sample, ParetoBlock& block,
                  const int entry_of_slot[MAX_DEFECTS + 1], int defect_count) {
    const DateValue date = sample.head.date;
    if (compare_dates(date, block.start_date) < 0) return true;
    if (compare_dates(date, block.end_date) > 0) return false;
    for (int i = 1; i <= defect_count; ++i) {
        const int j = entry_of_slot[i];
        if (j != NO_ENTRY) block.entries[j].quantity = add_count(block.entries[j].quantity, sample.defects[i]);
    }
    return true;
}

// Opens a file found by the search and reads its headers when it is an attributes file:
// nullptr, without a word, for a file that takes no part (another kind, or one that cannot be
// opened or whose headers cannot be read: a directory may hold damaged or foreign files). An
// attributes file is read under a shared lock, held until it is closed; one that another
// program is writing is left out, after a message naming it.
pc::DosFile* open_attributes_file(const std::string& found, DataFileHeaders& headers) {
    pc::DosFile* file = pc::dos_open(data_file_path(found.c_str()), pc::OpenMode::read);
    if (!file) return nullptr;
    DataFileLock lock;
    if (probe_data_file_headers(file, KIND_ATTRIBUTES, headers) == KIND_ATTRIBUTES &&
        lock_data_file(file, found.substr(0, found.find('.')), LOCK_READER, lock) &&
        probe_data_file_headers(file, KIND_ATTRIBUTES, headers) == KIND_ATTRIBUTES)
        return file;
    pc::dos_close(file);
    return nullptr;
}

// A slot that was never used: its name is empty or begins with a space (a new file fills the
// names with spaces; a converted earlier file leaves them empty).
bool unused_slot(const ParetoEntry& entry) { return entry.name[0] == ' ' || entry.name[0] == '\0'; }

// The name of a found file without its extension.
std::string stem_of(const std::string& found) { return found.substr(0, found.find('.')); }

}  // namespace

int collect_pareto_defects(ParetoBlock& block) {
    int n = 0;
    while (n < PARETO_MAX_ENTRIES && !unused_slot(block.entries[n])) {
        block.entries[n].quantity = 0;
        ++n;
    }
    const std::string own = text_of(g_settings.file_name) + ".SPC";
    bool list_full = false, full_said = false;
    for (const std::string& found : pc::dos_find_files(data_file_path("*.spc"))) {
        if (found == own) continue;
        DataFileHeaders headers{};
        pc::DosFile* file = open_attributes_file(found, headers);
        if (!file) continue;
        if (ask_use_defects(file, found)) n = merge_file_defects(block, file, headers.attributes, n, list_full);
        pc::dos_close(file);
        if (list_full && !full_said) {
            show_error_text("Defect list full: others left out");
            full_said = true;
        }
    }
    return n;
}

int ask_use_defects(pc::DosFile* file, const std::string& found_name) {
    for (;;) {
        clear_line(24);
        cursor_ctl(24, 20, CUR_SET);
        char question[64];
        std::snprintf(question, sizeof question, "Use defects from %9s <Y/N> ", found_name.c_str());
        put_string(question);
        const int key = read_key();
        if (key == 'Y' || key == 'y') return 1;
        if (key == 'N' || key == 'n' || key == KEY_ESC) return 0;
        if (key == KEY_F1) {
            show_help(HELP_PARETO_USE_DEFECTS);
        } else if (key == KEY_F8) {
            // Read afresh, as the window shows what the file holds; a file that cannot be
            // read is not used.
            DataFileHeaders headers{};
            if (read_data_file_headers(file, KIND_ATTRIBUTES, headers) != KIND_ATTRIBUTES) return 0;
            show_attributes_info(headers.file, headers.attributes, CHART_P,
                                 stem_of(found_name).c_str());
        } else {
            beep();
        }
    }
}

int merge_file_defects(ParetoBlock& block, pc::DosFile* file, const AttributesHeader& header,
                       int n, bool& list_full) {
    assert(n >= 0 && n <= PARETO_MAX_ENTRIES);
    const int defect_count = std::clamp<int>(header.defect_count, 0, MAX_DEFECTS);
    int entry_of_slot[MAX_DEFECTS + 1];
    std::fill(std::begin(entry_of_slot), std::end(entry_of_slot), NO_ENTRY);
    for (int i = 1; i <= defect_count; ++i) {
        const std::string name = text_of(header.defects[i].name);
        int j = find_entry(block, n, name);
        if (j == NO_ENTRY && n < PARETO_MAX_ENTRIES) {
            ParetoEntry& entry = block.entries[n];
            std::memset(entry.name, 0, sizeof entry.name);
            std::memcpy(entry.name, name.data(), name.size());
            entry.quantity = 0;
            j = n++;
        } else if (j == NO_ENTRY) {
            list_full = true;
        }
        entry_of_slot[i] = j;
    }
    add_defect_counts(file, block, header.group_count, entry_of_slot, defect_count);
    return n;
}

int add_defect_counts(pc::DosFile* file, ParetoBlock& block, int sample_count,
                      const int entry_of_slot[MAX_DEFECTS + 1], int defect_count) {
    assert(defect_count >= 0 && defect_count <= MAX_DEFECTS);
    std::vector<uint8_t> records(std::size_t(RECORDS_PER_READ) * ATTRIBUTES_SAMPLE_SIZE);
    for (int k = 0; k < sample_count; k += RECORDS_PER_READ) {
        const int wanted = std::min(RECORDS_PER_READ, sample_count - k);
        int readable = wanted;
        if (read_block(file, records.data(), ATTRIBUTES_SAMPLE_SIZE,
                       attributes_record_position(k + 1), wanted) != 0) {
            // The records before the first one that cannot be read still count.
            readable = 0;
            while (readable < wanted &&
                   read_block(file, records.data() + readable * ATTRIBUTES_SAMPLE_SIZE,
                              ATTRIBUTES_SAMPLE_SIZE, attributes_record_position(k + readable + 1),
                              1) == 0)
                ++readable;
        }
        for (int r = 0; r < readable; ++r) {
            AttributesSampleBytes bytes;
            std::memcpy(bytes.data(), records.data() + r * ATTRIBUTES_SAMPLE_SIZE, bytes.size());
            if (!count_sample(decode_attributes_sample(bytes), block, entry_of_slot, defect_count))
                return 0;
        }
        if (readable < wanted) {
            show_error(ERR_SPC_READ);
            return -1;
        }
    }
    return 0;
}
