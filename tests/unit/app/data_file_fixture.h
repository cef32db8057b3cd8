// A fresh machine whose drive D: is an empty temporary directory and the data path, with
// helpers to make data files byte by byte and to collect the messages shown on row 23.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datafile/spc_format.h"
#include "shell/settings.h"
#include "support/test_machine.h"
#include "ui/screen.h"

namespace test {

using Bytes = std::vector<uint8_t>;

// The IEEE bits of a double, for comparisons that must hold bit for bit.
inline uint64_t double_bits(double d) {
    uint64_t u;
    std::memcpy(&u, &d, 8);
    return u;
}

template <std::size_t N>
void append(Bytes& bytes, const std::array<uint8_t, N>& part) {
    bytes.insert(bytes.end(), part.begin(), part.end());
}

inline void append_le(Bytes& bytes, uint64_t value, int width) {
    for (int i = 0; i < width; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
}

// A variables record: the head, then each stored reading in `width` bytes (int16, int32 or
// the bits of a double).
inline Bytes variables_record(const SampleHead& head, const std::vector<double>& values, int width) {
    Bytes record;
    append(record, encode_sample_head(head));
    for (double v : values) {
        uint64_t bits;
        if (width == 8) std::memcpy(&bits, &v, 8);
        else bits = uint64_t(int64_t(v));
        append_le(record, bits, width);
    }
    return record;
}

inline SampleHead head(int16_t note, int16_t sample_no) {
    return SampleHead{note, sample_no, {8, 30, 0}, {5, 17, 1989}};
}

class DataFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vardek-data-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        start(pc::MachineConfig{});
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Restarts the machine on the same directory (for a config that makes an allocation fail).
    void start(pc::MachineConfig config) {
        config.drives['D'] = dir_.string();
        fresh_machine(config);
        set_video_mode(3);
        clear_screen();
        std::strcpy(g_settings.data_path, "D:\\");
        std::strcpy(g_settings.file_name, "ABC");
        messages.clear();
        last_wait_row24.clear();
        console().on_wait = [this] {
            if (console().keys.size() == 1) last_wait_row24 = screen_row(24);
            const std::string row = screen_row(23);
            if (row.find_first_not_of(' ') == std::string::npos) return;
            std::string text = row.substr(5, 35);
            text.erase(text.find_last_not_of(' ') + 1);
            messages.push_back(text);
        };
    }

    std::filesystem::path path(const std::string& name) const { return dir_ / name; }
    bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }
    void write_file(const std::string& name, const Bytes& bytes) const {
        std::ofstream out(path(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    Bytes read_file(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::filesystem::path dir_;
    std::vector<std::string> messages;  // row 23 texts, one per wait for a key under them
    std::string last_wait_row24;        // row 24 when the program waited for the last key
};

}  // namespace test
