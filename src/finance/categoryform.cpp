/*
 * Lists the income or expense categories of the root chosen in the left grid and maintains them.
 * Moving in the left grid refills the right one from the database, and so do adding, editing and a
 * refused delete. The root's code sits in a hidden column of the left grid, the category's ID in a
 * hidden column of the right one, and the actions start from these. New and edited categories go
 * through the modal subject editor, which takes its input from the shared subjectEditId and
 * subjectEditParent.
 */
#include "finance/categoryform.h"

#include "common/dialogs/gridsetup.h"
#include "common/listwindow/listedrecord.h"
#include "data/loadedrecord.h"
#include "data/writeguard.h"
#include "common/listwindow/listwindow.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/windowdata.h"
#include "finance/chartofaccounts.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"

#include <string>

IncomeExpenseCategoryForm::IncomeExpenseCategoryForm()
    : forms::Window("IncomeExpenseCategoryForm", 530, 420, "收支类别"),
      toolbar(add<forms::ToolBar>("工具条1", 0, 0, 530, 30)),
      rootList(add<forms::EGrid>("高级表格_导航", 2, 32, 120, 384)),
      grid(add<forms::EGrid>("高级表格2", 124, 32, 404, 384))
{
    listwindow::addListToolbarButtons(toolbar, " 编辑 ", "关闭");
    rootList.setEditable(false);
    grid.setEditable(false);
    setClosesOnEscape(true);
    on(forms::ev::Created, [this](const forms::Event&) { return initIncomeExpenseCategoryForm(), 0; });
    on(forms::ev::Resized, [this](const forms::Event&) { return layoutIncomeExpenseCategoryForm(), 0; });
    rootList.on(forms::ev::CurrentCellChanged, [this](const forms::Event&) { return showCategoriesOfSelectedRoot(), 0; });
    toolbar.on(forms::ev::ButtonClicked, [this](const forms::Event& e) { return handleIncomeExpenseCategoryToolbar(e.a), 0; });
    grid.on(forms::ev::DoubleClick, [this](const forms::Event&) { return handleIncomeExpenseCategoryToolbar(listwindow::kEditButton), 0; });
}

void IncomeExpenseCategoryForm::initIncomeExpenseCategoryForm()
{
    setupGridColumns(rootList, 22, 1, {rootList.width() - 4, 0}, {" ★收支类别★", ""});
    // The two roots are fixed here and not read from the database. The code beside each caption is
    // the prefix by which its categories are found.
    for (const auto& [caption, code] : {std::pair{"  收入类", "6051"}, std::pair{"  支出类", "6402"}}) {
        const int r = listwindow::appendGridRow(rootList);
        rootList.setCellText(r, 0, caption);
        rootList.setCellText(r, 1, code);
    }
    setupGridColumns(grid, 22, 1, {80, 140, 150, 0}, {"代码", "项目名称", "备注", ""});
    layoutIncomeExpenseCategoryForm();
    // Row 0 is the heading, so row 1 selects the income root. The cell has to be set before the
    // list is filled, because the fill takes its root from the focus row.
    rootList.setFocusCell(1, 0);
    showCategoriesOfSelectedRoot();
}

// Gives the code from the last, zero-width column, or "" while the focus is on the heading or
// nowhere. Callers take "" as a reason to do nothing.
std::string IncomeExpenseCategoryForm::selectedRootCode() const
{
    const int row = rootList.focusRow();
    return row > 0 ? rootList.cellText(row, rootList.colCount() - 1) : std::string();
}

void IncomeExpenseCategoryForm::showCategoriesOfSelectedRoot()
{
    // Leaves the right grid as it is when the focus moves to the heading, instead of emptying it.
    if (rootList.focusRow() <= 0) return;
    grid.setRowCount(1);
    fillIncomeExpenseCategories();
    // Only the change of root puts the focus on the first category; a refill after an edit or a
    // refused delete does not go through here.
    if (grid.rowCount() > 1) grid.setFocusCell(1, 1);
}

void IncomeExpenseCategoryForm::fillIncomeExpenseCategories()
{
    grid.setRowCount(1);
    const std::string root = selectedRootCode();
    if (root.empty()) return;
    incomeExpenseCategoryRows = masterTables.listAccounts(finance::categoryListCondition(root));
    for (const RecordRow& row : incomeExpenseCategoryRows) {
        // The condition matches by prefix, so "6051%" also brings the root 6051 itself, which is
        // not one of its own categories.
        if (row.view("BH") == root) continue;
        const int r = listwindow::appendGridRow(grid);
        grid.setCellText(r, 0, row.get("BH"));
        grid.setCellText(r, 1, row.get("MC"));
        grid.setCellText(r, 2, row.get("BZ"));
        grid.setCellText(r, 3, std::to_string(row.getId()));
    }
}

void IncomeExpenseCategoryForm::handleIncomeExpenseCategoryToolbar(int index)
{
    switch (index) {
    case listwindow::kNewButton: {
        const std::string root = selectedRootCode();
        if (root.empty()) break;
        subjectEditId.clear();
        // Negated to say "new, under this parent"; editCurrentCategory passes the plain ID. The ID
        // is looked up by code because the left grid holds only codes.
        subjectEditParent = std::to_string(-masterTables.findAccount(" where BH =" + quoteSql(root)).getId());
        openWindow("SubjectEditForm", {WindowPlacement::Modal, this, std::string()});
        // Refills whether or not the editor saved, unlike the account list, which looks at
        // subjectSaved.
        fillIncomeExpenseCategories();
        break;
    }
    case listwindow::kEditButton: editCurrentCategory(); break;
    case listwindow::kDeleteButton: deleteCurrentCategory(); break;
    case listwindow::kCloseButton: close(); break;
    default: listwindow::exportOrPrint(grid, index); break;
    }
}

void IncomeExpenseCategoryForm::editCurrentCategory()
{
    const std::string id = listwindow::currentIdText(grid);
    if (id.empty()) return;
    // Read from the database, as the grid does not show the system mark. The test precedes the
    // editor, so a system category is never opened for change.
    if (masterTables.getAccount(id).get("XT") == "1") {
        showMessageBox("当前项目系统用，不可修改和删除！", 0);
        return;
    }
    editListedRecord(currentListedRecord(grid, "kjkm", "项目", 1), [this, id] {
        subjectEditId = id;
        subjectEditParent = id;
        openWindow("SubjectEditForm", {WindowPlacement::Modal, this, std::string()});
        fillIncomeExpenseCategories();
    }, [this] { fillIncomeExpenseCategories(); });
}

void IncomeExpenseCategoryForm::deleteCurrentCategory()
{
    // The record is built once and used three times: to see whether the row is gone, to name it in
    // the question, and to compare it when deleting.
    ListedRecord listed = currentListedRecord(grid, "kjkm", "项目", 1);
    // Remark and code are included besides the name, so a change to one of the three visible
    // values since the fill counts as a change of the row.
    if (const int at = grid.focusRow(); !listed.id.empty() && at > 0)
        listed.shown = shownRow(listed.id, {{"BH", grid.cellText(at, 0)}, {"MC", listed.name}, {"BZ", grid.cellText(at, 2)}});
    if (!listed.id.empty())
        if (std::string gone = listedRecordGone(listed); !gone.empty()) {
            showMessageBox(gone, 0);
            fillIncomeExpenseCategories();
            return;
        }
    // The callback gives true only once the database row is deleted. Each refusal, and a "no" to
    // the question, gives false. It holds listed by reference, which is valid because it is used
    // within this call.
    listwindow::deleteCurrentRow(grid, [this, &listed](const std::string& id) {
        if (masterTables.getAccount(id).get("XT") == "1") {
            showMessageBox("系统设定，不能删除！", 0);
            return false;
        }
        if (!isRecordUnreferenced(finance::subjectReferenceColumns(), id)) return false;
        if (showMessageBox(listwindow::namingRow("确定删除吗?", listed.name), 4) != kMessageYes) return false;
        // Repeats the reference and system tests under the write lock, since another workstation
        // may have written while the question was open.
        const std::string error = finance::deleteUnreferencedSubject(listed);
        if (error.empty()) return true;
        showMessageBox(error, 0);
        // The list shows the item as it stands now, or no longer.
        fillIncomeExpenseCategories();
        return false;
    });
}

void IncomeExpenseCategoryForm::layoutIncomeExpenseCategoryForm()
{
    toolbar.setWidth(clientWidth());
    rootList.setHeight(clientHeight() - rootList.top() - 2);
    grid.move(grid.left(), grid.top(), clientWidth() - grid.left() - 2, clientHeight() - grid.top() - 2);
}
