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
    const std::string from = "from wxsj vw" + indexedBy + " where vw.KID ='1'";
    return "with recursive v(x) as (select min(" + column + ") " + from + " union all select (select min(" + column + ") " +
           from + " and " + column + " > v.x) from v where v.x is not null) select v.x from v where v.x is not null";
}

}  // namespace

const std::vector<ValueColumn>& columns()
{
    // The search area's choice, amount and name boxes that the substring index does not key.
    static const std::vector<ValueColumn> all = {
        {"DJLX", "wxsj_value_djlx"}, {"XXLY", "wxsj_value_xxly"}, {"FWLX", "wxsj_value_fwlx"},
        {"DQPP", "wxsj_value_dqpp"}, {"GMSD", "wxsj_value_gmsd"}, {"BX", "wxsj_value_bx"},
        {"WXCS", "wxsj_value_wxcs"}, {"HJJE", "wxsj_value_hjje"}, {"JCF", "wxsj_value_jcf"},
        {"KF", "wxsj_value_kf"},     {"WXYXM", "wxsj_value_wxyxm"},
    };
    return all;
}

bool isValueColumn(std::string_view column) { return find(column) != nullptr; }

std::string candidateIds(std::string_view column, const std::string& like)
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
    // meanwhile elsewhere is found as well. Named here too: on a small file the engine would seek the
    // first value through the kind's index, reading every order of the kind.
    return "select vc.ID from wxsj vc" + indexedBy + " where vc.KID ='1' and vc." + std::string(c->column) + " in (" + distinctValues(*c, indexedBy) +
           " and v.x like " + like + ")";
}

}  // namespace valuesearch
