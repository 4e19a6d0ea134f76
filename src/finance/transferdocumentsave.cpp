// TransferDocumentForm: the save with its checks, the toolbars and their menus, browsing, the
// habit, printing and cancelling the audit.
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
#include "finance/transferdocument.h"
#include "finance/transferdocumentform.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"

namespace {

const char* const kRequired = "此信息不能为空,请输入或选择！";

using moneydoc::selectedData;

}  // namespace

bool TransferDocumentForm::saveTransferDocument()
{
    透明标签_关闭.setVisible(true);
    forms::pumpEvents();
    const std::string kindId = transferKindRow.get("ID");
    const std::string refusal = moneydoc::saveRightRefusal(kindId, engine::isPositiveId(transferDocumentId), false);
    if (!refusal.empty()) {
        tell(refusal);
        return false;
    }
    if (transferAuditState == "3") {
        if (showMessageBox("此单已审核，只能修改[摘要]栏，是否继续保存？", 4, "提示") != kMessageYes) return false;
        const std::string result = documentEngine.writeRemark(transferDocumentId, 备注编辑框.text());
        tell(result.empty() ? "保存成功！" : result);
        // Only the remark was open to change: once it is stored nothing typed is left unsaved.
        if (result.empty()) transferChanged = 0;
        return false;
    }
    if (selectedData(经手人组合框) <= 0) {
        showBalloonTip(经手人组合框, 气球提示框1, kRequired);
        return false;
    }
    const std::string settled = 本次结算编辑框.text();
    const std::string notANumber = incomeexpense::checkSettleNow(settled);
    if (!notANumber.empty()) {
        tell(notANumber);
        return false;
    }
    const int paying = selectedData(帐户组合框);
    if (paying <= 0 && !engine::isZeroAmount(engine::amount(settled))) {
        showBalloonTip(帐户组合框, 气球提示框1, kRequired);
        return false;
    }
    const std::vector<transfer::Row> rows = gridRows();
    double sum = 0;
    const std::string lineRefusal = transfer::checkRows(rows, paying, settled, sum);
    if (!lineRefusal.empty()) {
        tell(lineRefusal);
        return false;
    }
    应付金额编辑框.setText(incomeexpense::amountText(sum));
    if (genericTables.saveUniqueCode(kindId, "BH", 单号编辑框, transferDocumentId) != 0) return false;

    const platform::DateTime now = getCurrentDateTime();
    transfer::Entries entries;
    entries.number = 单号编辑框.text();
    entries.date = formatDate(日期框.value(), 0);
    entries.handlerId = std::to_string(selectedData(经手人组合框));
    entries.method = 结算方式组合框.text();
    entries.accountId = std::to_string(paying);
    entries.total = 应付金额编辑框.text();
    entries.settled = settled;
    entries.remark = 备注编辑框.text();
    entries.documentId = transferDocumentId;
    entries.kindId = kindId;
    entries.storeId = currentStoreId;
    entries.operatorName = currentOperatorName;
    entries.now = formatDate(now, 2);
    entries.today = formatDate(now, 0);
    entries.paying = payingSide();

    RecordRow header = transferHeader;
    transfer::fillHeader(header, entries);
    const RecordList lines = transfer::lineRows(entries, rows);
    const std::string result = documentEngine.writeTransferDocument(header, lines, transferKindRules);
    if (!result.empty()) {
        tell(result);
        return false;
    }
    transferHeader = header;
    transferDocumentId = std::to_string(header.getId());
    transferChanged = 0;
    return true;
}

void TransferDocumentForm::onTransferActionToolbar(int button)
{
    if (button == 0) {
        printTransferDocument();
    } else if (button == 2) {
        const bool saved = saveTransferDocument();
        // The notice goes first: a window that closes next must not meet it.
        透明标签_关闭.setVisible(false);
        if (!saved) return;
        moneydoc::startNewOrClose(*this, "转账新增", [this] {
            newTransferDocument();
            showSavedBalloon();
        });
    }
}

void TransferDocumentForm::showSavedBalloon()
{
    气球提示框1.showAt(left() + (clientWidth() - 100) / 2, top() + (clientHeight() - 30) / 2, "   数据保存成功！   ");
}

void TransferDocumentForm::saveAndNewTransferDocument()
{
    if (saveTransferDocument()) {
        newTransferDocument();
        showSavedBalloon();
    }
    透明标签_关闭.setVisible(false);
}

void TransferDocumentForm::onTransferActionArrow(int button)
{
    if (button == 0)
        菜单打印.popup();
    else if (button == 2)
        菜单保存.popup();
    else if (button == 3)
        菜单审核.popup();
}

void TransferDocumentForm::onTransferNavigationArrow(int button)
{
    if (button == 1) 菜单新建.popup();
}

void TransferDocumentForm::browseTransferDocuments(int button)
{
    if (button == 1) {
        newTransferDocument();
    } else if (button == 3 || button == 4) {
        if (confirmTransferChanges() == 0) return;
        const int direction = button == 3 ? -1 : 1;
        const RecordRow row = documentTables.findDocument(browseDocumentSql(transferBrowseFilter, transferDocumentId, direction));
        if (row.getId() == 0) {
            tell(direction < 0 ? "已是第一条了！" : "已是最后一条了！");
            return;
        }
        transferHeader = row;
        transferDocumentId = std::to_string(row.getId());
        loadTransferDocument();
    } else if (button == 24) {
        // Through the close query, which asks about typed content.
        askToClose();
    }
}

void TransferDocumentForm::newTransferDocument()
{
    // After a save the flag is down, so only typed content that is not stored asks here.
    if (confirmTransferChanges() == 0) return;
    高级表格1.setRowCount(1);
    transferDocumentId.clear();
    initTransferDocumentForm();
}

int TransferDocumentForm::confirmTransferChanges()
{
    return moneydoc::confirmChanges(transferChanged, 透明标签_关闭, [this] { return saveTransferDocument(); });
}

void TransferDocumentForm::toggleTransferSaveHabit() { moneydoc::toggleSaveHabit(菜单保存, "转账新增"); }

void TransferDocumentForm::printTransferDocument()
{
    moneydoc::printDocument(打印组合框, transferKindRow.get("ID"), transferDocumentId, *this, 气球提示框1);
}

void TransferDocumentForm::designTransferPrintTemplate()
{
    moneydoc::designPrintTemplate(打印组合框, transferKindRow.get("ID"), *this);
}

void TransferDocumentForm::cancelTransferAudit()
{
    if (!checkModuleRight("899104")) {
        tell("对不起，你无权审核/取消单据！");
        return;
    }
    const std::string result = documentEngine.unauditDocument(transferDocumentId);
    if (result.empty()) {
        // The header in memory still says audited: the stored one says what the cancel left.
        transferHeader = documentTables.getDocument(transferDocumentId);
        loadTransferDocument();
    } else if (result != "取消") {
        tell(result);
    }
}
