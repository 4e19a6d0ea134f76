#pragma once
// 系统设置: company data, business and workstation options, order states, document kinds and the
// option catalogue on nine pages, written together by 确定. Opened modally through the window
// registry under "SystemSettingsForm" (module 1121); it opens on the page systemSettingsTab names
// and puts that back to 0 when it goes.
#include <string>
#include <vector>

#include "admin/systemsettingsdata.h"
#include "common/listwindow/editorsave.h"
#include "platform/forms/bars.h"
#include "platform/forms/commondlg.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/inputs.h"
#include "platform/forms/lists.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

class SystemSettingsForm : public forms::Window {
public:
    SystemSettingsForm();

    forms::ShapeBox& 外形框1;
    forms::ShapeBox& 画板左;
    forms::ListView& 卷帘式菜单左;
    forms::PageControl& 高级选择夹1;
    forms::Button& 确定按钮1;
    forms::Button& 取消按钮2;

    // 单位信息
    forms::EditBox& 单位名称编辑框;
    forms::EditBox& 地址编辑框;
    forms::EditBox& 负责人编辑框;
    forms::EditBox& 电话编辑框;
    forms::EditBox& 传真编辑框;
    forms::EditBox& 单位性质编辑框;
    // 基本设置: shown as laid out, nothing stored
    forms::GroupBox& 分组框2;
    forms::CheckBox& 选择框2;
    forms::RadioBox& 单选框6;
    forms::RadioBox& 单选框7;
    forms::RadioBox& 单选框8;
    forms::GroupBox& 分组框1;
    forms::CheckBox& 单据可以修改选择框;
    forms::RadioBox& 单据宽管单选框;
    forms::RadioBox& 单据严管单选框;
    // 安装维修
    forms::CheckBox& 工单窗口_选择框2;
    forms::CheckBox& 选择框录客户姓名不弹;
    forms::ComboBox& 工单状态组合框;
    forms::CheckBox& 选择框1;
    forms::EditBox& 机号天数编辑框;
    forms::EditBox& 回访时限编辑框;
    forms::ComboBox& 组合框重单判断;
    forms::ComboBox& 组合框重单处理;
    // 其它设置
    forms::ComboBox& 组合框日志清理;
    forms::GroupBox& 分组框工资;
    forms::RadioBox& 接件日期单选框1;
    forms::RadioBox& 完工单选框2;
    forms::RadioBox& 发件单选框4;
    forms::RadioBox& 审核单选框;
    forms::CheckBox& 选择框_员工登录;
    forms::Label& 标签10;
    forms::EditBox& 编辑框锁定时间;
    forms::CheckBox& 检查数据库_选择框1;
    forms::ComboBox& 工资结算日_组合框;
    forms::CheckBox& 考勤_选择框;
    forms::Label& 标签17;
    forms::EditBox& 页显编辑框;
    forms::EditBox& 编辑框备份;
    forms::Button& 按钮浏览;
    forms::ComboBox& 字号组合框;
    forms::SuperBtn& 超级按钮1;
    // 来电短信
    forms::CheckBox& 起用来电盒选择框;
    forms::ComboBox& 组合框1;
    forms::ComboBox& 组合框2;
    forms::CheckBox& 选择框启用录音;
    forms::EditBox& 编辑框录音路径;
    forms::Button& 按钮浏览1;
    forms::CheckBox& 选择框小窗口;
    forms::CheckBox& 选择框启动短信设备;
    // 工单状态
    forms::EGrid& 状态表格;
    forms::ColorPicker& 颜色选择器8;
    forms::Button& 上移按钮状态;
    forms::Button& 下移按钮状态;
    // 服务条款
    forms::EditBox& 服务条款编辑框;
    // 单据设置
    forms::EGrid& 单据表格;
    forms::Button& 上移按钮5;
    forms::Button& 下移按钮4;
    forms::Button& 单据新增按钮4;
    // 详细设置
    forms::EGrid& 详细表格;
    forms::Label& 标签14;

    void loadSystemSettings();
    void layoutSystemSettingsForm();
    void selectSettingsPage(int page);
    void saveSystemSettings();
    void cancelSystemSettings();
    void onCallerIdBoxClicked();
    void checkPageSizeInput();
    void browseBackupFolder();
    void chooseRecordingFolder();
    void openReminderSettings();
    void onDocumentKindGridDoubleClick();
    void placeColourPicker(int row, int col);
    void onStateColourPicked(int colour);
    void editOrderStateName();
    void moveOrderStateUp();
    void moveOrderStateDown();

private:
    void fillSettingsDetailGrid();
    void showStoredSettings();
    void showWorkstationOptions();
    void fillDocumentKinds();
    void fillOrderStates();
    // The settlement-state list from the state grid's rows, the entry of the state ID selected
    // ("" the blank entry, "-" none).
    void fillSettlementStateList(const std::string& selectedId);
    std::string selectedSettlementStateId() const;
    // The folder question of the save: false when the save stops there.
    bool offerFolder(forms::EditBox& box, const char* question, const char* failure, int page);
    SettingsSave collectSave() const;
    // What the window loaded when it opened: the save writes only what differs from it.
    SystemSettings shownSettings_;
    std::vector<OrderStateRow> shownStates_;
    std::vector<DocumentKindRow> shownKinds_;
    // The values the window showed: Esc, the close box and 取消 ask before typing goes.
    ShownContent typed_;
    // The save of the close's question: true when stored.
    bool storeTypedSettings();
    // The page size last refused when its box was left: the save does not tell it a second time.
    std::string pageSizeTold_;
};

void registerSystemSettingsForm();
