#pragma once
// PayrollQueryForm "员工工资查询" (module 4151, page): the saved payroll of a month, as its document
// (summary) or its lines (detail), of all staff or one member; for a selected line the member's
// commission orders, rewards and penalties, and attendance deductions of the period, a page at a
// time. Opens the payroll calculation; exports and prints its grids. Writes nothing.
#include "data/paging.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/menu.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"
#include "staff/payrollquery.h"

#include <array>
#include <string>

class PayrollQueryForm : public forms::Window {
public:
    PayrollQueryForm();

    forms::ShapeBox& 外形框1;
    forms::Label& 标签1;
    forms::EditBox& 编辑框1;  // year
    forms::Label& 标签2;
    forms::EditBox& 编辑框2;  // month
    forms::Label& 标签_时间段;
    forms::Label& 标签3;
    forms::ShapeBox& 外形框范围;
    forms::RadioBox& 全部单选框;
    forms::RadioBox& 按员工编号单选框;
    forms::ComboBox& 组合框1;
    forms::Label& 标签4;
    forms::ShapeBox& 外形框类型;
    forms::RadioBox& 汇总单选框;
    forms::RadioBox& 明细表单选框;
    forms::SuperBtn& 搜索单据;
    forms::SuperBtn& 工资核算;
    forms::SuperBtn& 打印;
    forms::SuperBtn& 导出EXCEL;
    forms::EGrid& 高级表格_员工;
    forms::SplitterBar& 分隔条1;
    forms::PageControl& 高级选择夹1;
    forms::EGrid& 高级表格提成;
    forms::EGrid& 高级表格奖励;
    forms::EGrid& 高级表格扣款;
    forms::QTip& 气球提示框1;
    forms::Menu& 右键;

    // The period of the boxes: its first and last day and the order date column it is read on.
    std::string payrollQueryDayText;
    std::string payrollQueryStart;
    std::string payrollQueryEnd;
    std::string payrollQueryDateField;
    // Running sums of the selected line's lists: commission, other commission, rewards, penalties.
    std::array<std::string, 4> payrollDetailTotals;
    std::array<std::string, 2> deductionTotals;

    void onPayrollQueryFormCreated();
    void layoutPayrollQueryForm();
    void onPayrollQuerySplitterMoved(int position);
    void updatePayrollQueryPeriod();
    void onAllStaffRadio();
    void onStaffScopeRadio();
    void setPayrollDetailColumns();
    void showPayrollSummaryColumns();
    void searchPayroll();
    void listPayrollDocuments(const std::string& condition);
    void queryPayroll(const std::string& condition);
    void openPayrollCalculation();
    // The staff grid, in whichever layout it stands.
    void exportPayrollQueryGrid();
    void printPayrollStaffGrid();
    // The current tab's grid.
    void printPayrollDetail();
    void exportPayrollDetailTab();
    void onPayrollStaffSelected(int row);
    void loadEmployeePayrollDetails(const std::string& dateField, const PayrollQueryPeriod& period);
    void loadCommissionDetailPage(int page);
    void loadRewardDetailPage(int page);
    void loadDeductionDetailPage(int page);
    // The current tab's grid.
    forms::EGrid& currentDetailGrid();

private:
    // A selection of a next-page row loads that page.
    void onDetailGridSelected(forms::EGrid& grid, void (PayrollQueryForm::*load)(int));
    void loadRewardRows(forms::EGrid& grid, PageQuery& query, std::string& rewards, std::string& penalties, int page);

    PageQuery commissionQuery_;
    PageQuery rewardQuery_;
    PageQuery deductionQuery_;
    bool loadingDetails_ = false;
};
