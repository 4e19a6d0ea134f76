/*
 * Checks the settlement figures and dates handed in as text and answers with the first rule
 * broken, so the order of the tests decides which message the operator sees. It reads no window or
 * database; the small helpers turn each text into an amount or date.
 */
#include "workorders/workorderaudit.h"

#include <cmath>

#include "documents/engineparts.h"
#include "platform/datetime.h"

namespace {

bool isSet(const std::string& id) { return engine::isPositiveAmount(engine::amount(id)); }
bool nonZero(const std::string& value) { return !engine::isZeroAmount(engine::amount(value)); }
bool exceeds(const std::string& a, const std::string& b) { return engine::isPositiveAmount(engine::amount(a) - engine::amount(b)); }
bool isDate(const std::string& text) { return !platform::isEmptyDate(platform::textToDateTime(text)); }

}  // namespace

WorkOrderAuditRefusal checkWorkOrderAudit(const WorkOrderAuditInputs& in)
{
    if (!isSet(in.accountId) && (nonZero(in.customerSettled) || nonZero(in.unitSettled))) return {"请选择帐户"};
    // A total alone already needs a customer here, while the account above is asked for only once
    // something is settled.
    if (!isSet(in.customerId) && (nonZero(in.customerSettled) || nonZero(in.customerTotal)))
        return {"客户名称没有选择进往来单位，所以不能用户结算！"};
    if (!isSet(in.unitId) && (nonZero(in.unitSettled) || nonZero(in.unitTotal)))
        return {"厂结算单位没有选择，所以不能厂家结算！\r\n\r\n  你可以取消厂家结算类型和厂家的本次结算。"};
    // Settling exactly the total passes; 120 against a total of 100 is refused.
    if (exceeds(in.customerSettled, in.customerTotal) || exceeds(in.unitSettled, in.unitTotal))
        return {"本次结算金额不能 大于 合计费用，审核检测未通过！"};
    if (!isDate(in.completionDate)) return {"完工日期输入有误！", 0};
    if (in.sendDateRequired && !isDate(in.sendDate)) return {"发件日期输入有误！", 5};
    return {};
}
