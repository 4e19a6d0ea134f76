#pragma once
// The operator rights tree without its window: the nodes with their codes, what a tick does to the
// other nodes, and the rights text of an operator read into ticks and written back.
#include <string>
#include <utility>
#include <vector>

#include "data/record.h"
#include "data/writeguard.h"
#include "platform/targets.h"

// One node of the rights tree; parent is the index of its parent node, -1 for a root.
struct RightsNode {
    int parent = -1;
    std::string caption;
    int code = 0;
};

// Every node in tree order, the document kinds and the leaf cash and bank accounts read from the
// database. A failed read of the kinds shows the engine's text and leaves that root empty.
std::vector<RightsNode> permissionTreeNodes();
// Puts the nodes into the tree (emptied first).
void fillPermissionTree(platform::TreeTarget& tree, const std::vector<RightsNode>& nodes);

// The boxes a tick of the operator changes besides the ticked one, each with its new state: a
// view-scope right clears the other two; any other node but 900 passes its state to its subtree.
std::vector<std::pair<int, int>> rightsTickChanges(const platform::TreeTarget& tree, int item, int state);

// The ygsj condition of the operator list: the one employee asked for, or every operator who has
// neither left nor is a system row.
std::string permissionOperatorCondition(const std::string& employeeId);
// The staff the 添加员工权限 list offers: not operators yet, not left, no system row, and with a
// password of their own, since no operator may log in without one.
extern const char* const kOperatorCandidateCondition;

// The rights the tree shows for an employee: the stored text, the super user's fixed text for ID 1.
std::string storedRightsText(const std::string& employeeId);
// Whether the text grants the code ("0000" the new-functions item), as the login's rights check
// answers.
bool rightsTextGrants(const std::string& rightsText, const std::string& code);
// "#0000=" + the new-functions state, one item per node, then "#".
std::string composeRightsText(bool newFunctions, const std::vector<std::pair<int, bool>>& codeTicks);

inline constexpr const char* kSuperUserId = "1";
inline constexpr const char* kRightsLockedText = "系统设定，权限不能更改！";
inline constexpr const char* kOperatorLockedText = "系统设定，不能设置权限！";
inline constexpr const char* kRightsSavedText = "数据保存成功，需要重新登录才有效！";
inline constexpr const char* kRevokeQuestion = "确定取消此员工的登录权限吗？";

// The writes of the window: "" on success, else the engine's text.
// shownRights: the rights text as the window read it; the save runs only when the operator's stored
// rights still hold it. `name` names him in the message.
std::string saveRightsText(const std::string& employeeId, const std::string& rightsText, const std::string& shownRights,
                           const std::string& name);
// Makes the employee an operator (isOperator) or takes the flag away, as the window showed him: shown
// holds his ID and the columns it showed (the grid's operator row: BH, MC and CZY as listed; the
// 添加员工权限 list's: MC). Under the write lock he is refused by name when deleted meanwhile,
// changed in what was shown, or (made an operator) no longer one the list would offer: made an
// operator, left, or without a password. fate, when given, tells a refusal from a failure.
std::string setOperatorFlag(const RecordRow& shown, bool isOperator, RowWrite* fate = nullptr);
// The employee as the window names him: "张三（001）", the code left out when none was shown.
std::string shownEmployeeName(const RecordRow& shown);
