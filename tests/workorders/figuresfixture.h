/*
 * Stands up the grids, boxes and panels that a work order's figures live in, so that a test can
 * fill them and run the computation on real controls. SetUp prepares the database, holds the
 * clock, loads the window, gives the grids their columns and attaches the three panels, and it has
 * to run before the row and field helpers are used. Those helpers write cells and field texts, and
 * recompute() hands the whole set to recomputeWorkOrderFigures through the bundle that view()
 * builds. The clock override lives outside the fixture object, so TearDown has to undo it.
 */
#pragma once
// The controls that hold a work order's figures, on a window of their own: the services, parts,
// other-fees and repairers grids, the subtotal boxes, the two check boxes, the warehouse box, the
// balloon and the three field panels, on a copy of the blank database with the clock held at
// 15 March 2024 10:30.
#include "common/dates.h"
#include "common/fieldpanel/fieldpanel.h"
#include "common/layouts/kinddefinitions.h"
#include "data/tables/freshdb.h"
#include "documents/documentgrid.h"
#include "platform/datetime.h"
#include "platform/forms/app.h"
#include "platform/forms/controls.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/window.h"
#include "workorders/workorderfees.h"

#include <cstdio>
#include <string>
#include <vector>

namespace figurestest {

// Header, feedback and finance fields that the figures, commissions and the date rule read.
inline const char* const kHeaderLayout =
    "{H:{BH:{c:'维修单号',w:150},DJLX:{c:'单据类型',w:150,t:0},XXLY:{c:'信息来源',w:150,t:0},"
    "HHZT:{c:'工单状态',w:150,t:0},DWID:{c:'客户名称',w:150},GDDH:{c:'电话1',w:150},YDDH:{c:'电话2',w:150},"
    "DQPP:{c:'品牌',w:150,t:2},DQLB:{c:'类别',w:150,t:2},JH1:{c:'机号1',w:150},BX:{c:'保修',w:150,t:0},"
    "RQ:{c:'接机日期',w:150,t:7},PGRQ:{c:'派工日期',w:150,t:7},YYRQ:{c:'预约日期',w:150,t:7},"
    "GJRQ:{c:'购买时间',w:150,t:6}}}";
// HJJE and JCF are fields of this layout and of the finance one, so a test has to name the panel
// whose charge it means.
inline const char* const kFeedbackLayout =
    "{F:{CLJG:{c:'处理结果',w:150},WGRQ:{c:'完工日期',w:150,t:7},HJJE:{c:'收费金额',w:150},"
    "JCF:{c:'检查费',w:150},ZDY1:{c:'自定义1',w:150},ZDY2:{c:'自定义2',w:150}}}";
// The section is called H, as in the header layout. The two do not clash, because each layout is
// attached to a panel of its own.
inline const char* const kFinanceLayout =
    "{H:{YHHJ:{c:'用户合计',w:150},CJHJ:{c:'厂家合计',w:150},HJJE:{c:'收费金额',w:150},"
    "JCF:{c:'检查费',w:150},CLF:{c:'材料费',w:150}}}";

// Each member is a reference to a control that add() creates on the base window, which C++
// constructs before the members. The references are good only as long as this window exists.
struct FiguresWindow : forms::Window {
    forms::EGrid& services = add<forms::EGrid>("高级表格服务", 10, 10, 400, 120);
    forms::EGrid& parts = add<forms::EGrid>("高级表格配件", 10, 140, 600, 120);
    forms::EGrid& otherFees = add<forms::EGrid>("高级表格其它费", 10, 270, 400, 100);
    forms::EGrid& repairers = add<forms::EGrid>("高级表格维修员", 420, 10, 300, 120);
    forms::EditBox& servicesTotal = add<forms::EditBox>("编辑框服务项目合计", 620, 140, 80, 22);
    forms::EditBox& partsTotal = add<forms::EditBox>("编辑框配件合计", 620, 170, 80, 22);
    forms::EditBox& otherFeesTotal = add<forms::EditBox>("编辑框其它费合计", 620, 200, 80, 22);
    forms::CheckBox& inspectionFeeMode = add<forms::CheckBox>("选择框检查费结算方式", 620, 230, 100, 22);
    forms::CheckBox& autoCommission = add<forms::CheckBox>("选择框_自动提成", 620, 260, 120, 22);
    forms::ComboBox& warehouses = add<forms::ComboBox>("库房组合框", 620, 290, 120, 22);
    forms::QTip& balloon = add<forms::QTip>("气球提示框1", 0, 0, 0, 0);
    forms::DrawPanel& headerCanvas = add<forms::DrawPanel>("画板1", 10, 380, 700, 200);
    forms::EditBox& headerEditor = add<forms::EditBox>("编辑框1", 0, 0, 100, 22);
    forms::DrawPanel& feedbackCanvas = add<forms::DrawPanel>("画板2", 10, 590, 700, 100);
    forms::EditBox& feedbackEditor = add<forms::EditBox>("编辑框2", 0, 0, 100, 22);
    forms::DrawPanel& financeCanvas = add<forms::DrawPanel>("画板财务", 720, 380, 300, 200);
    forms::EditBox& financeEditor = add<forms::EditBox>("编辑框财务", 0, 0, 100, 22);

    // The size leaves room for the outermost controls: the finance canvas ends at 720 + 300 = 1020
    // across and the feedback canvas at 590 + 100 = 690 down.
    FiguresWindow() : forms::Window("FiguresTest", 1040, 720, "工单费用") {}
};

class FiguresTest : public FreshDbTest {
protected:
    // A derived fixture that overrides this must call it first, as its own rows and fields need
    // the database and the attached panels.
    void SetUp() override
    {
        forms::ensureApplication();
        FreshDbTest::SetUp();
        platform::setClockForTesting([] { return platform::makeDateTime(2024, 3, 15, 10, 30, 0); });
        getCurrentDateTime();
        window.load();
        // The order of the captions fixes the column numbers that addService and addRepairer rely
        // on. In the services grid the settlement is column 3, the fee 4 and the ID 6, so a
        // caption moved here means a change there too.
        setColumns(window.services, {"No", "编号", "服务名称", "结算方式", "服务费", "备注", "ID"});
        setColumns(window.otherFees, {"No", "费用名称", "金额", "结算方式", "ID"});
        setColumns(window.repairers, {"工号", "姓名", "提成", "其它提成", "ID"});
        // The parts grid takes its columns from the kind definition template. The returned list is
        // kept because partCol looks keys up in it and the view passes it on.
        partColumns = buildDocumentGrid(window.parts, kindDefinitionTemplate());
        header.attach(window.headerCanvas, window.headerEditor, kHeaderLayout, "H");
        feedback.attach(window.feedbackCanvas, window.feedbackEditor, kFeedbackLayout, "F");
        finance.attach(window.financeCanvas, window.financeEditor, kFinanceLayout, "H");
        for (FieldPanel* p : {&header, &feedback, &finance}) p->arrange(10, 10, 24, 3);
        window.warehouses.addItem("总仓库", 1);
        window.warehouses.setCurrentIndex(0);
    }
    void TearDown() override
    {
        // An empty function takes the fixed clock away again, so that later tests in the same
        // process do not run at its time. Pending events are handled next, while the window and
        // the database are still there.
        platform::setClockForTesting({});
        forms::pumpEvents();
        FreshDbTest::TearDown();
    }

    // The single row left is the caption row 0, so data rows start at 1.
    static void setColumns(forms::EGrid& grid, const std::vector<std::string>& captions)
    {
        grid.setColCount(static_cast<int>(captions.size()));
        grid.setRowCount(1);
        for (std::size_t c = 0; c < captions.size(); ++c) grid.setCellText(0, static_cast<int>(c), captions[c]);
    }
    // Appends a data row with the cells given from column 0 on.
    static int addRow(forms::EGrid& grid, const std::vector<std::string>& cells)
    {
        // The count before growing is the index of the new row: with only the captions present it
        // is 1. Fewer cells than columns leave the rest of the row unwritten.
        const int row = grid.rowCount();
        grid.setRowCount(row + 1);
        for (std::size_t c = 0; c < cells.size(); ++c) grid.setCellText(row, static_cast<int>(c), cells[c]);
        return row;
    }
    int partCol(const std::string& key) const { return documentGridColumn(partColumns, key); }
    // A part line: the part ID in the last column, quantity, price, amount and settlement type.
    int addPart(const std::string& partId, const std::string& quantity, const std::string& price,
                const std::string& amount, const std::string& settlement)
    {
        // The row starts blank and is filled by key, since the column positions depend on the
        // template. Only the ID goes by position, in the last column.
        const int row = addRow(window.parts, {});
        window.parts.setCellText(row, partCol("SL"), quantity);
        window.parts.setCellText(row, partCol("DJ"), price);
        window.parts.setCellText(row, partCol("JE"), amount);
        window.parts.setCellText(row, partCol("ZT"), settlement);
        window.parts.setCellText(row, window.parts.colCount() - 1, partId);
        return row;
    }
    void addService(const std::string& id, const std::string& settlement, const std::string& fee)
    {
        addRow(window.services, {"", "", "", settlement, fee, "", id});
    }
    void addRepairer(const std::string& id, const std::string& commission = std::string())
    {
        addRow(window.repairers, {"", "", commission, "", id});
    }

    static void setField(FieldPanel& panel, const std::string& key, const std::string& text)
    {
        panel.setFieldText(panel.findField(key), text);
    }
    static std::string field(const FieldPanel& panel, const std::string& key)
    {
        return panel.getFieldText(panel.findField(key));
    }
    // Opens the field's in-place editor as a click in its box does.
    static void openField(FieldPanel& panel, const std::string& key)
    {
        int left = 0, top = 0, width = 0, height = 0;
        // The options text starts with the box as left, top, width, height. From "10,10,150,24"
        // the click lands in the middle, at 85, 22. A text that does not parse leaves the zeros
        // and so clicks at 0, 0.
        std::sscanf(panel.getFieldOptions(panel.findField(key)).c_str(), "%d,%d,%d,%d", &left, &top, &width, &height);
        panel.beginFieldEdit(left + width / 2, top + height / 2);
    }

    WorkOrderFigureView view()
    {
        // The values are matched to the struct by position. The three subtotal boxes share one
        // type, as do the three panels, so two of them swapped would still compile and put figures
        // in the wrong place.
        return WorkOrderFigureView{window.services,       window.parts,          window.otherFees,
                                   window.repairers,      window.servicesTotal,  window.partsTotal,
                                   window.otherFeesTotal, window.inspectionFeeMode, window.autoCommission,
                                   window.warehouses,     window.balloon,        header,
                                   feedback,              finance,               partColumns,
                                   chargesInFeedback,     auditState};
    }
    // The view is built anew on each call, so a test may change chargesInFeedback or auditState
    // between two calls.
    void recompute() { recomputeWorkOrderFigures(view()); }

    // The window is declared before the panels and therefore destroyed after them, so the canvases
    // and editors they are attached to outlive them.
    FiguresWindow window;
    FieldPanel header;
    FieldPanel feedback;
    FieldPanel finance;
    RecordList partColumns;
    int chargesInFeedback = 0;
    std::string auditState;
};

}  // namespace figurestest
