/*
 * Lists the orders behind one group of the repair statistics, batch by batch. Creation shows the
 * handed-over filter in the strip and starts a search; the search empties the grid, resets the
 * offset, builds the condition and loads the first batch. The next button loads further batches
 * with that same condition, so repairDetailCondition and repairDetailOffset belong together and
 * are renewed together. The filter itself is the shared repairDetailFilter, which has to be filled
 * before the window is created.
 */
#include "reports/repairdetailform.h"

#include "common/dates.h"
#include "common/dialogs/gridsetup.h"
#include "common/listwindow/storefilter.h"
#include "data/dbconnection.h"
#include "data/generictables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/datetime.h"
#include "platform/forms/app.h"
#include "platform/forms/placing.h"
#include "reports/orderdatestrip.h"
#include "reports/reportparts.h"
#include "reports/repairstatistics.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kRepairDetailWidth = 900, kRepairDetailHeight = 560, kRepairDetailTabHeight = 66;
constexpr int kRepairDetailNextHeight = 24;

// The store the detail keeps to: the handed-over one for an operator who may see every store,
// else the own store whatever was handed over, and nothing when it has no mdxx row.
std::string repairDetailStoreCondition(const std::string& store)
{
    return storeScopeCondition("MDID", operatorStoreScope(), store);
}

}  // namespace

RepairDetailForm::RepairDetailForm()
    : forms::Window("RepairDetailForm", kRepairDetailWidth, kRepairDetailHeight, "维修明细"),
      高级选择夹1(add<forms::PageControl>("高级选择夹1", 1, 1, kRepairDetailWidth - 2, kRepairDetailTabHeight)),
      标签_日期(forms::addLabel(*this, "标签_日期", 0, 0, 0, "接机日期")),
      日期框1(add<forms::DatePicker>("日期框1", 0, 0, 0, 0)),
      标签_至(forms::addLabel(*this, "标签_至", 0, 0, 0, "至")),
      日期框2(add<forms::DatePicker>("日期框2", 0, 0, 0, 0)),
      标签_门店(forms::addLabel(*this, "标签_门店", 0, 0, 0, "门店信息")),
      超级按钮统计_工单明细(add<forms::SuperBtn>("超级按钮统计_工单明细", 0, 0, 0, 0)),
      超级按钮导出_工单明细(add<forms::SuperBtn>("超级按钮导出_工单明细", 0, 0, 0, 0)),
      超级按钮打印_工单明细(add<forms::SuperBtn>("超级按钮打印_工单明细", 0, 0, 0, 0)),
      高级表格1(add<forms::EGrid>("高级表格1", 1, kRepairDetailTabHeight + 1, kRepairDetailWidth - 2,
                                   kRepairDetailHeight - kRepairDetailTabHeight - kRepairDetailNextHeight - 10)),
      超级按钮下页(add<forms::SuperBtn>("超级按钮下页", 4, kRepairDetailHeight - kRepairDetailNextHeight - 8, 80,
                                           kRepairDetailNextHeight))
{
    高级选择夹1.addItem("工单统计");
    高级选择夹1.setTabsFillRow(false);
    // The result is the left edge from which the three buttons are counted. The two null entries
    // stand where the statistics window passes its date chooser button and its store box; this
    // window has neither.
    const int buttons =
        reports::placeOrderDateStrip(高级选择夹1, {标签_日期, nullptr, 日期框1, 标签_至, 日期框2, 标签_门店, nullptr});
    reports::placeStripButton(高级选择夹1, 超级按钮统计_工单明细, buttons + 130, "统计", "点击统计数据");
    reports::placeStripButton(高级选择夹1, 超级按钮导出_工单明细, buttons + 196, "导出", "导出为Excel文档");
    reports::placeStripButton(高级选择夹1, 超级按钮打印_工单明细, buttons + 262, "打印", "打印数据");
    超级按钮下页.setCaption("下一页");
    // Stays off until a batch has shown that more orders follow.
    超级按钮下页.setEnabled(false);
    高级表格1.setEditable(false);

    using forms::Event;
    namespace ev = forms::ev;
    // The handlers have to return a number, so each calls its void method and gives 0 through the
    // comma operator.
    on(ev::Created, [this](const Event&) { return onRepairDetailCreated(), 0; });
    on(ev::Resized, [this](const Event&) { return layoutRepairDetailForm(), 0; });
    超级按钮统计_工单明细.on(ev::Clicked, [this](const Event&) { return searchRepairDetails(), 0; });
    超级按钮下页.on(ev::Clicked, [this](const Event&) { return loadRepairDetailPage(), 0; });
    reports::bindExportAndPrint(超级按钮导出_工单明细, 超级按钮打印_工单明细, 高级表格1);
}

RepairDetailForm::~RepairDetailForm() = default;

void RepairDetailForm::onRepairDetailCreated()
{
    // Ten widths and ten headings, in the order of the cells that loadRepairDetailPage writes from
    // column 0 on; a column added here needs its cell there.
    setupGridColumns(高级表格1, 22, 1, {40, 90, 90, 70, 90, 90, 90, 90, 90, 90},
                     {"No", "单号", "保修", "单据类型", "合计费", "材料费", "其它费", "检查费", "厂家本次结算", "用户本次结算"});
    const RepairDetailFilter& f = repairDetailFilter;
    标签_日期.setText(dateFieldCaption(f.dateField));
    日期框1.setValue(platform::textToDateTime(f.first));
    日期框2.setValue(platform::textToDateTime(f.last));
    // The store comes as text, and only a positive number is looked up: "3" shows that store's
    // name, while the "-1" handed over when no store was chosen leaves the label empty.
    标签_门店.setText(readNumber(f.store) > 1e-7 ? genericTables.lookupValue("mdxx", "MC", "ID = " + quoteSql(f.store))
                                                 : std::string());
    searchRepairDetails();
}

void RepairDetailForm::searchRepairDetails()
{
    高级表格1.setRowCount(1);
    // loadRepairDetailPage goes on from this offset, so without the reset a repeated search would
    // begin behind the orders already listed.
    repairDetailOffset = 0;
    repairDetailCondition =
        repairstats::detailCondition(repairDetailFilter, repairDetailStoreCondition(repairDetailFilter.store));
    loadRepairDetailPage();
}

void RepairDetailForm::loadRepairDetailPage()
{
    // After a failed read the button stays off: rows is then empty, and 0 > 0 is false further
    // down.
    超级按钮下页.setEnabled(false);
    forms::showWaitCursor();
    // The rows' cells straight from the engine's values, in the statement's column order.
    std::vector<std::vector<std::string>> rows;
    // Room for a full batch and the one order more that tells whether another batch follows.
    rows.reserve(repairstats::kDetailBatch + 1);
    const long long from = repairDetailOffset;
    const bool read = dbConnection.eachRow(
        repairstats::detailBatchStatement(repairDetailCondition, repairDetailFilter.dateField, repairDetailOffset),
        [&](const std::vector<std::string_view>& values) {
            // The running number goes on across batches: with an offset of 500 the first row gets
            // 500 + 0 + 1 = 501. As it is taken from the size of rows, the numbering starts over
            // by itself when rows is cleared in the middle of a read.
            rows.push_back(repairstats::detailRowCells(values, from + static_cast<long long>(rows.size()) + 1));
        },
        [&rows] { rows.clear(); });
    // A failed read lists nothing of what it read before the failure.
    if (!read) rows.clear();
    // With 501 orders read, 500 are shown and the button goes on; with 120 read, all 120 are shown
    // and it stays off.
    const std::size_t shown = std::min<std::size_t>(rows.size(), repairstats::kDetailBatch);
    // The 501st order only tells that another batch follows.
    超级按钮下页.setEnabled(rows.size() > shown);
    const int first = appendGridRows(高级表格1, static_cast<int>(shown));
    for (std::size_t i = 0; i < shown; ++i) 高级表格1.setRowTexts(first + static_cast<int>(i), 0, rows[i]);
    // Only the shown orders count, so the 501st is read again as the first of the next batch.
    repairDetailOffset += static_cast<long long>(shown);
    forms::restoreCursor();
}

void RepairDetailForm::layoutRepairDetailForm()
{
    const int cw = clientWidth(), ch = clientHeight();
    高级选择夹1.move(1, 1, cw - 2, 高级选择夹1.height());
    const int top = 高级选择夹1.top() + 高级选择夹1.height();
    // The grid takes the height that the strip and the next button leave, less 10. With a client
    // height of 560, a strip of 66 and a button of 24 that is 460: the grid runs from 67 to 527
    // and the button from 529 to 553. The grid has to move first, as the button's place is taken
    // from its new lower edge.
    高级表格1.move(高级选择夹1.left(), top, 高级选择夹1.width(), ch - 高级选择夹1.height() - 超级按钮下页.height() - 10);
    高级表格1.setVisible(true);
    超级按钮打印_工单明细.setVisible(true);
    超级按钮导出_工单明细.setVisible(true);
    超级按钮下页.move(4, 高级表格1.top() + 高级表格1.height() + 2, 超级按钮下页.width(), 超级按钮下页.height());
}
