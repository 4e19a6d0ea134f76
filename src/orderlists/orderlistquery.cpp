#include "orderlists/orderlistquery.h"

#include "common/dates.h"
#include "common/listwindow/storefilter.h"
#include "common/money.h"
#include "data/datedkind.h"
#include "data/dbconnection.h"
#include "data/generictables.h"
#include "data/searchindex.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "data/valuesearch.h"
#include "platform/gbktext.h"
#include "workorders/workorderfees.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orderlists {

namespace {

std::string likeAnywhere(const std::string& text) { return likeContaining(text); }

std::string trimmed(const std::string& text) { return platform::trimBlanks(text); }

}  // namespace

bool isOrderColumn(const std::string& name)
{
    static std::set<std::string> columns;
    if (columns.empty()) {
        const RecordList rows = genericTables.queryList("select upper(name) as name from pragma_table_info('wxsj')");
        for (long long i = 1; i <= rows.count(); ++i) columns.insert(rows.at(i).get("name"));
    }
    return columns.count(platform::upperAsciiGbk(name)) != 0;
}

std::string dateColumnOf(const std::string& setting)
{
    static const char* const offered[] = {"PGRQ", "WGRQ", "FJRQ", "GJRQ", "YYRQ", "QJRQ", "WXYGH", "SHRQ"};
    const std::string upper = platform::upperAsciiGbk(setting);
    for (const char* name : offered)
        if (upper == name) return setting;
    return "RQ";
}

bool isHeaderCoveredKey(const std::string& key)
{
    return key == "RQ" || key == "PGRQ" || key == "WGRQ" || key == "FJRQ" || key == "HHZT";
}

std::string listColumnName(const std::string& key) { return key == "DWID" ? "KHXM" : key; }

namespace {

// One condition of the search header: its LIKE, and the select of its candidates' IDs where an
// index serves it.
struct SearchTerm {
    std::string like;
    std::string ids;
    // Where one box of few values alone picked the candidates: its column and the select of the values matched.
    std::string valueColumn;
    std::string values;
};

// The search header's conditions: the same for the page and its count, found once for both (each
// look at the substring index's notes is a read of the file of its own).
struct Searched {
    std::vector<SearchTerm> terms;
    bool byValues = false;            // a column's values picked some of the candidates
    mutable std::optional<bool> few;  // fewCandidates, asked once for the page and the count
    mutable std::optional<bool> dense;  // oftenAmongTheNewest, asked once for the page
    bool narrowed() const
    {
        return std::any_of(terms.begin(), terms.end(), [](const SearchTerm& t) { return !t.ids.empty(); });
    }
};

// The term of the fragment in the columns, its candidates taken through the substring index for
// the columns it keys and each few-valued column's own index; none where a column has neither or
// one cannot serve this fragment (the LIKE then reads every order).
SearchTerm termOf(const std::vector<std::string>& columns, const std::string& fragment, const std::string& like, Searched& s)
{
    // A search that reads the orders wakes the index's catching up all the same.
    auto readsTheOrders = [&like] {
        searchindex::catchUpInBackground();
        return SearchTerm{like, {}, {}, {}};
    };
    std::vector<std::string> keyed;
    std::vector<std::string> valued;
    for (const std::string& column : columns) {
        if (searchindex::isIndexedColumn(column))
            keyed.push_back(column);
        else if (valuesearch::isValueColumn(column))
            valued.push_back(column);
        else
            return readsTheOrders();
    }
    std::string ids;
    if (!keyed.empty() && (ids = searchindex::candidateIds(keyed, fragment)).empty()) return readsTheOrders();
    std::string values;
    for (const std::string& column : valued) {
        values = valuesearch::candidateValues(column, likeAnywhere(fragment));
        if (values.empty()) return readsTheOrders();
        ids += (ids.empty() ? "" : " union all ") + valuesearch::idsHolding(column, values);
    }
    s.byValues = s.byValues || !valued.empty();
    if (keyed.empty() && valued.size() == 1) return {like, ids, valued.front(), values};
    return {like, ids, {}, {}};
}

void searchConditions(const OrderListConditions& c, const ColumnCheck& isColumn, Searched& s)
{
    if (c.searchBoxShown) {
        if (!c.searchText.empty() && c.searchText != kSearchHint) {
            std::string any;
            std::vector<std::string> keys;
            for (const SearchField& f : c.searchFields) {
                const std::string key = listColumnName(f.key);
                if (!isColumn(key)) continue;
                any += (any.empty() ? "wxsj." : " or wxsj.") + key + " like " + likeAnywhere(c.searchText);
                if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
            }
            if (!any.empty()) s.terms.push_back(termOf(keys, c.searchText, "(" + any + ")", s));
        }
    } else {
        for (const SearchField& f : c.searchFields) {
            if (trimmed(f.text).empty()) continue;
            const std::string key = listColumnName(f.key);
            if (!isColumn(key)) continue;
            if (key == "GDDH")
                s.terms.push_back(termOf({"GDDH", "YDDH"}, f.text,
                                         "(GDDH like " + likeAnywhere(f.text) + " or YDDH like " + likeAnywhere(f.text) + ")", s));
            else if (key == "YGID")
                s.terms.push_back({"wxsj." + key + " like " + likeAnywhere(f.id), {}, {}, {}});
            else
                s.terms.push_back(termOf({key}, f.text, "wxsj." + key + " like " + likeAnywhere(f.text), s));
        }
    }
}

// Whether one of the fragments has few candidates. A common one (the area code of every number)
// with a ticked date range is counted faster through the dates' index than by reading each of its
// orders; the engine, knowing neither number, would let the candidates lead.
bool fewCandidates(const std::vector<SearchTerm>& terms)
{
    for (const SearchTerm& t : terms) {
        const std::string& ids = t.ids;
        if (ids.empty()) continue;
        const RecordList rows = genericTables.queryList("select count(*) as n from (" + ids + " limit " +
                                                        std::to_string(kCandidatesTheCountReads) + ")");
        if (rows.count() > 0 && readNumber(rows.at(1).get("n")) < kCandidatesTheCountReads) return true;
    }
    return false;
}

// Whether the date column has an index on the kind and it.
bool hasDatesIndex(const std::string& column)
{
    static const char* const indexed[] = {"RQ", "PGRQ", "WGRQ", "FJRQ", "GJRQ", "YYRQ", "QJRQ", "SHRQ", "WXYGH"};
    const std::string upper = platform::upperAsciiGbk(column);
    for (const char* name : indexed)
        if (upper == name) return true;
    return false;
}

// Whether the page reads the range through the dates' index and sorts it, rather than walking the
// orders newest first. The walk passes every order keyed above the range's newest (the kind's index
// of the keys holds no other documents) before it finds one, and reads on to the oldest order when
// the range holds less than a page; the
// index reads the range whole. So the index serves a range of few orders, or one the walk would
// reach only past many times its orders; today's walk stays for a wide range and for the newest
// days when they are full. One bounded read of the index alone counts the range and finds its
// newest key, named so that a file without the index (one that could not be given it) reads
// nothing and keeps the walk rather than reading every order here, before the wait sheet.
bool datesLeadThePage(const OrderListConditions& c, const std::string& column)
{
    if (!hasDatesIndex(column)) return false;
    std::string range;
    if (!c.startDate.empty()) range += " and " + column + ">= " + quoteSql(c.startDate);
    if (!c.endDate.empty()) range += " and " + column + "<= " + quoteSql(c.endDate + " 23:59");
    // The dates of every kind have their date-led index, the others one of the work orders'.
    const std::string index = (datedkind::ledByDate(column) ? "wxsj_" : "wxsj_kid_") + platform::lowerAsciiGbk(column);
    const std::string indexed = "select ID from wxsj indexed by " + index + " where KID ='1'" + range;
    std::string failure;
    // Short reads before the long one, the first two in one statement: a range of some orders is read
    // through the index whatever lies above it; one that holds the kind's newest order is walked, the
    // page found at once (the newest days); another range of few orders is read through the index.
    auto counted = [&](int bound) { return "(select count(*) from (" + indexed + " limit " + std::to_string(bound) + "))"; };
    const std::string some = std::to_string(kNewestDatedOrdersWalked);
    const std::vector<std::string> first = platform::splitGbkText(
        dbConnection.queryValueQuietly("select n || '|' || case when n < " + some +
                                           " then 0 else (select count(*) from wxsj where ID = (select max(ID) from wxsj where KID ='1')" +
                                           range + ") end from (select " + counted(kNewestDatedOrdersWalked) + " as n)",
                                       failure),
        '|');
    if (!failure.empty() || first.size() != 2) return false;
    if (readNumber(first[0]) < kNewestDatedOrdersWalked) return true;
    if (readNumber(first[1]) > 0) return false;
    const std::string few = dbConnection.queryValueQuietly("select " + counted(kFewDatedOrders), failure);
    if (!failure.empty() || few.empty()) return false;
    if (readNumber(few) < kFewDatedOrders) return true;
    const std::vector<std::string> read = platform::splitGbkText(
        dbConnection.queryValueQuietly("select count(*) || '|' || ifnull(max(ID), 0) from (" + indexed + " limit " +
                                           std::to_string(kDatedOrdersTheListSorts) + ")",
                                       failure),
        '|');
    if (!failure.empty() || read.size() != 2) return false;
    const double inRange = readNumber(read[0]);
    if (inRange >= kDatedOrdersTheListSorts) return false;
    const std::string top = dbConnection.queryValueQuietly("select ifnull(max(ID), 0) from wxsj where KID ='1'", failure);
    return failure.empty() && readNumber(top) - readNumber(read[1]) >= inRange * kWalkedRowsPerSortedOrder;
}

bool isDated(const OrderListConditions& c) { return c.dateBoxTicked && (!c.startDate.empty() || !c.endDate.empty()); }

// Whether the one box of few values searched holds its value often among the newest orders: the
// walk then finds the page within them. One bounded read of the newest work orders, newest first:
// the key of the kNewestOrdersProbed-th newest taken from the kind's index, so that the documents
// of the other kinds keyed above the orders (a shop's sales and purchases) do not count as orders
// that lack the value.
bool oftenAmongTheNewest(const Searched& s)
{
    if (s.terms.size() != 1 || s.terms.front().valueColumn.empty()) return false;
    if (!s.dense) {
        std::string failure;
        const std::string found = dbConnection.queryValueQuietly(
            "select count(*) from (select wxsj.ID from wxsj where wxsj.KID ='1' and wxsj.ID >= (select ifnull(min(ID), 0) from "
            "(select ID from wxsj where KID ='1' order by ID desc limit " +
                std::to_string(kNewestOrdersProbed) + ")) and " + s.terms.front().like + " order by wxsj.ID desc limit " +
                std::to_string(kValueOrdersTheWalkFinds) + ")",
            failure);
        s.dense = failure.empty() && readNumber(found) >= kValueOrdersTheWalkFinds;
    }
    return *s.dense;
}

// Whether the candidates lead the statement. A value typed whole is often common (信息来源 电话, a
// third of the shop): its orders within a ticked range are paged as the range's are unless they are
// few, where a rare fragment's candidates lead the page; without a range it is paged by the walk
// where the newest orders hold it often.
bool candidatesLead(const OrderListConditions& c, const Searched& s, StatementUse use)
{
    if (!s.narrowed()) return false;
    if (!isDated(c)) return use == StatementUse::Count || !oftenAmongTheNewest(s);
    if (use == StatementUse::Page && !s.byValues) return true;
    if (!s.few) s.few = fewCandidates(s.terms);
    return *s.few;
}

// The index of the one box of few values whose candidates lead the count: the count reads its orders
// there alone, the values matched sought in it and the list's, states' and store's terms tested on
// its entries, rather than each candidate read by its key. None for any other count.
const char* countingValueIndex(const OrderListConditions& c, const Searched& s, StatementUse use)
{
    if (use != StatementUse::Count || s.terms.size() != 1 || s.terms.front().valueColumn.empty()) return nullptr;
    if (!candidatesLead(c, s, use)) return nullptr;
    return valuesearch::indexOf(s.terms.front().valueColumn);
}

Searched searched(const OrderListConditions& c, const ColumnCheck& isColumn)
{
    Searched s;
    searchConditions(c, isColumn, s);
    return s;
}

std::string whereOf(const OrderListConditions& c, const Searched& searched, StatementUse use)
{
    // The page keeps the kind's and the dates' indexes out and walks, unless the dates' index serves
    // the range better (datesLeadThePage); so does the count when the substring index picks the
    // orders, which else would seek each candidate through the kind's index first, or read every
    // order of the dates ticked.
    const bool dated = isDated(c);
    const bool candidatesLead = orderlists::candidatesLead(c, searched, use);
    const std::string column = dateColumnOf(c.dateColumnSetting);
    const bool datesLead = dated && !candidatesLead && hasDatesIndex(column) && (use == StatementUse::Count || datesLeadThePage(c, column));
    const std::string plus = !datesLead && (use == StatementUse::Page || candidatesLead) ? "+" : "";
    // A page that walks goes down the kind's index of the keys (wxsj_kid_id) newest first: the walk
    // of the table's own keys would pass every document of the other kinds keyed above the page (a
    // shop's sales and purchases, half a million rows of the big shop), where the index holds the
    // orders only, with their states and list beside each. The other terms kept from the indexes,
    // so that none of them leads and leaves every order of the kind to be sorted.
    const bool walks = use == StatementUse::Page && !datesLead && !candidatesLead;
    // Where the dates lead, the list's and the states' terms are kept from the kind's indexes too:
    // the engine, weighing the dates' index alone, prepares the statement in two thirds of the time.
    const std::string other = datesLead || walks ? "+" : "";
    // The kind's term as the value index's condition names it, so that the engine may take the index.
    const bool byValueIndex = countingValueIndex(c, searched, use) != nullptr;
    std::string where = " where " + (byValueIndex || walks ? std::string() : plus) + "KID ='1'";
    // Over a date whose index leads with the date, the kind is tested in its key (datedkind.h).
    if (datesLead && !byValueIndex && datedkind::ledByDate(column)) where = " where +KID ='1'";
    where += c.listKind == kInstallationKind ? " and " + other + "ZH ='1'" : " and (" + other + "ZH is null or " + other + "ZH<>'1')";
    // A ticked date box limits the list whatever else the header holds; a bound left empty limits nothing.
    if (c.dateBoxTicked) {
        const std::string dates = plus + "wxsj." + column;
        if (!c.startDate.empty()) where += " and " + dates + ">= " + quoteSql(c.startDate);
        if (!c.endDate.empty()) where += " and " + dates + "<= " + quoteSql(c.endDate + " 23:59");
    }
    // The store scope holds whatever the header shows; own orders only, in an imposed store too,
    // unless the operator picked the store himself.
    where += storeCondition("wxsj.MDID", c.store);
    if (c.headerFieldCount >= 3 && !c.storeChosen && c.ownOrdersOnly) where += " and WXYXM like " + likeAnywhere(c.operatorName);
    // One list of the states: tested against each order counted, a list is looked up where a chain of
    // alternatives is compared one by one.
    std::string states;
    for (const std::string& state : c.tickedStates) states += (states.empty() ? "" : ",") + quoteSql(state);
    if (!states.empty()) where += " and " + other + "HHZT in (" + states + ")";
    // Candidates that do not lead would only be gathered whole to be looked through: the LIKE alone
    // decides. Counted in a value's index, the values matched are sought there, and the LIKE, which
    // chose them from the column's own values in the same statement, is not asked again of each of
    // a third of the shop's orders.
    for (const SearchTerm& t : searched.terms)
        if (byValueIndex)
            where += " and wxsj." + t.valueColumn + " in (" + t.values + ")";
        else
            where += candidatesLead && !t.ids.empty() ? " and (wxsj.ID in (" + t.ids + ") and " + t.like + ")" : " and " + t.like;
    return where;
}

// "select ygsj.MC as ygmc,wxsj.<columns>,... from wxsj left join ygsj on wxsj.YGID = ygsj.ID ", the
// orders read through the index named where there is one.
std::string selectOf(const std::vector<std::string>& columnNames, const ColumnCheck& isColumn, const char* indexedBy = nullptr)
{
    std::string select = "ygsj.MC as ygmc";
    auto listed = [&](const char* name) {
        for (const std::string& n : columnNames)
            if (n == name) return true;
        return false;
    };
    for (const std::string& name : columnNames) {
        const std::string key = listColumnName(name);
        if (isColumn(key)) select += ",wxsj." + key;
    }
    if (!listed("RQ")) select += ",RQ";
    if (!listed("WGRQ")) select += ",WGRQ";
    if (!listed("QJRQ")) select += ",QJRQ";
    if (!listed("ID")) select += ",wxsj.ID as wxid";
    if (!listed("HHZT")) select += ",HHZT";
    return "select " + select + " from wxsj " + (indexedBy ? "indexed by " + std::string(indexedBy) + " " : std::string()) +
           "left join ygsj on wxsj.YGID = ygsj.ID ";
}

}  // namespace

std::string orderListWhere(const OrderListConditions& c, const ColumnCheck& isColumn, StatementUse use)
{
    return whereOf(c, searched(c, isColumn), use);
}

bool isSearchableDate(const std::string& text)
{
    platform::DateTime value = 0;
    if (!platform::parseDateTime(text, value)) return false;
    const int year = platform::splitDateTime(value).year;
    return year >= 1900 && year <= 2100;
}

std::string dateRangeRefusal(const std::string& startDate, const std::string& endDate, const std::string& caption)
{
    if (!startDate.empty() && !isSearchableDate(startDate)) return dateBoundRefusal(caption, false);
    if (!endDate.empty() && !isSearchableDate(endDate)) return dateBoundRefusal(caption, true);
    return std::string();
}

std::string dateBoundRefusal(const std::string& caption, bool endDate)
{
    return "【" + caption + "】的" + (endDate ? "结束日期" : "开始日期") + "不是有效日期（1900-01-01至2100-12-31），请重新输入！";
}

std::string orderListStatement(const std::vector<std::string>& columnNames, const OrderListConditions& conditions,
                               const ColumnCheck& isColumn, StatementUse use)
{
    const Searched found = searched(conditions, isColumn);
    return selectOf(columnNames, isColumn, countingValueIndex(conditions, found, use)) + whereOf(conditions, found, use);
}

OrderListStatements orderListStatements(const std::vector<std::string>& columnNames, const OrderListConditions& conditions,
                                        const ColumnCheck& isColumn)
{
    const Searched found = searched(conditions, isColumn);
    return {selectOf(columnNames, isColumn) + whereOf(conditions, found, StatementUse::Page),
            selectOf(columnNames, isColumn, countingValueIndex(conditions, found, StatementUse::Count)) +
                whereOf(conditions, found, StatementUse::Count),
            candidatesLead(conditions, found, StatementUse::Page)};
}

std::string orderListSortClause(bool oldestFirst, bool byRepairer)
{
    if (oldestFirst) return " order by wxsj.id";
    // A repairer's orders in the order of their keys, as the walk found them, whichever index read
    // them, and each on one page only.
    if (byRepairer) return " order by wxsj.WXYXM, wxsj.id";
    return " order by wxsj.id desc";
}

std::string exportAllStatement(const std::vector<std::string>& columnKeys, const std::string& listStatement,
                               const ColumnCheck& isColumn)
{
    std::string columns;
    for (const std::string& name : columnKeys) {
        const std::string key = listColumnName(name);
        if (isColumn(key)) columns += (columns.empty() ? "wxsj." : ",wxsj.") + key;
    }
    if (columns.empty()) columns = "wxsj.ID";
    // The first "where": a searched text holding the word would make the last one fall inside a value.
    const std::size_t where = listStatement.find("where");
    // The search may name the repairer's table, so the join stays.
    return "select " + columns + " from wxsj left join ygsj on wxsj.YGID = ygsj.ID " +
           (where == std::string::npos ? std::string() : listStatement.substr(where)) + " order by wxsj.ID desc limit " +
           std::to_string(kExportAllLimit);
}

std::string orderTotalsStatement(const std::string& listStatement)
{
    const std::size_t where = listStatement.find("where");
    // The listed orders first, each with its own staff rows sought by its key in either stored form:
    // grouping every staff row of the shop before looking at an order read them all. Only the orders
    // with staff rows count, each once. The list's terms stay among the orders' columns alone; the
    // orders are grouped by a key the engine does not take for an order to read them in, so that the
    // list's own index reads them.
    return "SELECT SUM(t.JCF) AS jcf ,SUM(t.CLF) AS clf  ,SUM(t.QTF) AS qtf ,SUM(t.HJJE) AS hjf ,SUM(t.tc) AS wxtc ,SUM(t.qttc) AS "
           "wxqttc FROM (SELECT o.JCF,o.CLF,o.QTF,o.HJJE,SUM(b1.WXYTC) AS tc,SUM(b1.WXYQTTC) AS qttc FROM (SELECT wxsj.ID,wxsj.JCF,"
           "wxsj.CLF,wxsj.QTF,wxsj.HJJE from wxsj " +
           (where == std::string::npos ? std::string() : listStatement.substr(where)) + ") AS o, wxyg AS b1 WHERE " +
           documentKeyIs("b1.DJID", "o.ID") + " GROUP BY +o.ID) AS t";
}

std::string orderTotalsCells(const RecordRow& totals)
{
    const double jcf = readNumber(totals.get("jcf")), clf = readNumber(totals.get("clf")), qtf = readNumber(totals.get("qtf")),
                 hjf = readNumber(totals.get("hjf")), wxtc = readNumber(totals.get("wxtc")),
                 wxqttc = readNumber(totals.get("wxqttc"));
    return "<td>                    </td><td> 检查费：" + twoDecimalText(jcf) + "</td><td> 材料费：" + twoDecimalText(clf) +
           "</td><td> 其它费：" + twoDecimalText(qtf) + "</td><td> 合计费：" + twoDecimalText(hjf) + "</td><td> 去提成费：" +
           twoDecimalText(hjf - wxtc - wxqttc) + "</td>";
}

namespace {

std::string replacedEverywhere(std::string text, const std::string& what, const std::string& with)
{
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

}  // namespace

std::string withTotals(const std::string& pagerHtml, const std::string& cells)
{
    return replacedEverywhere(pagerHtml, "</tr></table>", cells + "</tr></table>");
}

std::string markedPagerText(const std::string& pagerHtml)
{
    return replacedEverywhere(pagerHtml, "当前第[1]页", "当前第[1]页 #");
}

std::string processingTimeText(const std::string& intake, const std::string& completed, const std::string& cancelled,
                               platform::DateTime now)
{
    if (!platform::isEmptyDate(platform::textToDateTime(cancelled))) return std::string();
    platform::DateTime end = platform::textToDateTime(completed);
    if (platform::isEmptyDate(end)) end = platform::textToDateTime(formatDate(now, 3));
    const double hours = (platform::dateTimeToSerial(end) - platform::dateTimeToSerial(platform::textToDateTime(intake))) * 24.0;
    // A minute's fraction of rounding in the serial must not lose an hour.
    const long long h = static_cast<long long>(std::trunc(hours + (hours >= 0 ? 1e-7 : -1e-7)));
    const long long d = static_cast<long long>(std::round(static_cast<double>(h) / 24.0));
    return std::to_string(d) + "/" + std::to_string(h) + "小时";
}

int dateWindowDays(const std::string& stored)
{
    const double days = readNumber(stored);
    return std::isfinite(days) ? static_cast<int>(std::trunc(days)) : 0;
}

std::string dateWindowText(const std::string& startDate, platform::DateTime now)
{
    const double days = platform::dateTimeToSerial(now) - platform::dateTimeToSerial(platform::textToDateTime(startDate));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6f", days);
    return buffer;
}

std::string getKeyPart(const std::string& text, int n)
{
    if (text.find('|') == std::string::npos) return n == 1 ? text : std::string();
    const std::vector<std::string> parts = platform::splitGbkText(text, '|');
    return n >= 1 && n <= static_cast<int>(parts.size()) ? parts[static_cast<std::size_t>(n - 1)] : std::string();
}

}  // namespace orderlists
