/*
 * Shows the call log as a paged grid with a filter band above it. The toolbar, pager links and
 * right-click menu all end in a few methods: a search builds the SQL from the filter boxes into
 * the shared callLogPageQuery, and fillCallLogList loads one page of it. Paging afterwards reuses
 * that stored statement, so a search has to come first; the Created handler runs one. The grid's
 * column order is a contract with the tick and delete helpers, which find the number and the
 * record ID by position.
 */
#include "messaging/windows/calllogform.h"

#include "common/dates.h"
#include "common/dialogs/gridsetup.h"
#include "common/listwindow/listwindow.h"
#include "common/pagerbar.h"
#include "common/session.h"
#include "data/generictables.h"
#include "data/sqltext.h"
#include "messaging/calllog.h"
#include "messaging/windows/calllogticks.h"
#include "platform/forms/placing.h"
#include "platform/forms/sound.h"

#include <algorithm>
#include <string>
#include <vector>

PageQuery callLogPageQuery;

namespace calllogform {

constexpr int kBandHeight = 36;
constexpr int kToolbarHeight = 30;
// Matches the third text that fillCallLogList gives, LDHM, because texts start at column 1; moving
// that column means changing this value.
constexpr int kNumberColumn = 3;

}  // namespace calllogform

CallLogForm::CallLogForm()
    : forms::Window("CallLogForm", 1100, 640, "来电管理"),
      工具条日志(add<forms::ToolBar>("工具条日志", 0, 0, 1100, calllogform::kToolbarHeight)),
      外形框2(add<forms::ShapeBox>("外形框2", 0, calllogform::kToolbarHeight, 1100, calllogform::kBandHeight)),
      标签1(forms::placed(forms::addLabel(*this, "标签1", 10, 9, 40, "日期："), 外形框2)),
      日期框1(forms::placed(add<forms::DatePicker>("日期框1", 52, 7, 110, 22), 外形框2)),
      标签2(forms::placed(forms::addLabel(*this, "标签2", 166, 9, 16, "至"), 外形框2)),
      日期框2(forms::placed(add<forms::DatePicker>("日期框2", 184, 7, 110, 22), 外形框2)),
      标签3(forms::placed(forms::addLabel(*this, "标签3", 314, 9, 60, "电话号码"), 外形框2)),
      编辑框3(forms::placed(add<forms::EditBox>("编辑框3", 376, 7, 160, 22), 外形框2)),
      高级表格1(add<forms::EGrid>("高级表格1", 0, 64, 1100, 500)),
      简单超文本框1(add<forms::SimpleHtml>("简单超文本框1", 0, 564, 1100, listwindow::kPagerHeight)),
      右键(add<forms::Menu>("右键", 0, 0, 0, 0))
{
    // The order fixes the indexes searchCallLog receives: separator 0, 查询 1, separator 2, 打印 3, 导出
    // 4, separator 5, 播放 6, 停止 7. Inserting an item shifts the later ones away from the Item enum.
    工具条日志.addSeparator();
    工具条日志.addButton("查询", -1, "查询数据");
    工具条日志.addSeparator();
    工具条日志.addButton("打印", -1, "打印列表");
    工具条日志.addButton("导出", -1, "导出Excel");
    工具条日志.addSeparator();
    工具条日志.addButton("播放", -1, "播放来电录音");
    工具条日志.addButton("停止", -1, "停止播放来电录音");
    外形框2.setFillColour(0xF0F0F0);
    右键.addItem("全选");
    右键.addItem("删除");

    using forms::Event;
    namespace ev = forms::ev;
    on(ev::Created, [this](const Event&) { return onCallLogFormCreated(), 0; });
    on(ev::Resized, [this](const Event&) { return layoutCallLogForm(), 0; });
    工具条日志.on(ev::ButtonClicked, [this](const Event& e) { return searchCallLog(e.a), 0; });
    简单超文本框1.on(ev::LinkClicked, [this](const Event& e) { return onCallLogPagerLink(e.text), 0; });
    高级表格1.on(ev::RightButtonDown, [this](const Event&) { return onCallLogGridRightClick(), 0; });
    // Handlers are bound by the item's text, so it must match the addItem text, and
    // selectAllCallLogs uses it again as its key.
    右键.setItemHandler("全选", [this](const Event&) { return selectAllCallLogs(), 0; });
    右键.setItemHandler("删除", [this](const Event&) { return deleteSelectedLogRows(), 0; });
}

void CallLogForm::onCallLogFormCreated()
{
    // Twelve widths pair with twelve headings. The last column has width 0 and carries the record
    // ID for the delete without showing it.
    setupGridColumns(高级表格1, 22, 1, {30, 40, 70, 100, 100, 80, 80, 120, 100, 150, 250, 0},
                     {"删", "编号", "状态", "往来号码", "日期", "时间", "单位名称", "地址", "建档日期", "留言", "录音文件", ""});
    高级表格1.setColumnKind(0, forms::column::CheckBox);
    // Only the tick boxes take input.
    高级表格1.setReadOnly(0, 1, 0, 高级表格1.colCount() - 1, true);
    // Both dates are set before the first search reads them. The start is 30 days before the end,
    // so an end of 31 March gives 1 March.
    日期框2.setValue(platform::datePart(getCurrentDateTime()));
    日期框1.setValue(日期框2.value() - 30);
    layoutCallLogForm();
    searchCallLog(kSearchItem);
}

// Stacks toolbar, band, grid and pager from the top. The band moves first because the grid's top
// is taken from it: 30 + 36 - 2 = 64, a two-pixel overlap with the band. A window too low for the
// fixed parts gives a grid height of 0, not a negative one.
void CallLogForm::layoutCallLogForm()
{
    const int w = clientWidth();
    外形框2.move(0, 工具条日志.top() + 工具条日志.height(), w, 外形框2.height());
    工具条日志.setWidth(w);
    const int gridHeight = std::max(0, clientHeight() - 简单超文本框1.height() - 工具条日志.height() - 外形框2.height());
    listwindow::placeGridAndPager(高级表格1, 简单超文本框1, 0, 外形框2.top() + 外形框2.height() - 2, w, gridHeight);
}

void CallLogForm::searchCallLog(int index)
{
    switch (index) {
    case kSearchItem:
        // The statement is stored before page 0 is loaded, so a new search starts from the
        // beginning whatever page was open.
        callLogPageQuery.setSql(messaging::callLogStatement(formatDate(日期框1.value(), 0), formatDate(日期框2.value(), 1),
                                                            编辑框3.text()));
        fillCallLogList(0);
        break;
    case kPrintItem:
        listwindow::printListGrid(高级表格1);
        break;
    case kExportItem:
        listwindow::exportListGrid(高级表格1);
        break;
    case kPlayItem:
        // Row 0 is the header, so a recording is looked up only with a data row in focus.
        if (高级表格1.focusRow() > 0) {
            const std::string id = listwindow::currentIdText(高级表格1);
            forms::playSound(genericTables.lookupValue("ldrz", "LYWJ", "ID= " + quoteSql(id)));
        }
        break;
    case kStopItem:
        forms::stopSound();
        break;
    default:
        break;
    }
}

void CallLogForm::fillCallLogList(int page)
{
    // The eleven texts fill columns 1 to 11, which puts ldid in the hidden last column that the
    // delete reads as the ID. substr(0, 10) keeps a yyyy-mm-dd date and returns a shorter or empty
    // value whole.
    calllogticks::fillNumberedPage(
        *this, 高级表格1, 简单超文本框1, callLogPageQuery, page,
        [](int number, const RecordRow& r) {
            return std::vector<std::string>{std::to_string(number), messaging::callDirectionText(r.get("FX")), r.get("LDHM"),
                                            r.get("RQ").substr(0, 10), r.get("SJ"), r.get("MC"), r.get("LXDZ"), r.get("JDRQ"),
                                            r.get("LY"), r.get("LYWJ"), r.get("ldid")};
        },
        [this] { layoutCallLogForm(); });
}

void CallLogForm::onCallLogPagerLink(const std::string& link)
{
    int page = 0;
    // Edits made in the filter boxes since the last search have no effect here, as the stored
    // statement is not rebuilt.
    if (pageLinkTarget(link, page)) fillCallLogList(page);
}

void CallLogForm::onCallLogGridRightClick()
{
    // Select all and delete are both offered through this menu, so this comparison decides who
    // gets them.
    if (currentOperatorId == "1") 右键.popup();
}

void CallLogForm::selectAllCallLogs()
{
    // The menu item's check mark holds the toggle's state: each call inverts it and applies the
    // new state to the rows.
    const bool ticked = !右键.checked("全选");
    右键.setChecked("全选", ticked);
    calllogticks::tickAllRows(高级表格1, ticked);
}

void CallLogForm::deleteSelectedLogRows()
{
    // A true result searches again from page 0 with the current filters; on false the grid and its
    // ticks stay as they are.
    if (calllogticks::deleteTickedRows(高级表格1, calllogform::kNumberColumn,
                                       {"ldrz", "LDHM", "删除【来电日志数据】电话号码为：", ""}))
        searchCallLog(kSearchItem);
}
