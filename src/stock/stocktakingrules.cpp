/*
 * Builds the SQL and the guarded writes behind counting a warehouse. A sheet row in kctz opens a
 * count, lines in kctzmx hold the counted parts, and the open lines later become the rows of an
 * adjustment. ZDYGID carries the state: '0' is open, '3' a sheet cleared by a restart, '1' a line
 * taken into an adjustment. Since the operator decides on data read earlier, the writes to sheets
 * and lines check again that it still stands. Failures come back as text, and an empty string
 * means success.
 */
#include "stock/stocktakingrules.h"

#include "common/dates.h"
#include "common/listwindow/storefilter.h"
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/sqlbuilder.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "data/writeguard.h"
#include "data/tolerance.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>

std::string stocktakingSheetNo;
int stocktakingBusy = 0;

namespace {

// A value within kTolerance of zero becomes a plain "0", so a leftover of floating point
// subtraction never shows as a tiny difference or as "-0". Other values keep up to ten significant
// digits without trailing zeros.
std::string numberText(double value)
{
    if (std::fabs(value) < kTolerance) return "0";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    return buffer;
}

}  // namespace

// The seconds of the minute are appended to the formatted date. Nothing here checks that the
// number is unused; the guarded writes find a sheet by its ID and not by this number.
std::string stocktakingSheetNumber(platform::DateTime now)
{
    return formatDate(now, 3) + "-" + std::to_string(platform::splitDateTime(now).second);
}

// Takes the digits the sheet number starts with, so "2024-05-01-7" gives "2024" and a number that
// starts with no digit gives "0".
std::string sheetYearText(const std::string& sheetNo)
{
    std::size_t n = 0;
    while (n < sheetNo.size() && std::isdigit(static_cast<unsigned char>(sheetNo[n]))) ++n;
    const std::string digits = sheetNo.substr(0, n);
    // The cut to 15 digits keeps std::stoll within range, and the empty case is handled first
    // because std::stoll throws on an empty string.
    const long long year = digits.empty() ? 0 : std::stoll(digits.substr(0, 15));
    return std::to_string(year < 0 ? 0 : year);
}

std::string uncountedListStatement(const std::string& warehouseId, const std::string& search)
{
    const std::string id = quoteSql(warehouseId);
    const std::string like = likeContaining(search);
    // Parts without a count line are found by the left join to kctzmx and the final "is null". The
    // warehouse conditions must stay in the join clauses: moved to the where clause they would
    // drop the very parts wanted here, or those without a pjkc row. ZDYGID is not tested, so a
    // line already taken into an adjustment also keeps its part off this list. The parentheses
    // around the or terms keep the null test applied to each of them.
    return " select pjsj.ID,pjkc.*,pjsj.BH,pjsj.PJCB,pjsj.MC,pjsj.XH from ((pjsj left join kctzmx on pjsj.id=kctzmx.pjid AND kctzmx.KFID = " +
           id + ") left join pjkc on pjsj.ID=pjkc.PJID and pjkc.KFID=" + id + ")  where (pjsj.BH like " + like + " or MC like " + like +
           " or PJCB like " + like + " or XH like " + like + ") AND kctzmx.KFID is null ";
}

namespace {

// Shared by the counted list and the adjustment, so both select the same open lines. extraColumns
// is pasted in as it stands and must end with a comma when not empty. The text ends inside the
// where clause, which lets a caller append an order by. DJ of a count line holds the book
// quantity, hence the alias Qty.
std::string countedLinesSelect(const std::string& warehouseId, const std::string& extraColumns)
{
    return " select pjsj.*," + extraColumns +
           "kctzmx.DJ AS Qty,kctzmx.SL ,kctzmx.JE  from (pjsj join kctzmx on pjsj.id=kctzmx.pjid)  WHERE ZDYGID ='0' and kctzmx.KFID = " +
           quoteSql(warehouseId);
}

}  // namespace

std::string countedListStatement(const std::string& warehouseId) { return countedLinesSelect(warehouseId, ""); }

// Hands the new row's ID back through sheetId and returns the error text. On failure sheetId is
// emptied, so a caller cannot go on counting into a sheet that was not stored.
std::string insertStocktakingSheet(const std::string& sheetNo, const std::string& date, const std::string& warehouseId,
                                   const std::string& storeId, const std::string& operatorName, const std::string& nowText,
                                   std::string& sheetId)
{
    sheetId = documentTables.insertStockCheckFields("BH=" + quoteSql(sheetNo) + ",RQ=" + quoteSql(date) +
                                                    ",KFID=" + quoteSql(warehouseId) + ",PJID='',SL='0',MDID=" + quoteSql(storeId) +
                                                    ",ZDYG=" + quoteSql(operatorName) + ",ZDRQ=" + quoteSql(nowText) + ",ZDYGID='0';");
    std::string failure = genericTables.getLastError();
    if (!failure.empty()) sheetId.clear();
    return failure;
}

namespace {

// The sheet start's refusals of the warehouse as it stands now; "" when it may be counted.
std::string countedWarehouseRefusal(const std::string& warehouseId)
{
    if (std::string refused = warehousesRefusal({{"盘点仓库", warehouseId}}); !refused.empty()) return refused;
    const RecordList rows = genericTables.queryList("select MC, SX1, SX2 from kfsj where ID = " + quoteSql(warehouseId));
    if (std::string failure = genericTables.getLastError(); !failure.empty()) return failure;
    if (rows.count() == 0) return {};
    const RecordRow& warehouse = rows.at(1);
    // Both marks must read as zero for the warehouse to be countable; one that is not zero is
    // enough to refuse it.
    if (readNumber(warehouse.get("SX1")) == 0 && readNumber(warehouse.get("SX2")) == 0) return {};
    return "【盘点仓库】 仓库“" + warehouse.get("MC") + "”已不是公司良品库，不能盘点，请重新选择！";
}

}  // namespace

// Continues the sheet the operator was shown or opens a new one, deciding under the write lock so
// that the checks and the insert belong together. A refusal comes back with neither ID nor number,
// a failed insert with the number but no ID, a success with both and no message.
StartedSheet startStocktakingSheet(const StocktakingStart& read, bool continueNewest, const std::string& storeId,
                                   const std::string& operatorName, platform::DateTime now)
{
    StartedSheet started;
    const std::string result = runUnderWriteLock([&]() -> std::string {
        started.refusal = countedWarehouseRefusal(read.warehouseId);
        if (!started.refusal.empty()) return started.refusal;
        const RecordList newest = genericTables.queryList("select ID, BH, ZDYGID from kctz where KFID = " + quoteSql(read.warehouseId) +
                                                          " and RQ = " + quoteSql(read.date) + " order by ID desc limit 1");
        if (std::string failure = genericTables.getLastError(); !failure.empty()) return failure;
        // An empty row stands in when the warehouse has no sheet on that date; the getId() test
        // further down relies on this.
        const RecordRow standing = newest.count() > 0 ? newest.at(1) : RecordRow();
        const std::string name = genericTables.lookupValue("kfsj", "MC", "ID = " + quoteSql(read.warehouseId));
        const std::string field = "【盘点仓库】 仓库“" + name + "”";
        if (continueNewest) {
            const RecordList sheet = genericTables.queryList("select BH, ZDYGID from kctz where ID = " + quoteSql(read.newestId));
            if (std::string failure = genericTables.getLastError(); !failure.empty()) return failure;
            // The sheet shown to the operator may have been cleared or removed since, so it is
            // read again by its ID before counting goes on in it.
            if (sheet.count() == 0 || sheet.at(1).get("ZDYGID") != "0") {
                started.refusal = field + "的上次盘点已被其他工作站重新盘点或删除，请重新按[确定]开始盘点。";
                return started.refusal;
            }
            started.sheetId = read.newestId;
            started.sheetNo = sheet.at(1).get("BH");
            return {};
        }
        // Refuses only an open sheet the operator has not seen. If newestId was 12 and an open
        // sheet 13 now stands, the start is refused; if 12 is still the newest, the operator knew
        // of it and a new sheet is inserted.
        if (standing.getId() > 0 && standing.get("ZDYGID") == "0" && standing.get("ID") != read.newestId) {
            started.refusal = field + "在" + read.date + "的盘点（盘点单 " + standing.get("BH") +
                              "）已由其他工作站开始，请重新按[确定]，继续那次盘点。";
            return started.refusal;
        }
        started.sheetNo = stocktakingSheetNumber(now);
        started.insertFailure = insertStocktakingSheet(started.sheetNo, read.date, read.warehouseId, storeId, operatorName,
                                                       formatDate(now, 3), started.sheetId);
        return started.insertFailure;
    });
    // The lock or a read failed: nothing to count into.
    if (!result.empty() && started.refusal.empty() && started.insertFailure.empty()) started.refusal = result;
    // The number and ID may already be filled in when the lock itself reports an error, so they
    // are wiped here rather than trusted to be empty.
    if (!started.refusal.empty()) {
        started.sheetId.clear();
        started.sheetNo.clear();
    }
    if (!started.insertFailure.empty()) started.sheetId.clear();
    return started;
}

// Clears the warehouse's count as a whole or not at all. Each sheet shown must still be open and
// belong to the warehouse, and one that changed stops everything. An open sheet that was not shown
// stops it too, because the update and delete go by warehouse and would wipe counts the operator
// never saw.
std::string restartStocktakingSheets(const std::string& warehouseId, const RecordList& shownOpen)
{
    const std::string id = quoteSql(warehouseId);
    std::vector<GuardedRow> sheets;
    std::set<std::string> shownIds;
    for (const RecordRow& sheet : shownOpen) {
        sheets.push_back({"kctz", "ID", sheet.get("ID"), {{"ZDYGID", "0"}, {"KFID", warehouseId}}, sheet.get("BH"), false, "盘点单"});
        shownIds.insert(sheet.get("ID"));
    }
    const GuardOutcome outcome = writeGuarded(sheets, OnChanged::StopWhole, [&](const std::vector<RereadRow>&, std::vector<std::string>& statements) {
        const RecordList open = dbConnection.query("select ID, BH from kctz where ZDYGID='0' and KFID = " + id);
        if (std::string failed = dbConnection.getLastError(); !failed.empty()) return failed;
        std::vector<std::string> unseen;
        for (const RecordRow& sheet : open)
            if (!shownIds.contains(sheet.get("ID"))) unseen.push_back("盘点单 " + sheet.get("BH"));
        if (!unseen.empty()) {
            const std::string name = genericTables.lookupValue("kfsj", "MC", "ID = " + id);
            return "【盘点仓库】 仓库“" + name + "”的盘点（" + namesOnce(unseen) + "）已由其他工作站开始，本次没有清除任何盘点数据。";
        }
        // The delete does not look at ZDYGID, so lines already taken into an adjustment go as
        // well. That is what returns their parts to the uncounted list and lets
        // adjustmentMadeMessage come back empty.
        statements = {"update kctz set ZDYGID='3' where ZDYGID='0' and KFID = " + id,
                      "delete from kctzmx where KFID = " + id + " and PJID <> ''"};
        return std::string();
    });
    return outcome.message();
}

namespace {

// The sheet as the start left it: open, of the warehouse.
GuardedRow openSheet(const CountInProgress& count)
{
    return {"kctz", "ID", count.sheetId, {{"ZDYGID", "0"}, {"KFID", count.warehouseId}}, count.sheetNo, false, "盘点单"};
}

}  // namespace

CountedLinesOutcome writeCountedLines(const std::vector<CountedLine>& lines, const CountInProgress& count,
                                      const std::string& date, const std::string& storeId)
{
    CountedLinesOutcome outcome;
    GuardOutcome leftOut;  // names the parts counted elsewhere
    leftOut.what = "配件";
    const GuardOutcome sheet = writeGuarded(
        {openSheet(count)}, OnChanged::StopWhole, [&](const std::vector<RereadRow>&, std::vector<std::string>& statements) {
            // Every open line of the warehouse in one read, whatever the number of lines given.
            std::set<std::string> counted;
            for (const RecordRow& line : dbConnection.query("select PJID from kctzmx where KFID = " + quoteSql(count.warehouseId) +
                                                            " and ZDYGID = '0'"))
                counted.insert(line.get("PJID"));
            if (std::string failed = dbConnection.getLastError(); !failed.empty()) return failed;
            const std::string year = quoteSql(sheetYearText(count.sheetNo));
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const CountedLine& line = lines[i];
                // The set starts with the parts already counted and grows with each accepted line,
                // so it also catches a part given twice. With part 7 counted before and lines for
                // 5, 7 and 5, only index 0 is written and the other two are reported.
                if (!counted.insert(line.partId).second) {
                    leftOut.changedNames.push_back(line.partCode);
                    continue;
                }
                // DWID holds the part's own ID while the line is open; markCountedLinesAdjusted
                // later replaces it with the adjustment's reference.
                statements.push_back(
                    "insert into kctzmx " +
                    sqlBuilder.buildValues("BH=" + year + ",RQ=" + quoteSql(date) + ",KFID=" + quoteSql(count.warehouseId) +
                                           ",DJ=" + quoteSql(line.bookQuantity) + ",SL=" + quoteSql(line.countedQuantity) +
                                           ",JE=" + quoteSql(line.difference) + ",MDID=" + quoteSql(storeId) +
                                           ",PJID=" + quoteSql(line.partId) + ",ZDYGID='0',DWID=" + quoteSql(line.partId) + ";"));
                outcome.written.push_back(i);
            }
            return std::string();
        });
    // The indexes were collected while the statements were being built, before they ran, so they
    // mean nothing if the guard did not write.
    if (!sheet.written) outcome.written.clear();
    outcome.message = !sheet.message().empty() ? sheet.message() : leftOut.changedMessage();
    return outcome;
}

// Needs the sheet to be open still and removes open lines only, so a line already taken into an
// adjustment stays.
std::string deleteCountedLines(const std::string& partId, const CountInProgress& count)
{
    return writeGuarded({openSheet(count)}, {"delete from kctzmx where PJID = " + quoteSql(partId) + " and KFID = " +
                                             quoteSql(count.warehouseId) + " and ZDYGID = '0'"})
        .message();
}

// Counted minus book: 12 counted against 15 on the books gives "-3", a shortage, and a surplus is
// positive.
std::string countDifference(const std::string& counted, const std::string& book)
{
    return numberText(readNumber(counted) - readNumber(book));
}

// Falls through StockPrice, XSJ and JHJ to the first usable value and returns its text unchanged;
// with 0, 0 and 8.5 the result is "8.5". StockPrice must be positive, while the other two only
// have to differ from zero. The closing "1" keeps a line from having no price.
std::string adjustmentUnitPrice(const RecordRow& part)
{
    // The audit moves the goods and the inventory account at the warehouse's own cost: shown so.
    if (readNumber(part.get("StockPrice")) > kTolerance) return part.get("StockPrice");
    if (std::fabs(readNumber(part.get("XSJ"))) > kTolerance) return part.get("XSJ");
    if (std::fabs(readNumber(part.get("JHJ"))) > kTolerance) return part.get("JHJ");
    return "1";
}

// Turns the open count lines into document rows, in the order they were counted in. The row's ID
// is the part's, so the line's own ID travels as CountLineID. When sources is given, one guard row
// per line is appended for markCountedLinesAdjusted to check at the save. Lines without a
// difference are included too.
RecordList adjustmentLines(const std::string& warehouseId, std::vector<GuardedRow>* sources)
{
    // One join over the warehouse's lines: no list of part IDs, so no expression grows with the count.
    RecordList lines = documentTables.queryList(countedLinesSelect(warehouseId, "kctzmx.ID AS CountLineID,(select pjkc.Price from pjkc where pjkc.PJID = pjsj.ID and "
                                                    "pjkc.KFID = kctzmx.KFID limit 1) AS StockPrice,") + " order by kctzmx.ID");
    RecordList out;
    for (RecordRow part : lines) {
        if (sources)
            sources->push_back({"kctzmx", "ID", part.get("CountLineID"),
                                {{"ZDYGID", "0"}, {"KFID", warehouseId}, {"PJID", std::to_string(part.getId())},
                                 {"DJ", part.get("Qty"), true}, {"SL", part.get("SL"), true}},
                                part.get("BH"), true, "配件"});
        // From here SL is the difference and DJ the unit price, no longer the counted and book
        // quantities. The guard row must be filled before this, as it has to hold the values
        // stored in kctzmx.
        part.set("SL", countDifference(part.get("SL"), part.get("Qty")));
        part.set("DJ", adjustmentUnitPrice(part));
        out.add(part);
    }
    return out;
}

namespace {

constexpr std::size_t kLinesPerStatement = 500;

// The IDs of the lines as quoted lists, a few hundred to a list.
std::vector<std::string> idLists(const std::vector<std::string>& ids)
{
    // 1200 IDs give lists of 500, 500 and 200. No IDs give no list, so an empty "in ()" is never
    // built.
    std::vector<std::string> lists;
    for (std::size_t from = 0; from < ids.size(); from += kLinesPerStatement) {
        std::string list;
        for (std::size_t k = from; k < std::min(ids.size(), from + kLinesPerStatement); ++k)
            list += (list.empty() ? "" : ",") + quoteSql(ids[k]);
        lists.push_back(std::move(list));
    }
    return lists;
}

// "" or the refusal naming the adjustments that took the counted lines the condition selects.
std::string adjustmentsNamed(const std::string& condition, std::string& failure)
{
    // The test for '1' matters because DWID of an open line is a part ID, which could match an
    // unrelated wxsj row. One adjustment takes many lines, hence the distinct. A caller has to
    // look at failure first, since an empty result also comes back when the query failed.
    const RecordList made = dbConnection.query("select distinct wxsj.BH from kctzmx join wxsj on wxsj.ID = kctzmx.DWID"
                                               " where kctzmx.ZDYGID = '1' and " + condition + " order by wxsj.ID");
    failure = dbConnection.getLastError();
    std::string names;
    for (const RecordRow& row : made) names += (names.empty() ? "" : "，") + row.get("BH");
    return names.empty() ? std::string() : "盘点盈亏已生成盘点调整单[" + names + "]，不能重复生成！";
}

}  // namespace

// Only adds update statements for the caller to run with the save. Lines are first narrowed to the
// parts still in the saved document, then read again; a single changed or missing line refuses the
// adjustment and adds nothing.
std::string markCountedLinesAdjusted(const std::vector<GuardedRow>& generated, const std::string& reference,
                                     const RecordList& saved, std::vector<std::string>& statements)
{
    // A line taken out of the document before its save is no part of the adjustment.
    const auto partKey = [](const std::string& id) { return numberText(readNumber(id)); };
    std::set<std::string> carried;
    for (const RecordRow& line : saved) carried.insert(partKey(line.get("PJID")));
    std::vector<GuardedRow> sources;
    for (const GuardedRow& row : generated)
        for (const ReliedValue& value : row.relied)
            if (value.column == "PJID" && carried.count(partKey(value.shown))) sources.push_back(row);
    std::string failure;
    const std::vector<RereadRow> reread = rereadRows(sources, failure);
    if (!failure.empty()) return failure;
    std::vector<std::string> ids, changed;
    GuardOutcome outcome;
    outcome.what = "配件";
    outcome.given = sources.size();
    for (const RereadRow& row : reread) {
        ids.push_back(sources[row.index].id);
        if (row.fate == RowFate::Holds) continue;
        changed.push_back(sources[row.index].id);
        outcome.changed.push_back(row.index);
        outcome.changedNames.push_back(sources[row.index].name);
        outcome.changedGone.push_back(row.fate == RowFate::Gone);
    }
    if (!changed.empty()) {
        // Looks first for an adjustment that already took the changed lines, since naming that
        // document tells the operator more than the general message about changed parts.
        for (const std::string& list : idLists(changed)) {
            std::string named = adjustmentsNamed("kctzmx.ID in (" + list + ")", failure);
            if (!failure.empty()) return failure;
            if (!named.empty()) return named;
        }
        return outcome.changedMessage();
    }
    // Reached only when every line still holds. Storing the reference in DWID is what later lets
    // adjustmentsNamed find the document.
    for (const std::string& list : idLists(ids))
        statements.push_back("update kctzmx set ZDYGID = '1', DWID = " + quoteSql(reference) + " where ZDYGID = '0' and ID in (" + list + ")");
    return {};
}

// One line of the warehouse already taken into an adjustment is enough for a message, whichever
// sheet it was counted under. A failed read returns its error text, so an empty result means that
// none was found.
std::string adjustmentMadeMessage(const std::string& warehouseId)
{
    std::string failure;
    std::string named = adjustmentsNamed("kctzmx.KFID = " + quoteSql(warehouseId), failure);
    return failure.empty() ? named : failure;
}
