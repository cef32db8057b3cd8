// Packing and deleting data files. The pack writes the kept samples, renumbered, to NAME.$$$,
// which replaces NAME.spc in one step once it is on the disk (file_replace.h), so that the data
// file is either the old one or the packed one at every moment; any failure leaves NAME.spc as
// it was.
#include "maintenance/pack_delete.h"

#include <cstring>
#include <string>

#include "datafile/block_io.h"
#include "datafile/data_file_names.h"
#include "datafile/file_lock.h"
#include "datafile/file_replace.h"
#include "datafile/sample_io.h"
#include "datafile/spc_format.h"
#include "maintenance/common.h"
#include "pc/dos.h"
#include "shell/settings.h"
#include "ui/keybar.h"
#include "ui/messages.h"
#include "ui/window.h"

namespace {

constexpr int HELP_LINE_PLEASE_WAIT = 3;

int write_variables_header(pc::DosFile* copy, const VariablesHeader& header) {
    const VariablesHeaderBytes bytes = encode_variables_header(header);
    return write_block(copy, bytes.data(), bytes.size(), KIND_HEADER_OFFSET, 1);
}

int write_attributes_header(pc::DosFile* copy, const AttributesHeader& header) {
    const AttributesHeaderBytes bytes = encode_attributes_header(header);
    return write_block(copy, bytes.data(), bytes.size(), KIND_HEADER_OFFSET, 1);
}

// Copies the variables header and the kept records, renumbered, then the header again with the
// kept count. 0, or -1 once the failure has been reported.
int copy_variables(pc::DosFile* data, pc::DosFile* copy, VariablesHeader header) {
    if (write_variables_header(copy, header) != 0) return -1;
    const long records = header.reading_count / header.sample_size;
    const int length = variables_record_length(header);
    long read_at = VARIABLES_RECORDS_OFFSET, write_at = VARIABLES_RECORDS_OFFSET;
    long next = 1;
    for (long k = 0; k < records; ++k, read_at += length) {
        VariablesSample sample{};
        if (transfer_samples(data, header, &sample, read_at, length, 1, TRANSFER_READ) != 0)
            return -1;
        if (is_deleted(sample.head.note)) continue;
        sample.head.sample_no = static_cast<int16_t>(next);
        if (transfer_samples(copy, header, &sample, write_at, length, 1, TRANSFER_WRITE) != 0)
            return -1;
        write_at += length;
        ++next;
    }
    header.reading_count = static_cast<uint16_t>((next - 1) * header.sample_size);
    return write_variables_header(copy, header);
}

// The same for an attributes file, whose records are the same on disk and in memory.
int copy_attributes(pc::DosFile* data, pc::DosFile* copy, AttributesHeader header) {
    if (write_attributes_header(copy, header) != 0) return -1;
    long read_at = ATTRIBUTES_RECORDS_OFFSET, write_at = ATTRIBUTES_RECORDS_OFFSET;
    long next = 1;
    for (long k = 0; k < header.group_count; ++k, read_at += ATTRIBUTES_SAMPLE_SIZE) {
        AttributesSampleBytes bytes;
        if (read_block(data, bytes.data(), bytes.size(), read_at, 1) != 0) {
            show_error(ERR_SPC_READ);
            return -1;
        }
        AttributesSample sample = decode_attributes_sample(bytes);
        if (is_deleted(sample.head.note)) continue;
        sample.head.sample_no = static_cast<int16_t>(next);
        bytes = encode_attributes_sample(sample);
        if (write_block(copy, bytes.data(), bytes.size(), write_at, 1) != 0) return -1;
        write_at += ATTRIBUTES_SAMPLE_SIZE;
        ++next;
    }
    header.group_count = static_cast<uint16_t>(next - 1);
    return write_attributes_header(copy, header);
}

// Writes the whole packed copy: 0, or -1 once reported.
int write_packed_copy(pc::DosFile* data, pc::DosFile* copy, int kind, const DataFileHeaders& headers) {
    const SpcFileHeaderBytes bytes = encode_spc_file_header(headers.file);
    if (write_block(copy, bytes.data(), bytes.size(), 0, 1) != 0) return -1;
    show_help_line(menu_frame(), HELP_LINE_PLEASE_WAIT);
    return kind == KIND_VARIABLES ? copy_variables(data, copy, headers.variables)
                                  : copy_attributes(data, copy, headers.attributes);
}

}  // namespace

int pack_file() {
    ask(ASK_FILE);
    const std::string data_name = current_data_file("spc");
    pc::DosFile* data = pc::dos_open(data_name, pc::OpenMode::read_write);
    if (!data) {
        show_error(ERR_SPC_OPEN);
        return 1;
    }
    // Held against every other program until the packed file has taken its place.
    DataFileLock lock;
    pc::DosFile* copy = nullptr;
    if (!lock_data_file(data, current_file_stem(), LOCK_WRITER, lock) ||
        !(copy = begin_replacement(data_name, ERR_SPC_OPEN))) {  // NAME.$$$
        release_data_file(lock);
        pc::dos_close(data);  // only read: its close cannot lose anything
        return 1;
    }

    // The question comes after the kind check and before the kind header is read.
    DataFileHeaders headers{};
    const int kind = read_common_header(data, KIND_WITH_SAMPLES, headers);
    bool packed = kind > 0 && ask(ASK_PACK) == 1 && read_kind_header(data, kind, headers) == 0 &&
                  write_packed_copy(data, copy, kind, headers) == 0;
    if (packed)
        finish_replacement(copy);
    else
        discard_replacement(copy);
    // The data file was only read; it is closed (and its lock given up) only once the packed
    // file has its place, so that no other program writes to the file being replaced.
    release_data_file(lock);
    pc::dos_close(data);
    return 1;
}

int delete_file() {
    ask(ASK_FILE);
    const std::string data_name = current_data_file("spc");
    if (!pc::dos_exists(data_name)) {
        show_error(ERR_SPC_OPEN);
        return 1;
    }
    // A file another program works on is not deleted under it; one that cannot be opened to be
    // locked is deleted as before.
    DataFileLock lock;
    pc::DosFile* data = pc::dos_open(data_name, pc::OpenMode::read_write);
    if (data && !lock_data_file(data, current_file_stem(), LOCK_WRITER, lock)) {
        pc::dos_close(data);
        return 1;
    }
    if (ask(ASK_DELETE) == 1) {
        if (pc::dos_delete(data_name) != 0) {
            show_error(ERR_DOS_IO);
        } else {
            const std::string note_name = current_data_file("not");
            if (pc::dos_exists(note_name) && pc::dos_delete(note_name) != 0) show_error(ERR_DOS_IO);
        }
    }
    release_data_file(lock);
    if (data) pc::dos_close(data);  // only locked
    return 1;
}
