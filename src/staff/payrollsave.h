#pragma once
// The save of a calculated payroll month: the checks of the inputs, the month code and the payroll
// header that the data layer's writer stores with the lines. Plain, so that it is tested without
// the window.
#include "data/record.h"

#include <string>
#include <string_view>

// The month code: the year text without blanks followed by the two-digit month text.
std::string payrollMonthCode(std::string_view yearText, std::string_view monthText);

// Which input refuses the save, checked in this order: the account text (blanks removed) empty,
// the year (its last four characters) below 1999, the month (its last two) outside 1 to 12.
enum class PayrollInputFault { None, Account, Year, Month };
PayrollInputFault checkPayrollInputs(std::string_view accountText, std::string_view yearText, std::string_view monthText);
// The balloon text of a fault ("" for None).
const char* payrollInputFaultText(PayrollInputFault fault);

// The month, period and date basis a grid was calculated for, or the boxes stand at now. Lines are
// only ever saved under the month they were calculated for.
struct PayrollBasis {
    std::string monthCode;
    std::string periodStart;
    std::string periodEnd;
    std::string dateColumn;
    bool operator==(const PayrollBasis&) const = default;
};
constexpr const char* kPayrollRecalculateText = "年份、月份或日期段已改变，请先重新计算（加入）再保存！";

// "工资保存后相关维修工单将不能再修改[" + the label's first four characters + "],是否继续保存？"
std::string payrollSaveQuestion(std::string_view periodLabel);

// The window's state at the save.
struct PayrollSaveInputs {
    std::string yearText;
    std::string monthText;
    PayrollBasis basis;
    std::string total;                   // 合计编辑框
    std::string totalWithoutCommission;  // 无提成合计编辑框
    std::string remark;
    std::string accountId;
    std::string operatorId;
    std::string operatorName;
    std::string storeId;
    std::string savedAt;  // yyyy-mm-dd hh:mm
};
// The payroll header (wxsj kind 39), audited from birth.
RecordRow payrollHeader(const PayrollSaveInputs& in);
