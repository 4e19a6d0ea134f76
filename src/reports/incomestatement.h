#pragma once
// The business-status report without its window: the period of a day, a month or a range, the ten
// figures summed by the database from the documents of that period, and the thirteen lines of the
// income statement built from them. Nothing is written to the database.
#include "platform/datetime.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The period of the last refresh (start "yyyy-mm-dd", end the last day followed by " 23:59"), its
// store condition and chosen store's ID, and the repair-order date column it used; read by the
// drill-down, so that a line's detail lists what the line sums, and kept after the window closes.
extern std::string statementPeriodStart;
extern std::string statementPeriodEnd;
extern std::string statementStoreCondition;
extern std::string statementStoreId;
extern std::string statementDateColumn;

namespace incomestatement {

// The figures, kept in double precision: single precision loses cents above 131,072 yuan.
struct Figures {
    double repairIncome = 0;
    double repairOtherCost = 0;
    double repairPartsCost = 0;
    double salesIncome = 0;     // the sales less their returns, by magnitude
    double salesPartsCost = 0;  // the cost of the goods sold less that of the goods returned
    double dailyIncome = 0;
    double dailyExpense = 0;
    double payrollExpense = 0;
    double complaintPenalties = 0;
    double reworkPenalties = 0;
};

// The figures of the last refresh.
extern Figures incomeStatementFigures;

// sys.ini section and key of the chosen order date column, and its value before any choice.
inline constexpr const char* kDateSection = "查询日期";
inline constexpr const char* kDateKey = "经营状况查询日期";
inline constexpr const char* kDefaultDateField = "接修日期";

// The wxsj date column repair orders are selected by: the stored text when its upper case is
// PGRQ, WGRQ, FJRQ, GJRQ or SHRQ, else RQ. Only these names ever reach a statement.
std::string repairDateColumn(std::string_view stored);
// The same, read from sys.ini now.
std::string storedRepairDateColumn();

struct Period {
    std::string start;
    std::string end;
};
Period dayPeriod(platform::DateTime day);
Period rangePeriod(platform::DateTime from, platform::DateTime to);
// From the year and month boxes as typed: year padded to four digits and month to two; the last
// day is 0 when the year lies outside 100-9999 or the month outside 1-12, which selects nothing.
Period monthPeriod(std::string_view yearText, std::string_view monthText);

// The five statements in the order they run: repair-order amounts, repair parts cost, totals by
// kind, sales and sales-return parts cost by kind, penalties. storeCondition is "" or " and wxsj.MDID = '<id>'", and
// penaltyStoreCondition the same scope on ts.MDID. endComparison compares the date with the
// period's end ("<=", or "<" for a part of a longer period that ends where the next begins).
std::array<std::string, 5> figureStatements(std::string_view dateColumn, const Period& period, std::string_view storeCondition,
                                            std::string_view penaltyStoreCondition, std::string_view endComparison = "<=");
// The parts a statement over the date column of the table reads the period in: the months in which
// the column holds values, each ending where the next begins (the last at the period's end), so that
// each read holds the file's shared lock a moment and a save on another workstation gets in between.
// A column without an index is read in one part: a part of it would cost a whole table's scan.
// partsPerMonth (up to 3) cuts each month at its 11th and 21st as well, for tables that hold many
// rows a month.
struct PeriodPart {
    Period period;
    const char* endComparison;
};
std::vector<PeriodPart> periodParts(std::string_view table, std::string_view dateColumn, const Period& period, int partsPerMonth = 1);
// Tells the wait sheet's bar how many of a read's parts are done; a read of one part shows none.
class PartsProgress {
public:
    explicit PartsProgress(std::size_t total) : total_(total) {}
    void partDone();

private:
    std::size_t total_, done_ = 0;
    int shown_ = -1;
};
// Runs the statements, part by part; a failed one is shown with the engine's text, its figures stay
// 0 and the rest still run. When the operator stops the reads, nothing more runs and stopped, when
// given, is set: the figures are then no answer.
Figures computeFigures(std::string_view dateColumn, const Period& period, std::string_view storeCondition,
                       std::string_view penaltyStoreCondition, bool* stopped = nullptr);

struct Line {
    std::string caption;
    std::string amount;
    std::string code;
};
// The thirteen lines of the statement, top to bottom.
std::vector<Line> statementLines(const Figures& f);
// The line under them that says how 员工工资支出 is counted.
inline constexpr const char* kWagesNote = "注：工资支出含工资中扣除的两项员工罚款";
// Two decimals, half away from zero (with 1e-12 slack), at most 13 significant digits, no
// thousands separators: 1234.5 -> "1234.50", 2.005 -> "2.01".
std::string amountText(double value);

}  // namespace incomestatement
