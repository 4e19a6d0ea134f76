#include "finance/receivablespayables.h"

#include "common/listwindow/storefilter.h"
#include "common/money.h"
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "data/writeguard.h"
#include "documents/engineparts.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <string>
#include <vector>

namespace receivables {

namespace {

// Keeps a total as the text the list carries: "" until something is added to it.
void addTo(std::string& total, double value) { total = moneyNumber(engine::amount(total) + value); }

// The postings of the range, by the posting's own date. ZHID is kept off the partner-and-subject
// index so that the one that reads the partner's postings in date order serves the statement.
std::string rangeCondition(const LedgerRange& range)
{
    return "djfygl.DWID =" + quoteSql(range.partnerId) + " and +djfygl.ZHID in ('19','101') and djfygl.RQ >=" +
           quoteSql(range.from) + " and djfygl.RQ <=" + quoteSql(range.to + " 23:59");
}

long long pageOffset(int page) { return static_cast<long long>(page < 1 ? 0 : page - 1) * kLedgerPageSize; }

// ledgerAmount in SQL, for the rows ahead of a page.
constexpr const char* kLedgerAmount = "case (select KMC from klb where klb.ID = d.KID) when 'yfk' then abs(d.JE) when 'ysk' then "
                                      "-abs(d.JE) else case d.ZHID when '19' then d.JE else -d.JE end end";

// The opening row stands apart from every document.
bool isOpeningRow(const RecordRow& r) { return r.view("KID") == "25" && r.view("DJID") == "qc"; }

}  // namespace

std::string partnerCondition(const PartnerFilter& filter)
{
    std::string condition = "XS <>'真'";
    if (!filter.partnerId.empty()) condition += " and ID =" + quoteSql(filter.partnerId);
    condition += partnerStoreCondition("MDID", filter.storeId, filter.restrictToStore);
    // Compared in cents, so that a balance left a residue off zero counts as zero. The engine's
    // round() formats the number as text, so it is asked only of balances within a hair of half a
    // cent, where the answer rests on how it rounds; the rest are decided by plain comparison.
    switch (filter.balanceFilter) {
    case kNotZero: condition += "and (abs(YE) >=0.0051 or (abs(YE) >0.0049 and round(YE,2) <>0)) "; break;
    case kReceivable: condition += "and (YE+0 >=0.0051 or (YE+0 >0.0049 and round(YE,2) >0)) "; break;
    case kPayable: condition += "and (YE+0 <=-0.0051 or (YE+0 <-0.0049 and round(YE,2) <0)) "; break;
    default: break;
    }
    if (filter.customers)
        condition += "and KFBZ='真'";
    else if (filter.manufacturers)
        condition += "and CJBZ='真'";
    return condition;
}

std::vector<std::vector<std::string>> partnerRows(const RecordList& partners)
{
    std::vector<std::vector<std::string>> rows;
    std::string receivable, payable;
    for (const RecordRow& p : partners) {
        std::vector<std::string> cells(kPartnerColumns);
        cells[0] = p.get("BH");
        cells[1] = p.get("MC");
        const double balance = roundMoney(readNumber(p.view("YE")));
        const std::string shown = moneyNumber(std::fabs(balance));
        if (balance > 0) {
            cells[2] = shown;
            addTo(receivable, std::fabs(balance));
        } else {
            cells[3] = shown;
            addTo(payable, std::fabs(balance));
        }
        cells[5] = p.get("GDDH");
        cells[6] = p.get("YDDH");
        cells[7] = p.get("LXDZ");
        cells[8] = p.get("ID");
        rows.push_back(std::move(cells));
    }
    if (rows.empty()) return rows;
    std::vector<std::string> totals(kPartnerColumns);
    totals[1] = "合计：";
    totals[2] = receivable;
    totals[3] = payable;
    totals[7] = "差额：" + moneyNumber(engine::amount(receivable) - engine::amount(payable));
    totals[8] = kTotalsRowId;
    rows.push_back(std::move(totals));
    return rows;
}

std::string ledgerPageSql(const LedgerRange& range, int page)
{
    // The page is cut from the postings first, so that the rows before it are never joined.
    return "select d.ID, d.RQ, d.DJID, d.ZHID, d.KID, d.JE, d.BZ, wxsj.BH, ygsj.MC as YGMC, klb.KMC from (select djfygl.* from djfygl where " + rangeCondition(range) + " order by djfygl.RQ, djfygl.ID limit " +
           std::to_string(pageOffset(page)) + "," + std::to_string(kLedgerPageSize) +
           ") d left join wxsj on wxsj.ID = d.DJID left join ygsj on ygsj.ID = d.YGID left join klb on klb.ID = d.KID";
}

std::string ledgerFiguresSql(const LedgerRange& range, int page)
{
    const std::string partner = quoteSql(range.partnerId);
    return "select (select ifnull(sum(case ZHID when '19' then JE when '101' then -JE else 0 end), 0) from djfygl where DWID =" +
           partner + " and RQ <" + quoteSql(range.from) +
           ") as BEFORE, (select ifnull(sum(" + kLedgerAmount + "), 0) from (select djfygl.ZHID, djfygl.JE, djfygl.KID "
           "from djfygl where " +
           rangeCondition(range) + " order by djfygl.RQ, djfygl.ID limit " + std::to_string(pageOffset(page)) +
           ") d) as AHEAD, (select count(*) from djfygl where " + rangeCondition(range) + ") as TOTAL";
}

LedgerPage readLedgerPage(const LedgerRange& range, int page)
{
    LedgerPage result;
    const RecordRow figures = documentTables.queryRow(ledgerFiguresSql(range, page));
    if (std::string error = dbConnection.getLastError(); !error.empty()) {
        result.error = error;
        return result;
    }
    result.before = readNumber(figures.view("BEFORE"));
    result.pageStart = result.before + readNumber(figures.view("AHEAD"));
    result.total = static_cast<long long>(engine::amount(figures.view("TOTAL")));
    result.rows = documentTables.queryList(ledgerPageSql(range, page));
    result.error = dbConnection.getLastError();
    return result;
}

LedgerAmount ledgerAmount(std::string_view kindCode, std::string_view subject, double stored)
{
    if (kindCode == "yfk") return {std::fabs(stored), true};
    if (kindCode == "ysk") return {-std::fabs(stored), false};
    if (subject == "19") return {stored, true};
    return {-stored, false};
}

std::vector<std::vector<std::string>> ledgerRows(const LedgerPage& page)
{
    std::vector<std::vector<std::string>> rows;
    double balance = page.pageStart;
    for (const RecordRow& r : page.rows) {
        const LedgerAmount amount = ledgerAmount(r.view("KMC"), r.view("ZHID"), readNumber(r.view("JE")));
        balance += amount.value;
        const std::string remark = r.get("BZ").empty() && isOpeningRow(r) ? "期初" : r.get("BZ");
        rows.push_back({r.get("RQ").substr(0, 10), r.get("BH"), remark, r.get("YGMC"), amount.increase ? twoDecimalText(amount.value) : std::string(),
                        amount.increase ? std::string() : twoDecimalText(amount.value), twoDecimalText(balance), r.get("DJID")});
    }
    return rows;
}

RepairResult repairPartnerBalance(const std::string& partnerId)
{
    RepairResult result;
    result.error = runUnderWriteLock([&] {
        const RecordRow partner = documentTables.queryRow(" select * from khsj where ID =" + quoteSql(partnerId));
        if (partner.getId() <= 0) return std::string();
        result.storedBalance = partner.get("YE");
        double total = 0;
        for (const RecordRow& posting : documentTables.queryList(" select * from djfygl where (ZHID = '101' or ZHID = '19') and DWID =" +
                                                                 quoteSql(partnerId))) {
            if (posting.view("ZHID") == "19") total += readNumber(posting.view("JE"));
            if (posting.view("ZHID") == "101") total -= readNumber(posting.view("JE"));
        }
        result.postingsTotal = twoDecimalText(total);
        // A stored balance is right only when it is the postings' total in cents: one that is off
        // by a floating residue is rewritten too.
        if (readNumber(result.storedBalance) == roundMoney(total)) {
            result.outcome = "此单位数据正确不需要更新。";
            return std::string();
        }
        const std::string failed = masterTables.updateCustomersWhere("YE=" + quoteSql(result.postingsTotal) + " where ID=" + quoteSql(partnerId));
        if (!failed.empty()) return failed;
        result.outcome = "此单位余额数据不正确已更新并成功！";
        return std::string();
    });
    if (!result.error.empty()) result.outcome.clear();
    return result;
}

}  // namespace receivables
