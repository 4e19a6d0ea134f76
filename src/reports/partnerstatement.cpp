/*
 * Builds the SQL of a partner's statement and turns its fetched rows into grid cells with a
 * running balance. The statements share one document filter, so the opening balance and the rows
 * speak of the same documents. A caller starts from the opening, adds what movedBeforeStatement
 * finds for the rows ahead of the page, then passes the balance through listedRow row by row. The
 * globals keep the statement and its balances between page turns.
 */
#include "reports/partnerstatement.h"

#include "common/money.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "reports/cashflow.h"

PageQuery partnerStatementQuery;
std::string partnerStatementBalance;
std::string partnerStatementOpening;

namespace partnerstatement {

namespace {

// The LEFT JOIN keeps a document without payment lines as one row; a document with three lines
// gives three rows.
constexpr const char* kStatementFrom =
    " from wxsj LEFT JOIN sfkmx ON sfkmx.DJID = CAST(wxsj.ID AS TEXT) JOIN klb ON wxsj.KID = klb.ID JOIN khsj ON khsj.ID = wxsj.DWID";
constexpr const char* kStatementHeaders = " from wxsj JOIN klb ON wxsj.KID = klb.ID JOIN khsj ON khsj.ID = wxsj.DWID";
constexpr const char* kStatementPayments =
    " from wxsj JOIN sfkmx ON sfkmx.DJID = CAST(wxsj.ID AS TEXT) JOIN klb ON wxsj.KID = klb.ID JOIN khsj ON khsj.ID = wxsj.DWID";

// Begins with " and ", so it must follow a date condition. A partnerId of 0 or less drops the
// partner test and takes in all partners.
std::string statementDocumentFilter(long long partnerId, std::string_view storeScope)
{
    std::string c = " and wxsj.SH ='3' and wxsj.KID<>'4' and wxsj.KID<>'5'";
    if (partnerId > 0) {
        const std::string p = quoteSql(std::to_string(partnerId));
        c += " and (wxsj.DWID=" + p + " OR wxsj.JSDWID=" + p + ")";
    }
    return c + std::string(storeScope);
}


}  // namespace

std::string condition(std::string_view from, std::string_view to, long long partnerId, std::string_view storeScope)
{
    return "wxsj.RQ>=" + quoteSql(from) + " and wxsj.RQ<=" + quoteSql(to) + statementDocumentFilter(partnerId, storeScope);
}

std::string rowsStatement(std::string_view from, std::string_view to, long long partnerId, std::string_view storeScope)
{
    return std::string("SELECT wxsj.HJJE as hjje,wxsj.BCJS,wxsj.YHJE,wxsj.ID as id,khsj.ID AS khsjid,khsj.BH AS khsjbh,khsj.MC AS khsjmc,"
                       "wxsj.RQ AS wxsjrq,wxsj.BH,klb.ID AS klbid,klb.MC AS klbmc,sfkmx.JE as je,wxsj.BZ,"
                       "(sfkmx.ID is null or sfkmx.ID = (select min(s.ID) from sfkmx s where s.DJID = CAST(wxsj.ID AS TEXT))) as first") +
           kStatementFrom + " WHERE " + condition(from, to, partnerId, storeScope) + " ORDER BY wxsj.RQ,wxsj.ID,sfkmx.ID";
}

std::string countStatement(std::string_view from, std::string_view to, long long partnerId, std::string_view storeScope)
{
    return std::string("select count(*) as count") + kStatementFrom + " WHERE " + condition(from, to, partnerId, storeScope);
}

std::string openingStatement(std::string_view from, long long partnerId, std::string_view storeScope)
{
    const std::string where = " WHERE wxsj.RQ<" + quoteSql(from) + statementDocumentFilter(partnerId, storeScope);
    // Amounts and payments are summed apart, since a joined sum would count an amount of 100 with
    // two payment lines as 200. SQLite's total() answers 0 and not null when no row matches.
    return std::string("select (select total(wxsj.HJJE)") + kStatementHeaders + where + ") - (select total(sfkmx.JE)" + kStatementPayments + where +
           ") as ye";
}

std::string movedBeforeStatement(const std::string& rowsSql, int offset)
{
    // The limit is appended to the rows' own ORDER BY, so rowsSql must not carry a limit already.
    // For an amount of 90 paid by lines of 40 and 20, offset 1 gives 50 and offset 2 gives 30.
    return "select total(case when r.first then ifnull(r.hjje,0) else 0 end - ifnull(r.je,0)) as moved from (" + rowsSql +
           " limit " + std::to_string(offset) + ") r";
}

// The amount shown is before discount, but the balance moves by the net: hjje 90 and YHJE 10 show
// 100 and add 90, then a je of 40 leaves 50 more than before. This has to match
// movedBeforeStatement, or a later page would not continue where the page before it ended.
ListedRow listedRow(const RecordRow& row, double balance)
{
    ListedRow out;
    out.cells.assign(kColumns, std::string());
    out.cells[1] = row.get("khsjbh");
    out.cells[2] = row.get("khsjmc");
    out.cells[5] = row.get("wxsjrq");
    out.cells[6] = row.get("klbmc");
    out.cells[7] = row.get("BH");
    const double discount = readNumber(row.get("YHJE"));
    const double amount = readNumber(row.get("hjje")) + discount;
    out.cells[8] = moneyNumber(amount);
    out.cells[9] = cashflow::plainAmount(row.get("je"));
    out.cells[10] = cashflow::plainAmount(row.get("YHJE"));
    if (readNumber(row.get("first")) > 0) balance += amount - discount;
    balance -= readNumber(row.get("je"));
    out.cells[kBalanceColumn] = twoDecimalText(balance);
    out.cells[12] = row.get("BZ");
    out.cells[13] = row.get("id");
    out.balance = balance;
    return out;
}

// Both layouts end in a zero-width id column, which the window reads to open a row's document.
// Widths and captions must keep equal length and order, and the shorter layout must match the cell
// indexes in listedRow.
void gridColumns(bool goodsDetail, std::vector<int>& widths, std::vector<std::string>& captions)
{
    if (goodsDetail) {
        widths = {40, 100, 100, 60, 40, 100, 80, 150, 100, 100, 60, 60, 70, 100, 80, 100, 200, 0};
        captions = {"行号", "单位编号", "单位名称", "单位电话", "经手人", "日期", "单据类型", "单据编号", "商品编号",
                    "商品名称", "商品单位", "数量", "单价", "金额", "款项", "余额", "备注", "id"};
        return;
    }
    widths = {40, 110, 160, 120, 60, 100, 80, 150, 100, 100, 80, 80, 200, 0};
    captions = {"行号", "单位编号", "单位名称", "单位电话", "经手人", "日期", "单据类型", "单据编号",
                "金额", "款项", "优惠", "余额", "备注", "id"};
}

}  // namespace partnerstatement
