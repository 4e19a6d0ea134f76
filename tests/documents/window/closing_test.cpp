// Closing a document window: the question before typed lines are dropped, the pop-ups it opened
// going with it, and the total shown with the amount column's decimals.
#include "common/dialogs/messagebox.h"
#include "common/fieldpanel/calendarform.h"
#include "platform/enginefailure.h"
#include "documents/genericdocumentform.h"
#include "documents/genericdocumentstate.h"
#include "documents/window/windowfixture.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "support/documentstate.h"
#include "support/gridinput.h"
#include "support/heldfault.h"
#include "support/operatorinput.h"

#include <QApplication>
#include <QTableView>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kClosingCode = 1, kClosingQuantity = 7, kClosingPrice = 8, kClosingAmount = 9;

class DocumentClosing : public DocumentWindowTest {
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        platform::clearShownMessages();
        run("update pjsj set XS='假' where ID>0");
    }
    void TearDown() override
    {
        platform::scriptedMessageAnswers().clear();
        platform::clearShownMessages();
        DocumentWindowTest::TearDown();
    }
    static void typeIntoCell(GenericDocumentForm& form, int row, int col, const char* text)
    {
        testsupport::clickCell(form.高级表格配件, row, col);
        testsupport::type(testsupport::gridView(form.高级表格配件), text);
        testsupport::key(testsupport::gridView(form.高级表格配件), Qt::Key_Return);
        forms::pumpEvents();
    }
    // The close box of the window's title bar.
    static void clickCloseBox(forms::Window& form)
    {
        form.widget()->close();
        forms::pumpEvents();
    }
    // The supplier and salesman picked in the header, so that the document can be saved.
    static void pickPartnerAndSalesman()
    {
        testsupport::documentState().fieldPanel.setFieldId(testsupport::documentState().fieldPanel.findField("DWID"), "5");
        testsupport::documentState().fieldPanel.setFieldText(testsupport::documentState().fieldPanel.findField("DWID"), "华南配件供应商");
        testsupport::documentState().fieldPanel.setFieldId(testsupport::documentState().fieldPanel.findField("YGID"), "9");
        testsupport::documentState().fieldPanel.setFieldText(testsupport::documentState().fieldPanel.findField("YGID"), "王五");
    }
    static std::vector<std::string> visibleTopLevelWindows()
    {
        std::vector<std::string> names;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) names.push_back(w->objectName().toStdString() + " " + w->metaObject()->className());
        return names;
    }
};

}  // namespace

TEST_F(DocumentClosing, AnEditedPurchaseAsksBeforeItClosesAndAnUntouchedOneDoesNot)
{
    // Its line has no price: a purchase that books no money saves it.
    storeDefinition("jh", [](JsonObject& d) { d.setNumber("B.ip", 0); });
    open("2", "", [&](GenericDocumentForm& form) {
        // Nothing typed: the close box closes at once.
        clickCloseBox(form);
        EXPECT_FALSE(form.loaded());
        EXPECT_TRUE(messages().empty());
    });
    open("2", "", [&](GenericDocumentForm& form) {
        typeIntoCell(form, 1, kClosingCode, "PJ-0012");
        ASSERT_EQ("PJ-0012", form.高级表格配件.cellText(1, kClosingCode));
        // 否 keeps the window and the typed line.
        platform::scriptedMessageAnswers().push_back(kMessageNo);
        clickCloseBox(form);
        EXPECT_EQ(std::vector<std::string>{"信息已改变，是否继续退出？"}, messages());
        EXPECT_TRUE(form.loaded());
        EXPECT_EQ("PJ-0012", form.高级表格配件.cellText(1, kClosingCode));
        // 是 drops it.
        platform::scriptedMessageAnswers().push_back(kMessageYes);
        clickCloseBox(form);
        EXPECT_FALSE(form.loaded());
        EXPECT_EQ(2u, messages().size());
    });
    EXPECT_EQ("0", scalar("select count(*) from wxsj where KID = '2'"));

    // A remark typed into a stored document counts too; a saved one closes without a question.
    open("2", "", [&](GenericDocumentForm& form) {
        platform::clearShownMessages();
        testsupport::click(form.备注编辑框.widget());
        testsupport::type(form.备注编辑框.widget(), "abc");
        platform::scriptedMessageAnswers().push_back(kMessageNo);
        clickCloseBox(form);
        EXPECT_TRUE(form.loaded());
        pickPartnerAndSalesman();
        typeIntoCell(form, 1, kClosingCode, "PJ-0012");
        form.onDocumentToolbar("save");
        ASSERT_EQ("1", scalar("select count(*) from wxsj where KID = '2'")) << messages().back();
        platform::clearShownMessages();
        clickCloseBox(form);
        EXPECT_FALSE(form.loaded());
        EXPECT_TRUE(messages().empty()) << messages().front();
    });
}

// An audited purchase shows read-only what is stored: just audited, or opened again, it closes
// without a question.
TEST_F(DocumentClosing, AnAuditedPurchaseClosesWithoutAQuestion)
{
    storeDefinition("jh", [](JsonObject& d) { d.setNumber("B.ip", 0); });
    open("2", "", [&](GenericDocumentForm& form) {
        pickPartnerAndSalesman();
        typeIntoCell(form, 1, kClosingCode, "PJ-0012");
        typeIntoCell(form, 1, kClosingQuantity, "2");
        platform::scriptedMessageAnswers().push_back(kMessageYes);
        form.onDocumentToolbar("sh");
        ASSERT_EQ("3", scalar("select SH from wxsj where KID = '2'")) << (messages().empty() ? "" : messages().back());
        platform::clearShownMessages();
        clickCloseBox(form);
        EXPECT_FALSE(form.loaded());
        EXPECT_TRUE(messages().empty()) << messages().front();
    });
    const std::string id = scalar("select ID from wxsj where KID = '2'");
    open("2", id, [&](GenericDocumentForm& form) {
        platform::clearShownMessages();
        clickCloseBox(form);
        EXPECT_FALSE(form.loaded());
        EXPECT_TRUE(messages().empty()) << messages().front();
    });
}

TEST_F(DocumentClosing, EscapeClosesAsTheCloseBoxDoesAskingFirstAboutTypedLines)
{
    open("2", "", [&](GenericDocumentForm& form) {
        typeIntoCell(form, 1, kClosingCode, "PJ-0012");
        QWidget* grid = testsupport::gridView(form.高级表格配件);
        platform::scriptedMessageAnswers().push_back(kMessageNo);
        testsupport::key(grid, Qt::Key_Escape);
        forms::pumpEvents();
        EXPECT_EQ(std::vector<std::string>{"信息已改变，是否继续退出？"}, messages());
        EXPECT_TRUE(form.loaded());
        EXPECT_EQ("PJ-0012", form.高级表格配件.cellText(1, kClosingCode));
        platform::scriptedMessageAnswers().push_back(kMessageYes);
        testsupport::key(grid, Qt::Key_Escape);
        forms::pumpEvents();
        EXPECT_FALSE(form.loaded());
    });
    EXPECT_EQ("0", scalar("select count(*) from wxsj where KID = '2'"));
}

TEST_F(DocumentClosing, ClosingThePurchaseWithItsSalesmanListOpenLeavesNoWindowBehind)
{
    open("2", "", [&](GenericDocumentForm& form) {
        QApplication::setActiveWindow(form.widget());
        const int field = testsupport::documentState().fieldPanel.findField("YGID");
        ASSERT_GT(field, 0);
        int left = 0, top = 0, width = 0, height = 0;
        std::sscanf(testsupport::documentState().fieldPanel.getFieldOptions(field).c_str(), "%d,%d,%d,%d", &left, &top, &width, &height);
        // The drop-down button at the right end of 业务员.
        QTest::mouseClick(form.画板1.widget(), Qt::LeftButton, {}, QPoint(left + width + 10, top + 5));
        forms::pumpEvents();
        ASSERT_NE(nullptr, currentCalendarForm());
        QWidget* dropDown = currentCalendarForm()->widget();
        EXPECT_TRUE(dropDown->isVisible());
        // The save balloon is up as well.
        form.气球提示框1.showAt(100, 100, "  数据保存成功！      ");
        clickCloseBox(form);
        EXPECT_FALSE(form.loaded());
        EXPECT_FALSE(dropDown->isVisible());
        EXPECT_EQ(nullptr, currentCalendarForm());
        EXPECT_FALSE(form.气球提示框1.shown());
        EXPECT_EQ(std::vector<std::string>{}, visibleTopLevelWindows());
    });
}

TEST_F(DocumentClosing, TheTotalHasTheAmountColumnsDecimals)
{
    open("2", "", [&](GenericDocumentForm& form) {
        pickPartnerAndSalesman();
        ASSERT_EQ(2, form.高级表格配件.columnDecimals(kClosingAmount));
        EXPECT_EQ("0", form.应付金额编辑框.text());
        typeIntoCell(form, 1, kClosingCode, "PJ-0012");
        typeIntoCell(form, 1, kClosingQuantity, "2");
        typeIntoCell(form, 1, kClosingPrice, "850.5");
        EXPECT_EQ("1701", form.应付金额编辑框.text());
        form.onDocumentToolbar("save");
        // What is stored is the amount, as before.
        EXPECT_EQ("-1701.0", scalar("select HJJE from wxsj where KID = '2'"));
    });
}

// A save the database refuses (another workstation's lock, a full disk) is told once in Chinese;
// the window keeps its lines and still asks before it closes, and saves once the fault is gone.
TEST_F(DocumentClosing, ARefusedSaveIsToldOnceAndTheWindowStillAsksAtClose)
{
    storeDefinition("jh", [](JsonObject& d) { d.setNumber("B.ip", 0); });
    testsupport::HeldFault::prepare();
    const std::string db = dir.file("kv_data.wdb");
    for (const auto kind : {testsupport::HeldFault::Lock, testsupport::HeldFault::FullDisk}) {
        const std::string told = testsupport::HeldFault::told(kind);
        SCOPED_TRACE(told);
        open("2", "", [&](GenericDocumentForm& form) {
            platform::clearShownMessages();
            pickPartnerAndSalesman();
            typeIntoCell(form, 1, kClosingCode, "PJ-0012");
            {
                testsupport::HeldFault fault(kind, db);
                form.onDocumentToolbar("save");
                EXPECT_EQ(std::vector<std::string>{told}, messages());
                EXPECT_EQ("PJ-0012", form.高级表格配件.cellText(1, kClosingCode));
                platform::scriptedMessageAnswers().push_back(kMessageNo);
                clickCloseBox(form);
                EXPECT_EQ((std::vector<std::string>{told, "信息已改变，是否继续退出？"}), messages());
                EXPECT_TRUE(form.loaded());
            }
            form.onDocumentToolbar("save");
            EXPECT_EQ(2u, messages().size()) << messages().back();
            EXPECT_EQ("1", testsupport::sqlite3Says(db, "select count(*) from wxsj where KID = '2'"));
            platform::scriptedMessageAnswers().push_back(kMessageYes);
            clickCloseBox(form);
        });
        run("delete from wxmx where DJID in (select ID from wxsj where KID = '2')");
        run("delete from wxsj where KID = '2'");
    }
}

// A list that met a damaged page has told the operator so; the document it could not read is not
// then called a kind that does not exist.
TEST_F(DocumentClosing, ADamagedTableIsToldAsDamageAndNotAsAMissingKind)
{
    openDocument("", "");
    EXPECT_EQ(std::vector<std::string>{"查不到此类单据！"}, messages());
    platform::clearShownMessages();
    testsupport::damageTablePage(dir.file("kv_data.wdb"), "wxsj");
    const RecordRow row = dbConnection.queryFirst("select KID from wxsj where ID = 1");
    openDocument(row.get("KID"), "1");
    EXPECT_EQ(std::vector<std::string>{kDamagedDatabaseText}, messages());
}
