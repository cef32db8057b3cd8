// Data files of the earlier version: their layout (a 128-byte common header, smaller kind
// headers, doubles where the current files hold floats, two-digit years, no seconds) and the
// mapping of each of their records to the record of the current format.
#pragma once

#include <array>
#include <cstdint>

#include "datafile/spc_format.h"

constexpr long EARLIER_HEADER_SIZE = 128;
constexpr long EARLIER_HEADER_VALUE_SIZE = 21;
constexpr long EARLIER_VARIABLES_HEADER_SIZE = 87;
constexpr long EARLIER_VARIABLES_RECORD_SIZE = 94;
constexpr long EARLIER_VARIABLES_RECORDS_OFFSET = EARLIER_HEADER_SIZE + EARLIER_VARIABLES_HEADER_SIZE;
constexpr long EARLIER_ATTRIBUTES_HEADER_SIZE = 400;
constexpr long EARLIER_ATTRIBUTES_RECORD_SIZE = 46;
constexpr long EARLIER_ATTRIBUTES_RECORDS_OFFSET = EARLIER_HEADER_SIZE + EARLIER_ATTRIBUTES_HEADER_SIZE;
constexpr long EARLIER_DEFECT_ENTRY_SIZE = 33;
constexpr long EARLIER_PARETO_BLOCK_SIZE = 1202;
constexpr long EARLIER_PARETO_ENTRY_SIZE = 33;

using EarlierHeaderBytes = std::array<uint8_t, EARLIER_HEADER_SIZE>;
using EarlierVariablesHeaderBytes = std::array<uint8_t, EARLIER_VARIABLES_HEADER_SIZE>;
using EarlierVariablesRecordBytes = std::array<uint8_t, EARLIER_VARIABLES_RECORD_SIZE>;
using EarlierAttributesHeaderBytes = std::array<uint8_t, EARLIER_ATTRIBUTES_HEADER_SIZE>;
using EarlierAttributesRecordBytes = std::array<uint8_t, EARLIER_ATTRIBUTES_RECORD_SIZE>;
using EarlierParetoBlockBytes = std::array<uint8_t, EARLIER_PARETO_BLOCK_SIZE>;

// The kind of an earlier file (1 variables, 2 attributes, 3 Pareto), from its first bytes.
int earlier_kind(const EarlierHeaderBytes& bytes);

// Each converts one earlier record; every byte the earlier record does not give is zero in the
// result, or the new-sample value where the current record starts from one.
SpcFileHeader convert_earlier_header(const EarlierHeaderBytes& bytes);
VariablesHeader convert_earlier_variables_header(const EarlierVariablesHeaderBytes& bytes);
VariablesSample convert_earlier_variables_record(const EarlierVariablesRecordBytes& bytes);
AttributesHeader convert_earlier_attributes_header(const EarlierAttributesHeaderBytes& bytes);
AttributesSample convert_earlier_attributes_record(const EarlierAttributesRecordBytes& bytes,
                                                   int defect_count);
ParetoBlock convert_earlier_pareto_block(const EarlierParetoBlockBytes& bytes);
