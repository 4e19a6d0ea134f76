#pragma once
// ComplaintListForm "返修投诉处理" (module 2181): the complaint and rework records of a date range,
// optionally those in which one employee was penalised with that employee's total, each opened in
// ComplaintForm; print and export of the list.
#include <string>

#include "data/paging.h"
#include "data/record.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/window.h"

class ComplaintListForm : public forms::Window {
public:
    ComplaintListForm();

    forms::ToolBar& 工具条_处理;
    forms::ShapeBox& 外形框搜索;
    forms::Label& 标签1;
    forms::DatePicker& 日期框1;
    forms::Label& 标签2;
    forms::DatePicker& 日期框2;
    forms::Label& 标签3;
    forms::ComboBox& 组合框1;
    forms::CheckBox& 选择框_投诉;
    forms::CheckBox& 选择框_返修;
    forms::EGrid& 高级表格1;
    forms::SimpleHtml& 简单超文本框1;

    // The last search: its page query, where clause and employee; the active repairers.
    PageQuery complaintListQuery;
    std::string complaintListWhereClause;
    std::string complaintListEmployeeId;
    std::string complaintListEmployeeName;
    RecordList complaintListRepairers;

    void initComplaintListForm();
    void layoutComplaintListForm();
    void searchComplaints();
    void fillComplaintList(int page);
    void handleComplaintToolbar(int index);
    void openComplaint();
};
