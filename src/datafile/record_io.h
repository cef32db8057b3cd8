// Reading and writing the records of a data file without a screen: positioned blocks, the
// checked headers, the variables and attributes samples. A failure is returned as a DataFault
// for the caller to report (the program's screens through sample_io.h, the report command in
// its own words); nothing here shows a message.
#pragma once

#include <cstddef>

#include "datafile/spc_format.h"

namespace pc { struct DosFile; }

// What went wrong, named for the message the program shows for it.
enum class DataFault {
    none,
    nothing_read,  // a read of no records or at a negative position: nothing to report
    no_memory,     // "Insufficient memory."
    read,          // "SPC file read error." (also a header that describes no records)
    cut_short,     // "SPC file read error.": the file lacks records its count claims
    wrong_type,    // "Wrong type of SPC File."
    write,         // "Error writting to file."
};

// Reads count items of item_size bytes at position: 0, or -1 (count 0, a negative position, a
// critical error at the seek, fewer items read). Reports nothing.
int read_block(pc::DosFile* file, void* buffer, std::size_t item_size, long position, long count);
// Writes count items at position: 0, or -1 when fewer were written. Reports nothing.
int put_block(pc::DosFile* file, const void* buffer, std::size_t item_size, long position,
              long count);

constexpr int TRANSFER_READ = 0, TRANSFER_WRITE = 1;

// The headers of a data file: the common header and the kind header that its type mark names.
struct DataFileHeaders {
    SpcFileHeader file;
    VariablesHeader variables;    // |type_mark| 1
    AttributesHeader attributes;  // type_mark 2
    ParetoBlock pareto;           // type_mark 3
};

// Any file with samples (variables or attributes), for the header reads.
constexpr int KIND_WITH_SAMPLES = 0;

// Whether a variables header describes records the program can read: a sample_size of 1..10
// and, for single readings, a moving_size of 2..10. The header reads refuse any other.
bool readable_variables_header(const VariablesHeader& header);

// The common header with the kind check: `found` is set to the file's kind (1, 2 or 3) and
// headers.file to the header; `read` or `wrong_type` otherwise, with headers left alone.
DataFault load_common_header(pc::DosFile* file, int kind, DataFileHeaders& headers, int& found);
// The kind header of `kind` (1, 2 or 3) with its checks (a sample_size outside 1..10, a
// sample_size of 1 with a moving_size outside 2..10, a defect_count outside 0..10, an
// entry_count outside 0..36 are `read`; a file shorter than the records the header counts is
// `cut_short`); headers is left alone on a failure.
DataFault load_kind_header(pc::DosFile* file, int kind, DataFileHeaders& headers);

// Variables records at byte `position` to or from samples[0..count-1] (see transfer_samples).
DataFault move_variables_records(pc::DosFile* file, const VariablesHeader& header,
                                 VariablesSample* samples, long position, int record_length,
                                 long count, int direction);
// The readings and notes of count variables records at byte `position`, kept reading by
// reading for a pass that takes many groups at once: readings[j * count + i] is reading j of
// record i (in its stored form, as in a sample), notes[i] the note word of record i.
DataFault read_variables_readings(pc::DosFile* file, const VariablesHeader& header,
                                  long position, int record_length, long count,
                                  double* readings, int16_t* notes);
// The same for a file whose readings are stored as integers, with each reading as its code:
// int16 codes for a reading_width of 2, int32 codes for 4 (the only widths each accepts).
DataFault read_variables_codes(pc::DosFile* file, const VariablesHeader& header, long position,
                               int record_length, long count, int16_t* codes, int16_t* notes);
DataFault read_variables_codes(pc::DosFile* file, const VariablesHeader& header, long position,
                               int record_length, long count, int32_t* codes, int16_t* notes);
// Attributes records from record `first` (1-based) on (see transfer_attribute_samples).
DataFault move_attribute_records(pc::DosFile* file, AttributesSample* samples, long first,
                                 long count, int direction);
