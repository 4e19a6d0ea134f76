#include "finance/paymentdocument.h"

#include "data/sqltext.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <utility>

#include "common/money.h"
#include "common/session.h"
#include "documents/engineparts.h"
#include "platform/typedinput.h"

using engine::amount;
using engine::isZeroAmount;
using engine::plainNumber;

namespace payment {

bool isReceiptSide(const DocumentKindRules& rules) { return rules.getStep1Direction().substr(0, 1) == "o"; }

namespace {

// The return of the side's own trade stands on the other sign: a customer's sales return is a
// credit against her sales, a supplier's purchase return one against his purchases.
const char* creditKind(bool receiptSide) { return receiptSide ? "xsth" : "jhth"; }

}  // namespace

std::string openItemsSql(const std::string& partnerId, bool receiptSide)
{
    const std::string& p = partnerId;
    // Fixed text: the partner ID comes from a box's item data, an integer. Amounts are compared as
    // numbers and an unwritten one counts as 0: a settlement stores an empty YHHJ, which as text is
    // "above 0" and would list the document with nothing due, and no YHJE, and its own receipt line
    // no XJE, which as NULL would drop the document or the amount received at its audit.
    // A credit's HJJE has the other sign: the HAVING compares sizes, so that a settled one goes.
    // The partner's documents through their two indexes and their receipts through theirs (the
    // document's key as the texts SFKDID holds): compared as numbers, or with the two partner columns
    // in one OR, the engine reads every document and every receipt.
    const std::string side = receiptSide ? " and (wxsj.HJJE >=0 or klb.kmc='xsth')" : " and (wxsj.HJJE <0 or klb.kmc='jhth')";
    return "SELECT wxsj.ID,wxsj.KID,klb.kmc AS KMC,wxsj.BH,wxsj.RQ,wxsj.BZ,wxsj.JSDWID,CASE WHEN wxsj.dwid='" + p +
           "' AND wxsj.YHHJ+0>0  THEN YHHJ WHEN wxsj.JSDWID='" + p +
           "' AND wxsj.cjhj+0>0 THEN wxsj.CJHJ ELSE wxsj.HJJE END AS HJJE,SUM(CASE sfkmx.dwid='" + p +
           "' WHEN 1 THEN IFNULL(sfkmx.je,0)+IFNULL(sfkmx.XJE,0) END) AS sfkx,wxsj.YHJE FROM ((wxsj join klb on wxsj.kid=klb.id) "
           "left JOIN sfkmx ON " + documentKeyIs("sfkmx.sfkdid", "wxsj.id") + ")  where wxsj.ID in (select ID from wxsj where DWID ='" + p +
           "' union select ID from wxsj where JSDWID ='" + p + "') and SHYG <>''" +
           side + " AND ABS(wxsj.hjje)-ABS(IFNULL(wxsj.YHJE,0))- ABS(IFNULL(je,0)+IFNULL(xje,0))<>0 AND klb.kmc<>'ysk' AND klb.kmc<>'yfk' "
           "GROUP BY wxsj.id HAVING (ABS(hjje)-ABS(SUM(IFNULL(je,0)+IFNULL(xje,0))))<>0";
}

std::vector<OpenItem> openItemsOf(const RecordList& rows, bool receiptSide)
{
    std::vector<OpenItem> items;
    for (const RecordRow& row : rows) {
        const double listed = std::fabs(amount(row.view("HJJE")));
        if (!engine::isPositiveAmount(listed)) continue;
        double open = listed - std::fabs(amount(row.view("sfkx"))) - std::fabs(amount(row.view("YHJE")));
        if (row.view("KMC") == creditKind(receiptSide)) open = -open;
        items.push_back({row.get("BH"), row.get("RQ"), row.get("BZ"), plainNumber(listed), plainNumber(open),
                         row.get("ID") + "|" + row.get("KID")});
    }
    return items;
}

std::string allocate(const std::string& amountText, const std::string& discountText, bool automatic,
                     const std::vector<std::string>& due, std::vector<std::string>& settled)
{
    double remaining = amount(amountText) + amount(discountText);
    settled.resize(due.size());
    auto isCredit = [&due](std::size_t r) { return amount(due[r]) < -engine::kTolerance; };
    // The credits are taken in whole first: what they give settles the debts after them.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t r = 0; r < due.size(); ++r) {
            if (isCredit(r) != (pass == 0)) continue;
            // A remainder within the tolerance is written as 0, never as a rounding residue.
            if (automatic)
                settled[r] = pass == 0 || remaining - amount(due[r]) >= -engine::kTolerance
                                 ? due[r]
                                 : plainNumber(engine::isZeroAmount(remaining) ? 0 : remaining);
            remaining -= amount(settled[r]);
        }
    }
    char shown[64];
    std::snprintf(shown, sizeof shown, "%.*f", amountDecimals < 0 ? 2 : amountDecimals, engine::isZeroAmount(remaining) ? 0.0 : remaining);
    return std::string("可分配金额： ") + shown;
}

bool isBlankText(const std::string& text)
{
    static const std::string fullWidthBlank = "　";
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ' ' || text[i] == '\t') {
            ++i;
        } else if (text.compare(i, fullWidthBlank.size(), fullWidthBlank) == 0) {
            i += fullWidthBlank.size();
        } else {
            return false;
        }
    }
    return true;
}

bool isNumberText(const std::string& text) { return isPlainAmountText(text); }

std::string checkTypedNumbers(const std::string& amountCaption, std::string& amountText, std::string& discountText,
                              std::vector<std::string>& settled)
{
    if (std::string refused = platform::readTypedFigure(amountCaption, amountText, platform::moneyFigure); !refused.empty())
        return refused;
    if (std::string refused = platform::readTypedFigure("优惠", discountText, platform::moneyFigure); !refused.empty())
        return refused;
    // A credit row is settled with its negative amount.
    for (std::size_t r = 0; r < settled.size(); ++r) {
        if (isBlankText(settled[r])) continue;
        const std::string field = "第 " + std::to_string(r + 1) + " 行的本次结算";
        if (std::string refused = platform::readTypedFigure(field, settled[r], platform::signedMoneyFigure); !refused.empty())
            return refused;
    }
    // "-0" is 0 too: a document of nothing received, nothing given off, is no receipt.
    if (isZeroAmount(amount(amountText)) && isZeroAmount(amount(discountText)))
        return platform::fieldProblem(amountCaption, "为0（优惠也为0），没有可保存的款项");
    return {};
}

bool overAllocated(const std::string& amountText, const std::string& discountText, const std::vector<std::string>& settled)
{
    double sum = 0;
    for (const std::string& cell : settled) sum += amount(cell);
    return sum - (amount(amountText) + amount(discountText)) > engine::kTolerance;
}

void fillHeader(RecordRow& header, const Entries& e)
{
    const std::string total = e.receiptSide ? e.amount : plainNumber(-amount(e.amount));
    for (const auto& [name, value] : std::initializer_list<std::pair<const char*, std::string>>{
             {"BH", e.number}, {"RQ", e.date}, {"DWID", e.partnerId}, {"KHXM", e.partnerName}, {"YGID", e.handlerId},
             {"JSFS", e.method}, {"ZHID", e.accountId}, {"HJJE", total}, {"BCJS", total}, {"BZ", e.remark},
             {"MDID", e.storeId}, {"BY1", "F"}, {"BY2", "F"}, {"YHJE", e.discount}, {"SHYG", e.operatorName},
             {"SHRQ", e.today}, {"SH", "3"}})
        header.set(name, value);
    // Who made it and when stay as first saved: they tell the document from another that took its ID.
    if (!engine::isPositiveId(header.get("ID"))) {
        header.set("ZDYG", e.operatorName);
        header.set("ZDRQ", e.now);
    }
}

RecordList settlementLines(const Entries& e, const std::vector<std::string>& settled, const std::vector<std::string>& keys,
                           const std::vector<std::string>& numbers, const std::vector<std::string>& shownOpen)
{
    RecordList lines;
    for (std::size_t r = 0; r < settled.size() && r < keys.size(); ++r) {
        if (engine::isZeroAmount(amount(settled[r]))) continue;
        const std::size_t bar = keys[r].find('|');
        if (bar == std::string::npos) continue;
        RecordRow line;
        for (const auto& [name, value] : std::initializer_list<std::pair<const char*, std::string>>{
                 {"JE", e.receiptSide ? settled[r] : plainNumber(-amount(settled[r]))},
                 {"TYPE", e.receiptSide ? "进" : "出"},
                 {"ZHID", e.accountId},
                 {"DJID", e.documentId},
                 {"RQ", e.date},
                 {"SFKDID", keys[r].substr(0, bar)},
                 {"SFKDKID", keys[r].substr(bar + 1)},
                 {"MDID", e.storeId},
                 {"DWID", e.partnerId},
                 {"KID", e.kindId}})
            line.set(name, value);
        if (r < numbers.size()) line.set("BH", numbers[r]);
        if (r < shownOpen.size()) line.set("WJS", shownOpen[r]);
        lines.add(line);
    }
    return lines;
}

}  // namespace payment
