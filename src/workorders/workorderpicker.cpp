/*
 * Builds the picker's search statement and its answer from plain values. Search texts enter the
 * SQL through orderTextLike, and the stored date choice only selects between two fixed column
 * names, so its own text never gets there. pickedOrderIds then reduces the grid rows to the text
 * handed to the opener.
 */
#include "workorders/workorderpicker.h"

#include "common/dates.h"
#include "data/sqltext.h"
#include "platform/gbktext.h"

const char* const kOrderPickerSettlementTag = "厂家结算";
const char* const kOrderPickerDateSection = "查询日期";
const char* const kOrderPickerDateKey = "维修多项查询日期";
const char* const kOrderDateFieldMenu =
    "日期选择：<br><br><hr color=red><br>"
    "<a event=WGRQ>→  完工日期</a><br><br>"
    "<a event=FJRQ>→  发件日期</a><br><br>";

namespace {

// Only FJRQ is looked for, so other stored values such as "WGRQ", "完工日期" or "RQ" mean the
// completion date for both the column and the label.
bool readsFjrq(std::string_view choice) { return platform::equalsIgnoreCaseGbk(choice, "FJRQ"); }

std::string likeCondition(const char* column, const std::string& text) { return " and " + orderTextLike(column, text); }

}  // namespace

// Orders written elsewhere may leave these columns NULL, which no like matches.
std::string orderTextLike(const char* column, const std::string& text)
{
    return std::string("ifnull(") + column + ",'') like " + likeContaining(text);
}

std::string orderPickerDateField(std::string_view choice) { return readsFjrq(choice) ? "FJRQ" : "WGRQ"; }

std::string orderPickerDateLabel(std::string_view choice) { return readsFjrq(choice) ? "发件日期" : "完工日期"; }

std::string orderPickerStatement(const OrderPickerSearch& search, const std::string& openerFilter)
{
    // This condition is written even for an empty box, so the where clause always has a first term
    // and the later parts can start with " and ".
    std::string sql = " select * from wxsj where " + orderTextLike("KHXM", search.customerName);
    sql += likeCondition("DQPP", search.brand);
    sql += likeCondition("DQLB", search.category);
    sql += likeCondition("DQXH", search.model);
    sql += likeCondition("BH", search.orderNumber);
    sql += likeCondition("CPBH", search.factoryNumber);
    sql += likeCondition("WXYXM", search.repairer);
    sql += likeCondition("BX", search.warranty);
    sql += likeCondition("DJLX", search.orderType);
    sql += likeCondition("HHZT", search.state);
    sql += likeCondition("GMSD", search.store);
    sql += " and HHZT<> '取消'";
    // Appended unchanged, so it must be empty or begin with its own " and ".
    sql += openerFilter;
    if (search.partnerId > 0) sql += " and JSDWID = " + quoteSql(std::to_string(search.partnerId));
    const std::string field = orderPickerDateField(search.dateChoice);
    sql += " and " + field + ">= " + quoteSql(formatDate(search.start, 0)) + " and " + field +
           "<= " + quoteSql(formatDate(search.end, 1));
    // The order the orders were made in, whichever index the engine reads the range through.
    sql += " order by ID";
    return sql;
}

std::string pickedOrderIds(const std::vector<PickerRowMark>& rows, int currentRow, bool settlementMode)
{
    std::string ids;
    if (settlementMode)
        for (const PickerRowMark& row : rows) {
            // Rows without an ID are passed over, so the answer never holds an empty place: ticked
            // rows 7, "" and 9 give "7#9".
            if (!row.ticked || row.id.empty()) continue;
            if (!ids.empty()) ids += "#";
            ids += row.id;
        }
    // Settlement mode gets here too when no tick counted. The bounds test turns -1, or an index
    // past the last row, into an empty answer.
    if (ids.empty() && currentRow >= 0 && currentRow < static_cast<int>(rows.size())) ids = rows[currentRow].id;
    return ids;
}
