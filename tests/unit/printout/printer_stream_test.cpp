// The printer-stream reader: text on the page grid with tabs, wrapping and form feeds; the
// bit-image densities and line spacings of each dot-matrix printer; the LaserJet's raster
// rows, cursor and compression; and streams that are cut off, huge or random.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <tuple>
#include <string>
#include <vector>

#include "printout/printer_stream.h"

namespace {

using namespace printout;

const std::string ESC = "\x1B";
constexpr int INCH = UNITS_PER_INCH;

std::vector<Page> decode(int type, const std::string& bytes) {
    return decode_printer_stream(type, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// The line of the page whose top is at y, as 80 columns of text ('.' where nothing is).
std::string line_at(const Page& page, int y) {
    std::string line(PAGE_COLUMNS, '.');
    for (const TextRun& run : page.text) {
        if (run.y != y) continue;
        EXPECT_EQ((run.x - TEXT_LEFT) % COLUMN_WIDTH, 0) << "a run off the column grid";
        for (std::size_t i = 0; i < run.text.size(); ++i) {
            const std::size_t column = std::size_t((run.x - TEXT_LEFT) / COLUMN_WIDTH) + i;
            if (column < line.size() && run.text[i] != ' ') line[column] = run.text[i];
        }
    }
    line.erase(line.find_last_not_of('.') + 1);
    return line;
}

int line_y(int line) { return (line - 1) * LINE_HEIGHT; }

// --- text ---------------------------------------------------------------------------------------

TEST(PrinterStream, TextFillsTheGridAndAFormFeedStartsTheNextSheet) {
    for (int type = 1; type <= 4; ++type) {
        const auto pages = decode(type, "Heading\r\n\tTab\tbed\r\n\r\nAB\bC\r\n\x0CNext page\r\n\x0C");
        ASSERT_EQ(pages.size(), 2u) << "printer " << type;
        EXPECT_EQ(line_at(pages[0], line_y(1)), "Heading") << type;
        EXPECT_EQ(line_at(pages[0], line_y(2)), "........Tab.....bed") << type;
        EXPECT_EQ(line_at(pages[0], line_y(3)), "") << type;
        EXPECT_EQ(line_at(pages[0], line_y(4)), "AC") << type;  // the back space overprints B with C
        EXPECT_EQ(line_at(pages[1], line_y(1)), "Next.page") << type;
        EXPECT_TRUE(pages[1].images.empty());
    }
}

TEST(PrinterStream, SheetsAreThoseEjectedAndALastOneWithPrint) {
    struct Case {
        const char* bytes;
        std::size_t sheets;
    };
    const Case cases[] = {
        {"", 0}, {"\r\n\r\n", 0}, {"\x0C", 1}, {"x\x0C", 1}, {"x", 1}, {"x\x0Cy", 2}, {"\x0C\x0C", 2},
    };
    for (const Case& c : cases)
        for (int type = 1; type <= 4; ++type) EXPECT_EQ(decode(type, c.bytes).size(), c.sheets) << c.bytes << " " << type;
}

TEST(PrinterStream, LineSixtySevenIsTheFirstLineOfTheNextSheet) {
    std::string bytes;
    for (int i = 1; i <= 67; ++i) bytes += "L" + std::to_string(i) + "\r\n";
    for (int type = 1; type <= 4; ++type) {
        const auto pages = decode(type, bytes);
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_EQ(line_at(pages[0], line_y(66)), "L66");
        EXPECT_EQ(line_at(pages[1], line_y(1)), "L67");
    }
}

// Past column 80 the dot-matrix printers go on at the start of the next line; the LaserJet
// drops what passes its right margin. A tab past the last stop does nothing.
TEST(PrinterStream, ALineLongerThanEightyColumns) {
    const std::string long_line = std::string(80, 'a') + "bc\r\n";
    const auto dot_matrix = decode(PRINTER_EPSON_FX, long_line + "\t\t\t\t\t\t\t\t\t\t\tx");
    EXPECT_EQ(line_at(dot_matrix[0], line_y(1)), std::string(80, 'a'));
    EXPECT_EQ(line_at(dot_matrix[0], line_y(2)), "bc");
    EXPECT_EQ(line_at(dot_matrix[0], line_y(3)), std::string(72, '.') + "x");
    const auto laserjet = decode(PRINTER_LASERJET, long_line);
    EXPECT_EQ(line_at(laserjet[0], line_y(1)), std::string(80, 'a'));
    EXPECT_EQ(line_at(laserjet[0], line_y(2)), "");
}

// --- dot-matrix bit images ------------------------------------------------------------------------

// The density of each command: dot width and height, dots to a column.
TEST(PrinterStream, BitImageDensitiesOfEachDotMatrixPrinter) {
    struct Case {
        int type;
        std::string command;  // up to the column count
        int bytes_per_column;
        int dot_width, dot_height, rows;
    };
    const Case cases[] = {
        {PRINTER_IBM, ESC + "K", 1, INCH / 60, INCH / 72, 8},
        {PRINTER_IBM, ESC + "L", 1, INCH / 120, INCH / 72, 8},
        {PRINTER_IBM, ESC + "Y", 1, INCH / 120, INCH / 72, 8},
        {PRINTER_IBM, ESC + "Z", 1, INCH / 240, INCH / 72, 8},
        {PRINTER_EPSON_FX, ESC + "K", 1, INCH / 60, INCH / 72, 8},
        {PRINTER_EPSON_FX, ESC + "*\x04", 1, INCH / 80, INCH / 72, 8},
        {PRINTER_EPSON_FX, ESC + "*\x06", 1, INCH / 90, INCH / 72, 8},
        {PRINTER_EPSON_LQ, ESC + "K", 1, INCH / 60, INCH / 60, 8},
        {PRINTER_EPSON_LQ, ESC + "*\x01", 1, INCH / 120, INCH / 60, 8},
        {PRINTER_EPSON_LQ, ESC + "*\x27", 3, INCH / 180, INCH / 180, 24},
        {PRINTER_EPSON_LQ, ESC + "*\x28", 3, INCH / 360, INCH / 180, 24},
    };
    for (const Case& c : cases) {
        // Two columns: the first with its top dot, the second with its bottom dot.
        std::string data(std::size_t(2 * c.bytes_per_column), '\0');
        data[0] = '\x80';
        data.back() = '\x01';
        const auto pages = decode(c.type, "  " + c.command + std::string("\x02\x00", 2) + data + "X");
        ASSERT_EQ(pages.size(), 1u);
        ASSERT_EQ(pages[0].images.size(), 1u) << c.type << " " << c.command.substr(1);
        const DotImage& image = pages[0].images[0];
        EXPECT_EQ(image.x, TEXT_LEFT + 2 * COLUMN_WIDTH);
        EXPECT_EQ(image.y, 0);
        EXPECT_EQ(image.dot_width, c.dot_width) << c.type << " " << c.command.substr(1);
        EXPECT_EQ(image.dot_height, c.dot_height) << c.type << " " << c.command.substr(1);
        EXPECT_EQ(image.columns, 2);
        ASSERT_EQ(image.rows, c.rows);
        for (int r = 0; r < image.rows; ++r)
            for (int col = 0; col < 2; ++col)
                EXPECT_EQ(image.dot(col, r), (col == 0 && r == 0) || (col == 1 && r == c.rows - 1)) << col << "," << r;
        // The print position moves on past the columns.
        ASSERT_EQ(pages[0].text.size(), 1u);
        EXPECT_EQ(pages[0].text[0].x, image.x + 2 * c.dot_width);
    }
    // The IBM printer has no ESC *: its bytes are text.
    const auto ibm = decode(PRINTER_IBM, ESC + "*\x00\x01\x00\x80");
    EXPECT_TRUE(ibm.empty() || ibm[0].images.empty());
}

// The line spacing after each spacing command, as the top of a second band shows it.
TEST(PrinterStream, LineSpacingOfEachDotMatrixPrinter) {
    struct Case {
        int type;
        std::string spacing;
        int line_feed;
    };
    const Case cases[] = {
        {PRINTER_IBM, "", LINE_HEIGHT},
        {PRINTER_IBM, ESC + "A\x08", LINE_HEIGHT},  // ESC A waits for ESC 2
        {PRINTER_IBM, ESC + "A\x08" + ESC + "2", 8 * INCH / 72},
        {PRINTER_IBM, ESC + "0", INCH / 8},
        {PRINTER_IBM, ESC + "1", 7 * INCH / 72},
        {PRINTER_IBM, ESC + "3\x24", 36 * INCH / 216},
        {PRINTER_EPSON_FX, ESC + "A\x08", 8 * INCH / 72},
        {PRINTER_EPSON_FX, ESC + "A\x08" + ESC + "2", LINE_HEIGHT},  // ESC 2 is 1/6 inch
        {PRINTER_EPSON_FX, ESC + "A\x08" + ESC + "@", LINE_HEIGHT},
        {PRINTER_EPSON_LQ, ESC + "0", INCH / 8},
        {PRINTER_EPSON_LQ, ESC + "A\x08", 8 * INCH / 60},
        {PRINTER_EPSON_LQ, ESC + "3\x24", 36 * INCH / 180},
        {PRINTER_EPSON_LQ, ESC + "0" + ESC + "2", LINE_HEIGHT},
    };
    const std::string band = ESC + "K" + std::string("\x01\x00\xFF", 3);
    for (const Case& c : cases) {
        const auto pages = decode(c.type, c.spacing + band + "\r\n" + band + "\r\n");
        ASSERT_EQ(pages.size(), 1u);
        const auto& images = pages[0].images;
        ASSERT_FALSE(images.empty());
        // Bands that meet are one image; otherwise the second starts a line feed down.
        if (images.size() == 1) {
            EXPECT_EQ(images[0].rows, 16);
        }
        const int second = images.size() == 1 ? 8 * images[0].dot_height : images[1].y;
        EXPECT_EQ(second, c.line_feed) << c.type << " " << c.spacing.substr(1);
    }
    // ESC J feeds at once, without a line's return.
    const auto fed = decode(PRINTER_EPSON_FX, "ab" + ESC + "J\x6C" + "c");
    ASSERT_EQ(fed[0].text.size(), 2u);
    EXPECT_EQ(fed[0].text[1].y, 108 * INCH / 216);
    EXPECT_EQ(fed[0].text[1].x, TEXT_LEFT + 2 * COLUMN_WIDTH);
}

// Bands of 8/72 inch on 8/72-inch lines continue one another: one image, with the rows of
// each band in order.
TEST(PrinterStream, BandsThatMeetAreOneImage) {
    std::string bytes = ESC + "A\x08" + ESC + "2";
    for (int band = 0; band < 3; ++band) bytes += "  " + ESC + "K" + std::string("\x01\x00", 2) + char(0x80 >> band) + "\r\n";
    const auto pages = decode(PRINTER_IBM, bytes);
    ASSERT_EQ(pages[0].images.size(), 1u);
    const DotImage& image = pages[0].images[0];
    ASSERT_EQ(image.rows, 24);
    for (int r = 0; r < 24; ++r) EXPECT_EQ(image.dot(0, r), r == 0 || r == 9 || r == 18) << r;
}

// A band that runs past the bottom of the sheet goes on at the top of the next one; dots past
// the right edge are dropped.
TEST(PrinterStream, DotsAtTheEdgesOfTheSheet) {
    std::string bytes = ESC + "3\x01";
    for (int i = 0; i < 11 * 216 - 3; ++i) bytes += "\n";  // 3/216 inch above the bottom
    bytes += ESC + "K" + std::string("\x01\x00\xFF", 3);
    const auto pages = decode(PRINTER_EPSON_FX, bytes);
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_EQ(pages[0].images.size(), 1u);
    ASSERT_EQ(pages[1].images.size(), 1u);
    EXPECT_EQ(pages[0].images[0].y, PAPER_HEIGHT - 3 * INCH / 216);
    EXPECT_EQ(pages[1].images[0].y, PAPER_HEIGHT - 3 * INCH / 216 - PAPER_HEIGHT);

    // 600 columns at 60 to the inch from 0.25 inch: 495 fit on 8.5 inches.
    std::string wide = ESC + "K" + std::string("\x58\x02", 2) + std::string(600, '\x01');
    const auto cropped = decode(PRINTER_IBM, wide);
    ASSERT_EQ(cropped[0].images.size(), 1u);
    EXPECT_EQ(cropped[0].images[0].columns, 495);
}

// --- the LaserJet ------------------------------------------------------------------------------------

TEST(PrinterStream, LaserJetRasterRowsAtTheCursor) {
    const std::string start = ESC + "*t100R" + ESC + "*r0A";
    const std::string row = ESC + "&a9C" + ESC + "*b1W";
    const auto pages = decode(PRINTER_LASERJET, start + row + "\x80" + row + "\x01" + ESC + "*rB" + "Z");
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].images.size(), 1u);
    const DotImage& image = pages[0].images[0];
    EXPECT_EQ(image.x, TEXT_LEFT + 9 * COLUMN_WIDTH);
    EXPECT_EQ(image.y, 0);
    EXPECT_EQ(image.dot_width, INCH / 100);
    EXPECT_EQ(image.dot_height, INCH / 100);
    EXPECT_EQ(image.columns, 8);
    ASSERT_EQ(image.rows, 2);
    EXPECT_TRUE(image.dot(0, 0));
    EXPECT_TRUE(image.dot(7, 1));
    // After the rows the cursor is at the raster's left edge, two rows down.
    ASSERT_EQ(pages[0].text.size(), 1u);
    EXPECT_EQ(pages[0].text[0].x, TEXT_LEFT);
    EXPECT_EQ(pages[0].text[0].y, 2 * INCH / 100);
}

TEST(PrinterStream, LaserJetResolutionsCursorAndCompression) {
    struct Case {
        const char* name;
        std::string bytes;
        int x, y, dot, columns;
        std::vector<uint8_t> first_row;
    };
    const std::string one_row = ESC + "*b1W\xA5";
    const Case cases[] = {
        {"75 dpi by default", ESC + "*r0A" + one_row, TEXT_LEFT, 0, INCH / 75, 8, {0xA5}},
        {"300 dpi", ESC + "*t300R" + ESC + "*r0A" + one_row, TEXT_LEFT, 0, INCH / 300, 8, {0xA5}},
        {"150 for 120", ESC + "*t120R" + ESC + "*r0A" + one_row, TEXT_LEFT, 0, INCH / 150, 8, {0xA5}},
        {"start at the cursor", ESC + "&a2R" + ESC + "*p30X" + ESC + "*r1A" + one_row, TEXT_LEFT + 30 * INCH / 300,
         2 * LINE_HEIGHT, INCH / 75, 8, {0xA5}},
        {"combined values", ESC + "*t300R" + ESC + "&a+3c-1C" + ESC + "*r1A" + one_row, TEXT_LEFT + 2 * COLUMN_WIDTH,
         0, INCH / 300, 8, {0xA5}},
        {"y offset", ESC + "*r0A" + ESC + "*b4Y" + one_row, TEXT_LEFT, 4 * INCH / 75, INCH / 75, 8, {0xA5}},
        {"run length", ESC + "*r0A" + ESC + "*b1M" + ESC + "*b4W" + std::string("\x02\xF0\x00\x0F", 4), TEXT_LEFT, 0, INCH / 75, 32,
         {0xF0, 0xF0, 0xF0, 0x0F}},
        {"TIFF", ESC + "*r0A" + ESC + "*b2M" + ESC + "*b5W\xFE\xAA\x01\x12\x34", TEXT_LEFT, 0, INCH / 75, 40,
         {0xAA, 0xAA, 0xAA, 0x12, 0x34}},
    };
    for (const Case& c : cases) {
        const auto pages = decode(PRINTER_LASERJET, c.bytes);
        ASSERT_EQ(pages.size(), 1u) << c.name;
        ASSERT_EQ(pages[0].images.size(), 1u) << c.name;
        const DotImage& image = pages[0].images[0];
        EXPECT_EQ(image.x, c.x) << c.name;
        EXPECT_EQ(image.y, c.y) << c.name;
        EXPECT_EQ(image.dot_width, c.dot) << c.name;
        EXPECT_EQ(image.columns, c.columns) << c.name;
        EXPECT_EQ(std::vector<uint8_t>(image.bits.begin(), image.bits.begin() + image.row_bytes()), c.first_row) << c.name;
    }
}

// A reset prints a sheet that has something on it, and only then; downloads are passed over.
TEST(PrinterStream, LaserJetResetAndBinaryData) {
    EXPECT_EQ(decode(PRINTER_LASERJET, ESC + "E" + "a" + ESC + "E" + ESC + "E" + "b").size(), 2u);
    const auto pages = decode(PRINTER_LASERJET, ESC + ")s5W\x1B*b1W" + "ok" + ESC + "&p3X\x1B\x0C!");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].images.empty());
    EXPECT_EQ(line_at(pages[0], 0), "ok\x1B\x0C!");
}

// --- any bytes ---------------------------------------------------------------------------------------

// Every image stays on the paper and holds the bits its size needs.
void expect_sound(const std::vector<Page>& pages, const std::string& what) {
    for (const Page& page : pages) {
        for (const DotImage& image : page.images) {
            ASSERT_GT(image.columns, 0) << what;
            ASSERT_GT(image.dot_width, 0) << what;
            ASSERT_GT(image.dot_height, 0) << what;
            ASSERT_EQ(image.bits.size(), std::size_t(image.row_bytes() * image.rows)) << what;
            ASSERT_GE(image.x, 0) << what;
            ASSERT_LE(image.x + (image.columns - 1) * image.dot_width, PAPER_WIDTH) << what;
            ASSERT_GT(image.y + image.rows * image.dot_height, 0) << what;
            ASSERT_LT(image.y, PAPER_HEIGHT) << what;
        }
        for (const TextRun& run : page.text) {
            ASSERT_FALSE(run.text.empty()) << what;
            ASSERT_LT(run.y, PAPER_HEIGHT) << what;
        }
    }
}

TEST(PrinterStream, EveryCutOfAStreamReads) {
    const std::string dot_matrix = ESC + "A\x08" + ESC + "2\r\n  " + ESC + "K\x04\x00\x01\x02\x03\x04\r\n" + ESC + "*\x27" +
                                   std::string("\x01\x00\xFF\xFF\xFF", 5) + ESC + "3\x10" + ESC + "D\x08\x10" +
                                   std::string(1, '\0') + "\tok\x0C";
    const std::string laserjet = ESC + "*t100R" + ESC + "*r0A" + ESC + "&a9C" + ESC + "*b2W\xFF\x01" + ESC + "*b2M" +
                                 ESC + "*b3W\x81\x55\x00" + ESC + "*rB" + ESC + "&l8D\n" + ESC + "&a-2.5R" + "x\x0C";
    for (int type = 1; type <= 4; ++type) {
        const std::string& whole = type == PRINTER_LASERJET ? laserjet : dot_matrix;
        for (std::size_t cut = 0; cut <= whole.size(); ++cut)
            expect_sound(decode(type, whole.substr(0, cut)), "printer " + std::to_string(type) + " cut " + std::to_string(cut));
    }
}

TEST(PrinterStream, CountsLargerThanTheStream) {
    const std::string cases[] = {
        ESC + "K\xFF\xFF\x01", ESC + "*\x27\xFF\xFF\x01\x02", ESC + "*b32767W\x01", ESC + "*b99999999999999999999W",
        ESC + "*b1M" + ESC + "*b2W\xFF\xFF", ESC + "*b2M" + ESC + "*b32767W\x81\xFF", ESC + "&a99999999999R" + ESC + "*b1W\xFF",
        ESC + "*t-5R" + ESC + "*b1W\x80", ESC + "&l999999999999C\n\n",
    };
    for (const std::string& bytes : cases)
        for (int type = 1; type <= 4; ++type) expect_sound(decode(type, bytes), bytes.substr(1));
}

// Random streams heavy in the bytes that start and end commands.
TEST(PrinterStream, RandomStreamsRead) {
    std::mt19937 random(15);
    const std::string alphabet = std::string("\x1B\x1B\x1B*&KLYZAJ023@bprtaCRWYAMBE\r\n\x0C\t\b+-.0123456789\x00\xFF\x80", 48);
    for (int round = 0; round < 400; ++round) {
        std::string bytes(std::size_t(random() % 300), '\0');
        for (char& b : bytes) b = random() % 4 == 0 ? char(random()) : alphabet[random() % alphabet.size()];
        for (int type = 0; type <= 5; ++type) expect_sound(decode(type, bytes), "round " + std::to_string(round));
    }
}

// The sheets of a stream given a piece at a time, each sheet with the number of bytes the
// reader had given when it was handed on.
struct TakenSheet {
    Page page;
    std::size_t bytes_given;
};
std::vector<TakenSheet> decode_in_pieces(int type, const std::string& bytes, std::size_t piece) {
    std::size_t at = 0;
    const StreamReader read = [&](uint8_t* buffer, std::size_t size) {
        const std::size_t n = std::min({piece, size, bytes.size() - at});
        std::copy_n(bytes.data() + at, n, buffer);
        at += n;
        return n;
    };
    std::vector<TakenSheet> sheets;
    decode_printer_stream(type, read, [&](Page& sheet) { sheets.push_back({std::move(sheet), at}); });
    return sheets;
}

void expect_same_sheet(const Page& a, const Page& b, const std::string& what) {
    ASSERT_EQ(a.text.size(), b.text.size()) << what;
    for (std::size_t i = 0; i < a.text.size(); ++i) {
        EXPECT_EQ(a.text[i].x, b.text[i].x) << what;
        EXPECT_EQ(a.text[i].y, b.text[i].y) << what;
        EXPECT_EQ(a.text[i].text, b.text[i].text) << what;
    }
    ASSERT_EQ(a.images.size(), b.images.size()) << what;
    for (std::size_t i = 0; i < a.images.size(); ++i) {
        const DotImage &p = a.images[i], &q = b.images[i];
        EXPECT_EQ(std::tie(p.x, p.y, p.dot_width, p.dot_height, p.columns, p.rows),
                  std::tie(q.x, q.y, q.dot_width, q.dot_height, q.columns, q.rows)) << what;
        EXPECT_EQ(p.bits, q.bits) << what;
    }
}

// Read a piece at a time, a stream prints the sheets it prints read whole, and each sheet is
// handed on once it is ejected, before the rest of the stream is read: three sheets of text
// and bit images (the last band running over onto the third), raster sheets with a reset,
// and random streams, in pieces of 1, 5 and 4096 bytes.
TEST(PrinterStream, ReadInPiecesEachSheetIsHandedOnWhenDone) {
    std::string dot_matrix = "First sheet\r\n" + ESC + "A\x08" + ESC + "2";
    for (int band = 0; band < 3; ++band) dot_matrix += "  " + ESC + "L" + std::string("\x03\x00", 2) + "\x81\x42\x24\r\n";
    dot_matrix += "\x0C" + ESC + "3\x01" + std::string(11 * 216 - 3, '\n') + ESC + "K" + std::string("\x02\x00\xFF\x0F", 4);
    dot_matrix += "\x0CThird\x0C";
    std::string laserjet = ESC + "*t100R" + ESC + "*r0A";
    for (int row = 0; row < 40; ++row) laserjet += ESC + "&a9C" + ESC + "*b3W" + char(row) + "\x00\x80";
    laserjet += ESC + "*rB" + "\x0C" + "x" + ESC + "E" + "after the reset\x0C";
    struct Case {
        int type;
        std::string bytes;
        std::size_t sheets;
    };
    std::vector<Case> cases = {{PRINTER_IBM, dot_matrix, 3}, {PRINTER_EPSON_FX, dot_matrix, 3}, {PRINTER_LASERJET, laserjet, 3}};
    std::mt19937 random(7);
    const std::string alphabet = std::string("\x1B\x1B*&KLYZAJ023@bprtaCRWYAMBE\r\n\x0C\x0C\t+-.0123456789\x00\xFF", 44);
    for (int round = 0; round < 60; ++round) {
        std::string bytes(std::size_t(random() % 400), '\0');
        for (char& b : bytes) b = random() % 4 == 0 ? char(random()) : alphabet[random() % alphabet.size()];
        cases.push_back({int(round % 4) + 1, bytes, 0});
    }
    for (const Case& c : cases) {
        const std::vector<Page> whole = decode(c.type, c.bytes);
        if (c.sheets != 0) {
            ASSERT_EQ(whole.size(), c.sheets) << "printer " << c.type;
        }
        for (std::size_t piece : {std::size_t(1), std::size_t(5), std::size_t(4096)}) {
            const std::string what = "printer " + std::to_string(c.type) + " pieces of " + std::to_string(piece);
            const std::vector<TakenSheet> sheets = decode_in_pieces(c.type, c.bytes, piece);
            ASSERT_EQ(sheets.size(), whole.size()) << what;
            for (std::size_t i = 0; i < whole.size(); ++i) expect_same_sheet(sheets[i].page, whole[i], what);
            if (c.sheets != 0 && piece < c.bytes.size()) {
                EXPECT_LT(sheets[0].bytes_given, c.bytes.size()) << what << ": the first sheet was kept to the end";
            }
        }
    }
}

TEST(PrinterStream, PrinterTypeNames) {
    struct Case {
        const char* name;
        int type;
    };
    const Case cases[] = {{"1", 1}, {"4", 4}, {"IBM", 1}, {"epson-fx", 2}, {"Epson-LQ", 3}, {"laserjet", 4},
                          {"0", 0}, {"5", 0}, {"", 0},    {"hp", 0},       {"12", 0},       {"laserjets", 0}};
    for (const Case& c : cases) EXPECT_EQ(printer_type_from_name(c.name), c.type) << c.name;
}

}  // namespace
