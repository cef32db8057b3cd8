// The machine as a whole: what each adapter puts into the BIOS data area, which modes and ports
// it has, the memory map's regions, and the buffer allocator's failure hook.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "pc/ems.h"
#include "pc/video_memory.h"
#include "pc_fixture.h"

namespace pctest {
namespace {

struct AdapterCase {
    pc::Adapter adapter;
    int video_bits;      // equipment word bits 4-5
    bool ega;            // EGA information byte nonzero, EGA ports and planes answer
    bool hercules;       // Hercules ports answer
    int power_on_mode;
    std::vector<int> modes;  // the modes video_set_mode accepts
};

const AdapterCase k_adapters[] = {
    {pc::Adapter::ega, 0b10, true, false, 3, {0, 1, 2, 3, 4, 5, 6, 13, 14, 15, 16}},
    {pc::Adapter::cga, 0b10, false, false, 3, {0, 1, 2, 3, 4, 5, 6}},
    {pc::Adapter::mono, 0b11, false, true, 7, {7}},
    {pc::Adapter::mono_ega, 0b11, true, false, 7, {7, 15}},
    {pc::Adapter::cga40, 0b01, false, false, 1, {0, 1, 2, 3, 4, 5, 6}},
};

class AdapterTest : public Machine, public ::testing::WithParamInterface<AdapterCase> {};

TEST_P(AdapterTest, BiosDataModesAndPorts) {
    const AdapterCase& c = GetParam();
    start(c.adapter);
    const uint16_t equipment = pc::mem_read_word(pc::SEG_BIOS_DATA, pc::BIOS_EQUIPMENT);
    EXPECT_EQ((equipment >> 4) & 3, c.video_bits);
    EXPECT_EQ(pc::mem_read(pc::SEG_BIOS_DATA, pc::BIOS_EGA_INFO) != 0, c.ega);
    EXPECT_EQ(pc::video_get_mode(), c.power_on_mode);

    for (int mode = 0; mode <= 20; ++mode) {
        const bool accepted = std::find(c.modes.begin(), c.modes.end(), mode) != c.modes.end();
        const int before = pc::video_get_mode();
        EXPECT_EQ(pc::video_set_mode(mode), accepted ? 0 : -1) << "mode " << mode;
        EXPECT_EQ(pc::video_get_mode(), accepted ? mode : before) << "mode " << mode;
    }

    // The graphics controller keeps what is written to it; an absent one reads 0xFF.
    ega_register(pc::GC_BIT_MASK, 0x5A);
    EXPECT_EQ(pc::port_in(0x3CF), c.ega ? 0x5A : 0xFF);
    // A Hercules card's status port shows its retrace bit changing.
    const uint8_t first = pc::port_in(0x3BA), second = pc::port_in(0x3BA);
    EXPECT_EQ(((first ^ second) & 0x80) != 0, c.hercules);
    // The EGA planes answer at A000 only when there is an EGA.
    if (!c.ega) {
        EXPECT_EQ(pc::mem_read(0xA000, 0), 0xFF);
    }
}

INSTANTIATE_TEST_SUITE_P(Adapters, AdapterTest, ::testing::ValuesIn(k_adapters));

TEST_F(Machine, VideoMemoryIsOneBlockFromB000ToBFFF) {
    pc::mem_write(0xB000, 0x0000, 0x11);
    pc::mem_write(0xB800, 0x7FFF, 0x22);  // the last byte, BFFF:000F
    EXPECT_EQ(pc::mem_read(0xB000, 0x0000), 0x11);
    EXPECT_EQ(pc::mem_read(0xB000, 0xFFFF), 0x22);
    EXPECT_EQ(pc::mem_read(0xBFFF, 0x000F), 0x22);
    pc::mem_write_word(0xB800, 0x10, 0x1234);
    EXPECT_EQ(pc::mem_read(0xB800, 0x10), 0x34);
    EXPECT_EQ(pc::mem_read(0xB800, 0x11), 0x12);
    // Unmodelled memory reads 0xFF and ignores writes.
    pc::mem_write(0x5000, 0, 0x33);
    EXPECT_EQ(pc::mem_read(0x5000, 0), 0xFF);
    EXPECT_EQ(pc::mem_read(0xC000, 0), 0xFF);
}

TEST_F(Machine, ExpandedMemoryPagesAppearInThePageFrame) {
    EXPECT_EQ(pc::mem_read(pc::SEG_EMS_FRAME, 0), 0xFF) << "nothing mapped yet";
    const int handle = pc::ems_allocate(2);
    ASSERT_GE(handle, 0);
    ASSERT_EQ(pc::ems_map_page(handle, 0, 0), 0);
    ASSERT_EQ(pc::ems_map_page(handle, 1, 3), 0);
    pc::mem_write(pc::SEG_EMS_FRAME, 0x0005, 0xA5);
    pc::mem_write(pc::SEG_EMS_FRAME, 0xC000 + 7, 0x5A);
    EXPECT_EQ(pc::mem_read(pc::SEG_EMS_FRAME, 0x0005), 0xA5);
    EXPECT_EQ(pc::mem_read(pc::SEG_EMS_FRAME, 0x4005), 0xFF) << "physical page 1 is unmapped";
    // The same logical pages mapped elsewhere carry the bytes with them.
    ASSERT_EQ(pc::ems_map_page(handle, 1, 0), 0);
    EXPECT_EQ(pc::mem_read(pc::SEG_EMS_FRAME, 7), 0x5A);
    ASSERT_EQ(pc::ems_map_page(handle, 0, 2), 0);
    EXPECT_EQ(pc::mem_read(pc::SEG_EMS_FRAME, 0x8005), 0xA5);
}

TEST_F(Machine, TheNthAllocationFailsAndOnlyThatOne) {
    start(pc::Adapter::ega, 3);
    void* first = pc::alloc_buffer(4000);
    void* second = pc::alloc_buffer(16000);
    void* third = pc::alloc_buffer(10);
    void* fourth = pc::alloc_buffer(10);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(third, nullptr);
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(pc::allocations_made(), 4);
    const std::vector<uint8_t> zeros(16000, 0);
    EXPECT_EQ(std::memcmp(second, zeros.data(), zeros.size()), 0) << "buffers come zeroed";
    pc::free_buffer(first);
    pc::free_buffer(second);
    pc::free_buffer(fourth);
    start(pc::Adapter::ega, 3);
    EXPECT_EQ(pc::allocations_made(), 0) << "machine_init starts the count again";
}

}  // namespace
}  // namespace pctest

namespace pctest {
namespace {

// Video changes are shown at most every 50 ms; a change made just after a showing is shown
// by the next transfer once the 50 ms have passed, so a line written before long work appears.
TEST_F(Machine, UnseenChangesAreShownByTheNextTickAfter50Ms) {
    pc::show_display();
    int shows = console.shows;
    put(0, 0, 'P', 0x07);
    EXPECT_EQ(console.shows, shows) << "within 50 ms of the last showing";
    pc::display_tick();
    EXPECT_EQ(console.shows, shows);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    pc::display_tick();
    EXPECT_EQ(console.shows, shows + 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    pc::display_tick();
    EXPECT_EQ(console.shows, shows + 1) << "nothing new to show";
}

}  // namespace
}  // namespace pctest
