/*
 * Builds the SELECT statements, captions and HTML fragments for the stock lists and the stock
 * ledger; the statements are returned as text and run by the caller. A search starts from a fixed
 * where clause, and the filled header fields, the warehouse bound and the display choice are
 * appended to it. The ledger goes in two steps: stockLedgerQuery names the result columns, and
 * stockLedgerCells later reads a row by those same aliases, so an alias must be changed in both.
 * The functions keep no state between calls.
 */
#include "stock/stockviews.h"

#include "common/money.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/gbktext.h"
#include "data/tolerance.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Strips spaces at both ends but no tabs: "  ab " gives "ab", and a text of spaces alone gives "".
std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Keys of a stored layout become column names: only letters, digits and underscores pass, so a
// layout text cannot change the statement.
bool plainColumnName(const std::string& key)
{
    if (key.empty()) return false;
    // The cast matters: isalnum is undefined for a negative char, which the bytes of Chinese text
    // are where char is signed.
    for (const char c : key)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

struct PriceMode {
    const char* stored;
    const char* name;
    const char* link;
};
// The array order is the order of the menu. The link texts are repeated by hand in
// priceModeForLink, so a new mode needs an entry here and a branch there; without the branch its
// link would be stored as "Price".
const PriceMode kPriceModes[] = {
    {"Price", "库存成本价", "jgfs_cb"},
    {"XSJ", "预售销售价", "jgfs_xsj"},
    {"WXJ", "预售维修价", "jgfs_wxj"},
    {"JHJ", "预售进货价", "jgfs_jhj"},
};

// In GBK the second byte of a character can equal an ASCII letter, so a plain byte search could
// hit the middle of a character.
void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    text = platform::replaceGbkText(text, from, to);
}

}  // namespace

// Pads on the left and keeps the last eight characters: "12" becomes "00000012", an empty ID
// "00000000", and of a longer ID the front is cut off.
std::string categoryCode(const std::string& id)
{
    const std::string padded = "00000000" + id;
    return padded.substr(padded.size() - 8);
}

// Sums per part over the warehouses that pass the conditions: 2 pieces at 10 and 3 at 20 give Qty
// 5, StockValue 80 and Price 16.
std::string stockSearchStatement(const std::string& storeKind, const std::vector<StockSearchField>& fields,
                                 int displayIndex, const std::string& warehouses)
{
    // The clause opens with conditions that are always present, so every later piece can simply
    // start with " and ".
    std::string where = " where pjsj.XS <> '真' and kfsj.SX1 =" + quoteSql(storeKind) + warehouses;
    for (const StockSearchField& f : fields) {
        // The keys with their own branch compare an ID or an exact value. Any other key is itself
        // the pjsj column searched, by a contained text, and is skipped when it is empty or no
        // plain column name.
        if (f.key == "KFID") {
            if (readNumber(f.id) > 0) where += " and pjkc.kfid=" + quoteSql(f.id);
        } else if (f.key == "LBBM") {
            if (!f.id.empty() && f.id != "-1") where += " and pjsj.LBBM like " + quoteSql("%" + categoryCode(f.id) + "%");
        } else if (f.key == "PJFL") {
            if (readNumber(f.id) > 0) where += " and pjsj.PJFL = " + quoteSql(f.id);
        } else if (f.key == "DQPP") {
            if (!f.text.empty()) where += " and pjsj.PPID=" + quoteSql(f.text);
        } else if (!f.text.empty() && plainColumnName(f.key)) {
            where += " and pjsj." + f.key + " like " + likeContaining(trimmed(f.text));
        }
    }
    std::string having;
    // Quantities of several warehouses that cancel leave a residue such as 5.55e-17: that is none.
    const std::string none = "abs(sum(pjkc.Qty)) <= 0.0000001";
    if (displayIndex == 1) having = " having " + none;
    if (displayIndex == 2) having = " having not " + none;
    // Each warehouse's quantity at that warehouse's cost, StockValue: the stock at cost, whatever
    // the quantities add up to; the price is what makes quantity times price that value. A part
    // with no quantity left shows the plain average.
    return " select pjsj.*,sum(pjkc.Qty) as Qty,sum(pjkc.JJSL) as JJSL,sum(pjkc.Qty*ifnull(pjkc.Price,0)) as StockValue,case when " +
           none + " then avg(Price) else sum(pjkc.Qty*ifnull(pjkc.Price,0))/sum(pjkc.Qty) end as Price from ((pjkc join pjsj on "
           "pjkc.PJID=pjsj.ID) join kfsj on pjkc.KFID=kfsj.ID) " +
           where + " group by pjkc.pjid" + having;
}

std::string priceModeForLink(const std::string& link)
{
    // A link with the prefix but an unknown ending, like "jgfs_cb" itself, falls through to
    // "Price"; "" comes back only without the prefix.
    if (link.rfind("jgfs_", 0) != 0) return std::string();
    std::string mode = link;
    replaceAll(mode, "jgfs_", "");
    if (mode == "xsj") return "XSJ";
    if (mode == "wxj") return "WXJ";
    if (mode == "jhj") return "JHJ";
    return "Price";
}

std::string priceModeMenuHtml(const std::string& storedMode)
{
    std::string html = "请选择价格方式：<br><br><hr color=red><br>";
    for (const PriceMode& m : kPriceModes)
        html += std::string("<a event=") + m.link + ">" + (storedMode == m.stored ? "→" : "  ") + "  " + m.name +
                "</a><br><br>";
    return html;
}

std::string withPagerCells(const std::string& pagerHtml, const std::string& cells)
{
    std::string html = pagerHtml;
    replaceAll(html, "</tr>", cells + "</tr>");
    return html;
}

std::string stockTotalsCells(bool bookStock, double newParts, double oldParts, double amount)
{
    std::string cells = "<td>   </td><td>新件合计：" + twoDecimalText(newParts) + "</td>";
    if (bookStock)
        cells += "<td>旧件合计：" + twoDecimalText(oldParts) + "</td><td>金额合计：" + twoDecimalText(amount) + "</td>";
    return cells;
}

std::string stockDistributionStatement(const std::string& partId, const std::string& storeKind, const std::string& warehouses)
{
    return " select kfsj.MC,sum(pjkc.Qty) as Qty from pjkc join kfsj on pjkc.KFID=kfsj.ID WHERE pjkc.PJID =" +
           quoteSql(partId) + " and kfsj.SX1 =" + quoteSql(storeKind) + " and kfsj.SX2 ='0'" + warehouses + " group by pjkc.KFID";
}

StockLedgerQuery stockLedgerQuery(const std::string& partId, int warehouseKind, const std::string& warehouseId,
                                  const std::string& start, const std::string& end, const RecordRow* part,
                                  const std::string& warehouseName, const std::string& warehouses)
{
    StockLedgerQuery q;
    q.caption = "库存流水帐";
    if (readNumber(partId) > 0)
        q.caption = "库存流水帐：   " + (part ? part->get("MC") : std::string()) + " " + (part ? part->get("XH") : std::string());
    // Cuts the last five characters, the length of an hh:mm time, off the end so that the label
    // shows the date; a shorter end shows nothing.
    q.label = "查询日期：" + start + "至" + (end.size() >= 5 ? end.substr(0, end.size() - 5) : std::string());
    std::string warehouseCondition;
    if (readNumber(warehouseId) > 0) {
        q.label += "         仓  库：" + warehouseName;
        warehouseCondition = " and KFID= " + quoteSql(warehouseId);
    } else {
        q.label += "         仓  库：所有仓库";
    }
    std::string kindCondition;
    // The search text includes the colon, which the caption has only when a part ID was given, so
    // without a part the title stays general. Kind 1 keeps the general title as well.
    const auto retitle = [&](const std::string& title) { replaceAll(q.caption, "库存流水帐：", title); };
    if (warehouseKind == 0) {
        kindCondition = " and kfsj.SX1 = '0' and kfsj.SX2 = '0'";
        retitle("新件库存数量明细：");
    } else if (warehouseKind == 1) {
        kindCondition = " and kfsj.SX1 = '1' and kfsj.SX2 = '0'";
    } else {
        kindCondition = " and kfsj.SX2 ='1'";
        retitle("旧件库存明细：");
    }
    // The partner's name comes by a left join, so lines without a partner stay.
    q.sql = "select wxmx.KID as KID,kfsj.MC as kfsjmc,wxmx.sl as SL,wxmx.rq as RQ ,wxmx.ID AS ID,wxmx.DJID as "
            "djid,wxmx.DWID AS DWID,wxmx.TYGID AS TYGID ,wxmx.SM,klb.MC as kmc,khsj.MC as khmc from (((wxmx join kfsj "
            "on wxmx.KFID = kfsj.ID) join klb on wxmx.KID=klb.ID) left join khsj on wxmx.DWID=khsj.ID) where wxmx.RQ >= " +
            quoteSql(start) + " and wxmx.RQ <= " + quoteSql(end) + " and PJID= " + quoteSql(partId) + " and SL<> '0'" +
            warehouseCondition + kindCondition + warehouses + " order by wxmx.RQ,wxmx.ID desc";
    return q;
}

// Ten significant digits hide binary residue: 0.1 + 0.2 shows as "0.3". From eleven digits before
// the point %g may turn to an exponent, 10000000000 giving "1e+10".
std::string quantityText(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    return buffer;
}

StockLedgerCells stockLedgerCells(const RecordRow& row)
{
    StockLedgerCells out;
    out.cells.assign(9, std::string());
    out.cells[0] = row.get("kfsjmc");
    const double q = readNumber(row.get("SL"));
    // Incoming lines fill cells 1 and 2, outgoing ones 3 and 4, both with the quantity unsigned:
    // "-2.5" shows "2.5" in cell 4 and adds -2.5 to the net. A residue just below zero counts as
    // incoming.
    if (q >= -kTolerance) {
        out.cells[1] = row.get("kmc");
        out.cells[2] = quantityText(std::fabs(q));
        out.net = std::fabs(q);
    } else {
        out.cells[3] = row.get("kmc");
        out.cells[4] = quantityText(std::fabs(q));
        out.net = -std::fabs(q);
    }
    out.cells[5] = row.get("RQ").substr(0, 10);
    // A line without a partner, such as one inside the house, shows its warehouse in the partner's
    // place.
    out.cells[6] = row.get("DWID").empty() ? row.get("kfsjmc") : row.get("khmc");
    out.cells[7] = row.get("SM");
    out.cells[8] = row.get("djid") + "|" + row.get("KID");
    return out;
}
