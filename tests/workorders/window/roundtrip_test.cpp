// What the operator types into the work-order window's lists comes back as typed after a save and
// the order shown again: commissions read as numbers, other fees and appliance parameters either
// stored so that they read back exactly or refused with the row to mend.
#include "workorders/window/workorderfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using RoundTripCells = std::vector<std::string>;

class WorkOrderRoundTrip : public WorkOrderWindowTest {
protected:
    void SetUp() override
    {
        WorkOrderWindowTest::SetUp();
        run("insert into wxsj (ID, BH, NO, KID, MDID, ZH, DWID, KHXM, GDDH, BX, HHZT, SH, RQ) values"
            " (40, 'WX-0040', 40, '1', '2', '0', '7', '李四家电', '13800000000', '保外', '在修', '', '2024-03-05 09:00')");
    }
    static RoundTripCells rowCells(const forms::EGrid& grid, int r, int first, int last)
    {
        RoundTripCells cells;
        for (int c = first; c <= last; ++c) cells.push_back(grid.cellText(r, c));
        return cells;
    }
    // Saves from the toolbar as the operator does; the order is shown again after a save.
    void save() { click(workOrderMainToolbarButtons, "save"); }
    std::string logRows() { return scalar("select count(*) from czjl where DJID = '40'"); }
};

TEST_F(WorkOrderRoundTrip, ACommissionWithATrailingZeroIsNoChangeAfterTheSave)
{
    openOrder("40", [&](WorkOrderForm& form) {
        forms::EGrid& staff = form.高级表格维修员;
        staff.insertRow(staff.rowCount());
        staff.setCellText(1, 0, "YG-0009");
        staff.setCellText(1, 1, "王五");
        staff.setCellText(1, staff.colCount() - 1, "9");
        typeIntoCell(staff, 1, 2, "15.50");
        save();
        EXPECT_EQ("  数据保存成功！      ", form.气球提示框1.text()) << lastMessage();
        EXPECT_EQ("15.50 |15.5", sqliteTool("select WXYTC, (select WXYTC from wxyg where DJID = '40') from wxsj where ID = 40"));
        EXPECT_EQ("1", logRows());

        // The grid shows the stored number; it is the one typed, so nothing reads as changed.
        EXPECT_EQ("15.5", staff.cellText(1, 2));
        EXPECT_EQ("", form.collectWorkOrderChanges());
        save();
        EXPECT_EQ("1", logRows()) << "an unchanged order logs nothing";

        // Another number is a change.
        typeIntoCell(staff, 1, 2, "15.51");
        EXPECT_EQ("维修员提成:{15.5>>15.51}", form.collectWorkOrderChanges());
        typeIntoCell(staff, 1, 2, "15.500");
        EXPECT_EQ("", form.collectWorkOrderChanges());
        EXPECT_TRUE(form.askToClose());
    });
    EXPECT_TRUE(messages().empty()) << lastMessage();
}

// Another program stored the order's staff row keyed by the order's ID as a real ('40.0'). After the
// program's opening the order shows that repairer, a save keeps one row of him (read by the sqlite3
// program), which the payroll then counts once, and deleting the order takes his row with it.
TEST_F(WorkOrderRoundTrip, AStaffRowKeyedAsARealShowsItsRepairerAndIsSavedOnce)
{
    programDatabase.close();
    writeElsewhere("insert into wxyg (DJID, YGID, WXYTC, WXYQTTC) values (40.0, '9', 15.5, 0)");
    ASSERT_EQ("40.0", sqliteTool("select DJID from wxyg"));
    ASSERT_TRUE(dbConnection.open());
    openOrder("40", [&](WorkOrderForm& form) {
        forms::EGrid& staff = form.高级表格维修员;
        ASSERT_EQ(2, staff.rowCount());
        EXPECT_EQ("王五", staff.cellText(1, 1));
        EXPECT_EQ("15.5", staff.cellText(1, 2));
        typeIntoCell(staff, 1, 2, "16");
        save();
        EXPECT_EQ("  数据保存成功！      ", form.气球提示框1.text()) << lastMessage();
        EXPECT_EQ("40|9|16.0", sqliteTool("select DJID, YGID, WXYTC from wxyg"));
    });
}

TEST_F(WorkOrderRoundTrip, OtherFeesReadBackAsTypedAndANameEndingInADashIsRefused)
{
    openOrder("40", [&](WorkOrderForm& form) {
        forms::EGrid& fees = form.高级表格其它费;
        form.高级选择夹返馈.clickItem(3);
        fees.setCellText(1, 1, "运费-");
        typeIntoCell(fees, 1, 2, "5");
        fees.setCellText(1, 3, "用户结算");
        form.高级选择夹返馈.clickItem(0);
        save();
        // Stored as "运费--5-用户结算" it would come back as 运费 and -5.
        EXPECT_EQ(RoundTripCells{"其它费第 1 行，费用名称不能以“-”结尾，请修改！"}, messages());
        EXPECT_EQ(3, form.高级选择夹返馈.currentItem()) << "the page to mend";
        EXPECT_EQ("", sqliteTool("select ifnull(HJFXX, '') from wxsj where ID = 40"));
        EXPECT_EQ("0", logRows());
        EXPECT_EQ("运费-", fees.cellText(1, 1)) << "what was typed stays";

        // Dashes elsewhere, negative amounts and trailing zeros come back as typed.
        const std::vector<RoundTripCells> typed = {
            {"运-费", "5", "用户结算"}, {"运费", "-5", "厂家结算"}, {"-上门费", "12.50", "用户结算"}, {"運費", "-0.5", "用户结算"}};
        fees.setRowCount(1);
        for (const RoundTripCells& cells : typed) {
            const int r = fees.rowCount();
            fees.insertRow(r);
            fees.setCellText(r, 1, cells[0]);
            typeIntoCell(fees, r, 2, cells[1]);
            fees.setCellText(r, 3, cells[2]);
        }
        save();
        EXPECT_EQ("  数据保存成功！      ", form.气球提示框1.text()) << lastMessage();
        std::vector<RoundTripCells> shown;
        for (int r = 1; r < fees.rowCount(); ++r)
            if (!fees.cellText(r, 1).empty()) shown.push_back(rowCells(fees, r, 1, 3));
        EXPECT_EQ(typed, shown);
    });
    EXPECT_EQ(1u, messages().size());
}

TEST_F(WorkOrderRoundTrip, ParametersReadBackInPairsAndABarInOneIsRefused)
{
    openOrder("40", [&](WorkOrderForm& form) {
        forms::EGrid& parameters = form.高级表格3;
        form.高级选择夹返馈.clickItem(4);
        parameters.setRowCount(3);
        parameters.setCellText(1, 0, "電源");
        typeIntoCell(parameters, 1, 1, "220V");
        parameters.setCellText(2, 0, "東芝型号");
        typeIntoCell(parameters, 2, 1, "KFR|35");
        form.高级选择夹返馈.clickItem(0);
        save();
        // Stored as "電源|220V|東芝型号|KFR|35" the pairs would shift.
        EXPECT_EQ(RoundTripCells{"参数第 2 行，参数项目和参数内容不能含有“|”，请修改！"}, messages());
        EXPECT_EQ(4, form.高级选择夹返馈.currentItem()) << "the page to mend";
        EXPECT_EQ("", sqliteTool("select ifnull(DQCS, '') from wxsj where ID = 40"));

        parameters.setCellText(2, 0, "型|号");
        typeIntoCell(parameters, 2, 1, "KFR-35");
        save();
        EXPECT_EQ("参数第 2 行，参数项目和参数内容不能含有“|”，请修改！", lastMessage());

        // 東 and 億 end in the byte of "|"; they are no separators.
        parameters.setCellText(2, 0, "東芝型号");
        parameters.setCellText(2, 1, "億-35");  // as the input method leaves it
        save();
        EXPECT_EQ("  数据保存成功！      ", form.气球提示框1.text()) << lastMessage();
        ASSERT_EQ(3, parameters.rowCount());
        EXPECT_EQ((RoundTripCells{"電源", "220V"}), rowCells(parameters, 1, 0, 1));
        EXPECT_EQ((RoundTripCells{"東芝型号", "億-35"}), rowCells(parameters, 2, 0, 1));
    });
    EXPECT_EQ(2u, messages().size());
}

}  // namespace
