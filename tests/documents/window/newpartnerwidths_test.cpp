// A supplier typed on a purchase's header is registered with the document. The name fills its
// column and the pinyin code made from it is cut to its own; a typed text the partner's narrower
// column cannot hold (an address from the document's longer one) is never cut without a word: the
// operator is asked first, and the document is saved only as he decides.
#include "documents/documentgrid.h"
#include "documents/genericdocumentform.h"
#include "documents/genericdocumentstate.h"
#include "documents/window/windowfixture.h"
#include "platform/forms/qtbridge.h"
#include "support/documentstate.h"
#include "support/messageanswers.h"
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
    // A purchase of one part from a supplier typed by keys, his address pasted into the field left
    // open (the save takes it).
    static void fillPurchase(GenericDocumentForm& form, const std::string& name, const std::string& address)
    {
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
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        const int staff = panel.findField("YGID");
        panel.setFieldId(staff, "9");
        panel.setFieldText(staff, "王五");
        forms::EGrid& grid = form.高级表格配件;
        while (grid.rowCount() <= 2) appendDocumentGridRow(grid, testsupport::documentState().rowSourceLineIds);
        grid.setCellText(1, grid.colCount() - 1, "12");
        grid.setCellText(1, documentGridColumn(testsupport::documentState().gridColumns, "SL"), "1");
        grid.setCellText(1, documentGridColumn(testsupport::documentState().gridColumns, "DJ"), "10");
        form.recomputeDocumentTotals();
    }
};

TEST_F(NewPartnerWidths, ASupplierWhoseAddressThePartnerCannotHoldIsRegisteredOnlyOnceTheOperatorAgrees)
{
    // 85 characters in 100 bytes, its pinyin code 85 letters; an address of 300 bytes.
    std::string name(70, 'h');
    for (int i = 0; i < 15; ++i) name += "华";
    std::string address;
    for (int i = 0; i < 150; ++i) address += "路";
    const std::string partners = sqliteTool("select count(*) from khsj");
    open("2", "", [&](GenericDocumentForm& form) {
        fillPurchase(form, name, address);
        FieldPanel& panel = testsupport::documentState().fieldPanel;

        // Going back to the document stores nothing and leaves every box as typed.
        testsupport::answerMessage("否");
        save();
        ASSERT_EQ(1u, messages().size());
        EXPECT_EQ("新登记的单位“" + name + "”的资料存不下单据上的：\r\n 【地址】 过长（最多200字节，汉字占2字节；现有300字节）"
                  "\r\n\r\n单据照存全部内容，单位资料只存前面放得下的部分。是否继续保存？",
                  messages()[0]);
        EXPECT_EQ("0", sqliteTool("select count(*) from wxsj"));
        EXPECT_EQ(partners, sqliteTool("select count(*) from khsj"));
        EXPECT_EQ(address, panel.getFieldText(panel.findField("LXDZ")));
        EXPECT_EQ(name, panel.getFieldText(panel.findField("DWID")));

        testsupport::answerMessage("是");
        save();
        EXPECT_EQ(2u, messages().size()) << messages().back();
    });
    const std::string partner = sqliteTool("select DWID from wxsj");
    ASSERT_NE("", partner);
    EXPECT_EQ(address, stored("select LXDZ from wxsj"));
    EXPECT_EQ(name, stored("select MC from khsj where ID = " + partner));
    EXPECT_EQ(std::string(50, 'h'), sqliteTool("select PYBM from khsj where ID = " + partner));
    EXPECT_EQ(address.substr(0, 200), stored("select LXDZ from khsj where ID = " + partner));
}

// A supplier's name of 60 characters pasted into 往来单位, 20 bytes more than it holds: refused by
// the caption, and what fits stays in the box for the operator to correct.
TEST_F(NewPartnerWidths, ASupplierNamePastedTooLongStaysInTheBoxAsFarAsItFits)
{
    std::string name;
    for (int i = 0; i < 60; ++i) name += "华";
    open("2", "", [&](GenericDocumentForm&) {
        FieldPanel& panel = testsupport::documentState().fieldPanel;
        testsupport::clickField(panel, "DWID");
        QGuiApplication::clipboard()->setText(forms::toQ(name));
        QTest::keyClick(panel.editor()->widget(), Qt::Key_V, Qt::ControlModifier);
        forms::pumpEvents();
        ASSERT_EQ(1u, messages().size());
        EXPECT_EQ("往来单位：过长（最多100字节，汉字占2字节；现有120字节），只放入了前50个字符", messages()[0]);
        EXPECT_EQ(name.substr(0, 100), panel.editor()->text());
        testsupport::clickField(panel, "LXDZ");
        EXPECT_EQ(name.substr(0, 100), panel.getFieldText(panel.findField("DWID")));
    });
}

// Texts that fit the partner's columns register him without a question.
TEST_F(NewPartnerWidths, ASupplierWhoseTextsFitIsRegisteredWithoutAQuestion)
{
    std::string address;
    for (int i = 0; i < 100; ++i) address += "路";
    open("2", "", [&](GenericDocumentForm& form) {
        fillPurchase(form, "新华配件", address);
        save();
        EXPECT_TRUE(messages().empty()) << messages().front();
    });
    EXPECT_EQ(address, stored("select LXDZ from khsj where ID = (select DWID from wxsj)"));
}

}  // namespace

