// The checks before a work order is audited, one case a row.
#include "workorders/workorderaudit.h"

#include <gtest/gtest.h>

namespace {

// The refusal texts are compared whole, so a changed character or line break in one of them fails
// its rows.
const char* const kAccount = "请选择帐户";
const char* const kCustomer = "客户名称没有选择进往来单位，所以不能用户结算！";
const char* const kUnit = "厂结算单位没有选择，所以不能厂家结算！\r\n\r\n  你可以取消厂家结算类型和厂家的本次结算。";
const char* const kAmounts = "本次结算金额不能 大于 合计费用，审核检测未通过！";

// The baseline settles exactly the full 100 with an account, a customer and a valid completion
// date, and leaves the unit fields and send date at their defaults. A row therefore states only
// what it breaks.
WorkOrderAuditInputs passing()
{
    WorkOrderAuditInputs in;
    in.accountId = "1";
    in.customerId = "7";
    in.customerTotal = "100";
    in.customerSettled = "100";
    in.completionDate = "2024-03-05";
    return in;
}

}  // namespace

TEST(WorkOrderAuditCheck, EachRuleInItsOrder)
{
    // An empty message means the audit may go on. Page is -1 unless a date is refused: 0 for the
    // completion date, 5 for the send date.
    struct Case {
        const char* name;
        void (*change)(WorkOrderAuditInputs&);
        std::string message;
        int page;
    };
    // Amounts are judged by value: 0.00000005 counts as nothing settled and needs no account,
    // while -5 does need one. An account of "0" is as good as none. Settling 100 of 100 passes,
    // 100.01 does not. 2024-02-30 has the form of a date but is refused because the calendar lacks
    // it.
    const Case cases[] = {
        {"passes", [](WorkOrderAuditInputs&) {}, "", -1},
        {"nothing settled needs no account", [](WorkOrderAuditInputs& in) { in.accountId = ""; in.customerSettled = "0"; }, "", -1},
        {"half the tolerance is zero", [](WorkOrderAuditInputs& in) { in.accountId = ""; in.customerSettled = "0.00000005"; }, "", -1},
        {"settled without account", [](WorkOrderAuditInputs& in) { in.accountId = "0"; }, kAccount, -1},
        {"negative settled without account", [](WorkOrderAuditInputs& in) { in.accountId = ""; in.customerSettled = "-5"; }, kAccount, -1},
        {"manufacturer settled without account", [](WorkOrderAuditInputs& in) { in.accountId = ""; in.customerSettled = ""; in.unitId = "3"; in.unitTotal = "9"; in.unitSettled = "9"; }, kAccount, -1},
        {"a total without customer", [](WorkOrderAuditInputs& in) { in.customerId = ""; in.customerSettled = "0"; }, kCustomer, -1},
        {"manufacturer total without unit", [](WorkOrderAuditInputs& in) { in.unitTotal = "20"; }, kUnit, -1},
        {"settled above the total", [](WorkOrderAuditInputs& in) { in.customerSettled = "100.01"; }, kAmounts, -1},
        {"manufacturer settled above its total", [](WorkOrderAuditInputs& in) { in.unitId = "3"; in.unitTotal = "10"; in.unitSettled = "11"; }, kAmounts, -1},
        {"empty completion date", [](WorkOrderAuditInputs& in) { in.completionDate = ""; }, "完工日期输入有误！", 0},
        {"no date at all", [](WorkOrderAuditInputs& in) { in.completionDate = "2024-02-30"; }, "完工日期输入有误！", 0},
        {"send date not asked", [](WorkOrderAuditInputs& in) { in.sendDate = ""; }, "", -1},
        {"send date asked and empty", [](WorkOrderAuditInputs& in) { in.sendDateRequired = true; }, "发件日期输入有误！", 5},
        {"send date asked and given", [](WorkOrderAuditInputs& in) { in.sendDateRequired = true; in.sendDate = "2024-03-05 10:30"; }, "", -1},
    };
    for (const Case& c : cases) {
        // Built anew for each row, so one row's change cannot leak into the next.
        WorkOrderAuditInputs in = passing();
        c.change(in);
        const WorkOrderAuditRefusal refusal = checkWorkOrderAudit(in);
        EXPECT_EQ(c.message, refusal.message) << c.name;
        EXPECT_EQ(c.page, refusal.page) << c.name;
    }
}
