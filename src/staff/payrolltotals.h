#pragma once
// The payroll lines of one period: one line per member who has not left, with base pay, the
// commissions recorded on the documents' staff rows plus the order-taker commission, the period's
// rewards, penalties and attendance deductions, and the two line totals. Computed without a window;
// the payroll window fills its grid from the lines and recomputes the totals from its cells.
#include <array>
#include <string>
#include <vector>

// The 13 cells of a payroll line, in the grid's column order.
namespace payrollcol {
enum : int {
    Code = 0,
    Name,
    BasePay,
    Commission,
    OtherCommission,
    Attendance,
    Allowance,
    Reward,
    Deduction,
    Remark,
    Total,
    TotalWithoutCommission,
    StaffId,
    Count
};
}  // namespace payrollcol
using PayrollLine = std::array<std::string, payrollcol::Count>;

struct PayrollRun {
    std::string periodStart;  // yyyy-mm-dd
    std::string periodEnd;
    std::string dateColumn;  // RQ, FJRQ, SHRQ or WGRQ
    std::string yearText;    // the boxes, for the order-taker commission's calendar month
    std::string monthText;
};

// The period's rewards (jl), penalties (ch) and attendance amounts (dk) per YGID, and the
// commissions (wxytc) and other commissions (wxyqttc) on the staff rows of the period's documents.
std::string payrollRewardsStatement(const PayrollRun& run);
std::string payrollDocumentCommissionStatement(const PayrollRun& run);

// The lines of the run, their totals not yet written (recomputePayrollLines does that). A failed
// query has been shown by the data layer; its sums stay zero and every line is still made.
std::vector<PayrollLine> computePayrollLines(const PayrollRun& run);

// The two total boxes; both empty when there is no line.
struct PayrollBoxes {
    std::string total;
    std::string totalWithoutCommission;
};

// Writes each line's 合计 (base pay + commission + other commission + allowance + reward -
// deduction) and 无提成合计 (base pay + allowance + reward - deduction) from its cells as they
// stand, and answers the boxes. 考勤扣款 is shown only: its amounts are inside 扣除 already.
PayrollBoxes recomputePayrollLines(std::vector<PayrollLine>& lines);

// The names of the members whose computed cells (base pay, commissions, attendance, allowance,
// reward, deduction; compared as amounts) differ between the lines shown and the lines computed
// now, a member who came or went included. Remarks are typed and totals follow from the others.
std::vector<std::string> changedPayrollMembers(const std::vector<PayrollLine>& shown, const std::vector<PayrollLine>& now);
// The refusal of a save whose lines no longer hold, naming those members.
std::string payrollLinesChangedText(const std::vector<std::string>& names);
