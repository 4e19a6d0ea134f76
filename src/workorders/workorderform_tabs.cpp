// WorkOrderForm's two tab controls, filled when the operator turns to a page, and the change
// summary with the question asked before an edited order is closed.
#include "workorders/workorderform.h"

#include <cmath>

#include "common/dialogs/messagebox.h"
#include "common/fieldpanel/fieldpanel.h"
#include "common/modules/windowinputs.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "documents/engineparts.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "workorders/changesummary.h"
#include "workorders/documentpictures.h"
#include "workorders/workordermodel.h"

namespace {

// Pages of 高级选择夹返馈; the indexes must match the order of its tabs.
constexpr int kDispatchPage = 5, kFinancePage = 6, kPicturesPage = 7;
// Pages of 高级选择夹1, whose index 2 is the staff page.
constexpr int kContactCardsPage = 0, kMissingPartsPage = 1;

void addColumns(forms::ListView& list, std::initializer_list<std::pair<const char*, int>> columns)
{
    // Appends to the columns already there, so the caller clears the list's columns first.
    for (const auto& [caption, width] : columns) list.addColumn(caption, width);
}

// One item of the list with its further cells.
void addListItem(forms::ListView& list, int value, std::initializer_list<std::string> cells)
{
    // At least one cell is required, as the first is read before any check. It becomes the item's
    // own text and the rest go to columns 1 onward: cells "1", "a", "b" put "a" in column 1 and
    // "b" in column 2.
    auto cell = cells.begin();
    const int item = list.addItem(*cell, value);
    for (int column = 1; ++cell != cells.end(); ++column) list.setItemText(item, column, *cell);
}

}  // namespace

// Fills only the page now in front. It also runs while the form is being created, before the order
// is loaded, and from relistOrderPictures.
void WorkOrderForm::onFeedbackTab()
{
    switch (高级选择夹返馈.currentItem()) {
    case kDispatchPage: {
        const std::string store = workOrderHeader.get("PDBMID");
        // Without a store id above zero the label is emptied, so it does not keep the text of an
        // order shown earlier. The receiver's label below works the same way.
        标签派单.setText(isAboveZero(store) ? "于：" + workOrderHeader.get("PDRQ") + " 派单到：" +
                                                  genericTables.lookupValue("mdxx", "MC", "ID =" + quoteSql(store))
                                            : std::string());
        const std::string receiver = workOrderHeader.get("JDYID");
        标签接单.setText(isAboveZero(receiver) ? "于：" + workOrderHeader.get("JDRQ") + "  " +
                                                     genericTables.lookupValue("ygsj", "MC", "ID =" + quoteSql(receiver)) +
                                                     " 接收"
                                               : std::string());
        break;
    }
    case kFinancePage: {
        // A partner customer is proposed as the settlement unit each time the page opens.
        const std::string customer = workOrderHeaderPanel.getFieldId(workOrderHeaderPanel.findField("DWID"));
        const int unit = workOrderFinancePanel.findField("YHJSDWID");
        if (isAboveZero(customer) && unit > 0) {
            const RecordRow partner = documentTables.queryRow("select ID,MC from khsj where ID = " + quoteSql(customer));
            workOrderFinancePanel.setFieldText(unit, partner.get("MC"));
        }
        // Runs after the settlement unit is filled in, and the panel is laid out last, with the
        // new figures in place.
        recomputeWorkOrderTotals();
        workOrderFinancePanel.arrange();
        break;
    }
    case kPicturesPage:
        // The tag marks the strip as filled, so turning back to the page does not read the
        // pictures again until relistOrderPictures clears the mark.
        if (超级列表框图.tag != "1") {
            listDocumentPictures(超级列表框图, 画板图片, workOrderId, kWorkOrderPictureKind);
            超级列表框图.tag = "1";
        }
        break;
    default:
        break;
    }
}

void WorkOrderForm::relistOrderPictures()
{
    超级列表框图.clear();
    超级列表框图.tag.clear();
    // When another page is in front, clearing the tag is enough: the pictures are listed the next
    // time the operator turns to theirs.
    if (高级选择夹返馈.currentItem() == kPicturesPage) onFeedbackTab();
}

void WorkOrderForm::onCustomerHistoryTab()
{
    forms::showWaitCursor();
    forms::ListView& list = 超级列表框1;
    list.removeAllColumns();
    // This is the edit box attached to the header panel; it is hidden whichever page is being
    // filled.
    编辑框1.setVisible(false);
    switch (高级选择夹1.currentItem()) {
    case kMissingPartsPage: {
        编辑框员工搜索.setVisible(false);
        addColumns(list, {{"No", 30}, {"配件信息", 330}, {"状态", 70}, {"说明", 170}});
        // A new order has no id to look up, so the list stays empty under its columns. Leaving by
        // break and not by return lets the cursor be restored at the end.
        if (workOrderId.empty()) break;
        const RecordList rows = documentTables.queryList(
            // The part's ID and code, which the request line has columns of too.
            "select pjsj.ID as ID,pjsj.BH as BH,* from wxmx join pjsj on wxmx.PJID=pjsj.ID where GDID=" +
            quoteSql(workOrderId) +
            " and KID='31' order by ZT desc");
        if (const std::string error = genericTables.getLastError(); !error.empty()) {
            showMessageBox(error);
            break;
        }
        long long i = 0;
        for (const RecordRow& row : rows) {
            // Signs are dropped from both quantities, so only their sizes are compared. Requested
            // 3 and received 1 differ by 2 and show 待件; 3 and -3 show 已入库. The tolerance absorbs
            // rounding in the floating-point amounts.
            const double requested = std::fabs(engine::amount(row.view("XSL")));
            const double received = std::fabs(engine::amount(row.view("TYSL")));
            addListItem(list, static_cast<int>(row.getId()),
                        {std::to_string(++i),
                         "申请：" + row.get("MC") + "(" + row.get("BH") + ")【数量：" + engine::plainNumber(requested) + "】",
                         std::fabs(requested - received) <= engine::kTolerance ? "已入库" : "待件", row.get("SM")});
        }
        break;
    }
    case kContactCardsPage: {
        编辑框员工搜索.setVisible(false);
        addColumns(list, {{"No", 30}, {"显示内容", 190}, {"日期时间", 130}, {"类别", 80}, {"录入员", 80}});
        // Reads at most 100 contact cards of the order, so a longer history is cut off here.
        const RecordList rows =
            documentTables.queryList("select * from khlx where DJID = " + quoteSql(workOrderId) + " limit 0 , 100");
        long long i = 0;
        for (const RecordRow& row : rows)
            addListItem(list, static_cast<int>(row.getId()),
                        {std::to_string(++i), row.get("TZNR"), row.get("TZRQ"), row.get("LB"), row.get("ZDYG")});
        break;
    }
    default:
        // The staff search and the phone search fill it.
        break;
    }
    forms::restoreCursor();
}

// Compares what the window shows with the order's header record; an empty result means nothing was
// changed. Repairers are handed over as pairs of name and commission text, starting at row 1 to
// skip the captions.
std::string WorkOrderForm::collectWorkOrderChanges()
{
    WorkOrderShownValues shown{workOrderHeaderPanel, workOrderFeedbackPanel, workOrderFinancePanel, {}, 编辑框备注.text()};
    for (int r = 1; r < 高级表格维修员.rowCount(); ++r)
        shown.repairers.emplace_back(高级表格维修员.cellText(r, 1), 高级表格维修员.cellText(r, 2));
    return collectOrderChanges(workOrderHeader, shown);
}

bool WorkOrderForm::onWorkOrderCloseQuery()
{
    // created_ is still false when the form closes itself during creation for want of a document
    // kind or step data. No order has been loaded then, so it closes without comparing or asking.
    if (!created_ || collectWorkOrderChanges().empty()) return true;
    // Any answer but yes keeps the window open with the edits in place.
    return showMessageBox(kUnsavedChangesQuestion, 4) == kMessageYes;
}
