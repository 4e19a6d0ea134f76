#pragma once
// PayrollCalcForm "员工工资核算" (module 4101, modal): the payroll month and its period, one line
// per member with commissions, deductions, rewards and totals, the paying account and a remark.
// The lines are computed by staff/payrolltotals.h; the period by staff/payrollperiod.h.
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/window.h"
#include "staff/payrollsave.h"
#include "staff/payrolltotals.h"

#include <map>
#include <string>
#include <vector>

class PayrollCalcForm : public forms::Window {
public:
    PayrollCalcForm();

    forms::Label& dateLabel;          // 标签1
    forms::EditBox& yearBox;          // 年编辑框
    forms::EditBox& monthBox;         // 月编辑框
    forms::Label& periodLabel;        // 标签_时间段
    forms::Button& addButton;         // 加入按钮1
    forms::Button& calculateButton;   // 计算按钮2
    forms::Button& saveButton;        // 保存按钮3
    forms::Button& closeButton;       // 关闭按钮4
    forms::EGrid& grid;               // 高级表格1
    forms::ShapeBox& frame;           // 外形框1
    forms::Label& totalLabel;         // 标签3
    forms::EditBox& totalBox;         // 合计编辑框
    forms::Label& plainTotalLabel;    // 标签4
    forms::EditBox& plainTotalBox;    // 无提成合计编辑框
    forms::Label& remarkLabel;        // 标签5
    forms::EditBox& remarkBox;        // 备注编辑框
    forms::Label& accountLabel;       // 标签18
    forms::ComboBox& accountBox;      // 帐户组合框
    forms::QTip& balloon;             // 气球提示框1

    void onPayrollCalcFormCreated();
    // The period of the boxes into the run state and the label; the boxes' change handlers.
    void computePayrollPeriod();
    // The month box's month as two digits, or its text when it holds none.
    std::string typedMonth() const;
    // 加入: checks the month, then calculates it behind the wait window.
    void startPayrollCalculation();
    // Replaces the grid's lines with the period's and recomputes the totals.
    void computePayrollTotals();
    // Columns 10 and 11 of every line and the two boxes, from the cells as they stand.
    void recomputePayrollRows();
    void onPayrollGridKeyUp(int keyCode);
    void onPayrollCalcFormResized();
    // True when no remark has been typed into the lines, or the operator agrees to drop them.
    bool mayDropRemarks();
    // 保存: checks the inputs and the month calculated, asks, and writes the month's payroll
    // document with the grid's lines; closes the window once saved.
    void savePayroll();
    // The same without closing: true once the month is written.
    bool storePayroll();
    // A remark typed (the window's or a line's), or a month whose save was refused: not stored.
    bool holdsUnsavedInput() const;
    // The month, period and basis the boxes stand for now.
    PayrollBasis currentPayrollBasis() const;

private:
    std::vector<PayrollLine> gridLines() const;

    // Those of the last calculation: the grid's lines belong to them.
    PayrollBasis calculatedBasis_;
    // The remarks of a save refused for changed lines, by staff ID, for the next 加入 of that month.
    std::map<std::string, std::string> keptRemarks_;
    PayrollBasis keptRemarksBasis_;
    // The last save was refused: the lines are not stored, and closing asks.
    bool saveRefused_ = false;
};
