// Dates typed over a stored order's date fields, digit by digit as the operator types them: a day the
// calendar does not have, a year out of range or letters are refused with the field named when the
// order is saved, the field keeps its date and the sqlite3 tool reads the order unchanged; zeros
// empty a field that may be empty, and a real date is stored as typed.
#include "workorders/window/workorderfixture.h"

#include "support/panelinput.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

class WorkOrderTypedDates : public WorkOrderWindowTest {
protected:
    void SetUp() override
    {
        WorkOrderWindowTest::SetUp();
        run("insert into wxsj (ID, BH, NO, KID, MDID, ZH, DWID, KHXM, GDDH, BX, HHZT, SH, GJRQ, WGRQ, RQ) values"
            " (40, 'WX-0040', 40, '1', '2', '0', '7', '李四家电', '13800000000', '保外', '在修', '', '2023-11-20',"
            " '2024-03-04 16:00', '2024-03-01 09:00')");
    }
    std::string stored() { return sqliteTool("select GJRQ, WGRQ from wxsj where ID = 40"); }
};

TEST_F(WorkOrderTypedDates, AnImpossibleDateIsRefusedAtTheSaveAndTheOrderStaysAsStored)
{
    struct Case {
        const char* key;
        const char* digits;  // typed over the field's date from its first digit
        const char* told;    // "" when the date is taken
        const char* stored;  // GJRQ|WGRQ after the save
    };
    const Case cases[] = {
        {"GJRQ", "20260230", "购买时间：没有这一天（2026-02-30），未修改", "2023-11-20|2024-03-04 16:00"},
        {"GJRQ", "18991231", "购买时间：年份须在1900至2100之间（1899-12-31），未修改", "2023-11-20|2024-03-04 16:00"},
        {"GJRQ", "99991231", "购买时间：年份须在1900至2100之间（9999-12-31），未修改", "2023-11-20|2024-03-04 16:00"},
        {"GJRQ", "abcdefgh", "购买时间：不是日期（应为 年-月-日，如 2026-12-15）（abcd-ef-gh），未修改", "2023-11-20|2024-03-04 16:00"},
        {"WGRQ", "202402301000", "完工日期：没有这一天（2024-02-30 10:00），未修改", "2023-11-20|2024-03-04 16:00"},
        {"WGRQ", "202403042561", "完工日期：不是日期（应为 年-月-日，如 2026-12-15）（2024-03-04 25:61），未修改",
         "2023-11-20|2024-03-04 16:00"},
        {"WGRQ", "000000000000", "", "2023-11-20|0000-00-00 00:00"},
        {"GJRQ", "00000000", "", "0000-00-00|0000-00-00 00:00"},
        {"GJRQ", "20240229", "", "2024-02-29|0000-00-00 00:00"},
        {"WGRQ", "202403051030", "", "2024-02-29|2024-03-05 10:30"},
    };
    openOrder("40", [&](WorkOrderForm& form) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.digits);
            const bool header = std::string(c.key) == "GJRQ";
            FieldPanel& panel = header ? workOrderHeaderPanel : workOrderFeedbackPanel;
            if (!header) form.高级选择夹返馈.clickItem(0);
            const std::string before = panel.getFieldText(panel.findField(c.key));
            testsupport::clickField(panel, c.key);
            QWidget* editor = panel.editor()->widget();
            QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(1, editor->height() / 2));
            QTest::keyClicks(editor, QString::fromLatin1(c.digits));
            platform::clearShownMessages();
            click(workOrderMainToolbarButtons, "save");
            forms::pumpEvents();
            if (*c.told) {
                EXPECT_EQ(std::vector<std::string>{c.told}, messages()) << "one box, naming the field";
                EXPECT_EQ(before, panel.getFieldText(panel.findField(c.key)));
                if (std::string(c.digits) == "20260230") form.savePng(renderingPath("refused-purchase-date"));
                // The next save takes the field as it stands.
                platform::clearShownMessages();
                click(workOrderMainToolbarButtons, "save");
                forms::pumpEvents();
            }
            for (const std::string& m : messages()) EXPECT_EQ(std::string::npos, m.find("未修改")) << m;
            EXPECT_EQ(c.stored, stored());
        }
    });
}

// A date field opens with its caret at its first digit: the date typed by keys after one click goes
// over it, in a new order's empty 完工日期 as in a stored order's 购买日期, and is stored; home and
// end still move the caret.
TEST_F(WorkOrderTypedDates, ADateTypedAfterOneClickGoesOverTheFieldFromItsFirstDigit)
{
    openNewOrder(0, [&](WorkOrderForm& form) {
        form.高级选择夹返馈.clickItem(0);
        forms::pumpEvents();
        FieldPanel& panel = workOrderFeedbackPanel;
        testsupport::clickField(panel, "WGRQ");
        QWidget* editor = panel.editor()->widget();
        EXPECT_EQ("0000-00-00 00:00", panel.editor()->text());
        EXPECT_EQ(0, panel.editor()->selStart());
        QTest::keyClicks(editor, QStringLiteral("202612161030"));
        EXPECT_EQ("2026-12-16 10:30", panel.editor()->text());
        platform::clearShownMessages();
        EXPECT_EQ("", panel.commitOpenField());
        EXPECT_EQ("2026-12-16 10:30", panel.getFieldText(panel.findField("WGRQ")));
    });
    openOrder("40", [&](WorkOrderForm&) {
        FieldPanel& panel = workOrderHeaderPanel;
        testsupport::clickField(panel, "GJRQ");
        QWidget* editor = panel.editor()->widget();
        ASSERT_EQ(0, panel.editor()->selStart()) << "opens at the first digit";
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClick(editor, Qt::Key_Home);
        QTest::keyClicks(editor, QStringLiteral("20250601"));
        EXPECT_EQ("2025-06-01", panel.editor()->text());
        platform::clearShownMessages();
        click(workOrderMainToolbarButtons, "save");
        forms::pumpEvents();
        EXPECT_EQ("2025-06-01|2024-03-04 16:00", stored());
    });
}

}  // namespace

namespace {

// A date pasted over a date field is read whole when the order is saved: a partial one is refused
// by the field's name, not cut to the one digit the caret's place had room for.
TEST_F(WorkOrderTypedDates, APartialDatePastedIsRefusedByTheFieldsName)
{
    openOrder("40", [&](WorkOrderForm&) {
        for (const char* pasted : {"2026", "202612", "2026-13-01 09:00"}) {
            SCOPED_TRACE(pasted);
            FieldPanel& panel = workOrderHeaderPanel;
            testsupport::clickField(panel, "RQ");
            QGuiApplication::clipboard()->setText(QString::fromLatin1(pasted));
            QTest::keyClick(panel.editor()->widget(), Qt::Key_V, Qt::ControlModifier);
            platform::clearShownMessages();
            click(workOrderMainToolbarButtons, "save");
            forms::pumpEvents();
            ASSERT_EQ(1u, messages().size());
            EXPECT_EQ(0u, messages()[0].rfind("接机日期：", 0)) << messages()[0];
            EXPECT_NE(std::string::npos, messages()[0].find(std::string("（") + pasted + "），未修改")) << messages()[0];
            EXPECT_EQ("2024-03-01 09:00", panel.getFieldText(panel.findField("RQ")));
            EXPECT_EQ("2024-03-01 09:00", sqliteTool("select RQ from wxsj where ID = 40"));
        }
    });
}

}  // namespace
