// The work-order window's field hooks and editors driven as the operator does: a category or model
// chosen in a header drop-down, Enter in a phone or machine-number field, a customer picked, a part
// code typed into the parts grid, date keys and double-clicks under the date option.
#include "common/dates.h"
#include "common/picker/pickerform.h"
#include "documents/customerfill.h"
#include "documents/documentgrid.h"
#include "platform/forms/qtbridge.h"
#include "support/popuprender.h"
#include "support/panelinput.h"
#include "workorders/edittimer.h"
#include "workorders/window/heldpause.h"
#include "workorders/window/workorderfixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using workordertest::HeldPause;

class WorkOrderFields : public WorkOrderWindowTest {
protected:
    void SetUp() override
    {
        WorkOrderWindowTest::SetUp();
        run("insert into dqpp (ID, BH, MC) values (3, 'PP-03', '格力'), (4, 'PP-04', '美的')");
        run("insert into dqlb (ID, BH, MC, DQCS) values (5, 'LB-05', '空调', '电压|功率|制冷量'),"
            "(6, 'LB-06', '冰箱', '容积|门数'), (7, 'LB-07', '柜机', '東芝型号|億级能效|电压')");
        run("insert into dqxh (ID, BH, MC, PPID, LBID) values (11, 'KFR-35', 'KFR-35GW', '3', '5'),"
            "(12, 'BCD-200', 'BCD-200', '4', '6')");
    }
    void TearDown() override
    {
        if (CalendarForm* popUp = currentCalendarForm()) popUp->close();
        systemSettings.setOptionOrderDateFixed("");
        systemSettings.setOptionItemsByBrand("");
        systemSettings.setOptionItemsByCategory("");
        systemSettings.setSerialLookupDays("");
        WorkOrderWindowTest::TearDown();
    }
    // A new repair order, its typing pause held by the test.
    void withNewOrder(const std::function<void(WorkOrderForm&)>& check)
    {
        openNewOrder(0, [&](WorkOrderForm& form) {
            form.useEditPauseTimer(std::make_unique<HeldPause>());
            check(form);
        });
    }

    static void clickField(FieldPanel& panel, const std::string& key, bool button = false)
    {
        testsupport::clickField(panel, key, button);
    }
    static void typeAndEnter(FieldPanel& panel, const std::string& key, const std::string& text)
    {
        testsupport::typeAndEnter(panel, key, text);
    }
    static std::vector<std::string> dropDown() { return testsupport::dropDownNames(); }
    static void choose(const std::string& name) { testsupport::chooseInDropDown(name); }
    static std::string text(const FieldPanel& panel, const std::string& key)
    {
        return panel.getFieldText(panel.findField(key));
    }
    static std::string id(const FieldPanel& panel, const std::string& key)
    {
        return panel.getFieldId(panel.findField(key));
    }
    static std::vector<std::string> column(const forms::EGrid& grid, int c)
    {
        std::vector<std::string> cells;
        for (int r = 1; r < grid.rowCount(); ++r) cells.push_back(grid.cellText(r, c));
        return cells;
    }
    static std::vector<std::string> listColumn(const forms::ListView& list, int c)
    {
        std::vector<std::string> cells;
        for (int k = 0; k < list.count(); ++k) cells.push_back(c == 0 ? list.itemCaption(k) : list.itemText(k, c));
        return cells;
    }
    void addOrder(const std::string& number, const std::string& date, const std::string& mobile,
                  const std::string& serial, const std::string& customer = "李四")
    {
        run("insert into wxsj (KID, BH, RQ, KHXM, YDDH, JH1, DQLB, DQPP, BXGZ) values ('1', " + quoteSql(number) + ", " +
            quoteSql(date) + ", " + quoteSql(customer) + ", " + quoteSql(mobile) + ", " + quoteSql(serial) +
            ", '空调', '格力', '不制冷')");
    }
};

TEST_F(WorkOrderFields, ACategoryFillsTheParameterGridAndAModelItsBrandAndCategory)
{
    withNewOrder([&](WorkOrderForm& form) {
        typeAndEnter(workOrderHeaderPanel, "DQLB", "空");
        EXPECT_EQ((std::vector<std::string>{"", "空调"}), dropDown());
        choose("空调");
        EXPECT_EQ("空调", text(workOrderHeaderPanel, "DQLB"));
        EXPECT_EQ("5", id(workOrderHeaderPanel, "DQLB"));
        EXPECT_EQ((std::vector<std::string>{"电压", "功率", "制冷量"}), column(form.高级表格3, 0));
        EXPECT_EQ("参数项目", form.高级表格3.cellText(0, 0));
        // The chosen value is committed and the editor moves on.
        EXPECT_EQ("DQXH", workOrderHeaderPanel.getCurrentFieldKey());

        // A model of another brand and category, from the list button: the empty brand follows
        // it, the category chosen stays, and so do its parameters.
        clickField(workOrderHeaderPanel, "DQXH", true);
        EXPECT_EQ((std::vector<std::string>{"", "KFR-35GW", "BCD-200"}), dropDown());
        choose("BCD-200");
        EXPECT_EQ("BCD-200", text(workOrderHeaderPanel, "DQXH"));
        EXPECT_EQ("美的", text(workOrderHeaderPanel, "DQPP"));
        EXPECT_EQ("4", id(workOrderHeaderPanel, "DQPP"));
        EXPECT_EQ("空调", text(workOrderHeaderPanel, "DQLB"));
        EXPECT_EQ("5", id(workOrderHeaderPanel, "DQLB"));
        EXPECT_EQ((std::vector<std::string>{"电压", "功率", "制冷量"}), column(form.高级表格3, 0));
        form.高级表格3.setCellText(1, 1, "220V");
        form.高级选择夹返馈.clickItem(4);
        form.savePng(renderingPath("fields-parameters"));

        // Another category refills the grid; the empty choice leaves only its header row.
        typeAndEnter(workOrderHeaderPanel, "DQLB", "冰");
        choose("冰箱");
        EXPECT_EQ((std::vector<std::string>{"容积", "门数"}), column(form.高级表格3, 0));
        EXPECT_EQ((std::vector<std::string>{"", ""}), column(form.高级表格3, 1));
        typeAndEnter(workOrderHeaderPanel, "DQLB", "");
        choose("");
        EXPECT_EQ(1, form.高级表格3.rowCount());
    });
    EXPECT_TRUE(messages().empty());
}

// 東 and 億 end in the byte of "|" in GBK; each stays one parameter item.
TEST_F(WorkOrderFields, ParameterItemsWhoseCharactersEndInTheBarByteStayWhole)
{
    withNewOrder([&](WorkOrderForm& form) {
        typeAndEnter(workOrderHeaderPanel, "DQLB", "柜");
        choose("柜机");
        EXPECT_EQ("7", id(workOrderHeaderPanel, "DQLB"));
        EXPECT_EQ((std::vector<std::string>{"東芝型号", "億级能效", "电压"}), column(form.高级表格3, 0));
    });
    EXPECT_TRUE(messages().empty());
}

TEST_F(WorkOrderFields, EnterOnAPhoneOrMachineNumberListsUpToTwentyEarlierOrders)
{
    for (int n = 1; n <= 22; ++n) addOrder("WX-" + std::to_string(100 + n), "2024-02-01", "1380013" + std::to_string(n), "");
    addOrder("WX-OTHER", "2024-02-01", "13900000000", "");
    addOrder("WX-OLD", "2023-12-01", "", "SN-7788", "王五");
    addOrder("WX-NEW", "2024-03-01", "", "SN-7788", "赵六");
    systemSettings.setSerialLookupDays("30");
    withNewOrder([&](WorkOrderForm& form) {
        forms::ListView& list = form.超级列表框1;
        // An empty phone lists nothing and leaves the list as it was.
        const int columnsBefore = list.captionedColumnCount();
        typeAndEnter(workOrderHeaderPanel, "YDDH", "");
        EXPECT_EQ(0, form.高级选择夹1.currentItem());
        EXPECT_EQ(columnsBefore, list.captionedColumnCount());

        typeAndEnter(workOrderHeaderPanel, "YDDH", "1380013");
        EXPECT_EQ(2, form.高级选择夹1.currentItem());
        EXPECT_EQ("维修历史", form.高级选择夹1.itemCaption(2));
        ASSERT_EQ(12, list.captionedColumnCount());
        EXPECT_EQ("", list.columnCaption(0));
        EXPECT_EQ("工单编号", list.columnCaption(1));
        EXPECT_EQ("报修故障", list.columnCaption(10));
        EXPECT_EQ(0, list.columnWidth(11));
        ASSERT_EQ(20, list.count());
        EXPECT_EQ("WX-101", list.itemText(0, 1));
        EXPECT_EQ("李四", list.itemText(0, 2));
        EXPECT_EQ("空调", list.itemText(0, 4));
        EXPECT_EQ("格力", list.itemText(0, 5));
        EXPECT_EQ("不制冷", list.itemText(0, 10));
        const std::string firstId = scalar("select ID from wxsj where BH = 'WX-101'");
        EXPECT_EQ(firstId, list.itemText(0, 11));
        EXPECT_EQ(firstId, std::to_string(list.itemValue(0)));
        EXPECT_EQ("", list.itemCaption(0));
        // The typed number is kept and the editor goes on to the next field.
        EXPECT_EQ("1380013", text(workOrderHeaderPanel, "YDDH"));
        form.savePng(renderingPath("fields-history"));

        // The machine number looks back 30 days from the last reading of the clock.
        getCurrentDateTime();
        typeAndEnter(workOrderHeaderPanel, "JH1", "SN-77");
        EXPECT_EQ((std::vector<std::string>{"WX-NEW"}), listColumn(list, 1));

        // A quote is searched for as typed: nothing matches, the list keeps its columns.
        typeAndEnter(workOrderHeaderPanel, "YDDH", "1' or '1'='1");
        EXPECT_EQ(0, list.count());
        EXPECT_EQ(12, list.captionedColumnCount());
    });
    EXPECT_TRUE(messages().empty());
}

// 电话1 typed and Enter pressed: its lookup reads while the window's timers run. Neither the typing
// pause firing then nor a length tip already up may show the count typed ("13") over the field
// while the lookup reads.
TEST_F(WorkOrderFields, NoLengthTipStandsOverThePhoneWhileItsLookupReads)
{
    addOrder("WX-201", "2024-02-01", "0571-80035108", "");
    openNewOrder(0, [&](WorkOrderForm& form) {
        auto held = std::make_unique<HeldPause>();
        HeldPause* pause = held.get();
        form.useEditPauseTimer(std::move(held));
        // At the lookup's statement: the pause fired as 时钟1 would, had its 300 ms run out, and
        // what the balloon shows then.
        struct AtLookup {
            HeldPause* pause;
            WorkOrderForm* form;
            std::string tip;
            bool read = false;
        } at{pause, &form, {}};
        sqlite3_trace_v2(
            programDatabase.handle(), SQLITE_TRACE_STMT,
            [](unsigned, void* data, void*, void* sql) {
                auto& a = *static_cast<AtLookup*>(data);
                if (std::string(static_cast<const char*>(sql)).find("GDDH like") == std::string::npos) return 0;
                a.read = true;
                if (a.pause->interval() > 0) a.form->onWorkOrderEditTimer();
                if (a.form->气球提示框1.shown()) a.tip = a.form->气球提示框1.text();
                return 0;
            },
            &at);
        const auto lookUp = [&](bool pauseFirst) {
            at.tip.clear();
            at.read = false;
            clickField(workOrderHeaderPanel, "GDDH");
            QWidget* editor = workOrderHeaderPanel.editor()->widget();
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(editor, Qt::Key_Delete);
            QTest::keyClicks(editor, QStringLiteral("0571-80035108"));
            if (pauseFirst) {
                form.onWorkOrderEditTimer();
                ASSERT_EQ("13", form.气球提示框1.text());
                ASSERT_TRUE(form.气球提示框1.shown());
            }
            QTest::keyClick(editor, Qt::Key_Return);
            forms::pumpEvents();
            EXPECT_TRUE(at.read);
            EXPECT_EQ("", at.tip) << "a tip over 电话1 while the lookup read";
            EXPECT_EQ(0, pause->interval());
            ASSERT_EQ(1, form.超级列表框1.count());
            EXPECT_EQ("WX-201", form.超级列表框1.itemText(0, 1));
        };
        lookUp(false);  // Enter before the pause ends
        lookUp(true);   // Enter after the tip came up
        sqlite3_trace_v2(programDatabase.handle(), 0, nullptr, nullptr);

        // Typing with a pause still shows the count, over the field being typed.
        clickField(workOrderHeaderPanel, "YDDH");
        QTest::keyClicks(workOrderHeaderPanel.editor()->widget(), QStringLiteral("13800138000"));
        ASSERT_GT(pause->interval(), 0);
        form.onWorkOrderEditTimer();
        EXPECT_TRUE(form.气球提示框1.shown());
        EXPECT_EQ("11", form.气球提示框1.text());
    });
    EXPECT_TRUE(messages().empty());
}

TEST_F(WorkOrderFields, APickedCustomerFillsTheHeaderAndABlacklistedOneWarns)
{
    // Customers of the operator's store, which the picker window lists.
    run("insert into khsj (ID, BH, MC, GDDH, YDDH, LXR, LXDZ, DJ, XS, KFBZ, MDID, LBBM) values "
        "(20, 'DW-20', '黑户张', '0571-8800', '13800138000', '张', '杭州市西湖区', ' 黑名单 ', '假', '真', '2', ''),"
        "(21, 'DW-21', '白户王', '', '13900000000', '王', '宁波市', '普通客户', '假', '真', '2', '')");
    withNewOrder([&](WorkOrderForm& form) {
        typeAndEnter(workOrderHeaderPanel, "DWID", "黑户");
        choose("黑户张");
        EXPECT_EQ("20", id(workOrderHeaderPanel, "DWID"));
        EXPECT_EQ("0571-8800", text(workOrderHeaderPanel, "GDDH"));
        EXPECT_EQ("13800138000", text(workOrderHeaderPanel, "YDDH"));
        EXPECT_EQ("杭州市西湖区", text(workOrderHeaderPanel, "LXDZ"));
        EXPECT_EQ(" 黑名单 ", text(workOrderHeaderPanel, "KHLX"));
        EXPECT_TRUE(form.气球提示框1.shown());
        EXPECT_EQ(kBlacklistTip, form.气球提示框1.text());
        ASSERT_TRUE(testsupport::saveWithPopup(form.widget(), form.气球提示框1.popup(), renderingPath("fields-customer")));
        form.气球提示框1.hide();

        // From the picker window behind the list button: the customer's own data, no warning.
        platform::scriptedModalSteps().push_back([&](forms::Window& window) {
            auto* picker = dynamic_cast<PickerForm*>(&window);
            ASSERT_NE(nullptr, picker);
            for (int r = 1; r < picker->grid.rowCount(); ++r)
                if (picker->grid.cellText(r, 1) == "DW-21") picker->grid.setFocusCell(r, 2);
            picker->onPickerGridDoubleClick();
        });
        clickField(workOrderHeaderPanel, "DWID", true);
        EXPECT_TRUE(platform::scriptedModalSteps().empty()) << "the picker did not open";
        EXPECT_EQ("白户王", text(workOrderHeaderPanel, "DWID"));
        EXPECT_EQ("", text(workOrderHeaderPanel, "GDDH"));
        EXPECT_EQ("13900000000", text(workOrderHeaderPanel, "YDDH"));
        EXPECT_EQ("普通客户", text(workOrderHeaderPanel, "KHLX"));
        EXPECT_FALSE(form.气球提示框1.shown());

        // Enter in another field fills nothing.
        workOrderHeaderPanel.setFieldText(workOrderHeaderPanel.findField("YDDH"), "");
        typeAndEnter(workOrderHeaderPanel, "GDDH", "0571");
        EXPECT_EQ("", text(workOrderHeaderPanel, "YDDH"));
    });
}

TEST_F(WorkOrderFields, ATypedPartCodeAddsThePartFromTheChosenWarehouse)
{
    withNewOrder([&](WorkOrderForm& form) {
        forms::EGrid& grid = form.高级表格配件;
        const int code = documentGridColumn(workOrderPartColumns, "BH");
        const int name = documentGridColumn(workOrderPartColumns, "MC");
        const int quantity = documentGridColumn(workOrderPartColumns, "SL");
        const int price = documentGridColumn(workOrderPartColumns, "DJ");
        const int settlement = documentGridColumn(workOrderPartColumns, "ZT");
        const int part = grid.colCount() - 1;
        workOrderHeaderPanel.setFieldText(workOrderHeaderPanel.findField("BX"), "保内");
        form.高级选择夹返馈.clickItem(2);

        // No warehouse chosen: refused, the code stays in the cell.
        form.库房组合框.clear();
        typeIntoCell(grid, 1, code, "PJ-0015");
        EXPECT_EQ((std::vector<std::string>{"请选择库房!"}), messages());
        EXPECT_EQ("PJ-0015", grid.cellText(1, code));
        EXPECT_EQ("", grid.cellText(1, part));

        form.库房组合框.addItem("员工库", 4);
        form.库房组合框.setCurrentIndex(0);
        platform::clearShownMessages();
        typeIntoCell(grid, 1, code, "PJ-0016");
        EXPECT_EQ("16", grid.cellText(1, part));
        EXPECT_EQ("遥控器", grid.cellText(1, name));
        EXPECT_EQ("1", grid.cellText(1, quantity));
        EXPECT_EQ("厂家结算", grid.cellText(1, settlement));
        ASSERT_EQ(3, grid.rowCount()) << "a blank line follows";

        // A code typed over a line that holds a part adds its part on a new line after it; the
        // line typed over keeps showing its own code.
        typeIntoCell(grid, 1, code, "PJ-0012");
        EXPECT_EQ((std::vector<std::string>{"16", "12", ""}), column(grid, part));
        EXPECT_EQ((std::vector<std::string>{"PJ-0016", "PJ-0012", ""}), column(grid, code));
        EXPECT_EQ("压缩机", grid.cellText(2, name));

        // A part on the order already, a code of no part, a quote: nothing is added.
        typeIntoCell(grid, 3, code, "PJ-0016");
        EXPECT_EQ((std::vector<std::string>{"数据不能重复加入，已过滤重复信息：1 条"}), messages());
        platform::clearShownMessages();
        typeIntoCell(grid, 3, code, "PJ-9999");
        typeIntoCell(grid, 3, code, "PJ' or '1'='1");
        EXPECT_EQ((std::vector<std::string>{"16", "12", ""}), column(grid, part));
        EXPECT_EQ("PJ' or '1'='1", grid.cellText(3, code));
        EXPECT_TRUE(messages().empty());

        // Quantity and price edits recompute the totals without a look-up.
        typeIntoCell(grid, 1, quantity, "2");
        typeIntoCell(grid, 1, price, "30");
        EXPECT_EQ("60.00", form.编辑框配件合计.text());
        EXPECT_TRUE(messages().empty());
        form.savePng(renderingPath("fields-part-code"));
    });
}

TEST_F(WorkOrderFields, FixedOrderDatesSwallowKeysButTheAppointmentAndPurchaseDates)
{
    systemSettings.setOptionOrderDateFixed("真");
    withNewOrder([&](WorkOrderForm& form) {
        auto typeDate = [](FieldPanel& panel, const std::string& key, const std::string& digits) {
            clickField(panel, key);
            QWidget* editor = panel.editor()->widget();
            QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(1, editor->height() / 2));
            QTest::keyClicks(editor, forms::toQ(digits));
            return forms::fromQ(static_cast<QLineEdit*>(editor)->text());
        };
        EXPECT_EQ("0000-00-00 00:00", typeDate(workOrderHeaderPanel, "PGRQ", "202403051030"));
        EXPECT_EQ("2024-03-05 10:30", typeDate(workOrderHeaderPanel, "YYRQ", "202403051030"));
        EXPECT_EQ("2024-03-05", typeDate(workOrderHeaderPanel, "GJRQ", "20240305"));
        form.高级选择夹返馈.clickItem(0);
        EXPECT_EQ("0000-00-00 00:00", typeDate(workOrderFeedbackPanel, "WGRQ", "202403051030"));
        // Other fields take keys as ever.
        clickField(workOrderHeaderPanel, "JH1");
        QTest::keyClicks(form.编辑框1.widget(), forms::toQ("SN1"));
        EXPECT_EQ("SN1", form.编辑框1.text());

        // A double-click still fills a header date, as a date or a date and time.
        clickField(workOrderHeaderPanel, "GJRQ");
        QTest::mouseDClick(form.编辑框1.widget(), Qt::LeftButton);
        EXPECT_EQ("2024-03-05", text(workOrderHeaderPanel, "GJRQ"));
        workOrderHeaderPanel.setFieldText(workOrderHeaderPanel.findField("HHZT"), "待修");
        clickField(workOrderHeaderPanel, "PGRQ");
        QTest::mouseDClick(form.编辑框1.widget(), Qt::LeftButton);
        EXPECT_EQ("2024-03-05 10:30", text(workOrderHeaderPanel, "PGRQ"));
        EXPECT_EQ("在修", text(workOrderHeaderPanel, "HHZT"));
        // Not a date: nothing.
        clickField(workOrderHeaderPanel, "JH1");
        QTest::mouseDClick(form.编辑框1.widget(), Qt::LeftButton);
        EXPECT_EQ("SN1", form.编辑框1.text());

        // In the feedback panel only the completion date takes the double-click.
        clickField(workOrderFeedbackPanel, "GZYY");
        QTest::mouseDClick(form.编辑框2.widget(), Qt::LeftButton);
        EXPECT_EQ("", form.编辑框2.text());
        clickField(workOrderFeedbackPanel, "WGRQ");
        QTest::mouseDClick(form.编辑框2.widget(), Qt::LeftButton);
        EXPECT_EQ("2024-03-05 10:30", text(workOrderFeedbackPanel, "WGRQ"));
        EXPECT_EQ("已完工", text(workOrderHeaderPanel, "HHZT"));
    });
}

// The statements the program's connection runs while one lives.
class StatementCount {
public:
    StatementCount()
    {
        sqlite3_trace_v2(programDatabase.handle(), SQLITE_TRACE_STMT, [](unsigned, void* self, void* st, void*) {
            const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(st));
            static_cast<StatementCount*>(self)->seen.push_back(sql ? sql : "");
            return 0;
        }, this);
    }
    ~StatementCount() { sqlite3_trace_v2(programDatabase.handle(), 0, nullptr, nullptr); }
    std::vector<std::string> seen;
};

TEST_F(WorkOrderFields, TheSendTimeBoxReadsTheDateOptionOnceAVisit)
{
    withNewOrder([&](WorkOrderForm& form) {
        QWidget* top = form.widget()->window();
        top->activateWindow();
        QApplication::setActiveWindow(top);
        forms::pumpEvents();
        form.高级选择夹返馈.clickItem(5);
        forms::EditBox& box = form.发件时间编辑框;
        box.setText("2024-03-05 10:30");
        QWidget* editor = box.widget();
        auto enter = [&] {
            editor->setFocus();
            QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(1, editor->height() / 2));
        };
        enter();
        run("update sysinfo set SZ = '真' where BH = '9997_05'");
        {
            const StatementCount count;
            QTest::keyClicks(editor, forms::toQ("2019"));
            // One read at the first key, none at the others: no key waits for another workstation's write.
            EXPECT_EQ(1u, count.seen.size());
        }
        EXPECT_EQ("2024-03-05 10:30", box.text());
        // Switched off in the settings: it counts from the next visit of the box.
        run("update sysinfo set SZ = '假' where BH = '9997_05'");
        QTest::keyClicks(editor, forms::toQ("2019"));
        EXPECT_EQ("2024-03-05 10:30", box.text());
        form.编辑框备注.setFocus();
        forms::pumpEvents();
        enter();
        QTest::keyClicks(editor, forms::toQ("2019"));
        EXPECT_EQ("2019-03-05 10:30", box.text());
    });
}

// Keys typed into any box of the header and the feedback panel read nothing from the database:
// what they set off waits for the typing pause (held here) or the box left.
TEST_F(WorkOrderFields, KeysTypedIntoTheOrdersBoxesReadNothing)
{
    withNewOrder([&](WorkOrderForm& form) {
        form.高级选择夹返馈.clickItem(0);
        for (FieldPanel* panel : {&workOrderHeaderPanel, &workOrderFeedbackPanel}) {
            for (int i = 1; i <= panel->getFieldCount(); ++i) {
                const std::string key = panel->getFieldKey(i), type = panel->getFieldType(i);
                if (key.empty() || key == "-" || panel->getFieldP(i) != 0 || type == "0" || type == "2" || type == "-1") continue;
                clickField(*panel, key);
                QWidget* editor = panel->editor()->widget();
                const StatementCount count;
                for (QChar c : forms::toQ(type == "6" || type == "7" ? "2024" : "杭州12ab"))
                    QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
                forms::pumpEvents();
                EXPECT_EQ(std::vector<std::string>{}, count.seen) << key;
            }
        }
    });
}

TEST_F(WorkOrderFields, RepairItemListsFollowTheBrandAndCategoryOptions)
{
    run("insert into wxxm (ID, BH, MC, PPID, LBID, LBBM) values (1, 'X1', '更换电容', '3', '5', '1030'),"
        "(2, 'X2', '更换电机', '3', '6', '1030'), (3, 'X3', '清洗滤网', '4', '5', '1030'), (4, 'X4', '补焊', '', '', '1030'),"
        "(5, 'X5', '加氟', '3', '5', '1020')");
    auto pick = [&](FieldPanel& header, const std::string& key, const std::string& name, const std::string& id) {
        header.setFieldText(header.findField(key), name);
        header.setFieldId(header.findField(key), id);
    };
    withNewOrder([&](WorkOrderForm& form) {
        pick(workOrderHeaderPanel, "DQPP", "格力", "3");
        pick(workOrderHeaderPanel, "DQLB", "空调", "5");
        form.高级选择夹返馈.clickItem(0);

        typeAndEnter(workOrderFeedbackPanel, "CLJG", "");
        EXPECT_EQ((std::vector<std::string>{"", "更换电容", "更换电机", "清洗滤网", "补焊"}), dropDown());
        currentCalendarForm()->close();

        systemSettings.setOptionItemsByBrand("真");
        systemSettings.setOptionItemsByCategory("真");
        typeAndEnter(workOrderFeedbackPanel, "CLJG", "更换");
        EXPECT_EQ((std::vector<std::string>{"", "更换电容"}), dropDown());
        choose("更换电容");
        EXPECT_EQ("更换电容", text(workOrderFeedbackPanel, "CLJG"));

        // Only the category; and from the list button the same.
        systemSettings.setOptionItemsByBrand("");
        clickField(workOrderFeedbackPanel, "CLJG", true);
        EXPECT_EQ((std::vector<std::string>{"", "更换电容", "清洗滤网"}), dropDown());
        currentCalendarForm()->close();

        // A brand without an ID restricts nothing; the repair measures have their own items.
        systemSettings.setOptionItemsByBrand("真");
        systemSettings.setOptionItemsByCategory("");
        pick(workOrderHeaderPanel, "DQPP", "格力", "");
        typeAndEnter(workOrderFeedbackPanel, "CLJG", "");
        EXPECT_EQ((std::vector<std::string>{"", "更换电容", "更换电机", "清洗滤网", "补焊"}), dropDown());
        currentCalendarForm()->close();
        pick(workOrderHeaderPanel, "DQPP", "格力", "3");
        typeAndEnter(workOrderFeedbackPanel, "WXCS", "");
        EXPECT_EQ((std::vector<std::string>{"", "加氟"}), dropDown());
        currentCalendarForm()->close();
    });
    EXPECT_TRUE(messages().empty());
}

// Closing the customer picker, or the drop-down that Enter opens, without a choice leaves the
// order as it was: the typed phone stays and the customer type is not set from the preset
// walk-in customer.
TEST_F(WorkOrderFields, ACustomerPickerClosedWithoutAChoiceChangesNothing)
{
    withNewOrder([&](WorkOrderForm&) {
        ASSERT_EQ("1", id(workOrderHeaderPanel, "DWID"));
        typeAndEnter(workOrderHeaderPanel, "GDDH", "0571-8888");
        // The typed phone has dropped the walk-in customer; picked again, he stays as picked.
        EXPECT_EQ("", id(workOrderHeaderPanel, "DWID"));
        workOrderHeaderPanel.setFieldId(workOrderHeaderPanel.findField("DWID"), "1");
        platform::scriptedModalSteps().push_back([&](forms::Window& window) {
            ASSERT_NE(nullptr, dynamic_cast<PickerForm*>(&window));
            window.close();
        });
        clickField(workOrderHeaderPanel, "DWID", true);
        EXPECT_TRUE(platform::scriptedModalSteps().empty()) << "the picker did not open";
        EXPECT_EQ("0571-8888", text(workOrderHeaderPanel, "GDDH"));
        EXPECT_EQ("", text(workOrderHeaderPanel, "KHLX"));
        EXPECT_EQ("1", id(workOrderHeaderPanel, "DWID"));

        typeAndEnter(workOrderHeaderPanel, "DWID", "王");
        if (CalendarForm* popUp = currentCalendarForm()) popUp->close();
        forms::pumpEvents();
        EXPECT_EQ("0571-8888", text(workOrderHeaderPanel, "GDDH"));
        EXPECT_EQ("", text(workOrderHeaderPanel, "KHLX"));
    });
}

// The window takes the keyboard when it is activated, but not from the field the operator is in:
// a click into a field of the inactive window, whose activation arrives after the click, or a
// message box closed in between, leaves his typing in the field.
TEST_F(WorkOrderFields, ActivationLeavesTheKeyboardInTheFieldTheOperatorIsIn)
{
    withNewOrder([&](WorkOrderForm& form) {
        QWidget* top = form.widget()->window();
        top->activateWindow();
        QApplication::setActiveWindow(top);
        forms::pumpEvents();
        clickField(workOrderHeaderPanel, "DWID");
        QWidget* editor = workOrderHeaderPanel.editor()->widget();
        ASSERT_EQ(editor, QApplication::focusWidget());

        forms::Window other("Other", 200, 100, "其它");
        other.showNormal();
        QApplication::setActiveWindow(other.widget());
        forms::pumpEvents();
        QApplication::setActiveWindow(top);
        forms::pumpEvents();
        EXPECT_EQ(editor, QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        for (QChar c : forms::toQ("李客户"))
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        EXPECT_EQ("李客户", workOrderHeaderPanel.editor()->text());

        // With the keyboard in none of its controls the window takes it, as it always did.
        QApplication::setActiveWindow(other.widget());
        forms::pumpEvents();
        editor->clearFocus();
        QApplication::setActiveWindow(top);
        forms::pumpEvents();
        EXPECT_EQ(form.widget(), QApplication::focusWidget());
        other.close();
    });
}

}  // namespace

namespace {

// An operator of store 2 without right 5225 is offered, in the order's 业务员, the staff of the
// order's store: his own for a new order, head office's for one of head office's; with the right,
// every store's.
TEST_F(WorkOrderFields, TheSalesmanFieldOffersTheStaffOfTheOrdersStore)
{
    run("insert into ygsj (ID, BH, MC, XS, YWY, QXZID, MDID) values (40, 'G40', '总店甲', '假', '真', '真', '1'),"
        " (41, 'G41', '分店乙', '假', '真', '真', '2'), (42, 'G42', '无店丙', '假', '真', '真', '')");
    run("insert into wxsj (ID, KID, BH, KHXM, HHZT, MDID) values (70, '1', 'WX-70', '王先生', '待修', '1')");
    currentOperatorRow.set("ID", "2");
    currentOperatorRow.set("QX", "#0000=1#90012=1#5225=0#");
    const auto offered = [&] {
        workOrderHeaderPanel.setFieldText(workOrderHeaderPanel.findField("YGID"), "");
        typeAndEnter(workOrderHeaderPanel, "YGID", "店");
        return dropDown();
    };
    withNewOrder([&](WorkOrderForm&) { EXPECT_EQ((std::vector<std::string>{"", "分店乙"}), offered()); });
    openOrder("70", [&](WorkOrderForm&) { EXPECT_EQ((std::vector<std::string>{"", "总店甲"}), offered()); });
    currentOperatorRow.set("QX", "#0000=1#");
    withNewOrder([&](WorkOrderForm&) {
        EXPECT_EQ((std::vector<std::string>{"", "总店甲", "分店乙", "无店丙"}), offered());
    });
}

}  // namespace
