#include "data/valuesearch.h"

#include "data/dbconnection.h"
#include "platform/gbktext.h"

namespace valuesearch {

namespace {

const ValueColumn* find(std::string_view column)
{
    const std::string upper = platform::upperAsciiGbk(std::string(column));
    for (const ValueColumn& c : columns())
        if (upper == c.column) return &c;
    return nullptr;
}

// The column's values over the work orders, each found by one seek past the one before (NULL holds
// none), so that a few values of a million orders cost a few seeks.
std::string distinctValues(const ValueColumn& c, const std::string& indexedBy)
{
    // Qualified throughout, so that the list's count sees that they name no column of a table it joins.
    const std::string column = std::string("vw.") + c.column;
    // The index holds the orders with a value only: the walk names that too, so that the engine may take it.
    const std::string from = "from wxsj vw" + indexedBy + " where vw.KID ='1' and " + column + " is not null";
    return "with recursive v(x) as (select min(" + column + ") " + from + " union all select (select min(" + column + ") " +
           from + " and " + column + " > v.x) from v where v.x is not null) select v.x from v where v.x is not null";
}

}  // namespace

const std::vector<ValueColumn>& columns()
{
    // The search area's choice, amount and name boxes that the substring index does not key. The
    // index of a box whose one value a large share of the orders may hold (a choice, a checking fee)
    // holds beside the value the columns the list's count tests of every order (the list, the states
    // ticked and the store), so that the orders of a common value (信息来源 上门, a third of the shop)
    // are counted from the index alone, not each read by its key: some 8 MB a million orders each.
    // The totals' amounts and the repairers' names are spread over many values, each read by its key.
    static const std::vector<ValueColumn> all = {
#define KORVEL_VALUE_COLUMN(column, index) {column, index, column ",ZH,HHZT,MDID", "KID='1' AND " column " IS NOT NULL"}
#define KORVEL_SPREAD_VALUE_COLUMN(column, index) {column, index, column, "KID='1' AND " column " IS NOT NULL"}
        KORVEL_VALUE_COLUMN("DJLX", "wxsj_value_djlx"),        KORVEL_VALUE_COLUMN("XXLY", "wxsj_value_xxly"),
        KORVEL_VALUE_COLUMN("FWLX", "wxsj_value_fwlx"),        KORVEL_VALUE_COLUMN("DQPP", "wxsj_value_dqpp"),
        KORVEL_VALUE_COLUMN("GMSD", "wxsj_value_gmsd"),        KORVEL_VALUE_COLUMN("BX", "wxsj_value_bx"),
        KORVEL_VALUE_COLUMN("WXCS", "wxsj_value_wxcs"),        KORVEL_SPREAD_VALUE_COLUMN("HJJE", "wxsj_value_hjje"),
        KORVEL_VALUE_COLUMN("JCF", "wxsj_value_jcf"),          KORVEL_VALUE_COLUMN("KF", "wxsj_value_kf"),
        KORVEL_SPREAD_VALUE_COLUMN("WXYXM", "wxsj_value_wxyxm"),
#undef KORVEL_SPREAD_VALUE_COLUMN
#undef KORVEL_VALUE_COLUMN
    };
    return all;
}

bool isValueColumn(std::string_view column) { return find(column) != nullptr; }

std::string candidateValues(std::string_view column, const std::string& like)
{
    const ValueColumn* c = find(column);
    if (!c) return {};
    // Named, so that a file without the index (one that could not be given it) fails here at once
    // rather than reading every order; bounded, so that a column of free text costs one read of its
    // first values only.
    const std::string indexedBy = std::string(" indexed by ") + c->index;
    std::string failure;
    const std::string counted = dbConnection.queryValueQuietly(
        "select count(*) from (" + distinctValues(*c, indexedBy) + " limit " +
            std::to_string(kMostValues + 1) + ")",
        failure);
    if (!failure.empty() || counted.empty() || std::stoll(counted) > kMostValues) return {};
    // The values read again in the statement itself, whatever type each is stored as: a value typed
    // meanwhile elsewhere is found as well.
    return distinctValues(*c, indexedBy) + " and v.x like " + like;
}

std::string idsHolding(std::string_view column, const std::string& values)
{
    const ValueColumn* c = find(column);
    if (!c || values.empty()) return {};
    // Named here too: on a small file the engine would seek the first value through the kind's
    // index, reading every order of the kind.
    return "select vc.ID from wxsj vc indexed by " + std::string(c->index) + " where vc.KID ='1' and vc." + std::string(c->column) +
           " in (" + values + ")";
}

const char* indexOf(std::string_view column)
{
    const ValueColumn* c = find(column);
    return c ? c->index : nullptr;
}

}  // namespace valuesearch
