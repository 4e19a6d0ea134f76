/*
 * Builds the tree of rights, turns ticks into the stored rights text and saves it, and sets who is
 * an operator. The tree is first a flat list in which each node names its parent by index;
 * fillPermissionTree copies it into the control in the same order. A node's code is the key that
 * links its tick to its entry in the text. Both saves pass along the values the window showed, so
 * that a row changed meanwhile can be refused.
 */
#include "admin/permissions.h"

#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/loadedrecord.h"
#include "data/mastertables.h"
#include "data/rights.h"
#include "data/sqltext.h"
#include "platform/dialogs.h"

#include <cstdlib>

namespace {

// One right of a fixed group; under holds the code of the parent node, not its index.
struct FixedNode {
    int code;
    const char* caption;
    int under;  // 0: directly below the root
};

struct FixedRoot {
    int code;
    const char* caption;
    std::vector<FixedNode> nodes;
};

// The groups that come before those read from the database. A parent must stand ahead of its
// children, and its children directly behind it, since addFixed looks backwards and
// rightsTickChanges walks consecutive items. Group 900 must keep exactly three entries:
// rightsTickChanges counts on them. The codes end up in stored rights texts, so changing one
// detaches the rights already saved under it.
const std::vector<FixedRoot>& fixedRootsBeforeScope()
{
    static const std::vector<FixedRoot> roots = {
        {1, "系统管理",
         {{1121, "系统设置", 0}, {1141, "数据导入", 0}, {1101, "系统数据备份", 0}, {1111, "系统数据恢复", 0},
          {1131, "系统重建", 0}, {1171, "操作日志", 0}}},
        {2, "维修业务",
         {{2101, "维修细化", 0}, {2109, "接机登记", 2101}, {21010, "派工权限", 2101}, {21011, "服务反馈", 2101},
          {21025, "服务项目", 2101}, {21012, "备件材料", 2101}, {21013, "其它费用", 2101}, {21014, "发件信息", 2101},
          {21019, "财务结算", 2101}, {21016, "派单权限", 2101}, {21021, "提成自动计算", 2101},
          {21015, "显示维修检测合计金额", 2101}, {21017, "输入完工日期自动初审", 2101},
          {21022, "工单保存后客户信息可修改", 2101}, {21023, "可操作完工日期", 2101},
          {21024, "不显示提成金额", 2101}, {2111, "维修检测", 0}, {91304, "批量审核", 2111},
          {2112, "安装管理", 0}, {2182, "销售需安装", 0}, {4232, "货运管理", 0}, {2141, "客户投诉", 0}, {2131, "客户回访", 0},
          {2151, "多次维修", 0}, {2181, "返修投诉处理", 0}, {2201, "客户联系卡", 0}, {2202, "新增", 2201},
          {2203, "编辑", 2201}, {2204, "删除", 2201}, {2206, "导出", 2201}, {2207, "打印", 2201}}},
        {3, "员工",
         {{3101, "员工打卡", 0}, {3111, "员工考勤表", 0}, {4151, "员工结算统计", 0}, {4101, "员工工资结算", 0},
          {4102, "员工奖惩管理", 0}, {4129, "信息员考核", 0}, {4130, "维修员考核", 0}, {1151, "员工提成方案", 0}}},
        {4, "统计查询",
         {{8991, "单据查询", 0}, {899103, "删除", 8991}, {899104, "反审核", 8991}, {3141, "帐面库存", 0},
          {4231, "员工库存", 0}, {4111, "货品往来汇总表", 0}, {4112, "货品往来明细表", 0}, {4122, "旧件汇总表", 0},
          {4123, "旧件明细表", 4122}, {4113, "分类统计分析", 0},
          {4114, "维修工单统计", 0}, {4115, "工单状态统计", 0}, {4116, "维修员业务统计", 0},
          {4126, "维修服务项统计", 0}, {4127, "回访满意度统计", 0}, {4128, "维修收款对帐表", 0},
          {4117, "进货汇总表", 0}, {4118, "进货明细表", 0}, {4119, "销售汇总表", 0}, {4120, "销售明细表", 0},
          {4124, "收付帐统计报表", 0}, {4125, "收付帐明细报表", 0}, {4121, "经营状况报表", 0},
          {4131, "应收应付列表", 0}, {4161, "日常费用统计", 0}, {4181, "盘点", 0}}},
        {5, "基础数据",
         {{5222, "电器品牌", 0}, {5131, "电器类别", 0}, {5161, "电器型号", 0}, {5111, "操作员权限", 0},
          {5101, "员工信息", 0}, {5102, "新增", 5101}, {5103, "新增", 5101}, {5104, "编辑", 5101},
          {5105, "删除", 5101}, {5106, "导出", 5101}, {5107, "打印", 5101}, {5201, "门店信息", 0},
          {5181, "单位信息", 0}, {5182, "厂家商家", 0}, {5171, "货品物料", 0}, {5141, "仓库", 0}, {5191, "银行帐户", 0},
          {5211, "会计科目", 0}, {5151, "安装维修设置", 0}, {5153, "服务项目", 0}, {5152, "回访要点设置", 0},
          {5221, "收支类别", 0}, {5121, "数据字典", 0}, {5224, "期初设置", 0}, {5223, "列调整", 0},
          {5225, "共享基础信息", 0}}},
        {900, "查看权限",
         {{90010, "查看自已的数据(适用维修员)", 0}, {90011, "查看本店的数据", 0}, {90012, "查看所有数据", 0}}},
    };
    return roots;
}

// Kept apart from the other fixed groups because it goes to the end of the tree, after the groups
// read from the database.
const FixedRoot& otherRightsRoot()
{
    static const FixedRoot root = {
        6, "其它权限", {{6103, "维修资料", 0}, {610301, "新增", 6103}, {610302, "编辑", 6103}, {610303, "删除", 6103}}};
    return root;
}

// Returns the index of the new node, which callers pass as the parent of its children; -1 as
// parent makes a root.
int add(std::vector<RightsNode>& nodes, int parent, std::string caption, int code)
{
    nodes.push_back({parent, std::move(caption), code});
    return static_cast<int>(nodes.size()) - 1;
}

void addFixed(std::vector<RightsNode>& nodes, const FixedRoot& root)
{
    const int rootIndex = add(nodes, -1, root.caption, root.code);
    for (const FixedNode& n : root.nodes) {
        // The search runs back only to this group's root, so a parent is found within the same
        // group. For 91304 under 2111 it stops at 维修检测; a code that isn't found leaves the node
        // directly below the root.
        int parent = rootIndex;
        if (n.under != 0)
            for (int i = static_cast<int>(nodes.size()) - 1; i > rootIndex; --i)
                if (nodes[static_cast<std::size_t>(i)].code == n.under) {
                    parent = i;
                    break;
                }
        add(nodes, parent, n.caption, n.code);
    }
}

// Joins the digits as text, not as a sum: "911" and "12" give 91112.
int codeOf(const std::string& prefix, const std::string& tail)
{
    return std::atoi((prefix + tail).c_str());
}

}  // namespace

// Staff with a password who are not yet operators, with XS and XT ruling out further rows. It
// brings its own "where", so further conditions are added with "and".
const char* const kOperatorCandidateCondition =
    " where ifnull(MM,'') <> '' and ifnull(CZY,'') <> '真' and ifnull(XS,'') <> '真' and ifnull(XT,'') <> '1'";

// Order matters: each parent is added before its children, whose parent field is the index add
// returned. The warehouses, accounts, kinds and goods are read anew on each call.
std::vector<RightsNode> permissionTreeNodes()
{
    std::vector<RightsNode> nodes;
    for (const FixedRoot& root : fixedRootsBeforeScope()) addFixed(nodes, root);

    // The per-row rights the filled lists test: every warehouse, the cash and bank accounts, the
    // goods kinds.
    const int warehouses = add(nodes, -1, "仓库权限", 911);
    for (const RecordRow& row : masterTables.listWarehouses(" order by ID"))
        add(nodes, warehouses, row.get("MC"), codeOf("911", row.get("ID")));

    const int accounts = add(nodes, -1, "帐户权限", 912);
    RecordList accountRows = masterTables.listAccounts(" where BH like '1001%' or BH like '1002%'");
    for (const RecordRow& row : accountRows)
        if (!hasCodePrefixChild(accountRows, row.view("BH"), row.getId()))
            add(nodes, accounts, row.get("MC"), codeOf("912", row.get("ID")));

    const int kinds = add(nodes, -1, "单据操作权限", 913);
    // The manufacturer settlement is no generic kind, yet its window checks its kind's rights.
    RecordList kindRows = documentTables.queryList(
        "select * from klb where (XT ='1' and SHWL like'%{启用单据:真}%') or KMC ='cjjs' order by PX");
    const std::string error = genericTables.getLastError();
    // A failed query is reported and leaves this group without children; the rest of the tree is
    // still built.
    if (!error.empty()) {
        showMessageBox(error);
    } else {
        static const char* const actions[] = {"新增", "编辑", "删除", "审核", "导出", "打印", "样式设计"};
        for (const RecordRow& row : kindRows) {
            const std::string id = row.get("ID");
            const int kind = add(nodes, kinds, row.get("MC"), codeOf("913", id));
            // The code is 913, the kind's ID, a 0 and the action's number from 1 to 7: 审核 for kind
            // 1 is 913104, 新增 for kind 12 is 9131201. Reordering the actions would change what
            // saved rights mean.
            for (int a = 0; a < 7; ++a) add(nodes, kind, actions[a], codeOf("913" + id + "0", std::to_string(a + 1)));
            // The work-order lists print many orders at once under this right.
            if (id == "1") add(nodes, kind, "批量打印", codeOf("913" + id + "0", "8"));
        }
    }

    const int goods = add(nodes, -1, "配件分类", 914);
    for (const RecordRow& row : documentTables.queryList("select ID, MC from sysinfo where BH = '9998' order by ID"))
        add(nodes, goods, row.get("MC"), codeOf("914", row.get("ID")));

    addFixed(nodes, otherRightsRoot());
    return nodes;
}

// Parents are indexes into the list, so the tree must be emptied first and filled in list order
// for them to point at the right items.
void fillPermissionTree(platform::TreeTarget& tree, const std::vector<RightsNode>& nodes)
{
    tree.clear();
    for (const RightsNode& n : nodes) tree.insertItem(n.parent, n.caption, n.code, 0);
}

// Works out which other items must follow a tick and returns them as index and state; the tree
// itself is not changed. Parents are not adjusted when a child changes.
std::vector<std::pair<int, int>> rightsTickChanges(const platform::TreeTarget& tree, int item, int state)
{
    std::vector<std::pair<int, int>> changes;
    const int parent = tree.parentIndex(item);
    // The three scopes under 900 exclude each other. With 900 at index 70, ticking 72 returns 71
    // and 73 with state 0.
    if (state == 1 && parent >= 0 && tree.itemValue(parent) == 900) {
        for (int j = 1; j <= 3; ++j)
            if (parent + j != item) changes.emplace_back(parent + j, 0);
        return changes;
    }
    // Ticking 900 itself passes nothing down, as that would tick all three exclusive scopes at
    // once.
    if (tree.itemValue(item) == 900) return changes;
    // Descendants are the items that follow with a greater depth; the first one at the same or a
    // lesser depth ends the branch.
    const int depth = tree.itemDepth(item);
    for (int i = item + 1; i < tree.count() && tree.itemDepth(i) > depth; ++i) changes.emplace_back(i, state);
    return changes;
}

// An ID above zero selects that one employee; "" or "0" selects the operators, leaving out rows
// with XS '真' or XT '1'. The text has no "where" of its own.
std::string permissionOperatorCondition(const std::string& employeeId)
{
    if (std::atof(employeeId.c_str()) > 0.0000001) return "ID =" + quoteSql(employeeId);
    return "ifnull(XS,'') <> '真' and ifnull(XT,'') <> '1' and CZY = '真'";
}

// The super user's rights come from a constant, so whatever QX holds in that row has no effect
// here.
std::string storedRightsText(const std::string& employeeId)
{
    if (employeeId == kSuperUserId) return std::string(kSuperUserRights);
    return genericTables.lookupValue("ygsj", "QX", "ID =" + quoteSql(employeeId));
}

// The code is asked for with its leading "#", the form in which composeRightsText writes it.
bool rightsTextGrants(const std::string& rightsText, const std::string& code)
{
    std::string asked = "#" + code;
    std::string rights = rightsText;
    return checkModuleRight(asked, 0, 0, rights, 1);
}

// For 2109 ticked and 21010 not, with newFunctions set, the text is "#0000=1#2109=1#21010=0#".
// Unticked codes are written too, and the final "#" closes the last entry.
std::string composeRightsText(bool newFunctions, const std::vector<std::pair<int, bool>>& codeTicks)
{
    std::string text = newFunctions ? "#0000=1" : "#0000=0";
    for (const auto& [code, ticked] : codeTicks) text += "#" + std::to_string(code) + (ticked ? "=1" : "=0");
    return text + "#";
}

// shownRights must be the text as it was loaded, not as edited: it is compared with the stored QX
// before the write. An empty result means saved, otherwise it is the message to show.
std::string saveRightsText(const std::string& employeeId, const std::string& rightsText, const std::string& shownRights,
                           const std::string& name)
{
    const auto update = [&] {
        return masterTables.updateEmployeesWhere("QX=" + quoteSql(rightsText) + " where ID =" + quoteSql(employeeId));
    };
    return writeLoadedRecord({"ygsj", employeeId, shownRow(employeeId, {{"QX", shownRights}}), "操作员“" + name + "”的权限"},
                             {"QX"}, update);
}

// Gives "name（code）", or whichever of the two is filled; with both empty the result is empty.
std::string shownEmployeeName(const RecordRow& shown)
{
    const std::string name = shown.get("MC"), code = shown.get("BH");
    if (code.empty()) return name;
    return name.empty() ? code : name + "（" + code + "）";
}

std::string setOperatorFlag(const RecordRow& shown, bool isOperator, RowWrite* fate)
{
    const std::string employeeId = shown.get("ID");
    std::vector<std::string> state = shown.names();
    // ID finds the row; the other columns shown are the state it is compared by.
    std::erase(state, std::string("ID"));
    const std::string name = shownEmployeeName(shown);
    ListedRow listed("ygsj", shown, {}, std::move(state), name, "员工");
    // Only staff with a password of their own become operators: the list offers no other, and one
    // made an operator, gone or without his password meanwhile is not the one it offered.
    const auto refused = [&]() -> std::string {
        // Taking the flag away needs no candidate check.
        if (!isOperator) return {};
        const bool offered = !dbConnection.queryBytes("select ID from ygsj " + std::string(kOperatorCandidateCondition) +
                                                      " and ID =" + quoteSql(employeeId))
                                  .empty();
        // Checked before offered is used: a failed query also returns nothing and would otherwise
        // be reported as a change made elsewhere.
        if (!dbConnection.getLastError().empty()) return dbConnection.getLastError();
        return offered ? std::string() : changedElsewhereMessage(name, "员工");
    };
    const auto write = [&] {
        // Removal writes '假' rather than an empty value; the candidate condition accepts either,
        // as it only rules out '真'.
        return masterTables.updateEmployeesWhere(std::string(isOperator ? "CZY='真'" : "CZY='假'") + " where ID =" + quoteSql(employeeId));
    };
    return writeShown(&listed, refused, write, {}, fate);
}
