// A fresh modelled PC in a temporary current directory for the device tests, with a console
// that hands out queued keys and counts bells and showings, and small file helpers.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "pc/machine.h"

namespace pctest {

class KeyQueueConsole : public pc::KeySource, public pc::Display {
public:
    std::deque<pc::KeyEvent> keys;
    int bells = 0, shows = 0, waits = 0;
    pc::KeyEvent wait_key() override {
        ++waits;
        if (keys.empty()) {
            ADD_FAILURE() << "waited for a key with none queued";
            return {};
        }
        const pc::KeyEvent key = keys.front();
        keys.pop_front();
        return key;
    }
    bool poll_key(pc::KeyEvent& key) override {
        if (keys.empty()) return false;
        key = keys.front();
        keys.pop_front();
        return true;
    }
    void show() override { ++shows; }
    void bell() override { ++bells; }
};

class Devices : public ::testing::Test {
protected:
    KeyQueueConsole console;
    std::filesystem::path dir;  // the current directory during the test
    std::filesystem::path previous;

    void SetUp() override {
        previous = std::filesystem::current_path();
        char templ[] = "/tmp/vardek-devices-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
        std::filesystem::current_path(dir);
        start(pc::MachineConfig{});
    }
    void TearDown() override {
        pc::machine_init(pc::MachineConfig{});  // closes files, flushes the printer
        pc::attach_console(nullptr, nullptr);
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(dir);
    }
    void start(const pc::MachineConfig& config) {
        pc::machine_init(config);
        pc::attach_console(&console, &console);
    }

    void make_file(const std::filesystem::path& relative, const std::string& bytes) {
        std::filesystem::create_directories((dir / relative).parent_path());
        std::ofstream(dir / relative, std::ios::binary) << bytes;
    }
    std::string file_bytes(const std::filesystem::path& relative) const {
        std::ifstream in(dir / relative, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

}  // namespace pctest
