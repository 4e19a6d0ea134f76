#pragma once
// The manufacturer settlement window on a copy of the new database with a salesman, two
// manufacturers and their repair orders added; the work-order picker and the grid print are
// stand-ins reached through the registry, as the window reaches them.
#include "../financefixture.h"

#include "common/dialogs/messagebox.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/picker/pickerform.h"
#include "data/rights.h"
#include "data/systemsettings.h"
#include "finance/manufacturersettlementform.h"
#include "platform/ini.h"
#include "support/gridinput.h"
#include "support/renderingcheck.h"
#include "support/testsupport.h"

#include <QHeaderView>
#include <QTableView>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace settlementwindow {

class SettlementTest : public FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        currentOperatorRow.set("QX", "#0000=1#");
        currentOperatorName = "管理员";
        currentOperatorId = "7";
        currentStoreId = "1";
        systemSettings.setSettlementOrderState("已结");
        run("insert into ygsj (ID, BH, MC, YWY, XS, MDID) values (7, 'YG-7', '王业务', '真', '假', '1')");
        run("insert into khsj (ID, BH, MC, YE, CJBZ) values (21, 'DW-21', '美的厂家', 0, '真'), (22, 'DW-22', '格力厂家', 0, '真')");
        // 101: inspection billed to the maker, other fee, two maker part lines and a customer one,
        // three maker service lines and a customer one (fees 20, 5, 50, 30); 102: inspection not
        // billed, no other fee, maker parts summing to -45; 103: only an other fee of 100.
        run("insert into wxsj (ID, BH, KID, JSDWID, CPBH, DJLX, BXKH, DQPP, DQXH, JH1, JH2, KHXM, GDDH, LXDZ, WGRQ, JCF, JCFJSLX, QTF, "
            "SH, JSBH, HHZT) values "
            "(101, 'WX-101', '1', '21', 'CP-1', '保内', 'K-1', '美的', 'KFR-35', 'A1', 'B1', '张三', '555-1', '北路1号', '2026-12-01', 20, '真', 5, '', '', '已完工'),"
            "(102, 'WX-102', '1', '21', 'CP-2', '保内', 'K-2', '美的', 'BCD-2', 'A2', 'B2', '李四', '555-2', '北路2号', '2026-12-02', 20, '假', NULL, '', '', '已完工'),"
            "(103, 'WX-103', '1', '21', 'CP-3', '保外', 'K-3', '美的', 'XQB-3', 'A3', 'B3', '王五', '555-3', '北路3号', '2026-12-03', 0, '', 100, '', '', '已完工'),"
            "(104, 'WX-104', '1', '22', 'CP-4', '保内', 'K-4', '格力', 'KF-4', 'A4', 'B4', '赵六', '555-4', '北路4号', '2026-12-04', 0, '', 8, '', '', '已完工')");
        run("insert into wxmx (DJID, ZT, JE, SL) values ('101', '厂家结算', 30, -1), ('101', '厂家结算', 20, -1), ('101', '', 99, -1), "
            "('102', '厂家结算', -45, -1)");
        run("insert into wxfwxm (DJID, FWJE, JSLX) values ('101', 10, '厂家结算'), ('101', 10, '厂家结算'), ('101', 10, '厂家结算'), "
            "('101', 50, '客户')");
        registerWindow("WorkOrderPickerForm", [](const WindowRequest& r) {
            pickerTag = r.tag;
            pickerFilterSeen = orderPickerFilter;
            pickerPartnerSeen = orderPickerPartnerId;
            return std::make_unique<forms::Window>("WorkOrderPickerForm", 300, 200, "WorkOrderPickerForm");
        });
    }

    static inline std::string pickerTag, pickerFilterSeen, pickerPartnerSeen;

    std::unique_ptr<ManufacturerSettlementForm> open(const std::string& id = std::string())
    {
        settlementKindId = "8";
        settlementDocumentId = id;
        auto f = std::make_unique<ManufacturerSettlementForm>();
        f->load();
        forms::pumpEvents();
        return f;
    }

    static void chooseManufacturer(ManufacturerSettlementForm& f, const std::string& id)
    {
        whenModal([id](forms::Window& w) {
            pickerResultIds = id;
            w.close();
        });
        clickButton(f.客户选择超级按钮);
    }
    static void chooseIn(forms::ComboBox& box, int data)
    {
        for (int i = 0; i < box.count(); ++i)
            if (box.itemData(i) == data) box.choose(i);
        forms::pumpEvents();
    }
    // The picker answers these IDs to a double click on the row's 编号 cell.
    static void pickOrders(ManufacturerSettlementForm& f, int row, const std::string& ids, int col = 1)
    {
        whenModal([ids](forms::Window& w) {
            orderPickerResult = ids;
            w.close();
        });
        testsupport::doubleClickCell(f.高级表格1, row, col);
    }
    // Manufacturer 21, salesman 7 and the three orders of 21 picked on row 1.
    static void fillSettlement(ManufacturerSettlementForm& f)
    {
        chooseManufacturer(f, "21");
        chooseIn(f.经手人组合框, 7);
        pickOrders(f, 1, "103#101#102");
    }
    static std::vector<std::string> column(const forms::EGrid& g, int c)
    {
        std::vector<std::string> out;
        for (int r = 1; r < g.rowCount(); ++r)
            if (!g.cellText(r, c).empty()) out.push_back(g.cellText(r, c));
        return out;
    }
    static std::vector<std::string> row(const forms::EGrid& g, int r)
    {
        std::vector<std::string> out;
        for (int c = 0; c < g.colCount(); ++c) out.push_back(g.cellText(r, c));
        return out;
    }
    static void clickTag(ManufacturerSettlementForm& f, const std::string& tag)
    {
        forms::SuperBtn* b = f.toolbarButton(tag);
        ASSERT_NE(nullptr, b) << tag;
        QTest::mouseClick(b->widget(), Qt::LeftButton, {}, QPoint(5, 5));
        forms::pumpEvents();
    }
    static void clickHeader(ManufacturerSettlementForm& f, int c)
    {
        QHeaderView* header = testsupport::gridView(f.高级表格1)->horizontalHeader();
        const int x = header->sectionViewportPosition(c) + header->sectionSize(c) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        forms::pumpEvents();
    }
    // A menu item chosen from the pop-up of a toolbar button.
    static void chooseFromTool(ManufacturerSettlementForm& f, const std::string& tag, const std::string& item)
    {
        platform::scriptedMenuChoices().push_back(item);
        clickTag(f, tag);
    }
    static std::string iconvToUtf8(const std::string& path) { return testsupport::gbkFileAsUtf8(path); }
    std::string balanceAgainstPostings(const std::string& partner)
    {
        return sqliteTool("select (select YE from khsj where ID=" + partner + ") - (select ifnull(sum(JE),0) from djfygl where DWID='" +
                          partner + "' and ZHID='19') + (select ifnull(sum(JE),0) from djfygl where DWID='" + partner +
                          "' and ZHID='101')");
    }
};

}  // namespace settlementwindow
