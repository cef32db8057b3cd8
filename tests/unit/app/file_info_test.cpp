// The file information windows: the lines of both kinds, the number format, the side and the
// height of the window, the keys that close it, and the screen put back afterwards.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "attributes/attribute_setup.h"
#include "data_file_fixture.h"
#include "datafile/file_info.h"
#include "ui/globals.h"

namespace {

// Drives the two information windows on a simulated console and compares the screen text with
// literal rows. Keys are queued before a window is opened, because the call returns only once a
// closing key has been read. The text and three attributes are therefore captured by a hook that
// runs while the window waits for its first key. After the call the tests look at what is left:
// the blank screen, the cursor, the bell count and the key queue. The small builders here supply
// headers whose values reappear in the expected rows.
SpcFileHeader file_header() {
    SpcFileHeader h = new_spc_file_header(KIND_VARIABLES);
    std::strcpy(h.header_values[0], "AXLE 7");
    std::memset(h.header_values[5], 'W', 79);  // longer than a header field shows
    return h;
}

// The reading count of 40000 is above 32767, the largest signed 16-bit number, so the window shows
// it correctly only if it is handled as unsigned. Base and decimals are parameters because they
// decide the number format.
VariablesHeader variables(int16_t base, int16_t decimals) {
    VariablesHeader v = new_variables_header();
    std::strcpy(v.units, "mm");
    v.base = base;
    v.decimals = decimals;
    v.nominal = 12.5;
    v.lower_spec = 11.25;
    v.upper_spec = 13.75;
    v.mean_xbar = 12.4;
    v.lcl_x = 11.9;
    v.ucl_x = 12.9;
    v.mean_range = 0.5;
    v.ucl_r = 1.05;
    v.reading_count = 40000;
    return v;
}

// The base set-up runs first, then the colours, labels and wait hook are put on top of it. The
// hook has to copy the screen during the wait, since the window is gone when the call returns.
class FileInfo : public test::DataFileTest {
protected:
    void SetUp() override {
        DataFileTest::SetUp();
        g_settings.colours[COL_FILE_INFO] = ColourTriple{14, 1, 11};
        const char* labels[] = {"Part", "Machine", "Operator", "Gauge", "Shift", "Lot"};
        for (int i = 0; i < 6; ++i) std::strcpy(g_settings.header_labels[i], labels[i]);
        test::console().on_wait = [this] {
            // A filled snapshot is kept, so later waits do not overwrite it. A test that opens a
            // second window must clear `window` first, or it would compare the old screen.
            if (!window.empty()) return;
            for (int row = 1; row <= 25; ++row) window.push_back(test::screen_row(row));
            // These cells fit a window whose left edge is column 41. On row 2 the corner and ten
            // frame characters fill columns 41 to 51, so the title starts at 52; on row 24 the
            // corner and thirteen fill 41 to 54, so the prompt starts at 55.
            title_attr = test::cell_attr(2, 52);
            frame_attr = test::cell_attr(2, 51);
            prompt_attr = test::cell_attr(24, 55);
        };
    }
    // The window's text from column `left`, 36 wide, rows first..last.
    std::vector<std::string> cut(int left, int first, int last) const {
        std::vector<std::string> rows;
        // Screen rows and columns count from 1 and the strings from 0, hence both subtractions.
        // The snapshot must already hold the rows asked for.
        for (int row = first; row <= last; ++row) rows.push_back(window[row - 1].substr(left - 1, 36));
        return rows;
    }
    std::vector<std::string> window;  // the screen when the first key was waited for
    unsigned char title_attr = 0, frame_attr = 0, prompt_attr = 0;
};

// Builds one framed row of 36 characters: frame, blank, 33 of text, frame. The text may be at most
// 33 long, as the unsigned subtraction would wrap beyond that. The Lot row reaches the limit
// exactly: 13 for the label and 20 of the 79 W's.
std::string line(const std::string& text) {
    return "\xBA " + text + std::string(33 - text.size(), ' ') + "\xBA";
}

TEST_F(FileInfo, VariablesWindowListsTheFileAndItsStoredLimits) {
    g_individuals = 0;
    // With the cursor in the left half the window opens on the right, at columns 41 to 76. The
    // same position must come back after closing.
    cursor_ctl(12, 10, CUR_SET);
    test::type("{ESC}");
    show_variables_info(file_header(), variables(100, 2));
    const std::vector<std::string> expected = {
        "\xC9" + std::string(10, '\xCD') + "File Information" + std::string(8, '\xCD') + "\xBB",
        line("File:        ABC.SPC"),
        line("Part      :  AXLE 7"),
        line("Machine   :"),
        line("Operator  :"),
        line("Gauge     :"),
        line("Shift     :"),
        line("Lot       :  WWWWWWWWWWWWWWWWWWWW"),
        line(""),
        line("Unit:        mm"),
        line("Base:        100"),
        line("Decimals:    2"),
        line("Nominal:     12.50"),
        line("LSL:         11.25"),
        line("USL:         13.75"),
        line("Mean Xbar:   12.40"),
        line("LCL Xbar:    11.90"),
        line("UCL Xbar:    12.90"),
        line("R bar:       0.50"),
        line("UCL Range:   1.05"),
        line("Group Size:  5"),
        line("Observations:40000"),
        "\xC8" + std::string(13, '\xCD') + "ESC to exit" + std::string(10, '\xCD') + "\xBC",
    };
    // Stops the test if no wait was captured, because `cut` would otherwise index an empty
    // snapshot.
    ASSERT_EQ(window.size(), 25u);
    const std::vector<std::string> shown = cut(41, 2, 24);
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(shown[i], expected[i]) << "row " << i + 2;
    EXPECT_EQ(title_attr, prompt_attr) << "title and prompt reversed";
    EXPECT_NE(title_attr, frame_attr);
    EXPECT_EQ(cursor_ctl(0, 0, CUR_ROW), 12);
    EXPECT_EQ(cursor_ctl(0, 0, CUR_COL), 10);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(test::screen_row(row), std::string(80, ' '));
}

TEST_F(FileInfo, NumbersTakeTheWidthOfTheBaseAndTheDecimals) {
    struct Case {
        int16_t base, decimals;
        int individuals;
        const char* nominal;
        const char* mean;
    };
    // Decimals set the places shown: 3 gives 12.500 and 1 gives 12.5. With base and decimals both
    // 0 the number has six places. The individuals flag changes the label from Mean Xbar to Mean
    // X.
    const Case cases[] = {
        {100, 2, 0, "Nominal:     12.50", "Mean Xbar:   12.40"},
        {0, 0, 1, "Nominal:     12.500000", "Mean X:      12.400000"},
        {0, 3, 1, "Nominal:     12.500", "Mean X:      12.400"},
        {-7, 1, 0, "Nominal:     12.5", "Mean Xbar:   12.4"},
    };
    for (const Case& c : cases) {
        window.clear();
        g_individuals = c.individuals;
        cursor_ctl(5, 50, CUR_SET);  // right half: the window takes columns 1 to 36
        test::type("{ESC}");
        show_variables_info(file_header(), variables(c.base, c.decimals));
        const std::vector<std::string> rows = cut(1, 14, 17);
        EXPECT_EQ(rows[0], line(c.nominal)) << c.base << " " << c.decimals;
        EXPECT_EQ(rows[3], line(c.mean)) << c.base << " " << c.decimals;
        // Index 1 is screen row 2, and the 44 characters from offset 36 are columns 37 to 80,
        // which the window on the left must leave blank.
        EXPECT_EQ(window[1].substr(36, 44), std::string(44, ' '));
    }
}

TEST_F(FileInfo, OnlyF10OrEscapeCloseTheWindow) {
    struct Case {
        const char* keys;
        int bells;
    };
    // A key that does not close the window rings the bell once: ENTER, x and F1 make three before
    // ESC, DOWN makes one before F10.
    for (const Case& c : {Case{"{ENTER}x{F1}{ESC}", 3}, Case{"{DOWN}{F10}", 1}}) {
        test::console().bells = 0;
        cursor_ctl(12, 10, CUR_SET);
        test::type(c.keys);
        show_variables_info(file_header(), variables(0, 2));
        // An empty queue shows that the window stayed open through the refused keys and read on to
        // the closing one.
        EXPECT_TRUE(test::console().keys.empty()) << c.keys;
        EXPECT_EQ(test::console().bells, c.bells) << c.keys;
        EXPECT_EQ(test::screen_row(2), std::string(80, ' '));
    }
}

TEST_F(FileInfo, AttributesWindowShowsTheAverageOfTheChart) {
    AttributesHeader a = new_attributes_header();
    a.group_count = 123;
    a.p_bar = 0.0625f;
    a.np_bar = 3.2f;
    a.defects[0].c_bar = 4.5f;
    a.defects[0].u_bar = 0.25f;
    struct Case {
        int chart_type, defects;
        const char* average;
        const char* first_defect;
    };
    // The average row depends on the chart type. P and NP read their own header fields, while C
    // and U read entry 0 of the defects. NP is shown as a whole number, so 3.2 appears as 3.
    const Case cases[] = {
        {CHART_P, 10, "p bar       0.062500", "Scratch     1.500000"},
        {CHART_NP, 2, "np bar             3", "Scratch     1.500000"},
        {CHART_C, 1, "c bar       4.500000", "Scratch     1.500000"},
        {CHART_U, 0, "u bar       0.250000", nullptr},
    };
    for (const Case& c : cases) {
        a.defect_count = int16_t(c.defects);
        // Named defects start at index 1, since entry 0 holds the averages for the whole chart.
        for (int i = 1; i <= MAX_DEFECTS; ++i) {
            std::strcpy(a.defects[i].name, i == 1 ? "Scratch" : "Dent");
            a.defects[i].c_bar = 1.5f;
            a.defects[i].u_bar = 0.75f;
        }
        window.clear();
        cursor_ctl(12, 10, CUR_SET);
        test::type("{ESC}");
        show_attributes_info(file_header(), a, c.chart_type);
        // The window grows by one row per defect: none puts the bottom frame on row 15, two on row
        // 17 and ten on row 25, the last of the screen.
        const int bottom = c.defects + 15;
        const std::vector<std::string> rows = cut(41, 11, bottom);
        EXPECT_EQ(rows[0], line("Samples:     123")) << c.chart_type;
        EXPECT_EQ(rows[1], line(c.average)) << c.chart_type;
        EXPECT_EQ(rows[2], line(" DEFECT     AVERAGE")) << c.chart_type;
        if (c.first_defect) {
            EXPECT_EQ(rows[3], line(c.first_defect)) << c.chart_type;
        }
        EXPECT_EQ(rows.back().substr(14, 11), "ESC to exit") << c.chart_type;
        EXPECT_EQ(rows.back()[0], '\xC8') << "bottom frame on row " << bottom;
        if (bottom < 25) {
            // `window[bottom]` is the row just below the frame, because the snapshot counts from
            // 0. With ten defects there is no such row, hence the test on `bottom`.
            EXPECT_EQ(window[bottom].substr(40, 36), std::string(36, ' '));
        }
    }
    // The u chart takes each defect's u bar.
    a.defect_count = 1;
    window.clear();
    test::type("{ESC}");
    show_attributes_info(file_header(), a, CHART_U);
    EXPECT_EQ(cut(41, 14, 14)[0], line("Scratch     0.750000"));
}

TEST_F(FileInfo, NoMemoryForTheWindowShowsOneMessage) {
    pc::MachineConfig config;
    config.fail_alloc = 1;
    start(config);
    cursor_ctl(12, 10, CUR_SET);
    // This one key answers the message. It would not close an information window, so the empty
    // queue at the end also shows that none was opened.
    test::type("x");
    show_variables_info(file_header(), variables(0, 2));
    EXPECT_EQ(messages, std::vector<std::string>{"Insufficient memory."});
    EXPECT_TRUE(test::console().keys.empty());
}

}  // namespace
