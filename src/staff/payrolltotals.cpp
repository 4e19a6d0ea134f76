/*
 * Computes a period's payroll lines from the staff list, two grouped queries and the order-taker
 * commission, then totals them and compares two sets of them. Amounts travel as text cells and are
 * read back to numbers for each calculation. computePayrollLines leaves the totals blank, so
 * recomputePayrollLines has to follow it, and again after a cell is edited. Before a save,
 * changedPayrollMembers can set the shown lines against freshly computed ones, and
 * payrollLinesChangedText words the refusal.
 */
#include "staff/payrolltotals.h"

#include "common/money.h"
#include "data/documenttables.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "staff/staffrules.h"
#include "staff/payrollcommission.h"
#include "staff/payrollperiod.h"
#include "data/tolerance.h"

#include <cmath>
#include <unordered_map>

namespace {


// One member's sums, at the same index as the member's line. Penalties keep their stored negative
// sign until the cell is written. The attendance amounts are also contained in rewards or
// penalties, depending on their sign.
struct MemberSums {
    double commission = 0;
    double otherCommission = 0;
    double attendance = 0;
    double penalties = 0;
    double rewards = 0;
};

// The period's bounds as quoted texts.
std::string periodFrom(const PayrollRun& run) { return quoteSql(run.periodStart + " 00:00"); }
std::string periodTo(const PayrollRun& run) { return quoteSql(run.periodEnd + " 23:59"); }

}  // namespace

std::string payrollRewardsStatement(const PayrollRun& run)
{
    // Each CASE compares the truth value of its condition with 1. A TYPE 5 row of -50 adds -50 to
    // both ch and dk, while a TYPE 1 row of 200 adds to jl alone. That overlap is why attendance
    // must not be subtracted a second time in the totals.
    return "SELECT YGID,SUM(CASE (TYPE='1' OR TYPE='2' OR TYPE='3' OR TYPE='4' OR TYPE='5') AND JE >0 WHEN 1 THEN JE ELSE 0 END) AS jl,"
           "SUM(CASE (TYPE='1' OR TYPE='2' OR TYPE='3' OR TYPE='4' OR TYPE='5') AND JE <0 WHEN 1 THEN JE ELSE 0 END) AS ch,"
           "SUM(CASE (TYPE='5')  WHEN 1 THEN JE ELSE 0 END) AS dk FROM ygjlcf where RQ>=" +
           periodFrom(run) + " and RQ<=" + periodTo(run) + " GROUP BY YGID";
}

std::string payrollDocumentCommissionStatement(const PayrollRun& run)
{
    // The staff rows name their document as text: sought by the document's key as text, in its one
    // form, the engine finds them by their index from the period's documents.
    const std::string column = "wxsj." + checkedPayrollDateColumn(run.dateColumn);
    // The column name goes into the text unquoted, unlike the bounds, so it has to pass
    // checkedPayrollDateColumn first.
    return "SELECT wxyg.YGID,SUM(wxyg.wxytc) AS wxytc,SUM(wxyg.wxyqttc) AS wxyqttc FROM wxsj JOIN wxyg ON " +
           documentKeyIs("wxyg.DJID", "wxsj.ID") + " where " +
           column + ">=" + periodFrom(run) + " and " + column + "<=" + periodTo(run) + " GROUP BY wxyg.YGID";
}

std::vector<PayrollLine> computePayrollLines(const PayrollRun& run)
{
    std::vector<PayrollLine> lines;
    std::vector<MemberSums> sums;
    std::vector<std::string> schemes;
    std::unordered_map<std::string, std::size_t> byId;
    const RecordList staff = masterTables.listEmployees(std::string(" where ") + kEmployedCondition);
    for (long long i = 1; i <= staff.count(); ++i) {
        const RecordRow& member = staff.at(i);
        // This reference holds only until the next emplace_back, which may move the lines; byId
        // therefore keeps indexes instead of pointers.
        PayrollLine& line = lines.emplace_back();
        line[payrollcol::Code] = member.get("BH");
        line[payrollcol::Name] = member.get("MC");
        line[payrollcol::BasePay] = twoDecimalText(readNumber(member.view("JBGZ")));
        line[payrollcol::StaffId] = member.get("ID");
        byId.emplace(line[payrollcol::StaffId], lines.size() - 1);
        schemes.push_back(member.get("TCID"));
    }
    // Sized once all lines exist, and not resized afterwards, so the pointers sumsOf hands out
    // stay valid.
    sums.resize(lines.size());
    // Null for a YGID outside the employed list; such a row is skipped and its amounts reach no
    // line.
    auto sumsOf = [&](const RecordRow& row) -> MemberSums* {
        const auto found = byId.find(row.get("YGID"));
        return found == byId.end() ? nullptr : &sums[found->second];
    };

    const RecordList rewards = documentTables.queryList(payrollRewardsStatement(run));
    for (long long i = 1; i <= rewards.count(); ++i)
        if (MemberSums* s = sumsOf(rewards.at(i))) {
            s->penalties += readNumber(rewards.at(i).view("ch"));
            s->rewards += readNumber(rewards.at(i).view("jl"));
            s->attendance += readNumber(rewards.at(i).view("dk"));
        }

    const RecordList commissions = documentTables.queryList(payrollDocumentCommissionStatement(run));
    for (long long i = 1; i <= commissions.count(); ++i)
        if (MemberSums* s = sumsOf(commissions.at(i))) {
            // The sign is dropped after the statement has summed the member's rows: rows of 100
            // and -30 arrive as 70, and a sum of -70 also counts as 70. Other commission keeps its
            // sign.
            s->commission += std::fabs(readNumber(commissions.at(i).view("wxytc")));
            s->otherCommission += readNumber(commissions.at(i).view("wxyqttc"));
        }

    // Works from the year and month boxes, not from periodStart and periodEnd, so its span can
    // differ from that of the two queries above.
    OrderTakerCommissions orderTaker(run.yearText, run.monthText, run.dateColumn);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        PayrollLine& line = lines[i];
        const MemberSums& s = sums[i];
        // schemes was filled in step with lines, so index i is the same member in both.
        const double own = readNumber(orderTaker.commission(line[payrollcol::StaffId], schemes[i]));
        line[payrollcol::Commission] = twoDecimalText(s.commission + own);
        line[payrollcol::OtherCommission] = twoDecimalText(s.otherCommission);
        line[payrollcol::Attendance] = twoDecimalText(std::fabs(s.attendance));
        // Reward and deduction cells stay empty when there is nothing to show; the commission and
        // attendance cells are written even for zero. Allowance and remark are left empty here.
        if (std::fabs(s.rewards) > kTolerance) line[payrollcol::Reward] = twoDecimalText(s.rewards);
        if (std::fabs(s.penalties) > kTolerance) line[payrollcol::Deduction] = twoDecimalText(std::fabs(s.penalties));
    }
    return lines;
}

PayrollBoxes recomputePayrollLines(std::vector<PayrollLine>& lines)
{
    PayrollBoxes boxes;
    // Leaves both boxes empty instead of showing a zero total.
    if (lines.empty()) return boxes;
    double total = 0, withoutCommission = 0;
    for (PayrollLine& line : lines) {
        auto cell = [&line](int c) { return readNumber(line[static_cast<std::size_t>(c)]); };
        // With base pay 3000, allowance 200, reward 100 and deduction 50, own is 3250; commissions
        // of 400 and 50 make all 3700. An attendance cell of 50 changes neither.
        const double own = cell(payrollcol::BasePay) + cell(payrollcol::Allowance) + cell(payrollcol::Reward) - cell(payrollcol::Deduction);
        const double all = own + cell(payrollcol::Commission) + cell(payrollcol::OtherCommission);
        line[payrollcol::Total] = twoDecimalText(all);
        line[payrollcol::TotalWithoutCommission] = twoDecimalText(own);
        total += all;
        withoutCommission += own;
    }
    boxes.total = twoDecimalText(total);
    boxes.totalWithoutCommission = twoDecimalText(withoutCommission);
    return boxes;
}

std::vector<std::string> changedPayrollMembers(const std::vector<PayrollLine>& shown, const std::vector<PayrollLine>& now)
{
    std::unordered_map<std::string, const PayrollLine*> nowById;
    // Points into now, which must outlive the map; for a repeated StaffId the first line is kept.
    for (const PayrollLine& line : now) nowById.emplace(line[payrollcol::StaffId], &line);
    std::vector<std::string> names;
    for (const PayrollLine& line : shown) {
        const auto found = nowById.find(line[payrollcol::StaffId]);
        // A member no longer present starts as different, which also keeps the loop below from
        // reading through found, then the end iterator.
        bool same = found != nowById.end();
        for (int c : {payrollcol::BasePay, payrollcol::Commission, payrollcol::OtherCommission, payrollcol::Attendance,
                      payrollcol::Allowance, payrollcol::Reward, payrollcol::Deduction})
            if (same)
                same = std::fabs(readNumber(line[static_cast<std::size_t>(c)]) - readNumber(found->second->at(static_cast<std::size_t>(c)))) <=
                       kTolerance;
        if (!same) names.push_back(line[payrollcol::Name]);
        // Matched members leave the map, so what remains after this loop are those found only in
        // now.
        if (found != nowById.end()) nowById.erase(found);
    }
    // Members who joined since, in their computed order.
    for (const PayrollLine& line : now)
        if (nowById.count(line[payrollcol::StaffId])) names.push_back(line[payrollcol::Name]);
    // An empty list means the shown lines still hold.
    return names;
}

std::string payrollLinesChangedText(const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : "、") + name;
    return "计算后以下员工的工资数据已改变（工单提成、奖惩或考勤）：" + list + "。\n本次未保存，请按“加入”重新计算后再保存，表格中输入的备注将保留。";
}
