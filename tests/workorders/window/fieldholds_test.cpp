// What the operator puts into a repair order's header is stored as given, or refused by the caption
// the window shows: a long fault pasted is kept whole; a long customer name registers the customer
// with its pinyin code cut to that column; a phone typed over the walk-in customer never registers
// a partner under the walk-in customer's name. Read back with the sqlite3 tool.
#include "workorders/window/workorderfixture.h"
#include "workorders/window/heldpause.h"

#include <QClipboard>
#include <QGuiApplication>

#include <cstdio>
#include <memory>
#include <string>

namespace {

class WorkOrderFieldHolds : public WorkOrderWindowTest {
protected:
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        WorkOrderWindowTest::TearDown();
    }
    // What a new order needs besides its customer.
    static void fillOrder(WorkOrderForm& form)
    {
        form.useEditPauseTimer(std::make_unique<workordertest::HeldPause>());
        setField("BX", "保外");
        setField("HHZT", "在修");
        setField("DQPP", "格力", "3");
        setField("CPBH", "CP-01");
    }
    static void press(forms::DrawPanel& canvas, int x, int y)
    {
        QTest::mousePress(canvas.widget(), Qt::LeftButton, {}, QPoint(x, y));
        QTest::mouseRelease(canvas.widget(), Qt::LeftButton, {}, QPoint(x, y));
    }
    // A click into the header field, then its text put in by the keys or pasted by Ctrl+V.
    static void clickInto(WorkOrderForm& form, const std::string& key)
    {
        int left = 0, top = 0, width = 0, height = 0;
        ASSERT_EQ(4, std::sscanf(workOrderHeaderPanel.getFieldOptions(workOrderHeaderPanel.findField(key)).c_str(),
                                 "%d,%d,%d,%d", &left, &top, &width, &height));
        press(form.画板1, left + width / 2, top + height / 2);
        ASSERT_EQ(key, workOrderHeaderPanel.getCurrentFieldKey());
    }
    static void typeInto(WorkOrderForm& form, const std::string& key, const std::string& text)
    {
        clickInto(form, key);
        form.编辑框1.setText(std::string());
        for (QChar c : forms::toQ(text))
            QTest::sendKeyEvent(QTest::Click, form.编辑框1.widget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    static void pasteInto(WorkOrderForm& form, const std::string& key, const std::string& text)
    {
        clickInto(form, key);
        form.编辑框1.setText(std::string());
        QGuiApplication::clipboard()->setText(forms::toQ(text));
        QTest::keyClick(form.编辑框1.widget(), Qt::Key_V, Qt::ControlModifier);
    }
};

TEST_F(WorkOrderFieldHolds, AFaultPastedPastTheToolkitsLimitIsStoredWhole)
{
    for (const std::size_t length : {std::size_t{40000}, std::size_t{120000}}) {
        SCOPED_TRACE(length);
        workOrderId.clear();
        openNewOrder(0, [&](WorkOrderForm& form) {
            fillOrder(form);
            std::string fault;
            while (fault.size() < length) fault += "压缩机不启动;";
            fault.resize(length);
            pasteInto(form, "BXGZ", fault);
            EXPECT_EQ(0u, messageCount()) << lastMessage();
            ASSERT_EQ("", form.saveWorkOrder());
            EXPECT_EQ(std::to_string(length), sqliteTool("select length(cast(BXGZ as blob)) from wxsj where ID = " + workOrderId));
            EXPECT_EQ(fault.substr(length - 12), sqliteTool("select substr(cast(BXGZ as blob), -12) from wxsj where ID = " + workOrderId));
        });
    }
}

// A name of 60 characters (100 bytes) fills its column; its pinyin code would have 60 letters, and
// is cut to the 50 its column keeps rather than refusing the save by a column nobody sees.
TEST_F(WorkOrderFieldHolds, ALongCustomerNameIsRegisteredWithItsPinyinCodeCutToItsColumn)
{
    std::string name(20, 'k');
    for (int i = 0; i < 40; ++i) name += "张";
    openNewOrder(0, [&](WorkOrderForm& form) {
        fillOrder(form);
        typeInto(form, "DWID", name);
        typeInto(form, "GDDH", "0571-5550199");
        ASSERT_EQ("", form.saveWorkOrder());
    });
    const std::string customer = sqliteTool("select DWID from wxsj where ID = " + workOrderId);
    EXPECT_EQ(name + "|" + std::string(20, 'k') + std::string(30, 'z'),
              sqliteTool("select MC || '|' || PYBM from khsj where ID = " + customer));
}

// The walk-in customer a new order starts with, his phone typed: the order keeps him with the
// phone, or finds the customer the phone belongs to; no partner named after him is registered.
TEST_F(WorkOrderFieldHolds, APhoneTypedOverTheWalkInCustomerRegistersNobody)
{
    run("update khsj set GDDH = '0571-8800' where ID = 7");
    const std::string partners = sqliteTool("select count(*) from khsj");
    struct Case {
        const char* phone;
        const char* customer;  // DWID|KHXM stored
    };
    for (const Case& c : {Case{"0571-5557777", "1|临时客户"}, Case{"0571-8800", "7|李四家电"}}) {
        SCOPED_TRACE(c.phone);
        workOrderId.clear();
        openNewOrder(0, [&](WorkOrderForm& form) {
            ASSERT_EQ("1", fieldId("DWID"));
            ASSERT_EQ("临时客户", field("DWID"));
            fillOrder(form);
            typeInto(form, "GDDH", c.phone);
            press(form.画板1, 1, 1);
            ASSERT_EQ("", form.saveWorkOrder());
        });
        EXPECT_EQ(std::string(c.customer) + "|" + c.phone, sqliteTool("select DWID, KHXM, GDDH from wxsj where ID = " + workOrderId));
        EXPECT_EQ(partners, sqliteTool("select count(*) from khsj"));
        EXPECT_EQ("1", sqliteTool("select count(*) from khsj where MC = '临时客户'"));
    }
}

}  // namespace
