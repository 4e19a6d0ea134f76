/*
 * Turns a follow-up search into SQL over wxsj and reads one page of the result. followUpWhere
 * builds a single where clause, and the page statement and the count statement both use it, so the
 * total belongs to the same conditions as the rows. loadFollowUpPage runs the two in turn and
 * packs the outcome into a Pager.
 */
#include "customers/followuplist.h"

#include "common/dates.h"
#include "common/listwindow/storefilter.h"
#include "data/datedkind.h"
#include "data/dbconnection.h"
#include "data/generictables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/gbktext.h"
#include "workorders/workorderpicker.h"

// The order matters: the window's state boxes use these positions, and the code takes back() as
// the state that stands for an empty result. The captions also serve as sys.ini keys.
const std::vector<std::string> kFollowUpStates = {"非常满意", "满意", "不满意", "再回访", "未回访"};

namespace {

const char* const kFollowUpColumns =
    "ID,BH,KHXM,HFJG,HFXS,RQ,WXCS,LXDZ,GDDH,YDDH,DQPP,DQLB,DQXH,WGRQ,WXYXM,HFRY,HJJE,CPBH";

// An empty text adds no condition. The piece starts with " and ", so the clause must already hold
// a condition.
void addLike(std::string& where, const char* column, const std::string& text)
{
    if (!text.empty()) where += " and " + orderTextLike(column, text);
}

}  // namespace

std::string followUpWhere(const FollowUpSearch& s)
{
    // The base clause for a search without dates. With a date range it is replaced, not extended,
    // by a kind test tied to the chosen date field.
    std::string where = " where KID ='1'";
    if (s.dateRange) {
        const std::string field = orderPickerDateField(s.dateChoice);
        where = " where " + datedkind::kindIs(field, "1") + " and " + field + ">= " + quoteSql(formatDate(s.start, 0)) + " and " + field +
                "<= " + quoteSql(formatDate(s.end, 1));
    }
    where += storeCondition("MDID", s.store);
    addLike(where, "KHXM", s.customerName);
    addLike(where, "GDDH", s.phone);
    addLike(where, "YDDH", s.mobile);
    addLike(where, "DQPP", s.brand);
    addLike(where, "DQXH", s.model);
    addLike(where, "BH", s.orderNumber);
    addLike(where, "WXYXM", s.repairer);
    addLike(where, "BX", s.warranty);
    addLike(where, "JH1", s.serial);
    addLike(where, "DQLB", s.category);
    // A column name cannot be quoted like a value, so it enters the SQL only after isOrderColumn
    // has found it among the table's columns.
    if (s.customSelected && isOrderColumn(s.customColumn)) addLike(where, s.customColumn.c_str(), s.customText);
    if (!s.states.empty()) {
        std::string in;
        for (const std::string& state : s.states) {
            in += (in.empty() ? "" : ",") + quoteSql(state);
            // Rows without a result count as not visited. With 满意 and 未回访 ticked the list becomes
            // '满意','未回访','' and the ifnull below lets NULL match the empty text as well.
            if (state == kFollowUpStates.back()) in += ",''";
        }
        where += " and ifnull(HFJG,'') in (" + in + ")";
    }
    return where;
}

std::string followUpOrder(const std::string& storedOrder)
{
    return storedOrder == "真" ? " ORDER BY ID DESC " : " ORDER BY ID";
}

std::string followUpPageStatement(const std::string& where, const std::string& order, int offset, int size)
{
    // The inner select picks the page's IDs, for example " limit 100,100" for offset 100 and size
    // 100. The order is repeated outside because IN does not keep the order of the inner select.
    return std::string("select ") + kFollowUpColumns + " from wxsj where ID in (select ID from wxsj" + where + order + " limit " +
           std::to_string(offset) + "," + std::to_string(size) + ")" + order;
}

std::string followUpCountStatement(const std::string& where) { return "select count(*) as count from wxsj" + where; }

Pager loadFollowUpPage(const std::string& where, const std::string& order, int page, int pageSize)
{
    PageQuery query;
    query.setPageSize(pageSize);
    query.setPage(page);
    Pager pager;
    // Page and size are read back from the query object, so the pager reports the values the
    // statement uses.
    pager.setCurrentPage(query.getPage());
    pager.setPageSize(query.getPageSize());
    RecordList rows = dbConnection.query(followUpPageStatement(where, order, query.getOffset(), query.getPageSize()));
    // Leaves before the count is run; the pager then carries no rows and no total.
    if (!genericTables.getLastError().empty()) return pager;
    const RecordRow count = dbConnection.queryFirst(followUpCountStatement(where));
    pager.setTotal(static_cast<int>(readNumber(count.view("count"))));
    pager.setRows(std::move(rows));
    return pager;
}

std::string followUpResultCell(const std::string& hfjg) { return hfjg.empty() ? kFollowUpStates.back() : hfjg; }

bool isOrderColumn(const std::string& name)
{
    // An empty name is refused without a query; other names are compared with the table's columns
    // as the database reports them at the time of the call.
    if (name.empty()) return false;
    for (const RecordRow& column : dbConnection.query("select name from pragma_table_info('wxsj')"))
        if (platform::equalsIgnoreCaseGbk(column.view("name"), name)) return true;
    return false;
}
