// IncomeExpenseForm: the save with its checks, the toolbars and their menus, browsing, the habit,
// printing and cancelling the audit.
#include <string>
#include <vector>

#include "common/dates.h"
#include "common/dialogs/balloon.h"
#include "common/dialogs/messagebox.h"
#include "common/modules/windowinputs.h"
#include "common/session.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/rights.h"
#include "documents/documentbrowse.h"
#include "documents/documentengine.h"
#include "documents/engineparts.h"
#include "finance/documentwindowparts.h"
#include "finance/incomeexpense.h"
#include "finance/incomeexpenseform.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"

namespace {

const char* const kRequired = "此信息不能为空,请输入或选择！";

using moneydoc::selectedData;

}  // namespace

bool IncomeExpenseForm::checkHeader()
{
    if (selectedData(往来单位组合框) <= 0) {
        showBalloonTip(往来单位组合框, 气球提示框1, kRequired);
        return false;
    }
    if (selectedData(经手人组合框) <= 0) {
        showBalloonTip(经手人组合框, 气球提示框1, kRequired);
        return false;
    }
    const std::string settleNow = 本次结算编辑框.text();
    std::string notANumber = incomeexpense::checkSettleNow(settleNow);
    if (notANumber.empty()) notANumber = incomeexpense::checkAmounts(gridRows());
    if (!notANumber.empty()) {
        tell(notANumber);
        return false;
    }
    if (selectedData(帐户组合框) <= 0 && !engine::isZeroAmount(engine::amount(settleNow))) {
        showBalloonTip(帐户组合框, 气球提示框1, kRequired);
        return false;
    }
    if (engine::amount(settleNow) - engine::amount(应付金额编辑框.text()) > engine::kTolerance) {
        tell("结算金额不能大于合计金额！");
        return false;
    }
    return true;
}

int IncomeExpenseForm::saveIncomeExpenseDocument(int draft)
{
    工具条_收支1.setFocus();
    透明标签_关闭.setVisible(true);
    forms::pumpEvents();
    const std::string kindId = incomeExpenseKind.get("ID");
    const bool audited = incomeExpenseAuditState == "3";
    const std::string refusal =
        moneydoc::saveRightRefusal(kindId, engine::isPositiveId(incomeExpenseDocumentId), draft == 0 && !audited);
    if (!refusal.empty()) {
        tell(refusal);
        return 0;
    }
    if (audited) {
        if (showMessageBox("此单已审核，只能修改[备注]栏，是否继续保存？", 4, "提示") != kMessageYes) return 0;
        const std::string result = documentEngine.writeRemark(incomeExpenseDocumentId, 备注编辑框.text());
        tell(result.empty() ? "保存成功！" : result);
        if (!result.empty()) return 0;
        incomeExpenseChanged = 0;
        return 1;
    }
    recomputeIncomeExpenseTotal();
    if (!checkHeader()) return 0;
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
    if (engine::isZeroAmount(total)) {
        tell("无保存明细资料");
        return 0;
    }
    // Keyed on the kind's ID, so that the search runs over the kind's own documents in wxsj.
    if (genericTables.saveUniqueCode(kindId, "BH", 单号编辑框, incomeExpenseDocumentId) != 0) return 0;

    const platform::DateTime now = getCurrentDateTime();
    const int account = selectedData(帐户组合框);
    incomeexpense::Entries entries;
    entries.number = 单号编辑框.text();
    entries.date = formatDate(日期框.value(), 0);
    entries.partnerId = std::to_string(selectedData(往来单位组合框));
    entries.partnerName = 往来单位组合框.text();
    entries.handlerId = std::to_string(selectedData(经手人组合框));
    entries.method = 结算方式组合框.text();
    entries.accountId = account > 0 ? std::to_string(account) : "-1";
    entries.total = 应付金额编辑框.text();
    entries.settleNow = 本次结算编辑框.text();
    entries.remark = 备注编辑框.text();
    entries.documentId = incomeExpenseDocumentId;
    entries.kindId = kindId;
    entries.storeId = currentStoreId;
    entries.operatorName = currentOperatorName;
    entries.now = formatDate(now, 2);
    entries.today = formatDate(now, 0);
    entries.income = incomeSide();
    entries.audit = draft == 0;

    RecordRow header = incomeExpenseHeader;
    incomeexpense::fillHeader(header, entries);
    const RecordList lines = incomeexpense::lineRows(entries, rows, header.get("MDID"));
    const std::string result = documentEngine.writeIncomeExpenseDocument(header, lines, incomeExpenseKindRules, draft == 1 ? 1 : 0);
    if (!result.empty()) {
        tell(result);
        return 0;
    }
    incomeExpenseHeader = header;
    incomeExpenseChanged = 0;
    气球提示框1.showAt(left() + (clientWidth() - 100) / 2, top() + (clientHeight() - 30) / 2, "   数据保存成功！   ");
    return 1;
}

void IncomeExpenseForm::onIncomeExpenseActionToolbar(int button)
{
    if (button == 0) {
        onIncomeExpensePrintPreview();
        return;
    }
    if (button != 2 && button != 3) return;
    const int saved = saveIncomeExpenseDocument(button == 2 ? 1 : 0);
    // The notice goes first: a window that closes next must not meet it.
    透明标签_关闭.setVisible(false);
    if (saved != 1) return;
    moneydoc::startNewOrClose(*this, "收支新增", [this] { browseIncomeExpenseDocuments(1); });
}

void IncomeExpenseForm::onIncomeExpenseSaveAndNewMenu()
{
    if (saveIncomeExpenseDocument(0) == 1) browseIncomeExpenseDocuments(1);
    透明标签_关闭.setVisible(false);
}

void IncomeExpenseForm::onIncomeExpenseSaveDraftMenu()
{
    if (saveIncomeExpenseDocument(1) == 1) browseIncomeExpenseDocuments(1);
    透明标签_关闭.setVisible(false);
}

void IncomeExpenseForm::onIncomeExpenseActionArrow(int button)
{
    if (button == 0)
        菜单打印.popup();
    else if (button == 2)
        菜单保存.popup();
    else if (button == 3)
        菜单审核.popup();
}

void IncomeExpenseForm::onIncomeExpenseNavigationArrow(int button)
{
    if (button == 1) 菜单新建.popup();
}

void IncomeExpenseForm::browseIncomeExpenseDocuments(int button)
{
    if (button == 1) {
        newIncomeExpenseDocument();
    } else if (button == 3 || button == 4) {
        if (confirmIncomeExpenseChanges() == 0) return;
        const int direction = button == 3 ? -1 : 1;
        const RecordRow row = documentTables.findDocument(browseDocumentSql(incomeExpenseBrowseFilter, incomeExpenseDocumentId, direction));
        if (row.getId() == 0) {
            tell(direction < 0 ? "已是第一条了！" : "已是最后一条了！");
            return;
        }
        incomeExpenseHeader = row;
        incomeExpenseDocumentId = std::to_string(row.getId());
        loadIncomeExpenseDocument();
    } else if (button == 24) {
        // Through the close query, which asks about typed content.
        askToClose();
    }
}

void IncomeExpenseForm::newIncomeExpenseDocument()
{
    // After a save the flag is down, so only typed content that is not stored asks here.
    if (confirmIncomeExpenseChanges() == 0) return;
    incomeExpenseDocumentId.clear();
    initIncomeExpenseForm();
}

void IncomeExpenseForm::onIncomeExpenseSaveNewHabitMenu() { moneydoc::toggleSaveHabit(菜单保存, "收支新增"); }

int IncomeExpenseForm::confirmIncomeExpenseChanges()
{
    return moneydoc::confirmChanges(incomeExpenseChanged, 透明标签_关闭, [this] { return saveIncomeExpenseDocument(0) == 1; });
}

void IncomeExpenseForm::onIncomeExpensePrintPreview()
{
    moneydoc::printDocument(打印组合框, incomeExpenseKind.get("ID"), incomeExpenseDocumentId, *this, 气球提示框1);
}

void IncomeExpenseForm::onIncomeExpenseTemplateDesign()
{
    moneydoc::designPrintTemplate(打印组合框, incomeExpenseKind.get("ID"), *this);
}

void IncomeExpenseForm::onIncomeExpenseUnauditMenu()
{
    if (!checkModuleRight("899104")) {
        tell("对不起，你无权审核/取消单据！");
        return;
    }
    const std::string result = documentEngine.unauditDocument(incomeExpenseDocumentId);
    if (result.empty()) {
        // The header in memory still says audited: the stored one says what the cancel left.
        incomeExpenseHeader = documentTables.getDocument(incomeExpenseDocumentId);
        loadIncomeExpenseDocument();
    } else if (result != "取消") {
        tell(result);
    }
}
