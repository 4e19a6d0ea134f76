// The namesake chooser as the document header check opens it: a choice by 确定 or a double click,
// 确定 without a row, 新建 by button and by the hint's link, and closing without a choice.
#include "contactfixture.h"

#include "common/fieldpanel/fieldpanel.h"
#include "customers/customerconflictform.h"
#include "documents/engineparts.h"
#include "documents/headercheck.h"
#include "platform/forms/html.h"
#include "platform/forms/htmlview.h"
#include "support/gridinput.h"
#include "support/renderingcheck.h"

#include <QKeyEvent>
#include <QTest>

#include <vector>

namespace customerconflicttest {

// Checks how a customer name shared by two customers is settled while a document header is
// validated. The check opens the chooser as a modal window, and a callback given to whenModal
// beforehand acts in it. The outcome travels through customerConflictChoice: -1 for a new
// customer, 0 for none. The check then puts the chosen ID or the new-customer mark into DWID of
// header, or returns 取消. One panel serves several checks in a test, so its field ID is set back to
// 0 between them.
class CustomerConflictTest : public ContactCardTest {
protected:
    void SetUp() override
    {
        // Comes first: the rows below need the database it sets up.
        ContactCardTest::SetUp();
        writeElsewhere("insert into khsj (ID, BH, MC, GDDH, YDDH, LXDZ, CZ, DZYJ, DWLX, BZ, KFBZ) values "
                       "(22, 'DW-0022', '钱七', '020-1', '139', '广州', '020-2', 'q@x.cn', '个人', '老客户', '真'),"
                       "(23, 'DW-0023', '钱七', '', '', '深圳', '', '', '单位', '', '假')");
        panel.addField("客户", "DWID", 100);
        // Only the name is filled in, and customers 22 and 23 both bear it, so the name alone
        // cannot decide. Fields count from 1.
        panel.setFieldText(1, "钱七");
    }
    std::string check() { return validateHeaderAndResolveCustomer(panel, header, 0, registration); }
    // The cast to a reference throws if some other window was opened, so a wrong window cannot
    // pass unnoticed.
    static CustomerConflictForm& chooser(forms::Window& w) { return dynamic_cast<CustomerConflictForm&>(w); }

    FieldPanel panel;
    RecordRow header;
    std::vector<std::string> registration;
};

TEST_F(CustomerConflictTest, ACandidateIsTakenByOkOrByADoubleClick)
{
    std::vector<std::string> rows;
    bool balloonShown = false;
    whenModal([&](forms::Window& f) {
        CustomerConflictForm& w = chooser(f);
        EXPECT_EQ("客户名称冲突", w.caption());
        for (int r = 0; r < w.高级表格1.rowCount(); ++r) {
            std::string line;
            for (int c = 0; c < w.高级表格1.colCount(); ++c) line += w.高级表格1.cellText(r, c) + "|";
            rows.push_back(line);
        }
        const std::string png = renderingPath("customer_conflict");
        EXPECT_TRUE(w.savePng(png));
        const QImage image = testsupport::readRendering(png);
        EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(w.widget(), w.高级表格1.widget())), 300);
        EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(w.widget(), w.简单超文本框1.widget())), 100);
        // 确定 without a current row: the balloon, and the window stays.
        w.高级表格1.setFocusCell(0, 0);
        testsupport::click(w.确定超级按钮1.widget());
        forms::pumpEvents();
        // Noted while the window is open; after check returns there is no balloon left to ask.
        balloonShown = w.气球提示框1.shown() && w.气球提示框1.text() == "请选择一条信息！";
        EXPECT_TRUE(w.loaded());
        EXPECT_EQ(0, customerConflictChoice);
        // Row 2 is customer 23, the second namesake, so a chooser that simply took the first row
        // would fail.
        testsupport::clickCell(w.高级表格1, 2, 2);
        testsupport::click(w.确定超级按钮1.widget());
        forms::pumpEvents();
    });
    EXPECT_EQ("", check());
    EXPECT_TRUE(balloonShown);
    EXPECT_EQ("23", header.get("DWID"));
    // The last column, without a caption, holds the customer ID that ends up in DWID.
    EXPECT_EQ((std::vector<std::string>{"|编号|客户名称|电话|手机|地址|传真|邮件|单位类型|备注||",
                                        "1|DW-0022|钱七|020-1|139|广州|020-2|q@x.cn|个人|老客户|22|",
                                        "2|DW-0023|钱七|||深圳|||单位||23|"}),
              rows);

    // Undoes the first choice; with 23 still in the field the name would already be settled.
    panel.setFieldId(1, "0");
    whenModal([](forms::Window& f) { testsupport::doubleClickCell(chooser(f).高级表格1, 1, 3); });
    EXPECT_EQ("", check());
    EXPECT_EQ("22", header.get("DWID"));
}

TEST_F(CustomerConflictTest, NewByButtonOrLinkAndClosingWithoutAChoice)
{
    whenModal([](forms::Window& f) {
        testsupport::click(chooser(f).超级按钮新建.widget());
        forms::pumpEvents();
    });
    EXPECT_EQ("", check());
    EXPECT_EQ(-1, customerConflictChoice);
    EXPECT_FALSE(registration.empty());
    // No customer exists yet, so DWID carries a mark in place of an ID, and registration is no
    // longer empty.
    EXPECT_EQ(engine::kNewPartnerCapture, header.get("DWID"));

    registration.clear();
    panel.setFieldId(1, "0");
    whenModal([](forms::Window& f) {
        CustomerConflictForm& w = chooser(f);
        EXPECT_NE(std::string::npos, w.简单超文本框1.content().find("<a event=新建>新建</a>"));
        // A link of another name does nothing.
        w.onConflictHintLink("其它");
        EXPECT_TRUE(w.loaded());
        forms::HtmlView& view = w.简单超文本框1.view();
        const QPoint at = view.linkPosition("新建");
        // A negative x means there is no link to click. The ASSERT leaves only this callback, not
        // the test.
        ASSERT_GE(at.x(), 0);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
        forms::pumpEvents();
    });
    EXPECT_EQ("", check());
    EXPECT_EQ(-1, customerConflictChoice);

    // Escape closes it: 0, and the header check answers 取消.
    panel.setFieldId(1, "0");
    // Emptied because the link filled it; otherwise the last check could not show that closing
    // registers nothing.
    registration.clear();
    whenModal([](forms::Window& f) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // sendEvent delivers at once and does not take ownership, so the event may live on the
        // stack.
        QApplication::sendEvent(f.widget(), &press);
        forms::pumpEvents();
    });
    EXPECT_EQ("取消", check());
    EXPECT_EQ(0, customerConflictChoice);
    EXPECT_TRUE(registration.empty());
}

}  // namespace customerconflicttest
