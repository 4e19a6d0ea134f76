/*
 * Pins the SQL text built from two sources, assignment lists such as A=1,B='x' and records paired
 * with a column list, then runs such text against a database. The text tests compare strings and
 * use no fixture. The fixture's tests go full circle: a record or quoted name becomes SQL,
 * dbConnection runs it, and sqlBuilder's queries read the row back for comparison. Both groups
 * work on the same shared sqlBuilder, and the record's ID decides whether its text suits an insert
 * or an update.
 */
#include "dbfixture.h"

#include "data/sqlbuilder.h"
#include "data/sqltext.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// Only a comma outside quotes separates assignments, so BZ='a,b' stays one value. A piece without
// an equals sign is dropped, and a value cut off before its closing quote gets one. Blanks around
// the equals sign go, and so does one that opens the list, but the blank after a comma stays with
// the next name: "DJID = '12', JE = '30'" gives (DJID, JE).
TEST(SqlBuilderAssignments, ExamplesGiveTheirInsertText)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"DJID='12',JE='30'", "(DJID,JE) values ('12','30')"},
        {"DJID = '12', JE = '30'", "(DJID, JE) values ('12','30')"},
        {"NO=5,BZ='a,b'", "(NO,BZ) values (5,'a,b')"},
        {"A=1,B='x'", "(A,B) values (1,'x')"},
        {"A='x',B=2", "(A,B) values ('x',2)"},
        {"A='x',", "(A) values ('x')"},
        {"A='x',junk", "(A) values ('x')"},
        {"A='unterminated", "(A) values ('unterminated')"},
        {"A='", "(A) values ('')"},
        {"", "() values ()"},
        {"no equals sign", "() values ()"},
        {" NO=NO+1,RQ='2024-03-05'", "(NO,RQ) values (NO+1,'2024-03-05')"},
        // A backslash is an ordinary character: a path ending in one keeps it, and \' ends the value.
        {"FJ='C:\\pic\\',BZ='x'", "(FJ,BZ) values ('C:\\pic\\','x')"},
        {"A='it\\'s'", "(A) values ('it\\')"},
        // A doubled quote is one quote of the value.
        {"A='it''s',B='x'", "(A,B) values ('it''s','x')"},
        {"MC='张三''s 店'", "(MC) values ('张三''s 店')"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.out, sqlBuilder.buildInsertText(c.in)) << c.in;
    // The database test below uses buildValues, so this ties it to the results listed above.
    EXPECT_EQ(sqlBuilder.buildInsertText("A='1'"), sqlBuilder.buildValues("A='1'"));
}

// A double-byte character whose second byte is 0x5C is one character, not a backslash before
// the closing quote.
TEST(SqlBuilderAssignments, DoubleByteTrailBackslashDoesNotEscapeTheQuote)
{
    // Were the 0x5C byte taken as an escape, the value would run on over the comma and BZ would be
    // lost as a column.
    std::string name = "MC='\xB1\x5C',BZ='x'";
    EXPECT_EQ("(MC,BZ) values ('\xB1\x5C','x')", sqlBuilder.buildInsertText(name));
}

TEST(SqlText, QuotedListsKeepEachValueInsideItsQuotes)
{
    EXPECT_EQ("", quotedList(std::vector<std::string>{}));
    EXPECT_EQ("'12','1''5'", quotedList(std::vector<std::string>{"12", "1'5"}));
    // The order is the container's own: a set hands over a before b, however it was filled.
    EXPECT_EQ("'a','b'", quotedList(std::set<std::string>{"b", "a"}));
}

TEST(SqlBuilderColumns, InsertOrUpdateFormByTheRecordsId)
{
    const std::string_view cols[] = {"BH", "MC"};
    // The update form needs an ID above zero. A missing, empty, zero or negative one means a new
    // record, while 7.9 still counts as an existing one.
    struct Case {
        // nullptr leaves the ID field out of the record altogether, unlike "", which sets it to
        // empty text.
        const char* id;
        bool update;
    } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"-3", false}, {"7", true}, {"7.9", true}};
    for (const Case& c : cases) {
        RecordRow r;
        r.set("MC", "Brand");
        r.set("BH", "A01");
        if (c.id) r.set("ID", c.id);
        std::string text = sqlBuilder.buildFromColumns(r, cols);
        EXPECT_EQ(c.update ? "BH = 'A01',MC = 'Brand'" : "(BH,MC) values ('A01','Brand')", text) << (c.id ? c.id : "absent");
    }
    RecordRow empty;
    EXPECT_EQ("() values ()", sqlBuilder.buildFromColumns(empty, {}));
    empty.setId(3);
    EXPECT_EQ("", sqlBuilder.buildFromColumns(empty, {}));
}

// A listed column the record lacks is written as '', in the update form too, so updating from a
// partly filled record blanks the other listed columns. A field outside the list, like EXTRA, is
// ignored.
TEST(SqlBuilderColumns, EveryColumnIsWrittenInListOrder)
{
    RecordRow r;
    r.set("BZ", "remark");
    r.set("BH", "P-01");
    r.set("EXTRA", "not in the list");
    EXPECT_EQ("(BH,MC,MDBH,SPYM,SH,DWID,BZ) values ('P-01','','','','','','remark')", sqlBuilder.buildBrandText(r));
    r.setId(5);
    EXPECT_EQ("BH = 'P-01',MC = '',MDBH = '',SPYM = '',SH = '',DWID = '',BZ = 'remark'", sqlBuilder.buildBrandText(r));
}

TEST(SqlBuilderColumns, ListsHaveTheirSizes)
{
    std::map<std::string_view, std::size_t> sizes = {
        {"buildTreeNodeText", 5}, {"buildCustomerText", 33}, {"buildBrandText", 7}, {"buildApplianceCategoryText", 6},
        {"buildApplianceModelText", 16}, {"buildPendingDocumentFeeText", 11}, {"buildDocumentFeeText", 11},
        {"buildPendingPaymentDetailText", 10}, {"buildPaymentDetailText", 13}, {"buildOperationLogText", 5},
        {"buildSmsMessageText", 12}, {"buildPrintTemplateText", 8}, {"buildServiceItemText", 8},
        {"buildDictionaryEntryText", 5}, {"buildWarehouseText", 12}, {"buildAccountText", 11}, {"buildCodeNameFlagText", 3},
        {"buildCustomerContactText", 11}, {"buildStoreText", 6}, {"buildPayrollLineText", 16}, {"buildFollowUpAnswerText", 3},
        {"buildCustomerCopyText", 33}, {"buildStockCheckText", 20}, {"buildStockCheckLineText", 33},
        {"buildClockRecordText", 8}, {"buildAttendanceSettingText", 5}, {"buildCallLogText", 10}, {"buildPartCategoryText", 5},
        {"buildPartText", 30}, {"buildOpeningBalanceText", 14}, {"buildCommissionFormulaText", 5}, {"buildReminderText", 11},
        {"buildDocumentServiceText", 6}, {"buildRepairItemText", 7}, {"buildDocumentStaffText", 11},
        {"buildDocumentLineText", 35}, {"buildEmployeeText", 34}, {"buildPayrollSheetText", 10}, {"buildFollowUpItemText", 8},
        {"buildMessageText", 9}, {"buildComplaintText", 25}, {"buildRewardPenaltyText", 7}, {"buildCustomColumnNameText", 12},
        {"buildOrderStatusText", 9}, {"buildRepairArticleText", 9}, {"buildDocumentText", 126}, {"buildStockText", 8},
        {"buildLineReferenceText", 9}, {"buildSystemSettingText", 4}};
    const auto& lists = builderColumnLists();
    // Compared before the loop, because sizes[...] adds an entry of 0 for a builder name it
    // doesn't know and would change the count.
    EXPECT_EQ(sizes.size(), lists.size());
    for (const TableColumnList& l : lists) {
        EXPECT_EQ(sizes[l.builder], l.columns.size()) << l.builder;
        // A new record's insert would otherwise carry '' as its ID, which an INTEGER PRIMARY KEY
        // refuses.
        for (std::string_view c : l.columns) EXPECT_NE("ID", c) << l.builder;
    }
}

class SqlBuilderDbTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        run("create table wxsj (ID INTEGER PRIMARY KEY, BH CHAR(50), KHXM CHAR(100), BZ TEXT)");
        // Besides ID, khsj has the 33 columns buildCustomerText writes; a column added to that
        // list has to be added here as well, or the statements fail.
        run("create table khsj (ID INTEGER PRIMARY KEY, BH CHAR(50), MC CHAR(100), GDDH CHAR(50), YDDH CHAR(50), LXDZ CHAR(200), "
            "CZ CHAR(50), LXR CHAR(100), DJ CHAR(50), YZBM CHAR(50), DZYJ CHAR(100), PYBM CHAR(50), BZ TEXT, LBBM TEXT, LBMC TEXT, "
            "YE DOUBLE, YSJE DOUBLE, KHYH CHAR(100), YHZH CHAR(50), WZ CHAR(100), QQ CHAR(50), DWLX CHAR(100), JDRQ CHAR(20), "
            "GXRQ CHAR(20), ZH CHAR(100), SC CHAR(100), XT CHAR(10), MDID CHAR(20), CSJE DOUBLE, XS CHAR(10), ZMP CHAR(20), "
            "CJBZ CHAR(10), KFBZ CHAR(10), WLBZ CHAR(10))");
        for (int i = 1; i <= 5; ++i) run("insert into wxsj (BH) values ('WX" + std::to_string(i) + "')");
    }
};

// Outside text is stored exactly as typed and can never end the literal early.
TEST_F(SqlBuilderDbTest, NamesWithQuotesSaveAndReadBackExactly)
{
    // Pasted in unquoted, the second name would close the literal and empty wxsj; the row count at
    // the end would show it.
    const std::string names[] = {"张三's 店", "x'); delete from wxsj; --", "'", "''", "a\\'b", "C:\\pic\\", "\xB1\x5C"};
    for (const std::string& name : names) {
        RecordRow r;
        r.set("MC", name);
        r.set("BH", "DW-0001");
        // A successful insert answers with the new row's ID, which the later statements build on,
        // hence the error check before it is used.
        std::string id = dbConnection.execute("insert into khsj " + sqlBuilder.buildCustomerText(r) + ";");
        ASSERT_EQ("", dbConnection.getLastError()) << name;
        RecordRow back = sqlBuilder.queryFirst("select * from khsj where ID=" + id);
        EXPECT_EQ(name, back.get("MC"));

        back.set("BZ", name + " 备注");
        // The record read back carries its ID, so the same builder now gives the update form.
        dbConnection.execute("update khsj set " + sqlBuilder.buildCustomerText(back) + " where ID = '" + id + "'");
        ASSERT_EQ("", dbConnection.getLastError()) << name;
        EXPECT_EQ(name + " 备注", sqlBuilder.queryFirst("select BZ from khsj where ID=" + id).get("BZ"));

        dbConnection.execute("insert into wxsj " + sqlBuilder.buildValues("BH='N',KHXM=" + quoteSql(name)));
        ASSERT_EQ("", dbConnection.getLastError()) << name;
        EXPECT_EQ(name, sqlBuilder.queryFirst("select KHXM from wxsj where BH='N'").get("KHXM"));
        // Removes the row so that the next name's lookup by BH='N' finds its own, and the final
        // count is again the fixture's five.
        dbConnection.execute("delete from wxsj where BH='N'");
    }
    EXPECT_EQ(5, sqlBuilder.countRows("select * from wxsj"));
}

TEST_F(SqlBuilderDbTest, PagesAndTotals)
{
    RecordList page = sqlBuilder.queryPage(2, 2, "select * from wxsj order by ID");
    ASSERT_EQ(2, page.count());
    EXPECT_EQ("WX3", page.at(1).get("BH"));
    EXPECT_EQ("WX4", page.at(2).get("BH"));

    // The first argument counts rows to skip, not pages: in descending order, skipping 4 of 5
    // leaves WX1. The total still counts all 5 matches, and at() numbers rows from 1.
    PageResult result = sqlBuilder.queryPageWithTotal(4, 100, "select * from wxsj where BH like 'WX%' order by ID desc");
    EXPECT_EQ(5, result.getTotal());
    ASSERT_EQ(1, result.getRows().count());
    EXPECT_EQ("WX1", result.getRows().at(1).get("BH"));
}
