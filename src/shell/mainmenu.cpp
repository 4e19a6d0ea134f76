// The main menu of the main window: its top menus, items and sub-items in menu order, and what
// each item does. Most items pass one module code to openModule.
#include "common/modules/windowregistry.h"
#include "data/rights.h"
#include "platform/dialogs.h"
#include "common/pagehost/pagehost.h"
#include "shell/mainform.h"
#include "shell/modules.h"
#include "shell/shellwindows.h"

#include <string>
#include <vector>

namespace {

// What an item does besides passing a code.
enum class Act { Code, Nothing, PasswordChange, Backup, Restore, Upgrade, LogOff, Exit, Rebuild, Page, Owned };

// One row of the flat menu table. The tree is not stored: a row belongs to the nearest row above
// it with a lower level, so the order of rows carries the structure and moving a row can move it
// to another menu.
struct Line {
    int level;  // 0 top menu, 1 item, 2 sub-item
    // Doubles as a key: buildMainMenu sets visibility by caption and files top menus under it in
    // menus_, so the spaces in "&F 系统管理 " count. A caption of "-" makes a separator.
    const char* caption;
    // A hidden row is still built and then switched invisible, so it can be shown later without
    // rebuilding the menu. It also hides what lies beneath it from mainMenuTargets.
    bool hidden;
    Act act;
    // Empty for the acts that take no argument. Which kind of name it holds depends on act, and
    // run passes it on unchecked, so the two must be edited together.
    const char* code;  // the module code, or the window's name for Page and Owned
};

// Rows stand in display order. Sub-items must directly follow the item that opens them, because
// buildMainMenu looks just one row ahead to decide that an item has a submenu. The table has
// static storage, which the click handlers rely on: they keep references to its rows.
constexpr Line kMenu[] = {
    {0, "&F 系统管理 ", false, Act::Nothing, ""},
    {1, "修改密码", false, Act::PasswordChange, ""},
    {1, "系统设置", false, Act::Code, "1121"},
    {1, "数据导入(EXCEL)", false, Act::Code, "1141"},
    {1, "系统数据备份", false, Act::Backup, ""},
    {1, "系统数据恢复", false, Act::Restore, ""},
    {1, "-", false, Act::Nothing, ""},
    {1, "系统", false, Act::Nothing, ""},
    {2, "系统重建", false, Act::Rebuild, ""},
    {2, "-", false, Act::Nothing, ""},
    {2, "系统升级", false, Act::Upgrade, ""},
    {1, "日志查询清理", false, Act::Code, "1171"},
    {1, "注销/登录", true, Act::LogOff, ""},
    {1, "-", false, Act::Nothing, ""},
    {1, "退出系统", false, Act::Exit, ""},
    {0, "&I 维修安装", false, Act::Nothing, ""},
    {1, "维修录单", false, Act::Code, "913101"},
    {1, "维修检测", false, Act::Code, "2111"},
    {1, "安装管理", false, Act::Code, "2112"},
    {1, "-", false, Act::Nothing, ""},
    {1, "客户回访", false, Act::Code, "2131"},
    {1, "客户投诉", false, Act::Code, "2141"},
    {1, "多次维修", true, Act::Code, "2151"},
    {1, "返修投诉处理", false, Act::Code, "2181"},
    {0, "&C 备件业务", false, Act::Nothing, ""},
    {1, "进货单", false, Act::Code, "913201"},
    {1, "进货退货单", false, Act::Code, "9133301"},
    {1, "-", false, Act::Nothing, ""},
    {1, "销售单", false, Act::Code, "913301"},
    {1, "销售退货单", false, Act::Code, "9133401"},
    {1, "销售需安装", false, Act::Code, "2182"},
    {1, "货运管理", false, Act::Code, "4232"},
    {1, "-", false, Act::Nothing, ""},
    {1, "缺件申请单", false, Act::Code, "-120"},
    {1, "缺件管理", false, Act::Code, "-110"},
    {0, "&B 财务管理", false, Act::Nothing, ""},
    {1, "应付款单", false, Act::Code, "913501"},
    {1, "应收款单", false, Act::Code, "913401"},
    {1, "厂家结算", false, Act::Code, "913801"},
    {1, "应收应付管理", false, Act::Code, "4131"},
    {1, "-", false, Act::Nothing, ""},
    {1, "日常收入单", false, Act::Code, "913701"},
    {1, "日常支出单", false, Act::Code, "9132101"},
    {1, "日常费用管理", false, Act::Code, "4161"},
    {0, "&S 员工", false, Act::Nothing, ""},
    {1, "员工打卡", false, Act::Code, "3101"},
    {1, "员工考勤表", false, Act::Code, "3111"},
    {1, "-", false, Act::Nothing, ""},
    {1, "员工工资结算", false, Act::Code, "4101"},
    {1, "员工工资统计", false, Act::Code, "4151"},
    {1, "员工奖惩管理", false, Act::Code, "4102"},
    {1, "-", false, Act::Nothing, ""},
    {1, "信息员考核", false, Act::Code, "4129"},
    {1, "维修员考核", false, Act::Code, "4130"},
    {1, "-", false, Act::Nothing, ""},
    {1, "提成方案设置", false, Act::Code, "1151"},
    {0, "&T 统计查询", false, Act::Nothing, ""},
    {1, "单据查询", false, Act::Code, "8991"},
    {1, "-", false, Act::Nothing, ""},
    {1, "帐面库存", false, Act::Code, "3141"},
    {1, "员工库存", false, Act::Code, "4231"},
    {1, "货品往来汇总表", false, Act::Code, "4111"},
    {1, "货品往来明细表", false, Act::Code, "4112"},
    {1, "旧件汇总表", false, Act::Code, "4122"},
    {1, "-", false, Act::Nothing, ""},
    {1, "维修统计分析", false, Act::Nothing, ""},
    {2, "分类统计分析", false, Act::Code, "4113"},
    {2, "维修工单统计", false, Act::Code, "4114"},
    {2, "工单状态统计", false, Act::Code, "4115"},
    {2, "维修员业务统计", false, Act::Code, "4116"},
    {2, "维修服务项目统计", false, Act::Code, "4126"},
    {2, "维修材料与备件汇总", false, Act::Page, "RepairMaterialsSummaryForm"},
    {2, "回访满意度统计", false, Act::Code, "4127"},
    {2, "维修收款对帐表", false, Act::Code, "4128"},
    {1, "进货单统计", false, Act::Nothing, ""},
    {2, "进货汇总表", false, Act::Code, "4117"},
    {2, "进货明细表", false, Act::Code, "4118"},
    {1, "销售单统计", false, Act::Nothing, ""},
    {2, "销售汇总表", false, Act::Code, "4119"},
    {2, "销售明细表", false, Act::Code, "4120"},
    {1, "-", false, Act::Nothing, ""},
    {1, "财务统计", false, Act::Nothing, ""},
    {2, "收付帐统计报表", false, Act::Code, "4124"},
    {2, "收付帐明细报表", false, Act::Code, "4125"},
    {2, "经营情况报表", false, Act::Code, "4121"},
    {1, "往来查询", true, Act::Nothing, ""},
    {2, "单位往来对帐", false, Act::Code, "-100"},
    {1, "盘  点", false, Act::Code, "4181"},
    {0, "&D 基础数据", false, Act::Nothing, ""},
    {1, "品牌", false, Act::Code, "5222"},
    {1, "类别", false, Act::Code, "5131"},
    {1, "型号", false, Act::Code, "5161"},
    {1, "-", false, Act::Nothing, ""},
    {1, "操作员权限", false, Act::Code, "5111"},
    {1, "-", false, Act::Nothing, ""},
    {1, "单位信息", false, Act::Code, "5181"},
    {1, "厂家商家", false, Act::Code, "5182"},
    {1, "员工信息", false, Act::Code, "5101"},
    {1, "门店信息", false, Act::Code, "5201"},
    {1, "-", false, Act::Nothing, ""},
    {1, "货品物料", false, Act::Code, "5171"},
    {1, "仓库", false, Act::Code, "5141"},
    {1, "银行帐户", false, Act::Code, "5191"},
    {1, "会计科目", false, Act::Code, "5211"},
    {1, "-", false, Act::Nothing, ""},
    {1, "安装维修项目", false, Act::Code, "5151"},
    {1, "服务项目", false, Act::Code, "5153"},
    {1, "回访要点信息", false, Act::Code, "5152"},
    {1, "收支类别设置", false, Act::Code, "5221"},
    {1, "数据字典", false, Act::Code, "5121"},
    {1, "-", false, Act::Nothing, ""},
    {1, "超期信息", false, Act::Page, "OverdueReminderForm"},
    {1, "期初设置", false, Act::Code, "5224"},
    {0, "&A 辅助功能", false, Act::Nothing, ""},
    {1, "来电显示", false, Act::Code, "tel"},
    {1, "来电管理", false, Act::Code, "telsearch"},
    {1, "-", false, Act::Nothing, ""},
    {1, "短信收发", false, Act::Code, "sms"},
    {1, "短信管理", false, Act::Code, "smssearch"},
    {1, "短信设备", false, Act::Owned, "ModemSettingsForm"},
    {1, "-", false, Act::Nothing, ""},
    {1, "维修资料管理", false, Act::Owned, "RepairAssistantForm"},
    {0, "&H 帮助   ", false, Act::Nothing, ""},
    {1, "联机帮助", false, Act::Code, "help"},
    {1, "访问网站", false, Act::Code, "website"},
    {1, "-", false, Act::Nothing, ""},
    {1, "关于本系统...", false, Act::Code, "about"},
    {0, "来电", true, Act::Nothing, ""},
    {1, "未启用来电显示", false, Act::Nothing, ""},
    {0, "短信", true, Act::Nothing, ""},
    {1, "未启用短信", false, Act::Nothing, ""},
    {0, kNewVersionMenu, true, Act::Nothing, ""},
    {1, "我要升级", false, Act::Upgrade, ""},
};

// Carries out one row when its menu item is clicked. Rows that open a submenu never get here,
// since buildMainMenu binds no handler to them.
void run(const Line& line)
{
    // A std::string so that the comparison under Page compares text and not pointers.
    const std::string code = line.code;
    switch (line.act) {
    case Act::Code:
        openModule(code);
        break;
    case Act::PasswordChange:
        openWindow("PasswordChangeForm");
        break;
    case Act::Backup:
        runRoutine("backupDatabaseDialog");
        break;
    case Act::Restore:
        runRoutine("restoreDatabaseDialog");
        break;
    case Act::Upgrade:
        openWindow("UpgradeForm");
        break;
    case Act::LogOff:
        runRoutine("logOff");
        break;
    case Act::Exit:
        runRoutine("exitProgram");
        break;
    case Act::Rebuild:
        openSystemRebuild();
        break;
    case Act::Page:
        // The repair materials summary lists goods movements: it asks the goods summary's right.
        if (code == "RepairMaterialsSummaryForm" && !checkModuleRight("4111")) {
            // Leaving the switch here keeps the window from opening after the refusal.
            showMessageBox(kModuleRefusedText);
            break;
        }
        openWindow(code, {WindowPlacement::Page, nullptr, std::string()});
        break;
    case Act::Owned:
        openOwnedModuleWindow(code);
        break;
    // Reached by placeholder items such as "未启用短信": they can be clicked, with no effect.
    case Act::Nothing:
        break;
    }
}

}  // namespace

// Lists, in menu order, the codes and window names that the menu offers by its table flags. It
// reads kMenu and not the live menu bar, so a menu shown or hidden at run time does not change the
// result. Repeated targets would be kept.
std::vector<std::string> mainMenuTargets()
{
    std::vector<std::string> targets;
    // An item counts only when it and the menus above it are shown.
    bool topHidden = false, itemHidden = false;
    for (const Line& line : kMenu) {
        // The two flags remember the latest top menu and item while the rows go by. A stale
        // itemHidden does no harm at a new top menu, as the test below ignores it at level 0 and
        // the next item sets it afresh.
        if (line.level == 0) topHidden = line.hidden;
        if (line.level == 1) itemHidden = line.hidden;
        // For example, "往来查询" is hidden, so its sub-item with code "-100" is left out although its
        // own flag is false. The next item, "盘  点", resets itemHidden and "4181" is listed again.
        if (topHidden || (line.level >= 1 && itemHidden) || line.hidden) continue;
        switch (line.act) {
        case Act::Code:
        case Act::Page:
        case Act::Owned:
            targets.emplace_back(line.code);
            break;
        case Act::Backup:
            // Backup, restore and rebuild rows have an empty code in the table, so their targets
            // are written out here. A change to these acts has to be made both here and in run.
            targets.emplace_back("1101");
            break;
        case Act::Restore:
            targets.emplace_back("1111");
            break;
        case Act::Rebuild:
            targets.emplace_back("1131");
            break;
        // Password change, upgrade, log off, exit and rows without an action add no target.
        default:
            break;
        }
    }
    return targets;
}

// Builds the menus in one pass over kMenu, with top and item as the currently open parents. It
// needs form.菜单栏 to exist, and as a friend of MainForm it fills the private menus_.
void buildMainMenu(MainForm& form)
{
    forms::Menu* top = nullptr;
    forms::Menu* item = nullptr;
    std::string topCaption;
    for (const Line& line : kMenu) {
        const std::string caption = line.caption;
        if (line.level == 0) {
            top = &form.add<forms::Menu>(caption, 0, 0, 0, 0);
            topCaption = caption;
            // The pointer is to the menu just added to the form, stored under the full caption,
            // spaces included.
            form.menus_[caption] = top;
            form.菜单栏.addMenu(caption, *top);
            form.菜单栏.setMenuVisible(caption, !line.hidden);
            continue;
        }
        // Items go into the latest top menu, sub-items into the latest submenu. item is not
        // cleared when a new top menu begins, which is one more reason for sub-items to follow
        // their own item directly.
        forms::Menu* into = line.level == 1 ? top : item;
        if (!into) continue;
        if (caption == "-") {
            // Separators skip the visibility call at the end of the loop, so a hidden flag on a
            // "-" row has no effect on the menu.
            into->addSeparator();
            continue;
        }
        // The bounds test comes first because the last row has no successor. "系统" is followed by
        // "系统重建" at level 2 and so opens a submenu; "日志查询清理" is followed by another level 1 row
        // and becomes a plain item.
        const bool opensSubmenu = line.level == 1 && (&line + 1) < std::end(kMenu) && (&line + 1)->level == 2;
        if (opensSubmenu) {
            // The top caption in front, as in "&F 系统管理 /系统", keeps submenus with the same caption
            // under different top menus apart.
            item = &form.add<forms::Menu>(topCaption + "/" + caption, 0, 0, 0, 0);
            into->addSubmenu(caption, *item);
        } else {
            // Capturing by reference is sound because line refers to an element of kMenu, which
            // outlives the form; a copy of the row made in the loop would be gone by the time of
            // the click.
            into->addItem(caption, [&line](const forms::Event&) {
                run(line);
                return 0;
            });
        }
        // Applies to plain items and submenus alike, and must come after the entry was added. The
        // entry is found by its caption, so captions should be unique within one menu.
        into->setItemVisible(caption, !line.hidden);
    }
}
