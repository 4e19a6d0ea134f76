/*
 * Lets the operator tick document lines and hands their IDs back to the opener. On Created the
 * window clears the result, sets up the grid, lays itself out and runs a first search; later
 * searches refill the same grid. Confirming turns the ticked rows into referencedLineIds and
 * closes. The grid is the only store of the lines found, so what was removed or searched away
 * cannot be returned.
 */
#include "workorders/referencedlinesform.h"

#include "common/dialogs/gridsetup.h"
#include "common/listwindow/editorsave.h"
#include "common/modules/windowinputs.h"
#include "workorders/gridticks.h"
#include "workorders/referencedlines.h"

#include <initializer_list>

namespace {
constexpr int kButtonRowHeight = 34;
}

ReferencedLinesForm::ReferencedLinesForm()
    : forms::Window("ReferencedLinesForm", 880, 520, "引用单据"),
      选择按钮(add<forms::SuperBtn>("选择按钮", 6, 4, 72, 26)),
      移除按钮(add<forms::SuperBtn>("移除按钮", 84, 4, 72, 26)),
      外形框1(add<forms::ShapeBox>("外形框1", 0, kButtonRowHeight + 2, 874, 40)),
      日期框1(add<forms::DatePicker>("日期框1", 72, 8, 110, 22)),
      日期框2(add<forms::DatePicker>("日期框2", 206, 8, 110, 22)),
      客户名称编辑框(add<forms::EditBox>("客户名称编辑框", 394, 8, 130, 22)),
      单据编号编辑框(add<forms::EditBox>("单据编号编辑框", 602, 8, 130, 22)),
      搜索按钮(add<forms::SuperBtn>("搜索按钮", 746, 6, 70, 26)),
      高级表格1(add<forms::EGrid>("高级表格1", 0, kButtonRowHeight + 39, 874, 380)),
      全选框(add<forms::CheckBox>("全选框", 3, kButtonRowHeight + 42, 46, 18)),
      统计编辑框(add<forms::EditBox>("统计编辑框", 0, 466, 874, 24))
{
    setClosesOnEscape(true);
    for (forms::Control* c : std::initializer_list<forms::Control*>{&日期框1, &日期框2, &客户名称编辑框, &单据编号编辑框,
                                                                   &搜索按钮})
        c->placeIn(外形框1);
    addCaptionLabels(*this, &外形框1, {{"日期范围", 8, 11}, {"客户名称", 330, 11}, {"单据编号", 538, 11}}, 64);
    addCaptionLabels(*this, &外形框1, {{"－－", 186, 11}}, 20);
    选择按钮.setCaption("选择");
    选择按钮.setTip("选择后关闭");
    移除按钮.setCaption("移除");
    移除按钮.setTip("移除一行数据");
    搜索按钮.setCaption("搜索");
    全选框.setCaption("全选");
    统计编辑框.setReadOnly(true);
    // Ticks change through clicks on column 0 only; no cell takes typing.
    高级表格1.setEditable(false);

    // The handlers call a void method and use the comma operator to answer 0.
    on(forms::ev::Created, [this](const forms::Event&) { return onReferencedLinesCreated(), 0; });
    on(forms::ev::Resized, [this](const forms::Event&) { return layoutReferencedLines(), 0; });
    搜索按钮.on(forms::ev::Clicked, [this](const forms::Event&) { return searchLines(), 0; });
    选择按钮.on(forms::ev::Clicked, [this](const forms::Event&) { return confirmReferencedLines(), 0; });
    移除按钮.on(forms::ev::Clicked, [this](const forms::Event&) { return removeReferencedLineRow(), 0; });
    全选框.on(forms::ev::Clicked, [this](const forms::Event&) { return tickAllReferencedLines(), 0; });
    高级表格1.on(forms::ev::CellClicked, [this](const forms::Event& e) { return toggleTickAt(高级表格1, e.a, e.b), 0; });
    高级表格1.on(forms::ev::DoubleClick, [this](const forms::Event&) { return confirmReferencedLines(), 0; });
}

void ReferencedLinesForm::onReferencedLinesCreated()
{
    // Cleared first, so that closing without a confirmed pick leaves the opener an empty result.
    referencedLineIds.clear();
    // The start date is derived from the end date, and must be set before searchLines below reads
    // both.
    日期框1.setValue(日期框2.value() - 30);
    // The tenth column has width 0 and carries the wxmx ID. The columns must exist before the
    // search, which writes the ID into the last one by column count.
    setupGridColumns(高级表格1, 22, 1, {50, 80, 120, 120, 100, 60, 60, 120, 120, 0},
                     {"", "单号", "名称", "货品名称", "型号", "开单数量", "未发数量", "客户电话", "客户地址", ""});
    高级表格1.setColumnKind(0, forms::column::CheckBox);
    layoutReferencedLines();
    searchLines();
}

void ReferencedLinesForm::searchLines()
{
    searchReferencedLines(高级表格1, 日期框1.value(), 日期框2.value(), 单据编号编辑框.text(), referencedLinesFilter);
}

void ReferencedLinesForm::confirmReferencedLines()
{
    // Double-clicking a row also comes here, and takes the ticked rows, not the row clicked. With
    // nothing ticked the result is empty and the window stays open.
    referencedLineIds = tickedRowIds(高级表格1, "|");
    if (!referencedLineIds.empty()) close();
}

void ReferencedLinesForm::removeReferencedLineRow()
{
    const int row = 高级表格1.focusRow();
    // The header row 0 is never deleted. Only the grid row goes, not the stored line, so a new
    // search can list it again.
    if (row >= 1 && row < 高级表格1.rowCount()) 高级表格1.deleteRow(row);
}

void ReferencedLinesForm::tickAllReferencedLines()
{
    setAllTicks(高级表格1, 全选框.checked());
    // The caption names what the next click does: "全否" while everything is ticked.
    全选框.setCaption(全选框.checked() ? "全否" : "全选");
}

void ReferencedLinesForm::layoutReferencedLines()
{
    const int width = clientWidth(), height = clientHeight();
    外形框1.move(0, kButtonRowHeight + 2, width, 外形框1.height());
    // The frame is moved first because the grid starts 3 above its bottom edge: top 36 plus height
    // 40 less 3 gives 73. The statistics box must also be placed before the grid, whose height
    // ends at its top.
    const int gridTop = 外形框1.top() + 外形框1.height() - 3;
    统计编辑框.move(0, height - 统计编辑框.height(), width, 统计编辑框.height());
    高级表格1.move(0, gridTop, width, 统计编辑框.top() - gridTop);
    全选框.move(高级表格1.left() + 3, 高级表格1.top() + 3, 全选框.width(), 全选框.height());
}
