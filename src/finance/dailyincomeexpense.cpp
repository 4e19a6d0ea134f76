/*
 * Prepares a summary of income and expense per subject for a period and store. condition() gives
 * the filter that summarySql() builds into its query, and summaryRows() turns the result into
 * display rows with a heading and subtotal per section.
 */
#include "finance/dailyincomeexpense.h"

#include "common/listwindow/storefilter.h"
#include "common/money.h"
#include "data/sqltext.h"
#include "documents/engineparts.h"
#include "finance/receivablespayables.h"

#include <cmath>
#include <string>
#include <vector>

namespace dailysummary {

std::string condition(const std::string& from, const std::string& to, const std::optional<std::string>& store)
{
    // The end day is extended to 23:59, so entries made during that day are included.
    return " and RQ>=" + quoteSql(from) + " and RQ<=" + quoteSql(to + " 23:59") + storeCondition("MDID", store);
}

std::string summarySql(const std::string& condition)
{
    return "select kjkm.BH,kjkm.MC, SUM(djfygl.JE) as JE from djfygl JOIN kjkm ON djfygl.ZHID = kjkm.ID WHERE (BH LIKE '6051%' OR  "
           "BH LIKE '%6402%') " +
           condition + "  GROUP BY kjkm.BH ORDER BY kjkm.BH";
}

std::vector<SummaryRow> summaryRows(const RecordList& subjects)
{
    std::vector<SummaryRow> rows;
    double section = 0, subtotal = 0;
    std::size_t heading = 0;
    for (const RecordRow& s : subjects) {
        const std::string code = s.get("BH");
        const std::string head = code.substr(0, 4);
        const double sectionCode = engine::amount(head);
        // A new section starts when the first four digits change. This relies on rows in code
        // order; otherwise a section would get several headings.
        if (rows.empty() || std::fabs(sectionCode - section) > engine::kTolerance) {
            rows.push_back({{head == "6051" ? "收入" : "支出", "", "", "", ""}, true});
            heading = rows.size() - 1;
            subtotal = 0;
            section = sectionCode;
        }
        rows.push_back({{"", code, s.get("MC"), s.get("JE"), ""}, false});
        subtotal += engine::amount(s.view("JE"));
        // The heading is already in place, so its total is rewritten after each line: 100 and then
        // 50 leave "150.00".
        rows[heading].cells[3] = twoDecimalText(subtotal);
    }
    return rows;
}

}  // namespace dailysummary
