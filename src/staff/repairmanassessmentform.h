#pragma once
// RepairmanAssessmentForm "维修员考核" (module 4130): per repairer over a date range, the valid
// orders worked on, how many took longer than two overdue thresholds (hours), and on request how
// many carry an entry state and how many belong to chosen brands; the repairers may be narrowed by
// a name picked with a type-ahead picker.
#include <string>

#include "platform/forms/lists.h"
#include "staff/assessmentform.h"

// The direction of the next header sort; lives for the run.
extern int repairmanGridSortToggle;

class RepairmanAssessmentForm : public AssessmentForm {
public:
    RepairmanAssessmentForm();

    forms::SuperBtn& 超级按钮统计_维修员考核;
    forms::SuperBtn& 超级按钮打印_维修员考核;
    forms::SuperBtn& 超级按钮导出_维修员考核;
    forms::EditBox& 编辑框3;
    forms::EditBox& 编辑框4;
    forms::Label& 标签_录单状态;
    forms::ComboBox& 录单状态组合框1;
    forms::Label& 标签_维修员;
    forms::ComboBox& 维修员组合框;
    forms::EditBox& 维修员编辑框;
    forms::SuperBtn& 超级按钮_品牌选择;
    forms::ShapeBox& 外形框品牌;
    forms::ListView& 选择列表框1;
    forms::Button& 按钮确定_品牌;

    // The date column the range applies to and the hours are measured from; empty stands for PGRQ.
    std::string repairmanAssessmentDateField;
    // csl3 and csl4 as read when the window opened: the statistics and the captions use these.
    std::string repairmanOverdueHours1;
    std::string repairmanOverdueHours2;
    // 1 while the picker's list is open.
    int repairmanPickerOpen = 0;

    void onRepairmanAssessmentFormCreated();
    void computeRepairmanAssessment();
    void showRepairmanAssessmentPage(int page) { showAssessmentPage(page); }
    void showRepairmanDateFieldChooser();
    void chooseRepairmanAssessmentDateField(const std::string& code) { chooseDateField(code, repairmanAssessmentDateField); }
    void onRepairmanGridHeaderClick(int row, int column) { sortOnHeaderClick(row, column, repairmanGridSortToggle); }
    void showRepairmanBrandChooser();
    // The picker: keys answer 0 when the key is used up, 1 when it goes on to the box.
    int onRepairmanEditKey(int key);
    int onRepairmanComboKey(int key);
    void fillRepairmanPicker();
    void onRepairmanPickerClosed() { repairmanPickerOpen = 0; }
    void takeRepairmanPickerItem();

protected:
    void onAssessmentFormCreated() override { onRepairmanAssessmentFormCreated(); }
    void computeAssessment() override { computeRepairmanAssessment(); }
    void showDateChooser() override { showRepairmanDateFieldChooser(); }
    void chooseAssessmentDateField(const std::string& code) override { chooseRepairmanAssessmentDateField(code); }
    void onGridCellClick(int row, int column) override { onRepairmanGridHeaderClick(row, column); }
    std::vector<std::string> resultCells(const RecordRow& row) const override;
};
