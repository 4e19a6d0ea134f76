// The complaint list as an operator searches it: date bounds, kinds, the penalised employee with a
// total over every page, Delete clearing the filter, opening a record, the export read back.
#include "customersfixture.h"

#include "customers/complaintlist.h"
#include "customers/complaintlistform.h"
#include "platform/codepage.h"
#include "support/gridinput.h"
#include "support/renderingcheck.h"

#include <QTest>

#include <memory>

namespace complaintlisttest {

class ComplaintListTest : public CustomersTest {
protected:
    void SetUp() override
    {
        CustomersTest::SetUp();
        writeElsewhere("insert into ygsj (ID, BH, MC, XS, QXZID) values (8, 'G8', '李四', '假', '真'), (9, 'G9', '王五', '假', '真'), "
                       "(12, 'G12', '钱七', '假', '假'), (13, 'G13', '已删', '假', '真')");
        // 8 and 18 share the digit: the filter must not take one for the other.
        writeElsewhere("insert into ts (ID, BH, RQ, KID, YGID, LB, CHYGID, CHMX, BZ) values "
                       "(1, 'TS-1', '2026-02-07', '35', '8', '态度', '8 9 ', '50 30 ', '此单由WX-1投述'),"
                       "(2, 'FX-1', '2026-03-09 23:59', '36', '13', '质量', '9 18 ', '5 6 ', ''),"
                       "(3, 'TS-2', '2026-02-06 23:59', '35', '8', '', '8 ', '100 ', ''),"
                       "(4, 'FX-2', '2026-03-10', '36', '8', '', '8 ', '100 ', ''),"
                       "(5, 'FX-3', '2026-03-01 10:00', '36', '99', '', '12 9 12 ', '1 2 3.5 ', ''),"
                       "(6, 'TS-3', '2026-03-02', '35', '8', '', '9 ', '7 ', '')");
        writeElsewhere("delete from ygsj where ID = 13");
    }
    static std::vector<std::string> column(const forms::EGrid& grid, int col)
    {
        std::vector<std::string> out;
        for (int r = 1; r < grid.rowCount(); ++r) out.push_back(grid.cellText(r, col));
        return out;
    }
    static void choose(forms::ComboBox& box, const std::string& text)
    {
        for (int i = 0; i < box.count(); ++i)
            if (box.itemText(i) == text) return box.choose(i);
        ADD_FAILURE() << "no entry " << text;
    }
    // The list opened as the module opens it, dated 2026-03-09.
    std::unique_ptr<ComplaintListForm> openList()
    {
        auto list = std::make_unique<ComplaintListForm>();
        list->load();
        forms::pumpEvents();
        return list;
    }
};

TEST_F(ComplaintListTest, DateBoundsKindsAndDeletedStaffAreListed)
{
    auto list = openList();
    ComplaintListForm& w = *list;
    EXPECT_TRUE(w.选择框_投诉.checked());
    EXPECT_TRUE(w.选择框_返修.checked());
    EXPECT_EQ(-1, w.组合框1.currentIndex());
    clickTool(w.工具条_处理, "查询");
    // 2026-02-07 (30 days back) to 2026-03-09 23:59; the record whose accepting staff member is gone is listed.
    EXPECT_EQ((std::vector<std::string>{"TS-1", "FX-1", "FX-3", "TS-3"}), column(w.高级表格1, 0));
    EXPECT_EQ((std::vector<std::string>{"李四", "", "", "李四"}), column(w.高级表格1, 2));
    EXPECT_EQ((std::vector<std::string>{"投述单", "返修单", "返修单", "投述单"}), column(w.高级表格1, 5));
    EXPECT_EQ((std::vector<std::string>{" 李四 王五", " 王五", " 王五", " 王五"}), column(w.高级表格1, 6));
    EXPECT_EQ((std::vector<std::string>{"1", "2", "5", "6"}), column(w.高级表格1, 10));
    testsupport::click(w.选择框_投诉.widget());
    clickTool(w.工具条_处理, "查询");
    EXPECT_EQ((std::vector<std::string>{"FX-1", "FX-3"}), column(w.高级表格1, 0));
    testsupport::click(w.选择框_返修.widget());
    clickTool(w.工具条_处理, "查询");
    EXPECT_EQ("请选择返修或投诉类型！", messages().back());
}

TEST_F(ComplaintListTest, TheEmployeeFilterPagesAndTotalsOverEveryMatchingRecord)
{
    listPageSize = 1;
    auto list = openList();
    ComplaintListForm& w = *list;
    choose(w.组合框1, "王五");
    clickTool(w.工具条_处理, "查询");
    // 王五 stands in four records: four pages of one row each, the total over all of them.
    ASSERT_EQ(3, w.高级表格1.rowCount());
    EXPECT_EQ("TS-1|合计:王五", w.高级表格1.cellText(1, 0) + "|" + w.高级表格1.cellText(2, 6));
    EXPECT_EQ("44", w.高级表格1.cellText(2, 7));
    EXPECT_EQ("", w.高级表格1.cellText(2, 10));
    EXPECT_NE(std::string::npos, w.简单超文本框1.content().find("page:4"));
    w.fillComplaintList(3);
    EXPECT_EQ("FX-3", w.高级表格1.cellText(1, 0));
    EXPECT_EQ("44", w.高级表格1.cellText(2, 7));

    // A non-repairer can be the filter: listed and totalled, no name shown.
    listPageSize = 100;
    choose(w.组合框1, "钱七");
    clickTool(w.工具条_处理, "查询");
    EXPECT_EQ((std::vector<std::string>{"FX-3", "合计:钱七"}), std::vector<std::string>({w.高级表格1.cellText(1, 0), w.高级表格1.cellText(2, 6)}));
    EXPECT_EQ("4.5", w.高级表格1.cellText(2, 7));
    EXPECT_EQ(" 王五", w.高级表格1.cellText(1, 6));

    // Delete clears the filter; the next search lists every record without a total row.
    w.组合框1.setFocus();
    QTest::keyClick(w.组合框1.widget(), Qt::Key_Delete);
    EXPECT_EQ(-1, w.组合框1.currentIndex());
    clickTool(w.工具条_处理, "查询");
    EXPECT_EQ(5, w.高级表格1.rowCount());

    // An employee in no record of the range: no total row.
    choose(w.组合框1, "李四");
    testsupport::click(w.选择框_投诉.widget());
    clickTool(w.工具条_处理, "查询");
    EXPECT_EQ(1, w.高级表格1.rowCount());
}

TEST_F(ComplaintListTest, OpeningARecordNeedsTheRightAndTheExportReadsBack)
{
    auto list = openList();
    ComplaintListForm& w = *list;
    choose(w.组合框1, "李四");
    clickTool(w.工具条_处理, "查询");
    ASSERT_EQ(3, w.高级表格1.rowCount());
    const std::string png = renderingPath("complaint_list");
    ASSERT_TRUE(w.savePng(png));
    const QImage image = testsupport::readRendering(png);
    EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(w.widget(), w.高级表格1.widget())), 300);

    std::string seen;
    static std::string tag;
    registerWindow("ComplaintForm", [](const WindowRequest& r) {
        tag = r.tag;
        return std::make_unique<forms::Window>("ComplaintForm", 200, 100, "ComplaintForm");
    });
    whenModal([&seen](forms::Window& f) {
        seen = complaintKindId + "|" + complaintId + "|" + tag;
        f.close();
    });
    testsupport::doubleClickCell(w.高级表格1, 1, 1);
    EXPECT_EQ("35|1|修改", seen);
    seen.clear();
    const std::size_t modals = platform::shownModals().size();
    testsupport::doubleClickCell(w.高级表格1, 2, 1);  // the total row
    EXPECT_EQ(modals, platform::shownModals().size());

    operatorWithRights("#0000=1#2151=0", "1");
    testsupport::doubleClickCell(w.高级表格1, 1, 1);
    EXPECT_EQ("您无权操作此模块！", messages().back());
    EXPECT_EQ(modals, platform::shownModals().size());
    platform::scriptedModalSteps().clear();

    platform::scriptedFileChoices().push_back(dir.gbkPath() + "\\投诉.xlsx");
    clickTool(w.工具条_处理, "导出");
    const auto book = testsupport::readWorkbookIndependently(dir.file(platform::gbkToUtf8("投诉.xlsx")));
    ASSERT_EQ(1u, book.size());
    ASSERT_EQ(3u, book[0].rows.size());
    EXPECT_EQ("编号", book[0].rows[0][0].text);
    EXPECT_EQ("TS-1", book[0].rows[1][0].text);
    EXPECT_EQ("合计:李四", book[0].rows[2][6].text);
}

TEST_F(ComplaintListTest, TheWhereClauseQuotesAndBoundsTheRange)
{
    ComplaintSearch s;
    s.from = platform::makeDateTime(2026, 3, 1);
    s.to = platform::makeDateTime(2026, 3, 9);
    s.complaints = false;
    s.employeeId = "8";
    EXPECT_EQ(" where ts.RQ>= '2026-03-01' and ts.RQ<= '2026-03-09 23:59' and ts.KID = '36' and ' ' || ts.CHYGID like '% 8 %'",
              complaintListWhere(s));
}

}  // namespace complaintlisttest

namespace complaintlisttest {

// Deleted on another workstation after the list showed it: opening it is refused by its number, no
// window opens, and the list reads again without it.
TEST_F(ComplaintListTest, AComplaintDeletedElsewhereOpensNoWindowAndIsNamed)
{
    auto list = openList();
    ComplaintListForm& w = *list;
    clickTool(w.工具条_处理, "查询");
    ASSERT_EQ("TS-1", w.高级表格1.cellText(1, 0));
    writeElsewhere("delete from ts where ID = 1");
    platform::clearShownMessages();
    const std::size_t modals = platform::shownModals().size();
    testsupport::doubleClickCell(w.高级表格1, 1, 1);
    EXPECT_EQ(modals, platform::shownModals().size());
    EXPECT_EQ(std::vector<std::string>{"单据【TS-1】已被其他工作站删除，不能修改。"}, messages());
    EXPECT_EQ((std::vector<std::string>{"FX-1", "FX-3", "TS-3"}), column(w.高级表格1, 0));
    EXPECT_EQ("2\n3\n4\n5\n6", sqliteTool("select ID from ts order by ID"));
}

}  // namespace complaintlisttest
