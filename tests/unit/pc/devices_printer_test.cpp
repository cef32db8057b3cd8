// The printer device (bytes unchanged to a file or a command), the print-screen service's rows,
// and the fixed clock.
#include <unistd.h>

#include <string>

#include "devices_fixture.h"
#include "support/pdf_renderer.h"
#include "pc/dos.h"
#include "pc/video.h"

namespace pctest {
namespace {

const std::string k_bytes("a\nb\r\n\x0C\x1B@\x00\x1A\xFF", 11);

class Printer : public Devices {
protected:
    void start_printer(const std::string& destination) {
        pc::MachineConfig config;
        config.printer = destination;
        test::provide_pdf_renderer();
        start(config);
    }
    static void print(const std::string& bytes) {
        for (char ch : bytes) ASSERT_EQ(pc::printer_write_byte(uint8_t(ch)), 0);
    }
    // The screen as the print-screen service should send it: each row, then CR LF.
    static std::string expected_rows(const std::vector<std::string>& rows, std::size_t cols) {
        std::string out;
        for (std::size_t r = 0; r < 25; ++r) {
            std::string row = r < rows.size() ? rows[r] : "";
            row.resize(cols, ' ');
            out += row + "\r\n";
        }
        return out;
    }
};

TEST_F(Printer, AppendsToAFileMatchedAsADosName) {
    make_file("OUT.PRN", "old");
    start_printer("out.prn");
    print(k_bytes);
    pc::printer_flush();
    EXPECT_EQ(file_bytes("OUT.PRN"), "old" + k_bytes);
    print("more");
    pc::printer_flush();
    EXPECT_EQ(file_bytes("OUT.PRN"), "old" + k_bytes + "more");
    EXPECT_FALSE(std::filesystem::exists(dir / "out.prn"));
}

TEST_F(Printer, DefaultIsVardekPrnOpenedOnTheFirstByte) {
    EXPECT_FALSE(std::filesystem::exists(dir / "VARDEK.PRN"));
    print("x");
    pc::printer_flush();
    EXPECT_EQ(file_bytes("VARDEK.PRN"), "x");
}

TEST_F(Printer, PipesToACommand) {
    start_printer("|cat > piped.out");
    print(k_bytes);
    pc::printer_flush();  // waits for the command
    EXPECT_EQ(file_bytes("piped.out"), k_bytes);
}

// NAME.pdf is the virtual printer: the bytes go to NAME.prn beside it (matched as a DOS name,
// appended), and closing the printer renders the whole capture into NAME.pdf, replaced whole.
TEST_F(Printer, VirtualPrinterKeepsTheBytesBesideThePdf) {
    make_file("OUT.PRN", "old\r\n");
    start_printer("out.pdf");
    pc::printer_set_type(4);
    print(k_bytes);
    pc::printer_flush();
    EXPECT_EQ(file_bytes("OUT.PRN"), "old\r\n" + k_bytes);
    EXPECT_EQ(file_bytes("out.pdf").substr(0, 5), "%PDF-");
    print("more");
    pc::printer_flush();
    EXPECT_EQ(file_bytes("OUT.PRN"), "old\r\n" + k_bytes + "more");
    EXPECT_EQ(file_bytes("out.pdf").substr(0, 5), "%PDF-");
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++files;
    EXPECT_EQ(files, 2) << "a temporary file left beside the PDF";

    start_printer("REPORT.Pdf");
    print("x");
    pc::printer_flush();
    EXPECT_EQ(file_bytes("REPORT.prn"), "x");
    EXPECT_TRUE(std::filesystem::exists(dir / "REPORT.Pdf"));
    start_printer("LIST.PDF");
    print("y");
    pc::printer_flush();
    EXPECT_EQ(file_bytes("LIST.PRN"), "y");
    EXPECT_TRUE(std::filesystem::exists(dir / "LIST.PDF"));
}

// A PDF that cannot be written (here a directory is in its place) leaves the capture whole and
// is told at the end, naming both; the next close tries the PDF again.
TEST_F(Printer, AVirtualPrinterThatCannotWriteItsPdfKeepsTheBytes) {
    std::filesystem::create_directory(dir / "OUT.PDF");
    start_printer("OUT.PDF");
    print(k_bytes);
    EXPECT_EQ(pc::printer_flush(), -1);
    EXPECT_EQ(file_bytes("OUT.PRN"), k_bytes);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "OUT.PDF"));
    const std::string failure = pc::printer_failure();
    EXPECT_NE(failure.find("cannot write"), std::string::npos) << failure;
    EXPECT_NE(failure.find("OUT.PDF"), std::string::npos) << failure;
    EXPECT_NE(failure.find("kept in OUT.PRN"), std::string::npos) << failure;

    std::filesystem::remove(dir / "OUT.PDF");
    print("more");
    EXPECT_EQ(pc::printer_flush(), 0);
    EXPECT_EQ(file_bytes("OUT.PRN"), k_bytes + "more");
    EXPECT_EQ(file_bytes("OUT.PDF").substr(0, 5), "%PDF-");
}

// A command whose text ends in ".pdf" is still a command.
TEST_F(Printer, APipeIsNeverTheVirtualPrinter) {
    start_printer("|cat > piped.pdf");
    print(k_bytes);
    pc::printer_flush();
    EXPECT_EQ(file_bytes("piped.pdf"), k_bytes);
    EXPECT_FALSE(std::filesystem::exists(dir / "piped.prn"));
}

TEST_F(Printer, UnwritableDestinationIsNotReady) {
    start_printer((dir / "no-dir" / "x.prn").string());
    EXPECT_EQ(pc::printer_write_byte('x'), -1);
    EXPECT_EQ(pc::dos_last_error(), pc::DOSERR_NOT_READY);
    EXPECT_TRUE(pc::dos_critical_error());
    EXPECT_TRUE(pc::printer_failure().empty()) << "the byte's caller reports it";
}

// Output lost when the destination is closed is told, once, with the first failure of the run;
// a fresh machine starts without one.
TEST_F(Printer, LostOutputIsRecordedWhenTheDestinationCloses) {
    struct Case {
        const char* destination;
        const char* failure;
    };
    const Case cases[] = {
        {"/dev/full", "cannot write to the printer: No space left on device (/dev/full)"},
        {"|cat >/dev/null; exit 3", "the printer command ended with status 3 (|cat >/dev/null; exit 3)"},
        {"|kill -9 $$", nullptr},
    };
    for (const Case& c : cases) {
        start_printer(c.destination);
        EXPECT_TRUE(pc::printer_failure().empty());
        print("page\f");
        EXPECT_EQ(pc::printer_flush(), -1) << c.destination;
        if (c.failure) {
            EXPECT_EQ(pc::printer_failure(), c.failure);
        } else {
            EXPECT_FALSE(pc::printer_failure().empty()) << c.destination;
        }
        const std::string first = pc::printer_failure();
        print("again");
        pc::printer_flush();
        EXPECT_EQ(pc::printer_failure(), first) << "only the first failure is kept";
    }
    start_printer("fine.prn");
    print("x");
    EXPECT_EQ(pc::printer_flush(), 0);
    EXPECT_TRUE(pc::printer_failure().empty());
}

// The end of a print job puts what was sent out now, with the destination still open: in a
// printer file, and through a printer command's input to what the command makes of it.
TEST_F(Printer, TheEndOfAJobPutsItsBytesOut) {
    struct Case {
        const char* destination;
        const char* out;  // the file the bytes reach
    };
    const Case cases[] = {{"job.prn", "job.prn"}, {"|cat > piped.out", "piped.out"}};
    for (const Case& c : cases) {
        start_printer(c.destination);
        print("first job\f");
        ASSERT_EQ(pc::printer_end_job(), 0) << c.destination;
        // The command copies its input when it reads it; it is given a few seconds.
        for (int wait = 0; wait < 400 && file_bytes(c.out) != "first job\f"; ++wait) usleep(10000);
        EXPECT_EQ(file_bytes(c.out), "first job\f") << c.destination;
        print("second\f");
        ASSERT_EQ(pc::printer_flush(), 0) << c.destination;
        EXPECT_EQ(file_bytes(c.out), "first job\fsecond\f") << c.destination << ": one destination for both jobs";
    }
}

TEST_F(Printer, PrintScreenSendsEveryRowWithCrLf) {
    start_printer("screen.prn");
    pc::video_set_cursor(0, 0);
    pc::video_write_char_attr('A', 0x1E, 1);
    pc::video_set_cursor(1, 5);
    pc::video_write_char_attr(0, 0x07, 1);  // an empty cell prints as a space
    pc::video_set_cursor(24, 79);
    pc::video_write_char_attr(0xC9, 0x07, 1);
    pc::print_screen_service();
    pc::printer_flush();
    std::string last(79, ' ');
    last += '\xC9';
    std::vector<std::string> rows = {"A"};
    rows.resize(25);
    rows[24] = last;
    EXPECT_EQ(file_bytes("screen.prn"), expected_rows(rows, 80));
    EXPECT_EQ(pc::dos_last_error(), pc::DOSERR_NONE);
}

TEST_F(Printer, PrintScreenOfNarrowAndGraphicsModes) {
    start_printer("screen.prn");
    ASSERT_EQ(pc::video_set_mode(1), 0);
    pc::video_set_cursor(3, 39);
    pc::video_write_char_attr('Z', 0x07, 1);
    pc::print_screen_service();
    pc::printer_flush();
    std::vector<std::string> rows(4);
    rows[3] = std::string(39, ' ') + "Z";
    EXPECT_EQ(file_bytes("screen.prn"), expected_rows(rows, 40));

    std::filesystem::remove(dir / "screen.prn");
    ASSERT_EQ(pc::video_set_mode(4), 0);
    pc::video_set_cursor(2, 1);
    pc::video_write_char_attr('Q', 3, 1);
    pc::print_screen_service();
    pc::printer_flush();
    rows = std::vector<std::string>(3);
    rows[2] = " Q";
    EXPECT_EQ(file_bytes("screen.prn"), expected_rows(rows, 40));
}

TEST_F(Devices, FixedClockStandsStill) {
    pc::MachineConfig config;
    config.clock_fixed = true;
    config.clock = {1991, 2, 28, 23, 59, 58};
    start(config);
    for (int i = 0; i < 2; ++i) {
        const pc::DosDate date = pc::dos_get_date();
        const pc::DosTime time = pc::dos_get_time();
        EXPECT_EQ(date.year, 1991);
        EXPECT_EQ(date.month, 2);
        EXPECT_EQ(date.day, 28);
        EXPECT_EQ(time.hour, 23);
        EXPECT_EQ(time.minute, 59);
        EXPECT_EQ(time.second, 58);
        EXPECT_EQ(time.hundredths, 0);
    }
}

}  // namespace
}  // namespace pctest
