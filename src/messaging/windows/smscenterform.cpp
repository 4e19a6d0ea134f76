/*
 * Builds and runs the window that lists stored text messages: a mailbox tree and a search box set
 * the filter, a paged grid shows the result, and a memo under the tree shows the text of the
 * current row. searchSmsList turns both filters into one statement held in smsCenterQuery, and
 * loadSmsPage shows a page of it, so the page links move through the last search without reading
 * the filters again. A message is opened by putting its id in the global smsMessageId before the
 * send window opens.
 */
#include "messaging/windows/smscenterform.h"

#include "common/dialogs/gridsetup.h"
#include "common/listwindow/listwindow.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "data/rights.h"
#include "messaging/calllog.h"
#include "messaging/windows/calllogticks.h"
#include "platform/forms/keys.h"
#include "platform/forms/placing.h"

#include <algorithm>
#include <string>
#include <vector>

PageQuery smsCenterQuery;

namespace smscenterform {

constexpr const char* kSearchHint = "输入 号码、内容";
constexpr int kHintGrey = 0xC0C0C0;
// Grid columns count from 0, the tick box: 1 is the running number, 2 the phone number and 6 the
// message text, in the order set by onSmsCenterFormCreated.
constexpr int kNumberColumn = 2;
constexpr int kTextColumn = 6;
constexpr int kTreeWidth = 170;
constexpr int kMemoHeight = 150;

}  // namespace smscenterform

SmsCenterForm::SmsCenterForm()
    : forms::Window("SmsCenterForm", 1122, 472, "短信中心"),
      树型框1(add<forms::TreeBox>("树型框1", 1, 1, smscenterform::kTreeWidth, 300)),
      编辑框1(add<forms::EditBox>("编辑框1", 1, 306, smscenterform::kTreeWidth, smscenterform::kMemoHeight, true)),
      工具条_短信列表(add<forms::ToolBar>("工具条_短信列表", smscenterform::kTreeWidth + 5, 1, 940, 30)),
      外形框搜索(add<forms::ShapeBox>("外形框搜索", 850, 2, 260, 28)),
      编辑框2(forms::placed(add<forms::EditBox>("编辑框2", 3, 3, 196, 22), 外形框搜索)),
      工具条_短信列表1(forms::placed(add<forms::ToolBar>("工具条_短信列表1", 202, 0, 56, 28), 外形框搜索)),
      选择框1(add<forms::CheckBox>("选择框1", 700, 5, 60, 22)),
      高级表格1(add<forms::EGrid>("高级表格1", smscenterform::kTreeWidth + 4, 30, 940, 380)),
      简单超文本框1(add<forms::SimpleHtml>("简单超文本框1", smscenterform::kTreeWidth + 4, 410, 940, listwindow::kPagerHeight)),
      右键(add<forms::Menu>("右键", 0, 0, 0, 0))
{
    // The order matters, because onSmsToolbarItem gets only a position and separators take one
    // too: the empty button is 0, the separator 1, 发信 2, the next separator 3, 打印 4. Adding or
    // moving a button here means changing the Item enum.
    工具条_短信列表.addButton("");
    工具条_短信列表.addSeparator();
    工具条_短信列表.addButton("发信", -1, "新建短信");
    工具条_短信列表.addSeparator();
    工具条_短信列表.addButton("打印", -1, "打印列表");
    工具条_短信列表.addButton("导出", -1, "导出Excel");
    工具条_短信列表.addButton(" 删除 ", -1, "删除选中条目");
    工具条_短信列表.addButton("帐号设置");
    工具条_短信列表1.addButton("刷新");
    外形框搜索.setFillColour(0xFFFFFF);
    编辑框2.setBorder(false);
    编辑框1.setReadOnly(true);
    选择框1.setCaption("全选");
    高级表格1.setEditable(true);
    右键.addItem("重发");

    using forms::Event;
    namespace ev = forms::ev;
    on(ev::Created, [this](const Event&) { return onSmsCenterFormCreated(), 0; });
    on(ev::Resized, [this](const Event&) { return layoutSmsCenterForm(), 0; });
    树型框1.on(ev::SelectionChanged, [this](const Event&) { return searchSmsList(), 0; });
    工具条_短信列表1.on(ev::ButtonClicked, [this](const Event&) { return searchSmsList(), 0; });
    工具条_短信列表.on(ev::ButtonClicked, [this](const Event& e) { return onSmsToolbarItem(e.a), 0; });
    编辑框2.on(ev::KeyDown, [this](const Event& e) { return onSearchBoxKey(e.a) ? 0 : 1; });
    编辑框2.on(ev::GotFocus, [this](const Event&) { return onSearchBoxFocus(true), 0; });
    编辑框2.on(ev::LostFocus, [this](const Event&) { return onSearchBoxFocus(false), 0; });
    选择框1.on(ev::Clicked, [this](const Event&) { return calllogticks::tickAllRows(高级表格1, 选择框1.checked()), 0; });
    高级表格1.on(ev::CurrentCellChanged, [this](const Event& e) { return onSmsGridCellChanged(e.a), 0; });
    高级表格1.on(ev::DoubleClick, [this](const Event& e) { return onSmsGridDoubleClick(e.a, e.b), 0; });
    高级表格1.on(ev::RightButtonDown, [this](const Event&) { return 右键.popup(), 0; });
    右键.setItemHandler("重发", [this](const Event&) { return resendSelectedSms(), 0; });
    listwindow::bindPageLinks(简单超文本框1, [this](int page) { loadSmsPage(page); });
}

void SmsCenterForm::onSmsCenterFormCreated()
{
    // The last column has width 0: the ID stays in the row without being shown.
    setupGridColumns(高级表格1, 22, 1, {30, 40, 110, 120, 120, 80, 400, 0},
                     {"", "编号", "手机号", "生成时间", "发送时间", "状态", "短信内容", "ID"});
    高级表格1.setColumnKind(0, forms::column::CheckBox);
    高级表格1.setReadOnly(0, 1, 0, 高级表格1.colCount() - 1, true);
    // searchSmsList compares these captions, so a mailbox renamed here has to be renamed there;
    // otherwise it falls back to listing all messages.
    const int root = 树型框1.insertItem(-1, "短信管理");
    树型框1.insertItem(root, "收信箱");
    树型框1.insertItem(root, "已发信箱");
    树型框1.expand(root);
    树型框1.setSelectedIndex(root);
    编辑框2.setText(smscenterform::kSearchHint);
    编辑框2.setTextColour(smscenterform::kHintGrey);
    layoutSmsCenterForm();
    searchSmsList();
}

// With a client height of 472 the tree gets 472 - 150 - 10 = 312 and the memo starts at 1 + 312 +
// 5 = 318, ending at 468. The lower limit of 0 keeps a very small window from giving negative
// sizes.
void SmsCenterForm::layoutSmsCenterForm()
{
    const int w = clientWidth();
    const int h = clientHeight();
    树型框1.move(1, 1, 树型框1.width(), std::max(0, h - 编辑框1.height() - 10));
    编辑框1.move(1, 树型框1.top() + 树型框1.height() + 5, 树型框1.width(), 编辑框1.height());
    const int right = 树型框1.left() + 树型框1.width() + 4;
    const int listWidth = std::max(0, w - 树型框1.width() - 5);
    工具条_短信列表.move(right, 1, listWidth, 工具条_短信列表.height());
    外形框搜索.move(w - 10 - 外形框搜索.width(), 2, 外形框搜索.width(), 外形框搜索.height());
    选择框1.move(外形框搜索.left() - 选择框1.width() - 12, 工具条_短信列表.top() + 4, 选择框1.width(), 选择框1.height());
    // The grid starts at 30, the foot of the search box, and the toolbar is 30 high as well, so
    // just the pager's height is left below the grid.
    const int gridHeight = std::max(0, h - 简单超文本框1.height() - 工具条_短信列表.height());
    listwindow::placeGridAndPager(高级表格1, 简单超文本框1, 树型框1.width() + 4, 外形框搜索.top() + 外形框搜索.height(),
                                  listWidth, gridHeight);
    // Both lie over the toolbar's strip, so they are raised above it.
    选择框1.bringToFront();
    外形框搜索.bringToFront();
}

// The hint text in the box counts as no search text. A selected node other than the two mailboxes,
// such as the root, lists all messages.
void SmsCenterForm::searchSmsList()
{
    const std::string typed = 编辑框2.text() == smscenterform::kSearchHint ? std::string() : 编辑框2.text();
    const std::string node = 树型框1.itemCaption(树型框1.selectedIndex());
    const messaging::SmsBox box = node == "收信箱"     ? messaging::SmsBox::Inbox
                                  : node == "已发信箱" ? messaging::SmsBox::Sent
                                                       : messaging::SmsBox::All;
    smsCenterQuery.setSql(messaging::smsCenterStatement(typed, box));
    loadSmsPage(0);
}

void SmsCenterForm::loadSmsPage(int page)
{
    calllogticks::fillNumberedPage(
        *this, 高级表格1, 简单超文本框1, smsCenterQuery, page,
        [](int number, const RecordRow& r) {
            // The values fill the columns from 1, because column 0 holds the tick box: the message
            // text is the sixth value here and lands in column 6, which kTextColumn names.
            return std::vector<std::string>{std::to_string(number), r.get("HM"), r.get("ZDRQ"), r.get("RQ"),
                                            messaging::smsStateText(r.get("ZT")), r.get("NR"), r.get("ID")};
        },
        [this] { layoutSmsCenterForm(); });
}

void SmsCenterForm::onSmsToolbarItem(int index)
{
    switch (index) {
    case kSendItem:
        // As the module code "sms" opens it: a new message, no stored one and no order.
        smsMessageId.clear();
        smsOrderId.clear();
        openWindow("SmsSendForm", {WindowPlacement::Modal, this, "新增"});
        break;
    case kPrintItem:
        listwindow::printListGrid(高级表格1);
        break;
    case kExportItem:
        listwindow::exportListGrid(高级表格1);
        break;
    case kDeleteItem:
        deleteSelectedSmsRows();
        break;
    case kAccountItem:
        if (checkModuleRight("1121", 1)) openWindow("CloudSmsSettingsForm", {WindowPlacement::Modal, this, std::string()});
        break;
    default:
        break;
    }
}

// The hint is real text in the box, so it is taken out on entry and put back only if the box is
// left empty; typed text survives both.
void SmsCenterForm::onSearchBoxFocus(bool gained)
{
    if (gained && 编辑框2.text() == smscenterform::kSearchHint) {
        编辑框2.setText("");
        编辑框2.setTextColour(0);
    } else if (!gained && 编辑框2.text().empty()) {
        编辑框2.setText(smscenterform::kSearchHint);
        编辑框2.setTextColour(smscenterform::kHintGrey);
    }
}

bool SmsCenterForm::onSearchBoxKey(int key)
{
    // Return in an emptied box does search, and so drops the text filter.
    if (key != forms::vk::Return || 编辑框2.text() == smscenterform::kSearchHint) return false;
    searchSmsList();
    编辑框2.setFocus();
    return true;
}

void SmsCenterForm::onSmsGridCellChanged(int row)
{
    // Row 0 is the header; for it or a row past the end the memo keeps its last text.
    if (row >= 1 && row < 高级表格1.rowCount()) 编辑框1.setText(高级表格1.cellText(row, smscenterform::kTextColumn));
}

void SmsCenterForm::onSmsGridDoubleClick(int x, int y)
{
    int row = 0, col = 0;
    // The hit test only filters out clicks beside the data cells; the message opened is that of
    // the grid's focus row.
    if (高级表格1.dataCellAt(x, y, row, col)) viewSelectedSms();
}

void SmsCenterForm::deleteSelectedSmsRows()
{
    if (calllogticks::deleteTickedRows(高级表格1, smscenterform::kNumberColumn, {"dxsj", "HM", "删除【短信数据】电话号码为：", "0"}))
        searchSmsList();
}

void SmsCenterForm::viewSelectedSms() { openSelectedSms("查看"); }
void SmsCenterForm::resendSelectedSms() { openSelectedSms("重发"); }

void SmsCenterForm::openSelectedSms(const char* mode)
{
    // Without a data row in focus nothing opens, and smsMessageId keeps its value.
    if (高级表格1.focusRow() < 1) return;
    smsMessageId = listwindow::currentIdText(高级表格1);
    openWindow("SmsSendForm", {WindowPlacement::Modal, this, mode});
}
