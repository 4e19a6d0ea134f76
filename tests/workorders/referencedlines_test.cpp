// The referenced-lines search into a grid of the window's columns: which lines still have a
// quantity left within the days and number typed, and what the rows show; on a copy of the blank
// database.
#include "data/tables/freshdb.h"

#include "platform/forms/app.h"
#include "platform/forms/egrid.h"
#include "platform/forms/window.h"
#include "workorders/referencedlines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

class ReferencedLines : public FreshDbTest {
protected:
    void SetUp() override
    {
        forms::ensureApplication();
        FreshDbTest::SetUp();
        window = std::make_unique<forms::Window>("ReferencedLinesForm", 800, 300);
        grid = &window->add<forms::EGrid>("高级表格1", 0, 0, 800, 300);
        grid->setColCount(10);
        grid->setRowCount(3);
        run("insert into khsj (ID,MC) values (7,'李四家电')");
        run("insert into ygsj (ID,MC) values (9,'王五')");
        run("insert into kfsj (ID,MC) values (3,'王五随身库')");
        run("insert into pjsj (ID,BH,MC,XH) values (12,'PJ-0012','压缩机','QXA-1'),(15,'PJ-0015','电容','CBB65')");
        // A sale to a customer (kind 3), a missing-parts request of an employee (31), a loan to a
        // staff store (15).
        run("insert into wxsj (ID,KID,BH,DWID) values (50,'3','XS-0050','7'),(51,'31','QJ-0051','9'),"
            "(52,'15','JC-0052','3')");
        // Each line carries its document's kind, as a save writes it.
        run("insert into wxmx (ID,DJID,KID,BH,PJID,XSL,TYSL,RQ) values "
            "(1,50,'3','XS-0050','12',-3,1,'2024-03-05 23:59'),(2,50,'3','XS-0050','15',2,2,'2024-03-04 10:00'),"
            "(3,51,'31','QJ-0051','15',4,0,'2024-03-01 00:00'),(4,52,'15','JC-0052','12',-1,0,'2024-03-05 23:59:30'),"
            "(5,52,'15','JC-0052','15',-2,0,'2024-02-29 18:00'),(6,52,'15','JC-0052','12',-1,0,'2024-03-02 08:00')");
    }
    Texts row(int r) const
    {
        Texts cells;
        for (int c = 0; c < grid->colCount(); ++c) cells.push_back(grid->cellText(r, c));
        return cells;
    }
    Texts lineIds() const
    {
        Texts ids;
        for (int r = 1; r < grid->rowCount(); ++r) ids.push_back(grid->cellText(r, 9));
        return ids;
    }
    void search(const std::string& number, const std::string& filter = {})
    {
        searchReferencedLines(*grid, platform::makeDateTime(2024, 3, 1, 0, 0, 0), platform::makeDateTime(2024, 3, 5, 0, 0, 0),
                              number, filter);
    }
    std::unique_ptr<forms::Window> window;
    forms::EGrid* grid = nullptr;
};

TEST_F(ReferencedLines, LinesWithAQuantityLeftWithinTheDaysAreListedWithTheirPartner)
{
    search("");
    EXPECT_EQ((Texts{"1", "3", "6"}), lineIds());
    EXPECT_EQ((Texts{"1", "XS-0050", "李四家电", "压缩机", "QXA-1", "3", "2", "", "", "1"}), row(1));
    EXPECT_EQ((Texts{"2", "QJ-0051", "王五", "电容", "CBB65", "4", "4", "", "", "3"}), row(2));
    EXPECT_EQ((Texts{"3", "JC-0052", "王五随身库", "压缩机", "QXA-1", "1", "1", "", "", "6"}), row(3));
}

TEST_F(ReferencedLines, TheNumberAndTheOpenersFilterNarrowTheList)
{
    struct Case {
        const char* number;
        const char* filter;
        Texts ids;
    };
    for (const Case& c : {Case{"0051", "", {"3"}}, Case{"", " and (wxsj.KID ='31')", {"3"}}, Case{"XS", " and (wxsj.KID ='31')", {}},
                          Case{"%' or '1'='1", "", {}}, Case{"JC", "", {"6"}}}) {
        SCOPED_TRACE(c.number);
        search(c.number, c.filter);
        EXPECT_EQ(c.ids, lineIds());
    }
}

}  // namespace
