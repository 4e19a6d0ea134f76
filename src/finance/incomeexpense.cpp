/*
 * Does the figuring for income and expense documents apart from the window: it builds the
 * statement that reads a document's lines, checks typed amounts, adds them up, and turns what was
 * entered into the header and line records to be stored. A save runs the checks first, which
 * rewrite amounts in plain form, then fillHeader, then lineRows. An expense gets its minus sign in
 * the header alone; its lines keep the sign typed. Nothing here keeps state between calls.
 */
#include "finance/incomeexpense.h"
#include "platform/typedinput.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <utility>

#include "data/sqltext.h"
#include "documents/engineparts.h"
#include "finance/paymentdocument.h"

using engine::amount;
using engine::plainNumber;

namespace incomeexpense {

bool incomeSide(const DocumentKindRules& rules) { return payment::isReceiptSide(rules); }

const char* subjectRoot(bool income) { return income ? "6051" : "6402"; }

std::string linesSql(const std::string& documentId, bool audited)
{
    // Pending lines sit in the table with the cg_ prefix under the same column names, so one
    // statement serves both once the name is swapped.
    const char* table = audited ? "djfygl" : "cg_djfygl";
    const std::string t(table);
    return " select kjkm.id as ID," + t + ".*,kjkm.bh as kjkmbh,kjkm.MC as kjkmmc from " + t + " join kjkm on " + t +
           ".zhid = kjkm.id where " + t + ".DJID = " + quoteSql(documentId) +
           " and ( kjkm.BH like '6051%' or  kjkm.BH like '6402%')";
}

std::string amountText(double value)
{
    char text[64];
    // An amount that counts as zero is printed from 0.0, so a tiny negative remainder shows as
    // 0.00 and not -0.00.
    std::snprintf(text, sizeof text, "%.2f", engine::isZeroAmount(value) ? 0.0 : value);
    return text;
}

double sumOf(const std::vector<std::string>& cells)
{
    double sum = 0;
    for (const std::string& cell : cells) sum += amount(cell);
    return sum;
}

std::string checkRows(const std::vector<Row>& rows)
{
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        const std::string n = std::to_string(r + 1);
        if (row.name.empty() && !row.subjectId.empty()) return "第" + n + "行：收支名称不能为空，收支失败";
        if (row.amount.empty() && !row.subjectId.empty()) return "第" + n + "行：金额不能为空，收支失败";
    }
    return {};
}

std::string checkAmounts(std::vector<Row>& rows)
{
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // A blank amount passes here; checkRows refuses it when the row has a subject.
        if (payment::isBlankText(rows[r].amount)) continue;
        const std::string field = "第" + std::to_string(r + 1) + "行 金额";
        // A line may correct another with its sign; the total is what moves.
        if (std::string refused = platform::readTypedFigure(field, rows[r].amount, platform::signedMoneyFigure); !refused.empty())
            return refused;
    }
    return {};
}

std::string checkSettleNow(std::string& text)
{
    if (payment::isBlankText(text)) return {};
    return platform::readTypedFigure("结算金额", text, platform::moneyFigure);
}

void fillHeader(RecordRow& header, const Entries& e)
{
    // Expense is stored negative: a total of 150.00 goes into HJJE as -150, while income keeps its
    // text as entered.
    const std::string total = e.income ? e.total : plainNumber(-amount(e.total));
    const std::string settled = e.income ? e.settleNow : plainNumber(-amount(e.settleNow));
    for (const auto& [name, value] : std::initializer_list<std::pair<const char*, std::string>>{
             {"BH", e.number}, {"RQ", e.date}, {"DWID", e.partnerId}, {"KHXM", e.partnerName}, {"YGID", e.handlerId},
             {"JSFS", e.method}, {"ZHID", e.accountId}, {"HJJE", total}, {"BCJS", settled}, {"BZ", e.remark},
             {"BY1", "F"}, {"BY2", "F"}})
        header.set(name, value);
    if (header.getId() <= 0) {
        header.set("MDID", e.storeId);
        header.set("ZDYG", e.operatorName);
        header.set("ZDRQ", e.now);
        header.set("KID", e.kindId);
    }
    if (e.audit) {
        header.set("SHYG", e.operatorName);
        header.set("SHRQ", e.today);
    }
    header.set("SH", e.audit ? "3" : "1");
}

RecordList lineRows(const Entries& e, const std::vector<Row>& rows, const std::string& documentStore)
{
    RecordList lines;
    for (const Row& row : rows) {
        // The size is tested without its sign, so a correcting line of -20 is kept, while a zero
        // amount or a row without a subject is left out.
        if (!engine::isPositiveAmount(std::fabs(amount(row.amount))) || !engine::isPositiveId(row.subjectId)) continue;
        RecordRow line;
        for (const auto& [name, value] : std::initializer_list<std::pair<const char*, std::string>>{
                 {"JE", row.amount}, {"DJID", e.documentId}, {"RQ", e.date}, {"DWID", e.partnerId}, {"KID", e.kindId},
                 {"YGID", e.handlerId}, {"ZHID", row.subjectId}, {"BZ", row.remark}, {"MDID", documentStore}})
            line.set(name, value);
        lines.add(line);
    }
    return lines;
}

}  // namespace incomeexpense
