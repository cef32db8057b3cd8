// The positioned block transfer, the checked header reads and the sample record transfers of a
// data file, with faults returned instead of shown. Every buffer comes from the machine's
// allocator, so that a test can make it fail.
#include "datafile/record_io.h"

#include <array>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "pc/dos.h"
#include "pc/machine.h"

namespace {

// A buffer from the machine's allocator, freed on every path out; zeroed unless it is to be
// filled whole by a read.
enum class Fill { zeroed, by_read };
class Buffer {
public:
    explicit Buffer(std::size_t bytes, Fill fill = Fill::zeroed)
        : data_(static_cast<uint8_t*>(fill == Fill::zeroed ? pc::alloc_buffer(bytes)
                                                           : pc::alloc_buffer_for_overwrite(bytes))) {}
    ~Buffer() { pc::free_buffer(data_); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    uint8_t* get() const { return data_; }

private:
    uint8_t* data_;
};

// A stored reading of `Width` bytes as it is stored: a double, or an int32 or int16 code.
template <int Width>
auto load_stored(const uint8_t* bytes) {
    if constexpr (Width == 8) {
        double v;
        std::memcpy(&v, bytes, 8);
        return v;
    } else if constexpr (Width == 4) {
        return load_le_int32(bytes);
    } else {
        static_assert(Width == 2);
        return load_le_int16(bytes);
    }
}
// A stored reading of `Width` bytes as a double.
template <int Width>
double load_reading(const uint8_t* bytes) {
    return double(load_stored<Width>(bytes));
}

// The records of a block into samples: each head, and its readings converted from their width
// (fixed for the whole block, so that the loop over the readings has no choice in it).
template <int Width>
void decode_records(const uint8_t* records, int record_length, long count, int sample_size,
                    VariablesSample* samples) {
    for (long i = 0; i < count; ++i, records += record_length) {
        samples[i].head = load_sample_head(records);
        for (int j = 0; j < sample_size; ++j)
            samples[i].values[j] = load_reading<Width>(records + SAMPLE_HEAD_SIZE + j * Width);
    }
}

// The readings of records from..count-1 of a block by their position in the record, as
// `Value`s, and the notes; the width and the count of readings fixed, so that the loop over a
// record has no choice in it.
template <typename Value, int Width, int N>
void decode_reading_rows(const uint8_t* records, int record_length, long from, long count,
                         Value* readings, int16_t* notes) {
    records += from * record_length;
    for (long i = from; i < count; ++i, records += record_length) {
        notes[i] = load_le_int16(records + HEAD_NOTE_AT);
        for (int j = 0; j < N; ++j)
            readings[j * count + i] =
                Value(load_stored<Width>(records + SAMPLE_HEAD_SIZE + j * Width));
    }
}
template <typename Value, int Width, int N>
void decode_readings(const uint8_t* records, int record_length, long count, Value* readings,
                     int16_t* notes) {
    decode_reading_rows<Value, Width, N>(records, record_length, 0, count, readings, notes);
}

#if defined(__SSE2__)
// Eight rows of eight int16 codes as eight columns (an 8 x 8 transposition in registers).
[[gnu::always_inline]] inline void transpose_codes(__m128i (&rows)[8]) {
    __m128i pairs[8], quads[8];
    for (int k = 0; k < 4; ++k) {
        pairs[2 * k] = _mm_unpacklo_epi16(rows[2 * k], rows[2 * k + 1]);
        pairs[2 * k + 1] = _mm_unpackhi_epi16(rows[2 * k], rows[2 * k + 1]);
    }
    for (int k = 0; k < 2; ++k)
        for (int h = 0; h < 2; ++h) {
            quads[4 * k + 2 * h] = _mm_unpacklo_epi32(pairs[4 * k + h], pairs[4 * k + h + 2]);
            quads[4 * k + 2 * h + 1] = _mm_unpackhi_epi32(pairs[4 * k + h], pairs[4 * k + h + 2]);
        }
    for (int c = 0; c < 4; ++c) {
        rows[2 * c] = _mm_unpacklo_epi64(quads[c], quads[c + 4]);
        rows[2 * c + 1] = _mm_unpackhi_epi64(quads[c], quads[c + 4]);
    }
}

// The int16 codes of a block by their position in the record: eight records at a time, their
// readings eight at a time loaded whole (the bytes past a record's readings are the next
// record's, and are not kept; SSE2 is x86's, whose order of bytes is the file's) and turned
// into columns; the last records, whose loads would run past the block, one at a time.
template <int N>
void decode_codes(const uint8_t* records, int record_length, long count, int16_t* codes,
                  int16_t* notes) {
    constexpr int last_eight = (N - 1) / 8 * 8;  // the first reading of the last load
    const long length = long(record_length);
    long i = 0;
    for (; i + 8 <= count &&
           (i + 7) * length + long(SAMPLE_HEAD_SIZE) + 2 * last_eight + 16 <= count * length;
         i += 8) {
        const uint8_t* at = records + i * length + SAMPLE_HEAD_SIZE;
        for (int j0 = 0; j0 < N; j0 += 8) {
            __m128i rows[8];
            for (int k = 0; k < 8; ++k)
                rows[k] =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + k * length + 2 * j0));
            transpose_codes(rows);
            for (int j = j0; j < N && j < j0 + 8; ++j)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(codes + j * count + i), rows[j - j0]);
        }
        for (int k = 0; k < 8; ++k)
            notes[i + k] = load_le_int16(records + (i + k) * length + HEAD_NOTE_AT);
    }
    decode_reading_rows<int16_t, 2, N>(records, record_length, i, count, codes, notes);
}
#else
template <int N>
void decode_codes(const uint8_t* records, int record_length, long count, int16_t* codes,
                  int16_t* notes) {
    decode_readings<int16_t, 2, N>(records, record_length, count, codes, notes);
}
#endif

template <typename Value>
using ReadingsDecoder = void (*)(const uint8_t*, int, long, Value*, int16_t*);
template <typename Value>
using ReadingsDecoders = std::array<ReadingsDecoder<Value>, MAX_SAMPLE_SIZE>;
// By the count of readings less one.
template <typename Value, int Width, int... Ns>
constexpr std::array<ReadingsDecoder<Value>, sizeof...(Ns)> readings_decoders(
    std::integer_sequence<int, Ns...>) {
    return {&decode_readings<Value, Width, Ns + 1>...};
}
template <typename Value, int Width>
constexpr auto READINGS_OF =
    readings_decoders<Value, Width>(std::make_integer_sequence<int, MAX_SAMPLE_SIZE>());
template <int... Ns>
constexpr std::array<ReadingsDecoder<int16_t>, sizeof...(Ns)> int16_codes_decoders(
    std::integer_sequence<int, Ns...>) {
    return {&decode_codes<Ns + 1>...};
}
constexpr auto INT16_CODES =
    int16_codes_decoders(std::make_integer_sequence<int, MAX_SAMPLE_SIZE>());
// As doubles, by width (8, 4, 2).
constexpr std::array<ReadingsDecoders<double>, 3> READINGS_DECODERS = {
    READINGS_OF<double, 8>, READINGS_OF<double, 4>, READINGS_OF<double, 2>};

void store_reading(uint8_t* bytes, int width, double value) {
    uint64_t bits;
    switch (width) {
        case 8: std::memcpy(&bits, &value, 8); break;
        case 4: bits = uint32_t(saturate_int32(value)); break;
        default:
            assert(width == 2);
            bits = uint16_t(saturate_int16(value));
            break;
    }
    for (int i = 0; i < width; ++i) bytes[i] = uint8_t(bits >> (8 * i));
}

bool valid_sample_size(int sample_size) { return sample_size >= 1 && sample_size <= MAX_SAMPLE_SIZE; }

// The kinds a caller may ask for, and the type marks each accepts.
struct KindRule {
    int kind;
    bool (*accepts)(int type_mark);
};
constexpr KindRule KIND_RULES[] = {
    {KIND_VARIABLES, [](int m) { return std::abs(m) == KIND_VARIABLES; }},
    {KIND_ATTRIBUTES, [](int m) { return std::abs(m) == KIND_ATTRIBUTES; }},
    {KIND_PARETO, [](int m) { return m == KIND_PARETO; }},
    {KIND_WITH_SAMPLES,
     [](int m) { return std::abs(m) == KIND_VARIABLES || std::abs(m) == KIND_ATTRIBUTES; }},
};

bool kind_accepts(int kind, int type_mark) {
    for (const KindRule& rule : KIND_RULES)
        if (rule.kind == kind) return rule.accepts(type_mark);
    assert(false && "kind missing from the rules");
    return false;
}

// Reads a record of N bytes at `position`: false on any failure.
template <std::size_t N>
bool read_bytes(pc::DosFile* file, std::array<uint8_t, N>& bytes, long position) {
    return read_block(file, bytes.data(), N, position, 1) == 0;
}

int read_checked_kind_header(pc::DosFile* file, int kind, DataFileHeaders& headers) {
    if (kind == KIND_VARIABLES) {
        VariablesHeaderBytes bytes;
        if (!read_bytes(file, bytes, KIND_HEADER_OFFSET)) return -1;
        headers.variables = decode_variables_header(bytes);
        return readable_variables_header(headers.variables) ? 0 : -1;
    }
    if (kind == KIND_ATTRIBUTES) {
        AttributesHeaderBytes bytes;
        if (!read_bytes(file, bytes, KIND_HEADER_OFFSET)) return -1;
        headers.attributes = decode_attributes_header(bytes);
        const int defects = headers.attributes.defect_count;
        return defects >= 0 && defects <= MAX_DEFECTS ? 0 : -1;
    }
    assert(kind == KIND_PARETO);
    ParetoBlockBytes bytes;
    if (!read_bytes(file, bytes, KIND_HEADER_OFFSET)) return -1;
    headers.pareto = decode_pareto_block(bytes);
    const int entries = headers.pareto.entry_count;
    return entries >= 0 && entries <= PARETO_MAX_ENTRIES ? 0 : -1;
}

// Where the records a checked kind header counts end: the length the file must have at least.
long counted_records_end(int kind, const DataFileHeaders& headers) {
    if (kind == KIND_VARIABLES) {
        const VariablesHeader& header = headers.variables;
        return variables_record_position(header, 1) +
               long(header.reading_count / header.sample_size) * variables_record_length(header);
    }
    if (kind == KIND_ATTRIBUTES)
        return attributes_record_position(1) + long(headers.attributes.group_count) * ATTRIBUTES_SAMPLE_SIZE;
    return KIND_HEADER_OFFSET + long(PARETO_BLOCK_SIZE);
}

// The file holds every record its count claims: a file cut short (by a copy, or a crash of a
// program that wrote the count first) is never read or extended as if the missing records were
// there.
bool holds_counted_records(pc::DosFile* file, int kind, const DataFileHeaders& headers) {
    const long length = pc::dos_file_length(file);
    return length >= 0 && length >= counted_records_end(kind, headers);
}

// A block of records read and decoded reading by reading with the decoder for its count of
// readings. The same buffers as a transfer of the records takes, so that a pass fails where
// it would.
template <typename Value>
DataFault read_records_by_reading(pc::DosFile* file, const VariablesHeader& header,
                                  long position, int record_length, long count, int16_t* notes,
                                  const ReadingsDecoders<Value>& decoders, Value* readings) {
    assert(count >= 0 && notes != nullptr);
    if (!valid_sample_size(header.sample_size)) return DataFault::read;
    assert(record_length == variables_record_length(header));
    if (count == 0 || position < 0) return DataFault::nothing_read;
    const int width = reading_width(header);
    Buffer values(std::size_t(header.sample_size) * std::size_t(width));
    Buffer records(std::size_t(count) * std::size_t(record_length), Fill::by_read);
    if (!values.get() || !records.get()) return DataFault::no_memory;
    if (read_block(file, records.get(), std::size_t(record_length), position, count) != 0)
        return DataFault::read;
    decoders[std::size_t(header.sample_size - 1)](records.get(), record_length, count, readings,
                                                  notes);
    return DataFault::none;
}

}  // namespace

int read_block(pc::DosFile* file, void* buffer, std::size_t item_size, long position, long count) {
    pc::dos_clear_critical_error();
    if (count <= 0 || position < 0) return -1;
    if (pc::dos_seek(file, position) != 0 || pc::dos_critical_error()) return -1;
    long bytes = static_cast<long>(item_size) * count;
    long got = pc::dos_read(file, buffer, bytes);
    return got == bytes ? 0 : -1;
}

int put_block(pc::DosFile* file, const void* buffer, std::size_t item_size, long position,
              long count) {
    pc::dos_clear_critical_error();
    long bytes = static_cast<long>(item_size) * count;
    long put = -1;
    if (position >= 0 && pc::dos_seek(file, position) == 0 && !pc::dos_critical_error())
        put = pc::dos_write(file, buffer, bytes);
    return put == bytes ? 0 : -1;
}

// Single readings are charted over a moving window whose size indexes the chart constants.
bool readable_variables_header(const VariablesHeader& header) {
    return valid_sample_size(header.sample_size) &&
           (header.sample_size != 1 ||
            (header.moving_size >= MIN_MOVING_SIZE && header.moving_size <= MAX_MOVING_SIZE));
}

DataFault load_common_header(pc::DosFile* file, int kind, DataFileHeaders& headers, int& found) {
    SpcFileHeaderBytes bytes;
    if (!read_bytes(file, bytes, 0)) return DataFault::read;
    const SpcFileHeader common = decode_spc_file_header(bytes);
    const int mark = common.type_mark;
    if (!kind_accepts(kind, mark)) return DataFault::wrong_type;
    headers.file = common;
    found = mark == KIND_PARETO ? KIND_PARETO : std::abs(mark);
    return DataFault::none;
}

DataFault load_kind_header(pc::DosFile* file, int kind, DataFileHeaders& headers) {
    DataFileHeaders read = headers;
    if (read_checked_kind_header(file, kind, read) != 0) return DataFault::read;
    if (!holds_counted_records(file, kind, read)) return DataFault::cut_short;
    headers = read;
    return DataFault::none;
}

DataFault move_variables_records(pc::DosFile* file, const VariablesHeader& header,
                                 VariablesSample* samples, long position, int record_length,
                                 long count, int direction) {
    assert(direction == TRANSFER_READ || direction == TRANSFER_WRITE);
    assert(count >= 0 && samples != nullptr);
    // A header that does not describe records cannot be transferred (its file was refused at
    // open; this keeps a caller that did not check from running outside the samples).
    if (!valid_sample_size(header.sample_size)) return DataFault::read;
    assert(record_length == variables_record_length(header));
    if (direction == TRANSFER_READ && (count == 0 || position < 0)) return DataFault::nothing_read;

    const int width = reading_width(header);
    const std::size_t value_bytes = std::size_t(header.sample_size) * std::size_t(width);
    Buffer values(value_bytes);
    Buffer records(std::size_t(count) * std::size_t(record_length),
                   direction == TRANSFER_READ ? Fill::by_read : Fill::zeroed);
    if (!values.get() || !records.get()) return DataFault::no_memory;

    if (direction == TRANSFER_READ) {
        if (read_block(file, records.get(), std::size_t(record_length), position, count) != 0)
            return DataFault::read;
        const int n = header.sample_size;
        switch (width) {
            case 8: decode_records<8>(records.get(), record_length, count, n, samples); break;
            case 4: decode_records<4>(records.get(), record_length, count, n, samples); break;
            default: decode_records<2>(records.get(), record_length, count, n, samples); break;
        }
        return DataFault::none;
    }

    for (long i = 0; i < count; ++i) {
        uint8_t* record = records.get() + i * record_length;
        const SampleHeadBytes head = encode_sample_head(samples[i].head);
        std::memcpy(record, head.data(), head.size());
        for (int j = 0; j < header.sample_size; ++j)
            store_reading(values.get() + j * width, width, samples[i].values[j]);
        std::memcpy(record + SAMPLE_HEAD_SIZE, values.get(), value_bytes);
    }
    return put_block(file, records.get(), std::size_t(record_length), position, count) == 0
               ? DataFault::none
               : DataFault::write;
}

DataFault read_variables_readings(pc::DosFile* file, const VariablesHeader& header,
                                  long position, int record_length, long count,
                                  double* readings, int16_t* notes) {
    assert(readings != nullptr);
    const int width = reading_width(header);
    const std::size_t by_width = width == 8 ? 0 : width == 4 ? 1 : 2;
    return read_records_by_reading(
        file, header, position, record_length, count, notes, READINGS_DECODERS[by_width], readings);
}

DataFault read_variables_codes(pc::DosFile* file, const VariablesHeader& header, long position,
                               int record_length, long count, int16_t* codes, int16_t* notes) {
    assert(codes != nullptr && reading_width(header) == 2);
    return read_records_by_reading(file, header, position, record_length, count, notes,
                                   INT16_CODES, codes);
}

DataFault read_variables_codes(pc::DosFile* file, const VariablesHeader& header, long position,
                               int record_length, long count, int32_t* codes, int16_t* notes) {
    assert(codes != nullptr && reading_width(header) == 4);
    return read_records_by_reading(file, header, position, record_length, count, notes,
                                   READINGS_OF<int32_t, 4>, codes);
}

DataFault move_attribute_records(pc::DosFile* file, AttributesSample* samples, long first,
                                 long count, int direction) {
    assert(direction == TRANSFER_READ || direction == TRANSFER_WRITE);
    assert(samples != nullptr && count >= 1 && first >= 1);
    Buffer records(std::size_t(count) * ATTRIBUTES_SAMPLE_SIZE,
                   direction == TRANSFER_READ ? Fill::by_read : Fill::zeroed);
    if (!records.get()) return DataFault::no_memory;
    const long position = attributes_record_position(first);
    if (direction == TRANSFER_READ) {
        if (read_block(file, records.get(), ATTRIBUTES_SAMPLE_SIZE, position, count) != 0)
            return DataFault::read;
        for (long i = 0; i < count; ++i)
            samples[i] = load_attributes_sample(records.get() + i * ATTRIBUTES_SAMPLE_SIZE);
        return DataFault::none;
    }
    for (long i = 0; i < count; ++i) {
        const AttributesSampleBytes bytes = encode_attributes_sample(samples[i]);
        std::memcpy(records.get() + i * ATTRIBUTES_SAMPLE_SIZE, bytes.data(), bytes.size());
    }
    return put_block(file, records.get(), ATTRIBUTES_SAMPLE_SIZE, position, count) == 0
               ? DataFault::none
               : DataFault::write;
}
