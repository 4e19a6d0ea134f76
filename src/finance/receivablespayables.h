#pragma once
// What the receivables and payables window works out without its controls: the partner list's
// condition and rows with their totals row, one page of a partner's ledger with its balances, and
// the check and repair of a partner's stored balance.
#include <string>
#include <string_view>
#include <vector>

#include "data/record.h"

namespace receivables {

// The balance filter's entries, by index.
enum BalanceFilter { kNotZero = 0, kReceivable = 1, kPayable = 2, kAll = 3 };

struct PartnerFilter {
    std::string partnerId;  // "" for all partners
    bool restrictToStore = false;
    std::string storeId;
    int balanceFilter = kNotZero;
    bool customers = false;      // 往来单位
    bool manufacturers = false;  // 品牌厂家
};
// The where condition of the partner list; the pieces behind the first follow without a blank.
std::string partnerCondition(const PartnerFilter& filter);
inline std::string partnerListSql(const std::string& condition) { return "select * from khsj where " + condition; }

// The grid rows of a page of partners, and the totals row (ID "-1") when there is any.
std::vector<std::vector<std::string>> partnerRows(const RecordList& partners);
inline constexpr int kPartnerColumns = 9;
inline constexpr const char* kTotalsRowId = "-1";

// The range of a ledger: the partner and the first and last day (yyyy-mm-dd), both included.
struct LedgerRange {
    std::string partnerId, from, to;
};
inline constexpr int kLedgerPageSize = 100;

// The statements of a ledger page, by the posting's own date, in date then posting order: the
// postings of the page with their document number and employee; the balance before the range, the
// balance before the page and the count of the range, one row.
std::string ledgerPageSql(const LedgerRange& range, int page);
std::string ledgerFiguresSql(const LedgerRange& range, int page);

struct LedgerPage {
    double before = 0;     // the balance before the range
    double pageStart = 0;  // before plus the range's rows ahead of the page
    long long total = 0;   // postings in the range
    RecordList rows;
    std::string error;     // the failed read's text
};
LedgerPage readLedgerPage(const LedgerRange& range, int page);
// What a posting adds to the ledger's balance and under which column, by the document kind's code
// first: a payment raises the balance and a receipt lowers it whatever the sign stored, any other
// posting goes by its subject (19 up, 101 down).
struct LedgerAmount {
    double value = 0;
    bool increase = false;  // 增加金额, else 减少金额
};
LedgerAmount ledgerAmount(std::string_view kindCode, std::string_view subject, double stored);
// The ledger grid's rows: date, number, remark, employee, increase, decrease, balance, document;
// the opening row's remark reads 期初.
std::vector<std::vector<std::string>> ledgerRows(const LedgerPage& page);
// Checks the partner's stored balance against its postings and rewrites it when they differ, in
// one write transaction: "" with nothing done when the partner is gone, else the outcome line
// ("此单位数据正确不需要更新。" or "此单位余额数据不正确已更新并成功！"). A failure is in error
// and nothing is written.
struct RepairResult {
    std::string storedBalance, postingsTotal, outcome, error;
};
RepairResult repairPartnerBalance(const std::string& partnerId);

}  // namespace receivables
