/*
 * Builds the SQL texts and display texts for the call log and SMS lists as plain string work,
 * without running a query or keeping state. User text passes through the quoting and pattern
 * helpers before it enters a statement. The ticked-row functions turn one selection into a
 * condition and a number list.
 */
#include "messaging/calllog.h"

#include "data/sqltext.h"
#include "data/tablepatterns.h"

#include <cmath>

namespace messaging {

std::string callDirectionText(const std::string& fx)
{
    if (fx == "呼入" || fx == "拨出") return fx;
    const double n = readNumber(fx);
    if (n == 1) return "呼入";
    if (n == 2) return "拨出";
    return {};
}

std::string callLogStatement(const std::string& from, const std::string& to, const std::string& number)
{
    return " select ldrz.*,khsj.MC,khsj.LXDZ,khsj.JDRQ,ldrz.ID as ldid from ldrz left join khsj on ldrz.LDHM = "
           "khsj.GDDH or ldrz.LDHM = khsj.YDDH where RQ>=" +
           quoteSql(from) + " and RQ<=" + quoteSql(to) + andContaining("LDHM", number) + " order by ldrz.ID desc";
}

std::string smsStateText(const std::string& zt)
{
    static const char* const names[] = {"待发送", "发送中", "发送短信成功", "发送短信失败", "收到短信", "草稿短信", "废短信"};
    for (int i = 0; i < 5; ++i)
        if (zt == names[i]) return zt;
    const double n = readNumber(zt);
    if (n < 1 || n >= 8) return {};
    // The whole part picks the name, counted from 1: "2.9" gives index 1, "发送中".
    return names[static_cast<int>(std::floor(n)) - 1];
}

std::string smsCenterStatement(const std::string& text, SmsBox box)
{
    std::string where;
    if (!text.empty()) {
        const std::string pattern = likeContaining(text);
        where = " and (HM like " + pattern + " or NR like " + pattern + ")";
    }
    if (box == SmsBox::Inbox) where += " and SF = '1'";
    if (box == SmsBox::Sent) where += " and SF = '2'";
    // Each filter starts with " and"; cutting those four characters lets whichever comes first
    // follow " where". With no filter the statement has no where clause.
    if (!where.empty()) where = " where" + where.substr(4);
    return "select * from dxsj " + where + " order by dxsj.ID desc";
}

std::string tickedCondition(const std::vector<TickedRow>& rows)
{
    std::string condition;
    // Rows 1, 2, 3 give "ID='3' or ID='2' or ID='1'"; no rows give an empty text.
    for (const TickedRow& row : rows)
        condition = "ID=" + quoteSql(row.id) + (condition.empty() ? "" : " or " + condition);
    return condition;
}

std::string tickedNumbers(const std::vector<TickedRow>& rows)
{
    std::string numbers;
    for (const TickedRow& row : rows) numbers += (numbers.empty() ? "" : ",") + row.number;
    return numbers;
}

}  // namespace messaging
