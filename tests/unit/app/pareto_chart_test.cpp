// Ranking a Pareto list: the order of equal counts, the rows shown and "All  Other", the
// percentages, scale, bar heights and name labels, and the printed table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "attributes/pareto_chart.h"
#include "datafile/file_job.h"
#include "pareto_fixture.h"
#include "printer_fixture.h"
#include "shell/settings.h"
#include "ui/messages.h"

namespace {

using test::ListEntry;

std::vector<std::string> shown_names(const ParetoResult& r) {
    std::vector<std::string> names;
    for (int k = 0; k < r.shown; ++k) names.push_back(r.rows[k].name);
    return names;
}

TEST(ParetoRanking, RowsShownInOrderOfWeightedCount) {
    struct Case {
        std::vector<ListEntry> entries;
        std::vector<std::string> shown;
        int32_t total;
    };
    std::vector<ListEntry> twelve;
    const char* letters[12] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"};
    for (const char* l : letters) twelve.push_back({l, 10});
    const Case cases[] = {
        // Equal counts come out in the order the exchange sort leaves them.
        {{{"A", 2}, {"B", 3}, {"C", 2}, {"D", 4}}, {"D", "B", "C", "A"}, 11},
        // The weight multiplies the quantity.
        {{{"A", 10, 1}, {"B", 2, 9}}, {"B", "A"}, 28},
        // Nine rows cover 75 %: "All  Other" takes the rest.
        {twelve, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "All  Other"}, 120},
        // 999 of 1000 reach 99.9 % alone: the 1 is shown nowhere.
        {{{"Big", 999}, {"Small", 1}}, {"Big"}, 1000},
        // A kind of weight 0 is not shown once the others cover 99.9 %.
        {{{"Free", 50, 0}, {"Paid", 50}}, {"Paid"}, 50},
    };
    for (const Case& c : cases) {
        const ParetoResult r = rank_pareto(test::pareto_block_of(c.entries), 283);
        EXPECT_EQ(shown_names(r), c.shown);
        EXPECT_EQ(r.total, c.total);
    }
}

TEST(ParetoRanking, AllOtherCarriesTheRestAndItsBarRunsPastTheFirst) {
    std::vector<ListEntry> twelve;
    for (const char* l : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"})
        twelve.push_back({l, 10});
    const ParetoResult r = rank_pareto(test::pareto_block_of(twelve), 283);
    ASSERT_EQ(r.shown, 10);
    EXPECT_EQ(r.rows[9].weighted, 30);
    EXPECT_FLOAT_EQ(r.rows[9].fraction, 0.25f);
    EXPECT_EQ(r.rows[0].bar_height, 283);
    EXPECT_EQ(r.rows[8].bar_height, 283);
    EXPECT_EQ(r.rows[9].bar_height, 849);
    EXPECT_EQ(r.scale, 833);
}

TEST(ParetoRanking, BarHeightsAndScaleFollowTheShares) {
    const ParetoResult r = rank_pareto(test::pareto_block_of({{"A", 60}, {"B", 30}, {"C", 10}}), 349);
    EXPECT_EQ(r.scale, 6000);
    EXPECT_EQ(r.rows[0].bar_height, 349);
    EXPECT_EQ(r.rows[1].bar_height, 174);  // 349 x 0.5, truncated
    EXPECT_EQ(r.rows[2].bar_height, 58);   // 349 x 1/6
}

TEST(ParetoRanking, LongNamesAreSplitOverTheTwoLabelLines) {
    const ParetoResult r = rank_pareto(
        test::pareto_block_of({{"Scratches", 40}, {"Dent", 30}, {"Burrs", 20}, {"Porosity12", 10}}),
        283);
    EXPECT_EQ(r.label_line1, "Defect   Scrat- Dent   Burrs  Poros-");
    EXPECT_EQ(r.label_line2, "Name:    ches                 ity12 ");
    EXPECT_EQ(r.label_line1.size(), r.label_line2.size());
}

TEST(ParetoRanking, ListsThatCannotBeChartedAreRefused) {
    struct Case {
        std::vector<ListEntry> entries;
        int error;
    };
    const Case cases[] = {
        {{{"A", 0}}, ERR_NO_DEFECTS},
        {{{"A", 7, 0}, {"B", 3, 0}}, ERR_NO_DEFECTS},
        {{{"A", 7, -1}, {"B", 30}}, ERR_INVALID_ENTRY},
        {{{"A", -7}, {"B", 30}}, ERR_INVALID_ENTRY},
        {{{"A", 2000000000, 9}}, ERR_INVALID_ENTRY},
        {{{"A", 2000000000}, {"B", 2000000000}}, ERR_INVALID_ENTRY},
        {{{"A", 7}}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(pareto_list_error(test::pareto_block_of(c.entries)), c.error);
}

class ParetoTable : public test::PrinterTest {};

TEST_F(ParetoTable, PrintedWithTheCompanyLinesTotalsAndPercentages) {
    std::strcpy(g_settings.file_name, "DEFECTS");
    std::strcpy(g_settings.company[0], "Acme Castings");
    ParetoBlock block = test::pareto_block_of({{"Crack", 3, 2}, {"Porosity12", 2}, {"Dent", 1}});
    const ParetoResult r = rank_pareto(block, 349);
    write_pareto_table(DEST_PRINTER, r);
    const std::string blank = "\t\t\t" + std::string(30, ' ') + "\n";
    EXPECT_EQ(printed(), test::crlf("\n\n\n\n\n\t\t\tAcme Castings                 \n" + blank + blank +
                                    blank + "\t\t\tTue Mar 14 08:00:00 1989\n\n" +
                                    "\t\t\tPareto Analysis for DEFECTS\n\n" +
                                    "\t\t  Defect   Total   Cum-Tot Percent Cum-%\n"
                                    "\t\tCrack            6       6  66.67  66.67\n"
                                    "\t\tPorosity12       2       8  22.22  88.89\n"
                                    "\t\tDent             1       9  11.11  100.00\n"));
}

}  // namespace
