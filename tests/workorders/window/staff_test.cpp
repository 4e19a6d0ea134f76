// The work-order window's staff area driven as the operator does: the staff list opened from the
// repairers grid, Enter in its search box, a click on a repairer, the Delete key and commissions
// typed into the grid, the warehouse box dropped down, the other-fees grid's balloon, and picks in
// the information and picture lists.
#include "common/dates.h"
#include "data/documenttables.h"
#include "platform/files.h"
#include "platform/forms/htmlview.h"
#include "platform/forms/qtbridge.h"
#include "workorders/window/workorderfixture.h"
#include "support/messageanswers.h"
#include "support/operatorinput.h"

#include <QApplication>
#include <QComboBox>
#include <QRect>
#include <QAbstractItemView>
#include <QScreen>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

using Texts = std::vector<std::string>;

class WorkOrderStaff : public WorkOrderWindowTest {
protected:
    void SetUp() override
    {
        WorkOrderWindowTest::SetUp();
        getCurrentDateTime();
        systemSettings.setOptionShowRepairmanLoad("真");
        // Repairers of stores 2 and 3; 孙七 has two orders in repair, 钱八 one.
        run("insert into ygsj (ID,BH,MC,SPYM,QXZID,XS,MDID) values (20,'YG-0020','孙七','SQ','真','假','2'),"
            "(21,'YG-0021','赵六','ZL','真','假','2'),(22,'YG-0022','钱八','QB','真','假','3'),"
            "(23,'YG-0023','周九','ZJ','真','真','2')");
        run("insert into wxsj (ID,KID,BH,HHZT) values (101,'1','WX1','在修'),(102,'1','WX2','在修'),"
            "(103,'1','WX3','在修')");
        run("insert into wxyg (DJID,YGID) values ('101','20'),('102','20'),('103','22')");
        run("insert into kfsj (ID,MC,SX2,XS,SXYGID) values (12,'孙七的库房','0','假','20'),"
            "(13,'赵六的库房','0','假','21'),(16,'维修库','0','假','')");
    }
    void TearDown() override
    {
        systemSettings.setOptionShowRepairmanLoad("");
        dbConnected = 0;
        WorkOrderWindowTest::TearDown();
    }

    static QTableView* view(forms::EGrid& grid) { return static_cast<QTableView*>(grid.widget()); }
    static QTreeWidget* tree(forms::ListView& list) { return static_cast<QTreeWidget*>(list.widget()); }

    // A double-click on the grid's cell, as the operator makes it.
    static void doubleClick(forms::EGrid& grid, int row, int col)
    {
        QTableView* v = view(grid);
        const QRect cell = v->visualRect(v->model()->index(row - 1, col));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
    }
    // A click in the list's empty area below its entries: the current cell stays as it was.
    static void doubleClickBelowRows(forms::EGrid& grid)
    {
        QTableView* v = view(grid);
        grid.setFocusCell(0, 0);
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, QPoint(5, v->viewport()->height() - 3));
        QApplication::processEvents();
    }
    static void clickEntry(forms::ListView& list, int index)
    {
        QTreeWidget* t = tree(list);
        const QRect rect = t->visualItemRect(t->topLevelItem(index));
        ASSERT_TRUE(rect.isValid()) << "no entry " << index;
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, rect.center());
        QApplication::processEvents();
    }
    static void pressEnter(forms::EditBox& box) { QTest::keyClick(box.widget(), Qt::Key_Return); }
    // The text put into the box as an input method leaves it, then Enter.
    static void typeSearch(forms::EditBox& box, const std::string& text)
    {
        box.setText(text);
        pressEnter(box);
    }
    static Texts entries(forms::ListView& list)
    {
        Texts out;
        for (int i = 0; i < list.count(); ++i)
            out.push_back(std::to_string(list.itemValue(i)) + " " + list.itemText(i, 1) + " " + list.itemText(i, 2) + " [" +
                          list.itemText(i, 3) + "]");
        return out;
    }
    static Texts repairers(const forms::EGrid& grid)
    {
        Texts out;
        for (int r = 1; r < grid.rowCount(); ++r)
            out.push_back(grid.cellText(r, 0) + " " + grid.cellText(r, 1) + " " + grid.cellText(r, grid.colCount() - 1));
        return out;
    }
    static Texts warehouses(const forms::ComboBox& box)
    {
        Texts out;
        for (int i = 0; i < box.count(); ++i) out.push_back(box.itemText(i) + "=" + std::to_string(box.itemData(i)));
        return out;
    }
    static void addRepairer(forms::EGrid& grid, const Texts& cells)
    {
        const int row = grid.rowCount();
        grid.setRowCount(row + 1);
        for (std::size_t c = 0; c < cells.size(); ++c) grid.setCellText(row, static_cast<int>(c), cells[c]);
    }
    static std::string field(const FieldPanel& panel, const std::string& key)
    {
        return panel.getFieldText(panel.findField(key));
    }
    // Types the text into the grid's cell: F2 opens its editor, Enter ends the edit.
    static void typeIntoCell(forms::EGrid& grid, int row, int col, const std::string& text)
    {
        QTableView* v = view(grid);
        v->setFocus();
        grid.setFocusCell(row, col);
        QTest::keyClick(v, Qt::Key_F2);
        auto* editor = v->findChild<QLineEdit*>();
        ASSERT_NE(nullptr, editor) << "the cell did not open for editing";
        editor->selectAll();
        if (text.empty())
            QTest::keyClick(editor, Qt::Key_Delete);
        else
            QTest::keyClicks(editor, forms::toQ(text));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void pressDelete(forms::EGrid& grid, int row)
    {
        view(grid)->setFocus();
        grid.setFocusCell(row, 1);
        QTest::keyClick(view(grid), Qt::Key_Delete);
    }
    // A click on the balloon's link, as the operator makes it.
    static void clickLink(forms::QTip& tip, const std::string& code)
    {
        forms::HtmlView& view = tip.view();
        const QPoint at = view.linkPosition(code);
        ASSERT_GE(at.x(), 0) << code;
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
    static void dropDown(forms::ComboBox& box)
    {
        auto* combo = static_cast<QComboBox*>(box.widget());
        QTest::mouseClick(combo, Qt::LeftButton);
        QApplication::processEvents();
        // The list opens whole on the screen.
        const QRect list = combo->view()->window()->frameGeometry(), screen = combo->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(list)) << list.x() << "," << list.y() << " " << list.width() << "x" << list.height();
        combo->hidePopup();
    }
};

TEST_F(WorkOrderStaff, TheStaffListOpensFromTheGridWithTheLoadOfEachRepairer)
{
    openNewOrder(0, [&](WorkOrderForm& form) {
        // The commission cells are edited in place: no list.
        addRepairer(form.高级表格维修员, {"YG-0020", "孙七", "", "", "20"});
        doubleClick(form.高级表格维修员, 1, 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ("维修历史", form.高级选择夹1.itemCaption(2));
        EXPECT_FALSE(form.编辑框员工搜索.visible());

        form.高级表格维修员.setRowCount(1);
        doubleClickBelowRows(form.高级表格维修员);
        EXPECT_EQ(2, form.高级选择夹1.currentItem());
        EXPECT_EQ("员工选择", form.高级选择夹1.itemCaption(2));
        forms::ListView& list = form.超级列表框1;
        ASSERT_EQ(4, list.captionedColumnCount());
        EXPECT_EQ((Texts{"", "编号", "员工姓名", "在修数量"}),
                  (Texts{list.columnCaption(0), list.columnCaption(1), list.columnCaption(2), list.columnCaption(3)}));
        EXPECT_EQ(100, list.columnWidth(3));
        // The search box lies over the first column's caption.
        EXPECT_TRUE(form.编辑框员工搜索.visible());
        EXPECT_EQ(list.left(), form.编辑框员工搜索.left());
        EXPECT_EQ(list.top(), form.编辑框员工搜索.top());
        EXPECT_EQ(58, form.编辑框员工搜索.width());
        EXPECT_EQ(20, form.编辑框员工搜索.height());
        // Every active repairer of every store (the administrator may choose any), by name.
        EXPECT_EQ((Texts{"22 YG-0022 钱八 [1]", "20 YG-0020 孙七 [2]", "21 YG-0021 赵六 [0]"}), entries(list));
        form.savePng(renderingPath("staff-list"));

        // Only Enter searches; a quote in the text is looked for as typed.
        form.编辑框员工搜索.setText("孙");
        QTest::keyClick(form.编辑框员工搜索.widget(), Qt::Key_A);
        EXPECT_EQ(3, list.count());
        typeSearch(form.编辑框员工搜索, "孙");
        EXPECT_EQ((Texts{"20 YG-0020 孙七 [2]"}), entries(list));
        EXPECT_EQ(form.编辑框员工搜索.widget(), form.widget()->focusWidget());
        typeSearch(form.编辑框员工搜索, "孙' or '1'='1");
        EXPECT_EQ(0, list.count());
        EXPECT_TRUE(messages().empty()) << "the statement ran";

        // Without the load setting the count column is hidden.
        systemSettings.setOptionShowRepairmanLoad("假");
        typeSearch(form.编辑框员工搜索, "YG");
        EXPECT_EQ(0, list.columnWidth(3));
        EXPECT_EQ((Texts{"22 YG-0022 钱八 []", "20 YG-0020 孙七 []", "21 YG-0021 赵六 []"}), entries(list));
    });
}

TEST_F(WorkOrderStaff, AnOperatorHeldToHisStoreSeesItsRepairersOnly)
{
    currentOperatorRow.clear();
    currentOperatorRow.set("ID", "2");
    currentOperatorRow.set("QX", "#0000=1#5225=0");
    openNewOrder(0, [&](WorkOrderForm& form) {
        doubleClickBelowRows(form.高级表格维修员);
        EXPECT_EQ((Texts{"20 YG-0020 孙七 [2]", "21 YG-0021 赵六 [0]"}), entries(form.超级列表框1));
        // Without a store every store's repairers are offered.
        currentStoreId = "0";
        pressEnter(form.编辑框员工搜索);
        EXPECT_EQ(3, form.超级列表框1.count());
    });
}

TEST_F(WorkOrderStaff, PickingARepairerDispatchesTheOrderToHim)
{
    openNewOrder(0, [&](WorkOrderForm& form) {
        workOrderHeaderPanel.setFieldText(workOrderHeaderPanel.findField("HHZT"), "待修");
        doubleClickBelowRows(form.高级表格维修员);
        forms::ListView& list = form.超级列表框1;
        ASSERT_EQ(3, list.count());
        clickEntry(list, 1);  // 孙七

        EXPECT_EQ((Texts{"YG-0020 孙七 20"}), repairers(form.高级表格维修员));
        EXPECT_EQ((Texts{"22 YG-0022 钱八 [1]", "21 YG-0021 赵六 [0]"}), entries(list)) << "offered once";
        EXPECT_EQ(-1, list.currentIndex()) << "no other entry is picked";
        EXPECT_TRUE(form.高级表格维修员.cellReadOnly(1, 0));
        EXPECT_TRUE(form.高级表格维修员.cellReadOnly(1, 1));
        EXPECT_FALSE(form.高级表格维修员.cellReadOnly(1, 2));
        EXPECT_EQ("2024-03-05 10:30", field(workOrderHeaderPanel, "PGRQ"));
        EXPECT_EQ("在修", field(workOrderHeaderPanel, "HHZT"));
        EXPECT_EQ("2024-03-05 10:30", workOrderHeader.get("PGRQ"));
        // His own store first and chosen; the operator's store's warehouse stays offered.
        EXPECT_EQ((Texts{"孙七的库房=12", "总仓库=1"}), warehouses(form.库房组合框));
        EXPECT_EQ(0, form.库房组合框.currentIndex());

        // A second repairer: his store joins, and the first entry is chosen.
        clickEntry(list, 1);  // 赵六
        EXPECT_EQ((Texts{"YG-0020 孙七 20", "YG-0021 赵六 21"}), repairers(form.高级表格维修员));
        EXPECT_EQ((Texts{"孙七的库房=12", "赵六的库房=13", "总仓库=1"}), warehouses(form.库房组合框));
        EXPECT_EQ(0, form.库房组合框.currentIndex());
        form.savePng(renderingPath("repairer-picked"));

        // The next search does not offer them again.
        pressEnter(form.编辑框员工搜索);
        EXPECT_EQ((Texts{"22 YG-0022 钱八 [1]"}), entries(list));
    });
}

TEST_F(WorkOrderStaff, ADoubleClickOnARepairerPicksHimAlone)
{
    openNewOrder(0, [&](WorkOrderForm& form) {
        doubleClickBelowRows(form.高级表格维修员);
        forms::ListView& list = form.超级列表框1;
        ASSERT_EQ(3, list.count());
        // The picked entry leaves the list at the first click, and the next one moves under the
        // pointer before the second click lands.
        QTreeWidget* t = tree(list);
        const QPoint at = t->visualItemRect(t->topLevelItem(1)).center();
        testsupport::doubleClick(t->viewport(), at);
        QApplication::processEvents();

        EXPECT_EQ((Texts{"YG-0020 孙七 20"}), repairers(form.高级表格维修员));
        EXPECT_EQ((Texts{"22 YG-0022 钱八 [1]", "21 YG-0021 赵六 [0]"}), entries(list));

        // A click after the double-click's time picks the next one.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        testsupport::click(t->viewport(), at);
        QApplication::processEvents();
        EXPECT_EQ((Texts{"YG-0020 孙七 20", "YG-0021 赵六 21"}), repairers(form.高级表格维修员));
    });
}

TEST_F(WorkOrderStaff, DeleteAsksBeforeARepairerLeavesTheOrder)
{
    openNewOrder(0, [&](WorkOrderForm& form) {
        forms::EGrid& grid = form.高级表格维修员;
        addRepairer(grid, {"YG-0020", "孙七", "10", "", "20"});
        addRepairer(grid, {"YG-0021", "赵六", "", "", "21"});
        form.refreshOrderWarehouses();
        form.库房组合框.setCurrentIndex(1);

        testsupport::answerMessage("否");
        pressDelete(grid, 2);
        EXPECT_EQ((Texts{"确定移除维修员【赵六】吗？"}), messages());
        EXPECT_EQ(2u, repairers(grid).size());
        EXPECT_EQ(3, form.库房组合框.count());

        testsupport::answerMessage("是");
        pressDelete(grid, 2);
        EXPECT_EQ((Texts{"YG-0020 孙七 20"}), repairers(grid));
        // The store chosen stays offered while it is chosen, after the repairers'; his other
        // stores went with him.
        EXPECT_EQ((Texts{"孙七的库房=12", "总仓库=1", "赵六的库房=13"}), warehouses(form.库房组合框));
        EXPECT_EQ(2, form.库房组合框.currentIndex());
        form.库房组合框.setCurrentIndex(0);
        form.refreshOrderWarehouses();
        EXPECT_EQ((Texts{"孙七的库房=12", "总仓库=1"}), warehouses(form.库房组合框));

        // A double-click on the name asks too, and opens the staff list whatever the answer.
        testsupport::answerMessage("否");
        doubleClick(grid, 1, 1);
        EXPECT_EQ("确定移除维修员【孙七】吗？", messages().back());
        EXPECT_EQ(1u, repairers(grid).size());
        EXPECT_EQ("员工选择", form.高级选择夹1.itemCaption(2));
        EXPECT_EQ((Texts{"22 YG-0022 钱八 [1]", "21 YG-0021 赵六 [0]"}), entries(form.超级列表框1));

        // No current row: nothing is asked.
        const std::size_t asked = messages().size();
        grid.setFocusCell(0, 0);
        QTest::keyClick(view(grid), Qt::Key_Delete);
        EXPECT_EQ(asked, messages().size());
    });
}

TEST_F(WorkOrderStaff, ACommissionTypedByHandStopsTheAutomaticOne)
{
    openNewOrder(0, [&](WorkOrderForm& form) {
        forms::EGrid& grid = form.高级表格维修员;
        addRepairer(grid, {"YG-0020", "孙七", "10", "", "20"});
        form.选择框_自动提成.setChecked(true);
        typeIntoCell(grid, 1, 2, "10");
        EXPECT_TRUE(form.选择框_自动提成.checked()) << "retyped unchanged";
        typeIntoCell(grid, 1, 2, "");
        EXPECT_TRUE(form.选择框_自动提成.checked()) << "cleared";
        typeIntoCell(grid, 1, 3, "15");
        EXPECT_FALSE(form.选择框_自动提成.checked());
        EXPECT_EQ("15", grid.cellText(1, 3));
    });
}

TEST_F(WorkOrderStaff, TheWarehouseBoxFollowsTheRepairersWhenItDropsDown)
{
    openNewOrder(0, [&](WorkOrderForm& form) {
        forms::ComboBox& box = form.库房组合框;
        form.高级选择夹返馈.clickItem(2);
        // A warehouse of nobody chosen earlier stays offered and chosen.
        box.setCurrentIndex(box.addItem("维修库", 16));
        addRepairer(form.高级表格维修员, {"YG-0021", "赵六", "", "", "21"});
        dropDown(box);
        EXPECT_EQ((Texts{"赵六的库房=13", "总仓库=1", "维修库=16"}), warehouses(box));
        EXPECT_EQ(2, box.currentIndex());
        // Without repairers the warehouse chosen stays: the list never empties itself of it.
        form.高级表格维修员.setRowCount(1);
        dropDown(box);
        EXPECT_EQ((Texts{"总仓库=1", "维修库=16"}), warehouses(box));
        EXPECT_EQ(1, box.currentIndex());
    });
}

TEST_F(WorkOrderStaff, TheOtherFeesSettlementIsChosenFromTheBalloon)
{
    openNewOrder(0, [&](WorkOrderForm& form) {
        form.高级选择夹返馈.clickItem(3);
        forms::EGrid& fees = form.高级表格其它费;
        const int rows = fees.rowCount();
        fees.setFocusCell(rows - 1, 1);
        form.超级按钮其它加.click();
        ASSERT_EQ(rows + 1, fees.rowCount());
        EXPECT_TRUE(fees.cellReadOnly(rows, 3)) << "the type comes from the balloon";

        doubleClick(fees, rows, 1);
        EXPECT_FALSE(form.气球提示框1.shown());
        doubleClick(fees, rows, 3);
        ASSERT_TRUE(form.气球提示框1.shown());
        EXPECT_EQ("<a event =qtf_用户结算>用户结算</a></br><a event =qtf_厂家结算>厂家结算</a>", form.气球提示框1.text());
        EXPECT_TRUE(form.气球提示框1.popup()->grab().save(QString::fromStdString(renderingPath("other-fees-balloon")), "PNG"));
        clickLink(form.气球提示框1, "qtf_厂家结算");
        EXPECT_EQ("厂家结算", fees.cellText(rows, 3));
        EXPECT_FALSE(form.气球提示框1.shown());

        // An audited order: neither grid reacts, the add button still adds.
        workOrderAuditState = "3";
        doubleClick(fees, rows, 3);
        EXPECT_FALSE(form.气球提示框1.shown());
        doubleClickBelowRows(form.高级表格维修员);
        EXPECT_EQ("维修历史", form.高级选择夹1.itemCaption(2));
        form.超级按钮其它加.click();
        EXPECT_EQ(rows + 2, fees.rowCount());
    });
}

TEST_F(WorkOrderStaff, AnEarlierOrderPickedForANewOrderOffersItsFields)
{
    run("update wxsj set GDDH='13900000000', JH1='J-101' where ID=101");
    openNewOrder(0, [&](WorkOrderForm& form) {
        form.高级选择夹1.clickItem(2);
        forms::ListView& list = form.超级列表框1;
        list.addColumn("No", 30);
        list.addItem("1", 101);
        clickEntry(list, 0);
        ASSERT_TRUE(form.气球提示框1.shown());
        EXPECT_EQ("请选择：<br><br><hr color=red><br><a event=显示详细信息>显示详细信息</a>      "
                  "<a event=填写接机信息>填写客户电器</a>      <a event=填写客户信息>填写客户信息</a><br>",
                  form.气球提示框1.text());
        EXPECT_EQ(0, list.currentIndex()) << "the link handler reads the picked order";
        clickLink(form.气球提示框1, "填写客户信息");
        EXPECT_EQ("13900000000", field(workOrderHeaderPanel, "GDDH"));
        EXPECT_EQ("", field(workOrderHeaderPanel, "JH1")) << "the appliance stays";

        // Another page of the strip: nothing.
        form.高级选择夹1.clickItem(0);
        list.addItem("1", 101);
        clickEntry(list, 0);
        EXPECT_FALSE(form.气球提示框1.shown());

        // A saved order takes nothing from an earlier one.
        form.高级选择夹1.clickItem(2);
        workOrderId = "101";
        list.addItem("1", 102);
        clickEntry(list, 0);
        EXPECT_FALSE(form.气球提示框1.shown());
        workOrderId.clear();
    });
}

TEST_F(WorkOrderStaff, NewInThePictureListAddsAFileToTheSavedOrder)
{
    dbConnected = 1;
    const std::string photo = dir.gbkPath() + "\\故障照片.jpg";
    ASSERT_TRUE(platform::writeFileAtomic(photo, "JPEG"));
    ASSERT_TRUE(platform::writeFileAtomic(dir.gbkPath() + "\\空.jpg", ""));
    openNewOrder(0, [&](WorkOrderForm& form) {
        form.高级选择夹返馈.clickItem(7);
        forms::ListView& pictures = form.超级列表框图;
        ASSERT_EQ(1, pictures.count());
        clickEntry(pictures, 0);
        EXPECT_EQ((Texts{"请先保存数据！"}), messages());

        // The order saved: the file chosen is stored and listed before "新增".
        workOrderId = "101";
        platform::scriptedFileChoices().push_back(photo);
        clickEntry(pictures, 0);
        EXPECT_EQ("(*.jpg)|*.jpg|(*.gif)|*.gif", form.通用对话框1.filter);
        EXPECT_EQ("101|1|故障照片.jpg", scalar("select DJID||'|'||TYPE||'|'||MC from pic"));
        ASSERT_EQ(2, pictures.count());
        EXPECT_EQ("故障照片.jpg", pictures.itemCaption(0));
        EXPECT_EQ("新增", pictures.itemCaption(1));

        // Cancelled, or an empty file: nothing more is stored.
        clickEntry(pictures, 1);
        platform::scriptedFileChoices().push_back(dir.gbkPath() + "\\空.jpg");
        clickEntry(pictures, 1);
        EXPECT_EQ("无图片数据", messages().back());
        EXPECT_EQ("1", scalar("select count(*) from pic"));
        EXPECT_EQ(2, pictures.count());

        // An existing picture, or no database: nothing happens here.
        const std::size_t shown = messages().size();
        platform::scriptedFileChoices().push_back(photo);
        clickEntry(pictures, 0);
        dbConnected = 0;
        clickEntry(pictures, 1);
        EXPECT_EQ("1", scalar("select count(*) from pic"));
        EXPECT_EQ(shown, messages().size());
        platform::scriptedFileChoices().clear();
        workOrderId.clear();
    });
}

// The strip lists the pictures of the order shown: after next and previous those of that order.
TEST_F(WorkOrderStaff, ThePictureListFollowsTheOrderShown)
{
    for (const auto& [name, owner] : {std::pair{"一号单.jpg", "101"}, {"二号单甲.jpg", "102"}, {"二号单乙.jpg", "102"}}) {
        const std::string path = dir.gbkPath() + "\\" + name;
        ASSERT_TRUE(platform::writeFileAtomic(path, "JPEG"));
        ASSERT_EQ("", documentTables.storePicture(path, 1, owner));
    }
    openDocument("1", "101", 0, 1);
    ASSERT_NE(nullptr, currentWorkOrderWindow);
    WorkOrderForm& form = *currentWorkOrderWindow;
    forms::ListView& pictures = form.超级列表框图;
    auto captions = [&] {
        Texts list;
        for (int i = 0; i < pictures.count(); ++i) list.push_back(pictures.itemCaption(i));
        return list;
    };
    form.高级选择夹返馈.clickItem(7);
    EXPECT_EQ((Texts{"一号单.jpg", "新增"}), captions());

    click(workOrderMainToolbarButtons, "next");
    ASSERT_EQ("102", workOrderId);
    form.高级选择夹返馈.clickItem(7);
    EXPECT_EQ((Texts{"二号单甲.jpg", "二号单乙.jpg", "新增"}), captions());
    EXPECT_TRUE(form.savePng(renderingPath("pictures-of-the-next-order")));

    click(workOrderMainToolbarButtons, "pre");
    ASSERT_EQ("101", workOrderId);
    form.高级选择夹返馈.clickItem(7);
    EXPECT_EQ((Texts{"一号单.jpg", "新增"}), captions());

    // A new order lists only the add entry.
    click(workOrderMainToolbarButtons, "xz");
    form.高级选择夹返馈.clickItem(7);
    EXPECT_EQ(Texts{"新增"}, captions());
    EXPECT_TRUE(messages().empty()) << lastMessage();
}

}  // namespace
