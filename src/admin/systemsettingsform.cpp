/*
 * Lets the user edit company-wide settings, workstation options, order states and document kinds
 * in one window, whose pages are chosen from a list on the left. The constructor builds the
 * controls and wires their events; the Created event then loads the stored values and marks them
 * as the unchanged baseline. On the way back everything is gathered into one SettingsSave,
 * together with the values first shown, and passed to saveSettings once the input checks have
 * succeeded. Grid rows carry their id or key in a zero-width column, so a row stays identifiable
 * after it is moved. Renaming an order state is the exception to this flow: it is stored at once,
 * not on 确定.
 */
#include "admin/systemsettingsform.h"

#include "common/fieldpanel/panelvalues.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/dialogs/gridsetup.h"
#include "common/dialogs/gridsort.h"
#include "common/dialogs/messagebox.h"
#include "common/dialogs/waitform.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/session.h"
#include "data/mastertables.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/menu.h"
#include "platform/messageanswers.h"

namespace {

constexpr int kSystemStateGrey = 0xECECEC;
// The tick is the cell's value as well as its look: the double-click toggles and collectSave
// compare cell text with this constant, and an empty cell means off.
constexpr const char* kTick = "√";

// 状态表格 columns.
constexpr int kStateNumber = 0, kStateName = 1, kStateColour = 2, kStateDescription = 3, kStateAlarm = 4,
              kStateDate = 5, kStateApp = 6, kStateId = 7;
// 单据表格 columns.
constexpr int kKindEnabled = 5, kKindId = 6;

// Keeps each entry's value as item data, so a choice can be read back by value and not by its
// position in the list.
void fillList(forms::ComboBox& box, const std::vector<SettingsListEntry>& entries)
{
    box.clear();
    for (const SettingsListEntry& e : entries) box.addItem(e.text, e.value);
}

// These entries carry no value of their own, so their lists are read back by text or by position.
void fillList(forms::ComboBox& box, const std::vector<std::string>& entries)
{
    box.clear();
    for (const std::string& e : entries) box.addItem(e);
}

// Copies the texts from the box itself, so that entryIndexByPrefix searches the entries actually
// on offer, including the settlement states that are added at run time.
std::vector<std::string> entryTexts(const forms::ComboBox& box)
{
    std::vector<std::string> texts;
    for (int i = 0; i < box.count(); ++i) texts.push_back(box.itemText(i));
    return texts;
}

// The item value of the selected entry in decimal, -1 when none is selected.
std::string selectedValueText(const forms::ComboBox& box)
{
    // The index is tested first so that itemData is not asked for entry -1. A selected entry with
    // the value 4 gives "4".
    return box.currentIndex() < 0 ? "-1" : std::to_string(box.itemData(box.currentIndex()));
}

}  // namespace

// Controls are created at coordinates local to their page or group box, and the body then puts
// them in place. No settings are read here: that waits for Created, by which time the fixed lists
// are filled and loading can select entries in them.
SystemSettingsForm::SystemSettingsForm()
    : forms::Window("SystemSettingsForm", 740, 495, "系统设置"),
      外形框1(add<forms::ShapeBox>("外形框1", 4, 4, 724, 412)),
      画板左(add<forms::ShapeBox>("画板左", 1, 1, 144, 410)),
      卷帘式菜单左(add<forms::ListView>("卷帘式菜单左", 0, 0, 144, 300)),
      高级选择夹1(add<forms::PageControl>("高级选择夹1", 146, 1, 576, 405)),
      确定按钮1(add<forms::Button>("确定按钮1", 543, 428, 74, 26)),
      取消按钮2(add<forms::Button>("取消按钮2", 639, 428, 74, 26)),
      单位名称编辑框(add<forms::EditBox>("单位名称编辑框", 130, 20, 400, 22)),
      地址编辑框(add<forms::EditBox>("地址编辑框", 130, 54, 400, 22)),
      负责人编辑框(add<forms::EditBox>("负责人编辑框", 130, 88, 400, 22)),
      电话编辑框(add<forms::EditBox>("电话编辑框", 130, 160, 400, 22)),
      传真编辑框(add<forms::EditBox>("传真编辑框", 130, 194, 400, 22)),
      单位性质编辑框(add<forms::EditBox>("单位性质编辑框", 130, 228, 400, 22)),
      分组框2(add<forms::GroupBox>("分组框2", 20, 15, 530, 100)),
      选择框2(add<forms::CheckBox>("选择框2", 15, 25, 300, 22)),
      单选框6(add<forms::RadioBox>("单选框6", 15, 60, 130, 22)),
      单选框7(add<forms::RadioBox>("单选框7", 160, 60, 130, 22)),
      单选框8(add<forms::RadioBox>("单选框8", 305, 60, 170, 22)),
      分组框1(add<forms::GroupBox>("分组框1", 20, 130, 530, 100)),
      单据可以修改选择框(add<forms::CheckBox>("单据可以修改选择框", 15, 25, 300, 22)),
      单据宽管单选框(add<forms::RadioBox>("单据宽管单选框", 15, 60, 200, 22)),
      单据严管单选框(add<forms::RadioBox>("单据严管单选框", 230, 60, 200, 22)),
      工单窗口_选择框2(add<forms::CheckBox>("工单窗口_选择框2", 20, 15, 400, 22)),
      选择框录客户姓名不弹(add<forms::CheckBox>("选择框录客户姓名不弹", 20, 45, 400, 22)),
      工单状态组合框(add<forms::ComboBox>("工单状态组合框", 200, 77, 150, 24)),
      选择框1(add<forms::CheckBox>("选择框1", 20, 112, 400, 22)),
      机号天数编辑框(add<forms::EditBox>("机号天数编辑框", 120, 145, 80, 22)),
      回访时限编辑框(add<forms::EditBox>("回访时限编辑框", 360, 145, 80, 22)),
      组合框重单判断(add<forms::ComboBox>("组合框重单判断", 60, 180, 220, 24)),
      组合框重单处理(add<forms::ComboBox>("组合框重单处理", 120, 215, 200, 24)),
      组合框日志清理(add<forms::ComboBox>("组合框日志清理", 100, 12, 100, 24)),
      分组框工资(add<forms::GroupBox>("分组框工资", 20, 45, 530, 55)),
      接件日期单选框1(add<forms::RadioBox>("接件日期单选框1", 15, 22, 110, 22)),
      完工单选框2(add<forms::RadioBox>("完工单选框2", 140, 22, 110, 22)),
      发件单选框4(add<forms::RadioBox>("发件单选框4", 265, 22, 110, 22)),
      审核单选框(add<forms::RadioBox>("审核单选框", 390, 22, 110, 22)),
      选择框_员工登录(add<forms::CheckBox>("选择框_员工登录", 20, 108, 400, 22)),
      标签10(add<forms::Label>("标签10", 20, 142, 100, 20)),
      编辑框锁定时间(add<forms::EditBox>("编辑框锁定时间", 120, 140, 50, 22)),
      检查数据库_选择框1(add<forms::CheckBox>("检查数据库_选择框1", 300, 140, 250, 22)),
      工资结算日_组合框(add<forms::ComboBox>("工资结算日_组合框", 100, 172, 70, 24)),
      考勤_选择框(add<forms::CheckBox>("考勤_选择框", 20, 204, 300, 22)),
      标签17(add<forms::Label>("标签17", 20, 238, 80, 20)),
      页显编辑框(add<forms::EditBox>("页显编辑框", 100, 236, 80, 22)),
      编辑框备份(add<forms::EditBox>("编辑框备份", 20, 292, 420, 22)),
      按钮浏览(add<forms::Button>("按钮浏览", 450, 290, 80, 26)),
      字号组合框(add<forms::ComboBox>("字号组合框", 330, 234, 70, 24)),
      超级按钮1(add<forms::SuperBtn>("超级按钮1", 20, 330, 100, 28)),
      起用来电盒选择框(add<forms::CheckBox>("起用来电盒选择框", 20, 15, 200, 22)),
      组合框1(add<forms::ComboBox>("组合框1", 120, 46, 120, 24)),
      组合框2(add<forms::ComboBox>("组合框2", 320, 46, 80, 24)),
      选择框启用录音(add<forms::CheckBox>("选择框启用录音", 40, 80, 300, 22)),
      编辑框录音路径(add<forms::EditBox>("编辑框录音路径", 40, 134, 400, 22)),
      按钮浏览1(add<forms::Button>("按钮浏览1", 450, 132, 70, 26)),
      选择框小窗口(add<forms::CheckBox>("选择框小窗口", 20, 172, 300, 22)),
      选择框启动短信设备(add<forms::CheckBox>("选择框启动短信设备", 20, 204, 300, 22)),
      状态表格(add<forms::EGrid>("状态表格", 5, 5, 480, 370)),
      颜色选择器8(add<forms::ColorPicker>("颜色选择器8", 0, 0, 50, 22)),
      上移按钮状态(add<forms::Button>("上移按钮状态", 495, 5, 70, 26)),
      下移按钮状态(add<forms::Button>("下移按钮状态", 495, 40, 70, 26)),
      服务条款编辑框(add<forms::EditBox>("服务条款编辑框", 5, 5, 560, 370, true)),
      单据表格(add<forms::EGrid>("单据表格", 5, 5, 480, 370)),
      上移按钮5(add<forms::Button>("上移按钮5", 495, 5, 70, 26)),
      下移按钮4(add<forms::Button>("下移按钮4", 495, 40, 70, 26)),
      单据新增按钮4(add<forms::Button>("单据新增按钮4", 495, 75, 70, 26)),
      详细表格(add<forms::EGrid>("详细表格", 5, 5, 560, 340)),
      标签14(add<forms::Label>("标签14", 5, 350, 560, 20))
{
    // The pages must exist before anything is placed on them. label and put address a page by its
    // number, so the k...Page constants have to match the order of settingsPageNames.
    for (const std::string& page : settingsPageNames) 高级选择夹1.addItem(page);
    画板左.placeIn(外形框1);
    高级选择夹1.placeIn(外形框1);
    卷帘式菜单左.placeIn(画板左);
    确定按钮1.setCaption("确定");
    取消按钮2.setCaption("取消");

    // Captions and plain labels, page by page; positions on a page count from below its tab row.
    const int pageTop = 高级选择夹1.pageTop();
    // The control name is built from page, x and y, so two labels at one spot of a page would get
    // the same name. The extra 2 lowers the text to line up with the box beside it: with a pageTop
    // of 25, y 20 becomes a top of 47.
    auto label = [this, pageTop](int page, const std::string& text, int x, int y, int w) {
        forms::Label& l = add<forms::Label>("标签_" + std::to_string(page) + "_" + std::to_string(x) + "_" +
                                                std::to_string(y),
                                            x, y + 2 + pageTop, w, 20);
        l.setText(text);
        l.placeIn(高级选择夹1, page);
    };
    // Shifts each control down by the tab row and then gives it to the page. The shift is added to
    // the current top, so a control may pass through here just once. Controls inside a group box
    // are placed in that box directly instead, because their coordinates count from the box.
    auto put = [this, pageTop](std::initializer_list<forms::Control*> controls, int page) {
        for (forms::Control* c : controls) {
            c->setTop(c->top() + pageTop);
            c->placeIn(高级选择夹1, page);
        }
    };

    label(kCompanyPage, "单位名称：", 30, 20, 95);
    label(kCompanyPage, "单位地址：", 30, 54, 95);
    label(kCompanyPage, "负责人/网址：", 30, 88, 95);
    // Made by hand and not through label, because it needs two lines of height, word wrap and its
    // own colour.
    forms::Label& managerNote = add<forms::Label>("标签负责人说明", 130, 114, 400, 40);
    managerNote.setWordWrap(true);
    managerNote.setText("负责人位置如果输入网址，可在主界面点击单位名称跳转到网址,需http开头。");
    managerNote.setTextColour(0x808080);
    put({&managerNote}, kCompanyPage);
    label(kCompanyPage, "联系电话：", 30, 160, 95);
    label(kCompanyPage, "传真号码：", 30, 194, 95);
    label(kCompanyPage, "单位性质：", 30, 228, 95);
    put({&单位名称编辑框, &地址编辑框, &负责人编辑框, &电话编辑框, &传真编辑框, &单位性质编辑框}, kCompanyPage);
    // The company's details are kept together in one settings row's text, of no fixed width.
    for (auto [box, caption] : {std::pair{&单位名称编辑框, "单位名称"}, {&地址编辑框, "单位地址"}, {&负责人编辑框, "负责人/网址"},
                                {&电话编辑框, "联系电话"}, {&传真编辑框, "传真号码"}, {&单位性质编辑框, "单位性质"}})
        holdToColumn(*box, "sysinfo", "SZ", caption);
    holdToColumn(服务条款编辑框, "sysinfo", "SZ", "服务条款");

    分组框2.setCaption("毛利表（成本）核算方法");
    选择框2.setCaption("每个仓库独立核算成本");
    单选框6.setCaption("后进先出法");
    单选框7.setCaption("先进先出法");
    单选框8.setCaption("移动加权平均法");
    分组框1.setCaption("单据删改（重要设置，请慎重！）");
    单据可以修改选择框.setCaption("审核后的单据可以修改");
    单据宽管单选框.setCaption("宽管");
    单据严管单选框.setCaption("严管");
    put({&分组框2, &分组框1}, kBasicPage);
    for (forms::Control* c : {static_cast<forms::Control*>(&选择框2), static_cast<forms::Control*>(&单选框6),
                              static_cast<forms::Control*>(&单选框7), static_cast<forms::Control*>(&单选框8)})
        c->placeIn(分组框2);
    for (forms::Control* c : {static_cast<forms::Control*>(&单据可以修改选择框),
                              static_cast<forms::Control*>(&单据宽管单选框), static_cast<forms::Control*>(&单据严管单选框)})
        c->placeIn(分组框1);

    工单窗口_选择框2.setCaption("维修工单窗口弹出方式");
    选择框录客户姓名不弹.setCaption("录客户姓名时不弹出下拉列表");
    label(kServicePage, "厂家结算时工单状态的转换：", 20, 77, 180);
    选择框1.setCaption("工单移动按表");
    label(kServicePage, "机号查询天数：", 20, 145, 100);
    label(kServicePage, "回访超期时限：", 260, 145, 100);
    label(kServicePage, "当：", 20, 180, 40);
    label(kServicePage, "判定为重复单据。", 290, 180, 150);
    label(kServicePage, "出现重单后：", 20, 215, 100);
    put({&工单窗口_选择框2, &选择框录客户姓名不弹, &工单状态组合框, &选择框1, &机号天数编辑框, &回访时限编辑框,
         &组合框重单判断, &组合框重单处理},
        kServicePage);

    label(kOtherPage, "日志保留", 20, 12, 80);
    分组框工资.setCaption("工资核算参照日期");
    接件日期单选框1.setCaption("接件日期");
    完工单选框2.setCaption("完工日期");
    发件单选框4.setCaption("发件日期");
    审核单选框.setCaption("审核日期");
    选择框_员工登录.setCaption("员工登录关闭下拉(直接输入工号)");
    标签10.setText("鼠标键盘无动作");
    label(kOtherPage, "分钟后锁定", 175, 140, 100);
    检查数据库_选择框1.setCaption("启动时是否检测数据库");
    label(kOtherPage, "工资结算日", 20, 172, 80);
    label(kOtherPage, "如果未选择，就表示从1日到月底。", 180, 172, 300);
    考勤_选择框.setCaption("考勤员工不可选择");
    标签17.setText("每页显示数");
    label(kOtherPage, "表格字号", 260, 236, 70);
    label(kOtherPage, "退出备份 的文件存放到以下目录：", 20, 268, 400);
    按钮浏览.setCaption("更改目录");
    超级按钮1.setCaption("提醒设置");
    put({&组合框日志清理, &分组框工资, &选择框_员工登录, &标签10, &编辑框锁定时间, &检查数据库_选择框1,
         &工资结算日_组合框, &考勤_选择框, &标签17, &页显编辑框, &编辑框备份, &按钮浏览, &字号组合框, &超级按钮1},
        kOtherPage);
    for (forms::Control* c : {&接件日期单选框1, &完工单选框2, &发件单选框4, &审核单选框}) c->placeIn(分组框工资);

    起用来电盒选择框.setCaption("起用来电显示盒");
    label(kCallerPage, "设备类型：", 40, 46, 80);
    label(kCallerPage, "线路数：", 260, 46, 60);
    选择框启用录音.setCaption("摘机自动启动录音功能：");
    label(kCallerPage, "录音文件存放位置：", 40, 110, 200);
    按钮浏览1.setCaption("浏览");
    选择框小窗口.setCaption("来电弹出小窗口");
    选择框启动短信设备.setCaption("起用短信设备");
    put({&起用来电盒选择框, &组合框1, &组合框2, &选择框启用录音, &编辑框录音路径, &按钮浏览1, &选择框小窗口,
         &选择框启动短信设备},
        kCallerPage);

    上移按钮状态.setCaption("上移");
    下移按钮状态.setCaption("下移");
    put({&状态表格, &颜色选择器8, &上移按钮状态, &下移按钮状态}, kStatesPage);
    // Stays hidden until a colour cell becomes current; placeColourPicker then lays it over that
    // cell.
    颜色选择器8.setVisible(false);
    服务条款编辑框.setScrollBar(true);
    put({&服务条款编辑框}, kTermsPage);
    上移按钮5.setCaption("上移");
    下移按钮4.setCaption("下移");
    单据新增按钮4.setCaption("新增");
    put({&单据表格, &上移按钮5, &下移按钮4, &单据新增按钮4}, kKindsPage);
    标签14.setText("打勾表示启用该功能，设置在按【确定】后保存。");
    put({&详细表格, &标签14}, kOptionsPage);

    fillList(组合框重单判断, duplicateRuleEntries);
    fillList(组合框重单处理, duplicateActionEntries);
    fillList(组合框日志清理, logKeepEntries);
    fillList(工资结算日_组合框, payrollDayEntries());
    fillList(字号组合框, fontSizeEntries);
    // A size outside the list can be typed, so this box is loaded and saved by its text, never by
    // index, and its text is held to the column like that of an edit box.
    字号组合框.setEditable(true);
    holdToColumn(字号组合框, "sysinfo", "SZ", "表格字号");
    holdToColumn(编辑框备份, "sysinfo", "SZ", "退出备份路径");
    fillList(组合框1, lineTypeEntries);
    fillList(组合框2, lineCountEntries);
    setClosesOnEscape(true);

    on(forms::ev::Created, [this](const forms::Event&) { return loadSystemSettings(), 0; });
    // The change test compares what a save would collect. A control newly added to collectSave
    // therefore also counts for the question on closing, provided settingsContent includes it.
    typed_.watch([this] { return settingsContent(collectSave()); });
    // letGo is given storeTypedSettings, so saving from the closing question passes the same
    // checks as 确定. saveSystemSettings would not do here, as it calls close() itself while a close
    // is already being decided.
    on(forms::ev::CloseQuery, [this](const forms::Event&) { return typed_.letGo([this] { return storeTypedSettings(); }) ? 1 : 0; });
    on(forms::ev::Resized, [this](const forms::Event&) { return layoutSystemSettingsForm(), 0; });
    // Resets the requested start page, so a page chosen by a caller holds for one opening and the
    // next one starts at page 0 again.
    on(forms::ev::Destroyed, [](const forms::Event&) { return systemSettingsTab = 0, 0; });
    // List and pages drive each other: selecting an entry turns to the page given by its item
    // value, and turning a page selects the entry at the same index. This relies on the list
    // entries standing in page order.
    卷帘式菜单左.on(forms::ev::SelectionChanged, [this](const forms::Event& e) {
        return selectSettingsPage(卷帘式菜单左.itemValue(e.a)), 0;
    });
    高级选择夹1.on(forms::ev::PageChanged, [this](const forms::Event& e) { return 卷帘式菜单左.setCurrentIndex(e.a), 0; });
    确定按钮1.on(forms::ev::Clicked, [this](const forms::Event&) { return saveSystemSettings(), 0; });
    取消按钮2.on(forms::ev::Clicked, [this](const forms::Event&) { return cancelSystemSettings(), 0; });
    起用来电盒选择框.on(forms::ev::Clicked, [this](const forms::Event&) { return onCallerIdBoxClicked(), 0; });
    页显编辑框.on(forms::ev::LostFocus, [this](const forms::Event&) { return checkPageSizeInput(), 0; });
    按钮浏览.on(forms::ev::Clicked, [this](const forms::Event&) { return browseBackupFolder(), 0; });
    按钮浏览1.on(forms::ev::Clicked, [this](const forms::Event&) { return chooseRecordingFolder(), 0; });
    超级按钮1.on(forms::ev::Clicked, [this](const forms::Event&) { return openReminderSettings(), 0; });
    单据表格.on(forms::ev::DoubleClick, [this](const forms::Event&) { return onDocumentKindGridDoubleClick(), 0; });
    // moveGridRow takes 1 for up and -1 for down.
    上移按钮5.on(forms::ev::Clicked, [this](const forms::Event&) { return moveGridRow(单据表格, 1), 0; });
    下移按钮4.on(forms::ev::Clicked, [this](const forms::Event&) { return moveGridRow(单据表格, -1), 0; });
    状态表格.on(forms::ev::CurrentCellChanged, [this](const forms::Event& e) { return placeColourPicker(e.a, e.b), 0; });
    颜色选择器8.on(forms::ev::ColourChosen, [this](const forms::Event& e) { return onStateColourPicked(e.a), 0; });
    状态表格.on(forms::ev::DoubleClick, [this](const forms::Event&) { return editOrderStateName(), 0; });
    上移按钮状态.on(forms::ev::Clicked, [this](const forms::Event&) { return moveOrderStateUp(), 0; });
    下移按钮状态.on(forms::ev::Clicked, [this](const forms::Event&) { return moveOrderStateDown(), 0; });
}

// The order matters. fillSettingsDetailGrid comes before the other fill steps because it also
// loads systemSettings, which showStoredSettings and fillOrderStates read. The typed_ mark comes
// last, since filling the controls changes the very content it watches.
void SystemSettingsForm::loadSystemSettings()
{
    forms::showWaitCursor();
    卷帘式菜单左.listPages(高级选择夹1);
    // systemSettingsTab is set from outside, so a page number below 0 or past the last page falls
    // back to 0. With 9 pages, 8 is kept and 9 becomes 0.
    const int start = systemSettingsTab >= 0 && systemSettingsTab < 高级选择夹1.itemCount() ? systemSettingsTab : 0;
    卷帘式菜单左.setCurrentIndex(start);
    // The page is also turned directly, so the start does not depend on the list raising
    // SelectionChanged for a selection made in code.
    selectSettingsPage(start);
    fillSettingsDetailGrid();
    showStoredSettings();
    showWorkstationOptions();
    fillDocumentKinds();
    fillOrderStates();
    layoutSystemSettingsForm();
    // From here on, a difference from the content just shown counts as typed by the user.
    typed_.mark();
    forms::restoreCursor();
}

// Derives the heights from the outer frame, so it runs after loading and again on each resize.
void SystemSettingsForm::layoutSystemSettingsForm()
{
    画板左.move(1, 1, 画板左.width(), 外形框1.height() - 2);
    // The list is as tall as its entries: 9 entries of height 28 give 9 * 28 + 4 = 256. The lower
    // limit of 1 keeps the height positive.
    卷帘式菜单左.move(0, 0, 画板左.width(), std::max(1, 卷帘式菜单左.count() * 卷帘式菜单左.itemHeight() + 4));
    高级选择夹1.setHeight(外形框1.height() - 2);
    // With a frame 412 high the page control is 410; a pageTop of 25 leaves 385 for the page, and
    // the grids get 375, which keeps 5 free above and below them.
    const int pageHeight = 高级选择夹1.height() - 高级选择夹1.pageTop();
    for (forms::Control* c : {static_cast<forms::Control*>(&状态表格), static_cast<forms::Control*>(&单据表格),
                              static_cast<forms::Control*>(&服务条款编辑框)})
        c->setHeight(pageHeight - 10);
    // The note under the option grid takes its height out of the grid's share, and the next line
    // then sets it directly below the grid.
    详细表格.setHeight(pageHeight - 10 - 标签14.height());
    标签14.setTop(详细表格.top() + 详细表格.height());
}

void SystemSettingsForm::selectSettingsPage(int page) { 高级选择夹1.setCurrentItem(page); }

// Besides filling the option grid, this reads the settings for the whole form, so the other show
// and fill methods depend on it having run.
void SystemSettingsForm::fillSettingsDetailGrid()
{
    setupGridColumns(详细表格, 22, 1, {380, 80, 0}, {"名称", "设置内容", "id"});
    详细表格.setColumnKind(1, forms::column::CheckBox);
    systemSettings = masterTables.loadSystemInfo();
    // A copy of the values as read. collectSave starts from it and also sends it along as the
    // state the user was shown, so it must not follow edits in the controls.
    shownSettings_ = systemSettings;
    for (const SettingsOption& option : settingsOptions()) {
        // Row 0 is the header, so the row count before growing is the index of the new row: with
        // just the header present, the first option goes to row 1.
        const int r = 详细表格.rowCount();
        详细表格.setRowCount(r + 1);
        详细表格.setCellText(r, 0, option.caption);
        // Options are stored as text. Anything other than this exact word, an empty value
        // included, shows as unticked.
        详细表格.setCellChecked(r, 1, systemSettings.getByName(option.key) == "真");
        // The key sits in the zero-width column. collectSave reads it back from there, so saving
        // does not depend on the caption or the row's position.
        详细表格.setCellText(r, 2, option.key);
    }
    详细表格.setReadOnly(1, 0, 详细表格.rowCount() - 1, 0, true);
    详细表格.setReadOnly(1, 2, 详细表格.rowCount() - 1, 2, true);
}

// Fills the controls from systemSettings, which must already be loaded. collectSave is the
// counterpart for most of these fields, so a change to how one is shown here usually needs the
// matching change there.
void SystemSettingsForm::showStoredSettings()
{
    SystemSettings& s = systemSettings;
    单位名称编辑框.setText(s.getCompanyName());
    地址编辑框.setText(s.getAddress());
    负责人编辑框.setText(s.getManager());
    电话编辑框.setText(s.getPhone());
    传真编辑框.setText(s.getFax());
    单位性质编辑框.setText(s.getCompanyType());
    选择框录客户姓名不弹.setChecked(s.getNoCustomerNameList());
    机号天数编辑框.setText(s.getSerialLookupDays());
    回访时限编辑框.setText(s.getVisitOverdueLimit());
    // Both duplicate settings are stored as list positions. Reordering duplicateRuleEntries or
    // duplicateActionEntries would change the meaning of values already saved.
    组合框重单判断.setCurrentIndex(s.getDuplicateOrderRule());
    组合框重单处理.setCurrentIndex(s.getDuplicateOrderAction());
    // Found by the entry's value and not its position, so the order of logKeepEntries is free.
    组合框日志清理.setCurrentIndex(entryIndexByValueText(logKeepEntries, s.getLogCleanupDays()));
    // Radio numbers run 0 to 3 in the order the buttons stand in the group. The completion date,
    // 1, also takes any number without a case of its own; collectSave uses the same numbering.
    switch (payrollReferenceRadio(s.getPayrollReferenceDate())) {
    case 0: 接件日期单选框1.setChecked(true); break;
    case 2: 发件单选框4.setChecked(true); break;
    case 3: 审核单选框.setChecked(true); break;
    default: 完工单选框2.setChecked(true); break;
    }
    选择框_员工登录.setChecked(s.getLoginListOff());
    工资结算日_组合框.setCurrentIndex(entryIndexByPrefix(entryTexts(工资结算日_组合框), s.getPayrollDay()));
    考勤_选择框.setChecked(s.getAttendanceStaffFixed());
    页显编辑框.setText(s.getPageSize());
    编辑框备份.setText(s.getBackupFolder());
    字号组合框.setText(s.getFontSize());
    服务条款编辑框.setText(s.getServiceTerms());
}

// These options come from the ini file at sysIniPath and not from systemSettings, so they travel
// in a separate structure in both directions.
void SystemSettingsForm::showWorkstationOptions()
{
    const WorkstationOptions o = readWorkstationOptions(sysIniPath);
    工单窗口_选择框2.setChecked(o.modalOrderWindow);
    选择框1.setChecked(o.orderMoveByTable);
    编辑框锁定时间.setText(o.idleMinutes);
    检查数据库_选择框1.setChecked(o.checkDatabase);
    起用来电盒选择框.setChecked(o.callerIdBox);
    组合框1.setCurrentIndex(entryIndexByValueText(lineTypeEntries, o.lineType));
    组合框2.setCurrentIndex(entryIndexByValueText(lineCountEntries, o.lineCount));
    选择框启用录音.setChecked(o.recording);
    编辑框录音路径.setText(o.recordingFolder);
    选择框小窗口.setChecked(o.smallPopup);
    选择框启动短信设备.setChecked(o.sms);
    // Called by hand so that the dependent controls match the box just set, without relying on
    // setChecked to raise Clicked.
    onCallerIdBoxClicked();
}

void SystemSettingsForm::fillDocumentKinds()
{
    setupGridColumns(单据表格, 22, 1, {20, 30, 150, 30, 150, 50, 0}, {"", "前缀", "单据名称", "方向", "编号例子", "启用", "ID"});
    // Nothing is typed into this grid. The enabled column is switched by double-click, and the
    // other columns are edited in a window of their own.
    单据表格.setEditable(false);
    // Kept as loaded, because collectSave sends the kinds first shown along with those now in the
    // grid.
    shownKinds_ = loadDocumentKinds();
    for (const DocumentKindRow& kind : shownKinds_) {
        const int r = 单据表格.rowCount();
        单据表格.setRowCount(r + 1);
        单据表格.setCellText(r, 1, kind.prefix);
        单据表格.setCellText(r, 2, kind.name);
        单据表格.setCellText(r, 3, kind.direction);
        单据表格.setCellText(r, 4, kind.example);
        单据表格.setCellText(r, kKindEnabled, kind.enabled ? kTick : "");
        单据表格.setCellText(r, kKindId, kind.id);
    }
}

// Needs systemSettings to be loaded, for the settlement state chosen at the end. Rows are filled
// first because the settlement list is built from the grid and not from the loaded states.
void SystemSettingsForm::fillOrderStates()
{
    forms::EGrid& g = 状态表格;
    setupGridColumns(g, 22, 1, {42, 100, 50, 90, 50, 75, 0, 0}, {"编号", "状态名称", "颜色", "状态说明", "报警", "转换时间", "", "ID"});
    g.setColumnKind(kStateDate, forms::column::Choice);
    g.setColumnChoices(kStateDate, stateDateNames);
    shownStates_ = loadOrderStates();
    for (const OrderStateRow& state : shownStates_) {
        const int r = g.rowCount();
        g.setRowCount(r + 1);
        g.setCellText(r, kStateName, state.name);
        // For a system state the first four columns are locked and grey, so its description cannot
        // be typed over. Other states lock just number and name; a name is changed through the
        // rename dialog, which stores it properly.
        if (state.system) {
            g.setReadOnly(r, 0, r, 3, true);
            for (int c = 0; c <= 3; ++c) g.setCellBackground(r, c, kSystemStateGrey);
        } else {
            g.setReadOnly(r, 0, r, 1, true);
        }
        g.setCellText(r, kStateDescription, state.description);
        g.setCellText(r, kStateAlarm, state.alarm);
        g.setCellText(r, kStateDate, state.dateName);
        g.setCellText(r, kStateApp, state.app);
        g.setCellText(r, kStateId, state.id);
        // The visible number is the state's id and not its row index.
        g.setCellText(r, kStateNumber, state.id);
        // The state's own colour travels as the cell's item data, apart from the grey that marks a
        // system state, so that a state without one keeps none.
        if (state.colour > 0) {
            g.setCellBackground(r, kStateColour, state.colour);
            g.setCellItemData(r, kStateColour, state.colour);
        }
    }
    // With the header as the sole row, the range from 1 to rowCount() - 1 would run backwards.
    if (g.rowCount() > 1) {
        // Colour and the app mark are locked against typing for every state: a colour comes from
        // the picker, and the app mark is switched by double-click.
        g.setReadOnly(1, kStateColour, g.rowCount() - 1, kStateColour, true);
        g.setReadOnly(1, kStateApp, g.rowCount() - 1, kStateApp, true);
    }
    // The dash matches no state id and leaves the list without a selection. The stored setting,
    // which is text and not an id, then picks the entry on the next line.
    fillSettlementStateList("-");
    工单状态组合框.setCurrentIndex(entryIndexByPrefix(entryTexts(工单状态组合框), systemSettings.getSettlementOrderState()));
}

// Rebuilds the list from the grid as it stands, so renames show up in it. An empty id selects the
// blank first entry, a listed id selects its state, and anything else selects nothing. If states
// 1, 3 and 5 are offered, "5" ends up at index 3, after the blank entry at 0.
void SystemSettingsForm::fillSettlementStateList(const std::string& selectedId)
{
    forms::ComboBox& box = 工单状态组合框;
    box.clear();
    box.addItem("");
    int selected = selectedId.empty() ? 0 : -1;
    for (int r = 1; r < 状态表格.rowCount(); ++r) {
        OrderStateRow state;
        state.id = 状态表格.cellText(r, kStateId);
        state.name = 状态表格.cellText(r, kStateName);
        // The state passed here has just its id and name filled, so offeredForSettlement has to
        // decide on those two.
        if (!offeredForSettlement(state)) continue;
        // The id is kept as a number in the item data, so ids must be plain decimal text to come
        // back unchanged; text that is no number would become 0.
        const int at = box.addItem(state.name, std::atoi(state.id.c_str()));
        if (state.id == selectedId) selected = at;
    }
    box.setCurrentIndex(selected);
}

// Reverses the selection rule of fillSettlementStateList: "-" for no selection, empty text for the
// blank entry, otherwise the id. Passing the result back in keeps the selection across a refill.
std::string SystemSettingsForm::selectedSettlementStateId() const
{
    const int at = 工单状态组合框.currentIndex();
    if (at < 0) return "-";
    return at == 0 ? std::string() : std::to_string(工单状态组合框.itemData(at));
}

// The small popup and text message boxes do not depend on this box and stay usable. Disabling a
// control does not clear it: collectSave still reads its value.
void SystemSettingsForm::onCallerIdBoxClicked()
{
    const bool on = 起用来电盒选择框.checked();
    for (forms::Control* c : {static_cast<forms::Control*>(&组合框2), static_cast<forms::Control*>(&组合框1),
                              static_cast<forms::Control*>(&选择框启用录音), static_cast<forms::Control*>(&编辑框录音路径),
                              static_cast<forms::Control*>(&按钮浏览1)})
        c->setEnabled(on);
}

// Runs when the box loses focus and again from storeTypedSettings. pageSizeAccepted may tidy the
// copy it is given, and an accepted figure is written back in that form.
void SystemSettingsForm::checkPageSizeInput()
{
    std::string typed = 页显编辑框.text();
    if (pageSizeAccepted(typed)) {
        pageSizeTold_.clear();
        if (typed != 页显编辑框.text()) 页显编辑框.setText(typed);
        return;
    }
    // Remembers the refused text, so that pressing 确定, which first takes the focus from the box,
    // does not bring up the same message twice.
    pageSizeTold_ = 页显编辑框.text();
    // A count of rows: a fraction is told as such, anything else by the range.
    const std::string whole = platform::readTypedNumber(页显编辑框.text(), platform::countFigure).problem;
    // 12.5 fails as a count but reads as a quantity, so the message names the fraction. Text such
    // as abc fails as both, and the range message is shown instead.
    const bool fraction = !whole.empty() && platform::readTypedNumber(页显编辑框.text(), platform::quantityFigure).problem.empty();
    showMessageBox(fraction ? platform::fieldProblem(标签17.text(), whole) : 标签17.text() + kPageSizeRangeText);
    页显编辑框.setFocus();
}

void SystemSettingsForm::browseBackupFolder()
{
    const std::string folder = forms::browseForFolder(*this, "选择备份路径", 编辑框备份.text());
    // An empty result means no folder was chosen, and the present path is kept.
    if (!folder.empty()) 编辑框备份.setText(folder);
}

void SystemSettingsForm::chooseRecordingFolder()
{
    const std::string folder = forms::browseForFolder(*this, "选择录音文件存放路径", 编辑框录音路径.text());
    if (!folder.empty()) 编辑框录音路径.setText(folder);
}

void SystemSettingsForm::openReminderSettings()
{
    // The page is handed over through a shared variable, so it must be set before the window
    // opens.
    reminderSettingsPage = 1;
    openWindow("ReminderSettingsForm", {WindowPlacement::Modal, this, ""});
}

// A double-click on the enabled column switches the tick in the grid, which reaches storage with
// the next save. On any other column it opens the settings of that document kind, whose id is
// passed through editedDocumentKindId. The header row and a missing focus are ignored.
void SystemSettingsForm::onDocumentKindGridDoubleClick()
{
    const int row = 单据表格.focusRow();
    if (row <= 0) return;
    if (单据表格.focusCol() == kKindEnabled) {
        单据表格.setCellText(row, kKindEnabled, 单据表格.cellText(row, kKindEnabled).empty() ? kTick : "");
        return;
    }
    editedDocumentKindId = 单据表格.cellText(row, kKindId);
    openWindow("DocumentTypeSettingsForm", {WindowPlacement::Modal, this, ""});
}

void SystemSettingsForm::placeColourPicker(int row, int col)
{
    // Leaving the colour column, or entering the header, hides the picker again.
    if (row < 1 || col != kStateColour) {
        颜色选择器8.setVisible(false);
        return;
    }
    // The colour column is the third, so the widths of the two before it give the offset: 42 + 100
    // = 142 from the grid's left edge. Rows are taken as equally high, header included, so row 3
    // at height 22 lies 66 below the grid's top.
    颜色选择器8.move(状态表格.left() + 状态表格.columnWidth(0) + 状态表格.columnWidth(1),
                     状态表格.top() + row * 状态表格.rowHeight(1), 颜色选择器8.width(), 颜色选择器8.height());
    颜色选择器8.setVisible(true);
    颜色选择器8.open();
}

void SystemSettingsForm::onStateColourPicked(int colour)
{
    // The event brings just a colour, so the target is the focused cell, which is checked again
    // before it is painted.
    const int row = 状态表格.focusRow();
    if (row < 1 || 状态表格.focusCol() != kStateColour) return;
    状态表格.setCellBackground(row, kStateColour, colour);
    // The background is for display; collectSave reads the colour from the item data, so both have
    // to be set together.
    状态表格.setCellItemData(row, kStateColour, colour);
}

// Serves double-clicks on two columns. The app mark is switched in the grid and waits for the
// save, while a name goes through the rename dialog and is written at once.
void SystemSettingsForm::editOrderStateName()
{
    forms::EGrid& g = 状态表格;
    const int row = g.focusRow(), col = g.focusCol();
    if (row < 1) return;
    if (col == kStateApp) {
        g.setCellText(row, kStateApp, g.cellText(row, kStateApp) == kTick ? "" : kTick);
        return;
    }
    const std::string id = g.cellText(row, kStateId);
    // atoi gives 0 for an empty or non-numeric id, so such rows are turned away together with ids
    // that are not positive.
    if (col != kStateName || std::atoi(id.c_str()) <= 0) return;
    // A refusal is told before the user is asked for a new name.
    if (const std::string refusal = orderStateRenameRefusal(id); !refusal.empty()) {
        showMessageBox(refusal);
        return;
    }
    const std::string oldName = g.cellText(row, kStateName);
    // The dialog starts from the old name and edits this copy. oldName stays as it was, since
    // renameOrderState needs both.
    std::string newName = oldName;
    if (!forms::inputBox("请输入状态名称", "输入", newName)) return;
    if (showMessageBox(kRenameQuestion, kMessageYesNo) != kMessageYes) return;
    forms::showWaitCursor();
    const std::string error = renameOrderState(id, oldName, newName);
    forms::restoreCursor();
    if (!error.empty()) {
        showMessageBox(error);
        return;
    }
    // Stored at once: not typed content the close asks about, unless something else is.
    const bool typedBefore = typed_.changed();
    g.setCellText(row, kStateName, newName);
    // The settlement list follows, so that OK never stores a name no state has any longer.
    fillSettlementStateList(selectedSettlementStateId());
    // The baseline moves just when nothing else was pending; marking it in any case would hide
    // other unsaved edits from the question on closing.
    if (!typedBefore) typed_.mark();
}

// The first two states keep rows 1 and 2. Row 3 would move into row 2, so row 4 is the first that
// may go up.
void SystemSettingsForm::moveOrderStateUp()
{
    if (状态表格.focusRow() < 4) {
        showMessageBox("状态不能调动到 【待修，在修】 前面。");
        return;
    }
    moveGridRow(状态表格, 1);
}

// The limit is one lower than for moving up: row 3 can go down without touching the two fixed
// rows.
void SystemSettingsForm::moveOrderStateDown()
{
    if (状态表格.focusRow() < 3) {
        showMessageBox("状态 【待修，在修】 不能调动。");
        return;
    }
    moveGridRow(状态表格, -1);
}

// Returns whether the save may go on. It may when no folder is needed, when the user answers no
// and keeps the path as typed, or when the folder was created. Cancel and a failed creation stop
// it, and a failure also brings the page with the path to the front.
bool SystemSettingsForm::offerFolder(forms::EditBox& box, const char* question, const char* failure, int page)
{
    if (!folderNeedsCreating(box.text())) return true;
    const int answer = showMessageBox(question, kMessageYesNoCancel);
    if (answer == kMessageNo) return true;
    if (answer != kMessageYes) return false;
    if (createFolderPath(box.text())) return true;
    showMessageBox(failure);
    卷帘式菜单左.setCurrentIndex(page);
    selectSettingsPage(page);
    return false;
}

// Reads the controls without changing them or showing messages, since it runs for the change test
// as well as for a save. Input checks belong in storeTypedSettings.
SettingsSave SystemSettingsForm::collectSave() const
{
    SettingsSave save;
    save.shown = shownSettings_;
    save.shownStates = shownStates_;
    save.shownKinds = shownKinds_;
    SystemSettings& s = save.settings;
    // Starting from the loaded values means that a setting without an assignment below keeps what
    // was stored.
    s = shownSettings_;
    s.setCompanyName(单位名称编辑框.text());
    s.setAddress(地址编辑框.text());
    s.setManager(负责人编辑框.text());
    s.setPhone(电话编辑框.text());
    s.setFax(传真编辑框.text());
    s.setCompanyType(单位性质编辑框.text());
    s.setBackupFolder(编辑框备份.text());
    s.setServiceTerms(服务条款编辑框.text());
    s.setSerialLookupDays(机号天数编辑框.text());
    s.setVisitOverdueLimit(回访时限编辑框.text());
    s.setLoginListOff(选择框_员工登录.checked());
    s.setNoCustomerNameList(选择框录客户姓名不弹.checked());
    s.setPageSize(页显编辑框.text());
    s.setFontSize(字号组合框.text());
    // The settlement state is saved by its name and not its id, which is why a rename has to
    // refill this list.
    s.setSettlementOrderState(工单状态组合框.itemText(工单状态组合框.currentIndex()));
    // Uses the numbering of showStoredSettings; if none of the other three is ticked, the result
    // is 1, the completion date.
    const int radio = 接件日期单选框1.checked() ? 0 : 发件单选框4.checked() ? 2 : 审核单选框.checked() ? 3 : 1;
    s.setPayrollReferenceDate(payrollReferenceText(radio));
    s.setAttendanceStaffFixed(考勤_选择框.checked());
    s.setPayrollDay(工资结算日_组合框.itemText(工资结算日_组合框.currentIndex()));
    s.setLogCleanupDays(std::to_string(组合框日志清理.itemData(组合框日志清理.currentIndex())));
    s.setDuplicateOrderRule(组合框重单判断.currentIndex());
    s.setDuplicateOrderAction(组合框重单处理.currentIndex());

    const forms::EGrid& g = 状态表格;
    // States are collected from top to bottom, so their order in the save carries the moves made
    // in the grid.
    for (int r = 1; r < g.rowCount(); ++r) {
        OrderStateRow state;
        state.id = g.cellText(r, kStateId);
        state.name = g.cellText(r, kStateName);
        // Item data of 0 or less becomes -1, meaning no colour. This matches fillOrderStates,
        // which paints and stores colours above 0, and the system grey is not mistaken for a
        // colour of the state.
        state.colour = g.cellItemData(r, kStateColour) > 0 ? g.cellItemData(r, kStateColour) : -1;
        state.description = g.cellText(r, kStateDescription);
        state.alarm = g.cellText(r, kStateAlarm);
        state.dateName = g.cellText(r, kStateDate);
        state.app = g.cellText(r, kStateApp);
        save.states.push_back(std::move(state));
    }
    for (int r = 1; r < 单据表格.rowCount(); ++r)
        save.kinds.emplace_back(单据表格.cellText(r, kKindId), 单据表格.cellText(r, kKindEnabled) == kTick);
    for (int r = 1; r < 详细表格.rowCount(); ++r)
        save.options.push_back({{详细表格.cellText(r, 2), 详细表格.cellText(r, 0)}, 详细表格.cellChecked(r, 1)});

    WorkstationOptions& o = save.workstation;
    o.callerIdBox = 起用来电盒选择框.checked();
    // Saved as the entry's value in decimal text, the form showWorkstationOptions searches by;
    // without a selection it is "-1".
    o.lineCount = selectedValueText(组合框2);
    o.lineType = selectedValueText(组合框1);
    o.recording = 选择框启用录音.checked();
    o.recordingFolder = 编辑框录音路径.text();
    o.smallPopup = 选择框小窗口.checked();
    o.sms = 选择框启动短信设备.checked();
    o.orderMoveByTable = 选择框1.checked();
    o.checkDatabase = 检查数据库_选择框1.checked();
    o.idleMinutes = 编辑框锁定时间.text();
    o.modalOrderWindow = 工单窗口_选择框2.checked();
    return save;
}

void SystemSettingsForm::saveSystemSettings()
{
    // The window closes after a successful save and otherwise stays open on the refused field. The
    // baseline has been marked by then, so the values just saved are not taken for unsaved ones.
    if (storeTypedSettings()) close();
}

// Checks page size, counts and folders in that order, and calls saveSettings once they have all
// let it pass. A false result tells both callers, 确定 and the closing question, that the input is
// still unsaved.
bool SystemSettingsForm::storeTypedSettings()
{
    // A page size refused as the box was left is not saved either.
    if (std::string typed = 页显编辑框.text(); !pageSizeAccepted(typed)) {
        // The page is brought to the front first, so that the box is visible when it gets the
        // focus.
        卷帘式菜单左.setCurrentIndex(kOtherPage);
        selectSettingsPage(kOtherPage);
        // Leaving the box for 确定 has just told it.
        if (页显编辑框.text() == pageSizeTold_) return 页显编辑框.setFocus(), false;
        // Reached when this text has not been refused aloud yet, so the message is shown now.
        return checkPageSizeInput(), false;
    }
    // The figure is accepted at this point; the call forgets an earlier refusal and writes the
    // tidied figure into the box, where collectSave will read it.
    checkPageSizeInput();
    // The day and minute counts are read before anything is written; one refused stops the save.
    const struct {
        forms::EditBox& box;
        const char* caption;
        int page;
    } counts[] = {{机号天数编辑框, "机号查询天数", kServicePage},
                  {回访时限编辑框, "回访超期时限", kServicePage},
                  {编辑框锁定时间, "鼠标键盘无动作", kOtherPage}};
    for (const auto& count : counts) {
        // readSettingsCount may rewrite this copy into a tidier form, and an empty answer means
        // the count is accepted.
        std::string typed = count.box.text();
        const std::string problem = readSettingsCount(count.caption, typed);
        if (!problem.empty()) {
            卷帘式菜单左.setCurrentIndex(count.page);
            selectSettingsPage(count.page);
            showMessageBox(problem);
            return count.box.setFocus(), false;
        }
        // collectSave reads the boxes and not this copy, so a changed figure has to be put back.
        if (typed != count.box.text()) count.box.setText(typed);
    }
    // Folders are offered after the counts, so none is created for input that would be refused
    // anyway.
    if (!offerFolder(编辑框备份, "退出备份目录不存在，是否创建？", "[退出备份路径]  创建失败！", kOtherPage)) return false;
    if (!offerFolder(编辑框录音路径, "录音文件存放目录不存在，是否创建？", "[录音文件存放位置]  创建失败！", kCallerPage))
        return false;
    showWaitWindow(nullptr);
    const std::string error = saveSettings(collectSave(), sysIniPath);
    // Hidden before the result is looked at, so that the wait window does not stand beside an
    // error message.
    hideWaitWindow();
    if (!error.empty()) {
        showMessageBox(error);
        return false;
    }
    // Marked after a successful save alone; after an error the content still counts as unsaved.
    typed_.mark();
    // The main window's banner shows the saved company name at once.
    if (isRoutineRegistered("showCompanyBanner")) runRoutine("showCompanyBanner");
    showMessageBox("保存完毕");
    return true;
}

// Asks before closing, unlike the plain close() after a save, because there may be edits not yet
// stored.
void SystemSettingsForm::cancelSystemSettings() { askToClose(); }

void registerSystemSettingsForm()
{
    // The request is not used: the start page arrives through systemSettingsTab and not with the
    // opening call.
    registerWindow("SystemSettingsForm", [](const WindowRequest&) { return std::make_unique<SystemSettingsForm>(); });
}
