// The rows a document window keeps as loaded are read again at every save (the guard's check, and
// taken again after the write): each set is found through an index, whatever the file's size, and
// holds the order's lines and those of its old-parts receipt.
#include "data/tables/freshdb.h"
#include "documents/loadeddocument.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class LoadedSetsTest : public FreshDbTest {};

TEST_F(LoadedSetsTest, EachSetIsReadThroughAnIndexAndHoldsTheReceiptsLines)
{
    writeElsewhere("insert into wxsj (ID, KID, BH) values (41, '1', 'WX-41'), (42, '37', 'JH-42'), (43, '37', 'JH-43');"
                   "update wxsj set ZDYGID = '41' where ID = 42;"
                   "insert into wxmx (ID, DJID, PJID) values (1, '41', '7'), (2, '42', '8'), (3, '43', '9'), (4, '44', '9');"
                   "insert into wxyg (DJID, YGID) values ('41', '5');");
    for (const LoadedSet& set : documentLoadedSets("41")) {
        SCOPED_TRACE(set.table + " where " + set.condition);
        const std::string plan = sqliteTool("explain query plan select * from " + set.table + " where " + set.condition + " order by ID");
        // A table read whole shows as "SCAN <table>" with no index named.
        EXPECT_EQ(std::string::npos, plan.find("SCAN " + set.table + "\n")) << plan;
        EXPECT_EQ(std::string::npos, plan.find("SCAN " + set.table + " ")) << plan;
        if (set.table == "wxmx") {
            EXPECT_EQ("1,2", sqliteTool("select group_concat(ID) from (select ID from wxmx where " + set.condition + " order by ID)"));
        }
    }
}

}  // namespace
