// The missing-parts search without its window: which request lines a search lists, the request
// kind, arrival and what a listed line shows; on a copy of the blank database.
#include "workorders/missingpartsfixture.h"

#include "data/documenttables.h"
#include "platform/datetime.h"
#include "workorders/missingparts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

class MissingParts : public MissingPartsData {
protected:
    static MissingPartsSearch marchSearch()
    {
        MissingPartsSearch search;
        search.from = platform::makeDateTime(2024, 3, 1);
        search.to = platform::makeDateTime(2024, 3, 5);
        return search;
    }
    // Runs the real statement for kind 31 and keeps the line IDs in the order the query returns
    // them, so the cases check the order as well as the choice.
    static Texts listed(const MissingPartsSearch& search)
    {
        Texts ids;
        for (const RecordRow& line : documentTables.queryList(missingPartsSelect(missingPartsCondition(search, "31"))))
            ids.push_back(line.get("WID"));
        return ids;
    }
};

TEST_F(MissingParts, ASearchListsTheRequestLinesItAsksFor)
{
    struct Case {
        const char* what;
        std::function<void(MissingPartsSearch&)> change;
        Texts ids;
    };
    const std::vector<Case> cases = {
        // Not 4 (23:59:30 is past the end bound), 6 and 7 (no applicant row), 8 (a sale) nor 9
        // (before the range); 5, whose part has no maker's code, while no box asks for one.
        {"every applicant and brand", [](MissingPartsSearch&) {}, {"1", "2", "3", "5"}},
        {"one applicant", [](MissingPartsSearch& s) { s.applicantId = 10; }, {"3", "5"}},
        {"one brand", [](MissingPartsSearch& s) { s.brandId = 4; }, {"2"}},
        {"outstanding", [](MissingPartsSearch& s) { s.arrival = MissingPartsArrival::Outstanding; }, {"2", "5"}},
        // "2" and "2.0" are one quantity.
        {"arrived", [](MissingPartsSearch& s) { s.arrival = MissingPartsArrival::Arrived; }, {"1", "3"}},
        {"part code, trimmed", [](MissingPartsSearch& s) { s.partCode = "  0015 "; }, {"2"}},
        {"maker's code", [](MissingPartsSearch& s) { s.makerCode = "GL"; }, {"1"}},
        {"name with a quote", [](MissingPartsSearch& s) { s.partName = "O'Brien"; }, {"3"}},
        {"model", [](MissingPartsSearch& s) { s.partModel = "CBB"; }, {"2"}},
        {"a quote cannot widen the search", [](MissingPartsSearch& s) { s.partName = "%' or '1'='1"; }, {}},
        {"a quote cannot end the statement", [](MissingPartsSearch& s) { s.partModel = "'); drop table wxmx; --"; }, {}},
        {"one day", [](MissingPartsSearch& s) { s.from = s.to = platform::makeDateTime(2024, 3, 2); }, {"2"}},
        {"a wider range", [](MissingPartsSearch& s) { s.from = platform::makeDateTime(2024, 2, 1); }, {"1", "2", "3", "5", "9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new search, so a change made by one does not narrow the next.
        MissingPartsSearch search = marchSearch();
        c.change(search);
        EXPECT_EQ(c.ids, listed(search));
    }
    // All nine lines of the fixture are still there, so the texts with quotes stayed search values
    // and ran as no statement of their own.
    EXPECT_EQ("9", scalar("select count(*) from wxmx"));
}

TEST_F(MissingParts, TheRequestKindIsTheOneWithBusinessType2309)
{
    EXPECT_EQ("31", missingPartsKindId());
    // Replacing SHWL on row 31 leaves no kind to find, and the answer is an empty ID. The change
    // is made in this test's copy of the database.
    run("update klb set SHWL='{往来单位:3}' where ID=31");
    EXPECT_EQ("", missingPartsKindId());
}

TEST_F(MissingParts, ALineShowsItsBrandAndHasArrivedWhenBothQuantitiesAreEqual)
{
    const RecordList lines = documentTables.queryList(missingPartsSelect(missingPartsCondition(marchSearch(), "31")));
    ASSERT_EQ(4, lines.count());
    EXPECT_EQ((Texts{"王五", "2024-03-01 00:00", "GL-12", "压缩机", "QXA-1", "格力", "3", "3", "到齐", "1"}),
              missingPartCells(lines.at(1)));
    // Part 16 has the brand ID 0, which no brand row matches: the line stays listed and its brand
    // cell is empty. The received quantity 2.0 is shown as 2.
    EXPECT_EQ((Texts{"赵六", "2024-03-05 23:59", "X-16", "O'Brien 遥控器", "KT-8", "", "2", "2", "遥控", "3"}),
              missingPartCells(lines.at(3)));

    struct Case {
        const char* ordered;
        const char* received;
        bool arrived;
    };
    // The quantities are compared as numbers with a small tolerance: a difference of 0.00000001
    // still counts as equal, 0.001 does not. An empty received quantity counts as 0.
    for (const Case& c : {Case{"3", "3", true}, Case{"3", "2", false}, Case{"2", "2.0", true},
                          Case{"1", "1.00000001", true}, Case{"1", "1.001", false}, Case{"0", "", true}}) {
        SCOPED_TRACE(std::string(c.ordered) + " / " + c.received);
        RecordRow line;
        line.set("sl", c.ordered);
        line.set("TYSL", c.received);
        EXPECT_EQ(c.arrived, missingPartArrived(line));
    }
}

}  // namespace
