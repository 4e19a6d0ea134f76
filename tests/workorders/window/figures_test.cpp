// The work-order window's charges, commissions and date-driven state driven as the operator does:
// cells typed into the grids, keys typed into the panel editors, clicks on the boxes, with the
// typing pause held by the test and fired when it chooses.
#include "common/dates.h"
#include "platform/forms/qtbridge.h"
#include "workorders/edittimer.h"
#include "workorders/window/heldpause.h"
#include "workorders/window/workorderfixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

using workordertest::HeldPause;

class WorkOrderFigures : public WorkOrderWindowTest {
protected:
    // Opens a new repair order in the window, with the test's pause in place of 时钟1.
    void withNewOrder(const std::function<void(WorkOrderForm&)>& check)
    {
        openNewOrder(0, [&](WorkOrderForm& form) {
            auto held = std::make_unique<HeldPause>();
            pause = held.get();
            form.useEditPauseTimer(std::move(held));
            check(form);
        });
    }
    // The pause has been started by the last key: fire it as 时钟1 would.
    void firePause(WorkOrderForm& form)
    {
        ASSERT_GT(pause->interval(), 0) << "no typing is waiting";
        form.onWorkOrderEditTimer();
        EXPECT_EQ(0, pause->interval()) << "the timer stops itself";
    }

    static void press(forms::DrawPanel& canvas, int x, int y)
    {
        QTest::mousePress(canvas.widget(), Qt::LeftButton, {}, QPoint(x, y));
        QTest::mouseRelease(canvas.widget(), Qt::LeftButton, {}, QPoint(x, y));
    }
    // A click in the field's value box opens its editor.
    static void clickField(FieldPanel& panel, forms::DrawPanel& canvas, const std::string& key)
    {
        int left = 0, top = 0, width = 0, height = 0;
        ASSERT_EQ(4, std::sscanf(panel.getFieldOptions(panel.findField(key)).c_str(), "%d,%d,%d,%d", &left, &top,
                                 &width, &height))
            << key;
        press(canvas, left + width / 2, top + height / 2);
        ASSERT_EQ(key, panel.getCurrentFieldKey());
    }
    static void typeInto(forms::EditBox& editor, const std::string& text)
    {
        QTest::keyClicks(editor.widget(), forms::toQ(text));
    }
    // A date is typed over its shape from where the operator clicks: at its start.
    static void typeDate(forms::EditBox& editor, const std::string& digits)
    {
        QTest::mouseClick(editor.widget(), Qt::LeftButton, {}, QPoint(1, editor.height() / 2));
        ASSERT_EQ(0, editor.selStart());
        typeInto(editor, digits);
    }
    static std::string field(const FieldPanel& panel, const std::string& key)
    {
        return panel.getFieldText(panel.findField(key));
    }
    static int addRow(forms::EGrid& grid, const std::vector<std::string>& cells)
    {
        const int row = grid.rowCount();
        grid.setRowCount(row + 1);
        for (std::size_t c = 0; c < cells.size(); ++c) grid.setCellText(row, static_cast<int>(c), cells[c]);
        return row;
    }

    HeldPause* pause = nullptr;
};

TEST_F(WorkOrderFigures, FeeEditsUpdateTheSubtotalsTheTotalsAndTheChargeAmount)
{
    withNewOrder([&](WorkOrderForm& form) {
        EXPECT_EQ("用户结算", form.选择框检查费结算方式.caption());
        EXPECT_EQ("自动刷新员工提成", form.选择框_自动提成.caption());

        // A service picked into the grid; the operator types its fee.
        form.高级选择夹返馈.clickItem(1);
        const int service = addRow(form.高级表格服务, {"1", "FW-01", "上门维修", "用户结算", "", "", "3"});
        typeIntoCell(form.高级表格服务, service, 4, "30");
        EXPECT_EQ("30.00", form.编辑框服务项目合计.text());
        EXPECT_EQ("30", field(workOrderFinancePanel, "HJJE"));
        EXPECT_EQ("30.00", field(workOrderFinancePanel, "YHHJ"));

        // Other fees: the amount column recomputes, the settlement column waits.
        form.高级选择夹返馈.clickItem(3);
        const int fee = addRow(form.高级表格其它费, {"1", "运费", "", "厂家结算", ""});
        typeIntoCell(form.高级表格其它费, fee, 2, "12.5");
        EXPECT_EQ("12.50", form.编辑框其它费合计.text());
        EXPECT_EQ("12.50", field(workOrderFinancePanel, "CJHJ"));
        EXPECT_EQ("42.5", field(workOrderFinancePanel, "HJJE"));
        form.高级表格其它费.setCellText(fee, 3, "用户结算");
        EXPECT_EQ("12.50", field(workOrderFinancePanel, "CJHJ"));

        // The inspection fee typed in the settlement panel counts one pause after the last key.
        form.高级选择夹返馈.clickItem(6);
        clickField(workOrderFinancePanel, form.画板财务, "JCF");
        // A new order's inspection fee reads 0: the operator selects it and types over it.
        QTest::keyClick(form.编辑框财务.widget(), Qt::Key_A, Qt::ControlModifier);
        typeInto(form.编辑框财务, "20");
        EXPECT_EQ(1000, pause->interval());
        EXPECT_EQ(3, pendingEditPanel);
        EXPECT_EQ("42.5", field(workOrderFinancePanel, "HJJE")) << "nothing happens before the pause";
        firePause(form);
        EXPECT_EQ("20", field(workOrderFinancePanel, "JCF"));
        EXPECT_EQ("62.5", field(workOrderFinancePanel, "HJJE"));
        EXPECT_EQ("62.50", field(workOrderFinancePanel, "YHHJ"));
        EXPECT_EQ("0.00", field(workOrderFinancePanel, "CJHJ"));

        // The manufacturer settles the inspection fee.
        form.选择框检查费结算方式.click();
        EXPECT_EQ("厂家结算", form.选择框检查费结算方式.caption());
        EXPECT_EQ("42.50", field(workOrderFinancePanel, "YHHJ"));
        EXPECT_EQ("20.00", field(workOrderFinancePanel, "CJHJ"));
        form.savePng(renderingPath("figures-finance"));
        form.选择框检查费结算方式.click();
        EXPECT_EQ("用户结算", form.选择框检查费结算方式.caption());
        EXPECT_EQ("0.00", field(workOrderFinancePanel, "CJHJ"));

        // Deleting a line moves the figures at once: the other fee, then the service.
        form.高级选择夹返馈.clickItem(3);
        const int rows = form.高级表格其它费.rowCount();
        form.高级表格其它费.setFocusCell(fee, 1);
        QTest::mouseClick(form.超级按钮其它删.widget(), Qt::LeftButton);
        EXPECT_EQ(rows - 1, form.高级表格其它费.rowCount());
        EXPECT_EQ("0.00", form.编辑框其它费合计.text());
        EXPECT_EQ("50", field(workOrderFinancePanel, "HJJE"));
        // With the cursor on no row the button deletes nothing.
        form.高级表格其它费.setFocusCell(0, 1);
        form.超级按钮其它删.click();
        EXPECT_EQ(rows - 1, form.高级表格其它费.rowCount());
        form.高级选择夹返馈.clickItem(1);
        const int services = form.高级表格服务.rowCount();
        form.高级表格服务.setFocusCell(service, 2);
        QTest::mouseClick(form.超级按钮服务删.widget(), Qt::LeftButton);
        EXPECT_EQ(services - 1, form.高级表格服务.rowCount());
        EXPECT_EQ("0.00", form.编辑框服务项目合计.text());
        EXPECT_EQ("20", field(workOrderFinancePanel, "HJJE"));
        EXPECT_EQ("20.00", field(workOrderFinancePanel, "YHHJ"));
    });
}

// The operator goes on from 检查费 before the pause has ended: by Tab to the next field, by a
// click on another field, by leaving the panel. The fee counts all the same when the pause ends,
// and the field he went on to keeps its own text.
TEST_F(WorkOrderFigures, AnInspectionFeeLeftBeforeThePauseStillCounts)
{
    enum Leave { ByTab, ByClickOnAnotherField, ByLeavingThePanel };
    for (Leave leave : {ByTab, ByClickOnAnotherField, ByLeavingThePanel}) {
        SCOPED_TRACE(leave);
        withNewOrder([&](WorkOrderForm& form) {
            form.高级选择夹返馈.clickItem(6);
            clickField(workOrderFinancePanel, form.画板财务, "JCF");
            QTest::keyClick(form.编辑框财务.widget(), Qt::Key_A, Qt::ControlModifier);
            typeInto(form.编辑框财务, "35");
            if (leave == ByTab) {
                QTest::keyClick(form.编辑框财务.widget(), Qt::Key_Tab);
                EXPECT_NE("JCF", workOrderFinancePanel.getCurrentFieldKey());
            } else if (leave == ByClickOnAnotherField) {
                clickField(workOrderFinancePanel, form.画板财务, "YHJE");
            } else {
                QEvent out(QEvent::Leave);
                QCoreApplication::sendEvent(form.画板财务.widget(), &out);
            }
            const std::string discount = field(workOrderFinancePanel, "YHJE");
            firePause(form);
            EXPECT_EQ("35", field(workOrderFinancePanel, "JCF"));
            EXPECT_EQ("35", field(workOrderFinancePanel, "HJJE"));
            EXPECT_EQ("35.00", field(workOrderFinancePanel, "YHHJ"));
            EXPECT_EQ("0.00", field(workOrderFinancePanel, "CJHJ"));
            EXPECT_EQ(discount, field(workOrderFinancePanel, "YHJE"));
        });
    }
}

TEST_F(WorkOrderFigures, AnAuditedOrdersFiguresStayAsTheyAre)
{
    withNewOrder([&](WorkOrderForm& form) {
        workOrderAuditState = "3";
        const int service = addRow(form.高级表格服务, {"1", "FW-01", "上门维修", "用户结算", "", "", "3"});
        typeIntoCell(form.高级表格服务, service, 4, "30");
        form.选择框检查费结算方式.click();
        EXPECT_EQ("厂家结算", form.选择框检查费结算方式.caption());
        // The figures the new order showed when it was loaded.
        EXPECT_EQ("0.00", form.编辑框服务项目合计.text());
        EXPECT_EQ("0", field(workOrderFinancePanel, "HJJE"));
        EXPECT_EQ("0.00", field(workOrderFinancePanel, "CJHJ"));
    });
}

TEST_F(WorkOrderFigures, TheChargeAmountTypedInTheFeedbackPanelGivesTheInspectionFee)
{
    systemSettings.setOptionChargeInFeedback("真");
    withNewOrder([&](WorkOrderForm& form) {
        form.高级表格服务.setCellText(1, 4, "30");
        form.高级表格服务.setCellText(1, 6, "3");
        clickField(workOrderFeedbackPanel, form.画板2, "HJJE");
        typeInto(form.编辑框2, "100");
        EXPECT_EQ(1000, pause->interval());
        firePause(form);
        EXPECT_EQ("100", field(workOrderFeedbackPanel, "HJJE"));
        EXPECT_EQ("70", field(workOrderFeedbackPanel, "JCF"));
        EXPECT_EQ("100.00", field(workOrderFinancePanel, "YHHJ"));
        // On the canvas beside JCF, the box keeps its own black text.
        EXPECT_EQ(QColor(Qt::black), form.选择框检查费结算方式.widget()->palette().color(QPalette::WindowText));
        form.savePng(renderingPath("figures-feedback"));
    });
}

TEST_F(WorkOrderFigures, TheCommissionBoxFillsCommissionsFromTheSchemes)
{
    run("insert into tcgs (ID, MC, GSMX) values (1, '单人提成', '(<保内>+<过保>)*<人员类别:维修员>*<协作人员:1>*<收费金额>*0.2'),"
        "(2, '查询', '<人员类别:维修员>*(select sum(HJJE) from wxsj)')");
    run("insert into ygsj (ID, BH, MC, TCID) values (20, 'YG-0020', '孙七', '1'), (21, 'YG-0021', '赵六', '2')");
    withNewOrder([&](WorkOrderForm& form) {
        workOrderHeaderPanel.setFieldText(workOrderHeaderPanel.findField("BX"), "过保");
        workOrderFinancePanel.setFieldText(workOrderFinancePanel.findField("JCF"), "150");
        workOrderFinancePanel.setFieldText(workOrderFinancePanel.findField("HJJE"), "150");
        addRow(form.高级表格维修员, {"YG-0020", "孙七", "", "", "20"});

        form.选择框_自动提成.click();
        ASSERT_TRUE(form.选择框_自动提成.checked());
        EXPECT_EQ("30.00", form.高级表格维修员.cellText(1, 2));

        // A second repairer, whose scheme holds a query: refused, his commission 0, the reason in
        // the balloon; the first one now works with a colleague.
        addRow(form.高级表格维修员, {"YG-0021", "赵六", "8", "", "21"});
        form.recomputeWorkOrderTotals();
        EXPECT_EQ("0", form.高级表格维修员.cellText(2, 2));
        EXPECT_EQ("0", form.高级表格维修员.cellText(1, 2));
        EXPECT_TRUE(form.气球提示框1.shown());
        EXPECT_EQ("error:1*(select sum(HJJE) from wxsj)", form.气球提示框1.text());
        EXPECT_TRUE(messages().empty()) << "the formula never reached the engine";

        // Cleared, the box leaves the commissions to the operator.
        form.选择框_自动提成.click();
        form.高级表格维修员.setCellText(1, 2, "12");
        form.recomputeWorkOrderTotals();
        EXPECT_EQ("12", form.高级表格维修员.cellText(1, 2));
    });
}

TEST_F(WorkOrderFigures, TypedDatesMoveTheOrderStateAfterThePause)
{
    withNewOrder([&](WorkOrderForm& form) {
        workOrderHeaderPanel.setFieldText(workOrderHeaderPanel.findField("HHZT"), "待修");

        clickField(workOrderHeaderPanel, form.画板1, "PGRQ");
        typeDate(form.编辑框1, "201906181030");
        EXPECT_EQ("2019-06-18 10:30", form.编辑框1.text());
        EXPECT_EQ(300, pause->interval());
        EXPECT_EQ("待修", field(workOrderHeaderPanel, "HHZT"));
        firePause(form);
        EXPECT_EQ("在修", field(workOrderHeaderPanel, "HHZT"));
        EXPECT_EQ("2019-06-18 10:30", workOrderHeader.get("PGRQ"));

        // The completion date in the feedback panel: the state follows, the field is not written.
        form.高级选择夹返馈.clickItem(0);
        clickField(workOrderFeedbackPanel, form.画板2, "WGRQ");
        typeDate(form.编辑框2, "201906201500");
        EXPECT_EQ(1000, pause->interval());
        firePause(form);
        EXPECT_EQ("已完工", field(workOrderHeaderPanel, "HHZT"));
        EXPECT_EQ("2019-06-20 15:00", workOrderHeader.get("WGRQ"));
        form.savePng(renderingPath("figures-state"));

        // Typed over the whole date, the digits wait in the box as they came: the pause reads them as
        // the box's leaving will, and a date not yet whole moves nothing.
        workOrderHeaderPanel.setFieldText(workOrderHeaderPanel.findField("HHZT"), "待修");
        clickField(workOrderHeaderPanel, form.画板1, "PGRQ");
        QTest::keyClick(form.编辑框1.widget(), Qt::Key_A, Qt::ControlModifier);
        typeInto(form.编辑框1, "2019062");
        firePause(form);
        EXPECT_EQ("待修", field(workOrderHeaderPanel, "HHZT"));
        EXPECT_EQ("2019-06-18 10:30", workOrderHeader.get("PGRQ"));
        typeInto(form.编辑框1, "10930");
        EXPECT_EQ("201906210930", form.编辑框1.text());
        firePause(form);
        EXPECT_EQ("在修", field(workOrderHeaderPanel, "HHZT"));
        EXPECT_EQ("2019-06-21 09:30", workOrderHeader.get("PGRQ"));

        // A phone number shows its length in the balloon.
        clickField(workOrderHeaderPanel, form.画板1, "YDDH");
        typeInto(form.编辑框1, "13800138000");
        firePause(form);
        EXPECT_TRUE(form.气球提示框1.shown());
        EXPECT_EQ("11", form.气球提示框1.text());
    });
}

TEST_F(WorkOrderFigures, TheSendTimeBoxSetsTheStateWhenItLosesTheFocus)
{
    withNewOrder([&](WorkOrderForm& form) {
        getCurrentDateTime();
        workOrderHeaderPanel.setFieldText(workOrderHeaderPanel.findField("HHZT"), "在修");
        form.高级选择夹返馈.clickItem(5);
        form.发件时间编辑框.raise(forms::ev::DoubleClick);
        EXPECT_EQ("2024-03-05 10:30", form.发件时间编辑框.text());
        EXPECT_EQ("在修", field(workOrderHeaderPanel, "HHZT"));
        form.发件时间编辑框.raise(forms::ev::LostFocus);
        EXPECT_EQ("已发件", field(workOrderHeaderPanel, "HHZT"));
        EXPECT_EQ("2024-03-05 10:30", workOrderHeader.get("FJRQ"));
    });
}

}  // namespace
