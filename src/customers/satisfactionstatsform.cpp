/*
 * Shows a tree of follow-up groups beside a grid that counts how often the points of the selected
 * group were ticked. Selecting a group loads its subgroups on demand; a group without any, or the
 * 统计 button, starts the statistic. computeSatisfactionStats gathers the points, repairer, date
 * field and range from the controls into a SatisfactionQuery, lets computeSatisfaction run it and
 * fills the grid. The date field is changed through a balloon of choices and kept in
 * satisfactionDateField, in step with the label beside the range.
 */
#include "customers/satisfactionstatsform.h"

#include "common/dates.h"
#include "common/dialogs/balloon.h"
#include "common/dialogs/gridsetup.h"
#include "common/listwindow/listwindow.h"
#include "common/listwindow/storefilter.h"
#include "customers/pointtree.h"
#include "customers/satisfaction.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/placing.h"
#include "platform/gbktext.h"

#include <initializer_list>

namespace {

constexpr int kStripHeight = 70;
// Widths and captions match by position, and computeSatisfactionStats writes six cells to a row,
// so a new column has to be added in all three places.
const std::vector<int> kStatsWidths = {40, 90, 290, 90, 90, 0};
const std::vector<std::string> kStatsCaptions = {"No", "编号", "回访项目", "数量", "技术员", ""};

}  // namespace

SatisfactionStatsForm::SatisfactionStatsForm()
    : forms::Window("SatisfactionStatsForm", 900, 560, "回访满意度"),
      高级选择夹1(add<forms::PageControl>("高级选择夹1", 1, 1, 898, kStripHeight)),
      标签_日期(forms::addLabel(*this, "标签_日期", 8, 10, 56, "接机日期")),
      按钮日期(add<forms::Button>("按钮日期", 64, 8, 20, 22)),
      日期框1(add<forms::DatePicker>("日期框1", 88, 8, 110, 22)),
      标签至(forms::addLabel(*this, "标签至", 202, 10, 24, "---")),
      日期框2(add<forms::DatePicker>("日期框2", 228, 8, 110, 22)),
      标签维修员(forms::addLabel(*this, "标签维修员", 352, 10, 44, "维修员")),
      组合框1(add<forms::ComboBox>("组合框1", 398, 8, 120, 22)),
      按钮统计(add<forms::Button>("按钮统计", 536, 6, 70, 26)),
      按钮导出(add<forms::Button>("按钮导出", 612, 6, 70, 26)),
      按钮打印(add<forms::Button>("按钮打印", 688, 6, 70, 26)),
      超级列表框员工(add<forms::ListView>("超级列表框员工", 1, kStripHeight + 1, 240, 480)),
      高级表格1(add<forms::EGrid>("高级表格1", 241, kStripHeight + 1, 658, 480)),
      气球提示框1(add<forms::QTip>("气球提示框1", 0, 0, 0, 0))
{
    高级选择夹1.addItem("回访满意度");
    for (forms::Control* c : std::initializer_list<forms::Control*>{&标签_日期, &按钮日期, &日期框1, &标签至, &日期框2, &标签维修员,
                                                                    &组合框1, &按钮统计, &按钮导出, &按钮打印})
    {
        // Page coordinates count from the strip's top: the controls go under its tab row.
        c->placeIn(高级选择夹1, 0);
        c->setTop(c->top() + 高级选择夹1.pageTop());
    }
    按钮日期.setCaption("▼");
    按钮统计.setCaption("统计");
    按钮导出.setCaption("导出");
    按钮打印.setCaption("打印");
    超级列表框员工.addColumn("名称", 450);
    超级列表框员工.setImageList(pointtree::pointIcons());
    高级表格1.setEditable(false);

    using forms::Event;
    namespace ev = forms::ev;
    on(ev::Created, [this](const Event&) { return initSatisfactionStatsForm(), 0; });
    on(ev::Resized, [this](const Event&) { return layoutSatisfactionStatsForm(), 0; });
    // The balloon is hidden with the window so that it does not stay on the screen after its owner
    // is gone.
    on(ev::Destroyed, [this](const Event&) { return 气球提示框1.hide(), 0; });
    超级列表框员工.on(ev::SelectionChanged, [this](const Event&) { return onGroupListClicked(), 0; });
    按钮统计.on(ev::Clicked, [this](const Event&) { return computeSatisfactionStats(), 0; });
    按钮导出.on(ev::Clicked, [this](const Event&) { return listwindow::exportListGrid(高级表格1), 0; });
    按钮打印.on(ev::Clicked, [this](const Event&) { return listwindow::printListGrid(高级表格1), 0; });
    按钮日期.on(ev::Clicked, [this](const Event&) { return showSatisfactionDateChoice(), 0; });
    气球提示框1.on(ev::LinkClicked, [this](const Event& e) {
        气球提示框1.hide();
        setSatisfactionDateField(e.text);
        return 0;
    });
}

void SatisfactionStatsForm::initSatisfactionStatsForm()
{
    satisfactionDateField = "RQ";
    setupGridColumns(高级表格1, 22, 1, kStatsWidths, kStatsCaptions);
    // The range starts a month back, so the first 统计 counts recent visits.
    日期框2.setValue(platform::datePart(getCurrentDateTime()));
    日期框1.setValue(日期框2.value() - 30);
    genericTables.fillCombo("ygsj", 组合框1, "MC", "QXZID='真' and XS<>'真'" + operatorStaffCondition());
    // The blank entry at index 0 stands for every repairer: computeSatisfactionStats sets a
    // repairer only for an index above 0.
    组合框1.insertItem(0, "", 0);
    组合框1.setCurrentIndex(0);
    layoutSatisfactionStatsForm();
    if (pointtree::showRoot(超级列表框员工)) onGroupListClicked();
}

void SatisfactionStatsForm::layoutSatisfactionStatsForm()
{
    高级选择夹1.move(1, 1, clientWidth() - 2, 高级选择夹1.height());
    const int top = 高级选择夹1.top() + 高级选择夹1.height();
    // With a client area of 900 by 560 and a strip 70 high, tree and grid become 560 - 70 - 10 =
    // 480 high, and the grid 898 - 240 = 658 wide. The floor of 0 keeps a very small window from
    // producing negative sizes.
    const int height = std::max(0, clientHeight() - 高级选择夹1.height() - 10);
    超级列表框员工.move(高级选择夹1.left(), top, 超级列表框员工.width(), height);
    高级表格1.move(超级列表框员工.width(), top, std::max(0, 高级选择夹1.width() - 超级列表框员工.width()), height);
}

void SatisfactionStatsForm::loadFollowUpGroupNodes()
{
    pointtree::LevelReader reader;
    // Only groups become tree nodes; the points themselves (isgroup '0') are read later by
    // computeSatisfactionStats.
    reader.filter = std::string(pointtree::kActiveOnly) + " and isgroup = '1'";
    // The condition is appended directly to the table name, so it has to bring its own "where".
    reader.read = [](const std::string& condition) { return documentTables.queryList(" select * from hfxx" + condition); };
    reader.show = [](forms::ListView& list, int row, const RecordRow& record) { list.setItemText(row, 0, record.get("MC")); };
    pointtree::loadLevel(超级列表框员工, 超级列表框员工.currentIndex(), reader);
}

void SatisfactionStatsForm::onGroupListClicked()
{
    const int row = 超级列表框员工.currentIndex();
    if (!pointtree::isGroupRow(超级列表框员工, row)) return;
    if (!pointtree::childrenShown(超级列表框员工, row)) {
        forms::showWaitCursor();
        loadFollowUpGroupNodes();
        forms::restoreCursor();
    }
    // The second look comes after the load: if still no children are shown, the group has no
    // active subgroups and its statistic runs at once. A group with subgroups just opens, and 统计
    // computes it on request.
    if (!pointtree::childrenShown(超级列表框员工, row)) computeSatisfactionStats();
}

void SatisfactionStatsForm::showSatisfactionDateChoice()
{
    renderStatTiles(气球提示框1, {"接机日期'RQ'", "派工日期'PGRQ'", "完工日期'WGRQ'", "发件日期'FJRQ'"}, 按钮日期.screenLeft() - 20,
                    按钮日期.screenTop() + 按钮日期.height());
}

void SatisfactionStatsForm::setSatisfactionDateField(const std::string& key)
{
    // satisfactionDateCaption compares capitals exactly, so "rq" has to become "RQ" first. An
    // unknown key leaves both the field and its label as they were.
    const std::string upper = platform::upperAsciiGbk(key);
    const std::string caption = satisfactionDateCaption(upper);
    if (caption.empty()) return;
    satisfactionDateField = upper;
    标签_日期.setText(caption);
}

void SatisfactionStatsForm::computeSatisfactionStats()
{
    const int row = 超级列表框员工.currentIndex();
    if (row < 0) return;
    // A tree item carries the ID of its hfxx row, while the level condition is built from that
    // row's nodeid, hence this lookup.
    const std::string path =
        genericTables.lookupValue("hfxx", "nodeid", "ID =" + quoteSql(std::to_string(超级列表框员工.itemValue(row))));
    SatisfactionQuery query;
    for (const RecordRow& point : masterTables.listFollowUpItems(pointtree::levelCondition(path, pointtree::kActiveOnly) +
                                                                  " and isgroup = '0'"))
        query.pointIds.push_back(std::to_string(point.getId()));
    // Without points the condition would hold empty brackets, so nothing is run.
    if (path.empty() || query.pointIds.empty()) return;
    if (const int repairer = 组合框1.currentIndex(); repairer > 0) query.repairerId = std::to_string(组合框1.itemData(repairer));
    query.dateField = satisfactionDateField;
    // The start is the bare day and the end carries 23:59, which takes in the orders of the last
    // day as well.
    query.from = formatDate(日期框1.value(), 0);
    query.to = formatDate(日期框2.value(), 1);
    forms::showWaitCursor();
    // Row 0 holds the captions; cutting back to one row clears the earlier result before new rows
    // are appended.
    高级表格1.setRowCount(1);
    std::string failure;
    const std::vector<SatisfactionLine> lines = computeSatisfaction(query, failure);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int r = listwindow::appendGridRow(高级表格1);
        const std::string cells[] = {std::to_string(i + 1), lines[i].code, lines[i].point, lines[i].share, lines[i].repairer, ""};
        for (int c = 0; c < 6; ++c) 高级表格1.setCellText(r, c, cells[c]);
    }
    forms::restoreCursor();
    // The box waits until the normal cursor is back. On failure lines is empty, so the grid shows
    // its captions alone.
    if (!failure.empty()) showMessageBox(failure);
}
