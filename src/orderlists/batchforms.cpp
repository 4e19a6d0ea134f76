/*
 * Drives two windows over pages of repair orders: one dispatches, deletes or prints the ticked
 * orders, the other audits finished ones. In both, a search builds the SQL, a page of it fills the
 * grid, and the record behind each row is kept in listedOrders_ under its ID. Those records go to
 * the batchwork functions with the user's choices, so an order can be judged against what the user
 * saw. Refused orders are then read again and shown as stored, or leave the grid. The page
 * queries, column keys, sort flag and audit rules are globals that the Created and search handlers
 * must set before a batch action uses them.
 */
#include "orderlists/batchforms.h"

#include "common/dates.h"
#include "common/dialogs/datesegment.h"
#include "common/dialogs/gridsetup.h"
#include "common/dialogs/gridsort.h"
#include "common/dialogs/waitform.h"
#include "common/listwindow/storefilter.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/pagerbar.h"
#include "common/session.h"
#include "data/datedkind.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/rights.h"
#include "data/sqltext.h"
#include "orderlists/batchwork.h"
#include "orderlists/tickgrid.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"
#include "platform/forms/app.h"
#include "platform/ini.h"
#include "platform/gbktext.h"
#include "workorders/orderstate.h"

#include <QCursor>
#include <QPoint>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// Holds the SQL of the last search and the page on show. The refresh after a dispatch reuses both,
// and batchDeleteOrders appends " and ID = ..." to the SQL, so the text must stay open to one more
// condition at its end.
PageQuery batchOrderQuery;
// The index is the grid column: entry 0 is empty for the tick column, and the last entry is the ID
// kept in the column of width 0.
std::vector<std::string> batchOrderColumnKeys;
// Flips between 0 and 1 with each header click, whichever column is clicked, and a new search does
// not reset it.
int batchOrderSortFlag = 0;
PageQuery batchAuditPageQuery;
DocumentKindRules batchAuditKindRules;
std::string batchAuditNextState;

namespace {

constexpr const char* kPrintSection = "打印选项";
constexpr const char* kTemplateKey = "批量维修打印";

// atof gives 0 for blank or non-numeric text, so such an ID fails the "> 0" tests below.
double number(const std::string& text) { return std::atof(text.c_str()); }

// Work orders only: the other kinds share the table but not this audit.
const std::string auditableOrdersSql = "select * from wxsj where wgrq>='2000-01-01' and " + isEmptyTextSql("SHYG") + " and " + datedkind::kindIs("WGRQ", "1");

// Cuts a grid back to its header row.
void headerOnly(forms::EGrid& grid) { grid.setRowCount(1); }

}  // namespace

// The positions given here are a starting layout; onBatchOperationsResized moves the grid, the
// operation area and the controls in it, while the filter boxes keep these places.
BatchOperationsForm::BatchOperationsForm()
    : forms::Window("BatchOperationsForm", 903, 568, "批量操作"),
      外形框_搜索区(add<forms::ShapeBox>("外形框_搜索区", 0, 0, 900, 68)),
      标签品牌(add<forms::Label>("标签品牌", 8, 10, 56, 20)),
      品牌编辑框(add<forms::ComboBox>("品牌编辑框", 66, 8, 110, 22)),
      标签类别(add<forms::Label>("标签类别", 186, 10, 36, 20)),
      组合框_类别(add<forms::ComboBox>("组合框_类别", 224, 8, 110, 22)),
      标签维修人员(add<forms::Label>("标签维修人员", 344, 10, 56, 20)),
      维修员组合框(add<forms::ComboBox>("维修员组合框", 402, 8, 110, 22)),
      标签工单状态(add<forms::Label>("标签工单状态", 522, 10, 56, 20)),
      工单状态组合框(add<forms::ComboBox>("工单状态组合框", 580, 8, 110, 22)),
      外形框5(add<forms::ShapeBox>("外形框5", 706, 6, 74, 28)),
      超级按钮_批量搜索(add<forms::SuperBtn>("超级按钮_批量搜索", 2, 2, 70, 24)),
      标签信息来源(add<forms::Label>("标签信息来源", 8, 40, 56, 20)),
      组合框_信息来源(add<forms::ComboBox>("组合框_信息来源", 66, 38, 110, 22)),
      标签保修(add<forms::Label>("标签保修", 186, 40, 36, 20)),
      组合框_保修(add<forms::ComboBox>("组合框_保修", 224, 38, 110, 22)),
      标签单据类型(add<forms::Label>("标签单据类型", 344, 40, 56, 20)),
      组合框_单据类型(add<forms::ComboBox>("组合框_单据类型", 402, 38, 110, 22)),
      标签服务类型(add<forms::Label>("标签服务类型", 522, 40, 56, 20)),
      组合框_服务类型(add<forms::ComboBox>("组合框_服务类型", 580, 38, 110, 22)),
      标签提示(add<forms::Label>("标签提示", 706, 40, 180, 20)),
      高级表格_上(add<forms::EGrid>("高级表格_上", 0, 70, 900, 400)),
      外形框_操作区(add<forms::ShapeBox>("外形框_操作区", 0, 472, 900, 66)),
      简单超文本框1(add<forms::SimpleHtml>("简单超文本框1", 0, 472, 900, 24)),
      外形框3(add<forms::ShapeBox>("外形框3", 0, 497, 700, 1)),
      标签维修技师(add<forms::Label>("标签维修技师", 8, 508, 56, 20)),
      组合框_维修员(add<forms::ComboBox>("组合框_维修员", 66, 506, 120, 22)),
      标签派工日期(add<forms::Label>("标签派工日期", 196, 508, 56, 20)),
      派工时间编辑框(add<forms::EditBox>("派工时间编辑框", 254, 506, 130, 22)),
      按钮_派工(add<forms::Button>("按钮_派工", 394, 504, 70, 26)),
      打印组合框(add<forms::ComboBox>("打印组合框", 640, 506, 160, 22)),
      工具条打印(add<forms::ToolBar>("工具条打印", 810, 502, 80, 28)),
      打印(add<forms::Menu>("打印", 0, 0, 0, 0)),
      操作(add<forms::Menu>("操作", 0, 0, 0, 0))
{
    标签品牌.setText("品    牌");
    标签类别.setText("类别");
    标签维修人员.setText("维修人员");
    标签工单状态.setText("工单状态");
    超级按钮_批量搜索.placeIn(外形框5);
    超级按钮_批量搜索.setCaption("搜索");
    标签信息来源.setText("信息来源");
    标签保修.setText("保修");
    标签单据类型.setText("单据类型");
    标签服务类型.setText("服务类型");
    标签提示.setText("工单状态为[待修]才能派工。");
    标签维修技师.setText("维修技师");
    标签派工日期.setText("派工日期");
    按钮_派工.setCaption("派工");
    工具条打印.addButton("打印");
    外形框3.setBackColour(0xC0C0C0);
    fitPagerBar(简单超文本框1);
    高级表格_上.setEditable(true);
    for (const char* entry : {"保内", "过保", "待查", "合约"}) 组合框_保修.addItem(entry);
    // onBatchStateChanged compares the box with the text "待修" to open the dispatch controls, so a
    // renamed entry must be changed there too.
    for (const char* entry : {"待修", "在修", "待修或在修"}) 工单状态组合框.addItem(entry);
    打印.addItem("打印预览", [this](const forms::Event&) { runBatchPrint("batchPrintOrders"); return 0; });
    打印.addItem("样式设计", [this](const forms::Event&) { runBatchPrint("designBatchPrintTemplate"); return 0; });
    操作.addItem("删除", [this](const forms::Event&) { batchDeleteOrders(); return 0; });

    // Escape closes as it closes a document window: without a close control of its own the
    // window could not be left on a bare X server.
    setClosesOnEscape(true);
    // Answering 1 lets the close go on and 0 keeps the window open with its ticks.
    on(forms::ev::CloseQuery, [this](const forms::Event&) { return ticksMayGo() ? 1 : 0; });
    on(forms::ev::Created, [this](const forms::Event&) { onBatchOperationsCreated(); return 0; });
    on(forms::ev::Resized, [this](const forms::Event&) { onBatchOperationsResized(); return 0; });
    // The question about ticks is asked here because searchBatchOrders itself refills the grid
    // without asking; a new caller of the search has to ask first as well.
    超级按钮_批量搜索.on(forms::ev::Clicked, [this](const forms::Event&) {
        if (ticksMayGo()) searchBatchOrders();
        return 0;
    });
    工单状态组合框.on(forms::ev::SelectionChanged, [this](const forms::Event&) { onBatchStateChanged(); return 0; });
    按钮_派工.on(forms::ev::Clicked, [this](const forms::Event&) { batchAssignRepairer(); return 0; });
    派工时间编辑框.readAsDate("派工日期", true, false);
    派工时间编辑框.on(forms::ev::DoubleClick, [this](const forms::Event&) { onDispatchTimeDoubleClick(); return 0; });
    派工时间编辑框.on(forms::ev::KeyDown, [this](const forms::Event& e) { return onDispatchTimeKeyDown(e.a) ? 1 : 0; });
    派工时间编辑框.on(forms::ev::LostFocus, [this](const forms::Event&) { return dispatchTimeDates_.boxLeft(), 0; });
    高级表格_上.on(forms::ev::CellClicked, [this](const forms::Event& e) { onBatchGridHeaderClick(e.a, e.b); return 0; });
    高级表格_上.on(forms::ev::RightButtonDown, [this](const forms::Event&) { onBatchGridRightClick(); return 0; });
    打印组合框.on(forms::ev::SelectionChanged, [this](const forms::Event&) { onBatchTemplateChanged(); return 0; });
    工具条打印.setButtonArrow(0);
    工具条打印.on(forms::ev::ButtonClicked, [this](const forms::Event&) { runBatchPrint("batchPrintOrders"); return 0; });
    工具条打印.on(forms::ev::ButtonArrowClicked, [this](const forms::Event&) {
        // The lower left corner of the toolbar in screen coordinates, so the menu opens right
        // under it.
        const QPoint below = 工具条打印.widget()->mapToGlobal(QPoint(0, 工具条打印.height()));
        onBatchPrintDropDown(below.x(), below.y());
        return 0;
    });
}

void BatchOperationsForm::onBatchOperationsCreated()
{
    // Twelve keys for the twelve columns set up below. The two lists must keep the same order and
    // length, since showBatchOrder puts key c into column c.
    batchOrderColumnKeys = {"", "BH", "CPBH", "KHXM", "GDDH", "LXDZ", "DQPP", "DQXH", "BXGZ", "RQ", "BZ", "ID"};
    setupGridColumns(高级表格_上, 22, 1, {20, 120, 80, 175, 100, 180, 65, 80, 180, 110, 150, 0},
                     {"", "工单编号", "厂派编号", "客户名称", "电话", "地址", "品牌", "机型", "报修描述", "接机日期", "备注", ""});
    工单状态组合框.setCurrentIndex(0);
    genericTables.fillCombo("dqpp", 品牌编辑框, "MC", "MC like '%%' ORDER BY SH DESC ", -1);
    genericTables.fillCombo("ygsj", 维修员组合框, "MC", "QXZID ='真' and XS <>'真'" + operatorStaffCondition(), -1);
    genericTables.fillCombo("dqlb", 组合框_类别, "MC", {}, -1);
    高级表格_上.setColumnKind(0, forms::column::CheckBox);
    genericTables.fillCombo("ygsj", 组合框_维修员, "MC", "XS <>'真' and QXZID ='真'" + operatorStaffCondition());
    const int stored = std::atoi(platform::getPrivateProfileString(kPrintSection, kTemplateKey, "", sysIniPath).c_str());
    genericTables.fillCombo("dylb", 打印组合框, "MC", "KID = '1'", stored);
    // A remembered template may no longer be in the list. With 7 stored and an entry of id 3
    // selected by the fill, the selection is cleared, so no template the user did not choose is
    // taken for printing.
    if (打印组合框.currentIndex() >= 0 && 打印组合框.itemData(打印组合框.currentIndex()) != stored) 打印组合框.setCurrentIndex(-1);
    组合框_信息来源.clear();
    组合框_单据类型.clear();
    组合框_服务类型.clear();
    // One read serves three boxes: each entry goes to the box of its LBBM group, and entries of
    // other groups are passed over.
    const RecordList entries = masterTables.listDictionaryEntries();
    for (const RecordRow& row : entries) {
        const std::string group = row.get("LBBM");
        if (group == "2015") 组合框_信息来源.addItem(row.get("MC"));
        else if (group == "2020") 组合框_单据类型.addItem(row.get("MC"));
        else if (group == "3045") 组合框_服务类型.addItem(row.get("MC"));
    }
    // This check sets only how the menu entry looks; batchDeleteOrders checks the same right again
    // before it does anything.
    操作.setItemEnabled("删除", checkModuleRight("913103"));
    派工时间编辑框.setText(formatDate(getCurrentDateTime(), 2));
    searchBatchOrders();
    onBatchStateChanged();
}

// The operation area is tied to the bottom edge and the grid takes what is left. With a client
// height of 568 and an operation area of 66, the area starts at 502 and the grid runs from 70 for
// 502 - 70 - 2 = 430. The lower limit of 40 keeps the grid from getting a negative height in a
// very small window.
void BatchOperationsForm::onBatchOperationsResized()
{
    const int w = clientWidth(), h = clientHeight();
    const int areaWidth = w - 2;
    外形框_搜索区.move(0, 0, areaWidth, 外形框_搜索区.height());
    const int operationHeight = 外形框_操作区.height();
    const int gridTop = 外形框_搜索区.height() + 2;
    const int operationTop = h - operationHeight;
    高级表格_上.move(0, gridTop, areaWidth, std::max(40, operationTop - gridTop - 2));
    外形框_操作区.move(0, operationTop, areaWidth, operationHeight);
    简单超文本框1.move(0, operationTop, areaWidth, 24);
    // The right-hand controls are placed from the right edge inwards: at a width of 900 the
    // toolbar of 80 starts at 810, and the template box of 160 at 810 - 10 - 160 = 640.
    const int toolbarLeft = w - 工具条打印.width() - 10;
    外形框3.move(0, operationTop + 25, std::max(0, areaWidth - 工具条打印.width() - 20), 1);
    const int row = operationTop + 34;
    标签维修技师.move(8, row + 2, 56, 20);
    组合框_维修员.move(66, row, 120, 22);
    标签派工日期.move(196, row + 2, 56, 20);
    派工时间编辑框.move(254, row, 130, 22);
    按钮_派工.move(394, row - 2, 70, 26);
    工具条打印.move(toolbarLeft, row - 4, 工具条打印.width(), 28);
    打印组合框.move(toolbarLeft - 10 - 打印组合框.width(), row, 打印组合框.width(), 22);
}

// Collects the filter boxes into one SQL text and starts at page 0, because a page number of the
// former search means nothing for the new one. The state goes along both as index and as text.
void BatchOperationsForm::searchBatchOrders()
{
    forms::showWaitCursor();
    batchwork::OrderFilters f;
    f.brand = 品牌编辑框.text();
    f.repairer = 维修员组合框.text();
    f.warranty = 组合框_保修.text();
    f.category = 组合框_类别.text();
    f.source = 组合框_信息来源.text();
    f.orderType = 组合框_单据类型.text();
    f.serviceType = 组合框_服务类型.text();
    f.stateIndex = 工单状态组合框.currentIndex();
    f.stateText = 工单状态组合框.text();
    headerOnly(高级表格_上);
    batchOrderQuery.setSql(batchwork::orderSearchSql(f));
    fillBatchOrderGrid(0);
    forms::restoreCursor();
}

// Loads one page of the current search and rebuilds grid and listedOrders_ together. After it the
// map holds exactly the orders on show, which dispatch and deletion rely on. Ticks of the former
// page are gone, so callers that could lose some ask through ticksMayGo first.
void BatchOperationsForm::fillBatchOrderGrid(int page)
{
    showWaitWindow(this);
    batchOrderQuery.setPage(page);
    Pager pager = genericTables.loadPage(batchOrderQuery);
    headerOnly(高级表格_上);
    listedOrders_.clear();
    for (const RecordRow& row : pager.rows()) {
        // Row 0 is the header, so the count before growing is the index of the new row: a count of
        // 1 makes the first order row 1.
        const int r = 高级表格_上.rowCount();
        高级表格_上.setRowCount(r + 1);
        showBatchOrder(r, row);
    }
    lockAllButTicks(高级表格_上);
    简单超文本框1.setContent(renderPagerHtml(pager));
    // The pager is kept because batchDeleteOrders lowers its total later. It is moved last, after
    // the rows and the bar have been read from the local one.
    batchOrderPager_ = std::move(pager);
    hideWaitWindow();
}

// Tells whether the ticks may be dropped. While the dispatch button is off, ticks cannot stand for
// a pending dispatch, so they go without a question. Otherwise dispatchTicked serves as the save
// step, and its result says whether the dispatch was carried out.
bool BatchOperationsForm::ticksMayGo()
{
    // Orders ticked for a dispatch not yet made are asked about before a close or a new search drops them.
    return !按钮_派工.enabled() || tickedOrderIds().empty() ||
           askToSaveFirst(kUnsavedContentQuestion, [this] { return dispatchTicked(); });
}

void BatchOperationsForm::onBatchStateChanged()
{
    // The question is about the list on show: the box goes back to its state while it is asked.
    const int chosen = 工单状态组合框.currentIndex();
    工单状态组合框.setCurrentIndex(listedState_);
    // This has to come before the controls are switched: ticksMayGo reads the dispatch button,
    // which still belongs to the list on show. When the answer is no, the box stays at the state
    // of that list.
    if (!ticksMayGo()) return;
    工单状态组合框.setCurrentIndex(chosen);
    listedState_ = chosen;
    // Dispatch is open for "待修" alone. The mixed choice "待修或在修" keeps it closed, because its list
    // can hold orders already in repair.
    const bool open = 工单状态组合框.text() == "待修";
    组合框_维修员.setEnabled(open);
    派工时间编辑框.setEnabled(open);
    按钮_派工.setEnabled(open);
    searchBatchOrders();
}

std::vector<std::string> BatchOperationsForm::tickedOrderIds() const { return tickedGridIds(高级表格_上); }

void BatchOperationsForm::batchAssignRepairer() { dispatchTicked(); }

// Returns true once the dispatch has run, even if some or all of the orders were refused as
// changed. A missing repairer, a refused date, no ticks, a declined question or a failed write
// return false and leave grid and ticks as they are.
bool BatchOperationsForm::dispatchTicked()
{
    const int chosen = 组合框_维修员.currentIndex();
    if (chosen < 0) {
        showMessageBox("请选择维修员工！");
        组合框_维修员.setFocus();
        return false;
    }
    if (const std::string refused = 派工时间编辑框.typedDateRefusal(); !refused.empty()) {
        showMessageBox(refused, 0, "提示");
        return false;
    }
    const std::vector<std::string> ids = tickedOrderIds();
    if (ids.empty()) {
        showMessageBox("请选择工单信息！");
        return false;
    }
    if (showMessageBox("被选择项目进行派工操作，是否继续？（共 " + std::to_string(ids.size()) + " 条工单）", kMessageYesNo) != kMessageYes)
        return false;
    const batchwork::Dispatch dispatch{组合框_维修员.itemText(chosen), std::to_string(组合框_维修员.itemData(chosen)),
                                       派工时间编辑框.text()};
    std::vector<GuardedRow> listed;
    listed.reserve(ids.size());
    // The ids come from the grid, which is filled together with listedOrders_, so each lookup
    // finds its record. An id from elsewhere would make operator[] add an empty record here.
    for (const std::string& id : ids) listed.push_back(batchwork::listedForDispatch(listedOrders_[id]));
    const GuardOutcome outcome = batchwork::dispatchOrders(listed, dispatch);
    if (!outcome.failure.empty()) {
        showMessageBox(outcome.failure);
        return false;
    }
    const std::vector<std::string> dispatched = heldIds(listed, outcome);
    // What this window wrote is what it relies on from now on: a second dispatch of the same rows may replace it.
    for (const std::string& id : dispatched) listedOrders_[id].set("HHZT", "在修");
    // After a dispatch the repairer has to be chosen anew for the next batch; if no order was
    // dispatched, the choice stays for another try.
    if (!dispatched.empty()) 组合框_维修员.setCurrentIndex(-1);
    std::string done = "总计派工：" + std::to_string(dispatched.size()) + " 条";
    if (!outcome.changed.empty()) done += "\r\n\r\n" + outcome.changedMessage();
    // The orders as they stand now: the dispatched ones leave a list of orders waiting, and the
    // refused ones show what another workstation made of them, none of them ticked.
    fillBatchOrderGrid(batchOrderQuery.getPage());
    showMessageBox(done);
    return true;
}

void BatchOperationsForm::onDispatchTimeDoubleClick() { 派工时间编辑框.setText(formatDate(getCurrentDateTime(), 2)); }

bool BatchOperationsForm::onDispatchTimeKeyDown(int keyCode)
{
    if (dispatchTimeDates_.fixed()) return false;
    return selectDateTimeSegment(派工时间编辑框, keyCode);
}

// Sorts on a click in the header row, except over the tick column. Later steps find an order by
// the ID in the last column and not by its row number, so listedOrders_ needs no change after a
// sort.
void BatchOperationsForm::onBatchGridHeaderClick(int row, int col)
{
    if (row != 0 || col == 0) return;
    // The block starts at column 1, so the ticks stay in column 0 and move with their rows.
    sortGridByColumn(高级表格_上, col, 高级表格_上.columnKind(col), false, batchOrderSortFlag != 0, 1, -1, 1, -1);
    batchOrderSortFlag = 1 - batchOrderSortFlag;
}

void BatchOperationsForm::onBatchGridRightClick()
{
    const QPoint at = QCursor::pos();
    操作.popup(at.x(), at.y());
}

void BatchOperationsForm::onBatchTemplateChanged()
{
    const int index = 打印组合框.currentIndex();
    // Clearing the selection, as the Created handler may do, leaves the remembered template
    // untouched.
    if (index < 0) return;
    platform::writePrivateProfileString(kPrintSection, kTemplateKey, std::to_string(打印组合框.itemData(index)), sysIniPath);
}

void BatchOperationsForm::onBatchPrintDropDown(int x, int y) { 打印.popup(x, y); }

// Hands the template and the ticked orders to the routine through globals, so both are set before
// it runs. With no template chosen the id is empty, and with nothing ticked the list is empty;
// neither case is stopped here.
void BatchOperationsForm::runBatchPrint(const std::string& routine)
{
    const int index = 打印组合框.currentIndex();
    batchPrintTemplateId = index < 0 ? std::string() : std::to_string(打印组合框.itemData(index));
    batchPrintOrderIds = tickedOrderIds();
    runRoutine(routine);
}

// Works in two passes. The first tries each ticked order on its own, so one refusal or failure
// does not stop the rest. The second reads the refused orders again and brings their rows up to
// date. The pager total and the closing message are made from the counts of both passes.
void BatchOperationsForm::batchDeleteOrders()
{
    if (!checkModuleRight("913103", 1)) return;
    const std::size_t ticked = tickedOrderIds().size();
    if (ticked == 0) {
        showMessageBox("请选择工单信息！");
        return;
    }
    if (showMessageBox("是否确认删除数据？（共 " + std::to_string(ticked) + " 条工单）\r\n\r\n有配件信息或已审核单据将不能删除！",
                       kMessageYesNo) != kMessageYes)
        return;
    forms::showWaitCursor();
    const int last = 高级表格_上.colCount() - 1;
    int deleted = 0, skipped = 0;
    bool failed = false;
    std::vector<std::string> refusedIds, refusedNames;
    std::vector<bool> refusedGone;
    // The loop head has no increment, because a deleted row pulls the next one into its place. If
    // row 2 of 3 is deleted, the former row 3 becomes row 2 and is looked at next; r moves on only
    // past a row that stays.
    for (int r = 1; r < 高级表格_上.rowCount();) {
        const std::string id = 高级表格_上.cellText(r, last);
        if (!高级表格_上.cellChecked(r, 0) || number(id) <= 0) {
            ++r;
            continue;
        }
        // Only an order of the page as listed: its row tells it from one that took its ID since, or
        // one changed since it was listed.
        const auto at = listedOrders_.find(id);
        if (at == listedOrders_.end()) {
            ++r;
            continue;
        }
        std::string failure;
        Refusal refusal = Refusal::None;
        const batchwork::DeleteOutcome outcome = batchwork::deleteOpenOrder(at->second, failure, &refusal);
        if (outcome == batchwork::DeleteOutcome::Deleted) {
            // The erase ends the life of the record behind at, so nothing in this branch may read
            // it afterwards; id is a copy and stays valid.
            listedOrders_.erase(id);
            高级表格_上.deleteRow(r);
            ++deleted;
            continue;
        }
        ++r;
        if (outcome == batchwork::DeleteOutcome::Skipped) {
            ++skipped;
        } else if (outcome == batchwork::DeleteOutcome::Refused) {
            refusedIds.push_back(id);
            // The number is taken now, as the second pass may overwrite or erase this record
            // before the message is built. refusedNames and refusedGone are filled in step and
            // must keep the same order.
            refusedNames.push_back(at->second.get("BH"));
            refusedGone.push_back(refusal == Refusal::Deleted);
        } else {
            // The database's own failure: that order stays, the run goes on.
            showMessageBox(failure);
            failed = true;
        }
    }
    // The refused orders show as stored now, unticked, or leave the list when gone or no longer its.
    int left = 0;
    for (const std::string& id : refusedIds) {
        // The row is looked up anew for each id, since deletions have moved the rows since the
        // first pass.
        const int r = rowOfOrder(id);
        if (r <= 0) continue;
        // The search of the list with the ID added: an order that still exists but no longer meets
        // the filters comes back empty too. Under "待修", an order put into repair elsewhere leaves
        // the list this way.
        const RecordRow order = genericTables.queryFirst(batchOrderQuery.getSql() + " and ID = " + quoteSql(id));
        // When the read fails nothing is known about the order, so its row stays as it was, tick
        // included.
        if (!genericTables.getLastError().empty()) continue;
        if (order.getId() <= 0) {
            listedOrders_.erase(id);
            高级表格_上.deleteRow(r);
            ++left;
            continue;
        }
        showBatchOrder(r, order);
        高级表格_上.setCellChecked(r, 0, false);
    }
    forms::restoreCursor();
    // The count follows the orders that went.
    batchOrderPager_.setTotal(std::max(0, batchOrderPager_.getTotal() - deleted - left));
    // The bar is drawn from the kept pager without a new read. With a total of 45, 3 deleted and 1
    // gone from the list, it counts 41, while the page stays short by those rows until the next
    // load.
    简单超文本框1.setContent(renderPagerHtml(batchOrderPager_));
    // The summary is left out when a database failure has already been shown and no order was
    // deleted or refused.
    if (!failed || deleted > 0 || !refusedNames.empty()) showMessageBox(batchwork::deleteOutcomeMessage(deleted, skipped, refusedNames, refusedGone));
}

// Row 0 is the header and never an order, so 0 can stand for "not on this page".
int BatchOperationsForm::rowOfOrder(const std::string& id) const
{
    const int last = 高级表格_上.colCount() - 1;
    for (int r = 1; r < 高级表格_上.rowCount(); ++r)
        if (高级表格_上.cellText(r, last) == id) return r;
    return 0;
}

// Writes the record to the map and to row r in one step, so the two cannot drift apart. It serves
// the page fill as well as the refresh of a refused order, and leaves the tick in column 0 to the
// caller.
void BatchOperationsForm::showBatchOrder(int r, const RecordRow& order)
{
    listedOrders_[order.get("ID")] = order;
    const int last = 高级表格_上.colCount() - 1;
    for (int c = 1; c < static_cast<int>(batchOrderColumnKeys.size()) && c <= last; ++c)
        高级表格_上.setCellText(r, c, order.get(batchOrderColumnKeys[c]));
    // The tick, search and delete steps read the ID from the last column by position, whatever the
    // key list holds there.
    高级表格_上.setCellText(r, last, order.get("ID"));
}

BatchAuditForm::BatchAuditForm()
    : forms::Window("BatchAuditForm", 1000, 560, "批量审核"),
      编辑框1(add<forms::EditBox>("编辑框1", 10, 10, 220, 24)),
      标签3(add<forms::Label>("标签3", 240, 14, 90, 20)),
      超级按钮1搜索(add<forms::SuperBtn>("超级按钮1搜索", 336, 9, 70, 26)),
      高级表格1(add<forms::EGrid>("高级表格1", 0, 42, 1000, 420)),
      简单超文本框1(add<forms::SimpleHtml>("简单超文本框1", 0, 464, 1000, 24)),
      标签1(add<forms::Label>("标签1", 10, 500, 80, 20)),
      组合框厂家(add<forms::ComboBox>("组合框厂家", 92, 497, 160, 24)),
      标签2(add<forms::Label>("标签2", 264, 500, 60, 20)),
      组合框帐户(add<forms::ComboBox>("组合框帐户", 326, 497, 160, 24)),
      选择框1(add<forms::CheckBox>("选择框1", 500, 499, 230, 22)),
      超级按钮1确定(add<forms::SuperBtn>("超级按钮1确定", 880, 494, 100, 30)),
      气球提示框1(add<forms::QTip>("气球提示框1", 0, 0, 0, 0))
{
    标签3.setText("模糊查询工单");
    超级按钮1搜索.setCaption("搜索");
    标签1.setText("厂家结算单位");
    标签2.setText("结算帐户");
    选择框1.setCaption("结算信息条全部用当前厂家和帐户");
    超级按钮1确定.setCaption("确定审核");
    fitPagerBar(简单超文本框1);
    高级表格1.setEditable(true);

    on(forms::ev::Created, [this](const forms::Event&) { onBatchAuditFormCreated(); return 0; });
    超级按钮1搜索.on(forms::ev::Clicked, [this](const forms::Event&) { searchAuditableOrders(); return 0; });
    简单超文本框1.on(forms::ev::LinkClicked, [this](const forms::Event& e) { onBatchAuditPageLink(e.text); return 0; });
    高级表格1.on(forms::ev::DoubleClick, [this](const forms::Event&) { openBatchAuditOrderDetails(); return 0; });
    标签3.on(forms::ev::LeftButtonDown, [this](const forms::Event&) { showBatchAuditSearchHint(); return 0; });
    超级按钮1确定.on(forms::ev::Clicked, [this](const forms::Event&) { batchAuditOrders(); return 0; });
}

// Prepares what an audit needs before the first list is shown: the columns, the two choice boxes,
// the next state and the kind rules. A failed read is shown and the rest of the preparation goes
// on.
void BatchAuditForm::onBatchAuditFormCreated()
{
    showWaitWindow(this);
    // 编号 holds a whole number of the default pattern (WX20261215-0001).
    setupGridColumns(高级表格1, 22, 1, {25, 125, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 0},
                     {"No", "编号", "厂派编号", "客户名称", "完工日期", "厂家合计", "厂家结算", "用户合计", "用户结算", "优惠",
                      "单据类型", "牌名型号", "机号1", ""});
    高级表格1.setColumnKind(0, forms::column::CheckBox);
    // Despite its name it returns true when the last read succeeded, so a box is filled only then.
    // It has to be called right after the read it asks about.
    auto showFailure = [] {
        const std::string error = genericTables.getLastError();
        if (!error.empty()) showMessageBox(error);
        return error.empty();
    };
    组合框厂家.clear();
    const RecordList makers = masterTables.listCustomers(" where CJBZ ='真' and XS = '假'");
    if (showFailure())
        for (const RecordRow& row : makers) 组合框厂家.addItem(row.get("MC"), static_cast<int>(row.getId()));
    组合框帐户.clear();
    const RecordList accounts = masterTables.listCashAndBankAccounts();
    if (showFailure())
        for (const RecordRow& row : accounts) 组合框帐户.addItem(row.get("MC"), static_cast<int>(row.getId()));
    // Neither box starts with a choice; batchAuditOrders passes an unchosen box on as -1.
    组合框厂家.setCurrentIndex(-1);
    组合框帐户.setCurrentIndex(-1);
    // The state a single audit gives, by the same rule.
    std::string stateError;
    // A failed read is shown and leaves batchAuditNextState at the value it had; a state made of
    // blanks is stored as empty.
    const std::string state = stateOfDate("SHRQ", stateError);
    if (!stateError.empty())
        showMessageBox(stateError);
    else
        batchAuditNextState = platform::trimBlanks(state).empty() ? std::string() : state;
    loadLayoutSetting("wxsj", batchAuditKindRules, true);
    searchAuditableOrders();
    hideWaitWindow();
}

// Blank text lists all auditable orders; other text must occur in at least one of five columns.
void BatchAuditForm::searchAuditableOrders()
{
    const std::string t = 编辑框1.text();
    std::string filter;
    if (!platform::trimBlanks(t).empty()) {
        const std::string like = likeContaining(t);
        // The brackets are needed because "and" binds tighter than "or" in SQL. Without them, a
        // match in the second to fifth column would bring in orders that fail the audit
        // conditions.
        filter = " and (KHXM like " + like + " or GDDH like " + like + " or YDDH like " + like + " or LXDZ like " + like +
                 " or DQPP like " + like + ")";
    }
    batchAuditPageQuery.setSql(auditableOrdersSql + filter);
    fillBatchAuditPage(0);
}

// Shows one page and rebuilds listedOrders_ for it, so ticks and kept records belong to this page
// alone. The number in column 0 starts at 1 on each page.
void BatchAuditForm::fillBatchAuditPage(int page)
{
    headerOnly(高级表格1);
    batchAuditPageQuery.setPage(page);
    Pager pager = documentTables.queryPage(batchAuditPageQuery);
    // A copy and not a move, since the rows and the bar are still read from the local pager below.
    // The kept one has its total lowered after an audit.
    batchAuditPager_ = pager;
    listedOrders_.clear();
    int i = 0;
    for (const RecordRow& row : pager.rows()) {
        const int r = 高级表格1.rowCount();
        高级表格1.setRowCount(r + 1);
        高级表格1.setCellText(r, 0, std::to_string(++i));
        showAuditOrder(r, row);
    }
    lockAllButTicks(高级表格1);
    简单超文本框1.setContent(renderPagerHtml(pager));
}

// Key c - 1 goes to column c, from BH in 1 to YHJS in 8. Column 13, of width 0, holds the key text
// that batchAuditOrders and the detail window parse back into the order's id. Column 0 is not
// written, so a refreshed row keeps its number.
void BatchAuditForm::showAuditOrder(int r, const RecordRow& order)
{
    const char* keys[] = {"BH", "CJBH", "KHXM", "WGRQ", "CJHJ", "BCJS", "YHHJ", "YHJS"};
    for (int c = 1; c <= 8; ++c) 高级表格1.setCellText(r, c, order.get(keys[c - 1]));
    高级表格1.setCellText(r, 13, batchwork::auditKeyText(order));
    listedOrders_[order.get("ID")] = order;
}

void BatchAuditForm::onBatchAuditPageLink(const std::string& link)
{
    int page = 0;
    // Other links of the bar, and a page link that pageLinkTarget does not accept, do nothing.
    if (link.compare(0, 5, "page:") == 0 && pageLinkTarget(link, page)) fillBatchAuditPage(page);
}

// Opens the order of the focused row. The header and a focus outside the grid are ignored, a key
// text that cannot be parsed is reported, and an id of 0 or less ends the call without a word.
void BatchAuditForm::openBatchAuditOrderDetails()
{
    const int row = 高级表格1.focusRow();
    if (row <= 0 || row >= 高级表格1.rowCount()) return;
    batchwork::AuditKey key;
    if (!batchwork::parseAuditKey(高级表格1.cellText(row, 13), key)) {
        showMessageBox("解析错误！");
        return;
    }
    if (number(key.id) <= 0) return;
    // The window request does not carry the id, so it must be set before the window opens.
    workOrderDetailId = key.id;
    openWindow("WorkOrderDetailForm", {WindowPlacement::Modal, this, std::string()});
}

void BatchAuditForm::showBatchAuditSearchHint()
{
    const QPoint at = QCursor::pos();
    气球提示框1.showAt(at.x(), at.y(), kTickListSearchHint);
}

// Gathers the ticked rows, has auditOrders work on them, and applies the result to the grid by row
// position. No row may be added, removed or sorted between the gathering and the last deletion,
// since audited and leftOut name rows by the positions given here.
void BatchAuditForm::batchAuditOrders()
{
    std::vector<batchwork::AuditRow> rows;
    for (int r = 1; r < 高级表格1.rowCount(); ++r) {
        if (!高级表格1.cellChecked(r, 0)) continue;
        batchwork::AuditRow row;
        row.position = r;
        row.number = 高级表格1.cellText(r, 1);
        batchwork::parseAuditKey(高级表格1.cellText(r, 13), row.key);
        if (auto listed = listedOrders_.find(row.key.id); listed != listedOrders_.end()) row.listed = listed->second;
        // The amounts are taken from the cells as text and travel next to the listed record, not
        // out of it.
        row.unitTotal = 高级表格1.cellText(r, 5);
        row.unitSettled = 高级表格1.cellText(r, 6);
        row.userTotal = 高级表格1.cellText(r, 7);
        row.userSettled = 高级表格1.cellText(r, 8);
        row.discount = 高级表格1.cellText(r, 9);
        rows.push_back(std::move(row));
    }
    if (rows.empty()) {
        showMessageBox("您还没有选择需要审核的单据！");
        return;
    }
    batchwork::AuditChoices choices;
    choices.replaceAll = 选择框1.checked();
    // The item data is the account's id as filled at creation; -1 tells auditOrders that no
    // account was chosen. The manufacturer below works the same way.
    choices.account = 组合框帐户.currentIndex() < 0 ? -1 : 组合框帐户.itemData(组合框帐户.currentIndex());
    choices.manufacturer = 组合框厂家.currentIndex() < 0 ? -1 : 组合框厂家.itemData(组合框厂家.currentIndex());
    choices.nextState = batchAuditNextState;
    choices.rules = &batchAuditKindRules;
    const batchwork::AuditOutcome outcome = batchwork::auditOrders(std::move(rows), choices);
    // On a failure the grid, its ticks and the pager are left as they were.
    if (!outcome.failure.empty()) {
        showMessageBox(outcome.failure);
        return;
    }
    std::vector<int> leaving = outcome.audited;
    // A row left out shows its order as stored now, unticked, or leaves the grid when the order
    // can no longer be audited here.
    for (int r : outcome.leftOut) {
        batchwork::AuditKey key;
        batchwork::parseAuditKey(高级表格1.cellText(r, 13), key);
        // The search text is left out of this condition: an order that no longer matches it but
        // can still be audited stays in the grid.
        const RecordRow order = genericTables.queryFirst(auditableOrdersSql + " and ID=" + quoteSql(key.id));
        if (order.getId() <= 0) {
            leaving.push_back(r);
            continue;
        }
        showAuditOrder(r, order);
        高级表格1.setCellChecked(r, 0, false);
    }
    // Audited rows and rows that dropped out come from two lists, so they are sorted and deleted
    // from the bottom up. With 2 and 5 leaving, deleting 5 first keeps 2 valid; the other way
    // round, the former row 5 would already be row 4.
    std::sort(leaving.begin(), leaving.end());
    for (auto it = leaving.rbegin(); it != leaving.rend(); ++it) 高级表格1.deleteRow(*it);
    // The pager counts the orders still to audit.
    batchAuditPager_.setTotal(std::max(0, batchAuditPager_.getTotal() - static_cast<int>(leaving.size())));
    简单超文本框1.setContent(renderPagerHtml(batchAuditPager_));
    if (!outcome.leftOutMessage.empty()) showMessageBox(outcome.leftOutMessage);
    // If no order was audited, the window stays open without asking, so the rows left out can be
    // looked at and tried again.
    if (outcome.audited.empty()) return;
    if (showMessageBox("审核已完成，是否继续审核工作？", kMessageYesNo) != kMessageYes) close();
}

// Ties each window name to a factory that builds a fresh form on each request. Neither form uses
// the request, so both open the same way whoever asks; the registration must run before a window
// is opened by name.
void registerBatchWindows()
{
    registerWindow("BatchOperationsForm", [](const WindowRequest&) { return std::make_unique<BatchOperationsForm>(); });
    registerWindow("BatchAuditForm", [](const WindowRequest&) { return std::make_unique<BatchAuditForm>(); });
}
