#pragma once
// What the two assessment windows share: the search strip with the date range and the store, the
// statistics, print and export buttons, the threshold panel of the window's own pair, the help
// balloon, the result grid with its header sorting and the pager bar.
#include <string>
#include <vector>

#include "common/listwindow/storefilter.h"
#include "data/paging.h"
#include "data/record.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"
#include "staff/assessment.h"

struct AssessmentFormNames {
    const char* formName;
    const char* caption;
    const char* statsButton;
    const char* printButton;
    const char* exportButton;
    // The panel's two boxes and their captions.
    const char* firstBox;
    const char* firstCaption;
    const char* secondBox;
    const char* secondCaption;
    // 1: the panel holds csl1 and csl2; 3: csl3 and csl4.
    int firstThreshold;
    // Height of the search strip.
    int stripHeight;
};

class AssessmentForm : public forms::Window {
public:
    explicit AssessmentForm(const AssessmentFormNames& names);

    forms::PageControl& 高级选择夹1;
    forms::Label& 标签_标题;
    forms::ShapeBox& 外形框1;
    forms::Label& 标签_日期;
    forms::SuperBtn& 超级按钮_日期选择;
    forms::DatePicker& 日期框1;
    forms::Label& 标签_完工日期;
    forms::DatePicker& 日期框2;
    forms::Label& 标签_门店;
    forms::ComboBox& 门店组合框;
    forms::SuperBtn& statsButton;
    forms::SuperBtn& printButton;
    forms::SuperBtn& exportButton;
    forms::SuperBtn& 超级按钮打印_信息员考核1;
    forms::SuperBtn& 超级按钮2;
    forms::EGrid& 高级表格1;
    forms::SimpleHtml& 简单超文本框1;
    forms::QTip& 气球提示框1;
    forms::QTip& 气球提示框2;
    forms::ShapeBox& 外形框设置;
    forms::Label& firstBoxLabel;
    forms::EditBox& firstBox;
    forms::Label& secondBoxLabel;
    forms::EditBox& secondBox;
    forms::Button& 按钮确定;
    forms::Button& 按钮取消;

    // The window's copy of the threshold record, read when it opened.
    RecordRow thresholds;
    // The statistics statement of the last run and its page.
    PageQuery assessmentQuery;

    // The panel with the window's own pair.
    void showThresholdPanel();
    // The panel's 确定: the typed pair stored (the other window's as stored kept), the panel hidden.
    void saveThresholdPanel();
    void hideThresholdPanel();
    void showAssessmentHelp();
    void layoutAssessmentForm();
    // One page of the last statistics into the grid and the pager bar (0: the first).
    void showAssessmentPage(int page);
    // The date label names the column; the next statistics run measures from it.
    void chooseDateField(const std::string& code, std::string& field);
    // A header click sorts by the column, the direction alternating with the toggle.
    void sortOnHeaderClick(int row, int column, int& toggle);

protected:
    // Sets the grid's captions and widths, the count columns sorted as numbers.
    void setUpGrid(const std::vector<int>& widths, const std::vector<std::string>& captions, int firstNumber, int lastNumber);
    // The restriction of the operator and the store chosen.
    AssessmentScope assessmentScope() const;
    std::string periodStart() const;
    std::string periodEnd() const;
    // The threshold of the name as a number for the statement; false (after asking for the
    // thresholds to be set) when the one read at opening is none.
    bool thresholdNumbers(const std::string& first, const std::string& second, double& a, double& b) const;
    // Runs the statistics statement from page 1.
    void runAssessment(const std::string& sql);
    // The window's own set-up, after the shared one (dates, stores) and before the layout.
    virtual void onAssessmentFormCreated() = 0;
    // The window's own handlers of the statistics button, the date button, the chooser's link and a
    // grid cell click.
    virtual void computeAssessment() = 0;
    virtual void showDateChooser() = 0;
    virtual void chooseAssessmentDateField(const std::string& code) = 0;
    virtual void onGridCellClick(int row, int column) = 0;
    // The texts of columns 1 on for a result row.
    virtual std::vector<std::string> resultCells(const RecordRow& row) const = 0;
    // Controls on the strip's page, in page coordinates.
    void placeOnStrip(std::initializer_list<forms::Control*> controls);

private:
    void initAssessmentForm();
    int firstThreshold_;
    StoreScope storeScope_;
};
