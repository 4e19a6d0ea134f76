// A member entered in the staff editor is the salesman a purchase picks, saves and audits.
#include "documents/window/windowfixture.h"

#include "documents/documentgrid.h"
#include "staff/staffeditform.h"
#include "staff/staffwindows.h"
#include "support/documentstate.h"
#include "support/operatorinput.h"
#include "support/panelinput.h"

#include <QPoint>
#include <QtTest/QTest>

namespace {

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
    ASSERT_FALSE(staffId.empty());

    std::string savedId;
    open("2", "", [&](GenericDocumentForm& form) {
        const int partner = testsupport::documentState().fieldPanel.findField("DWID");
        testsupport::documentState().fieldPanel.setFieldId(partner, "5");
        testsupport::documentState().fieldPanel.setFieldText(partner, "华南配件供应商");
        testsupport::clickField(testsupport::documentState().fieldPanel, "YGID", true);
        testsupport::chooseInDropDown("赵新");
        EXPECT_EQ(staffId, testsupport::documentState().fieldPanel.getFieldId(testsupport::documentState().fieldPanel.findField("YGID")));
        forms::EGrid& grid = form.高级表格配件;
        while (grid.rowCount() <= 2) appendDocumentGridRow(grid, testsupport::documentState().rowSourceLineIds);
        grid.setCellText(1, grid.colCount() - 1, "12");
        grid.setCellText(1, documentGridColumn(testsupport::documentState().gridColumns, "SL"), "2");
        grid.setCellText(1, documentGridColumn(testsupport::documentState().gridColumns, "DJ"), "100");
        form.recomputeDocumentTotals();
        for (const auto& ref : testsupport::documentState().toolbarButtons)
            if (forms::SuperBtn* b = ref.get(); b && b->tag == "sh") QTest::mouseClick(b->widget(), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_TRUE(messages().empty()) << messages().front();
        savedId = form.doc.id;
    });
    EXPECT_EQ(staffId + "|3|5", sqliteTool("select YGID, SH, DWID from wxsj where ID = " + savedId));
}

}  // namespace
