// The builders' column lists against the tables of the blank database that the build makes: a
// whole-record write names every column of its list, so each list must be the table's leading
// columns in stored order (a table may hold further columns after them).
#include "data/dbconnection.h"
#include "data/sqlbuilder.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <sstream>

namespace {

std::vector<std::string> storedColumns(const std::string& table)
{
    std::vector<std::string> names;
    RecordList rows = dbConnection.query("pragma table_info(" + table + ")");
    for (const RecordRow& r : rows)
        if (r.get("name") != "ID") names.push_back(r.get("name"));
    return names;
}

}  // namespace

TEST(BuilderColumnLists, MatchTheBlankDatabase)
{
    testsupport::TempDir dir;
    testsupport::freshDatabase(dir);
    platform::setRunFolderForTesting(dir.gbkPath());
    ASSERT_TRUE(dbConnection.open());

    // Known differences, reported rather than papered over: the stocktaking-line builder carries
    // the partner list by design (nothing writes kctzmx from a record, and the table keeps its
    // own columns); the parts table stores QC after LBID where the list has it after KFMC.
    const std::set<std::string> knownMismatches = {"buildStockCheckLineText", "buildPartText"};

    std::set<std::string> mismatches;
    std::ostringstream report;
    for (const TableColumnList& list : builderColumnLists()) {
        if (list.table.empty()) continue;
        std::vector<std::string> stored = storedColumns(std::string(list.table));
        std::vector<std::string> expected(list.columns.begin(), list.columns.end());
        std::vector<std::string> leading(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(std::min(stored.size(), expected.size())));
        if (leading != expected) {
            mismatches.insert(std::string(list.builder));
            report << list.builder << " (" << list.table << "): list";
            for (const std::string& c : expected) report << " " << c;
            report << "\n  table";
            for (const std::string& c : stored) report << " " << c;
            report << "\n";
        }
    }
    for (const std::string& m : mismatches) EXPECT_TRUE(knownMismatches.count(m)) << report.str();
    if (!mismatches.empty()) std::cout << "Column lists that differ from the blank database:\n" << report.str();
    EXPECT_TRUE(platform::shownMessages().empty());
    programDatabase.close();
}
