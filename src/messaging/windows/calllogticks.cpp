/*
 * Fills and deletes from grids that share one layout: header in row 0, tick box in column 0,
 * record ID in the last column. Filling turns records into cell texts through a caller's function.
 * Deleting gathers the ticked rows, asks the operator, and passes them to writeGuarded, whose
 * callback builds the delete statement from the rows that still hold. Only those rows reach the
 * operation log.
 */
#include "messaging/windows/calllogticks.h"

#include "common/dialogs/waitform.h"
#include "common/listwindow/listwindow.h"
#include "common/oplog.h"
#include "common/pagerbar.h"
#include "data/generictables.h"
#include "data/writeguard.h"
#include "platform/dialogs.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/window.h"
#include "platform/messageanswers.h"

#include <cstddef>

namespace calllogticks {

void fillNumberedPage(forms::Window& window, forms::EGrid& grid, forms::SimpleHtml& pagerBar, PageQuery& query, int page,
                      const PageRowCells& cells, const std::function<void()>& layout)
{
    showWaitWindow(&window);
    // One row remains, the header, so appended records start at row 1; numbering also restarts at
    // 1 on each page.
    grid.setRowCount(1);
    query.setPage(page);
    Pager pager = genericTables.loadPage(query);
    int number = 0;
    for (const RecordRow& record : pager.rows()) {
        const int row = listwindow::appendGridRow(grid);
        const std::vector<std::string> texts = cells(++number, record);
        // Shifted by one because column 0 belongs to the tick box: texts[0] goes to column 1.
        for (std::size_t c = 0; c < texts.size(); ++c) grid.setCellText(row, static_cast<int>(c) + 1, texts[c]);
    }
    // Content, fit, layout, in this order: the fit works on the new content, and the layout then
    // uses the pager's resulting height.
    pagerBar.setContent(renderPagerHtml(pager));
    listwindow::fitPagerBar(pagerBar, listwindow::kPagerHeight);
    layout();
    hideWaitWindow();
}

void tickAllRows(forms::EGrid& grid, bool ticked)
{
    for (int row = 1; row < grid.rowCount(); ++row) grid.setCellChecked(row, 0, ticked);
}

std::vector<messaging::TickedRow> tickedGridRows(const forms::EGrid& grid, int numberColumn)
{
    std::vector<messaging::TickedRow> rows;
    const int idColumn = grid.colCount() - 1;
    for (int row = 1; row < grid.rowCount(); ++row)
        if (grid.cellChecked(row, 0)) rows.push_back({grid.cellText(row, idColumn), grid.cellText(row, numberColumn)});
    return rows;
}

bool deleteTickedRows(const forms::EGrid& grid, int numberColumn, const TickedDelete& target)
{
    const std::vector<messaging::TickedRow> ticked = tickedGridRows(grid, numberColumn);
    if (ticked.empty()) {
        showMessageBox("请选择要删除的信息！");
        return false;
    }
    if (showMessageBox("确定要删除已选择的信息条目吗？\r\n\r\n删除后不能恢复！！", kMessageYesNo) != kMessageYes) return false;

    std::vector<GuardedRow> listed;
    // The number travels along as the expected column value, so a row is compared with what the
    // grid listed. No row is skipped here, which keeps listed and ticked at the same indexes.
    for (const messaging::TickedRow& row : ticked)
        listed.push_back({target.table, "ID", row.id, {{target.numberColumn, row.number}}, row.number, true, target.table == "dxsj" ? "短信" : "来电记录"});
    std::vector<messaging::TickedRow> deleted;
    const GuardOutcome outcome =
        writeGuarded(listed, OnChanged::LeaveOut, [&](const std::vector<RereadRow>& holding, std::vector<std::string>& statements) {
            // row.index points into listed and so into ticked. With three ticks and the second row
            // changed, indexes 0 and 2 arrive and two rows are deleted. When none holds, no
            // statement is added.
            for (const RereadRow& row : holding) deleted.push_back(ticked[row.index]);
            if (!deleted.empty())
                statements.push_back("delete from " + target.table + " where " + messaging::tickedCondition(deleted));
            return std::string();
        });
    if (!outcome.failure.empty()) {
        showMessageBox(outcome.failure);
        return false;
    }
    if (outcome.written) {
        writeOperationLog(target.logHead + "{" + messaging::tickedNumbers(deleted) + "}", target.logDocumentId);
        showMessageBox("数据已删除！", 0, "操作成功");
    }
    // Shown after a partial delete as well as when nothing was written. Either way the result is
    // true, because the grid no longer matches the table.
    if (std::string changed = outcome.changedMessage(); !changed.empty()) showMessageBox(changed);
    return true;
}

}  // namespace calllogticks
