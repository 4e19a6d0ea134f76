// TransferDocumentForm: the save with its checks, the toolbars and their menus, browsing, the
// habit, printing and cancelling the audit.
#include <string>
#include <vector>

#include "common/modules/windowinputs.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "documents/documentengine.h"
#include "documents/engineparts.h"
#include "finance/documentwindowparts.h"
#include "finance/incomeexpense.h"
#include "finance/transferdocument.h"
#include "finance/transferdocumentform.h"

bool TransferDocumentForm::saveTransferDocument()
{
    frame.showSavingNotice();
    const std::string kindId = transferKindRow.get("ID");
    if (!frame.saveAllowed(engine::isPositiveId(transferDocumentId), false)) return false;
    if (transferAuditState == "3") {
        // Only the remark was open to change: once it is stored nothing typed is left unsaved.
        if (frame.saveRemarkOnly(备注编辑框.text(), "摘要")) transferChanged = 0;
        return false;
    }
    if (!moneydoc::requireChosen(气球提示框1, {&经手人组合框})) return false;
    std::string settled = 本次结算编辑框.text();
    const std::string notANumber = incomeexpense::checkSettleNow(settled);
    if (!notANumber.empty()) {
        tell(notANumber);
        return false;
    }
    moneydoc::showPlainFigure(本次结算编辑框, settled);
    if (!moneydoc::requireAccount(气球提示框1, 帐户组合框, settled)) return false;
    const int paying = moneydoc::selectedData(帐户组合框);
    std::vector<transfer::Row> rows = gridRows();
    double sum = 0;
    const std::string lineRefusal = transfer::checkRows(rows, paying, settled, sum);
    if (!lineRefusal.empty()) {
        tell(lineRefusal);
        return false;
    }
    std::vector<std::string> amounts;
    for (const transfer::Row& row : rows) amounts.push_back(row.amount);
    moneydoc::showPlainCells(高级表格1, moneydoc::kLineAmountColumn, amounts);
    应付金额编辑框.setText(incomeexpense::amountText(sum));
    if (genericTables.saveUniqueCode(kindId, "BH", 单号编辑框, transferDocumentId) != 0) return false;

    transfer::Entries entries;
    moneydoc::readHeaderEntries(entries, {单号编辑框, 日期框, nullptr, 经手人组合框, 结算方式组合框, 帐户组合框, 备注编辑框}, kindId,
                                transferDocumentId);
    // The paying account goes in as chosen, 0 when none is.
    entries.accountId = std::to_string(paying);
    entries.total = 应付金额编辑框.text();
    entries.settled = settled;
    entries.paying = payingSide();

    RecordRow header = transferHeader;
    transfer::fillHeader(header, entries);
    const RecordList lines = transfer::lineRows(entries, rows);
    const std::string result =
        frame.writeLoaded(header, [&] { return documentEngine.writeTransferDocument(header, lines, transferKindRules); });
    if (!result.empty()) {
        frame.tellRefusal(result);
        return false;
    }
    transferHeader = header;
    transferDocumentId = std::to_string(header.getId());
    transferChanged = 0;
    return true;
}

void TransferDocumentForm::newTransferAfterSave()
{
    frame.newDocument();
    frame.showSaved("   数据保存成功！   ");
}

void TransferDocumentForm::cancelTransferAudit()
{
    frame.cancelAudit([this] {
        // The header in memory still says audited: the stored one says what the cancel left.
        transferHeader = documentTables.getDocument(transferDocumentId);
        loadTransferDocument();
    });
}
