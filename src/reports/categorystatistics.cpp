#include "reports/categorystatistics.h"

#include "common/money.h"
#include "data/datedkind.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/gbktext.h"
#include "reports/periodsums.h"

#include <cmath>

namespace categorystats {

const std::vector<Grouping>& groupings()
{
    static const std::vector<Grouping> all = {
        {"按品牌", "DQPP"},     {"按类别", "DQLB"},     {"按保修", "BX"},      {"按信息来源", "XXLY"},
        {"按服务类型", "KHLX"}, {"按单据类型", "DJLX"}, {"自定义1", "ZDY1"}, {"自定义2", "ZDY2"},
    };
    return all;
}

std::string groupingColumn(int index)
{
    if (index < 0 || index >= static_cast<int>(groupings().size())) return {};
    return groupings()[static_cast<std::size_t>(index)].column;
}

const std::vector<std::string>& dateMenuItems()
{
    static const std::vector<std::string> items = {"接机日期'RQ'", "派工日期'PGRQ'", "完工日期'WGRQ'", "发件日期'FJRQ'"};
    return items;
}

std::string dateMenuCaption(std::string_view code)
{
    const std::string upper = platform::upperAsciiGbk(code);
    if (upper == "RQ") return "接机日期";
    if (upper == "PGRQ") return "派工日期";
    if (upper == "WGRQ") return "完工日期";
    if (upper == "FJRQ") return "发件日期";
    return {};
}

std::string statement(const Inputs& in, std::string_view endComparison)
{
    const std::string f = "wxsj." + in.column, d = "wxsj." + in.dateField;
    // Each order once, beside the sums of its staff lines looked up through their index (compared
    // as text), so that its header amounts count once; an order without staff lines stays out. NULL
    // and '' make one empty group.
    const std::string lines = " from wxyg where wxyg.DJID = CAST(wxsj.ID AS TEXT))";
    // The order window leaves the material fee to the operator: where none was typed, the parts'
    // cost from the order's lines stands for it, as in the business-status report. The lines count
    // the parts that leave the store as negative quantities: the cost is their magnitude.
    static const std::string kMaterial =
        "case when ifnull(CLF,'') <> '' and CLF <> 0 then CLF else abs((select total(wxmx.CBDJ*wxmx.SL) from wxmx where wxmx.DJID = "
        "CAST(wxsj.ID AS TEXT))) end";
    return "SELECT ifnull(" + f +
           ",'') AS F,COUNT(*) AS COUNT,SUM(HJJE) AS HJJE,SUM(YHHJ) AS YHHJ,SUM(CJHJ) AS CJHJ,SUM(" + kMaterial + ") AS CLF,SUM(QTF) AS QTF,"
           "SUM((select SUM(wxyg.WXYTC)" + lines + ") AS TC,SUM((select SUM(wxyg.WXYQTTC)" + lines + ") AS QTTC FROM wxsj where  " +
           d + " >=" + quoteSql(in.from) + " and  " + d + " " + std::string(endComparison) + quoteSql(in.to) + " and exists (select 1" +
           lines + datedkind::overDate(in.dateField, in.filter) + " GROUP BY F order by F desc";
}

RecordList read(const Inputs& in)
{
    return periodsums::read(
        "wxsj", in.dateField, {in.from, in.to},
        [&in](const incomestatement::PeriodPart& p) {
            Inputs part = in;
            part.from = p.period.start;
            part.to = p.period.end;
            return statement(part, p.endComparison);
        },
        {{"F"}, {"COUNT", "HJJE", "YHHJ", "CJHJ", "CLF", "QTF", "TC", "QTTC"}, "F"});
}

std::vector<std::string> rowCells(int n, const RecordRow& group)
{
    const double total = readNumber(group.view("HJJE")), material = readNumber(group.view("CLF")),
                 other = readNumber(group.view("QTF"));
    const double commission = readNumber(group.view("TC")) + readNumber(group.view("QTTC"));
    const double profit = total - material - other;
    return {std::to_string(n),
            group.get("F"),
            std::to_string(barValue(group)),
            group.get("CJHJ"),
            group.get("YHHJ"),
            group.get("HJJE"),
            group.get("CLF"),
            group.get("QTF"),
            twoDecimalText(commission),
            twoDecimalText(profit),
            twoDecimalText(profit - commission)};
}

int barValue(const RecordRow& group) { return static_cast<int>(std::trunc(readNumber(group.view("COUNT")))); }

}  // namespace categorystats
