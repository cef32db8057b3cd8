// A fresh modelled PC for the machine-layer tests, with a console that counts bells and showings,
// and small readers of the video memory and the picture.
#pragma once

#include <gtest/gtest.h>

#include "pc/machine.h"
#include "pc/video.h"

namespace pctest {

// Stands in for the keyboard and screen so that machine tests run unattended: waiting for a key
// returns a blank event at once, and showings and bells are only counted. The Machine fixture owns
// one console and attaches it to a freshly initialised PC before each test.
class CountingConsole : public pc::KeySource, public pc::Display {
public:
    int bells = 0, shows = 0;
    pc::KeyEvent wait_key() override { return {}; }
    bool poll_key(pc::KeyEvent&) override { return false; }
    void show() override { ++shows; }
    void bell() override { ++bells; }
};

class Machine : public ::testing::Test {
protected:
    CountingConsole console;

    // A test may call this again to change adapter; the console's counts carry on, so compare them
    // with an earlier value.
    void start(pc::Adapter adapter, long fail_alloc = 0) {
        pc::MachineConfig config;
        config.adapter = adapter;
        config.ems_pages = 16;
        config.fail_alloc = fail_alloc;
        pc::machine_init(config);
        pc::attach_console(&console, &console);
    }
    void SetUp() override { start(pc::Adapter::ega); }
    // The PC layer holds pointers to the console member, so they are cleared before the fixture is
    // destroyed.
    void TearDown() override { pc::attach_console(nullptr, nullptr); }

    static void set_mode(int mode) { ASSERT_EQ(pc::video_set_mode(mode), 0) << "mode " << mode; }
    static void put(int row, int col, uint8_t ch, uint8_t attr) {
        pc::video_set_cursor(row, col);
        pc::video_write_char_attr(ch, attr, 1);
    }
    static uint8_t pixel(const pc::Picture& picture, int x, int y) {
        return picture.pixels[std::size_t(y * picture.width + x)];
    }
    static void ega_register(int index, uint8_t value) {
        pc::port_out(0x3CE, uint8_t(index));
        pc::port_out(0x3CF, value);
    }
    static void map_mask(uint8_t mask) {
        pc::port_out(0x3C4, 2);
        pc::port_out(0x3C5, mask);
    }
};

}  // namespace pctest
