#pragma once
// PermissionsForm (权限设置): the operators on the left, the tree of their rights on the right. The
// window shows one operator's rights text as ticks and writes the ticks back as that text.
#include <string>
#include <vector>

#include "admin/permissions.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/lists.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

class PermissionsForm : public forms::Window {
public:
    PermissionsForm();

    forms::SuperBtn& newEmployeeButton;  // 超级按钮_员工新增
    forms::SuperBtn& revokeButton;       // 超级按钮_权限删除
    forms::SuperBtn& saveButton;         // 超级按钮_权限保存
    forms::SuperBtn& closeButton;        // 超级按钮_关闭 "关闭"
    forms::EGrid& operatorGrid;          // 员工高级表格
    forms::SuperBtn& copyButton;         // 超级按钮1
    forms::ComboBox& copySource;         // 组合框2 (hidden; only its list is seen)
    forms::Label& addLabel;              // 标签1
    forms::ComboBox& candidates;         // 组合框1
    forms::SuperBtn& addButton;          // 超级按钮_确定
    forms::ToolBar& legend;              // 工具条1
    forms::CheckBox& newFunctions;       // 选择框1
    forms::TreeBox& tree;                // 树型框1
    forms::Button& toggleButton;         // 按钮_收缩
    forms::Button& expandAllButton;      // 按钮_全部扩展
    forms::QTip& balloon;                // 气球提示框1

    void onPermissionsFormCreated();
    void buildPermissionTree();
    void onOperatorRowChanged();
    void loadOperatorRights(const std::string& employeeId);
    void onRightsTreeCheck(int item, int state);
    void showRightsSourceList();
    void onRightsSourceChosen(int index);
    // True once the ticks are stored.
    bool savePermissions();
    void revokeOperator();
    void addOperator();
    void onNewEmployeeButton();
    void toggleRightNode();
    void expandAllRights();

private:
    // Ticks changed and not saved are asked about (是 saves them): true when they may go.
    bool ticksMayGo();
    std::string currentRowId() const;
    int rowOf(const std::string& employeeId) const;
    // Reads and shows the rights of the operator in focus, dropping the ticks on show.
    void showOperatorRights();
    // Writes the ticks for the operator of the row, who must be the one they were read for.
    bool saveTicksOf(const std::string& employeeId, int row);
    bool returningToRow_ = false;
    // The ticks as the rights text a save writes.
    std::string tickedRights() const;
    // The ticks as they were shown for the operator on show (read, copied from another, saved):
    // the close asks when they differ.
    std::string shownTicks_;
    std::vector<RightsNode> nodes_;
    // The rights last read, and those of the operator on show as read: the save relies on them.
    std::string lastReadRights_;
    std::string shownOperatorId_;
    std::string shownRights_;
    // The operators as the grid listed them: a revoke relies on the row as listed.
    RecordList listedOperators_;
    // After setOperatorFlag: a failure is told and the window kept; a refusal is told and the lists read again.
    void afterFlagWrite(const std::string& error, RowWrite fate);
};
