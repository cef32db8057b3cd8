// The variables sample transfer, the attributes record transfer and the checked reading of a
// data file's headers, with the program's messages: the work is record_io's, the message for
// each fault is shown here, once.
#include "datafile/sample_io.h"

#include <cassert>

#include "ui/messages.h"

namespace {

// The message of each fault; none for a fault that is not reported.
struct FaultMessage {
    DataFault fault;
    int error;
};
constexpr FaultMessage FAULT_MESSAGES[] = {
    {DataFault::no_memory, ERR_NO_MEMORY},
    {DataFault::read, ERR_SPC_READ},
    {DataFault::cut_short, ERR_SPC_READ},
    {DataFault::wrong_type, ERR_SPC_TYPE},
    {DataFault::write, ERR_WRITE},
};

// 0 when there was no fault, else -1 after the fault's message (if it has one).
int report(DataFault fault) {
    if (fault == DataFault::none) return 0;
    for (const FaultMessage& entry : FAULT_MESSAGES)
        if (entry.fault == fault) show_error(entry.error);
    return -1;
}

}  // namespace

int transfer_samples(pc::DosFile* file, const VariablesHeader& header, VariablesSample* samples,
                     long position, int record_length, long count, int direction) {
    return report(move_variables_records(file, header, samples, position, record_length, count,
                                         direction));
}

int read_sample_readings(pc::DosFile* file, const VariablesHeader& header, long position,
                         int record_length, long count, double* readings, int16_t* notes) {
    return report(read_variables_readings(file, header, position, record_length, count, readings,
                                          notes));
}

int read_sample_codes(pc::DosFile* file, const VariablesHeader& header, long position,
                      int record_length, long count, int16_t* codes, int16_t* notes) {
    return report(read_variables_codes(file, header, position, record_length, count, codes, notes));
}

int read_sample_codes(pc::DosFile* file, const VariablesHeader& header, long position,
                      int record_length, long count, int32_t* codes, int16_t* notes) {
    return report(read_variables_codes(file, header, position, record_length, count, codes, notes));
}

int transfer_attribute_samples(pc::DosFile* file, AttributesSample* samples, long first,
                               long count, int direction) {
    return report(move_attribute_records(file, samples, first, count, direction));
}

int read_common_header(pc::DosFile* file, int kind, DataFileHeaders& headers) {
    int found = 0;
    if (report(load_common_header(file, kind, headers, found)) != 0) return -1;
    return found;
}

int probe_data_file_headers(pc::DosFile* file, int kind, DataFileHeaders& headers) {
    DataFileHeaders read{};
    int found = 0;
    if (load_common_header(file, kind, read, found) != DataFault::none) return -1;
    // A file of the kind asked for that lacks the records it counts is damaged, not foreign.
    const DataFault fault = load_kind_header(file, found, read);
    if (fault == DataFault::cut_short) report(fault);
    if (fault != DataFault::none) return -1;
    headers = read;
    return found;
}

int read_kind_header(pc::DosFile* file, int kind, DataFileHeaders& headers) {
    return report(load_kind_header(file, kind, headers));
}

// The common header comes first because its mark decides how the kind header is decoded. The
// caller's headers are replaced only when both parts are good, and the failing step has already
// shown the one message.
int read_data_file_headers(pc::DosFile* file, int kind, DataFileHeaders& headers) {
    DataFileHeaders read{};
    const int found = read_common_header(file, kind, read);
    if (found < 0 || read_kind_header(file, found, read) != 0) return -1;
    headers = read;
    return found;
}
