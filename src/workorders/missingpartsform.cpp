/*
 * Runs the window that searches, lists and opens missing-parts requests. Creating the window fills
 * the boxes, sets up the grid and runs a first search. A search turns the boxes into one SQL text
 * kept in missingPartsQuery, and the page filler reads from that query, both for page 1 and for
 * each page link clicked later. A double click on a line passes its ID on to open the request
 * document.
 */
#include "workorders/missingpartsform.h"

#include "common/dialogs/gridsetup.h"
#include "common/dialogs/waitform.h"
#include "common/listwindow/editorsave.h"
#include "common/listwindow/listwindow.h"
#include "common/listwindow/storefilter.h"
#include "common/pagerbar.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "platform/dialogs.h"
#include "workorders/companiondocs.h"
#include "workorders/gridticks.h"

#include <initializer_list>

namespace {
// All three colour bytes are equal, so the grey is the same in RGB and BGR order.
constexpr int kGreyText = 0x808080;
}

MissingPartsForm::MissingPartsForm()
    : forms::Window("MissingPartsForm", 1060, 620, "缺件申请管理"),
      外形框1(add<forms::ShapeBox>("外形框1", 0, 0, 1054, 68)),
      日期框1(add<forms::DatePicker>("日期框1", 76, 6, 110, 22)),
      日期框2(add<forms::DatePicker>("日期框2", 206, 6, 110, 22)),
      组合框1(add<forms::ComboBox>("组合框1", 398, 6, 110, 22)),
      组合框2(add<forms::ComboBox>("组合框2", 590, 6, 90, 22)),
      编号编辑框(add<forms::EditBox>("编号编辑框", 76, 38, 110, 22)),
      编号编辑框1(add<forms::EditBox>("编号编辑框1", 266, 38, 110, 22)),
      名称编辑框(add<forms::EditBox>("名称编辑框", 456, 38, 110, 22)),
      型号编辑框(add<forms::EditBox>("型号编辑框", 646, 38, 110, 22)),
      组合框_品牌(add<forms::ComboBox>("组合框_品牌", 800, 38, 110, 22)),
      超级按钮_搜索(add<forms::SuperBtn>("超级按钮_搜索", 920, 20, 70, 28)),
      高级表格1(add<forms::EGrid>("高级表格1", 0, 68, 1054, 486)),
      简单超文本框1(add<forms::SimpleHtml>("简单超文本框1", 0, 555, 1054, 34)),
      右键(add<forms::Menu>("右键", 0, 0, 0, 0))
{
    // The search controls become children of the box at the top, so they move with it and their
    // positions count from its corner.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&日期框1, &日期框2, &组合框1, &组合框2, &编号编辑框,
                                                                   &编号编辑框1, &名称编辑框, &型号编辑框, &组合框_品牌,
                                                                   &超级按钮_搜索})
        c->placeIn(外形框1);
    addCaptionLabels(*this, &外形框1,
                     {{"日期范围：", 6, 9}, {"申请员工：", 328, 9}, {"缺件状态：", 520, 9}, {"配件编号", 6, 41},
                      {"厂家编号", 196, 41}, {"配件名称", 386, 41}, {"配件型号", 576, 41}});
    addCaptionLabels(*this, &外形框1, {{"-", 191, 9}}, 14);
    addCaptionLabels(*this, &外形框1, {{"品牌", 766, 41}}, 34);
    // The order is fixed by MissingPartsArrival: currentSearch casts the chosen index straight to
    // it.
    for (const char* state : {"全部", "未到货", "已到货"}) 组合框2.addItem(state);
    组合框2.setCurrentIndex(0);
    超级按钮_搜索.setCaption("查询");
    // The handlers must return an int, so the comma expression runs the void method and then
    // yields 0.
    右键.addItem("导出", [this](const forms::Event&) { return exportMissingParts(), 0; });
    右键.addItem("打印", [this](const forms::Event&) { return printMissingParts(), 0; });
    // The list only reads: ticks change through clicks on column 0, no cell takes typing.
    高级表格1.setEditable(false);

    on(forms::ev::Created, [this](const forms::Event&) { return initMissingPartsForm(), 0; });
    on(forms::ev::Resized, [this](const forms::Event&) { return layoutMissingPartsForm(), 0; });
    超级按钮_搜索.on(forms::ev::Clicked, [this](const forms::Event&) { return searchMissingParts(), 0; });
    listwindow::bindPageLinks(简单超文本框1, [this](int page) { fillMissingPartsPage(page); });
    高级表格1.on(forms::ev::RightButtonDown, [this](const forms::Event&) { return showMissingPartsMenu(), 0; });
    高级表格1.on(forms::ev::CellClicked, [this](const forms::Event& e) { return toggleMissingPartsTick(e.a, e.b), 0; });
    高级表格1.on(forms::ev::DoubleClick, [this](const forms::Event&) { return openMissingPartsRequest(), 0; });
}

// The grid gets eleven columns: column 0 for the number or tick, ten for the texts of
// missingPartCells. The last has width 0 and keeps the line ID out of sight.
void MissingPartsForm::initMissingPartsForm()
{
    日期框1.setValue(日期框2.value() - 20);
    genericTables.fillCombo("dqpp", 组合框_品牌, "MC", "MC like '%%' ORDER BY SH DESC ");
    // The entry carries item data 0, which currentSearch passes on as brand 0, so no brand test
    // enters the condition. The empty entry of the staff box works the same way.
    组合框_品牌.insertItem(0, "全部", 0);
    组合框_品牌.setCurrentIndex(0);
    // The date column is wide enough for the date with its time in this font.
    setupGridColumns(高级表格1, 22, 1, {25, 100, 120, 100, 100, 100, 70, 70, 70, 270, 0},
                     {"No", "申请员工", "日期", "厂家编号", "配件名称", "型号", "品牌", "开单数量", "已入库数", "说明", ""});
    genericTables.fillCombo("ygsj", 组合框1, "MC", "XS<>'真'" + operatorStaffCondition());
    组合框1.insertItem(0, "", 0);
    组合框1.setCurrentIndex(0);
    layoutMissingPartsForm();
    // Comes last, because the search reads the boxes and writes into the columns prepared above.
    searchMissingParts();
}

MissingPartsSearch MissingPartsForm::currentSearch() const
{
    MissingPartsSearch search;
    search.from = 日期框1.value();
    search.to = 日期框2.value();
    search.applicantId = 组合框1.itemData(组合框1.currentIndex());
    search.brandId = 组合框_品牌.itemData(组合框_品牌.currentIndex());
    const int arrival = 组合框2.currentIndex();
    // Just 1 and 2 are cast; any other index, such as -1 for no choice, leaves the state at All.
    if (arrival == 1 || arrival == 2) search.arrival = static_cast<MissingPartsArrival>(arrival);
    search.partCode = 编号编辑框.text();
    search.makerCode = 编号编辑框1.text();
    search.partName = 名称编辑框.text();
    search.partModel = 型号编辑框.text();
    return search;
}

void MissingPartsForm::searchMissingParts()
{
    // Looked up anew at each search. Without a kind the search ends before anything is touched, so
    // the grid and the stored query keep their former state.
    const std::string kind = missingPartsKindId();
    if (kind.empty()) {
        showMessageBox("数据库未找到！");
        return;
    }
    const MissingPartsSearch search = currentSearch();
    // Tick boxes appear only when the list is limited to one arrival state. With the text kind
    // toggleTickAt refuses the click, so nothing can be ticked in the mixed list.
    高级表格1.setColumnKind(0, search.arrival == MissingPartsArrival::All ? forms::column::Text
                                                                       : forms::column::CheckBox);
    // The SQL is fixed at this point. Later page links reuse it, so edits in the boxes have no
    // effect until the next search.
    missingPartsQuery.setSql(missingPartsSelect(missingPartsCondition(search, kind)));
    fillMissingPartsPage(1);
}

void MissingPartsForm::fillMissingPartsPage(int page)
{
    showWaitWindow(this);
    // Leaves just the heading row. Ticks live in the cells, so they are lost on every change of
    // page.
    高级表格1.setRowCount(1);
    missingPartsQuery.setPage(page);
    Pager pager = documentTables.queryPage(missingPartsQuery);
    for (const RecordRow& line : pager.rows()) {
        const int row = listwindow::appendGridRow(高级表格1);
        const std::vector<std::string> cells = missingPartCells(line);
        // Shifted by one because column 0 is not part of the cells: cells[0], the applicant, goes
        // to column 1 and cells[9], the line ID, to column 10.
        for (std::size_t i = 0; i < cells.size(); ++i) 高级表格1.setCellText(row, static_cast<int>(i) + 1, cells[i]);
        // Arrived lines are greyed under every arrival filter, so in the full list they stand
        // apart from the outstanding ones.
        if (missingPartArrived(line))
            for (int col = 1; col < 高级表格1.colCount(); ++col) 高级表格1.setCellTextColour(row, col, kGreyText);
    }
    hideWaitWindow();
    // The bar is drawn from the page just read; its links lead back into this method through
    // bindPageLinks.
    简单超文本框1.setContent(renderPagerHtml(pager));
}

void MissingPartsForm::toggleMissingPartsTick(int row, int col) { toggleTickAt(高级表格1, row, col); }

void MissingPartsForm::showMissingPartsMenu() { 右键.popup(); }

void MissingPartsForm::openMissingPartsRequest()
{
    // Empty when there is no line to open, and the double click then does nothing.
    const std::string line = listwindow::currentIdText(高级表格1);
    if (!line.empty()) openMissingPartLine(line);
}

void MissingPartsForm::exportMissingParts() { listwindow::exportListGrid(高级表格1); }

void MissingPartsForm::printMissingParts() { listwindow::printListGrid(高级表格1); }

void MissingPartsForm::layoutMissingPartsForm()
{
    const int width = clientWidth(), height = clientHeight();
    外形框1.setWidth(width);
    // The grid takes the height left between the search box and the page bar: a client height of
    // 588 less 68 and 34 gives 486.
    高级表格1.move(高级表格1.left(), 高级表格1.top(), width, height - 外形框1.height() - 简单超文本框1.height());
    // Must follow the grid's move, since it uses the new height: 68 + 486 + 1 puts the bar at 555,
    // as in the constructor.
    简单超文本框1.move(0, 高级表格1.top() + 高级表格1.height() + 1, width, 简单超文本框1.height());
}
