#pragma once
// The money reports' shop: two stores, two partners, documents of several kinds with receipt and
// payment lines on the cash (2) and bank (4) accounts, a zero line, an unaudited order, a stamp
// just past the end of the range and two opening-balance lines; and the report windows' print,
// export and document-opening captured.
#include "reportsfixture.h"

#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "platform/forms/inputs.h"
#include "platform/forms/superbtn.h"
#include "support/renderingcheck.h"

#include <memory>

class MoneyReportsTest : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        run("insert or replace into mdxx (ID, BH, MC) values (1, 'MD-1', '总店'), (2, 'MD-2', '二店')");
        run("insert into khsj (ID, BH, MC) values (10, 'K10', '客户甲'), (11, 'K11', '厂家乙')");
        run("insert into wxsj (ID, KID, BH, DWID, RQ, SH, SHRQ, HJJE, CJHJ, ZHID, MDID, BZ) values "
            "(1, '3', 'XS-001', '10', '2026-12-01 09:00', '3', '2026-12-02 10:00', 100, 0, '2', '1', '两笔收款'),"
            "(2, '3', 'XS-002', '10', '2026-12-01 15:00', '3', '2026-12-01 16:00', 50, NULL, '2', '1', '未收'),"
            "(3, '21', 'ZC-003', '', '2026-12-03 10:00', '3', '2026-12-03 11:00', -30, 0, '4', '2', '支出'),"
            "(4, '2', 'JH-004', '11', '2026-12-03 12:00', '3', '2026-12-04 08:00', -80, 0, '2', '2', '退货'),"
            "(5, '1', 'WX-005', '10', '2026-12-05 10:00', '1', NULL, 70, 0, '2', '1', '未审'),"
            "(6, '3', 'XS-006', '10', '2026-12-14 08:00', '3', '2026-12-14 23:59:30', 9, 0, '2', '1', '过界'),"
            "(7, '3', 'XS-007', '10', '2026-12-14 08:00', '3', '2026-12-14 23:59', 11, 0, '2', '1', '末刻'),"
            "(8, '25', 'QC-008', '10', '2021-12-31 12:00', '3', '2021-12-31 12:00', 0, 0, '2', '1', '期初')");
        run("insert into sfkmx (ID, DJID, DWID, RQ, JE, ZHID, MDID, KID) values "
            "(1, '1', '10', '2026-12-02', 60, '2', '1', '3'), (2, '1', '10', '2026-12-02', 40, '4', '1', '3'),"
            "(3, '1', '10', '2026-12-02', 0, '2', '1', '3'), (4, '3', '', '2026-12-03', -30, '4', '2', '21'),"
            "(5, '4', '11', '2026-12-04', 5, '2', '2', '2'), (6, '5', '10', '2026-12-05', 70, '2', '1', '1'),"
            "(7, '6', '10', '2026-12-14', 9, '2', '1', '3'), (8, '7', '10', '2026-12-14', 11, '2', '1', '3'),"
            "(9, '8', '10', '2021-12-31', 1000, '2', '1', '25'), (10, '8', '10', '2021-12-31', 500, '4', '2', '25')");
    }
    void TearDown() override
    {
        closeOwnedWindows();
        forms::pumpEvents();
        ReportsTest::TearDown();
    }

    template <class Form>
    static std::unique_ptr<Form> openForm()
    {
        auto f = std::make_unique<Form>();
        f->load();
        forms::pumpEvents();
        return f;
    }
    // The entry of the box with this text chosen as the operator would.
    static void chooseText(forms::ComboBox& box, const std::string& text)
    {
        for (int i = 0; i < box.count(); ++i)
            if (box.itemText(i) == text) return box.choose(i);
        ADD_FAILURE() << "no entry " << text;
    }
    // The date column chosen through the button's pop-up list.
    static void chooseDateColumn(forms::SuperBtn& button, forms::QTip& tip, const std::string& code)
    {
        clickButton(button);
        clickLink(tip, code);
    }
    // The grid's last row: its cells, and whether every cell is drawn red.
    static bool lastRowRed(const forms::EGrid& g)
    {
        for (int c = 0; c < g.colCount(); ++c)
            if (g.cellTextColour(g.rowCount() - 1, c) != 0x0000FF) return false;
        return true;
    }
    // The window and document ID a double-click on the row opened; "" when none opened.
    std::string openedBy(forms::EGrid& grid, int row, int col)
    {
        std::string opened;
        registerWindow("GenericDocumentForm", [&opened](const WindowRequest&) {
            opened = "GenericDocumentForm " + documentId;
            return std::make_unique<forms::Window>("Opened", 100, 100);
        });
        registerWindow("IncomeExpenseForm", [&opened](const WindowRequest&) {
            opened = "IncomeExpenseForm " + incomeExpenseDocumentId;
            return std::make_unique<forms::Window>("Opened", 100, 100);
        });
        registerWindow("WorkOrderForm", [&opened](const WindowRequest&) {
            opened = "WorkOrderForm " + workOrderId;
            return std::make_unique<forms::Window>("Opened", 100, 100);
        });
        whenModal([](forms::Window& w) { w.close(); });
        testsupport::doubleClickCell(grid, row, col);
        platform::scriptedModalSteps().clear();
        closeOwnedWindows();
        forms::pumpEvents();
        return opened;
    }
    // 打印 hands the grid to the print window; 导出 writes the workbook the operator names.
    std::vector<testsupport::ReadSheet> printAndExport(forms::SuperBtn& print, forms::SuperBtn& exportButton, forms::EGrid& grid,
                                                       const std::string& file)
    {
        forms::EGrid* printed = nullptr;
        recordGridPrint(printed);
        whenModal([](forms::Window& w) { w.close(); });
        clickButton(print);
        platform::scriptedModalSteps().clear();
        EXPECT_EQ(&grid, printed);
        platform::scriptedFileChoices().push_back(dir.gbkPath() + "\\" + file);
        clickButton(exportButton);
        return testsupport::readWorkbookIndependently(dir.file(file));
    }
    void render(forms::Window& f, const std::string& name, forms::Control& grid)
    {
        f.setOuterSize(1100, 500);
        forms::pumpEvents();
        const std::string path = renderingPath(name);
        ASSERT_TRUE(f.savePng(path));
        const QImage shown = testsupport::readRendering(path);
        EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(f.widget(), grid.widget())), 300) << name;
    }
};
