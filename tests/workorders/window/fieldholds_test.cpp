// What the operator puts into a repair order's header is stored as given, or refused by the caption
// the window shows: a long fault pasted is kept whole; a long customer name registers the customer
// with its pinyin code cut to that column; an address the new customer cannot hold is cut only once
// the operator agrees; a phone typed over the walk-in customer finds only the customer it is the
// phone of and never registers a partner under the walk-in customer's name; the log holds the
// values as stored. Read back with the sqlite3 tool.
#include "workorders/window/workorderfixture.h"
#include "workorders/window/heldpause.h"
#include "support/messageanswers.h"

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

// The walk-in customer a new order starts with, his phone typed: the order finds the customer the
// number is the phone of, blanks and dashes aside, and otherwise keeps the walk-in customer with
// the phone; a number that is only part of someone's phone finds nobody. No partner named after
// the walk-in customer is registered.
TEST_F(WorkOrderFieldHolds, APhoneTypedOverTheWalkInCustomerFindsOnlyTheCustomerItIsThePhoneOf)
{
    run("update khsj set GDDH = '0571-8800', YDDH = '13812345678' where ID = 7");
    const std::string partners = sqliteTool("select count(*) from khsj");
    struct Case {
        const char* phone;
        const char* customer;  // DWID|KHXM stored
    };
    for (const Case& c : {Case{"0571-5557777", "1|临时客户"}, Case{"0571-8800", "7|李四家电"}, Case{"05718800", "7|李四家电"},
                          Case{"8", "1|临时客户"}, Case{"8800", "1|临时客户"}, Case{"1381234567", "1|临时客户"},
                          Case{"13812345678", "7|李四家电"}, Case{"138-1234 5678", "7|李四家电"}}) {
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

// A new customer's address of 300 bytes, pasted into the order: the order may keep it, the customer
// only 200. The save asks first; going back stores nothing and keeps the address in its box.
TEST_F(WorkOrderFieldHolds, ANewCustomersAddressTooLongForHimIsCutOnlyOnceTheOperatorAgrees)
{
    std::string address;
    while (address.size() < 300) address += "西湖区文三路";
    address.resize(300);
    const std::string partners = sqliteTool("select count(*) from khsj");
    openNewOrder(0, [&](WorkOrderForm& form) {
        fillOrder(form);
        typeInto(form, "DWID", "周先生");
        typeInto(form, "GDDH", "0571-5550199");
        pasteInto(form, "LXDZ", address);
        testsupport::answerMessage("否");
        click(workOrderMainToolbarButtons, "save");
        ASSERT_EQ(1u, messageCount());
        EXPECT_EQ("新登记的单位“周先生”的资料存不下单据上的：\r\n 【地址】 过长（最多200字节，汉字占2字节；现有300字节）"
                  "\r\n\r\n单据照存全部内容，单位资料只存前面放得下的部分。是否继续保存？",
                  lastMessage());
        EXPECT_EQ("0", sqliteTool("select count(*) from wxsj where KID = '1' and ID <> 30"));
        EXPECT_EQ(partners, sqliteTool("select count(*) from khsj"));
        EXPECT_EQ(address, field("LXDZ"));

        testsupport::answerMessage("是");
        ASSERT_EQ("", form.saveWorkOrder());
    });
    const std::string customer = sqliteTool("select DWID from wxsj where ID = " + workOrderId);
    EXPECT_EQ(address, stored("select LXDZ from wxsj where ID = " + workOrderId));
    EXPECT_EQ("周先生|0571-5550199|200", sqliteTool("select MC, GDDH, length(cast(LXDZ as blob)) from khsj where ID = " + customer));
    EXPECT_EQ(address.substr(0, 200), stored("select LXDZ from khsj where ID = " + customer));
}

// The log of a save holds the values as they were stored: the customer a new order registered by
// his ID, a figure typed with blanks as the number stored.
TEST_F(WorkOrderFieldHolds, TheLogHoldsTheValuesAsStored)
{
    openNewOrder(0, [&](WorkOrderForm& form) {
        fillOrder(form);
        typeInto(form, "DWID", "周先生");
        typeInto(form, "GDDH", "0571-5550199");
        press(form.画板1, 1, 1);
        ASSERT_EQ("", form.saveWorkOrder());
    });
    const std::string order = workOrderId;
    const std::string customer = sqliteTool("select DWID from wxsj where ID = " + order);
    ASSERT_NE("1", customer);
    const std::string created = sqliteTool("select SZ from czjl where DJID = '" + order + "'");
    EXPECT_NE(std::string::npos, created.find("客户名称:{1>>" + customer + "}")) << created;

    run("update wxsj set YSFY = 80.125, BH = 'WX-0100', NO = 100 where ID = " + order);
    openOrder(order, [&](WorkOrderForm& form) {
        form.useEditPauseTimer(std::make_unique<workordertest::HeldPause>());
        typeInto(form, "YSFY", " 12 ");
        press(form.画板1, 1, 1);
        ASSERT_EQ("", form.saveWorkOrder());
    });
    EXPECT_EQ("12.0", sqliteTool("select YSFY from wxsj where ID = " + order));
    EXPECT_EQ("修改：{WX-0100}预算费用:{80.125>>12}",
              sqliteTool("select SZ from czjl where DJID = '" + order + "' order by ID desc limit 1"));
}

}  // namespace
