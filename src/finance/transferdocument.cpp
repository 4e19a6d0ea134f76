/*
 * Turns what was entered for a transfer into database rows and checks it first, without touching a
 * control. checkRows comes before the others: it refuses incomplete or unbalanced lines and brings
 * their amounts into plain form, after which fillHeader and lineRows build the rows to store.
 * linesSql reads stored lines back.
 */
#include "finance/transferdocument.h"
#include "platform/typedinput.h"

#include <cmath>
#include <initializer_list>
#include <utility>

#include "data/sqltext.h"
#include "documents/engineparts.h"
#include "finance/paymentdocument.h"

using engine::amount;
using engine::plainNumber;

namespace transfer {

std::string linesSql(const std::string& documentId, bool audited)
{
    const std::string t = audited ? "djfygl" : "cg_djfygl";
    // The prefixes also match the sub-accounts, such as 1001002. Only amounts above zero are
    // taken, so a negative posting of the same document is not shown as a line.
    return " select kjkm.id as ID," + t + ".*,kjkm.bh as kjkmbh,kjkm.MC as kjkmmc from " + t + " join kjkm on " + t +
           ".zhid = kjkm.id where DJID = " + quoteSql(documentId) +
           " and ( kjkm.BH like '1001%' or  kjkm.BH like '1002%') and JE >'0'";
}

std::string checkRows(std::vector<Row>& rows, int payingAccountId, const std::string& settledText, double& sum)
{
    sum = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        Row& row = rows[r];
        // Skipped rows still count in the numbering: the message names the row's place in the
        // list, not its place among the filled ones.
        if (row.accountId.empty()) continue;
        const std::string n = std::to_string(r + 1);
        if (row.code.empty()) return "第" + n + "行：帐户编号不能为空！";
        if (row.amount.empty()) return "第" + n + "行：金额不能为空！";
        // A text that is no number would count 0 here but be posted as typed.
        if (std::string refused = platform::readTypedFigure("第" + n + "行 金额", row.amount, platform::signedMoneyFigure); !refused.empty())
            return refused;
        if (std::fabs(amount(row.accountId) - payingAccountId) <= engine::kTolerance)
            return "第" + n + "行：帐户名称和付款帐户名称不能相同！";
        sum += amount(row.amount);
    }
    if (engine::isZeroAmount(sum)) return "没有找到单据明细数据！";
    // Lines of 60 and 40 need a settled amount of 100; the difference is compared with a tolerance
    // because the sums are floating point.
    if (!engine::isZeroAmount(sum - amount(settledText))) return "收付款金额要相同！";
    return {};
}

void fillHeader(RecordRow& header, const Entries& e)
{
    // A paying transfer of 100 is stored as -100 in the header, while lineRows leaves the line
    // amounts as entered.
    const std::string total = e.paying ? plainNumber(-amount(e.total)) : e.total;
    const std::string settled = e.paying ? plainNumber(-amount(e.settled)) : e.settled;
    for (const auto& [name, value] : std::initializer_list<std::pair<const char*, std::string>>{
             {"BH", e.number}, {"RQ", e.date}, {"YGID", e.handlerId}, {"JSFS", e.method}, {"ZHID", e.accountId},
             {"HJJE", total}, {"BCJS", settled}, {"BZ", e.remark}, {"MDID", e.storeId}, {"KID", e.kindId}, {"BY1", "F"},
             {"BY2", "F"}, {"SHYG", e.operatorName}, {"SHRQ", e.today}, {"SH", "3"}})
        header.set(name, value);
    // Who made it and when stay as first saved: they tell the document from another that took its ID.
    if (!engine::isPositiveId(header.get("ID"))) {
        header.set("ZDYG", e.operatorName);
        header.set("ZDRQ", e.now);
    }
}

RecordList lineRows(const Entries& e, const std::vector<Row>& rows)
{
    RecordList lines;
    for (const Row& row : rows) {
        // checkRows refuses a line that has an account but no amount, so after it only rows
        // without an account drop out here.
        if (row.accountId.empty() || row.amount.empty()) continue;
        RecordRow line;
        for (const auto& [name, value] : std::initializer_list<std::pair<const char*, std::string>>{
                 {"JE", row.amount}, {"DJID", e.documentId}, {"RQ", e.date}, {"KID", e.kindId}, {"YGID", e.handlerId},
                 {"ZHID", row.accountId}, {"BZ", row.remark}})
            line.set(name, value);
        lines.add(line);
    }
    return lines;
}

}  // namespace transfer
