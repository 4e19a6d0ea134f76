#pragma once
// ClerkAssessmentForm "信息员考核" (module 4129): per order taker over a date range, the points of
// the orders taken, the valid orders, and how many of them were completed later than the time-out
// (minutes) and overdue (hours) thresholds after the chosen date column.
#include <string>

#include "staff/assessmentform.h"

// The direction of the next header sort; lives for the run, so a reopened window goes on from it.
extern int clerkAssessmentSortToggle;

class ClerkAssessmentForm : public AssessmentForm {
public:
    ClerkAssessmentForm();

    forms::SuperBtn& 超级按钮统计_信息员考核;
    forms::SuperBtn& 超级按钮打印_信息员考核;
    forms::SuperBtn& 超级按钮导出_信息员考核;
    forms::EditBox& 编辑框1;
    forms::EditBox& 编辑框2;

    // The date column the range applies to and lateness is measured from.
    std::string clerkAssessmentDateField = "WXYGH";
    // csl1 and csl2 as read when the window opened: the statistics and the captions use these.
    std::string clerkTimeoutMinutes;
    std::string clerkOverdueHours;

    void onClerkAssessmentFormCreated();
    void computeClerkAssessment();
    void showClerkAssessmentPage(int page) { showAssessmentPage(page); }
    void showClerkDateFieldChooser();
    void chooseClerkAssessmentDateField(const std::string& code) { chooseDateField(code, clerkAssessmentDateField); }
    void onClerkGridCellClick(int row, int column) { sortOnHeaderClick(row, column, clerkAssessmentSortToggle); }

protected:
    void onAssessmentFormCreated() override { onClerkAssessmentFormCreated(); }
    void computeAssessment() override { computeClerkAssessment(); }
    void showDateChooser() override { showClerkDateFieldChooser(); }
    void chooseAssessmentDateField(const std::string& code) override { chooseClerkAssessmentDateField(code); }
    void onGridCellClick(int row, int column) override { onClerkGridCellClick(row, column); }
    std::vector<std::string> resultCells(const RecordRow& row) const override;
};

// The balloon of the date choice: the dispatch date and the app confirmation date.
std::string clerkDateChooserHtml();
