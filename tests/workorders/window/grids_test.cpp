// The services and parts grids of the work-order window driven as the operator does: double
// clicks on the cells open the pickers (answered in the picker window itself) or the balloon
// menus, the buttons add and remove lines and choose the warehouse, the right button offers the
// order's goods documents, which open prefilled or as stored, and lent parts come into the order.
#include "common/picker/pickerform.h"
#include "common/picker/pickersearch.h"
#include "data/rights.h"
#include "documents/documentgrid.h"
#include "documents/genericdocumentform.h"
#include "documents/genericdocumentstate.h"
#include "platform/forms/htmlview.h"
#include "support/documentstate.h"
#include "support/gridinput.h"
#include "support/operatorinput.h"
#include "support/popuprender.h"
#include "workorders/companiondocs.h"
#include "workorders/workordergrids.h"
#include "workorders/window/workorderfixture.h"

#include <QCursor>
#include <QTableView>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Texts = std::vector<std::string>;

using testsupport::cellCentre;
using testsupport::clickCell;
using testsupport::doubleClickCell;
using testsupport::gridView;

Texts column(const forms::EGrid& grid, int col)
{
    Texts texts;
    for (int r = 1; r < grid.rowCount(); ++r) texts.push_back(grid.cellText(r, col));
    return texts;
}

// Service columns.
constexpr int kServiceCode = 1, kServiceName = 2, kServiceSettlement = 3, kServiceFee = 4, kServiceId = 6;

class WorkOrderGrids : public WorkOrderWindowTest {
protected:
    void SetUp() override
    {
        WorkOrderWindowTest::SetUp();
        platform::clearShownMessages();
        run("update pjsj set XS='假', JHJ='850', XSJ='1200', WXJ='1300' where ID=12");
        run("update pjsj set XS='假', JHJ='12.5', XSJ='20', WXJ='25' where ID=15");
        run("update pjsj set XS='假', JHJ='30', XSJ='45', WXJ='50' where ID=16");
        // 3 a staff store, 4 a company warehouse, 6 an old-parts store.
        run("insert into kfsj (ID,BH,MC,SX1,SX2,XS) values (3,'KF-3','王五随身库','1','0','假'),"
            "(4,'KF-4','总仓','0','0','假'),(6,'KF-6','旧件库','0','1','假')");
        run("insert into pjkc (KFID,PJID,Qty,JJSL,Price) values ('4','12',5,0,800),('4','15',40,0,10),('3','15',2,0,10),"
            "('4','16',7,0,28)");
        run("insert into fwxm (ID,BH,MC,JE,BZ,PPID,LBID,XS) values (1,'FW-01','上门检测',30,'市区',2,5,'假'),"
            "(2,'FW-02','清洗保养',80,'',2,6,'假'),(3,'FW-03','加氟',150,'R22',3,5,'假')");
        run("insert into ygsj (ID,BH,MC) values (7,'YG-0007','赵六')");
        platform::writePrivateProfileString("单价名称", "1", "p4", sysIniPath);
    }
    void TearDown() override
    {
        systemSettings.setOptionItemsByBrand("");
        systemSettings.setOptionItemsByCategory("");
        platform::clearShownMessages();
        WorkOrderWindowTest::TearDown();
    }

    // What the next picker saw when it opened; it then does what the step says.
    struct PickerSeen {
        bool opened = false;
        std::string tag, extraColumn, filter, presetIds;
        Texts captions;
        std::vector<Texts> rows;
    };
    // The next picker ticks the rows holding the texts (or, for one text without tick boxes, double
    // clicks its row) and so closes.
    void pickInPicker(const Texts& texts, PickerSeen* seen = nullptr)
    {
        platform::scriptedModalSteps().push_back([texts, seen](forms::Window& window) {
            auto* picker = dynamic_cast<PickerForm*>(&window);
            ASSERT_NE(nullptr, picker);
            forms::EGrid& grid = picker->grid;
            if (seen) {
                *seen = {true, picker->tag, pickerExtraColumn, pickerFilter, pickerPresetIds, {}, {}};
                for (int c = 0; c < grid.colCount(); ++c) seen->captions.push_back(grid.cellText(0, c));
                for (int r = 1; r < grid.rowCount(); ++r) {
                    Texts cells;
                    for (int c = 1; c < grid.colCount() - 1; ++c) cells.push_back(grid.cellText(r, c));
                    seen->rows.push_back(cells);
                }
            }
            if (texts.empty()) return;
            const bool ticks = grid.columnKind(0) == forms::column::CheckBox;
            int last = 0;
            for (const std::string& text : texts)
                for (int r = 1; r < grid.rowCount(); ++r)
                    if (grid.cellText(r, 1) == text) {
                        if (ticks) {
                            testsupport::click(gridView(grid)->viewport(), cellCentre(grid, r, 0) - QPoint(5, 0));
                            forms::pumpEvents();
                        }
                        last = r;
                    }
            ASSERT_GT(last, 0) << "nothing to pick";
            doubleClickCell(grid, last, 2);
        });
    }
    // The next picker answers the IDs as a picker with tick boxes does, whatever it lists.
    void answerPicker(const std::string& ids, PickerSeen* seen = nullptr)
    {
        platform::scriptedModalSteps().push_back([ids, seen](forms::Window& window) {
            auto* picker = dynamic_cast<PickerForm*>(&window);
            ASSERT_NE(nullptr, picker);
            if (seen) *seen = {true, picker->tag, pickerExtraColumn, pickerFilter, pickerPresetIds, {}, {}};
            pickerResultIds = ids;
            picker->close();
        });
    }
    static void setHeader(const std::string& key, const std::string& text, const std::string& id = {})
    {
        const int field = workOrderHeaderPanel.findField(key);
        ASSERT_GT(field, 0) << key;
        workOrderHeaderPanel.setFieldText(field, text);
        if (!id.empty()) workOrderHeaderPanel.setFieldId(field, id);
    }
    static int partColumn(const std::string& key) { return documentGridColumn(workOrderPartColumns, key); }
    static std::vector<std::string> modalNames()
    {
        std::vector<std::string> names;
        for (const auto& m : platform::shownModals()) names.push_back(m.form);
        return names;
    }
    // The window, with the balloon drawn where it shows on the screen.
    static void renderWithBalloon(WorkOrderForm& form, const std::string& path)
    {
        ASSERT_TRUE(testsupport::saveWithPopup(form.widget(), form.气球提示框1.popup(), path));
    }

    // A saved repair order 41 with the repairer 7, the warehouse and the part lines given.
    void storeOrder(const std::string& warehouse, const Texts& parts)
    {
        run("insert into wxsj (ID,KID,BH,RQ,DWID,KHXM,BX,KFID,SH,ZH,MDID,HHZT) values (41,'1','WX-0041','2024-03-01 09:00',"
            "'7','李四家电','保外','" + warehouse + "','1','0','2','在修')");
        run("insert into wxyg (DJID,YGID) values ('41','7')");
        for (const std::string& part : parts)
            run("insert into wxmx (DJID,PJID,SL,DJ,JE,KID,ZT) values ('41','" + part + "',1,10,10,'1','用户结算')");
    }
    // Opens a stored order as the modules do and runs the check on the open window.
    void openStoredOrder(const std::string& id, const std::function<void(WorkOrderForm&)>& check)
    {
        openDocument("1", id);
        ASSERT_NE(nullptr, currentWorkOrderWindow) << "the order did not open";
        check(*currentWorkOrderWindow);
    }
    std::string count(const std::string& table, const std::string& where)
    {
        return scalar("select count(*) from " + table + " where " + where);
    }
};

// An emoji typed into the 说明 cell of the parts on page 材料及备件 is refused in the cell's name, as a
// header box names its own; the cell keeps what was typed before it.
TEST_F(WorkOrderGrids, ACellsRefusalNamesItsRowAndColumn)
{
    openNewOrder(0, [&](WorkOrderForm& form) {
        form.高级选择夹返馈.clickItem(2);
        forms::EGrid& grid = form.高级表格配件;
        const int note = partColumn("SM");
        ASSERT_EQ("说明", grid.cellText(0, note));
        QLineEdit* editor = testsupport::openCellEditor(grid, 1, note);
        ASSERT_NE(nullptr, editor);
        platform::clearShownMessages();
        for (const QString& key : {QStringLiteral("换"), QString::fromUtf8("\xF0\x9F\x98\x80")})
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, key, Qt::NoModifier);
        QTest::keyClick(editor, Qt::Key_Return);
        forms::pumpEvents();
        EXPECT_EQ("第1行 说明未被接受：含有无法保存的字符 U+1F600（如表情符号、生僻字或韩文）", lastMessage());
        EXPECT_EQ("换", grid.cellText(1, note));
    });
}

TEST_F(WorkOrderGrids, ServiceItemsArePickedOnceEachWithTheWarrantysSettlementType)
{
    openNewOrder(0, [&](WorkOrderForm& form) {
        form.高级选择夹返馈.clickItem(1);
        forms::EGrid& grid = form.高级表格服务;
        setHeader("BX", "保内");
        ASSERT_EQ(2, grid.rowCount()) << "a new order shows one empty service line";

        // One item picked with a double click in the picker fills the empty line.
        PickerSeen seen;
        pickInPicker({"FW-02"}, &seen);
        doubleClickCell(grid, 1, kServiceName);
        ASSERT_TRUE(seen.opened);
        EXPECT_EQ("fwxm", seen.tag);
        EXPECT_EQ("", seen.filter) << "neither option restricts the items";
        EXPECT_EQ((Texts{"1"}), column(grid, 0));
        EXPECT_EQ((Texts{"FW-02"}), column(grid, kServiceCode));
        EXPECT_EQ((Texts{"清洗保养"}), column(grid, kServiceName));
        EXPECT_EQ((Texts{"厂家结算"}), column(grid, kServiceSettlement));
        EXPECT_EQ((Texts{"80.0"}), column(grid, kServiceFee));
        EXPECT_EQ((Texts{"2"}), column(grid, kServiceId));
        EXPECT_EQ("80.00", form.编辑框服务项目合计.text());

        // Several at once: the one on the order is skipped without a word, the others appended.
        setHeader("BX", "保外");
        answerPicker("|1||2||3|");
        doubleClickCell(grid, 1, kServiceCode);
        EXPECT_EQ((Texts{"1", "2", "3"}), column(grid, 0));
        EXPECT_EQ((Texts{"2", "1", "3"}), column(grid, kServiceId));
        EXPECT_EQ((Texts{"厂家结算", "用户结算", "用户结算"}), column(grid, kServiceSettlement));
        EXPECT_EQ((Texts{"", "市区", "R22"}), column(grid, 5));
        EXPECT_TRUE(platform::shownMessages().empty());
        EXPECT_EQ("260.00", form.编辑框服务项目合计.text());
        for (int r = 1; r < grid.rowCount(); ++r)
            for (int c : {kServiceCode, kServiceName, kServiceSettlement}) EXPECT_TRUE(grid.cellReadOnly(r, c)) << r << "," << c;
        EXPECT_FALSE(grid.cellReadOnly(2, kServiceFee));

        // Nothing picked: nothing changes.
        answerPicker("");
        doubleClickCell(grid, 2, kServiceName);
        EXPECT_EQ(3u, column(grid, 0).size());

        // The settlement column offers the two types; the fee column nothing.
        doubleClickCell(grid, 2, kServiceSettlement);
        ASSERT_TRUE(form.气球提示框1.shown());
        EXPECT_EQ(kServiceSettlementMenu, form.气球提示框1.text());
        EXPECT_EQ("<a event =fwf_用户结算>用户结算</a></br><a event =fwf_厂家结算>厂家结算</a>", form.气球提示框1.text());
        renderWithBalloon(form, renderingPath("services-settlement-menu"));
        form.气球提示框1.hide();
        const std::size_t modals = platform::shownModals().size();
        doubleClickCell(grid, 2, kServiceFee);
        EXPECT_FALSE(form.气球提示框1.shown());
        EXPECT_EQ(modals, platform::shownModals().size());

        // The buttons: an empty line after the current one; removing keeps the numbers, and the
        // total follows at once.
        clickCell(grid, 1, kServiceFee);
        form.超级按钮服务加.click();
        EXPECT_EQ((Texts{"2", "", "1", "3"}), column(grid, kServiceId));
        clickCell(grid, 3, kServiceFee);
        form.超级按钮服务删.click();
        EXPECT_EQ((Texts{"2", "", "3"}), column(grid, kServiceId));
        EXPECT_EQ((Texts{"1", "", "3"}), column(grid, 0));
        EXPECT_EQ("230.00", form.编辑框服务项目合计.text());

        // A pick when the last line holds an item appends behind it.
        answerPicker("1");
        doubleClickCell(grid, 2, kServiceCode);
        EXPECT_EQ((Texts{"2", "", "3", "1"}), column(grid, kServiceId));
        EXPECT_EQ("4", grid.cellText(4, 0));
    });
}

TEST_F(WorkOrderGrids, TheServicePickerIsRestrictedToTheOrdersBrandAndCategory)
{
    struct Case {
        const char* brandOption;
        const char* categoryOption;
        const char* brandId;
        const char* filter;
        Texts listed;
    };
    for (const Case& c : {Case{"真", "真", "2", "and PPID='2'and LBID='5'", {"FW-01"}},
                          Case{"真", "真", "", "and LBID='5'", {"FW-01", "FW-03"}},
                          Case{"真", "", "2", "and PPID='2'", {"FW-01", "FW-02"}},
                          Case{"", "", "2", "", {"FW-01", "FW-02", "FW-03"}}}) {
        SCOPED_TRACE(c.filter);
        systemSettings.setOptionItemsByBrand(c.brandOption);
        systemSettings.setOptionItemsByCategory(c.categoryOption);
        openNewOrder(0, [&](WorkOrderForm& form) {
            form.高级选择夹返馈.clickItem(1);
            setHeader("DQPP", "格力", c.brandId);
            setHeader("DQLB", "空调", "5");
            PickerSeen seen;
            pickInPicker({}, &seen);
            doubleClickCell(form.高级表格服务, 1, kServiceCode);
            ASSERT_TRUE(seen.opened);
            EXPECT_EQ(c.filter, seen.filter);
            Texts listed;
            for (const Texts& row : seen.rows) listed.push_back(row[0]);
            EXPECT_EQ(c.listed, listed);
            EXPECT_EQ("", pickerFilter) << "the picker clears the filter when it goes";
        });
        closeOwnedWindows();
        forms::pumpEvents();
    }
}

TEST_F(WorkOrderGrids, AnAuditedOrdersGridsTakeNoPicksButTheButtonsStillWork)
{
    openNewOrder(0, [&](WorkOrderForm& form) {
        workOrderAuditState = "3";
        form.高级选择夹返馈.clickItem(1);
        doubleClickCell(form.高级表格服务, 1, kServiceCode);
        doubleClickCell(form.高级表格服务, 1, kServiceSettlement);
        form.高级选择夹返馈.clickItem(2);
        doubleClickCell(form.高级表格配件, 1, partColumn("MC"));
        doubleClickCell(form.高级表格配件, 1, partColumn("ZT"));
        EXPECT_TRUE(platform::shownModals().empty());
        EXPECT_FALSE(form.气球提示框1.shown());

        clickCell(form.高级表格配件, 1, partColumn("MC"));
        form.超级按钮配件加.click();
        EXPECT_EQ(3, form.高级表格配件.rowCount());
        form.超级按钮配件删.click();
        EXPECT_EQ(2, form.高级表格配件.rowCount());
        form.高级选择夹返馈.clickItem(1);
        clickCell(form.高级表格服务, 1, kServiceFee);
        form.超级按钮服务加.click();
        EXPECT_EQ(3, form.高级表格服务.rowCount());
    });
}

TEST_F(WorkOrderGrids, PartsArePickedWithTheirStockPricedFromTheWarehouseAndNeverTwice)
{
    openNewOrder(0, [&](WorkOrderForm& form) {
        form.高级选择夹返馈.clickItem(2);
        forms::EGrid& grid = form.高级表格配件;
        const int code = partColumn("BH"), name = partColumn("MC"), price = partColumn("DJ"), settlement = partColumn("ZT");
        ASSERT_GT(code, 0);
        ASSERT_GT(name, 0);
        ASSERT_GT(price, 0);
        ASSERT_GT(settlement, 0);
        const int part = grid.colCount() - 1;
        setHeader("BX", "保内");
        setHeader("DWID", "李四家电", "7");

        // The warehouse: the picker offers stock warehouses only.
        PickerSeen warehouses;
        pickInPicker({"KF-4"}, &warehouses);
        form.超级按钮选择仓库.click();
        ASSERT_TRUE(warehouses.opened);
        EXPECT_EQ("kfsj", warehouses.tag);
        EXPECT_EQ("SX2 ='0'", warehouses.filter);
        Texts offered;
        for (const Texts& row : warehouses.rows) offered.push_back(row[0]);
        EXPECT_NE(offered.end(), std::find(offered.begin(), offered.end(), "KF-4"));
        EXPECT_EQ(offered.end(), std::find(offered.begin(), offered.end(), "KF-6")) << "no old-parts store";
        // After the warehouse the new order started in.
        ASSERT_EQ(1, form.库房组合框.currentIndex());
        EXPECT_EQ("总仓", form.库房组合框.itemText(1));
        EXPECT_EQ(4, form.库房组合框.itemData(1));

        // Two parts ticked in the picker, which shows each part's stock.
        PickerSeen seen;
        pickInPicker({"PJ-0012", "PJ-0015"}, &seen);
        doubleClickCell(grid, 1, name);
        ASSERT_TRUE(seen.opened);
        EXPECT_EQ("pjsj", seen.tag);
        EXPECT_EQ("库存数量", seen.extraColumn);
        EXPECT_EQ("|", seen.presetIds);
        EXPECT_EQ("库存数量", seen.captions.at(5));
        EXPECT_EQ((Texts{"PJ-0012", "", "压缩机", "QXA-1", "5.0"}), seen.rows.at(0));
        // The stock of the warehouse chosen, 总仓, not with the other warehouse's 2 pieces.
        EXPECT_EQ((Texts{"PJ-0015", "", "电容", "CBB65", "40.0"}), seen.rows.at(1));
        EXPECT_EQ((Texts{"12", "15", ""}), column(grid, part));
        EXPECT_EQ((Texts{"PJ-0012", "PJ-0015", ""}), column(grid, code));
        EXPECT_EQ((Texts{"厂家结算", "厂家结算", ""}), column(grid, settlement));
        // The remembered price name p4: the parts' repair prices.
        EXPECT_EQ((Texts{"1300.0", "25.0", ""}), column(grid, price));
        EXPECT_EQ("1325.00", form.编辑框配件合计.text());
        EXPECT_TRUE(platform::shownMessages().empty());

        // The next pick offers ticks preset with the order's parts; the part already on the
        // order is left out with the count.
        pickInPicker({"PJ-0012", "PJ-0016"}, &seen);
        doubleClickCell(grid, 3, code);
        EXPECT_EQ("|12|15|", seen.presetIds);
        EXPECT_EQ((Texts{"12", "15", "16", ""}), column(grid, part));
        EXPECT_EQ((Texts{"数据不能重复加入，已过滤重复信息：1 条"}),
                  [] { Texts t; for (const auto& m : platform::shownMessages()) t.push_back(m.text); return t; }());
        EXPECT_EQ("1375.00", form.编辑框配件合计.text());
        form.savePng(renderingPath("parts-picked"));

        // The picker of the last pick, with its stock column, as the operator saw it.
        platform::scriptedModalSteps().push_back([](forms::Window& window) {
            window.savePng(renderingPath("parts-picker-stock"));
        });
        doubleClickCell(grid, 4, name);

        // The price column offers the price names; the settlement column the two types.
        doubleClickCell(grid, 1, price);
        ASSERT_TRUE(form.气球提示框1.shown());
        EXPECT_EQ(0u, form.气球提示框1.text().find("价格选择："));
        EXPECT_NE(std::string::npos, form.气球提示框1.text().find("刷新全部单价"));
        renderWithBalloon(form, renderingPath("parts-price-chooser"));
        form.气球提示框1.hide();
        doubleClickCell(grid, 2, settlement);
        ASSERT_TRUE(form.气球提示框1.shown());
        EXPECT_EQ("<a event =clf_用户结算>用户结算</a></br><a event =clf_厂家结算>厂家结算</a>", form.气球提示框1.text());
    });
}

TEST_F(WorkOrderGrids, APriceChosenInTheChooserCarriesIntoTheAmountAndTheTotals)
{
    openNewOrder(0, [&](WorkOrderForm& form) {
        form.高级选择夹返馈.clickItem(2);
        forms::EGrid& grid = form.高级表格配件;
        const int quantity = partColumn("SL"), price = partColumn("DJ"), amount = partColumn("JE");
        ASSERT_GT(quantity, 0);
        ASSERT_GT(amount, 0);
        setHeader("BX", "保外");
        pickInPicker({"KF-4"});
        form.超级按钮选择仓库.click();
        pickInPicker({"PJ-0012", "PJ-0015"});
        doubleClickCell(grid, 1, partColumn("MC"));
        typeIntoCell(grid, 2, quantity, "3");
        // The remembered name p4: 1300 and 3 x 25.
        EXPECT_EQ((Texts{"1300.00", "75.00", ""}), column(grid, amount));
        EXPECT_EQ("1375.00", form.编辑框配件合计.text());

        // 设置销售单价 (p3) on the first line: 1200 there, the totals with it.
        doubleClickCell(grid, 1, price);
        ASSERT_TRUE(form.气球提示框1.shown());
        ASSERT_TRUE(testsupport::clickLink(form.气球提示框1.view(), "p3"));
        forms::pumpEvents();
        EXPECT_EQ((Texts{"1200.0", "25.0", ""}), column(grid, price));
        EXPECT_EQ((Texts{"1200.00", "75.00", ""}), column(grid, amount));
        EXPECT_EQ("1275.00", form.编辑框配件合计.text());
        const int finance = workOrderFinancePanel.findField("YHHJ");
        if (finance > 0) {
            EXPECT_EQ("1275.00", workOrderFinancePanel.getFieldText(finance));
        }

        // 刷新全部单价 reprices every line by p3, and the totals follow again.
        doubleClickCell(grid, 2, price);
        renderWithBalloon(form, renderingPath("parts-price-chosen-chooser"));
        ASSERT_TRUE(testsupport::clickLink(form.气球提示框1.view(), "刷新全部单价"));
        forms::pumpEvents();
        EXPECT_EQ((Texts{"1200.0", "20.0", ""}), column(grid, price));
        EXPECT_EQ((Texts{"1200.00", "60.00", ""}), column(grid, amount));
        EXPECT_EQ("1260.00", form.编辑框配件合计.text());
        form.savePng(renderingPath("parts-price-chosen"));
    });
}

TEST_F(WorkOrderGrids, WithoutAWarehouseThePartsAreStillAddedAndTheSameWarehouseCanBeChosenTwice)
{
    openNewOrder(0, [&](WorkOrderForm& form) {
        form.高级选择夹返馈.clickItem(2);
        forms::EGrid& grid = form.高级表格配件;
        answerPicker("|16|");
        doubleClickCell(grid, 1, partColumn("XH"));
        EXPECT_EQ((Texts{"16", ""}), column(grid, grid.colCount() - 1));
        EXPECT_EQ((Texts{"用户结算", ""}), column(grid, partColumn("ZT")));

        for (int i = 0; i < 2; ++i) {
            pickInPicker({"KF-3"});
            form.超级按钮选择仓库.click();
        }
        // The warehouse the new order started in, and the one chosen once.
        EXPECT_EQ(3, form.库房组合框.count());
        EXPECT_EQ(2, form.库房组合框.currentIndex());
        EXPECT_EQ(3, form.库房组合框.itemData(2));
        // A warehouse gone in the meantime adds nothing.
        answerPicker("99");
        form.超级按钮选择仓库.click();
        EXPECT_EQ(3, form.库房组合框.count());
        // A double click on the header row or on a column without a pick does nothing.
        const std::size_t modals = platform::shownModals().size();
        grid.setFocusCell(0, partColumn("MC"));
        form.onWorkOrderPartsGridDoubleClick();
        EXPECT_EQ(modals, platform::shownModals().size());
    });
}

// The question, its refusal of a negative number and a cancel are the document windows' own and
// tested there; here the order's key and panel.
TEST_F(WorkOrderGrids, TheHeaderColumnCountIsKeptUnderTheOpenModeAndKindAndTakesEffectAtOnce)
{
    openNewOrder(0, [&](WorkOrderForm& form) {
        for (const char* answer : {"3", "0"}) {
            platform::scriptedModalSteps().push_back([answer](forms::Window& box) {
                EXPECT_EQ("单据头排列", box.caption());
                box.findAs<forms::EditBox>("编辑框_输入")->setText(answer);
                box.findAs<forms::Button>("按钮_确定")->click();
            });
            platform::scriptedMenuChoices().push_back("单据列设置");
            form.菜单单据.popup();
            EXPECT_EQ(std::stoi(answer), workOrderHeaderPanel.columnsPerRow());
            EXPECT_EQ(answer, platform::getPrivateProfileString("单据头排列", "01", "<none>", sysIniPath));
            if (*answer == '3') form.savePng(renderingPath("header-three-columns"));
        }
    });
    EXPECT_TRUE(platform::shownMessages().empty());
    // The next window lays its header out by the stored count.
    openNewOrder(0, [&](WorkOrderForm&) { EXPECT_EQ(0, workOrderHeaderPanel.columnsPerRow()); });
}

TEST_F(WorkOrderGrids, ANewOrderHasNoPartsMenuASavedOneOffersItsDocuments)
{
    openNewOrder(0, [&](WorkOrderForm& form) {
        form.高级选择夹返馈.clickItem(2);
        clickCell(form.高级表格配件, 1, partColumn("MC"), Qt::RightButton);
        EXPECT_TRUE(platform::shownModals().empty());
    });
    closeOwnedWindows();
    forms::pumpEvents();
    storeOrder("4", {"12"});
    openStoredOrder("41", [&](WorkOrderForm& form) {
        form.高级选择夹返馈.clickItem(2);
        clickCell(form.高级表格配件, 1, partColumn("MC"), Qt::RightButton);
        EXPECT_EQ(Texts{"配件右键"}, modalNames());
        EXPECT_EQ((Texts{"借件单", "还件单", "-", "缺件申请单", "-", "导入借件单配件"}), form.配件右键.itemNames());
    });
}

TEST_F(WorkOrderGrids, ALoanDocumentOpensPrefilledFromTheOrderAndAfterwardsAsSaved)
{
    storeOrder("3", {"12", "15"});
    // The loan takes the parts from the main warehouse.
    run("insert into pjkc (KFID,PJID,Qty,JJSL,Price) values ('1','12',3,0,800),('1','15',3,0,10)");
    openStoredOrder("41", [&](WorkOrderForm& form) {
        form.高级选择夹返馈.clickItem(2);
        ASSERT_EQ(0, form.库房组合框.currentIndex());
        EXPECT_EQ((Texts{"7"}), column(form.高级表格维修员, form.高级表格维修员.colCount() - 1));

        std::string prefill;
        bool saved = false;
        platform::scriptedModalSteps().push_back([&](forms::Window& window) {
            auto* loan = dynamic_cast<GenericDocumentForm*>(&window);
            ASSERT_NE(nullptr, loan);
            prefill = loan->doc.prefill;
            EXPECT_EQ("15", documentKindId);
            EXPECT_EQ("", documentId);
            EXPECT_EQ("WX-0041", testsupport::documentState().header.get("GDBH"));
            EXPECT_EQ("3", testsupport::documentState().header.get("TOKFID"));
            EXPECT_EQ((Texts{"12", "15", ""}), column(loan->高级表格配件, loan->高级表格配件.colCount() - 1));
            loan->savePng(renderingPath("loan-document-prefilled"));
            // The operator lends one of each and saves.
            const int quantity = documentGridColumn(testsupport::documentState().gridColumns, "SL");
            for (int r = 1; r <= 2; ++r) loan->高级表格配件.setCellText(r, quantity, "1");
            for (const auto& ref : testsupport::documentState().toolbarButtons)
                if (forms::SuperBtn* b = ref.get(); b && b->tag == "save") QTest::mouseClick(b->widget(), Qt::LeftButton, {}, QPoint(5, 5));
            saved = true;
        });
        clickCell(form.高级表格配件, 1, partColumn("MC"), Qt::RightButton);
        platform::scriptedMenuChoices().push_back("借件单");
        clickCell(form.高级表格配件, 1, partColumn("MC"), Qt::RightButton);
        ASSERT_TRUE(saved);
        EXPECT_TRUE(platform::shownMessages().empty()) << platform::shownMessages().front().text;
    });
    // What the loan document holds, read back by SQL from the file.
    ASSERT_EQ("1", count("wxsj", "KID = '15'"));
    const std::string loan = scalar("select ID from wxsj where KID = '15'");
    EXPECT_EQ("41|WX-0041|3", stored("select GDID || '|' || GDBH || '|' || TOKFID from wxsj where ID = " + loan));
    // Each part leaves the main warehouse and enters the repairer's store.
    EXPECT_EQ("12:1:-1,12:3:1,15:1:-1,15:3:1",
              stored("select group_concat(x) from (select PJID || ':' || KFID || ':' || printf('%g', SL) as x from wxmx where DJID = '" +
                     loan + "' order by PJID, KFID)"));
    EXPECT_EQ("", documentPrefill) << "the document window empties its prefill when it goes";
    // The lines into the store are marked "DB"; the lent parts are those of the lines out.
    EXPECT_EQ("|12|15", loanedPartIds("41"));

    // The second time the saved loan opens, not a new one.
    openStoredOrder("41", [&](WorkOrderForm& form) {
        std::string opened;
        platform::scriptedModalSteps().push_back([&](forms::Window&) { opened = documentKindId + ":" + documentId; });
        platform::scriptedMenuChoices().push_back("借件单");
        form.高级选择夹返馈.clickItem(2);
        clickCell(form.高级表格配件, 1, partColumn("MC"), Qt::RightButton);
        EXPECT_EQ("15:" + loan, opened);
    });
    EXPECT_EQ("1", count("wxsj", "KID = '15'"));
}

TEST_F(WorkOrderGrids, ReturnAndMissingPartsDocumentsNeverTakeTheWarehouseAndNeedTheirRight)
{
    storeOrder("3", {"12"});
    openStoredOrder("41", [&](WorkOrderForm& form) {
        form.高级选择夹返馈.clickItem(2);
        for (const char* item : {"还件单", "缺件申请单"}) {
            SCOPED_TRACE(item);
            std::string prefill, kind;
            platform::scriptedModalSteps().push_back([&](forms::Window& window) {
                prefill = dynamic_cast<GenericDocumentForm&>(window).doc.prefill;
                kind = documentKindId;
            });
            platform::scriptedMenuChoices().push_back(item);
            clickCell(form.高级表格配件, 1, partColumn("MC"), Qt::RightButton);
            EXPECT_EQ(std::string(item) == "还件单" ? "16" : "31", kind);
            EXPECT_EQ(std::string::npos, prefill.find("TOKFID"));
            EXPECT_NE(std::string::npos, prefill.find("\"PJIDS\":\",12\""));
            EXPECT_NE(std::string::npos, prefill.find("\"YJYGID\":\"7\""));
        }

        // Without the kind's right nothing opens.
        currentOperatorRow.set("ID", "4");
        currentOperatorRow.set("QX", "#9133101=0#0000=1#");
        const std::size_t modals = platform::shownModals().size();
        platform::scriptedMenuChoices().push_back("缺件申请单");
        clickCell(form.高级表格配件, 1, partColumn("MC"), Qt::RightButton);
        EXPECT_EQ(modals + 1, platform::shownModals().size()) << "only the menu";
        ASSERT_FALSE(platform::shownMessages().empty());
        EXPECT_EQ(kModuleRefusedText, platform::shownMessages().back().text);
    });
}

TEST_F(WorkOrderGrids, LentPartsComeIntoTheOrderOnce)
{
    storeOrder("3", {"12"});
    run("insert into wxsj (ID,KID,BH,GDID,GDBH) values (60,'15','JC-1','41','WX-0041'),(61,'15','JC-2','42','WX-0042')");
    run("insert into wxmx (DJID,GDID,KID,PJID,ZT,SL) values (60,'41','15','15','',-1),(60,'41','15','16','',-1),"
        "(60,'41','15','12','',-1),(60,'41','15','15','已还',-1),(61,'42','15','16','',-1)");
    openStoredOrder("41", [&](WorkOrderForm& form) {
        form.高级选择夹返馈.clickItem(2);
        forms::EGrid& grid = form.高级表格配件;
        platform::scriptedMenuChoices().push_back("导入借件单配件");
        clickCell(grid, 1, partColumn("MC"), Qt::RightButton);
        EXPECT_EQ((Texts{"12", "15", "16", ""}), column(grid, grid.colCount() - 1));
        EXPECT_EQ((Texts{"用户结算", "用户结算", "用户结算", ""}), column(grid, partColumn("ZT")));
        EXPECT_EQ((Texts{"数据不能重复加入，已过滤重复信息：1 条"}),
                  [] { Texts t; for (const auto& m : platform::shownMessages()) t.push_back(m.text); return t; }());

        platform::clearShownMessages();
        platform::scriptedMenuChoices().push_back("导入借件单配件");
        clickCell(grid, 1, partColumn("MC"), Qt::RightButton);
        EXPECT_EQ((Texts{"12", "15", "16", ""}), column(grid, grid.colCount() - 1));
        ASSERT_EQ(1u, platform::shownMessages().size());
        EXPECT_EQ("数据不能重复加入，已过滤重复信息：3 条", platform::shownMessages()[0].text);
    });
}

}  // namespace
