// The conversion of earlier files. The file is checked whole before anything is written: a
// file already in the current format, or one whose headers count more than its format holds or
// than the file contains, is refused and left alone. Then NAME.old is written and put on the
// disk, and the converted file replaces NAME.spc in one step once it is complete; a failure on
// the way leaves NAME.spc as it was and removes a NAME.old that this conversion created.
#include "maintenance/conversion.h"

#include <cstdint>

#include "datafile/block_io.h"
#include "datafile/data_file_names.h"
#include "datafile/file_lock.h"
#include "datafile/file_replace.h"
#include "datafile/sample_io.h"
#include "maintenance/common.h"
#include "maintenance/earlier_format.h"
#include "pc/dos.h"
#include "ui/messages.h"

namespace {

constexpr int HELP_LINE_PLEASE_WAIT = 3;
constexpr long COPY_BLOCK = 512;

// An earlier file as the checks found it: its headers, and how many records they count.
struct EarlierFile {
    EarlierHeaderBytes header{};
    EarlierVariablesHeaderBytes variables{};
    EarlierAttributesHeaderBytes attributes{};
    EarlierParetoBlockBytes pareto{};
    int kind = 0;
    long records = 0;
};

template <std::size_t N>
bool read_bytes(pc::DosFile* file, std::array<uint8_t, N>& bytes, long position) {
    return read_block(file, bytes.data(), N, position, 1) == 0;
}

template <std::size_t N>
int write_bytes(pc::DosFile* file, const std::array<uint8_t, N>& bytes, long position) {
    return write_block(file, bytes.data(), N, position, 1);
}

bool in_range(long value, long low, long high) { return value >= low && value <= high; }

// The end of what the earlier headers describe (the last record counted), or -1 when a kind
// header cannot be read or counts more than the earlier format holds.
long earlier_end(pc::DosFile* file, EarlierFile& f) {
    switch (f.kind) {
        case KIND_VARIABLES: {
            if (!read_bytes(file, f.variables, EARLIER_HEADER_SIZE)) return -1;
            // A header the current format refuses would make a file that no job opens.
            const VariablesHeader h = convert_earlier_variables_header(f.variables);
            if (!readable_variables_header(h)) return -1;
            f.records = h.reading_count / h.sample_size;
            return EARLIER_VARIABLES_RECORDS_OFFSET + f.records * EARLIER_VARIABLES_RECORD_SIZE;
        }
        case KIND_ATTRIBUTES: {
            if (!read_bytes(file, f.attributes, EARLIER_HEADER_SIZE)) return -1;
            const AttributesHeader h = convert_earlier_attributes_header(f.attributes);
            if (!in_range(h.defect_count, 0, MAX_DEFECTS)) return -1;
            f.records = h.group_count;
            return EARLIER_ATTRIBUTES_RECORDS_OFFSET + f.records * EARLIER_ATTRIBUTES_RECORD_SIZE;
        }
        case KIND_PARETO: {
            if (!read_bytes(file, f.pareto, EARLIER_HEADER_SIZE)) return -1;
            const ParetoBlock b = convert_earlier_pareto_block(f.pareto);
            if (!in_range(b.entry_count, 0, PARETO_MAX_ENTRIES)) return -1;
            return EARLIER_HEADER_SIZE + EARLIER_PARETO_BLOCK_SIZE;
        }
        default: return -1;
    }
}

// A file in the current format: a type mark of the current kinds, and a kind header that the
// file holds whole and whose counts are within what the format allows.
bool current_format_file(pc::DosFile* file, long length) {
    SpcFileHeaderBytes common;
    if (length < SPC_FILE_HEADER_SIZE || !read_bytes(file, common, 0)) return false;
    const int mark = decode_spc_file_header(common).type_mark;
    if (mark == 1 || mark == -1) {
        VariablesHeaderBytes bytes;
        if (length < VARIABLES_RECORDS_OFFSET || !read_bytes(file, bytes, KIND_HEADER_OFFSET)) return false;
        return in_range(decode_variables_header(bytes).sample_size, 1, MAX_SAMPLE_SIZE);
    }
    if (mark == KIND_ATTRIBUTES) {
        AttributesHeaderBytes bytes;
        if (length < ATTRIBUTES_RECORDS_OFFSET || !read_bytes(file, bytes, KIND_HEADER_OFFSET)) return false;
        return in_range(decode_attributes_header(bytes).defect_count, 0, MAX_DEFECTS);
    }
    if (mark == KIND_PARETO) {
        ParetoBlockBytes bytes;
        if (length < KIND_HEADER_OFFSET + PARETO_BLOCK_SIZE || !read_bytes(file, bytes, KIND_HEADER_OFFSET))
            return false;
        return in_range(decode_pareto_block(bytes).entry_count, 0, PARETO_MAX_ENTRIES);
    }
    return false;
}

// Whether the open NAME.spc is an earlier file that can be converted: 0, or -1 after the
// message. An earlier file is exactly as long as its headers say; one that is not and reads
// as a current file is refused as such (converting it would garble it, and a second conversion
// would then overwrite the only copy of the original in NAME.old).
int check_earlier_file(pc::DosFile* file, EarlierFile& f) {
    const long length = pc::dos_file_length(file);
    if (length < 0 || !read_bytes(file, f.header, 0)) {
        show_error(ERR_SPC_READ);
        return -1;
    }
    f.kind = earlier_kind(f.header);
    const long end = earlier_end(file, f);
    if (end >= 0 && end == length) return 0;
    if (current_format_file(file, length)) {
        show_error(ERR_ALREADY_CONVERTED);
        return -1;
    }
    if (!in_range(f.kind, KIND_VARIABLES, KIND_PARETO)) {
        show_error(ERR_SPC_TYPE);
        return -1;
    }
    // Headers the format cannot hold, or records the file lacks; bytes after the last record
    // are ignored, as in every data file.
    if (end < 0 || length < end) {
        show_error(ERR_SPC_READ);
        return -1;
    }
    return 0;
}

int write_variables(pc::DosFile* in, pc::DosFile* out, const EarlierFile& f) {
    const VariablesHeader header = convert_earlier_variables_header(f.variables);
    if (write_bytes(out, encode_variables_header(header), KIND_HEADER_OFFSET) != 0) return -1;
    const int length = variables_record_length(header);
    for (long k = 0; k < f.records; ++k) {
        EarlierVariablesRecordBytes record;
        if (!read_bytes(in, record, EARLIER_VARIABLES_RECORDS_OFFSET + k * EARLIER_VARIABLES_RECORD_SIZE)) {
            show_error(ERR_SPC_READ);
            return -1;
        }
        VariablesSample sample = convert_earlier_variables_record(record);
        if (transfer_samples(out, header, &sample, VARIABLES_RECORDS_OFFSET + k * length, length, 1,
                             TRANSFER_WRITE) != 0)
            return -1;
    }
    return 0;
}

int write_attributes(pc::DosFile* in, pc::DosFile* out, const EarlierFile& f) {
    const AttributesHeader header = convert_earlier_attributes_header(f.attributes);
    if (write_bytes(out, encode_attributes_header(header), KIND_HEADER_OFFSET) != 0) return -1;
    for (long k = 0; k < f.records; ++k) {
        EarlierAttributesRecordBytes record;
        if (!read_bytes(in, record, EARLIER_ATTRIBUTES_RECORDS_OFFSET + k * EARLIER_ATTRIBUTES_RECORD_SIZE)) {
            show_error(ERR_SPC_READ);
            return -1;
        }
        const AttributesSample sample = convert_earlier_attributes_record(record, header.defect_count);
        if (write_bytes(out, encode_attributes_sample(sample), attributes_record_position(k + 1)) != 0)
            return -1;
    }
    return 0;
}

// Writes the whole converted file: 0, or -1 once reported.
int write_converted(pc::DosFile* in, pc::DosFile* out, const EarlierFile& f) {
    if (write_bytes(out, encode_spc_file_header(convert_earlier_header(f.header)), 0) != 0) return -1;
    switch (f.kind) {
        case KIND_VARIABLES: return write_variables(in, out, f);
        case KIND_ATTRIBUTES: return write_attributes(in, out, f);
        default:
            return write_bytes(out, encode_pareto_block(convert_earlier_pareto_block(f.pareto)),
                               KIND_HEADER_OFFSET);
    }
}

}  // namespace

int copy_file(const std::string& destination, const std::string& source) {
    pc::DosFile* from = pc::dos_open(source, pc::OpenMode::read);
    if (!from) return -1;
    pc::DosFile* to = pc::dos_open_replacement(destination);
    if (!to) {
        pc::dos_close(from);
        return -1;
    }
    uint8_t block[COPY_BLOCK];
    for (;;) {
        const long got = pc::dos_read(from, block, COPY_BLOCK);
        if (got < 0 || (got > 0 && pc::dos_write(to, block, got) != got)) {
            pc::dos_discard_replacement(to);
            pc::dos_close(from);
            return -1;
        }
        if (got < COPY_BLOCK) break;
    }
    pc::dos_close(from);  // only read
    return pc::dos_commit_replacement(to) == 0 ? 0 : -1;
}

int convert_old_file() {
    ask(ASK_FILE);
    const std::string data_name = current_data_file("spc");
    const std::string old_name = current_data_file("old");
    if (!pc::dos_exists(data_name)) {
        show_error(ERR_SPC_OPEN);
        return 1;
    }
    if (ask(ASK_CONVERT) != 1) return 1;
    show_help_line(menu_frame(), HELP_LINE_PLEASE_WAIT);

    // Opened to be written, so that it can be held against every other program until the
    // converted file has taken its place; it is only read.
    pc::DosFile* in = pc::dos_open(data_name, pc::OpenMode::read_write);
    if (!in) {
        show_error(ERR_SPC_OPEN);
        return 1;
    }
    DataFileLock lock;
    EarlierFile earlier;
    if (!lock_data_file(in, current_file_stem(), LOCK_WRITER, lock) || check_earlier_file(in, earlier) != 0) {
        release_data_file(lock);
        pc::dos_close(in);
        return 1;
    }
    const bool old_existed = pc::dos_exists(old_name);
    if (copy_file(old_name, data_name) != 0) {
        show_error(ERR_DOS_IO);
        pc::dos_close(in);
        return 1;
    }
    bool converted = false;
    pc::DosFile* out = begin_replacement(data_name, ERR_SPC_OPEN);
    if (out) {
        if (write_converted(in, out, earlier) == 0)
            converted = finish_replacement(out) == 0;
        else
            discard_replacement(out);
    }
    release_data_file(lock);
    pc::dos_close(in);
    // The original is still NAME.spc: a backup this conversion made is not left behind.
    if (!converted && !old_existed) pc::dos_delete(old_name);
    return 1;
}
