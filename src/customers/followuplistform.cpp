/*
 * Runs the follow-up list window: search boxes on top, a grid of orders, and page links below. On
 * creation the window restores its settings from sys.ini and runs a first search. A search gathers
 * the boxes into a FollowUpSearch, keeps the resulting where clause and loads a page; the page
 * links reuse that clause, so edits in the boxes take effect with the next search. Date field,
 * date span and state ticks are written back to sys.ini as soon as the operator changes them.
 */
#include "customers/followuplistform.h"

#include "common/dates.h"
#include "common/dialogs/gridsetup.h"
#include "common/dialogs/waitform.h"
#include "common/listwindow/listwindow.h"
#include "common/listwindow/storefilter.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/pagerbar.h"
#include "common/session.h"
#include "customers/followuplist.h"
#include "data/generictables.h"
#include "data/rights.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/forms/app.h"
#include "platform/forms/placing.h"
#include "platform/ini.h"
#include "workorders/workorderpicker.h"

#include <QWidget>

#include <cmath>
#include <optional>

namespace {

constexpr int kFollowUpFrameHeight = 96;
constexpr int kFollowUpPagerHeight = 30;
// Positions on the toolbar with separators counted: separator 0, visit 1, separator 2, export 3,
// print 4. A button or separator added in the constructor shifts the ones after it.
enum ListButton { kFollowUpVisitButton = 1, kFollowUpExportButton = 3, kFollowUpPrintButton = 4 };

// Sixteen widths for the sixteen captions below, in the order in which fillFollowUpList writes its
// cells. The last width is 0 and hides the ID.
const std::vector<int> kFollowUpWidths = {90, 100, 70, 70, 90, 70, 120, 80, 100, 130, 80, 80, 80, 60, 80, 0};
const std::vector<std::string> kFollowUpCaptions = {"维修编号", "客户名称", "回访结果", "回访形式", "接机日期", "维护措施",
                                                    "用户地址", "电话",     "移动电话", "牌名型号", "完工日期", "服务人员",
                                                    "回访人员", "收用户费", "厂派编号", "ID"};

}  // namespace

FollowUpListForm::FollowUpListForm()
    : forms::Window("FollowUpListForm", 869, 489, "回访管理"),
      工具条1(add<forms::ToolBar>("工具条1", 0, 0, 869, 30)),
      外形框2(add<forms::ShapeBox>("外形框2", 0, 30, 869, kFollowUpFrameHeight)),
      选择框5(forms::placed(add<forms::CheckBox>("选择框5", 6, 6, 78, 22), 外形框2)),
      选择日期超级按钮(forms::placed(add<forms::SuperBtn>("选择日期超级按钮", 84, 6, 20, 22), 外形框2)),
      日期框1(forms::placed(add<forms::DatePicker>("日期框1", 106, 6, 110, 22), 外形框2)),
      标签至(forms::placed(forms::addLabel(*this, "标签至", 218, 8, 20, "至"), 外形框2)),
      日期框2(forms::placed(add<forms::DatePicker>("日期框2", 238, 6, 110, 22), 外形框2)),
      标签11(forms::placed(forms::addLabel(*this, "标签11", 360, 8, 30, "门店"), 外形框2)),
      门店组合框(forms::placed(add<forms::ComboBox>("门店组合框", 392, 6, 120, 22), 外形框2)),
      标签自定(forms::placed(forms::addLabel(*this, "标签自定", 524, 8, 64, "自定查询项"), 外形框2)),
      自定义组合框(forms::placed(add<forms::ComboBox>("自定义组合框", 590, 6, 100, 22), 外形框2)),
      标签内容(forms::placed(forms::addLabel(*this, "标签内容", 700, 8, 30, "内容"), 外形框2)),
      联系人编辑框(forms::placed(add<forms::EditBox>("联系人编辑框", 732, 6, 120, 22), 外形框2)),
      标签客户(forms::placed(forms::addLabel(*this, "标签客户", 6, 38, 56, "客户名称"), 外形框2)),
      客户名称编辑框(forms::placed(add<forms::EditBox>("客户名称编辑框", 64, 36, 110, 22), 外形框2)),
      标签电话(forms::placed(forms::addLabel(*this, "标签电话", 184, 38, 30, "电话"), 外形框2)),
      电话编辑框(forms::placed(add<forms::EditBox>("电话编辑框", 216, 36, 110, 22), 外形框2)),
      标签手机(forms::placed(forms::addLabel(*this, "标签手机", 336, 38, 30, "手机"), 外形框2)),
      手机编辑框(forms::placed(add<forms::EditBox>("手机编辑框", 368, 36, 110, 22), 外形框2)),
      标签保修(forms::placed(forms::addLabel(*this, "标签保修", 488, 38, 30, "保修"), 外形框2)),
      保修组合框(forms::placed(add<forms::ComboBox>("保修组合框", 520, 36, 80, 22), 外形框2)),
      标签维修员(forms::placed(forms::addLabel(*this, "标签维修员", 610, 38, 56, "维修人员"), 外形框2)),
      维修员组合框(forms::placed(add<forms::ComboBox>("维修员组合框", 668, 36, 100, 22), 外形框2)),
      标签品牌(forms::placed(forms::addLabel(*this, "标签品牌", 6, 68, 56, "品    牌"), 外形框2)),
      品牌编辑框(forms::placed(add<forms::ComboBox>("品牌编辑框", 64, 66, 110, 22), 外形框2)),
      标签类别(forms::placed(forms::addLabel(*this, "标签类别", 184, 68, 30, "类别"), 外形框2)),
      类别组合框(forms::placed(add<forms::ComboBox>("类别组合框", 216, 66, 110, 22), 外形框2)),
      标签型号(forms::placed(forms::addLabel(*this, "标签型号", 336, 68, 30, "型号"), 外形框2)),
      型号编辑框(forms::placed(add<forms::EditBox>("型号编辑框", 368, 66, 110, 22), 外形框2)),
      标签机号(forms::placed(forms::addLabel(*this, "标签机号", 488, 68, 30, "机号"), 外形框2)),
      机号编辑框(forms::placed(add<forms::EditBox>("机号编辑框", 520, 66, 80, 22), 外形框2)),
      标签单号(forms::placed(forms::addLabel(*this, "标签单号", 610, 68, 30, "单号"), 外形框2)),
      维修单号编辑框(forms::placed(add<forms::EditBox>("维修单号编辑框", 642, 66, 126, 22), 外形框2)),
      超级按钮_搜索_回访(forms::placed(add<forms::SuperBtn>("超级按钮_搜索_回访", 780, 36, 72, 52), 外形框2)),
      状态框{},
      高级表格1(add<forms::EGrid>("高级表格1", 0, 126, 869, 300)),
      简单超文本框1(add<forms::SimpleHtml>("简单超文本框1", 0, 430, 869, kFollowUpPagerHeight)),
      气球提示框1(add<forms::QTip>("气球提示框1", 0, 0, 0, 0))
{
    工具条1.addSeparator();
    工具条1.addButton(" 回访 ");
    工具条1.addSeparator();
    工具条1.addButton("导出", -1, "导出数据");
    工具条1.addButton("打印");
    // The state boxes stand on the toolbar's row, right of its buttons.
    for (int i = 0; i < 5; ++i) {
        // The boxes stand 86 apart, so the last one starts at 300 + 4 * 86 = 644. Box i belongs to
        // kFollowUpStates[i], which gives its caption here and its sys.ini key later.
        状态框[i] = &add<forms::CheckBox>("选择框" + std::to_string(i), 300 + i * 86, 4, 84, 22);
        状态框[i]->setCaption(kFollowUpStates[static_cast<std::size_t>(i)]);
        // The box overlaps the toolbar's area and must lie above it to be seen and clicked.
        状态框[i]->widget()->raise();
        状态框[i]->on(forms::ev::Clicked, [this, i](const forms::Event&) { return saveFollowUpStateBox(i), 0; });
    }
    外形框2.setFillColour(0xFFFFFF);
    选择日期超级按钮.setCaption("▼");
    超级按钮_搜索_回访.setCaption("搜索");
    for (const char* item : {"保内", "过保", "待查", "合约"}) 保修组合框.addItem(item);
    // Editable, so that a text missing from the list can be searched for too.
    for (forms::ComboBox* box : {&保修组合框, &维修员组合框, &品牌编辑框, &类别组合框}) box->setEditable(true);
    高级表格1.setEditable(false);

    using forms::Event;
    namespace ev = forms::ev;
    on(ev::Created, [this](const Event&) { return initFollowUpListForm(), 0; });
    on(ev::Resized, [this](const Event&) { return layoutFollowUpListForm(), 0; });
    on(ev::Destroyed, [this](const Event&) { return 气球提示框1.hide(), 0; });
    超级按钮_搜索_回访.on(ev::Clicked, [this](const Event&) { return searchFollowUps(), 0; });
    选择框5.on(ev::Clicked, [this](const Event&) { return toggleFollowUpDateRange(), 0; });
    选择日期超级按钮.on(ev::Clicked, [this](const Event&) { return showFollowUpDateFieldChooser(), 0; });
    // The link's text is the name of the date field picked in the balloon menu; it is stored and
    // shown by setFollowUpDateField.
    气球提示框1.on(ev::LinkClicked, [this](const Event& e) {
        气球提示框1.hide();
        setFollowUpDateField(e.text);
        return 0;
    });
    日期框1.on(ev::DateChanged, [this](const Event&) { return saveFollowUpDateSpan(), 0; });
    工具条1.on(ev::ButtonClicked, [this](const Event& e) { return handleFollowUpToolbar(e.a), 0; });
    高级表格1.on(ev::DoubleClick, [this](const Event&) { return handleFollowUpToolbar(kFollowUpVisitButton), 0; });
    listwindow::bindPageLinks(简单超文本框1, [this](int page) { fillFollowUpList(page); });
}

void FollowUpListForm::initFollowUpListForm()
{
    setupGridColumns(高级表格1, 22, 1, kFollowUpWidths, kFollowUpCaptions);
    // The sort order is read once per opening, so a changed setting takes effect when the window
    // is opened again.
    followUpListOrder = followUpOrder(platform::getPrivateProfileString(kOrderSection, kOrderKey, "", sysIniPath));
    日期框2.setValue(platform::datePart(getCurrentDateTime()));
    const double span = readNumber(platform::getPrivateProfileString(kSpanSection, kSpanKey, "10", sysIniPath));
    // The end date has to be set first, since the start is counted back from it: with the default
    // span of 10, the start lies ten days before today. Trunc drops a fraction of a day from the
    // stored text.
    日期框1.setValue(日期框2.value() - std::trunc(span));

    // The scope is kept in a member because searchFollowUps needs it again to turn the store box
    // into a condition.
    storeScope_ = operatorStoreScope();
    fillStoreFilterBox(门店组合框, 标签11, storeScope_);

    选择框5.setChecked(true);
    // Called directly, so that both date pickers match the box that was just ticked.
    toggleFollowUpDateRange();
    // Passing the stored choice through the setter captions the date box; where nothing is stored
    // yet, it also writes the default WGRQ to sys.ini.
    setFollowUpDateField(platform::getPrivateProfileString(kDateFieldSection, kDateFieldKey, "WGRQ", sysIniPath));
    genericTables.fillCombo("dqpp", 品牌编辑框, "MC", "MC like '%%' ORDER BY SH DESC ");
    genericTables.fillCombo("ygsj", 维修员组合框, "MC", "QXZID ='真' and XS <>'真'" + operatorStaffCondition());
    genericTables.fillCombo("dqlb", 类别组合框, "MC");
    // No entry is preselected, so the first search is not narrowed to whichever brand, repairer or
    // category comes first.
    for (forms::ComboBox* box : {&品牌编辑框, &维修员组合框, &类别组合框}) box->setCurrentIndex(-1);
    genericTables.fillCombo("zdylm", 自定义组合框, "SZMC", "LPZXS='*' and KID='1'");
    // A box is ticked only for a stored "真". A missing key reads as empty and leaves it unticked,
    // and with no box ticked the search lists every state.
    for (int i = 0; i < 5; ++i)
        状态框[i]->setChecked(platform::getPrivateProfileString(kStateSection, kFollowUpStates[static_cast<std::size_t>(i)], "",
                                                               sysIniPath) == "真");
    layoutFollowUpListForm();
    // Comes last because the search reads the boxes and settings restored above.
    searchFollowUps();
}

void FollowUpListForm::layoutFollowUpListForm()
{
    工具条1.setWidth(clientWidth());
    外形框2.setWidth(clientWidth());
    const int top = 工具条1.height() + 外形框2.height();
    // The grid gets what the toolbar, the search frame and the pager line leave over. With a
    // toolbar 30 high and a client height of 489 the top is 30 + 96 = 126 and the grid height 489
    // - 126 - 30 = 333. The lower bound of 0 keeps a very small window from asking for a negative
    // height.
    高级表格1.move(0, top, clientWidth(), std::max(0, clientHeight() - top - kFollowUpPagerHeight));
    简单超文本框1.move(高级表格1.left(), 高级表格1.top() + 高级表格1.height(), 高级表格1.width(), kFollowUpPagerHeight);
}

void FollowUpListForm::searchFollowUps()
{
    forms::showWaitCursor();
    // Clears the old rows before the new search is read; the heading row stays.
    高级表格1.setRowCount(1);
    FollowUpSearch s;
    s.customerName = 客户名称编辑框.text();
    s.phone = 电话编辑框.text();
    s.mobile = 手机编辑框.text();
    s.brand = 品牌编辑框.text();
    s.model = 型号编辑框.text();
    s.orderNumber = 维修单号编辑框.text();
    s.repairer = 维修员组合框.text();
    s.warranty = 保修组合框.text();
    s.serial = 机号编辑框.text();
    s.category = 类别组合框.text();
    // An index below 0 means that no custom column is chosen, and the text beside it is then
    // ignored.
    if (const int custom = 自定义组合框.currentIndex(); custom >= 0) {
        s.customSelected = true;
        // The box shows SZMC, while its item data holds the row's ID, through which the column
        // name LM is looked up. If that name is not a column of wxsj, followUpWhere leaves the
        // condition out.
        s.customColumn = genericTables.lookupValue("zdylm", "LM", "ID =" + quoteSql(std::to_string(自定义组合框.itemData(custom))));
        s.customText = 联系人编辑框.text();
    }
    s.dateRange = 选择框5.checked();
    // Read from sys.ini because setFollowUpDateField keeps the choice there; the caption on the
    // check box is just a label for it.
    s.dateChoice = platform::getPrivateProfileString(kDateFieldSection, kDateFieldKey, "WGRQ", sysIniPath);
    s.start = 日期框1.value();
    s.end = 日期框2.value();
    s.store = listedStore(storeScope_, 门店组合框);
    for (int i = 0; i < 5; ++i)
        if (状态框[i]->checked()) s.states.push_back(kFollowUpStates[static_cast<std::size_t>(i)]);
    // Kept after the search, so that a page link continues with the same conditions even if the
    // boxes have been edited since.
    followUpWhereClause = followUpWhere(s);
    // Must be set before the call below, which does nothing until a search has been made.
    searched_ = true;
    fillFollowUpList(0);
    forms::restoreCursor();
}

void FollowUpListForm::fillFollowUpList(int page)
{
    if (!searched_) return;
    showWaitWindow(nullptr);
    // Reads up to 100 rows for the page. On a failed read the pager comes back without rows, so
    // the grid ends up with its heading alone.
    Pager pager = loadFollowUpPage(followUpWhereClause, followUpListOrder, page, 100);
    高级表格1.setRowCount(1);
    for (const RecordRow& r : pager.rows()) {
        const int row = listwindow::appendGridRow(高级表格1);
        // The order must match the sixteen captions. The third cell shows an empty result as 未回访,
        // and the tenth joins brand, category and model into one text.
        const std::string cells[] = {r.get("BH"),   r.get("KHXM"), followUpResultCell(r.get("HFJG")),
                                     r.get("HFXS"), r.get("RQ"),   r.get("WXCS"),
                                     r.get("LXDZ"), r.get("GDDH"), r.get("YDDH"),
                                     r.get("DQPP") + r.get("DQLB") + r.get("DQXH"),
                                     r.get("WGRQ"), r.get("WXYXM"), r.get("HFRY"),
                                     r.get("HJJE"), r.get("CPBH"), r.get("ID")};
        for (int c = 0; c < 16; ++c) 高级表格1.setCellText(row, c, cells[c]);
    }
    // The links are rendered anew with every page, since they depend on the current page and the
    // total.
    简单超文本框1.setContent(renderPagerHtml(pager));
    hideWaitWindow();
}

void FollowUpListForm::toggleFollowUpDateRange()
{
    日期框1.setEnabled(选择框5.checked());
    日期框2.setEnabled(选择框5.checked());
}

void FollowUpListForm::showFollowUpDateFieldChooser()
{
    // Opens the menu at the lower right corner of the small button. The choice arrives later
    // through the balloon's LinkClicked handler.
    气球提示框1.showAt(选择日期超级按钮.screenLeft() + 选择日期超级按钮.width(), 选择日期超级按钮.screenTop() + 选择日期超级按钮.height(),
                       kOrderDateFieldMenu);
}

void FollowUpListForm::setFollowUpDateField(const std::string& field)
{
    platform::writePrivateProfileString(kDateFieldSection, kDateFieldKey, field, sysIniPath);
    // Read back after writing, so the caption shows the field that the next search will find in
    // sys.ini, even if the write did not succeed.
    const std::string stored = platform::getPrivateProfileString(kDateFieldSection, kDateFieldKey, "", sysIniPath);
    选择框5.setCaption(orderPickerDateLabel(stored));
}

void FollowUpListForm::saveFollowUpDateSpan()
{
    // Stores the length of the range, not its dates. From the 21st to the 31st gives 10, and the
    // next opening counts 10 days back from its own current day. Rounding absorbs small
    // inaccuracies in the floating-point dates.
    const long long days = std::llround(日期框2.value() - 日期框1.value());
    platform::writePrivateProfileString(kSpanSection, kSpanKey, std::to_string(days), sysIniPath);
}

void FollowUpListForm::saveFollowUpStateBox(int box)
{
    // Both states are written, so unticking replaces an earlier "真". The tick is saved for the
    // next opening and takes effect in the list with the next search.
    platform::writePrivateProfileString(kStateSection, kFollowUpStates[static_cast<std::size_t>(box)],
                                        状态框[box]->checked() ? "真" : "假", sysIniPath);
}

void FollowUpListForm::handleFollowUpToolbar(int index)
{
    switch (index) {
    case kFollowUpVisitButton:
        // Stops on the heading row, with no row chosen, or on a row without an ID, before
        // visitOrderId is touched. Double clicks arrive here too, so they need the same test.
        if (高级表格1.focusRow() < 1 || listwindow::currentIdText(高级表格1).empty()) return;
        // Set before the window opens, because the visit form is given no order in the request
        // itself.
        visitOrderId = listwindow::currentIdText(高级表格1);
        openWindow("FollowUpVisitForm", {WindowPlacement::Modal, this, std::string()});
        break;
    case kFollowUpExportButton:
        listwindow::exportListGrid(高级表格1);
        break;
    case kFollowUpPrintButton:
        listwindow::printListGrid(高级表格1);
        break;
    default:
        break;
    }
}
