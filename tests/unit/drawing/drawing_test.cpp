// The drawing layer without pixels: round ticks, labels spread apart, the SVG writer's
// elements, classes and escapes, and the sizes and pages of the cairo back end's outputs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing/cairo_canvas.h"
#include "drawing/svg_canvas.h"
#include "drawing/ticks.h"

namespace drawing {
namespace {

// The expected values fit a round step no smaller than the range divided by `most`, so `most`
// bounds the intervals and not the ticks: 0 to 1 with 5 gives steps of 0.2 and six ticks. For
// 0.0012 to 0.0049 with 3, the quotient is about 0.00123, hence steps of 0.002. With `whole` set,
// 1 to 3 keeps steps of 1 although 10 intervals would allow 0.2.
TEST(NiceTicks, RoundStepsInsideTheRange) {
    struct Case {
        const char* name;
        double lo, hi;
        int most;
        bool whole;
        std::vector<double> values;
        int decimals;
    };
    const Case cases[] = {
        {"unit range", 0, 1, 5, false, {0, 0.2, 0.4, 0.6, 0.8, 1.0}, 1},
        {"readings in mm", 73.987, 74.021, 4, false, {73.99, 74.0, 74.01, 74.02}, 2},
        {"across zero", -8.9, 14.6, 5, false, {-5, 0, 5, 10}, 0},
        {"sample numbers", 1, 40, 10, true, {5, 10, 15, 20, 25, 30, 35, 40}, 0},
        {"few samples stay whole", 1, 3, 10, true, {1, 2, 3}, 0},
        {"fractions of a percent", 0.0012, 0.0049, 3, false, {0.002, 0.004}, 3},
    };
    for (const Case& c : cases) {
        const Ticks t = nice_ticks(c.lo, c.hi, c.most, c.whole);
        // Fatal on a mismatch, because the loop below indexes `t.values` by the expected count.
        ASSERT_EQ(t.values.size(), c.values.size()) << c.name;
        for (std::size_t i = 0; i < c.values.size(); ++i) EXPECT_NEAR(t.values[i], c.values[i], 1e-9) << c.name;
        EXPECT_EQ(t.decimals, c.decimals) << c.name;
    }
}

TEST(FixedText, TrueMinusAndNoNegativeZero) {
    EXPECT_EQ(fixed_text(-1.5, 2), "\u22121.50");
    // Rounding to two decimals leaves zero, and the sign must go with the lost digits.
    EXPECT_EQ(fixed_text(-0.0001, 2), "0.00");
    EXPECT_EQ(fixed_text(74.00360500000001, 4), "74.0036");
}

TEST(SpreadApart, NeighboursMoveApartAboutTheirMean) {
    const std::vector<double> a = spread_apart({100, 102, 300}, 12, 0, 1000);
    // 100 and 102 lie closer than the gap of 12, so they are set 6 either side of their mean, 101;
    // 300 is far enough away to stay.
    EXPECT_DOUBLE_EQ(a[0], 95);
    EXPECT_DOUBLE_EQ(a[1], 107);
    EXPECT_DOUBLE_EQ(a[2], 300);
    // Order kept whatever order they come in; at the edge the block is pushed inside.
    const std::vector<double> b = spread_apart({998, 995, 990}, 12, 0, 1000);
    // Centred on their mean the three would reach past 1000, so the block ends at the limit and
    // steps down by 12. Results stand at the index of their input, here in descending order.
    EXPECT_DOUBLE_EQ(b[0], 1000);
    EXPECT_DOUBLE_EQ(b[1], 988);
    EXPECT_DOUBLE_EQ(b[2], 976);
    // A label pushed into a second one pushes that one on.
    const std::vector<double> c = spread_apart({10, 20, 26}, 12, 0, 1000);
    EXPECT_GE(c[1] - c[0], 12 - 1e-9);
    EXPECT_GE(c[2] - c[1], 12 - 1e-9);
}

// Both canvas tests draw this figure, and the SVG expectations spell out its numbers, classes and
// order, so a change here must be carried over there.
Figure sample_figure() {
    Figure f;
    f.width = 320;
    f.height = 200;
    f.open_group({"first", {}});
    Path line({{10, 20}, {300, 20}});
    line.stroke = {{0, 0, 0}, 1, {6, 3}};
    f.add(line, {"ucl", {}});
    f.add(Marker{{50.5, 60.25}, MarkerShape::circle, 6, {0, 0, 1}, 1, true, {0, 0, 1}}, {"point", {{"sample", "1"}}});
    f.add(Marker{{80, 60}, MarkerShape::triangle, 8, {1, 0, 0}, 1, true, {1, 0, 0}},
          {"signal", {{"sample", "2"}, {"rules", "1,5"}}});
    f.add(Text({30, 40}, "UCL <a & \"b\">", 9, Anchor::end), {"label", {{"line", "ucl"}}});
    f.close_group();
    return f;
}

TEST(SvgCanvas, ElementsKeepTheirClassesAndEscapedText) {
    const std::string svg = svg_document(sample_figure());
    EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"320\" height=\"200\""), std::string::npos);
    EXPECT_NE(svg.find("<g class=\"first\">\n<polyline class=\"ucl\" points=\"10,20 300,20\" fill=\"none\" "
                       "stroke=\"#000000\" stroke-width=\"1\" stroke-dasharray=\"6 3\""),
              std::string::npos);
    // The marker's size is its full width: 6 becomes a radius of 3.
    EXPECT_NE(svg.find("<circle class=\"point\" data-sample=\"1\" cx=\"50.5\" cy=\"60.25\" r=\"3\""), std::string::npos);
    EXPECT_NE(svg.find("<polygon class=\"signal\" data-sample=\"2\" data-rules=\"1,5\" points=\""), std::string::npos);
    EXPECT_NE(svg.find("text-anchor=\"end\" fill=\"#000000\">UCL &lt;a &amp; &quot;b&quot;&gt;</text>\n</g>\n</svg>"),
              std::string::npos);
}

TEST(CairoCanvas, PngOfTheFigureSizeAndOnePdfPageAFigure) {
    const Figure f = sample_figure();
    const std::string png = png_bytes(f);
    // The signature takes 8 bytes, the header chunk's length and type 8 more, then width and
    // height 4 each, so the reads below end at byte 23.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    const auto be32 = [&](std::size_t at) {
        // Through unsigned char, since a negative plain char would spread its sign over the higher
        // bytes.
        return (unsigned(static_cast<unsigned char>(png[at])) << 24) | (unsigned(static_cast<unsigned char>(png[at + 1])) << 16) |
               (unsigned(static_cast<unsigned char>(png[at + 2])) << 8) | unsigned(static_cast<unsigned char>(png[at + 3]));
    };
    EXPECT_EQ(be32(16), 320u);
    EXPECT_EQ(be32(20), 200u);
    const std::vector<Figure> pages{f, f, f};
    const std::string pdf = pdf_bytes(pages);
    const auto count = [&](const std::string& what) {
        int n = 0;
        for (std::size_t at = pdf.find(what); at != std::string::npos; at = pdf.find(what, at + 1)) ++n;
        return n;
    };
    // The search for a page also matches the page tree's "/Type /Pages", so those are subtracted.
    EXPECT_EQ(count("/Type /Page") - count("/Type /Pages"), 3);
    EXPECT_TRUE(pdf_bytes({}).empty());
}

}  // namespace
}  // namespace drawing
