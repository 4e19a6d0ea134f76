// Dates typed over a stored order's date fields, digit by digit as the operator types them: a day the
// calendar does not have, a year out of range or letters are refused with the field named when the
// order is saved, the field keeps its date and the sqlite3 tool reads the order unchanged; zeros
// empty a field that may be empty, and a real date is stored as typed.
#include "workorders/window/workorderfixture.h"

#include "support/datebox.h"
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
        {"WGRQ", "202403042561", "完工日期：没有这一时刻（00:00至23:59）（2024-03-04 25:61），未修改",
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

namespace {

// The one table of typed dates, by keys into the order's 完工日期 (a field of the feedback panel),
// over the whole date selected and from its first digit, then 保存: the sqlite3 tool reads the date
// as typed, or the refusal names 完工日期 and the order keeps its date.
TEST_F(WorkOrderTypedDates, EveryTypedFormOfTheCompletionDateIsStoredAsTypedOrRefusedByItsCaption)
{
    const std::string held = testsupport::typedDateHeld;
    for (const testsupport::TypedDateCase& c : testsupport::typedDateCases())
        for (const bool overAll : {true, false}) {
            SCOPED_TRACE(std::string(overAll ? "over all " : "from the caret ") + c.typed);
            run("update wxsj set RQ = '2024-01-02 08:00', WGRQ = '" + held + "' where ID = 40");
            const std::string want = testsupport::typedDateResult(c, true, overAll);
            openOrder("40", [&](WorkOrderForm& form) {
                form.高级选择夹返馈.clickItem(0);
                FieldPanel& panel = workOrderFeedbackPanel;
                testsupport::clickField(panel, "WGRQ");
                QWidget* editor = panel.editor()->widget();
                if (overAll) QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
                testsupport::typeKeys(editor, c.typed);
                platform::clearShownMessages();
                click(workOrderMainToolbarButtons, "save");
                forms::pumpEvents();
                if (want.empty()) {
                    ASSERT_EQ(1u, messages().size());
                    EXPECT_EQ(0u, messages()[0].rfind("完工日期：", 0)) << messages()[0];
                    EXPECT_NE(std::string::npos, messages()[0].find("，未修改")) << messages()[0];
                    EXPECT_EQ(held, panel.getFieldText(panel.findField("WGRQ")));
                } else {
                    for (const std::string& m : messages()) EXPECT_EQ(std::string::npos, m.find("完工日期")) << m;
                }
                form.close();
            });
            EXPECT_EQ(want.empty() ? held : want, sqliteTool("select WGRQ from wxsj where ID = 40"));
        }
}

// BackSpace and Delete edit a date field as any box; Up and Down leave the caret in the field and
// the page where it was.
TEST_F(WorkOrderTypedDates, BackSpaceAndDeleteEditTheFieldAndDownStaysInIt)
{
    openOrder("40", [&](WorkOrderForm& form) {
        form.高级选择夹返馈.clickItem(0);
        FieldPanel& panel = workOrderFeedbackPanel;
        testsupport::clickField(panel, "WGRQ");
        QWidget* editor = panel.editor()->widget();
        ASSERT_EQ("2024-03-04 16:00", panel.editor()->text());
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClick(editor, Qt::Key_Backspace);
        EXPECT_EQ("2024-03-04 16:", panel.editor()->text());
        testsupport::typeKeys(editor, "45");
        EXPECT_EQ("2024-03-04 16:45", panel.editor()->text());
        QTest::keyClick(editor, Qt::Key_Home);
        for (int i = 0; i < 8; ++i) QTest::keyClick(editor, Qt::Key_Right);
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClick(editor, Qt::Key_Delete);
        EXPECT_EQ("2024-03- 16:45", panel.editor()->text());
        testsupport::typeKeys(editor, "06");
        EXPECT_EQ("2024-03-06 16:45", panel.editor()->text());
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown}) {
            QTest::keyClick(editor, key);
            forms::pumpEvents();
            EXPECT_TRUE(editor->isVisible());
            EXPECT_EQ(editor, QApplication::focusWidget()) << "the field keeps the keys";
            EXPECT_EQ(panel.findField("WGRQ"), panel.getCurrentField());
        }
        platform::clearShownMessages();
        click(workOrderMainToolbarButtons, "save");
        forms::pumpEvents();
        EXPECT_EQ("2023-11-20|2024-03-06 16:45", stored());
    });
}

// A completion before the intake is refused at the save by the name 完工日期 and nothing is
// stored; a day typed alone on the intake's own day, at 00:00, is not before it.
TEST_F(WorkOrderTypedDates, ACompletionBeforeTheIntakeIsRefusedNamingTheCompletionDate)
{
    struct Case {
        const char* typed;  // over the whole completion date
        const char* told;   // "" when stored
        const char* stored;
    };
    const Case cases[] = {
        {"2024-03-01 08:59", "完工日期：早于接机日期 2024-03-01 09:00（2024-03-01 08:59），未保存", "2024-03-04 16:00"},
        {"2024-02-28", "完工日期：早于接机日期 2024-03-01 09:00（2024-02-28 00:00），未保存", "2024-03-04 16:00"},
        {"2024-03-01", "", "2024-03-01 09:00"},  // a day alone on the intake's day keeps its time
        {"2024-03-01 09:00", "", "2024-03-01 09:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        run("update wxsj set WGRQ = '2024-03-04 16:00' where ID = 40");
        openOrder("40", [&](WorkOrderForm& form) {
            form.高级选择夹返馈.clickItem(0);
            FieldPanel& panel = workOrderFeedbackPanel;
            testsupport::clickField(panel, "WGRQ");
            QTest::keyClick(panel.editor()->widget(), Qt::Key_A, Qt::ControlModifier);
            testsupport::typeKeys(panel.editor()->widget(), c.typed);
            platform::clearShownMessages();
            click(workOrderMainToolbarButtons, "save");
            forms::pumpEvents();
            if (*c.told)
                EXPECT_EQ(std::vector<std::string>{c.told}, messages());
            else
                for (const std::string& m : messages()) EXPECT_EQ(std::string::npos, m.find("完工日期")) << m;
            form.close();
        });
        EXPECT_EQ(c.stored, sqliteTool("select WGRQ from wxsj where ID = 40"));
    }
}

}  // namespace

namespace {

// The written form typed by keys from the caret at the first digit of the order header's dates, then
// 保存: the sqlite3 tool reads the date and time written, never another time, as over a selection.
TEST_F(WorkOrderTypedDates, TheWrittenFormTypedFromTheCaretIsStoredAsWritten)
{
    struct Case {
        const char* key;
        const char* typed;
        const char* stored;
    };
    const Case cases[] = {
        {"YYRQ", "2026年12月19日9时30分", "2026-12-19 09:30"},
        {"YYRQ", "2026年1月6日15时5分", "2026-01-06 15:05"},
        {"YYRQ", "2026年12月20日", "2026-12-20 09:30"},
        {"GJRQ", "2026年12月19日9时30分", "2026-12-19"},
    };
    for (const Case& c : cases)
        for (const bool overAll : {false, true}) {
            SCOPED_TRACE(std::string(c.key) + (overAll ? " over all " : " from the caret ") + c.typed);
            run("update wxsj set YYRQ = '2026-12-18 09:30', GJRQ = '2023-11-20' where ID = 40");
            std::string want = c.stored;
            if (overAll && std::string(c.typed).find("时") == std::string::npos && want.size() == 16) want = want.substr(0, 10) + " 00:00";
            openOrder("40", [&](WorkOrderForm& form) {
                FieldPanel& panel = workOrderHeaderPanel;
                testsupport::clickField(panel, c.key);
                QWidget* editor = panel.editor()->widget();
                QTest::keyClick(editor, overAll ? Qt::Key_A : Qt::Key_Home, overAll ? Qt::ControlModifier : Qt::NoModifier);
                testsupport::typeKeys(editor, c.typed);
                platform::clearShownMessages();
                click(workOrderMainToolbarButtons, "save");
                forms::pumpEvents();
                EXPECT_TRUE(messages().empty()) << messages()[0];
                form.close();
            });
            EXPECT_EQ(want, sqliteTool(std::string("select ") + c.key + " from wxsj where ID = 40"));
        }
}

}  // namespace
