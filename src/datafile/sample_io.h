// Moving variables samples between their packed records on disk and the 96-byte samples in
// memory, attributes samples between their records and memory, and reading a data file's
// headers with the checks that keep a damaged file out.
#pragma once

#include "datafile/record_io.h"
#include "datafile/spc_format.h"

namespace pc { struct DosFile; }

// How many records a pass over a file's samples reads at a time.
constexpr int GROUPS_PER_READ = 2048;

// Reads (TRANSFER_READ) count consecutive variables records starting at byte `position` into
// samples[0..count-1], or writes (TRANSFER_WRITE) samples[0..count-1] there in one block.
// record_length is variables_record_length(header). Returns 0 or -1; a failure has been
// reported ("Insufficient memory.", "SPC file read error.", "Error writting to file."), except
// a read of no records or at a negative position, which reports nothing. A failed read leaves
// the samples as they were.
int transfer_samples(pc::DosFile* file, const VariablesHeader& header, VariablesSample* samples,
                     long position, int record_length, long count, int direction);

// Reads count consecutive variables records at byte `position` as read_variables_readings
// does (readings[j * count + i] reading j of record i, notes[i] its note), with the failures
// of a transfer_samples read reported as it reports them. Returns 0 or -1.
int read_sample_readings(pc::DosFile* file, const VariablesHeader& header, long position,
                         int record_length, long count, double* readings, int16_t* notes);

// The same as read_variables_codes: each reading as its int16 or int32 code.
int read_sample_codes(pc::DosFile* file, const VariablesHeader& header, long position,
                      int record_length, long count, int16_t* codes, int16_t* notes);
int read_sample_codes(pc::DosFile* file, const VariablesHeader& header, long position,
                      int record_length, long count, int32_t* codes, int16_t* notes);

// Reads (TRANSFER_READ) count consecutive attributes records from record `first` (1-based) on
// into samples[0..count-1], or writes (TRANSFER_WRITE) samples[0..count-1] there in one block.
// Returns 0 or -1 after the failure was reported ("Insufficient memory.", "SPC file read
// error.", "Error writting to file."); a failed read leaves the samples as they were.
int transfer_attribute_samples(pc::DosFile* file, AttributesSample* samples, long first,
                               long count, int direction);

// Reads the common header and the kind header of an open data file and checks them. `kind` is
// the kind the caller accepts: KIND_VARIABLES, KIND_ATTRIBUTES, KIND_PARETO or
// KIND_WITH_SAMPLES. Returns the file's kind (1, 2 or 3), or -1 after showing "Wrong type of
// SPC File." (a type mark of another kind) or "SPC file read error." (a header that cannot be
// read, a sample_size outside 1..10, a sample_size of 1 with a
// moving_size outside 2..10, a defect_count outside 0..10, an entry_count outside
// 0..36, a file shorter than the records its count claims). Only reads: the file is never
// changed.
int read_data_file_headers(pc::DosFile* file, int kind, DataFileHeaders& headers);
// The same checks without a word, for a search that passes over the files it cannot use: the
// file's kind, or -1 (headers left alone). Only a file of the kind asked for whose records
// fall short of its count is reported ("SPC file read error."): it is damaged, not foreign.
int probe_data_file_headers(pc::DosFile* file, int kind, DataFileHeaders& headers);
// The two steps of it, for a caller that asks a question between them: the common header with
// the kind check (the kind found, or -1 after "SPC file read error." or "Wrong type of SPC
// File."; only headers.file is set), then the kind header with its checks (0, or -1 after
// "SPC file read error."; headers is left alone on a failure).
int read_common_header(pc::DosFile* file, int kind, DataFileHeaders& headers);
int read_kind_header(pc::DosFile* file, int kind, DataFileHeaders& headers);
