// Attributes data files for the chart and entry grid tests: samples of a size with their
// defectives or counts, the reference data sets as samples, and a fixture that writes ABC.spc
// and opens it.
#pragma once

#include <cstdint>
#include <vector>

#include "data_file_fixture.h"
#include "pc/dos.h"
#include "reference_data.h"

namespace test {

// A sample numbered `number`, stamped 08:30 on 05/17/89: `size` units, the defectives, and the
// counts of defects 1.. (with none given, `total` is the count of slot 0; else their sum).
inline AttributesSample attribute_sample(int16_t number, int32_t size, int32_t defectives,
                                         int32_t total, std::vector<int32_t> counts = {},
                                         int16_t note = 0) {
    AttributesSample s{};
    s.size = size;
    s.defectives = defectives;
    s.defects[0] = total;
    for (std::size_t k = 0; k < counts.size(); ++k) {
        s.defects[k + 1] = counts[k];
        if (k == 0) s.defects[0] = 0;
        s.defects[0] += counts[k];
    }
    s.head = head(note, number);
    return s;
}

// The orange juice defectives (samples of 50) and the circuit board defects (of 100).
inline std::vector<AttributesSample> orange_juice() {
    std::vector<AttributesSample> out;
    for (std::size_t i = 0; i < reference::ORANGEJUICE.size(); ++i)
        out.push_back(attribute_sample(int16_t(i + 1), reference::ORANGEJUICE_SIZE,
                                       reference::ORANGEJUICE[i], 0));
    return out;
}
inline std::vector<AttributesSample> circuit_boards() {
    std::vector<AttributesSample> out;
    for (std::size_t i = 0; i < reference::CIRCUIT.size(); ++i)
        out.push_back(attribute_sample(int16_t(i + 1), reference::CIRCUIT_SIZE, 0,
                                       reference::CIRCUIT[i]));
    return out;
}

// The bytes of an attributes file: the headers (group_count set to the samples), the records.
inline Bytes attributes_file(AttributesHeader h, const std::vector<AttributesSample>& samples,
                             const SpcFileHeader& file_header = new_spc_file_header(KIND_ATTRIBUTES)) {
    h.group_count = static_cast<uint16_t>(samples.size());
    Bytes bytes;
    append(bytes, encode_spc_file_header(file_header));
    append(bytes, encode_attributes_header(h));
    for (const AttributesSample& s : samples) append(bytes, encode_attributes_sample(s));
    return bytes;
}

class AttributesFileTest : public DataFileTest {
protected:
    // Writes ABC.spc and opens it (read-only, or for update).
    pc::DosFile* open_file(const AttributesHeader& h, const std::vector<AttributesSample>& samples,
                           pc::OpenMode mode = pc::OpenMode::read) {
        write_file("ABC.spc", attributes_file(h, samples));
        file_ = pc::dos_open("D:\\ABC.spc", mode);
        EXPECT_NE(file_, nullptr);
        return file_;
    }
    void close_file() {
        if (file_) pc::dos_close(file_);
        file_ = nullptr;
    }
    void TearDown() override {
        close_file();
        DataFileTest::TearDown();
    }
    // The attributes header as the file holds it now.
    AttributesHeader stored_header() {
        const Bytes bytes = read_file("ABC.spc");
        AttributesHeaderBytes raw{};
        std::copy(bytes.begin() + KIND_HEADER_OFFSET,
                  bytes.begin() + KIND_HEADER_OFFSET + ATTRIBUTES_HEADER_SIZE, raw.begin());
        return decode_attributes_header(raw);
    }

    pc::DosFile* file_ = nullptr;
};

}  // namespace test
