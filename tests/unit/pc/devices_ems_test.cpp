// The expanded memory manager: its device and status as the program tests for them, pages
// mapped into the page frame and read back through memory, the page count, and saved maps.
#include "devices_fixture.h"
#include "pc/dos.h"
#include "pc/ems.h"

namespace pctest {
namespace {

// Drives the expanded memory manager through its calls and checks the effect by reading and
// writing memory in the page frame. Each test starts the machine with a number of pages, allocates
// handles and maps their logical pages into the frame's four physical ones, at offsets that are
// multiples of this size. Allocation returns a positive handle or -1; map, save, restore and
// release return 0 on success. Contents belong to the logical page, so they outlast being
// unmapped.
constexpr uint16_t PAGE = 0x4000;  // bytes of one physical page in the frame

class Ems : public Devices {
protected:
    // Initialises the whole machine again, so handles and mappings from an earlier start are gone;
    // 0 pages means no manager at all.
    void start_ems(int pages) {
        pc::MachineConfig config;
        config.ems_pages = pages;
        start(config);
    }
    // The program's test for a manager: the device, its two device-control queries, status 0.
    static bool present() {
        // The device is opened only to be questioned and is closed whatever the answers. Without
        // it the status is not asked for.
        pc::DosFile* device = pc::dos_open_device("EMMXXXX0");
        if (!device) return false;
        const bool ok = pc::dos_ioctl_info(device) >= 0 && pc::dos_ioctl_output_status(device) >= 0;
        pc::dos_close(device);
        return ok && pc::ems_status() == 0;
    }
};

TEST_F(Ems, PresentOnlyWithPages) {
    start_ems(16);
    pc::DosFile* device = pc::dos_open_device("emmxxxx0");
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(pc::dos_is_device(device));
    EXPECT_EQ(pc::dos_ioctl_info(device) & 0x80, 0x80);
    EXPECT_EQ(pc::dos_ioctl_output_status(device), 0xFF);
    EXPECT_EQ(pc::dos_close(device), 0);
    EXPECT_TRUE(present());
    EXPECT_EQ(pc::ems_get_page_frame(), pc::SEG_EMS_FRAME);
    EXPECT_EQ(pc::ems_get_free_pages(), 16);

    start_ems(0);
    EXPECT_EQ(pc::dos_open_device("EMMXXXX0"), nullptr);
    EXPECT_EQ(pc::dos_last_error(), pc::DOSERR_FILE_NOT_FOUND);
    EXPECT_NE(pc::ems_status(), 0);
    EXPECT_FALSE(present());
    EXPECT_EQ(pc::ems_get_page_frame(), 0);
    EXPECT_EQ(pc::ems_get_free_pages(), 0);
    // With no pages even the smallest request fails, and the failure codes differ: -1 here, any
    // nonzero value from the map call.
    EXPECT_EQ(pc::ems_allocate(1), -1);
    EXPECT_NE(pc::ems_map_page(1, 0, 0), 0);
}

TEST_F(Ems, MappedPagesReadBackThroughTheFrame) {
    start_ems(8);
    const int handle = pc::ems_allocate(3);
    ASSERT_GT(handle, 0) << "handle 0 is the program's 'no copy'";
    for (int logical = 0; logical < 3; ++logical) {
        ASSERT_EQ(pc::ems_map_page(handle, logical, logical), 0);
        // Every page gets its own marks, near its start and in its last byte, so a wrong page or a
        // wrong page size would show. For logical page 2 the first offset is 0x8000 + 100.
        pc::mem_write(pc::SEG_EMS_FRAME, uint16_t(logical * PAGE + 100), uint8_t(0xA0 + logical));
        pc::mem_write(pc::SEG_EMS_FRAME, uint16_t(logical * PAGE + PAGE - 1), uint8_t(0xB0 + logical));
    }
    EXPECT_EQ(pc::mem_read(pc::SEG_EMS_FRAME, 3 * PAGE + 100), 0xFF) << "physical page 3 unmapped";

    // Logical page -1 empties the physical page, which then reads as 0xFF; the marks written
    // earlier come back once the page is mapped again.
    ASSERT_EQ(pc::ems_map_page(handle, -1, 0), 0);
    EXPECT_EQ(pc::mem_read(pc::SEG_EMS_FRAME, 100), 0xFF);
    ASSERT_EQ(pc::ems_map_page(handle, 2, 0), 0);
    // The frame now shows logical pages 2, 1, 2 and 0, in physical order.
    ASSERT_EQ(pc::ems_map_page(handle, 0, 3), 0);
    EXPECT_EQ(pc::mem_read(pc::SEG_EMS_FRAME, 100), 0xA2);
    EXPECT_EQ(pc::mem_read(pc::SEG_EMS_FRAME, PAGE - 1), 0xB2);
    EXPECT_EQ(pc::mem_read(pc::SEG_EMS_FRAME, 3 * PAGE + 100), 0xA0);
    EXPECT_EQ(pc::mem_read(pc::SEG_EMS_FRAME, 2 * PAGE + 100), 0xA2) << "one page may show twice";
    EXPECT_EQ(pc::mem_read(pc::SEG_EMS_FRAME, PAGE + 100), 0xA1);
    EXPECT_EQ(pc::mem_read(pc::SEG_EMS_FRAME, PAGE + 101), 0x00) << "fresh pages are zero";

    EXPECT_NE(pc::ems_map_page(handle, 3, 0), 0) << "beyond the handle's pages";
    EXPECT_NE(pc::ems_map_page(handle, 0, 4), 0) << "beyond the frame";
    EXPECT_NE(pc::ems_map_page(handle + 1, 0, 0), 0) << "a handle never given";
    EXPECT_EQ(pc::mem_read(pc::SEG_EMS_FRAME, 100), 0xA2) << "a failed map changes nothing";

    ASSERT_EQ(pc::ems_release(handle), 0);
    EXPECT_EQ(pc::mem_read(pc::SEG_EMS_FRAME, 100), 0xFF) << "released pages leave the frame";
    EXPECT_NE(pc::ems_map_page(handle, 0, 0), 0);
    // The handle ended with the first release, so a second one is an error.
    EXPECT_NE(pc::ems_release(handle), 0);
}

TEST_F(Ems, PagesAreCounted) {
    start_ems(8);
    EXPECT_EQ(pc::ems_allocate(9), -1);
    EXPECT_EQ(pc::ems_allocate(0), -1);
    const int first = pc::ems_allocate(5);
    ASSERT_GT(first, 0);
    EXPECT_EQ(pc::ems_get_free_pages(), 3);
    // Three pages are free, and a request for four gets none of them: the next allocation still
    // finds all three.
    EXPECT_EQ(pc::ems_allocate(4), -1);
    const int second = pc::ems_allocate(3);
    ASSERT_GT(second, 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(pc::ems_get_free_pages(), 0);
    ASSERT_EQ(pc::ems_release(first), 0);
    EXPECT_EQ(pc::ems_get_free_pages(), 5);
    EXPECT_GT(pc::ems_allocate(5), 0);
}

TEST_F(Ems, SavedMapComesBack) {
    start_ems(8);
    const int mine = pc::ems_allocate(2), other = pc::ems_allocate(1);
    ASSERT_GT(mine, 0);
    ASSERT_GT(other, 0);
    ASSERT_EQ(pc::ems_map_page(other, 0, 0), 0);
    pc::mem_write(pc::SEG_EMS_FRAME, 0, 0x11);
    // Saves the whole frame, including the page of another handle; mine only names the place where
    // the map is kept.
    ASSERT_EQ(pc::ems_save_map(mine), 0);
    EXPECT_NE(pc::ems_save_map(mine), 0) << "one saved map per handle";
    ASSERT_EQ(pc::ems_map_page(mine, 1, 0), 0);
    ASSERT_EQ(pc::ems_map_page(mine, 0, 1), 0);
    // This goes to page 1 of mine, now in physical page 0, so the 0x11 in the other handle's page
    // survives.
    pc::mem_write(pc::SEG_EMS_FRAME, 0, 0x22);
    EXPECT_NE(pc::ems_release(mine), 0) << "the manager keeps a handle whose map it holds";

    ASSERT_EQ(pc::ems_restore_map(mine), 0);
    EXPECT_EQ(pc::mem_read(pc::SEG_EMS_FRAME, 0), 0x11);
    // Physical page 1 was empty when the map was saved, and restoring makes it empty again.
    EXPECT_EQ(pc::mem_read(pc::SEG_EMS_FRAME, PAGE), 0xFF);
    EXPECT_NE(pc::ems_restore_map(mine), 0) << "nothing saved any more";
    EXPECT_EQ(pc::ems_release(mine), 0);
    // The other handle still holds its one page of the eight.
    EXPECT_EQ(pc::ems_get_free_pages(), 7);
}

TEST_F(Ems, ResetFreesEverything) {
    start_ems(4);
    const int handle = pc::ems_allocate(4);
    ASSERT_GT(handle, 0);
    ASSERT_EQ(pc::ems_map_page(handle, 0, 0), 0);
    // Starts again with the handle neither released nor unmapped; the restart alone has to return
    // all four pages and empty the frame.
    start_ems(4);
    EXPECT_EQ(pc::ems_get_free_pages(), 4);
    EXPECT_EQ(pc::mem_read(pc::SEG_EMS_FRAME, 0), 0xFF);
}

}  // namespace
}  // namespace pctest
