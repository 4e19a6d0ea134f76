/*
 * Builds a two-page settings window whose choices go to the ini settings as they are made. The
 * shared reminderSettingsPage decides which page opens and what is read on creation, so it has to
 * hold its value before the window is created. On the first page, renderListTemplates reads the
 * template rows and turns them into markup with links; a clicked link comes back as text, which
 * onListTemplateLink takes apart and matches against those same rows. Adding, renaming and
 * deleting go through orderlists, and the list is then read and drawn again from the stored rows.
 */
#include "orderlists/remindersettingsform.h"

#include <memory>
#include <utility>

#include "common/listwindow/listwindow.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/session.h"
#include "common/text.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "orderlists/listactions.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"
#include "platform/forms/control.h"
#include "platform/forms/menu.h"
#include "platform/ini.h"

namespace {

constexpr const char* kSwitchSection = "提醒设置";
constexpr const char* kTemplateSaveFailed = "模板名称保存失败！\r\n\r\n  ";
// Also keeps the padding in listTemplatesHtml positive: a name that is padded has at most 27
// bytes, which leaves 30 - 27 = 3 blanks. Raised above 31, the unsigned subtraction would wrap
// round for a name of 31 bytes.
constexpr std::size_t kNameBytes = 28;

// True for the empty text as well, since nothing other than a blank is found in it.
bool blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

}  // namespace

// Each row offers three links of the form command:ID, which onListTemplateLink takes apart again,
// so the command words must stay the same in both. A 10-byte name gets 20 blanks, a cut one none.
// Escaping comes after cutting, so an escaped character is never split.
std::string listTemplatesHtml(const RecordList& rows)
{
    std::string html = "<table border=0>";
    for (long long i = 1; i <= rows.count(); ++i) {
        const RecordRow& row = rows.at(i);
        const std::string id = std::to_string(row.getId());
        const std::string name = row.get("MC");
        // A name is cut at whole characters, never inside one.
        const std::string shown = name.size() >= kNameBytes ? orderlists::cutTemplateName(name) + "..." : name;
        const std::string blanks = name.size() >= kNameBytes ? std::string() : std::string(30 - name.size(), ' ');
        html += "<tr hight=30px><td><a event=改名:" + id + "><font size=11pt>" + escapeHtmlText(shown) + "</font></a>" + blanks +
                "</td><td></td><td>   <a event=修改:" + id +
                "><image index=0 style=g hotstyle=l></a></td><td <font size=16pt></font></td><td>   <a event=删除:" + id +
                "><image index=1 style=g hotstyle=l></a></td><td <font size=16pt></font></td></tr>";
    }
    return html + " </table>";
}

ReminderSettingsForm::ReminderSettingsForm()
    : forms::Window("ReminderSettingsForm", 470, 420),
      高级选择夹1(add<forms::PageControl>("高级选择夹1", 0, 0, 460, 380)),
      标签列数(add<forms::Label>("标签列数", 16, 46, 110, 20)),
      组合框1(add<forms::ComboBox>("组合框1", 130, 44, 70, 22)),
      标签提示(add<forms::Label>("标签提示", 210, 46, 230, 20)),
      标签列字段(add<forms::Label>("标签列字段", 16, 80, 140, 20)),
      超级按钮列设置(add<forms::SuperBtn>("超级按钮列设置", 160, 76, 70, 26)),
      分组框模板(add<forms::GroupBox>("分组框模板", 10, 114, 430, 250)),
      简单超文本框1(add<forms::SimpleHtml>("简单超文本框1", 8, 20, 414, 190)),
      超级按钮新增模板(add<forms::SuperBtn>("超级按钮新增模板", 330, 214, 90, 26)),
      分组框提醒(add<forms::GroupBox>("分组框提醒", 10, 40, 430, 250)),
      选择框维修确认关闭(add<forms::CheckBox>("选择框维修确认关闭", 20, 26, 300, 22)),
      选择框维修确认转换(add<forms::CheckBox>("选择框维修确认转换", 44, 52, 300, 22)),
      选择框预约关闭3(add<forms::CheckBox>("选择框预约关闭3", 20, 82, 300, 22)),
      选择框短信关闭1(add<forms::CheckBox>("选择框短信关闭1", 20, 112, 300, 22)),
      选择框来电关闭2(add<forms::CheckBox>("选择框来电关闭2", 20, 142, 300, 22)),
      选择框微信关闭(add<forms::CheckBox>("选择框微信关闭", 20, 172, 300, 22)),
      选择框门店接单关闭(add<forms::CheckBox>("选择框门店接单关闭", 20, 202, 300, 22)),
      按钮确定(add<forms::Button>("按钮确定", 180, 310, 90, 28))
{
    高级选择夹1.addItem("维修检测设置");
    高级选择夹1.addItem("弹出提醒设置");
    for (forms::Control* c : std::initializer_list<forms::Control*>{&标签列数, &组合框1, &标签提示, &标签列字段, &超级按钮列设置, &分组框模板})
        c->placeIn(高级选择夹1, 0);
    简单超文本框1.placeIn(分组框模板);
    超级按钮新增模板.placeIn(分组框模板);
    分组框提醒.placeIn(高级选择夹1, 1);
    按钮确定.placeIn(高级选择夹1, 1);
    标签列数.setText("搜索区列数设置");
    标签提示.setText("空：顺序排列，1-10：均分后排列。");
    标签列字段.setText("设置列字段是否显示");
    超级按钮列设置.setCaption("列设置");
    分组框模板.setCaption("表格列设置");
    超级按钮新增模板.setCaption("新增模板");
    分组框提醒.setCaption("提醒设置");
    按钮确定.setCaption("确 定");
    // The empty item takes index 0, so the item for the number n stands at index n and "6" is
    // found at index 6.
    组合框1.addItem(std::string());
    for (int i = 1; i <= 10; ++i) 组合框1.addItem(std::to_string(i));
    setClosesOnEscape(true);

    const std::pair<forms::CheckBox*, const char*> switches[] = {
        {&选择框维修确认关闭, "维修确认提醒关闭"}, {&选择框维修确认转换, "维修确认提醒转换"}, {&选择框预约关闭3, "预约提醒关闭"},
        {&选择框短信关闭1, "短信提醒关闭"},       {&选择框来电关闭2, "来电提醒关闭"},       {&选择框微信关闭, "微信提醒关闭"},
        {&选择框门店接单关闭, "门店接单提醒关闭"}};
    const char* const captions[] = {"关闭维修确认提醒", "维修检测里工单状态显示红点", "关闭预约提醒", "关闭短信提醒",
                                    "关闭来电提醒",     "关闭微信提醒",               "关闭门店接单提醒"};
    // The captions are matched to the switches by position alone; a new switch needs its caption
    // at the same index in the other array.
    for (std::size_t i = 0; i < std::size(switches); ++i) {
        auto [box, key] = switches[i];
        box->placeIn(分组框提醒);
        box->setCaption(captions[i]);
        box->on(forms::ev::Clicked, [box, key](const forms::Event&) {
            // Stored at the click itself. When the states are loaded, only "真" counts as checked,
            // so any other stored text leaves the box unchecked.
            writeSysIniValue(kSwitchSection, key, box->checked() ? "真" : "假");
            return 0;
        });
    }
    // The array is captured by value because it is local to the constructor, while this handler
    // runs later; the copied pointers still refer to the window's own boxes.
    on(forms::ev::Created, [this, switches](const forms::Event&) {
        onReminderSettingsCreated();
        if (reminderSettingsPage == 1)
            for (auto [box, key] : switches) box->setChecked(sysIniValue(kSwitchSection, key) == "真");
        return 0;
    });
    组合框1.on(forms::ev::SelectionChanged, [this](const forms::Event&) {
        onSearchColumnsChanged();
        return 0;
    });
    超级按钮列设置.on(forms::ev::Clicked, [this](const forms::Event&) {
        openSearchAreaColumns();
        return 0;
    });
    超级按钮新增模板.on(forms::ev::Clicked, [this](const forms::Event&) {
        addListTemplate();
        return 0;
    });
    简单超文本框1.on(forms::ev::LinkClicked, [this](const forms::Event& e) {
        onListTemplateLink(e.text);
        return 0;
    });
}

// Puts the shared page number back, so a later opening that does not set it starts on page 0.
ReminderSettingsForm::~ReminderSettingsForm() { reminderSettingsPage = 0; }

// On page 1 this only selects the page, and the switches are loaded by the Created handler once it
// returns. On page 0 the stored arrangement is looked up among the combo box's items by text; a
// value that matches none, such as "12", leaves the index at -1 and so nothing chosen.
void ReminderSettingsForm::onReminderSettingsCreated()
{
    高级选择夹1.setCurrentItem(reminderSettingsPage);
    if (reminderSettingsPage == 1) return;
    const std::string arrangement = sysIniValue("维修检测", "搜索区排列方式", "6");
    int chosen = -1;
    for (int i = 0; i < 组合框1.count(); ++i)
        if (组合框1.itemText(i) == arrangement) chosen = i;
    组合框1.setCurrentIndex(chosen);
    renderListTemplates();
}

// The rows are kept in listTemplateRows because the links, the limit check and the delete question
// work on what was last drawn here.
void ReminderSettingsForm::renderListTemplates()
{
    listTemplateRows = masterTables.listSystemSettings(" where BH = 'rp_templet_setting'");
    简单超文本框1.setContent(listTemplatesHtml(listTemplateRows));
}

void ReminderSettingsForm::onSearchColumnsChanged()
{
    const int i = 组合框1.currentIndex();
    // An index of -1 means no choice and must not overwrite the stored arrangement.
    if (i >= 0) writeSysIniValue("维修检测", "搜索区排列方式", 组合框1.itemText(i));
}

void ReminderSettingsForm::openSearchAreaColumns()
{
    // The three column-layout values are shared variables and not part of the window request, so
    // they must be set before openWindow.
    columnLayoutName.clear();
    columnLayoutArgument = "1";
    columnLayoutKey = "rp_search_setting";
    openWindow("ColumnLayoutForm", {WindowPlacement::Modal, this, std::string()});
}

void ReminderSettingsForm::addListTemplate()
{
    // Tests the count as last drawn, which spares the operator typing a name in vain. It does not
    // replace the check in orderlists::addListTemplate, whose refusal is handled below.
    if (listTemplateRows.count() >= orderlists::kMostListTemplates) {
        showMessageBox(orderlists::kListTemplatesFullText, 0);
        return;
    }
    std::string name;
    if (!forms::inputBox("请输入...", "添加模板名称", name) || blank(name)) return;
    if (const std::string error = orderlists::addListTemplate(name); !error.empty()) {
        // Filled by another workstation meanwhile: said as when the list was full, and shown as it stands.
        showMessageBox(error == orderlists::kListTemplatesFullText ? error : kTemplateSaveFailed + error, 0);
        if (error == orderlists::kListTemplatesFullText) renderListTemplates();
        return;
    }
    // Page 0 writes the key without a suffix; another page appends its number, so page 2 would
    // write "维修模板2".
    writeSysIniValue("列调整模板", "维修模板" + (reminderSettingsPage == 0 ? std::string() : std::to_string(reminderSettingsPage)), name);
    renderListTemplates();
}

// Splits at the last colon, so "删除:12" gives the command "删除" and the ID "12"; a link without a
// colon is ignored. "改名" opens the column layout of the template, while "修改" asks for a new name.
void ReminderSettingsForm::onListTemplateLink(const std::string& link)
{
    const std::size_t colon = link.rfind(':');
    if (colon == std::string::npos) return;
    const std::string command = link.substr(0, colon), id = link.substr(colon + 1);
    if (command == "改名") {
        columnLayoutName.clear();
        columnLayoutArgument = id;
        columnLayoutKey = "rp_templet_setting";
        openWindow("ColumnLayoutForm", {WindowPlacement::Modal, this, std::string()});
        return;
    }
    if (command == "修改") {
        // The template as listed: one deleted or changed elsewhere since is refused by its name.
        RecordRow listed;
        for (long long k = 1; k <= listTemplateRows.count(); ++k)
            if (listTemplateRows.at(k).get("ID") == id) listed = listTemplateRows.at(k);
        // No listed row has this ID, so listed is still empty and there is nothing to rename.
        if (listed.get("ID").empty()) return;
        std::string name;
        if (!forms::inputBox("请输入...", "修改模板名称", name) || blank(name)) return;
        RowWrite fate = RowWrite::Written;
        const std::string error = orderlists::renameListTemplate(listed, name, &fate);
        // Refused, the list is read again and shows what the other workstation left.
        if (fate != RowWrite::Failed) renderListTemplates();
        // A refusal already says what happened and is shown as it is; other errors get the
        // save-failed heading in front.
        if (!error.empty()) showMessageBox(fate == RowWrite::Refused ? error : kTemplateSaveFailed + error, 0);
        return;
    }
    if (command == "删除") {
        // Named as listed: one deleted elsewhere has no stored name left to read.
        std::string name;
        for (long long k = 1; k <= listTemplateRows.count(); ++k)
            if (listTemplateRows.at(k).get("ID") == id) name = listTemplateRows.at(k).get("MC");
        if (showMessageBox(listwindow::namingRow("确定要删除当前模板信息吗？", name), 4) == kMessageYes) {
            // One deleted elsewhere is told, and leaves the list as it is read again.
            if (const std::string error = orderlists::deleteListTemplate(id, name); !error.empty()) showMessageBox(error, 0);
        }
        // Runs after a "no" too, so the list is brought up to date whatever the answer was.
        renderListTemplates();
    }
}

void registerReminderSettingsForm()
{
    registerWindow("ReminderSettingsForm", [](const WindowRequest&) { return std::make_unique<ReminderSettingsForm>(); });
}
