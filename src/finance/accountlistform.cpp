/*
 * Shows cash and bank accounts at once and lets their balances arrive afterwards. A fill ends the
 * running balance pass, rebuilds the rows and starts a new pass over their IDs; each result
 * returns through the event loop and looks for its row. Adding and editing pass their input to the
 * modal subject editor through the shared subjectEditId and subjectEditParent, then read
 * subjectSaved once it has closed. Deleting checks the listed row against the database before it
 * asks, and again when it writes.
 */
#include "finance/accountlistform.h"

#include "common/dialogs/gridsetup.h"
#include "common/listwindow/listedrecord.h"
#include "data/loadedrecord.h"
#include "data/writeguard.h"
#include "common/listwindow/listwindow.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/session.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "data/windowdata.h"
#include "finance/chartofaccounts.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"

#include <string>
#include <vector>

namespace {

// Both numbers must match the column order set in initAccountListForm: balance is the fourth of
// five columns, the ID the fifth.
constexpr int kBalanceColumn = 3;
constexpr int kAccountIdColumn = 4;

}  // namespace

AccountListForm::AccountListForm()
    : forms::Window("AccountListForm", 380, 460, "帐户管理"),
      toolbar(add<forms::ToolBar>("工具条帐户", 0, 0, 380, 30)),
      grid(add<forms::EGrid>("高级表格1", 0, 31, 380, 389)),
      retiredBox(add<forms::CheckBox>("选择框_显示停用", 6, 422, 160, 22)),
      parentMenu(add<forms::Menu>("父项目", 0, 0, 0, 0)),
      balancePass_([](std::function<void()> call) { forms::postToLoop(std::move(call)); })
{
    listwindow::addListToolbarButtons(toolbar, " 修改 ", "关闭");
    retiredBox.setCaption("含已停用数据");
    grid.setEditable(false);
    parentMenu.addItem("现金", [this](const forms::Event&) { return addCashAccount(), 0; });
    parentMenu.addItem("银行", [this](const forms::Event&) { return addBankAccount(), 0; });
    setClosesOnEscape(true);
    on(forms::ev::Created, [this](const forms::Event&) { return initAccountListForm(), 0; });
    on(forms::ev::Resized, [this](const forms::Event&) { return layoutAccountListForm(), 0; });
    // The pass ends with the window, before anything of it goes.
    on(forms::ev::Destroyed, [this](const forms::Event&) { return balancePass_.end(), 0; });
    retiredBox.on(forms::ev::Clicked, [this](const forms::Event&) { return fillAccountList(), 0; });
    toolbar.on(forms::ev::ButtonClicked, [this](const forms::Event& e) { return handleAccountListToolbar(e.a), 0; });
    grid.on(forms::ev::DoubleClick, [this](const forms::Event&) { return handleAccountListToolbar(listwindow::kEditButton), 0; });
}

// Covers a window that goes without the Destroyed event. After that event the pass is already
// joined, and ending it again does nothing.
AccountListForm::~AccountListForm() { balancePass_.end(); }

void AccountListForm::initAccountListForm()
{
    // Opening amount and ID have width 0: the cells are filled and readable but not visible. The
    // ID column is what ties a row to its account.
    setupGridColumns(grid, 22, 1, {100, 160, 0, 90, 0}, {"编号", "帐户名称", "初始金额", "余额", "ID"});
    layoutAccountListForm();
    fillAccountList();
}

void AccountListForm::fillAccountList()
{
    // Must come before the rows are cleared, so that no balance of the earlier list, perhaps
    // summed for another state of the data, lands in the new one.
    balancePass_.end();
    grid.setRowCount(1);
    std::vector<std::string> ids;
    for (const RecordRow& row : masterTables.listAccounts(finance::accountListCondition(retiredBox.checked()))) {
        const int r = listwindow::appendGridRow(grid);
        grid.setCellText(r, 0, row.get("BH"));
        grid.setCellText(r, 1, finance::accountListName(row));
        grid.setCellText(r, 2, row.get("CSJE"));
        grid.setCellText(r, kAccountIdColumn, std::to_string(row.getId()));
        ids.push_back(std::to_string(row.getId()));
    }
    // The balance cells stay blank until the pass delivers. The IDs and the store are handed over
    // as the pass's own copies, so the worker reads neither the grid nor currentStoreId.
    balancePass_.start(std::move(ids), currentStoreId,
                       [this](const std::string& id, const std::string& balance, const std::string&) { showBalance(id, balance); });
}

// Looks the row up by account ID instead of remembering its number. Row 0 is the heading, so an ID
// that is not listed changes nothing. A failed sum arrives as empty text and leaves the cell
// blank; its reason is not shown.
void AccountListForm::showBalance(const std::string& accountId, const std::string& balance)
{
    if (const int row = listwindow::findRowById(grid, accountId); row > 0) grid.setCellText(row, kBalanceColumn, balance);
}

void AccountListForm::waitForBalances()
{
    while (balancePass_.running()) forms::pumpEvents();
    // The worker reports itself finished after its last post, so balances can still be queued when
    // the loop above stops. This last round delivers them.
    forms::pumpEvents();
}

namespace {

// The current account as listed, by its name without the mark of a sub-account.
ListedRecord listedAccount(const forms::EGrid& grid)
{
    ListedRecord row = currentListedRecord(grid, "kjkm", "帐户", 1);
    // The mark is five characters long, so "  |_ Till" becomes "Till". Without this the name would
    // differ from the stored MC and the row would look changed.
    if (row.name.rfind("  |_ ", 0) == 0) row.name.erase(0, 5);
    // The values the user saw go along with the ID, so a delete can tell whether another
    // workstation has changed the account since.
    if (const int at = grid.focusRow(); !row.id.empty() && at > 0)
        row.shown = shownRow(row.id, {{"BH", grid.cellText(at, 0)}, {"MC", row.name}});
    return row;
}

}  // namespace

void AccountListForm::handleAccountListToolbar(int index)
{
    switch (index) {
    case listwindow::kNewButton:
        parentMenu.popup();
        break;
    case listwindow::kEditButton: {
        const long long id = listwindow::currentIdNumber(grid);
        // No current account gives no positive ID, for instance after a double click on an empty
        // list.
        if (id <= 0) break;
        editListedRecord(listedAccount(grid), [this, id] {
            // An edit passes the same positive ID in both inputs. A new account instead has an
            // empty subjectEditId and a negative parent.
            subjectEditId = std::to_string(id);
            subjectEditParent = std::to_string(id);
            openWindow("SubjectEditForm", {WindowPlacement::Modal, this, std::string()});
            if (subjectSaved == 1) fillAccountList();
        }, [this] { fillAccountList(); });
        break;
    }
    case listwindow::kDeleteButton: deleteCurrentAccount(); break;
    case listwindow::kCloseButton: close(); break;
    default: listwindow::exportOrPrint(grid, index); break;
    }
}

void AccountListForm::deleteCurrentAccount()
{
    const long long id = listwindow::currentIdNumber(grid);
    // Returns without a message. With the limit at 283, account 283 is kept and 284 may go on; the
    // test also catches a grid without a current account.
    if (id <= finance::kLastFixedSubjectId) return;
    const std::string idText = std::to_string(id);
    const ListedRecord row = listedAccount(grid);
    // Comes before the reference test and the question, so nobody is asked to confirm the deletion
    // of a row that is already gone.
    if (std::string gone = listedRecordGone(row); !gone.empty()) {
        showMessageBox(gone, 0);
        fillAccountList();
        return;
    }
    if (!isRecordUnreferenced(finance::subjectReferenceColumns(), idText)) return;
    if (!listwindow::confirmDelete(row.name)) return;
    const std::string error = finance::deleteUnreferencedSubject(row);
    if (!error.empty()) showMessageBox(error, 0);
    // Refused, the list shows the account as it stands now, or no longer.
    fillAccountList();
}

void AccountListForm::addCashAccount() { addAccountUnder("1001"); }
void AccountListForm::addBankAccount() { addAccountUnder("1002"); }

void AccountListForm::addAccountUnder(const char* rootCode)
{
    // Has to be emptied, since an earlier edit may have left its ID there and the editor would
    // receive it again.
    subjectEditId.clear();
    const RecordRow root = masterTables.findAccount(std::string(" where BH =") + quoteSql(rootCode));
    if (root.getId() <= 0) {
        showMessageBox("获取父信息失败！", 0);
        return;
    }
    // The minus sign marks the number as the parent of a new subject: a root with ID 12 is passed
    // as "-12".
    subjectEditParent = std::to_string(-root.getId());
    openWindow("SubjectEditForm", {WindowPlacement::Modal, this, std::string()});
    if (subjectSaved == 1) fillAccountList();
}

void AccountListForm::layoutAccountListForm()
{
    toolbar.setWidth(clientWidth());
    // The height left out holds the check box below the grid. With a client height of 460 and a
    // toolbar of 30, the grid is 388 high, and from top 31 the box lands at 421.
    grid.move(0, grid.top(), clientWidth(), clientHeight() - toolbar.height() - 20 - 22);
    retiredBox.move(retiredBox.left(), grid.top() + grid.height() + 2, retiredBox.width(), retiredBox.height());
}
