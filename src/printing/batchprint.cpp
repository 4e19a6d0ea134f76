/*
 * Prints many orders through one template: the template is loaded once, a copy of it is filled for
 * each order, and the copies are stacked into as few grids as their order and the row limit allow.
 * Each grid then gets its own preview. The inputs are globals set before the call, and both entry
 * points check the same right first.
 */
#include "printing/batchprint.h"

#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/rights.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "printing/printdata.h"
#include "printing/printdocument.h"
#include "printing/printpreview.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr const char* kBatchPrintRight = "913108";

// Appends the grid's rows, cells and merges below the first `used` rows of out.
void appendGrid(platform::DataSrc& out, int& used, const platform::DataSrc& part)
{
    // The grid must grow before the rows are copied and the merges set. Merges are moved down with
    // their rows: with 10 rows used, an area at row 3 lands at row 13.
    out.setSize(used + part.rowCount(), std::max(out.colCount(), part.colCount()));
    for (int r = 1; r <= part.rowCount(); ++r) copyGridRow(part, r, out, used + r);
    for (const platform::CellArea& area : part.merges()) out.merge(used + area.row, area.col, area.rows, area.cols);
    used += part.rowCount();
}

}  // namespace

std::vector<platform::DataSrc> assembleBatchPrint(const platform::DataSrc& templateGrid, const std::string& templateId,
                                                  const std::vector<std::string>& orderIds, int bodyRow, const std::string& kind)
{
    auto emptyRun = [&templateGrid] {
        platform::DataSrc out;
        out.setSize(1, templateGrid.colCount());
        for (int c = 1; c <= templateGrid.colCount(); ++c) out.setColumnWidth(c, templateGrid.columnWidth(c));
        out.setPrintInf(templateGrid.printInf());
        return out;
    };
    // There is always a run for back() to return. Its one empty row is not kept once a copy
    // arrives, as used is still 0 and the copy is laid from row 1.
    std::vector<platform::DataSrc> runs(1, emptyRun());
    int used = 0;
    for (const std::string& orderId : orderIds) {
        // Each copy is filled on its own, so its lines land under it whatever came before.
        platform::DataSrc copy = templateGrid;
        fillDocumentPrintData(templateId, orderId, copy, bodyRow, kind);
        // A copy that no longer fits the print grid begins the next run, so that no row is lost.
        if (used > 0 && copy.rowCount() > platform::kMaxGridRows - used) {
            // Were the limit 100 rows, a third copy of 40 would find only 20 left and open a new
            // run. The test on used keeps a first copy that is too tall from leaving an empty run
            // before it.
            runs.push_back(emptyRun());
            used = 0;
        }
        appendGrid(runs.back(), used, copy);
    }
    return runs;
}

void batchPrintOrders()
{
    if (!checkModuleRight(kBatchPrintRight, 0)) return;
    if (batchPrintTemplateId.empty()) {
        showMessageBox("选择报表名称！", 0);
        return;
    }
    if (!isAboveZero(batchPrintTemplateId)) return;
    const std::string id = batchPrintTemplateId;
    const RecordRow row = masterTables.getPrintTemplate(id);
    if (const std::string error = genericTables.getLastError(); !error.empty()) {
        showMessageBox(error, 0);
        return;
    }
    const std::string kind = row.get("KID");
    const int bodyRow = static_cast<int>(std::trunc(readNumber(row.get("HLX"))));
    const std::string bbwb = row.get("BBWB");
    // The blob is read only when BBWB is empty.
    const std::string bz = bbwb.empty() ? genericTables.readBlob("select BZ from dylb where ID =" + quoteSql(id)) : std::string();
    platform::DataSrc templateGrid;
    if (!loadTemplateLayout(bz, bbwb, printFilePath(), templateGrid, true)) {
        showMessageBox("读取文件出错,可能外部数据被改名或删除！", 0);
        return;
    }
    forms::showWaitCursor();
    const std::vector<platform::DataSrc> runs = assembleBatchPrint(templateGrid, id, batchPrintOrderIds, bodyRow, kind);
    forms::restoreCursor();
    if (runs.size() > 1)
        showMessageBox("所选单据超过一次可打印的行数，将分" + std::to_string(runs.size()) + "次预览打印，请逐次打印。", 0);
    for (const platform::DataSrc& run : runs) showPrintPreview(run);
}

void designBatchPrintTemplate()
{
    if (!checkModuleRight(kBatchPrintRight, 0)) return;
    if (!isAboveZero(batchPrintTemplateId)) return;
    // The number is cut to its whole part and written back as plain digits. Both globals are set
    // before the window opens, because the designer works from them.
    currentPrintTemplateId = std::to_string(static_cast<long long>(std::trunc(readNumber(batchPrintTemplateId))));
    // The designer lists the work-order templates, whatever kind it showed last.
    currentPrintTemplateKind = "1";
    openWindow("PrintTemplateForm", {WindowPlacement::Modal, nullptr, std::string()});
}
