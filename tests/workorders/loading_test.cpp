// What the work-order window shows of a stored order and what it lets the operator change, without
// the window: other fees read back, the access decided from rights and locks, the browse
// statements, the line cells and the change summary.
#include "common/fieldpanel/fieldpanel.h"
#include "documents/documentbrowse.h"
#include "workorders/changesummary.h"
#include "workorders/workorderloading.h"
#include "workorders/workordermodel.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using Cells = std::vector<std::vector<std::string>>;

TEST(WorkOrderOtherFees, ReadBackAsTheSaveWritesThem)
{
    // The settlement is the last part, the amount the one before it, and what is left in front is
    // the name. "A-B--12.5-厂家结算" splits at "-" into A, B, an empty part, 12.5 and 厂家结算: the empty
    // part before the number is its minus sign, which leaves the name A-B. In "a-b-c-d" the part c
    // is no number, so no such reading applies.
    struct Case {
        const char* stored;
        Cells rows;
    } cases[] = {
        {"上门费-30-用户结算 运输费-12.5-厂家结算 ", {{"上门费", "30", "用户结算"}, {"运输费", "12.5", "厂家结算"}}},
        // A name holding "-" keeps it; a negative amount keeps its sign.
        {"远程-上门费-30-用户结算 ", {{"远程-上门费", "30", "用户结算"}}},
        {"折让--5-用户结算 ", {{"折让", "-5", "用户结算"}}},
        {"A-B--12.5-厂家结算 ", {{"A-B", "-12.5", "厂家结算"}}},
        {"--5-用户结算 ", {{"", "-5", "用户结算"}}},
        // Fewer parts fill only the cells they have; an amount that is no number keeps the first three.
        {"上门费-30 运输费 ", {{"上门费", "30"}, {"运输费"}}},
        {"a-b-c-d", {{"a", "b", "c"}}},
        // One blank ends the list; two make an empty row between.
        {"上门费-30-用户结算  运输费-5-用户结算 ", {{"上门费", "30", "用户结算"}, {}, {"运输费", "5", "用户结算"}}},
        {"", {}},
        {" ", {{}}},
    };
    // The empty text gives no row, while a lone blank closes one empty item and so gives a row
    // without cells.
    for (const Case& c : cases) EXPECT_EQ(c.rows, splitOtherFees(c.stored)) << c.stored;
}

TEST(WorkOrderParameters, PairsWithTheContentTrimmed)
{
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // The closing bar makes the difference between the two calls: after "功率|" there is an empty
    // content and the pair is kept, while "功率" without a bar has no content and is dropped.
    EXPECT_EQ((Pairs{{"电压", "220V"}, {"功率", ""}}), splitApplianceParameters("电压| 220V |功率|"));
    EXPECT_EQ((Pairs{{"电压", "220V"}}), splitApplianceParameters("电压|220V|功率"));
}

TEST(WorkOrderLoadingRows, StoredLineCellsShowIssuedQuantitiesWithoutSign)
{
    RecordRow line;
    // Quantity and amount are stored negative here. They come back without the sign and rewritten
    // as plain numbers, -3.0 as 3 and -75.0 as 75, while the price 25.0 passes through as stored.
    line.set("SL", "-3.0");
    line.set("DJ", "25.0");
    line.set("JE", "-75.0");
    line.set("ZT", "用户结算");
    line.set("MC", "-压缩机");
    EXPECT_EQ("3", workOrderLineCell(line, "SL"));
    EXPECT_EQ("25.0", workOrderLineCell(line, "DJ"));
    EXPECT_EQ("75", workOrderLineCell(line, "JE"));
    EXPECT_EQ("用户结算", workOrderLineCell(line, "ZT"));
    EXPECT_EQ("-压缩机", workOrderLineCell(line, "MC")) << "only the figures lose a sign";
}

TEST(WorkOrderLoadingRows, BrowseStatementsQuoteTheOrderId)
{
    // Going back takes the smaller IDs in descending order and going forward the larger ones in
    // ascending order, so the one row that the limit lets through is the direct neighbour of order
    // 12.
    EXPECT_EQ(" where KID ='1' and wxsj.ID<'12' ORDER BY wxsj.ID desc limit 0,1", browseDocumentSql(" where KID ='1'", "12", -1));
    EXPECT_EQ(" where KID ='1' and wxsj.ID>'12' ORDER BY wxsj.ID limit 0,1", browseDocumentSql(" where KID ='1'", "12", 1));
    // An ID may be a text with a quote in it. The quote is doubled, which keeps the whole ID
    // inside one SQL literal.
    EXPECT_EQ(" where KID ='1' and wxsj.ID>'来电wxsj_0''1' ORDER BY wxsj.ID limit 0,1",
              browseDocumentSql(" where KID ='1'", "来电wxsj_0'1", 1));
    // STREQ compares the characters; EQ on two C strings would compare their addresses.
    EXPECT_STREQ("已是第一条数据了！", browseEndMessage(-1));
    EXPECT_STREQ("已是最后一条数据了！", browseEndMessage(1));
}

TEST(WorkOrderLoadingRows, RealDates)
{
    EXPECT_TRUE(isRealWorkOrderDate("2024-03-05 10:30"));
    EXPECT_TRUE(isRealWorkOrderDate("2024-03-05"));
    // A date of zeros counts as no date, just like an empty text or one that is no date at all.
    for (const char* text : {"", "0000-00-00 00:00", "0000-00-00", "明天"}) EXPECT_FALSE(isRealWorkOrderDate(text)) << text;
}

// Decides the access of an order that has only an audit state (SH) and a completion date (WGRQ).
// The lambda copies the set, so it does not depend on the parameter, and turns the code into a
// std::string because this set cannot be searched with a string_view.
WorkOrderAccess accessWith(std::set<std::string> rights, const char* sh, const char* wgrq, std::string payroll = {})
{
    RecordRow header;
    header.set("SH", sh);
    header.set("WGRQ", wgrq);
    return decideWorkOrderAccess(
        header, [rights](std::string_view code) { return rights.count(std::string(code)) > 0; }, payroll, false);
}

TEST(WorkOrderAccessRules, RightsOpenPagesAndControls)
{
    // 21017 and 21024 are left out on purpose: holding them takes something away. The first brings
    // the completion lock and the second hides the commissions.
    const std::set<std::string> all = {"21011", "21025", "21012", "21013", "21014", "21019", "21010",
                                       "913104", "2109", "21021", "21023"};
    const WorkOrderAccess full = accessWith(all, "", "");
    for (bool open : full.pageEnabled) EXPECT_TRUE(open);
    EXPECT_TRUE(full.repairersEnabled);
    EXPECT_TRUE(full.mayAudit);
    EXPECT_FALSE(full.locked);
    EXPECT_FALSE(full.headerReadOnly);
    EXPECT_TRUE(full.autoCommissionEnabled);
    EXPECT_FALSE(full.completionDateFixed);
    EXPECT_FALSE(full.commissionsHidden);

    // No rights: the pages with a right close (参数 and 图片管理 have none), the rest follows.
    const WorkOrderAccess none = accessWith({}, "", "");
    // The outer parentheses keep the commas of the braces from being read as separate macro
    // arguments. The pages that stay open are those at index 4 and 7.
    EXPECT_EQ((std::array<bool, 8>{false, false, false, false, true, false, false, true}), none.pageEnabled);
    EXPECT_FALSE(none.repairersEnabled);
    EXPECT_FALSE(none.mayAudit);
    EXPECT_TRUE(none.headerReadOnly);
    EXPECT_FALSE(none.locked) << "a missing 2109 locks the header only";
    EXPECT_FALSE(none.autoCommissionEnabled);
    EXPECT_TRUE(none.completionDateFixed);

    std::set<std::string> restricted = all;
    restricted.insert("21024");
    EXPECT_TRUE(accessWith(restricted, "", "").commissionsHidden);
}

TEST(WorkOrderAccessRules, AuditAndCompletionLocks)
{
    // 2109 is held so that the header is not read-only for want of that right; what closes it
    // below is the audit or the completion date.
    const std::set<std::string> all = {"2109", "913104", "21017"};
    const WorkOrderAccess audited = accessWith(all, "3", "");
    EXPECT_TRUE(audited.audited);
    EXPECT_TRUE(audited.locked);
    EXPECT_TRUE(audited.headerReadOnly);
    EXPECT_FALSE(audited.mayAudit);

    // The completion lock needs both the restriction and a real completion date.
    EXPECT_TRUE(accessWith(all, "", "2024-03-01 09:00").locked);
    EXPECT_TRUE(accessWith(all, "", "2024-03-01 09:00").headerReadOnly);
    // The same rights with a zero date do not lock, and on the next line the same real date
    // without 21017 does not either.
    EXPECT_FALSE(accessWith(all, "", "0000-00-00 00:00").locked);
    EXPECT_FALSE(accessWith({"2109", "913104"}, "", "2024-03-01 09:00").locked);

    EXPECT_EQ("WGRQ", accessWith(all, "", "", "WGRQ").payrollDateKey);
}

// Panels holding what the window would show; the record is the order as loaded.
class ChangeSummary : public ::testing::Test {
protected:
    // The fields are added by hand and no panel is attached to a canvas, so no window is needed.
    // The panels show exactly what the record holds, which makes each test's own change the only
    // difference.
    void SetUp() override
    {
        header.addField("品牌", "DQPP", 100);
        header.addField("客户名称", "DWID", 100);
        header.addField("电话1", "GDDH", 100);
        finance.addField("结算帐户", "ZHID", 100);
        record.set("DQPP", "A");
        record.set("DWID", "7");
        record.set("KHXM", "张三");
        record.set("GDDH", "138");
        record.set("ZHID", "2");
        // Names and commissions are two lists in the same order, each entry followed by a blank:
        // 王五 has 10 and 赵六 has 20.
        record.set("WXYXM", "王五 赵六 ");
        record.set("WXYTC", "10 20 ");
        // The brand is shown as a text without an ID, the customer and the account with the ID
        // that the record stores.
        show(header, "DQPP", "", "A");
        show(header, "DWID", "7", "张三");
        show(header, "GDDH", "", "138");
        show(finance, "ZHID", "2", "现金");
    }
    static void show(FieldPanel& panel, const char* key, const std::string& id, const std::string& text)
    {
        const int i = panel.findField(key);
        panel.setFieldId(i, id);
        panel.setFieldText(i, text);
    }
    // The default repairers equal the stored lists and the default remark is empty, so a call
    // without arguments reports only what the test changed in the panels.
    std::string summary(std::vector<std::pair<std::string, std::string>> repairers = {{"王五", "10"}, {"赵六", "20"}},
                        std::string remark = {})
    {
        return collectOrderChanges(record, WorkOrderShownValues{header, feedback, finance, std::move(repairers), remark});
    }
    FieldPanel header, feedback, finance;
    RecordRow record;
};

TEST_F(ChangeSummary, AnUntouchedOrderHasNone)
{
    EXPECT_EQ("", summary());
    EXPECT_EQ("", describeFieldChange("品牌", "A", "A"));
    EXPECT_EQ("品牌:{A>>B}", describeFieldChange("品牌", "A", "B"));
}

TEST_F(ChangeSummary, EntriesInOrderHeaderFirstRemarkLast)
{
    show(header, "DQPP", "", "B");
    // Entries follow each other without a separator. The record here has no remark, so the old
    // side of the last entry is empty.
    EXPECT_EQ("品牌:{A>>B}备注:{>>x}", summary({{"王五", "10"}, {"赵六", "20"}}, "x"));
}

TEST_F(ChangeSummary, PickedFieldsCompareTheirIds)
{
    show(header, "DWID", "8", "张三");
    EXPECT_EQ("客户名称:{7>>8}", summary());
    show(header, "DWID", "7", "李四");
    EXPECT_EQ("", summary()) << "the shown name of an ID field is not compared";
    show(finance, "ZHID", "3", "现金");
    EXPECT_EQ("结算帐户:{2>>3}", summary());
}

TEST_F(ChangeSummary, TextsCountByteForByteButTheRepairerListsAreTrimmed)
{
    show(header, "GDDH", "", "138 ");
    EXPECT_EQ("电话1:{138>>138 }", summary());
    show(header, "GDDH", "", "138");
    EXPECT_EQ("", summary({{" 王五", "10"}, {"赵六", "20"}}));
    // The empty row in the middle leaves two blanks inside the joined list. Trimming reaches only
    // the ends, so both lists count as changed, whereas the blank before the first name above is
    // cut off.
    EXPECT_EQ("维修员姓名:{王五 赵六>>王五  赵六}维修员提成:{10 20>>10  20}",
              summary({{"王五", "10"}, {"", ""}, {"赵六", "20"}}));
}

// The staff rows give a commission back as a number: 15.50 typed reads 15.5.
TEST_F(ChangeSummary, CommissionsCountAsNumbers)
{
    // 15.50 and 15.5 are one number, as are 20 and 20.00, so nothing is reported. Once a value
    // does differ, the entry shows the texts as written, 15.50 and not 15.5.
    record.set("WXYTC", "15.50 20 ");
    EXPECT_EQ("", summary({{"王五", "15.5"}, {"赵六", "20.00"}}));
    EXPECT_EQ("维修员提成:{15.50 20>>15.51 20}", summary({{"王五", "15.51"}, {"赵六", "20"}}));
    // An empty commission is no 0.
    record.set("WXYTC", "0 20 ");
    // The empty commission leaves only a leading blank in the joined list, which trimming removes,
    // so the new side reads 20 alone.
    EXPECT_EQ("维修员提成:{0 20>>20}", summary({{"王五", ""}, {"赵六", "20"}}));
}

}  // namespace
