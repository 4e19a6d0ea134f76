// 综合单据查询 reads a page in windows of the document key: the same rows in the same order as the
// one statement, over gaps in the keys, window edges and every condition; and a save on another
// workstation goes through while a page over ten years is read.
#include "reportsfixture.h"

#include "data/dbconnection.h"
#include "otherworkstation.h"
#include "reports/documentquery.h"

namespace documentquerypagetest {

using documentquery::Conditions;

class DocumentQueryPage : public ReportsTest {
protected:
    // Documents in blocks of keys with wide gaps between them (one far past the others), of kinds
    // with and without a kind row, on the edges of months, of their ten-day parts and of the range,
    // many on the same day.
    void seedBlocks()
    {
        run("insert into khsj (ID, MC) values (10, 'P10'), (11, 'P11')");
        run("insert into ygsj (ID, MC) values (2, 'S2')");
        const char* kinds[] = {"1", "2", "3", "99", "14"};
        const char* dates[] = {"2025-01-31 23:59:59", "2025-02-01", "2025-02-01",          "2025-06-11", "2024-12-31 23:59",
                               "2025-12-31 23:59",    "2025-06-21", "2025-12-31 23:59:30", "2026-03-01", "2025-01-01"};
        const char* partners[] = {"'10'", "'11'", "NULL"};
        const char* remarks[] = {"'ab'", "'b'", "NULL", "''"};
        std::string rows;
        int n = 0;
        for (const auto& [first, last] : std::vector<std::pair<long long, long long>>{
                 {1, 60}, {1000, 1080}, {100000, 100020}, {5000000, 5000030}, {1099511627776LL, 1099511627779LL}}) {
            for (long long id = first; id <= last; ++id, ++n) {
                rows += std::string(rows.empty() ? "" : ",") + "(" + std::to_string(id) + ", '" + kinds[n % 5] + "', 'N" +
                        std::to_string(n % 13) + "', " + partners[n % 3] + ", '" + dates[n % 10] + "', '" + (n % 4 ? "1" : "3") +
                        "', " + std::to_string(n) + ".5, 1, '" + (n % 7 < 4 ? "1" : "2") + "', " + (n % 2 ? "'2'" : "''") + ", " +
                        remarks[n % 4] + ")";
            }
        }
        run("insert into wxsj (ID, KID, BH, DWID, RQ, SH, HJJE, BCJS, MDID, YGID, BZ) values " + rows);
    }
    static Conditions range(const char* from, const char* to)
    {
        Conditions c;
        c.from = from;
        c.to = to;
        return c;
    }
    std::string idsByTool(const std::string& statement) { return sqliteTool("select ID from (" + statement + ")"); }
    static std::string ids(const RecordList& rows)
    {
        std::string out;
        for (const RecordRow& r : rows) out += (out.empty() ? "" : "\n") + r.get("ID");
        return out;
    }
};

TEST_F(DocumentQueryPage, EveryPageHoldsTheRowsOfTheOneStatementInItsOrder)
{
    seedBlocks();
    std::vector<std::pair<std::string, Conditions>> cases;
    cases.emplace_back("a year", range("2025-01-01", "2025-12-31 23:59"));
    cases.emplace_back("all years", range("1900-01-01", "2100-12-31 23:59"));
    cases.emplace_back("one day", range("2025-02-01", "2025-02-01 23:59"));
    cases.emplace_back("nothing", range("2030-01-01", "2030-12-31 23:59"));
    Conditions kind = range("1900-01-01", "2100-12-31 23:59");
    kind.kindId = 1;
    cases.emplace_back("kind", kind);
    Conditions partner = range("2025-01-01", "2025-12-31 23:59");
    partner.partnerId = 10;
    partner.partnerKinds = " and (wxsj.KID = '1' or wxsj.KID = '3')";
    cases.emplace_back("partner", partner);
    Conditions third = range("1900-01-01", "2100-12-31 23:59");
    third.storeCondition = " and wxsj.MDID = '2'";
    third.thirdRow = true;
    third.remark = "b";
    third.auditIndex = 2;
    third.salesmanId = 2;
    cases.emplace_back("store, remark, salesman, audit", third);
    Conditions number = range("2025-01-01", "2026-12-31 23:59");
    number.thirdRow = true;
    number.number = "N1";
    number.auditIndex = 1;
    cases.emplace_back("number, audited", number);

    for (const auto& [name, c] : cases) {
        const std::string one = documentquery::statement(documentquery::condition(c));
        const documentquery::Found found = documentquery::countDocuments(c);
        // The whole list as the command-line reader lists it, one key a line.
        std::vector<std::string> all;
        for (std::string rest = idsByTool(one); !rest.empty();) {
            const std::size_t end = rest.find('\n');
            all.push_back(rest.substr(0, end));
            rest = end == std::string::npos ? "" : rest.substr(end + 1);
        }
        const long long total = static_cast<long long>(all.size());
        ASSERT_EQ(total, found.total) << name;
        EXPECT_EQ(sqliteTool("select count(*) from wxsj where RQ >= '" + c.from + "' and RQ <= '" + c.to + "'"),
                  std::to_string(found.inRange))
            << name;
        if (name != "nothing") {
            ASSERT_GT(total, 0) << name;
        }
        for (const long long size : {10LL, 100LL}) {
            for (const long long offset : {0LL, 9LL, 33LL, total - 1, total, total + 5}) {
                if (offset < 0) continue;
                const RecordList expected =
                    dbConnection.queryList(one + " limit " + std::to_string(offset) + "," + std::to_string(size));
                std::string expectedIds;
                for (long long i = offset; i < std::min(total, offset + size); ++i)
                    expectedIds += (expectedIds.empty() ? "" : "\n") + all[static_cast<std::size_t>(i)];
                ASSERT_EQ(expectedIds, ids(expected)) << name << ", offset " << offset;
                // In windows of the key of every width, and as one statement for a range of few documents.
                for (const long long window : {1LL, 7LL, keypage::kFirstWindow, 0LL}) {
                    const RecordList page = window ? documentquery::pageOfDocuments(c, found, offset, size, window, 0)
                                                   : documentquery::pageOfDocuments(c, found, offset, size);
                    ASSERT_EQ("", dbConnection.getLastError());
                    EXPECT_EQ(expected, page) << name << ", window " << window << ", offset " << offset;
                }
            }
        }
    }
}

// Ten years of a busy shop's documents; another workstation saves a customer while this one counts
// them and reads pages over all years. With the rollback journal a writer waits for every reader
// to let go of the file: the query lets go between its months and its windows of keys, so each save
// goes through in a moment rather than after the sort of every document of the years.
TEST_F(DocumentQueryPage, ASaveOnAnotherWorkstationGoesThroughWhileAPageOverYearsIsRead)
{
    run("with recursive n(i) as (select 1 union all select i + 1 from n where i < 150000) "
        "insert into wxsj (ID, KID, BH, RQ, HJJE, BCJS, SH) select 100000 + i, '1', 'D' || i, "
        "date('2016-01-01', '+' || ((i * 7919) % 3650) || ' days'), i % 97, 1, '0' from n");
    // The other workstation's saves each wait for a part's or a window's read at most, far less than
    // a statement sorting the ten years takes.
    SavingWorkstation other(dir.file("kv_data.wdb"));
    const Conditions c = range("1900-01-01", "2100-12-31 23:59");
    other.start();
    const documentquery::Found found = documentquery::countDocuments(c);
    std::vector<RecordList> pages;
    for (const long long offset : {0LL, 74900LL, 149950LL}) pages.push_back(documentquery::pageOfDocuments(c, found, offset, 100));
    other.stop();
    expectEverySaveWentThrough(other, sqliteTool("select count(*) from khsj where MC = 'other workstation'"));
    EXPECT_EQ(150000, found.total);
    EXPECT_EQ(150000, found.inRange);
    ASSERT_EQ(3u, pages.size());
    EXPECT_EQ(100, pages[0].count());
    EXPECT_EQ("100001", pages[0].get(1).get("ID"));
    EXPECT_EQ("174901", pages[1].get(1).get("ID"));
    EXPECT_EQ(50, pages[2].count());
    EXPECT_EQ("250000", pages[2].get(50).get("ID"));
}

}  // namespace documentquerypagetest
