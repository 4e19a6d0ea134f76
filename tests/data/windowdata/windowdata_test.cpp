// The window data routines and the master tables' combo-box fills on the blank database, filling
// a plain list as they would fill a ComboBox.
#include "data/tables/freshdb.h"
#include "support/targets.h"

#include "data/mastertables.h"
#include "data/windowdata.h"

#include <sqlite3.h>

#include <string>
#include <vector>

namespace {

class WindowDataTest : public FreshDbTest {
protected:
    testsupport::FakeList combo;

    std::vector<std::pair<std::string, int>> entries() const
    {
        std::vector<std::pair<std::string, int>> out;
        for (int i = 0; i < combo.count(); ++i) out.emplace_back(combo.itemText(i), combo.itemData(i));
        return out;
    }
};

using Entries = std::vector<std::pair<std::string, int>>;

}  // namespace

TEST_F(WindowDataTest, SelectRecordInComboMatchesByNameAndTakesTheLastMatch)
{
    combo.addItem("临时客户", 5);
    combo.addItem("别的", 6);
    combo.addItem("临时客户", 7);
    selectRecordInCombo("khsj", combo, "1");
    EXPECT_EQ(2, combo.currentIndex());
    EXPECT_EQ(3, combo.count());

    // A record the box lacks is added with its ID and selected.
    combo.clear();
    combo.addItem("别的", 6);
    selectRecordInCombo("ygsj", combo, "1");
    EXPECT_EQ((Entries{{"别的", 6}, {"系统管理员", 1}}), entries());
    EXPECT_EQ(1, combo.currentIndex());

    // An ID without a row clears the selection and adds nothing.
    selectRecordInCombo("khsj", combo, "999");
    EXPECT_EQ(-1, combo.currentIndex());
    EXPECT_EQ(2, combo.count());
    EXPECT_EQ(0u, messageCount());
}

TEST_F(WindowDataTest, AddRecordToComboMatchesByItemData)
{
    combo.addItem("旧名字", 1);
    addRecordToCombo("khsj", combo, "1");
    EXPECT_EQ(0, combo.currentIndex());
    EXPECT_EQ(1, combo.count());

    // A quote in the ID is a value, not SQL; a failed read is shown and changes nothing.
    addRecordToCombo("khsj", combo, "1' or '1'='1");
    EXPECT_EQ(-1, combo.currentIndex());
    addRecordToCombo("nosuch", combo, "1");
    EXPECT_EQ(2u, messageCount());  // the engine's message, then the routine's own
    EXPECT_EQ(lastMessage(), platform::shownMessages().front().text);
    EXPECT_EQ(1, combo.count());
}

TEST_F(WindowDataTest, SelectComboRecordByIdTakesTheFirstEntryOrReadsTheRecord)
{
    combo.addItem("a", 3);
    combo.addItem("b", 3);
    selectComboRecordById(combo, "3", "khsj");
    EXPECT_EQ(0, combo.currentIndex());

    selectComboRecordById(combo, "213", "kjkm");
    EXPECT_EQ(2, combo.currentIndex());
    EXPECT_EQ("销售收入", combo.itemText(2));

    // No row: an empty entry with item data 0 is added and selected.
    selectComboRecordById(combo, "999", "dqpp");
    EXPECT_EQ(3, combo.currentIndex());
    EXPECT_EQ((std::pair<std::string, int>{"", 0}), entries()[3]);

    // No table, an unknown table or an ID that is not above zero: nothing is added.
    for (auto [id, table] : {std::pair{"1", ""}, {"1", "pjsj"}, {"0", "khsj"}, {"", "khsj"}, {"-4", "khsj"}})
        selectComboRecordById(combo, id, table);
    EXPECT_EQ(4, combo.count());
    EXPECT_EQ(3, combo.currentIndex());
}

TEST_F(WindowDataTest, IsRecordUnreferencedFindsEachReference)
{
    EXPECT_TRUE(isRecordUnreferenced("DWID", "5"));
    EXPECT_TRUE(isRecordUnreferenced("PJID", "5"));

    // A partner used only as a document's settling partner.
    run("insert into wxsj (BH,DWID,JSDWID) values ('WX1','1','5')");
    EXPECT_FALSE(isRecordUnreferenced("DWID", "5"));
    EXPECT_EQ("此记录还有相关数据，不能删除或设置期初！", lastMessage());

    // A partner named only on a posting line: djfygl has DWID but no JSDWID.
    run("insert into djfygl (DJID,DWID) values ('9','6')");
    EXPECT_FALSE(isRecordUnreferenced("DWID", "6"));
    // A part in the stock table only, a warehouse on a staff stock row only.
    run("insert into pjkc (PJID,KFID) values ('8','2')");
    EXPECT_FALSE(isRecordUnreferenced("PJID", "8"));
    run("insert into ygpjkc (YGID,KFID) values ('3','4')");
    EXPECT_FALSE(isRecordUnreferenced("KFID", "4"));
    EXPECT_TRUE(isRecordUnreferenced("KFID", "5"));
    // A column that no table has: nothing refers.
    EXPECT_TRUE(isRecordUnreferenced("NOSUCH", "1"));
}

// The delete's question of a warehouse, member or partner named by the lines, the documents, the staff
// lines, the receipts or a child card: each answered through the row's column, whatever the columns
// before it in its index hold (NULL, empty or a value), and when those hold too many values to seek
// each, by reading the table.
TEST_F(WindowDataTest, FindRecordReferenceFindsARowNamingItWhateverTheColumnsBeside)
{
    run("insert into wxmx (DJID,KFID,YGID,DWID) values ('1','903','907','911'), ('1',NULL,NULL,'912'), ('1','','908',NULL),"
        " ('1',NULL,'909','')");
    run("insert into wxsj (BH,KFID,YGID,TOKFID,FPKFID) values ('WX1',NULL,'910','','905'), ('WX2','','','906',NULL)");
    run("insert into wxyg (DJID,YGID) values ('1','913')");
    run("insert into sfkmx (DJID,DWID) values ('1','914')");
    run("insert into khsj (BH,MC,ZMP) values ('Z1','子卡','915')");
    ReferenceColumns warehouse = referenceColumns("KFID", {"wxsj", "wxmx"});
    warehouse.push_back({"wxsj", "TOKFID"});
    warehouse.push_back({"wxsj", "FPKFID"});
    const ReferenceColumns member = referenceColumns("YGID", {"wxsj", "wxmx", "wxyg"});
    const ReferenceColumns partner = partnerReferenceColumns();
    const struct {
        const ReferenceColumns* columns;
        const char* id;
        bool named;
    } cases[] = {
        {&warehouse, "903", true},  {&warehouse, "905", true},  {&warehouse, "906", true},  {&warehouse, "904", false},
        {&member, "907", true},     {&member, "908", true},     {&member, "909", true},     {&member, "910", true},
        {&member, "913", true},     {&member, "903", false},    {&partner, "911", true},    {&partner, "912", true},
        {&partner, "914", true},    {&partner, "915", true},    {&partner, "907", false},   {&partner, "916", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.named ? std::string(kReferencedText) : std::string(), findRecordReference(*c.columns, c.id)) << c.id;
    EXPECT_TRUE(platform::shownMessages().empty());
}

// Lines of more warehouses than are worth a seek each: a member is looked for by reading them through.
TEST_F(WindowDataTest, FindRecordReferenceReadsTheLinesThroughPastTooManyWarehouses)
{
    run("with recursive n(i) as (select 1 union all select i + 1 from n where i < 2100) insert into wxmx (DJID,KFID,YGID)"
        " select '2', 'K' || i, case i when 1500 then '950' end from n");
    const ReferenceColumns member = referenceColumns("YGID", {"wxmx"});
    EXPECT_EQ(std::string(kReferencedText), findRecordReference(member, "950"));
    EXPECT_EQ("", findRecordReference(member, "951"));
}

// Each of those questions seeks: none reads the lines, the documents, the staff lines, the receipts
// or the partners through (the plan as the sqlite3 program reads it).
TEST_F(WindowDataTest, FindRecordReferenceSeeksEachColumnThroughAnIndex)
{
    run("insert into wxmx (DJID,KFID,YGID,DWID) values ('1','3','7','11'), ('1',NULL,'8',NULL)");
    std::vector<std::string> statements;
    sqlite3_trace_v2(
        programDatabase.handle(), SQLITE_TRACE_STMT,
        [](unsigned, void* seen, void* st, void*) {
            if (const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(st))) static_cast<std::vector<std::string>*>(seen)->push_back(sql);
            return 0;
        },
        &statements);
    for (const char* field : {"KFID", "YGID", "DWID"})
        EXPECT_EQ("", findRecordReference(referenceColumns(field, {"wxsj", "wxmx", "wxyg", "sfkmx"}), "99"));
    EXPECT_EQ("", findRecordReference(partnerReferenceColumns(), "99"));
    sqlite3_trace_v2(programDatabase.handle(), 0, nullptr, nullptr);
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(dir.file("kv_data.wdb").c_str(), &db, SQLITE_OPEN_READONLY, nullptr));
    int planned = 0;
    for (const std::string& sql : statements) {
        if (sql.find("pragma") != std::string::npos || sql.find("PRAGMA") != std::string::npos) continue;
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(db, ("explain query plan " + sql).c_str(), -1, &st, nullptr)) << sql;
        std::string plan;
        while (sqlite3_step(st) == SQLITE_ROW) plan += std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 3))) + "\n";
        sqlite3_finalize(st);
        ++planned;
        for (const char* table : {"wxsj", "wxmx", "wxyg", "sfkmx", "khsj"})
            EXPECT_EQ(std::string::npos, plan.find(std::string("SCAN ") + table)) << sql << "\n" << plan;
    }
    sqlite3_close(db);
    EXPECT_GT(planned, 15);
}

TEST_F(WindowDataTest, IsRecordUnreferencedRefusesWhenATableCannotBeRead)
{
    run("drop table qc");
    run("create view qc as select ID, DWID from nosuch_table");
    platform::clearShownMessages();
    EXPECT_FALSE(isRecordUnreferenced("DWID", "5"));
    EXPECT_GE(messageCount(), 1u);
    EXPECT_NE("此记录还有相关数据，不能删除或设置期初！", lastMessage());
}

TEST_F(WindowDataTest, FillListsAddABlankEntryAndSelectTheCurrentId)
{
    masterTables.fillWarehouseList(combo, "", 2);
    EXPECT_EQ((Entries{{"", -1}, {"总仓库", 1}, {"旧件库", 2}}), entries());
    EXPECT_EQ(2, combo.currentIndex());

    masterTables.fillWarehouseList(combo, " where ID='1'");
    EXPECT_EQ((Entries{{"", -1}, {"总仓库", 1}}), entries());
    EXPECT_EQ(-1, combo.currentIndex());

    masterTables.fillEmployeeList(combo, "", 1);
    EXPECT_EQ(1, combo.currentIndex());
    masterTables.fillCustomerList(combo, " where ID='1'", 1);
    EXPECT_EQ((Entries{{"", -1}, {"临时客户", 1}}), entries());
}

TEST_F(WindowDataTest, FillListsReadAtMost200Rows)
{
    run("begin");  // one write of the file for the 250 rows
    for (int i = 0; i < 250; ++i) run("insert into jcxx (MC,LBBM) values ('项" + std::to_string(i) + "','9')");
    run("commit");
    std::string last = scalar("select max(ID) from jcxx");
    masterTables.fillDictionaryEntryList(combo, " where LBBM='9'", std::stoll(last));
    EXPECT_EQ(201, combo.count());
    EXPECT_EQ(-1, combo.currentIndex());
    masterTables.fillDictionaryEntryList(combo, " where LBBM='9' order by ID desc", std::stoll(last));
    EXPECT_EQ(1, combo.currentIndex());
}

TEST_F(WindowDataTest, BrandAndCategoryFillsAppend)
{
    run("insert into dqpp (MC) values ('海尔')");
    combo.addItem("已有", 9);
    masterTables.fillBrandList(combo, "");
    masterTables.fillBrandList(combo, "");
    EXPECT_EQ((Entries{{"已有", 9}, {"", -1}, {"海尔", 1}, {"", -1}, {"海尔", 1}}), entries());
    EXPECT_EQ(-1, combo.currentIndex());

    combo.clear();
    run("insert into dqlb (MC) values ('空调')");
    masterTables.fillApplianceCategoryList(combo, " where ID='999'");
    EXPECT_EQ((Entries{{"", -1}, {"空调", 1}}), entries());
}

TEST_F(WindowDataTest, AccountListLeavesOutAccountsWithSubAccounts)
{
    const char* condition = " where (BH like '1001%' or BH like '1002%') and XS <> '真'";
    masterTables.fillAccountList(combo, condition, 4);
    EXPECT_EQ((Entries{{"", -1}, {"现金", 2}, {"基本存款户", 4}}), entries());
    EXPECT_EQ(2, combo.currentIndex());

    // With its only sub-account disabled the bank head account is offered.
    run("update kjkm set XS='真' where ID=4");
    masterTables.fillAccountList(combo, condition, 0);
    EXPECT_EQ((Entries{{"", -1}, {"现金", 2}, {"银行存款", 3}}), entries());
    EXPECT_EQ(-1, combo.currentIndex());
}

TEST(NormalizeWhere, ConditionsBecomeClauses)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {" and CJBZ='真'", " where  CJBZ='真'"},
        {"and XS='假'", " where  XS='假'"},
        {"　and XS='假'", " where  XS='假'"},
        {" or ygsj.ID ='3' or ygsj.ID ='4'", " where  ygsj.ID ='3' or ygsj.ID ='4'"},
        {"order by ID", "order by ID"},
        {"where XS<>'真' and QXZID ='真'", "where XS<>'真' and QXZID ='真'"},
        {" where ID='1'", " where ID='1'"},
        {"ID='1'", " where ID='1'"},
        {"AND ID='1'", " where AND ID='1'"},
        {"OR ID='1'", " where OR ID='1'"},
        {"WHERE ID='1'", " where WHERE ID='1'"},
        {"sand='1'", " where sand='1'"},
        {"order", "order"},
        {"MDID='2' and XS='假'", " where MDID='2' and XS='假'"},
    };
    for (const Case& c : cases) {
        std::string condition = c.in;
        EXPECT_EQ(c.out, normalizeWhere(condition)) << c.in;
        EXPECT_EQ(c.out, condition) << c.in;
        EXPECT_EQ(c.out, normalizeWhere(std::string_view(c.in))) << c.in;
    }
}

TEST(ReplaceToken, EveryTokenIsReplaced)
{
    EXPECT_EQ("100*0.1+100", replaceToken("<金额>*0.1+<金额>", "金额", "100"));
    EXPECT_EQ("<金额>*0.1", replaceToken("<金额>*0.1", "数量", "3"));
    EXPECT_EQ("<金额>", replaceToken("<金额>", "金", "3"));
    EXPECT_EQ("x", replaceToken("<a>", "a", "x"));
    EXPECT_EQ("", replaceToken("", "a", "x"));
}

TEST(SweepUnknownTokens, EveryTokenLeftTakesTheValue)
{
    EXPECT_EQ("0+0*0", sweepUnknownTokens("<a>+<b>*<a>", "0"));
    EXPECT_EQ("0>1", sweepUnknownTokens("<x<y>>1", "0"));
    EXPECT_EQ("3>2", sweepUnknownTokens("3>2", "0"));
    EXPECT_EQ("1*<2", sweepUnknownTokens("1*<2", "0"));
    EXPECT_EQ("0*0", sweepUnknownTokens("<维修定额*9000>*<利润>", "0"));
    // The check's sweep: every token left stands for 1.
    EXPECT_EQ("1+1*1*1*1*0.2", sweepUnknownTokens("<保内>+<过保>*<人员类别:维修员>*<协作人员:1>*<收费金额>*0.2", "1"));
    EXPECT_EQ("", sweepUnknownTokens("", "1"));
}

TEST_F(WindowDataTest, EvalExpressionComputesArithmeticOnly)
{
    EXPECT_EQ("12", evalExpression("25/2"));
    EXPECT_EQ("12.5", evalExpression("25/2.0"));
    EXPECT_EQ("7", evalExpression(" (1 + 2) * 3 - 2 "));
    EXPECT_EQ("", evalExpression("1/0"));
    EXPECT_EQ(0u, messageCount());

    // Engine errors are shown twice: by the query and by the routine.
    EXPECT_EQ("", evalExpression(""));
    EXPECT_EQ(2u, messageCount());
    platform::clearShownMessages();
    EXPECT_EQ("", evalExpression("(1+"));
    EXPECT_EQ(2u, messageCount());

    // Text that is not arithmetic never reaches the engine.
    platform::clearShownMessages();
    for (const char* text : {"MM from ygsj", "1; delete from khsj", "(select count(*) from khsj)", "abs(-1)", "1 as x,2", "'1'"})
        EXPECT_EQ("", evalExpression(text)) << text;
    EXPECT_EQ("1", scalar("select count(*) from khsj"));
    EXPECT_EQ(0u, messageCount());
}

TEST(HasCodePrefixChild, AnotherRowWhoseCodeBeginsWithTheCode)
{
    RecordList rows;
    for (auto [id, code] : {std::pair{"3", "1002"}, {"4", "1002001"}, {"2", "1001001"}}) {
        RecordRow r;
        r.set("ID", id);
        r.set("BH", code);
        rows.add(r);
    }
    EXPECT_EQ(1, hasCodePrefixChild(rows, "1002", 3));
    EXPECT_EQ(0, hasCodePrefixChild(rows, "1002001", 4));
    EXPECT_EQ(0, hasCodePrefixChild(rows, "1001001", 2));
    EXPECT_EQ(1, hasCodePrefixChild(rows, "1001001", 9));
    EXPECT_EQ(1, hasCodePrefixChild(rows, "", 3));
    EXPECT_EQ(0, hasCodePrefixChild(RecordList(), "", 3));
}
