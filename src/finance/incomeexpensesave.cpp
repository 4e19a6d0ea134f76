// IncomeExpenseForm: the save with its checks, the toolbars and their menus, browsing, the habit,
// printing and cancelling the audit.
#include <string>
#include <vector>

#include "common/modules/windowinputs.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "documents/documentengine.h"
#include "documents/engineparts.h"
#include "finance/documentwindowparts.h"
#include "finance/incomeexpense.h"
#include "finance/incomeexpenseform.h"

// Stops at the first refusal and leaves the window's text alone until both the settle amount and
// the rows have been read as money. The checks work on copies; only after they pass are the plain
// forms written back, so that 1,000 becomes 1000 in the box and the cells.
bool IncomeExpenseForm::checkHeader()
{
    if (!moneydoc::requireChosen(气球提示框1, {&往来单位组合框, &经手人组合框})) return false;
    std::string settleNow = 本次结算编辑框.text();
    std::vector<incomeexpense::Row> rows = gridRows();
    std::string notANumber = incomeexpense::checkSettleNow(settleNow);
    if (notANumber.empty()) notANumber = incomeexpense::checkAmounts(rows);
    if (!notANumber.empty()) {
        tell(notANumber);
        return false;
    }
    moneydoc::showPlainFigure(本次结算编辑框, settleNow);
    std::vector<std::string> amounts;
    for (const incomeexpense::Row& row : rows) amounts.push_back(row.amount);
    moneydoc::showPlainCells(高级表格1, moneydoc::kLineAmountColumn, amounts);
    if (!moneydoc::requireAccount(气球提示框1, 帐户组合框, settleNow)) return false;
    // The sign of an expense is added later, so both figures compare as typed: 100 against a total
    // of 80 is refused, while an excess within kTolerance passes.
    if (engine::amount(settleNow) - engine::amount(应付金额编辑框.text()) > engine::kTolerance) {
        tell("结算金额不能大于合计金额！");
        return false;
    }
    return true;
}

int IncomeExpenseForm::saveIncomeExpenseDocument(int draft)
{
    工具条_收支1.setFocus();
    frame.showSavingNotice();
    const std::string kindId = incomeExpenseKind.get("ID");
    const bool audited = incomeExpenseAuditState == "3";
    if (!frame.saveAllowed(engine::isPositiveId(incomeExpenseDocumentId), draft == 0 && !audited)) return 0;
    // An audited document takes a new remark and nothing else, so the save ends here without
    // checking or writing its header and lines.
    if (audited) {
        if (!frame.saveRemarkOnly(备注编辑框.text(), "备注")) return 0;
        incomeExpenseChanged = 0;
        return 1;
    }
    // checkHeader compares against the total box, so the total has to be current before it runs.
    recomputeIncomeExpenseTotal();
    if (!checkHeader()) return 0;
    // Read after checkHeader, which has put the plain figures into the cells.
    const std::vector<incomeexpense::Row> rows = gridRows();
    const std::string lineRefusal = incomeexpense::checkRows(rows);
    if (!lineRefusal.empty()) {
        tell(lineRefusal);
        return 0;
    }
    std::vector<std::string> amounts;
    for (const incomeexpense::Row& row : rows) amounts.push_back(row.amount);
    const double total = incomeexpense::sumOf(amounts);
    应付金额编辑框.setText(incomeexpense::amountText(total));
    // Lines that cancel out, such as 100 and -100, are refused like an empty grid.
    if (engine::isZeroAmount(total)) {
        tell("无保存明细资料");
        return 0;
    }
    // Keyed on the kind's ID, so that the search runs over the kind's own documents in wxsj.
    if (genericTables.saveUniqueCode(kindId, "BH", 单号编辑框, incomeExpenseDocumentId) != 0) return 0;

    incomeexpense::Entries entries;
    moneydoc::readHeaderEntries(entries, {单号编辑框, 日期框, &往来单位组合框, 经手人组合框, 结算方式组合框, 帐户组合框, 备注编辑框}, kindId,
                                incomeExpenseDocumentId);
    entries.total = 应付金额编辑框.text();
    entries.settleNow = 本次结算编辑框.text();
    entries.income = incomeSide();
    entries.audit = draft == 0;

    // The write works on a copy, so a refused save leaves incomeExpenseHeader as it was; the copy
    // replaces it only after success.
    RecordRow header = incomeExpenseHeader;
    incomeexpense::fillHeader(header, entries);
    // Follows fillHeader because a new header gets its store there, while a stored one keeps its
    // own; the lines take whichever the header ends up with.
    const RecordList lines = incomeexpense::lineRows(entries, rows, header.get("MDID"));
    const std::string result = frame.writeLoaded(header, [&] {
        return documentEngine.writeIncomeExpenseDocument(header, lines, incomeExpenseKindRules, draft == 1 ? 1 : 0);
    });
    if (!result.empty()) {
        frame.tellRefusal(result);
        return 0;
    }
    incomeExpenseHeader = header;
    incomeExpenseChanged = 0;
    frame.showSaved("   数据保存成功！   ");
    return 1;
}

void IncomeExpenseForm::onIncomeExpenseSaveAndNewMenu() { frame.afterMenuSave(saveIncomeExpenseDocument(0) == 1); }

void IncomeExpenseForm::onIncomeExpenseSaveDraftMenu() { frame.afterMenuSave(saveIncomeExpenseDocument(1) == 1); }

void IncomeExpenseForm::onIncomeExpenseSaveNewHabitMenu() { moneydoc::toggleSaveHabit(菜单保存, "收支新增"); }

void IncomeExpenseForm::onIncomeExpenseUnauditMenu()
{
    frame.cancelAudit([this] {
        // The header in memory still says audited: the stored one says what the cancel left.
        incomeExpenseHeader = documentTables.getDocument(incomeExpenseDocumentId);
        loadIncomeExpenseDocument();
    });
}
