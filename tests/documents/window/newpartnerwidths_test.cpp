// A supplier typed on a purchase's header is registered with the document, however its texts fit
// the partner's narrower columns: the name fills its column, and what is made from the typed texts
// (the pinyin code, the partner's address from the document's longer one) is cut at a whole
// character rather than refusing the save by a column the operator never saw.
#include "documents/documentgrid.h"
#include "documents/genericdocumentform.h"
#include "documents/genericdocumentstate.h"
#include "documents/window/windowfixture.h"
#include "platform/forms/qtbridge.h"
#include "support/documentstate.h"
#include "support/panelinput.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <string>

namespace {

class NewPartnerWidths : public DocumentWindowTest {
protected:
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        DocumentWindowTest::TearDown();
    }
    static void save()
    {
        for (const auto& ref : testsupport::documentState().toolbarButtons)
            if (forms::SuperBtn* b = ref.get(); b && b->tag == "save") return QTest::mouseClick(b->widget(), Qt::LeftButton, {}, QPoint(5, 5));
        FAIL() << "no save button";
    }
};

TEST_F(NewPartnerWidths, ALongSupplierAndAddressAreRegisteredCutToThePartnersColumns)
{
    // 85 characters in 100 bytes, its pinyin code 85 letters; an address of 300 bytes.
    std::string name(70, 'h');
    for (int i = 0; i < 15; ++i) name += "华";
    std::string address;
    for (int i = 0; i < 150; ++i) address += "路";
    open("2", "", [&](GenericDocumentForm& form) {
        FieldPanel& panel = testsupport::documentState().fieldPanel;
        // Typed by keys, then left for the next field with a click (Enter would open the picker).
        testsupport::clickField(panel, "DWID");
        for (QChar c : forms::toQ(name))
            QTest::sendKeyEvent(QTest::Click, panel.editor()->widget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        testsupport::clickField(panel, "LXDZ");
        ASSERT_EQ(name, panel.getFieldText(panel.findField("DWID")));
        QGuiApplication::clipboard()->setText(forms::toQ(address));
        QWidget* editor = panel.editor()->widget();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);  // the save takes the open field
        const int staff = panel.findField("YGID");
        panel.setFieldId(staff, "9");
        panel.setFieldText(staff, "王五");
        forms::EGrid& grid = form.高级表格配件;
        while (grid.rowCount() <= 2) appendDocumentGridRow(grid, testsupport::documentState().rowSourceLineIds);
        grid.setCellText(1, grid.colCount() - 1, "12");
        grid.setCellText(1, documentGridColumn(testsupport::documentState().gridColumns, "SL"), "1");
        grid.setCellText(1, documentGridColumn(testsupport::documentState().gridColumns, "DJ"), "10");
        form.recomputeDocumentTotals();
        save();
        EXPECT_TRUE(messages().empty()) << messages().front();
    });
    const std::string partner = stored("select DWID from wxsj");
    ASSERT_NE("", partner);
    EXPECT_EQ(address, stored("select LXDZ from wxsj"));
    EXPECT_EQ(name, stored("select MC from khsj where ID = " + partner));
    EXPECT_EQ(std::string(50, 'h'), stored("select PYBM from khsj where ID = " + partner));
    EXPECT_EQ(address.substr(0, 200), stored("select LXDZ from khsj where ID = " + partner));
}

}  // namespace
