// A member entered in the staff editor is the salesman a purchase picks, saves and audits.
#include "documents/window/windowfixture.h"

#include "common/listwindow/storefilter.h"
#include "common/session.h"
#include "documents/documentgrid.h"
#include "staff/staffeditform.h"
#include "staff/staffwindows.h"
#include "support/documentstate.h"
#include "support/operatorinput.h"
#include "support/panelinput.h"

#include <QPoint>
#include <QtTest/QTest>

namespace {

// Walks from the staff editor into a purchase document and checks both ends in the database file.
// Each test queues a scripted step that names a new member, opens the editor, reads the member's
// ID back and enters a purchase under it. The step has to be queued before openWindow, because the
// modal editor runs it before that call returns. The ID of the saved document is copied into
// savedId for the checks after the callback.
class StaffPurchase : public DocumentWindowTest {};

TEST_F(StaffPurchase, TheNewMemberIsPickedAsSalesmanOfAnAuditedPurchase)
{
    registerStaffWindows();
    platform::scriptedModalSteps().push_back([](forms::Window& w) {
        auto& e = dynamic_cast<StaffEditForm&>(w);
        testsupport::typeAndEnter(e.staffFieldPanel, "MC", "赵新");
        testsupport::click(e.saveButton.widget());
    });
    staffEditId.clear();
    openWindow("StaffEditForm");
    const std::string staffId = sqliteTool("select ID from ygsj where MC = '赵新'");
    // Stops here when no row was written: an empty staffId could otherwise equal an empty salesman
    // field further down.
    ASSERT_FALSE(staffId.empty());

    std::string savedId;
    open("2", "", [&](GenericDocumentForm& form) {
        const int partner = testsupport::documentState().fieldPanel.findField("DWID");
        testsupport::documentState().fieldPanel.setFieldId(partner, "5");
        testsupport::documentState().fieldPanel.setFieldText(partner, "华南配件供应商");
        testsupport::clickField(testsupport::documentState().fieldPanel, "YGID", true);
        testsupport::chooseInDropDown("赵新");
        EXPECT_EQ(staffId, testsupport::documentState().fieldPanel.getFieldId(testsupport::documentState().fieldPanel.findField("YGID")));
        // The grid is grown to three rows first, so that row 1 exists before its cells are set.
        forms::EGrid& grid = form.高级表格配件;
        while (grid.rowCount() <= 2) appendDocumentGridRow(grid, testsupport::documentState().rowSourceLineIds);
        grid.setCellText(1, grid.colCount() - 1, "12");
        grid.setCellText(1, documentGridColumn(testsupport::documentState().gridColumns, "SL"), "2");
        grid.setCellText(1, documentGridColumn(testsupport::documentState().gridColumns, "DJ"), "100");
        form.recomputeDocumentTotals();
        // The button is found by its tag, not its place. If none bears "sh", nothing is clicked
        // and the query after the callback finds no audited row.
        for (const auto& ref : testsupport::documentState().toolbarButtons)
            if (forms::SuperBtn* b = ref.get(); b && b->tag == "sh") QTest::mouseClick(b->widget(), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_TRUE(messages().empty()) << messages().front();
        savedId = form.doc.id;
    });
    // One row joined with bars: for a member with ID 7 the text is "7|3|5", where 5 is the partner
    // set above.
    EXPECT_EQ(staffId + "|3|5", sqliteTool("select YGID, SH, DWID from wxsj where ID = " + savedId));
}

// On a new database a clerk made by the administrator belongs to the shipped head office: kept to
// his store, he sees the purchase he enters in every list and in its window's browsing.
TEST_F(StaffPurchase, OnANewDatabaseAClerkKeptToHisStoreSeesWhatHeEnters)
{
    EXPECT_EQ("1|总店\n1|1", sqliteTool("select ID, MC from mdxx; select ID, MDID from ygsj where BH = '000'"));
    registerStaffWindows();
    platform::scriptedModalSteps().push_back([](forms::Window& w) {
        auto& e = dynamic_cast<StaffEditForm&>(w);
        // Only the name is typed, so the store read back below is the one the program filled in
        // itself.
        testsupport::typeAndEnter(e.staffFieldPanel, "MC", "钱八");
        testsupport::click(e.saveButton.widget());
    });
    staffEditId.clear();
    openWindow("StaffEditForm");
    const std::string clerk = sqliteTool("select ID || '|' || MDID from ygsj where MC = '钱八'");
    ASSERT_EQ('1', clerk.back()) << clerk;

    // Logged in as the clerk, without the right to all stores.
    currentOperatorRow.clear();
    // The text is ID, bar, store: "12|1" gives the ID "12" here and the store "1" below.
    currentOperatorRow.set("ID", clerk.substr(0, clerk.find('|')));
    currentOperatorRow.set("QX", "#0000=1#90012=0#");
    currentOperatorId = currentOperatorRow.get("ID");
    currentStoreId = clerk.substr(clerk.find('|') + 1);
    std::string savedId;
    open("2", "", [&](GenericDocumentForm& form) {
        // KID comes from the "2" given to open, MDID from the store of the clerk just logged in.
        EXPECT_EQ(" where KID='2' and MDID = '1'", form.doc.browseFilter);
        const int partner = form.doc.fieldPanel.findField("DWID");
        form.doc.fieldPanel.setFieldId(partner, "5");
        form.doc.fieldPanel.setFieldText(partner, "华南配件供应商");
        form.doc.fieldPanel.setFieldId(form.doc.fieldPanel.findField("YGID"), currentOperatorId);
        form.doc.fieldPanel.setFieldText(form.doc.fieldPanel.findField("YGID"), "钱八");
        forms::EGrid& grid = form.高级表格配件;
        while (grid.rowCount() <= 2) appendDocumentGridRow(grid, form.doc.rowSourceLineIds);
        grid.setCellText(1, grid.colCount() - 1, "12");
        grid.setCellText(1, documentGridColumn(form.doc.gridColumns, "SL"), "2");
        grid.setCellText(1, documentGridColumn(form.doc.gridColumns, "DJ"), "100");
        form.recomputeDocumentTotals();
        // An empty answer means saved. A failing ASSERT leaves the callback but not the test, so
        // savedId stays empty and the ASSERT after the callback ends the test.
        ASSERT_EQ("", form.saveGenericDocument());
        savedId = form.doc.id;
    });
    ASSERT_FALSE(savedId.empty());
    // Equality with a single ID also shows that no other purchase falls within the clerk's scope.
    EXPECT_EQ(savedId, sqliteTool("select ID from wxsj where KID = '2'" + storeScopeCondition("MDID", operatorStoreScope())));
}

}  // namespace
