/*
 * Builds the SQL text for one run of the reconciliation and turns its records into grid texts. A
 * caller puts the statement into the shared page query, then passes each record of a page to
 * orderCells for display and to orderAmounts for summing, and closes with totalCells. Cell
 * positions have to agree with kColumns and kFirstAmountColumn.
 */
#include "reports/repairreceipts.h"

#include "common/money.h"
#include "data/datedkind.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/gbktext.h"
#include "reports/cashflow.h"
#include "reports/reportparts.h"

#include <initializer_list>

PageQuery repairReceiptsQuery;

namespace repairreceipts {

namespace {
// orderCells, orderAmounts and totalCells share this order: sums[1] is BCJS and lands in cell 6 +
// 1 = 7.
constexpr const char* kReceiptsAmountFields[] = {"CJHJ", "BCJS", "YHHJ", "YHJS"};
}

namespace {

std::string receiptsWhere(std::string_view column, std::string_view from, std::string_view to, std::string_view storeCondition,
                    std::string_view orderType)
{
    const std::string d = "wxsj." + std::string(column);
    // The store condition is appended as it stands, so it must be empty or begin with " and ".
    std::string where = " where " + d + ">=" + quoteSql(from) + " and " + d + "<=" + quoteSql(to) + " and " + datedkind::kindIs(column, "1") +
                        std::string(storeCondition);
    const std::string type = platform::trimBlanks(orderType);
    where += andContaining("wxsj.DJLX", type);
    return where;
}

}  // namespace

std::string statement(std::string_view column, std::string_view from, std::string_view to, std::string_view storeCondition,
                      std::string_view orderType)
{
    // 保外收款 is all the customer paid against the order: what was taken on the order itself and the
    // receipts settled against it later (the manufacturer's settlement lines are JSLB 1).
    static const std::string later =
        "(select total(s.JE) from sfkmx s where s.SFKDID = CAST(wxsj.ID AS TEXT) and s.DJID <> CAST(wxsj.ID AS TEXT) and "
        "ifnull(s.JSLB,'') <> '1')";
    // total() gives 0 when no receipt matches, so such an order keeps its YHJS as stored, null
    // included; a YHJS of 100 with later receipts of 50 reads 150. The ID settles the order of
    // equal dates, which keeps rows from moving between pages.
    return "select ID,KID,DJLX,BH,RQ,WGRQ,KHXM,CJHJ,BCJS,YHHJ,case when " + later + " <> 0 then ifnull(YHJS,0) + " + later +
           " else YHJS end as YHJS,BZ from wxsj" + receiptsWhere(column, from, to, storeCondition, orderType) +
           " order by wxsj." + std::string(column) + ",wxsj.ID";
}

std::vector<std::string> orderCells(const RecordRow& row, int n)
{
    // Built in place from views of the row: a page fills a hundred of these inside the wait window.
    std::vector<std::string> cells;
    cells.reserve(kColumns);
    cells.push_back(std::to_string(n));
    for (const char* name : {"DJLX", "BH", "RQ", "WGRQ", "KHXM"}) cells.emplace_back(row.view(name));
    for (const char* name : kReceiptsAmountFields) cells.push_back(cashflow::plainAmount(row.view(name)));
    cells.emplace_back(row.view("BZ"));
    // The key goes into the last cell, from which a row finds its order again.
    cells.push_back(reports::rowKey(row.view("ID"), row.view("KID")));
    return cells;
}

std::array<double, 4> orderAmounts(const RecordRow& row)
{
    std::array<double, 4> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = readNumber(row.view(kReceiptsAmountFields[i]));
    return out;
}

std::vector<std::string> totalCells(const std::array<double, 4>& sums)
{
    std::vector<std::string> cells(kColumns);
    cells[1] = "合计";
    for (std::size_t i = 0; i < sums.size(); ++i) cells[kFirstAmountColumn + i] = twoDecimalText(sums[i]);
    return cells;
}

}  // namespace repairreceipts
