/*
 * Shows the operation log in a paged grid and purges it by date. Creation presets the dates and
 * runs the first search. A search stores its statement in operationLogQuery, and the page links
 * reload from that statement without reading the boxes again. The purge panel has two dates of its
 * own, independent of the search. Layout runs again after each page is loaded, because the pager's
 * height decides how much room the grid gets.
 */
#include "admin/operationlogform.h"

#include <algorithm>
#include <memory>

#include "platform/forms/placing.h"
#include "admin/operationlog.h"
#include "common/dates.h"
#include "common/dialogs/gridsetup.h"
#include "common/listwindow/listwindow.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/pagerbar.h"
#include "common/session.h"
#include "data/generictables.h"
#include "data/sqltext.h"
#include "platform/dialogs.h"
#include "platform/forms/control.h"
#include "platform/messageanswers.h"

namespace {

constexpr int kConditionHeight = 120;
constexpr int kLogRowHeight = 22;
constexpr int kMeasureHeight = 24;
// Column of the grid that holds SZ, the one text long enough to need taller rows; it must follow
// the column order set at creation.
constexpr int kTextColumn = 3;
// Positions in the toolbar, where the separator counts as 1; a button added before another shifts
// these values.
enum LogButton { kSearchButton = 0, kExportButton = 2, kPrintButton = 3 };

}  // namespace


// Controls put through placed() have coordinates relative to their box, so 标签5 at 12, 8 lies
// inside the purge panel and moves with it.
OperationLogForm::OperationLogForm()
    : forms::Window("OperationLogForm", 1060, 697, "操作日志"),
      外形框1(add<forms::ShapeBox>("外形框1", 0, 0, 1060, kConditionHeight)),
      标签1(forms::placed(forms::addLabel(*this, "标签1", 16, 16, 64, "日期范围"), 外形框1)),
      日期框1(forms::placed(add<forms::DatePicker>("日期框1", 84, 14, 120, 22), 外形框1)),
      标签2(forms::placed(forms::addLabel(*this, "标签2", 208, 16, 24, "－－"), 外形框1)),
      日期框2(forms::placed(add<forms::DatePicker>("日期框2", 234, 14, 120, 22), 外形框1)),
      标签3(forms::placed(forms::addLabel(*this, "标签3", 16, 50, 64, "执行员工："), 外形框1)),
      名称编辑框(forms::placed(add<forms::EditBox>("名称编辑框", 84, 48, 270, 22), 外形框1)),
      标签4(forms::placed(forms::addLabel(*this, "标签4", 16, 84, 64, "详细内容："), 外形框1)),
      备注编辑框(forms::placed(add<forms::EditBox>("备注编辑框", 84, 82, 960, 22), 外形框1)),
      清除条件(forms::placed(add<forms::SuperBtn>("清除条件", 364, 47, 24, 24), 外形框1)),
      工具条_日志(forms::placed(add<forms::ToolBar>("工具条_日志", 420, 10, 320, 30), 外形框1)),
      高级表格1(add<forms::EGrid>("高级表格1", 0, kConditionHeight, 1060, 545)),
      简单超文本框1(add<forms::SimpleHtml>("简单超文本框1", 0, 667, 900, listwindow::kPagerHeight)),
      超级按钮1(add<forms::SuperBtn>("超级按钮1", 970, 667, 70, listwindow::kPagerHeight)),
      价格外形框3(add<forms::ShapeBox>("价格外形框3", 690, 535, 350, 130)),
      标签5(forms::placed(forms::addLabel(*this, "标签5", 12, 8, 120, "清除条件"), 价格外形框3)),
      标签6(forms::placed(forms::addLabel(*this, "标签6", 12, 40, 80, "日期范围 从"), 价格外形框3)),
      日期框3(forms::placed(add<forms::DatePicker>("日期框3", 92, 38, 110, 22), 价格外形框3)),
      标签7(forms::placed(forms::addLabel(*this, "标签7", 208, 40, 20, "至"), 价格外形框3)),
      日期框4(forms::placed(add<forms::DatePicker>("日期框4", 228, 38, 110, 22), 价格外形框3)),
      选择框1(forms::placed(add<forms::CheckBox>("选择框1", 12, 70, 200, 22), 价格外形框3)),
      按钮确定(forms::placed(add<forms::Button>("按钮确定", 166, 98, 80, 26), 价格外形框3)),
      按钮取消(forms::placed(add<forms::Button>("按钮取消", 258, 98, 80, 26), 价格外形框3)),
      编辑框1(add<forms::EditBox>("编辑框1", 0, 0, 660, kMeasureHeight, true))
{
    外形框1.setFillColour(0xFFFFFF);
    清除条件.setTip("清除搜索条件");
    清除条件.setCaption("×");
    清除条件.setBuiltInLook(true);
    工具条_日志.addButton(" 搜 索 ");
    工具条_日志.addSeparator();
    工具条_日志.addButton("导出");
    工具条_日志.addButton("打印");
    高级表格1.setEditable(false);
    超级按钮1.setCaption("清理");
    超级按钮1.setBuiltInLook(true);
    价格外形框3.setFillColour(0xF0F0F0);
    价格外形框3.setVisible(false);
    选择框1.setCaption("包含维修操作记录");
    按钮确定.setCaption("确定");
    按钮取消.setCaption("取消");
    // Stays hidden: it only measures how many lines a log text needs at a given width.
    编辑框1.setVisible(false);

    using forms::Event;
    namespace ev = forms::ev;
    // Escape closes as the close box does: a desktop without title bars has no other way.
    setClosesOnEscape(true);
    on(ev::Created, [this](const Event&) { return onOperationLogFormCreated(), 0; });
    on(ev::Resized, [this](const Event&) { return layoutOperationLogForm(), 0; });
    on(ev::Destroyed, [this](const Event&) { return onOperationLogFormDestroyed(), 0; });
    工具条_日志.on(ev::ButtonClicked, [this](const Event& e) { return searchOperationLog(e.a), 0; });
    listwindow::bindPageLinks(简单超文本框1, [this](int page) { renderOperationLogPage(page); });
    高级表格1.on(ev::CurrentCellChanged, [this](const Event& e) { return onLogGridCursorMoved(e.a), 0; });
    高级表格1.on(ev::LeftButtonDown, [this](const Event&) { return hidePurgePanel(), 0; });
    清除条件.on(ev::Clicked, [this](const Event&) { return clearLogSearchConditions(), 0; });
    超级按钮1.on(ev::Clicked, [this](const Event&) { return togglePurgePanel(), 0; });
    按钮确定.on(ev::Clicked, [this](const Event&) { return purgeOperationLog(), 0; });
    按钮取消.on(ev::Clicked, [this](const Event&) { return hidePurgePanel(), 0; });
}

// The dates must be set before the closing search, which reads them. The start is the end less 30,
// and the purge dates begin as copies of the search dates.
void OperationLogForm::onOperationLogFormCreated()
{
    setupGridColumns(高级表格1, kLogRowHeight, 1, {40, 130, 160, 660, 0}, {"NO", "日期", "员工", "登录日志", "ID"});
    日期框2.setValue(platform::datePart(getCurrentDateTime()));
    日期框1.setValue(日期框2.value() - 30);
    日期框3.setValue(日期框1.value());
    日期框4.setValue(日期框2.value());
    // The purge button appears only when the operator's XT is "1". This is decided once, at
    // opening.
    超级按钮1.setVisible(genericTables.lookupValue("ygsj", "XT", "ID = " + quoteSql(currentOperatorId)) == "1");
    layoutOperationLogForm();
    searchOperationLog(kSearchButton);
}

// Takes the toolbar position of the pressed button; creation calls it with kSearchButton to fill
// the first page. Export and print are handed the grid itself, not the query.
void OperationLogForm::searchOperationLog(int button)
{
    switch (button) {
    case kSearchButton: {
        const OperationLogSearch search{日期框1.value(), 日期框2.value(), 名称编辑框.text(), 备注编辑框.text(),
                                        operationLogDocumentId};
        // Kept for the page links: conditions edited afterwards take effect only with the next
        // search.
        operationLogQuery.setSql(operationLogStatement(search));
        renderOperationLogPage(0);
        break;
    }
    case kExportButton:
        listwindow::exportListGrid(高级表格1);
        break;
    case kPrintButton:
        listwindow::printListGrid(高级表格1);
        break;
    default:
        break;
    }
}

// Serves both a new search, with page 0, and the page links. Without a stored statement there is
// nothing to load and the grid stays as it is.
void OperationLogForm::renderOperationLogPage(int page)
{
    if (operationLogQuery.getSql().empty()) return;
    // Row 0 is the heading, so a row count of 1 drops the old rows and keeps the titles.
    高级表格1.setRowCount(1);
    operationLogQuery.setPage(page);
    Pager pager = genericTables.loadPage(operationLogQuery);
    // The number restarts at 1 on each page; it is a position in the grid, not a key. The row's ID
    // goes into the last column, whose width is 0.
    int number = 0;
    for (const RecordRow& r : pager.rows())
        listwindow::appendRowCells(高级表格1, {std::to_string(++number), r.get("RQ"), r.get("MC"), r.get("SZ"), r.get("ID")});
    简单超文本框1.setContent(renderPagerHtml(pager));
    // The pager is fitted to its new content first, since the layout that follows reads its
    // height.
    listwindow::fitPagerBar(简单超文本框1, listwindow::kPagerHeight);
    layoutOperationLogForm();
}

// Grows the row under the cursor to show its whole text. The hidden box gets the column's width
// before the text so that it wraps alike; four lines give 4 * 24 = 96, and an empty text still
// gives 24. Row 0, the heading, is left alone.
void OperationLogForm::onLogGridCursorMoved(int row)
{
    if (row <= 0) return;
    编辑框1.setWidth(高级表格1.columnWidth(kTextColumn));
    编辑框1.setText(高级表格1.cellText(row, kTextColumn));
    高级表格1.setRowHeight(row, kMeasureHeight * std::max(1, 编辑框1.lineCount()));
}

// Empties only the two text boxes. The dates, the document filter and the rows on screen stay
// until the next search.
void OperationLogForm::clearLogSearchConditions()
{
    名称编辑框.setText("");
    备注编辑框.setText("");
}

void OperationLogForm::togglePurgePanel()
{
    if (价格外形框3.visible()) return hidePurgePanel();
    // Sets the panel on the grid's lower edge before it is shown.
    价格外形框3.setTop(高级表格1.top() + 高级表格1.height() - 价格外形框3.height());
    价格外形框3.setVisible(true);
}

// Uses the panel's own dates, not the search conditions. Unless 选择框1 is ticked, only rows with an
// empty DJID go. Any answer but yes ends it before the database is touched.
void OperationLogForm::purgeOperationLog()
{
    hidePurgePanel();
    const bool includeDocuments = 选择框1.checked();
    if (showMessageBox(kPurgeQuestionText, 4) != kMessageYes) return;
    const std::string failed = purgeOperationLogRows(日期框3.value(), 日期框4.value(), includeDocuments);
    showMessageBox(failed.empty() ? std::string(kPurgeDoneText) : failed);
}

void OperationLogForm::hidePurgePanel() { 价格外形框3.setVisible(false); }

// Works from top to bottom: the grid takes what the condition box and the bottom row leave, and
// the rest hangs on its lower edge. With a height of 697 and a bottom row of 30 the grid gets 697
// - 120 - 30 - 4 = 543, ends at 663, and the button sits at 665. The max calls keep sizes from
// going negative in a very small window.
void OperationLogForm::layoutOperationLogForm()
{
    const int w = clientWidth();
    const int h = clientHeight();
    外形框1.setWidth(w);
    备注编辑框.setWidth(std::max(0, 外形框1.width() - 100));
    // The bottom row holds the pager bar as tall as its line needs.
    const int bottomRow = std::max(超级按钮1.height(), 简单超文本框1.height());
    高级表格1.move(0, 高级表格1.top(), w, std::max(0, h - 外形框1.height() - bottomRow - 4));
    const int gridBottom = 高级表格1.top() + 高级表格1.height();
    超级按钮1.move(w - 超级按钮1.width() - 20, gridBottom + 2, 超级按钮1.width(), 超级按钮1.height());
    价格外形框3.setTop(gridBottom - 价格外形框3.height());
    简单超文本框1.move(0, gridBottom + 2, 简单超文本框1.width(), 简单超文本框1.height());
}

// The document filter lives in the session, not in the window; left set, it would narrow the next
// opening to the same document.
void OperationLogForm::onOperationLogFormDestroyed() { operationLogDocumentId.clear(); }

void registerOperationLogForm()
{
    registerWindow("OperationLogForm", [](const WindowRequest&) { return std::make_unique<OperationLogForm>(); });
}
