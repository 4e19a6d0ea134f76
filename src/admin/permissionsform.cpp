/*
 * Keeps the grid's focused row, the ticks of the tree and the remembered texts of the operator on
 * show in step. A change of row runs through onOperatorRowChanged to showOperatorRights, which
 * reads the stored text, sets the boxes and records both texts as the baseline for later
 * comparisons. Closing, revoking, adding an operator and creating an employee first pass
 * ticksMayGo, because each of them drops the ticks on show. Both flag changes end in
 * afterFlagWrite, whose rebuild of the lists starts the cycle again.
 */
#include "admin/permissionsform.h"

#include "common/dialogs/balloon.h"
#include "common/dialogs/gridsetup.h"
#include "common/dialogs/waitform.h"
#include "common/listwindow/editorsave.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/toolbar/toolbarimages.h"
#include "data/loadedrecord.h"
#include "data/mastertables.h"
#include "data/rights.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"
#include "platform/forms/picture.h"

#include <string>
#include <utility>
#include <vector>

namespace {
// This column gets width 0 and no caption, so the ID travels with its row unseen; currentRowId and
// rowOf read it back from here.
constexpr int kIdColumn = 3;
// A position in tree order, not a rights code: nodes put in or taken out ahead of it in
// permissionTreeNodes make the expand hit another node.
constexpr int kExpandedNode = 8;  // 维修细化

}  // namespace

// Members are initialised in the order the header declares them, whatever the order here, so
// moving a control in this list alone does not change when it is created.
PermissionsForm::PermissionsForm()
    : forms::Window("PermissionsForm", 760, 580, "权限设置"),
      newEmployeeButton(add<forms::SuperBtn>("超级按钮_员工新增", 8, 6, 80, 28)),
      revokeButton(add<forms::SuperBtn>("超级按钮_权限删除", 94, 6, 80, 28)),
      saveButton(add<forms::SuperBtn>("超级按钮_权限保存", 180, 6, 80, 28)),
      closeButton(add<forms::SuperBtn>("超级按钮_关闭", 266, 6, 80, 28)),
      operatorGrid(add<forms::EGrid>("员工高级表格", 8, 42, 244, 432)),
      copyButton(add<forms::SuperBtn>("超级按钮1", 8, 480, 244, 26)),
      copySource(add<forms::ComboBox>("组合框2", 8, 486, 244, 22)),
      addLabel(add<forms::Label>("标签1", 8, 518, 80, 22)),
      candidates(add<forms::ComboBox>("组合框1", 88, 514, 110, 24)),
      addButton(add<forms::SuperBtn>("超级按钮_确定", 202, 514, 50, 26)),
      legend(add<forms::ToolBar>("工具条1", 530, 6, 220, 28)),
      newFunctions(add<forms::CheckBox>("选择框1", 262, 42, 300, 22)),
      tree(add<forms::TreeBox>("树型框1", 262, 66, 488, 440)),
      toggleButton(add<forms::Button>("按钮_收缩", 262, 514, 100, 26)),
      expandAllButton(add<forms::Button>("按钮_全部扩展", 368, 514, 100, 26)),
      balloon(add<forms::QTip>("气球提示框1", 0, 0, 0, 0))
{
    newEmployeeButton.setCaption("新增员工");
    revokeButton.setCaption("删除权限");
    saveButton.setCaption("保存数据");
    closeButton.setCaption("关闭");
    copyButton.setCaption("引用相同员工权限");
    addLabel.setText("添加员工权限");
    addButton.setCaption("确定");
    newFunctions.setCaption("  新功能对该用户开放");
    toggleButton.setCaption("收缩/扩展");
    expandAllButton.setCaption("扩展(全部)");
    operatorGrid.setEditable(false);
    tree.setCheckBoxes(true);
    // The order of adding is the picture number: 0 is the empty box, 1 the ticked one, as the two
    // legend buttons name them.
    forms::ImageList legendPictures(16, 16);
    legendPictures.add(tickBoxPicture(false));
    legendPictures.add(tickBoxPicture(true));
    legend.setImageList(legendPictures);
    // The legend says what each box means beside it, not only in its tip.
    legend.addButton("无权操作", 0, "表示无权操作此功能");
    legend.addButton("有权操作", 1, "表示有权操作此功能");
    // A bare workstation draws no title bar: the window closes by its button or Escape.
    setClosesOnEscape(true);

    // The comma operator runs the method and then answers 0; of these handlers only the CloseQuery
    // one has an answer that varies.
    on(forms::ev::Created, [this](const forms::Event&) { return onPermissionsFormCreated(), 0; });
    // The filter lives outside the window, so without this the next opening would still be
    // narrowed to the same employee.
    on(forms::ev::Destroyed, [](const forms::Event&) { return permissionsEmployeeId.clear(), 0; });
    operatorGrid.on(forms::ev::CurrentCellChanged, [this](const forms::Event&) { return onOperatorRowChanged(), 0; });
    tree.on(forms::ev::ItemChecked, [this](const forms::Event& e) { return onRightsTreeCheck(e.a, e.b), 0; });
    copyButton.on(forms::ev::Clicked, [this](const forms::Event&) { return showRightsSourceList(), 0; });
    copySource.on(forms::ev::SelectionChanged, [this](const forms::Event& e) { return onRightsSourceChosen(e.a), 0; });
    saveButton.on(forms::ev::Clicked, [this](const forms::Event&) { return savePermissions(), 0; });
    revokeButton.on(forms::ev::Clicked, [this](const forms::Event&) { return revokeOperator(), 0; });
    addButton.on(forms::ev::Clicked, [this](const forms::Event&) { return addOperator(), 0; });
    newEmployeeButton.on(forms::ev::Clicked, [this](const forms::Event&) { return onNewEmployeeButton(), 0; });
    toggleButton.on(forms::ev::Clicked, [this](const forms::Event&) { return toggleRightNode(), 0; });
    expandAllButton.on(forms::ev::Clicked, [this](const forms::Event&) { return expandAllRights(), 0; });
    closeButton.on(forms::ev::Clicked, [this](const forms::Event&) { return askToClose(), 0; });
    // 1 lets the window close, 0 keeps it open with its ticks.
    on(forms::ev::CloseQuery, [this](const forms::Event&) { return ticksMayGo() ? 1 : 0; });
}

// With nobody on show there is nothing to lose. The comparison is text against text, so a box
// ticked and cleared again counts as unchanged and raises no question.
bool PermissionsForm::ticksMayGo()
{
    return shownOperatorId_.empty() || tickedRights() == shownTicks_ ||
           askToSaveFirst(kUnsavedContentQuestion, [this] { return savePermissions(); });
}

// Walks the tree from top to bottom, so equal ticks give equal texts. The baseline, the check for
// changes and the save all use this one form.
std::string PermissionsForm::tickedRights() const
{
    std::vector<std::pair<int, bool>> ticks;
    for (int i = 0; i < tree.count(); ++i) ticks.emplace_back(tree.itemValue(i), tree.checked(i));
    return composeRightsText(newFunctions.checked(), ticks);
}

void PermissionsForm::onPermissionsFormCreated()
{
    setupGridColumns(operatorGrid, 22, 1, {80, 140, 0, 0}, {"工号", "姓名", "岗位", ""});
    copySource.setVisible(false);
    // The hidden box lies behind the button so that its list opens just under it: with the
    // constructed sizes it spans 486 to 508, and the button ends at 506.
    copySource.move(copyButton.left(), copyButton.top() + 6, copyButton.width(), copySource.height());
    // The administrator's row is inserted without a QX, so the XT half of the condition is what
    // brings him into the list.
    masterTables.fillEmployeeList(copySource, " where QX<>'' OR XT = '1'");
    buildPermissionTree();
}

void PermissionsForm::buildPermissionTree()
{
    // The tree built afresh shows nobody's rights until a row is chosen.
    shownOperatorId_.clear();
    // Row 0 is the caption row and stays; operators start at row 1, which is why the other methods
    // read a row of 0 as none.
    operatorGrid.setRowCount(1);
    // The candidates come afresh with every rebuild, so one made an operator leaves the list.
    masterTables.fillEmployeeList(candidates, kOperatorCandidateCondition);
    // Kept beside the grid because a revoke needs CZY as it was listed, and the grid has no column
    // for it.
    listedOperators_ = masterTables.listEmployees(" where " + permissionOperatorCondition(permissionsEmployeeId));
    for (const RecordRow& row : listedOperators_) {
        const int r = operatorGrid.rowCount();
        operatorGrid.setRowCount(r + 1);
        operatorGrid.setCellText(r, 0, row.get("BH"));
        operatorGrid.setCellText(r, 1, row.get("MC"));
        operatorGrid.setCellText(r, 2, row.get("ZW"));
        operatorGrid.setCellText(r, kIdColumn, row.get("ID"));
    }
    nodes_ = permissionTreeNodes();
    fillPermissionTree(tree, nodes_);
    // Moving the focus sets off onOperatorRowChanged, which ticks the nodes, so the tree has to be
    // filled before this. With no operator listed nobody is on show and ticksMayGo asks nothing.
    if (operatorGrid.rowCount() > 1) operatorGrid.setFocusCell(1, 1);
    tree.expand(kExpandedNode);
}

std::string PermissionsForm::currentRowId() const
{
    const int row = operatorGrid.focusRow();
    return row > 0 ? operatorGrid.cellText(row, kIdColumn) : std::string();
}

int PermissionsForm::rowOf(const std::string& employeeId) const
{
    for (int r = 1; r < operatorGrid.rowCount(); ++r)
        if (operatorGrid.cellText(r, kIdColumn) == employeeId) return r;
    return 0;
}

void PermissionsForm::onOperatorRowChanged()
{
    // The flag stops the call caused by putting the focus back below; without it that call would
    // read the stored rights over the unsaved ticks.
    if (operatorGrid.focusRow() <= 0 || returningToRow_) return;
    // Another row chosen: the ticks changed for the operator on show are asked about first, and
    // kept (his row in focus again) unless they are saved or let go.
    const std::string left = shownOperatorId_;
    // The focus is already on the new row, so the save names the operator left and his row;
    // savePermissions would take the row in focus. A row of 0 means he is no longer listed, and
    // nothing is asked.
    if (const int leftRow = rowOf(left); leftRow > 0 && left != currentRowId() && tickedRights() != shownTicks_ &&
                                         !askToSaveFirst(kUnsavedContentQuestion, [&] { return saveTicksOf(left, leftRow); })) {
        returningToRow_ = true;
        operatorGrid.setFocusCell(leftRow, 1);
        returningToRow_ = false;
        return;
    }
    showOperatorRights();
}

// The load comes first, since it sets lastReadRights_ and the boxes that the last two lines copy.
// shownTicks_ is taken from the tree and not from the stored text, which may be worded differently
// for the same ticks and would then look like a change.
void PermissionsForm::showOperatorRights()
{
    if (operatorGrid.focusRow() <= 0) return;
    loadOperatorRights(currentRowId());
    shownOperatorId_ = currentRowId();
    shownRights_ = lastReadRights_;
    shownTicks_ = tickedRights();
}

// Sets the boxes and lastReadRights_ only. It also serves the copy from another employee, so it
// must leave the ID and texts of the operator on show alone.
void PermissionsForm::loadOperatorRights(const std::string& employeeId)
{
    showWaitWindow(this);
    const std::string rights = storedRightsText(employeeId);
    lastReadRights_ = rights;
    // Every box is set, ticked or cleared, so none keeps its state from the operator shown before.
    for (int i = 0; i < tree.count(); ++i) tree.setChecked(i, rightsTextGrants(rights, std::to_string(tree.itemValue(i))));
    newFunctions.setChecked(rightsTextGrants(rights, "0000"));
    hideWaitWindow();
}

// For an ordinary node with items 5 and 6 below it, a tick answers the pairs (5, 1) and (6, 1),
// and both boxes are ticked here.
void PermissionsForm::onRightsTreeCheck(int item, int state)
{
    for (const auto& [index, newState] : rightsTickChanges(tree, item, state)) tree.setChecked(index, newState == 1);
}

void PermissionsForm::showRightsSourceList() { copySource.dropDown(); }

// Only the boxes change. The copied ticks therefore count as an unsaved change of the operator on
// show, and a save is still held against his own stored rights.
void PermissionsForm::onRightsSourceChosen(int index)
{
    loadOperatorRights(std::to_string(copySource.itemData(index)));
}

bool PermissionsForm::savePermissions()
{
    return operatorGrid.focusRow() > 0 && saveTicksOf(currentRowId(), operatorGrid.focusRow());
}

bool PermissionsForm::saveTicksOf(const std::string& id, int row)
{
    // Composed once, so the text written and the text remembered after the save are the same.
    const std::string text = tickedRights();
    if (id == kSuperUserId) {
        showMessageBox(kRightsLockedText);
        return false;
    }
    const std::string name = operatorGrid.cellText(row, 1);
    if (id != shownOperatorId_) {
        // The ticks were read for another row than the one in focus: nothing to hold them against.
        if (showMessageBox("窗口显示的不是操作员“" + name + "”的权限，本次没有写入任何数据。" + kOpenStoredVersionQuestion,
                           kMessageYesNo) == kMessageYes)
            showOperatorRights();
        return false;
    }
    const std::string error = saveRightsText(id, text, shownRights_, name);
    if (!error.empty()) {
        showSaveRefusal(error, [this] { showOperatorRights(); });
        return false;
    }
    // The stored rights now hold this text. Were the old one kept, the next save would be held
    // against rights no longer stored and be refused.
    shownRights_ = text;
    shownTicks_ = text;
    showMessageBox(std::string(kRightsSavedText));
    return true;
}

void PermissionsForm::revokeOperator()
{
    if (operatorGrid.focusRow() <= 0) return;
    const std::string id = currentRowId();
    if (id == kSuperUserId) {
        showMessageBox(kOperatorLockedText);
        return;
    }
    // The rebuild after the revoke drops the ticks on show: they are asked about before anything is written.
    if (!ticksMayGo()) return;
    if (showMessageBox(kRevokeQuestion, kMessageYesNo) != kMessageYes) return;
    RecordRow shown;
    for (const RecordRow& row : listedOperators_) {
        if (row.get("ID") != id) continue;
        for (const char* column : {"ID", "BH", "MC", "CZY"}) shown.set(column, row.get(column));
        break;
    }
    // Starts as a failure, so an error that comes without a fate keeps the window as it is.
    RowWrite fate = RowWrite::Failed;
    const std::string error = setOperatorFlag(shown, false, &fate);
    afterFlagWrite(error, fate);
}

void PermissionsForm::afterFlagWrite(const std::string& error, RowWrite fate)
{
    // Success shows no message; the lists read again are the answer.
    if (!error.empty()) showMessageBox(error);
    // What changed elsewhere shows once the lists are read again.
    if (error.empty() || fate == RowWrite::Refused) buildPermissionTree();
}

void PermissionsForm::addOperator()
{
    const int chosen = candidates.currentIndex();
    // The empty choice is tested first, so nobody is asked about unsaved ticks when there is
    // nothing to add.
    if (candidates.itemText(chosen).empty() || !ticksMayGo()) return;
    RowWrite fate = RowWrite::Failed;
    // The name goes along as listed, which lets the write refuse an employee renamed since the
    // list was read.
    const std::string error =
        setOperatorFlag(shownRow(std::to_string(candidates.itemData(chosen)), {{"MC", candidates.itemText(chosen)}}), true, &fate);
    afterFlagWrite(error, fate);
}

void PermissionsForm::onNewEmployeeButton()
{
    if (!checkModuleRight("5101", 1) || !ticksMayGo()) return;
    // Cleared so that an ID left from an earlier edit does not go along with the new employee.
    staffEditId.clear();
    openWindow("StaffEditForm", {WindowPlacement::Modal, this, "新增"});
    // Reads the candidates again, so an employee just entered can be offered; this drops the
    // ticks, hence the question above.
    buildPermissionTree();
}

void PermissionsForm::toggleRightNode()
{
    const int selected = tree.selectedIndex();
    if (selected < 0) {
        showBalloonTip(tree, balloon, "请选择项目！");
        return;
    }
    if (tree.expanded(selected))
        tree.collapse(selected);
    else
        tree.expand(selected);
}

void PermissionsForm::expandAllRights()
{
    for (int i = 0; i < tree.count(); ++i) tree.expand(i);
}
