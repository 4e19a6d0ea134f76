/*
 * Runs a window with two grids: the upper one takes the sales lines a search finds, the lower one
 * holds one row for each installation order still to be made. A double-click on an upper line
 * copies it down as rows of quantity 1 and takes it out of the upper grid; a double-click below
 * drops a row again. The toolbar then hands every lower row to handover::makeInstallationOrders in
 * one call. Both grids share one column layout, with KHID and ID in the last two columns, and each
 * search empties both of them.
 */
#include "orderlists/salesinstallationform.h"

#include "common/dates.h"
#include "common/dialogs/gridsetup.h"
#include "common/toolbar/toolbarimages.h"
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "orderlists/handover.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"
#include "platform/forms/menu.h"
#include "platform/gbktext.h"
#include "platform/typedinput.h"

#include <QPoint>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kGrey = 0xC0C0C0;
// The hint is the box's real text, not an overlay: onSalesSearchFocus and onSalesSearchBlur know
// it by comparing the whole string, and a search run while it is up passes it to
// salesNeedingInstallationSql as it stands.
constexpr const char* kHint = "请输入:客户姓名，电话，地址，品牌";
// The 数量 column of both grids, by its position in salesCaptions().
constexpr int kQuantity = 4;

// Code elsewhere uses these positions as plain numbers, so a caption moved here must be moved in
// the row filling, in createInstallationOrders and in the two width lists as well.
const std::vector<std::string>& salesCaptions()
{
    static const std::vector<std::string> captions = {"",     "销售单号", "品牌",     "型号",     "数量", "客户名称", "电话",
                                                      "电话2", "地址",     "购机商店", "购机日期", "KHID", "ID"};
    return captions;
}

// A result column by the name the list asks for: the engine names a plain column reference after
// the table's own column ("wxsj.bh" comes back as BH), so the name is tried in capitals too.
std::string resultColumn(const RecordRow& row, const std::string& name)
{
    std::string value = row.get(name);
    if (!value.empty()) return value;
    return row.get(platform::upperAsciiGbk(name));
}

}  // namespace

SalesInstallationForm::SalesInstallationForm()
    : forms::Window("SalesInstallationForm", 1000, 600, "销售需安装管理"),
      工具条1(add<forms::ToolBar>("工具条1", 0, 0, 1000, 34)),
      外形框1(add<forms::ShapeBox>("外形框1", 0, 36, 1000, 34)),
      编辑框1(add<forms::EditBox>("编辑框1", 8, 5, 300, 24)),
      超级按钮1(add<forms::SuperBtn>("超级按钮1", 318, 4, 70, 26)),
      高级表格1(add<forms::EGrid>("高级表格1", 0, 72, 1000, 262)),
      高级表格2(add<forms::EGrid>("高级表格2", 0, 338, 1000, 262)),
      气球提示框1(add<forms::QTip>("气球提示框1", 0, 0, 0, 0))
{
    工具条1.setImageList(toolbarImages());
    工具条1.addButton("生成安装单", 4);
    工具条1.addSeparator();
    工具条1.addButton("取消");
    编辑框1.placeIn(外形框1);
    超级按钮1.placeIn(外形框1);
    编辑框1.setText(kHint);
    超级按钮1.setCaption("刷新");
    高级表格1.setEditable(false);
    高级表格2.setEditable(false);
    setClosesOnEscape(true);

    on(forms::ev::Created, [this](const forms::Event&) { onSalesInstallationCreated(); return 0; });
    on(forms::ev::Resized, [this](const forms::Event&) { layoutSalesInstallation(); return 0; });
    超级按钮1.on(forms::ev::Clicked, [this](const forms::Event&) { refreshSalesNeedingInstallation(); return 0; });
    编辑框1.on(forms::ev::GotFocus, [this](const forms::Event&) { onSalesSearchFocus(); return 0; });
    编辑框1.on(forms::ev::LostFocus, [this](const forms::Event&) { onSalesSearchBlur(); return 0; });
    高级表格1.on(forms::ev::DoubleClick, [this](const forms::Event&) { splitSalesLine(); return 0; });
    高级表格2.on(forms::ev::DoubleClick, [this](const forms::Event&) { onPendingInstallationDoubleClick(); return 0; });
    工具条1.on(forms::ev::ButtonClicked, [this](const forms::Event& e) { createInstallationOrders(e.a); return 0; });
}

void SalesInstallationForm::layoutSalesInstallation()
{
    const int w = clientWidth(), h = clientHeight();
    工具条1.move(0, 0, w, 工具条1.height());
    外形框1.move(0, 36, w, 外形框1.height());
    const int top = 外形框1.top() + 外形框1.height() + 2;
    // With a client height of 600 the top is 36 + 34 + 2 = 72, so each grid gets (600 - 72 - 4) /
    // 2 = 262 and the lower one starts at 338. A small window still leaves 60 for each.
    const int each = std::max(60, (h - top - 4) / 2);
    高级表格1.move(0, top, w, each);
    高级表格2.move(0, top + each + 4, w, std::max(60, h - top - each - 4));
}

void SalesInstallationForm::onSalesInstallationCreated()
{
    setupGridColumns(高级表格1, 22, 1, {40, 90, 90, 90, 70, 100, 80, 80, 150, 80, 60, 70, 70}, salesCaptions());
    // The same columns as above, but KHID and ID have width 0: they stay out of sight and
    // createInstallationOrders still reads them from the cells.
    setupGridColumns(高级表格2, 22, 1, {40, 90, 90, 90, 70, 100, 80, 80, 150, 80, 60, 0, 0}, salesCaptions());
    编辑框1.setTextColour(kGrey);
    searchSalesNeedingInstallation();
    // The hint stays up until the operator goes to the box.
    高级表格1.setFocus();
}

void SalesInstallationForm::searchSalesNeedingInstallation()
{
    // Both grids go back to their heading row before the query, so a failed read leaves no rows of
    // an earlier search.
    高级表格1.setRowCount(1);
    高级表格2.setRowCount(1);
    const RecordList lines = documentTables.queryList(handover::salesNeedingInstallationSql(编辑框1.text()));
    if (!dbConnection.getLastError().empty()) return;
    for (const RecordRow& line : lines) {
        const int r = 高级表格1.rowCount();
        高级表格1.setRowCount(r + 1);
        auto value = [&line](const char* name) { return resultColumn(line, name); };
        const std::string cells[] = {value("bh"),   value("mc"),   value("xh"),   handover::salesQuantityText(value("sl"), value("xsl")),
                                     value("khmc"), value("gddh"), value("yddh"), value("lxdz")};
        for (int c = 1; c <= 8; ++c) 高级表格1.setCellText(r, c, cells[c - 1]);
        高级表格1.setCellText(r, 11, value("khid"));
        高级表格1.setCellText(r, 12, value("id"));
    }
}

void SalesInstallationForm::refreshSalesNeedingInstallation()
{
    // The question comes only when the lower grid holds rows, since those are the operator's work
    // that a search throws away.
    if (高级表格2.rowCount() > 1 && showMessageBox("刷新数据会清除表中数据，确定要进行吗？", kMessageYesNo) != kMessageYes) return;
    searchSalesNeedingInstallation();
}

void SalesInstallationForm::splitSalesLine()
{
    const int r = 高级表格1.focusRow();
    if (r <= 0 || r >= 高级表格1.rowCount()) return;
    const std::string quantity = 高级表格1.cellText(r, kQuantity);
    const double q = std::atof(quantity.c_str());
    double n = 1;
    // A quantity of 1 or less becomes one order unasked. With 5 and the answer 3, three lower rows
    // of quantity 1 are made and the whole upper line goes.
    if (q > 1) {
        std::string answer = quantity;
        if (!forms::inputBox("请输入需要创建工单数量", "请输入...", answer)) return;
        // Whole orders, read as every typed number is ("1,000" is not 1, "3台" no number).
        const platform::TypedNumber typed = platform::readTypedNumber(answer, platform::countFigure);
        if (!typed.problem.empty()) {
            showMessageBox(platform::fieldProblem("工单数量", typed.problem));
            return;
        }
        n = typed.value;
        if (n > q) {
            showMessageBox("输入数量不能大于原数量");
            return;
        }
        // No order wanted: the line stays where it is rather than leaving both grids.
        if (n < 1) return;
    }
    for (int i = 0; i < static_cast<int>(n); ++i) {
        const int to = 高级表格2.rowCount();
        高级表格2.setRowCount(to + 1);
        for (int c = 0; c < 高级表格1.colCount(); ++c)
            高级表格2.setCellText(to, c, c == kQuantity ? std::string("1") : 高级表格1.cellText(r, c));
    }
    // Only now, because the loop above still copies its cells from this row.
    高级表格1.deleteRow(r);
}

void SalesInstallationForm::onPendingInstallationDoubleClick()
{
    const int r = 高级表格2.focusRow();
    if (r <= 0 || r >= 高级表格2.rowCount()) return;
    if (showMessageBox("确定要删除当前信息条吗？", kMessageYesNo) == kMessageYes) 高级表格2.deleteRow(r);
}

void SalesInstallationForm::showBalloonAt(const forms::EGrid& grid, int below, const std::string& text)
{
    const QPoint at = widget()->mapToGlobal(QPoint(200, grid.top() + below));
    气球提示框1.showAt(at.x(), at.y(), text);
}

void SalesInstallationForm::createInstallationOrders(int index)
{
    // The separator counts as button 1, which is why 取消 is 2.
    if (index == 2) {
        close();
        return;
    }
    if (index != 0) return;
    if (高级表格2.rowCount() <= 1) {
        showBalloonAt(高级表格1, 50, "请双击这里条目,使生成需安装信息！");
        return;
    }
    if (showMessageBox("确定要生成安装单据吗？", kMessageYesNo) != kMessageYes) return;
    const int last = 高级表格2.colCount() - 1;
    std::vector<handover::InstallationRow> rows;
    for (int r = 1; r < 高级表格2.rowCount(); ++r) {
        auto cell = [&](int c) { return 高级表格2.cellText(r, c); };
        // The quantity in column 4 is not passed on, as each row stands for one order. KHID and ID
        // are taken from the end of the row, and the sales number in column 1 goes last.
        rows.push_back({cell(2), cell(3), cell(5), cell(6), cell(7), cell(8), cell(9), cell(10), cell(last - 1), cell(last), cell(1)});
    }
    // The clock's last reading first: reading the time now moves it on. Before the clock's first
    // reading there is none, and the empty date would number the orders outside today's series.
    const std::string clock = formatDate(lastCurrentTime == platform::kEmptyDate ? getCurrentDateTime() : lastCurrentTime, 2);
    const handover::InstallationOutcome outcome = handover::makeInstallationOrders(rows, formatDate(getCurrentDateTime(), 2), clock);
    // After a failure the lower rows stay, so the same batch can be tried again.
    if (!outcome.guard.failure.empty()) {
        showMessageBox(outcome.guard.failure);
        return;
    }
    // The rows left out are not made again: their lines need no order any more.
    高级表格2.setRowCount(1);
    if (!outcome.guard.changedNames.empty()) showMessageBox(outcome.guard.changedMessage());
    if (outcome.made > 0) showBalloonAt(高级表格2, 150, "需安装 " + std::to_string(outcome.made) + " 条信息已生成成功！");
}

void SalesInstallationForm::onSalesSearchFocus()
{
    // Text the operator typed himself is left alone; only the untouched hint gives way to an empty
    // box in black.
    if (编辑框1.text() != kHint) return;
    编辑框1.setText(std::string());
    编辑框1.setTextColour(0);
}

void SalesInstallationForm::onSalesSearchBlur()
{
    if (!编辑框1.text().empty()) return;
    编辑框1.setText(kHint);
    编辑框1.setTextColour(kGrey);
}
