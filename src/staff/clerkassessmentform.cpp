/*
 * Supplies what the shared AssessmentForm needs for one kind of assessment: captions, grid
 * columns, thresholds, SQL and the date chooser. The overridden hooks lead here: creation loads
 * the thresholds and sets up the grid, and a computation reads them again, collects the period and
 * scope and hands the finished SQL to runAssessment.
 */
#include "staff/clerkassessmentform.h"

#include <QCursor>
#include <QPoint>
#include <QWidget>

int clerkAssessmentSortToggle = 0;

namespace {

const AssessmentFormNames kNames{"ClerkAssessmentForm", "信息员考核", "超级按钮统计_信息员考核", "超级按钮打印_信息员考核",
                                 "超级按钮导出_信息员考核", "编辑框1", "超时时间(分钟)", "编辑框2", "超期时间(小时)", 1, 70};

}  // namespace

std::string clerkDateChooserHtml()
{
    return "日期选择：<br><br><hr color=red><br><a event=PGRQ>→  派工日期</a><br><br>"
           "<a event=WXYGH>→  APP确认日期</a><br><br>";
}

// The references give base-class controls names of their own; they can be bound here because the
// base is constructed first.
ClerkAssessmentForm::ClerkAssessmentForm()
    : AssessmentForm(kNames),
      超级按钮统计_信息员考核(statsButton),
      超级按钮打印_信息员考核(printButton),
      超级按钮导出_信息员考核(exportButton),
      编辑框1(firstBox),
      编辑框2(secondBox)
{
}

void ClerkAssessmentForm::onClerkAssessmentFormCreated()
{
    clerkAssessmentDateField = "WXYGH";
    标签_日期.setText("维修确认日期");
    thresholds = loadAssessmentThresholds(kAssessmentThresholdKey);
    clerkTimeoutMinutes = thresholds.get("csl1");
    clerkOverdueHours = thresholds.get("csl2");
    setUpGrid({50, 120, 300, 100, 100, 100, 0},
              {"", "信息员姓名", "积分", "有效工单", "超时率(" + clerkTimeoutMinutes + ")", "超期率(" + clerkOverdueHours + ")", "ID"},
              2, 5);
}

void ClerkAssessmentForm::computeClerkAssessment()
{
    ClerkAssessmentInputs in;
    // The thresholds as last saved in this window, not only those read when it opened.
    clerkTimeoutMinutes = thresholds.get("csl1");
    clerkOverdueHours = thresholds.get("csl2");
    // When the thresholds are refused, the method stops before the grid is emptied, so the
    // previous result stays.
    if (!thresholdNumbers(clerkTimeoutMinutes, clerkOverdueHours, in.timeoutMinutes, in.overdueHours)) return;
    高级表格1.setRowCount(1);
    in.dateField = clerkAssessmentDateField;
    in.scope = assessmentScope();
    in.from = periodStart();
    in.to = periodEnd();
    runAssessment(clerkAssessmentSql(in));
}

void ClerkAssessmentForm::showClerkDateFieldChooser()
{
    // The balloon opens at the button's lower left corner in screen coordinates, or at the mouse
    // position when the button has no widget.
    QWidget* anchor = 超级按钮_日期选择.widget();
    const QPoint at = anchor ? anchor->mapToGlobal(QPoint(0, anchor->height())) : QCursor::pos();
    气球提示框1.showAt(at.x(), at.y(), clerkDateChooserHtml());
}

std::vector<std::string> ClerkAssessmentForm::resultCells(const RecordRow& row) const { return clerkAssessmentCells(row); }
