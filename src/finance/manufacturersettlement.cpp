/*
 * Works out the settlement of order fees with a partner, without touching controls. Orders are
 * read with their four fees, laid out as grid cells by orderCells, and from then on handled as
 * rows of text, from which the totals, the guarded figures and the receipt lines are derived.
 * FeeTicks decides which fees count in those three, so they agree with each other. Captions,
 * widths, orderCells and the column constants have to keep the same column order.
 */
#include "finance/manufacturersettlement.h"
#include "platform/typedinput.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <set>
#include <utility>

#include "common/listwindow/storefilter.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/writeguard.h"
#include "documents/engineparts.h"
#include "finance/paymentdocument.h"
#include "platform/gbktext.h"

using engine::amount;
using engine::plainNumber;

namespace settlement {

// Seventeen widths, matching the captions and the values of orderCells. The last is 0, which hides
// the order's ID while its text stays in the grid.
const std::vector<int>& columnWidths()
{
    static const std::vector<int> widths = {25, 80, 80, 80, 70, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 0};
    return widths;
}

const std::vector<std::string>& columnCaptions()
{
    static const std::vector<std::string> captions = {"No",   "编号",   "厂派编号", "单据类型", "保修卡号", "牌名型号",
                                                      "机号1", "机号2", "检查费",   "其它费",   "材料费",   "服务费",
                                                      "客户名称", "电话", "地址",   "完工日期", ""};
    return captions;
}

// The options follow the fee columns from left to right. The service fee has an empty key, as its
// tick is not kept in the settings; feeOptionOfKey and shownFeeOptions pass over it.
const std::vector<FeeOption>& feeOptions()
{
    static const std::vector<FeeOption> options = {{"9995_01", "计算<检查费>", kInspectionColumn},
                                                   {"9995_03", "计算<其它费>", kOtherColumn},
                                                   {"9995_02", "计算<材料费>", kMaterialColumn},
                                                   {"", "计算<服务费>", kServiceColumn}};
    return options;
}

const FeeOption* feeOptionOfKey(const std::string& key)
{
    // Without this test an empty key would match the service fee, whose own key is empty.
    if (key.empty()) return nullptr;
    for (const FeeOption& option : feeOptions())
        if (key == option.key) return &option;
    return nullptr;
}

bool FeeTicks::counts(int column) const
{
    switch (column) {
    case kInspectionColumn: return inspection;
    case kOtherColumn: return other;
    case kMaterialColumn: return material;
    case kServiceColumn: return service;
    default: return false;
    }
}

std::string orderCondition(const std::vector<std::string>& ids)
{
    // No IDs give an empty condition, which ordersSql cannot use because it sets the text straight
    // after where; a caller has to test for it.
    if (ids.empty()) return {};
    return "wxsj.ID in (" + quotedList(ids) + ")";
}

namespace {

// Every order with its four fees as stored now, one row per order (its lines sought by their key).
const std::string kOrdersWithFees =
    "select wxsj.ID,wxsj.BH,wxsj.CPBH,wxsj.DJLX,wxsj.BXKH,wxsj.DQPP,wxsj.DQXH,wxsj.JH1,wxsj.JH2,wxsj.KHXM,wxsj.GDDH,"
    "wxsj.LXDZ,wxsj.WGRQ,case when wxsj.JCFJSLX='真' then wxsj.JCF else 0 end as JCF,wxsj.QTF,"
    "ifnull((select sum(wxmx.JE) from wxmx where " +
    documentKeyIs("wxmx.DJID", "wxsj.ID") + " and wxmx.ZT='厂家结算'),0) as CLF,"
    "ifnull((select sum(wxfwxm.FWJE) from wxfwxm where " +
    documentKeyIs("wxfwxm.DJID", "wxsj.ID") + " and wxfwxm.JSLX='厂家结算'),0) as FWJE from wxsj";

}  // namespace

// JCF counts only where JCFJSLX is 真 and is 0 otherwise. The material and service fees are sums
// over the lines marked 厂家结算, with 0 when an order has none.
std::string ordersSql(const std::string& condition)
{
    return std::string(kOrdersWithFees) + " where " + condition + " order by wxsj.ID";
}

// Names the fee figures the settlement relies on, so that they can be compared with the stored
// ones. They come from the same select that ordersSql uses, so unchanged data gives the same
// figures. Only ticked fees are included: with inspection and service ticked, an order carries JCF
// and FWJE and says nothing of its material fee.
std::vector<GuardedRow> listedOrders(const std::vector<std::vector<std::string>>& rows, const FeeTicks& ticks)
{
    // The fees as the grid shows them: the material fee without its sign.
    static const std::string fees =
        std::string("(select ID,JCF,QTF,abs(CLF) as CLF,FWJE from (") + kOrdersWithFees + "))";
    static const std::pair<int, const char*> feeColumns[] = {
        {kInspectionColumn, "JCF"}, {kOtherColumn, "QTF"}, {kMaterialColumn, "CLF"}, {kServiceColumn, "FWJE"}};
    std::vector<GuardedRow> orders;
    for (const std::vector<std::string>& cells : rows) {
        // The size test also covers the fee columns read below, as they lie to the left of the ID.
        if (kIdColumn >= static_cast<int>(cells.size()) || cells[kIdColumn].empty()) continue;
        GuardedRow order{fees, "ID", cells[kIdColumn], {}, cells[1]};
        for (const auto& [column, name] : feeColumns)
            if (ticks.counts(column)) order.relied.push_back({name, cells[column], true});
        orders.push_back(std::move(order));
    }
    return orders;
}

namespace {

// A fee as the grid shows it: a number without trailing zeros, an empty one left empty.
std::string feeText(std::string_view text)
{
    // Keeps a missing fee apart from a fee of zero: blank stays blank, while 12.50 becomes 12.5.
    if (platform::trimBlanks(text).empty()) return {};
    return plainNumber(amount(text));
}

}  // namespace

// The values follow the order of columnCaptions, with the first left empty for the row number. The
// material fee is shown without its sign, so a sum of -35 appears as 35; listedOrders takes
// abs(CLF) to match.
std::vector<std::string> orderCells(const RecordRow& o)
{
    return {std::string(),
            o.get("BH"),
            o.get("CPBH"),
            o.get("DJLX"),
            o.get("BXKH"),
            o.get("DQPP") + " " + o.get("DQXH"),
            o.get("JH1"),
            o.get("JH2"),
            feeText(o.view("JCF")),
            feeText(o.view("QTF")),
            plainNumber(std::fabs(amount(o.view("CLF")))),
            feeText(o.view("FWJE")),
            o.get("KHXM"),
            o.get("GDDH"),
            o.get("LXDZ"),
            o.get("WGRQ"),
            o.get("ID")};
}

// Splits the picker's answer at # and keeps the IDs not listed yet, in the order picked. With 15
// already listed, 12#15##12 gives only 12: 15 is known, the empty piece is skipped, and the second
// 12 is in seen by then.
std::vector<std::string> newOrderIds(const std::string& pickerResult, const std::vector<std::string>& listedIds)
{
    std::set<std::string> seen(listedIds.begin(), listedIds.end());
    std::vector<std::string> ids;
    std::size_t start = 0;
    while (start <= pickerResult.size()) {
        std::size_t end = pickerResult.find('#', start);
        if (end == std::string::npos) end = pickerResult.size();
        std::string id = pickerResult.substr(start, end - start);
        // An empty piece would stand for a blank grid row.
        if (!id.empty() && seen.insert(id).second) ids.push_back(id);
        start = end + 1;
    }
    return ids;
}

// Adds up the ticked fees of one row. Fees of 20, 5, 30 and 50 with inspection and service ticked
// give 70. With nothing ticked the result stays empty and is not 0, and a column the row lacks
// counts as blank.
std::string countedFees(const std::vector<std::string>& cells, const FeeTicks& ticks)
{
    std::string sum;
    for (const FeeOption& option : feeOptions()) {
        if (!ticks.counts(option.column)) continue;
        const std::string cell = option.column < static_cast<int>(cells.size()) ? cells[option.column] : std::string();
        sum = plainNumber(amount(sum) + amount(cell));
    }
    return sum;
}

Totals totals(const std::vector<std::vector<std::string>>& rows, const FeeTicks& ticks)
{
    Totals result;
    for (const std::vector<std::string>& cells : rows) {
        const std::string fees = countedFees(cells, ticks);
        if (!fees.empty()) result.total = plainNumber(amount(result.total) + amount(fees));
        // Orders are counted by their ID, whether or not a fee is ticked, so the count does not
        // move with the ticks.
        if (kIdColumn < static_cast<int>(cells.size()) && !cells[kIdColumn].empty()) ++result.count;
    }
    return result;
}

std::string checkSettleNow(std::string& text)
{
    if (payment::isBlankText(text)) return {};
    return platform::readTypedFigure("本次结算", text, platform::moneyFigure);
}

std::string settledWarehousesRefusal(const std::vector<std::string>& orderIds)
{
    if (orderIds.empty()) return {};
    std::string failure;
    // ifnull keeps the lines whose ZT is NULL, which a bare comparison with DB would drop.
    const RecordList lines = engine::readRows("select wxsj.BH,wxmx.CBDJ,wxmx.DJ,wxmx.SL,wxmx.KFID from wxmx join wxsj on wxsj.ID = wxmx.DJID"
                                              " where wxmx.DJID in (" + quotedList(orderIds) +
                                                  ") and ifnull(wxmx.ZT,'') <> 'DB' order by wxsj.ID, wxmx.ID",
                                              failure);
    // A failed read is returned as the refusal, so it is not mistaken for warehouses that passed.
    if (!failure.empty()) return failure;
    std::vector<std::pair<std::string, std::string>> fields;
    for (const RecordRow& line : lines) {
        // A line whose goods carry no value books nothing in its warehouse.
        if (engine::isZeroAmount(engine::lineStockValue(line, {}))) continue;
        std::pair<std::string, std::string> field{"工单 " + line.get("BH") + " 的仓库", line.get("KFID")};
        if (std::find(fields.begin(), fields.end(), field) == fields.end()) fields.push_back(std::move(field));
    }
    return warehousesRefusal(fields);
}

// Numbers are compared within one kind only. The document itself is left out of the search, so
// saving it again under its own number is no clash.
bool numberTaken(const std::string& kindId, const std::string& number, const std::string& documentId)
{
    const std::string found = genericTables.lookupValue(
        "wxsj", "ID", "KID=" + quoteSql(kindId) + " and BH=" + quoteSql(number) + " and ID<>" + quoteSql(documentId));
    return engine::isPositiveId(found);
}

namespace {

std::string signedAmount(const std::string& text, bool paymentSide)
{
    return paymentSide ? plainNumber(-amount(text)) : text;
}

}  // namespace

void fillHeader(RecordRow& header, const Entries& e)
{
    for (const auto& [name, value] : std::initializer_list<std::pair<const char*, std::string>>{
             {"BH", e.number},
             {"RQ", e.date},
             {"DWID", e.partnerId},
             {"KHXM", e.partnerName},
             {"YGID", e.handlerId},
             {"JSFS", e.method},
             {"ZHID", e.accountId},
             {"HJJE", signedAmount(e.total, e.paymentSide)},
             {"BCJS", signedAmount(e.settledNow, e.paymentSide)},
             {"BZ", e.remark},
             {"MDID", e.storeId},
             {"KID", e.kindId},
             {"BY1", "F"},
             {"BY2", "F"}})
        header.set(name, value);
    // Who made it and when stay as first saved: they tell the document from another that took its ID.
    if (!engine::isPositiveId(header.get("ID"))) {
        header.set("ZDYG", e.operatorName);
        header.set("ZDRQ", e.now);
    }
}

// Makes one line per order in the grid, tied to it by SFKDID. The ticked fees of the order go into
// XJE, while JE is stored as 0. Blank rows give no line.
RecordList receiptLines(const LineEntries& e, const std::vector<std::vector<std::string>>& rows, const FeeTicks& ticks)
{
    RecordList lines;
    for (const std::vector<std::string>& cells : rows) {
        if (kIdColumn >= static_cast<int>(cells.size()) || cells[kIdColumn].empty()) continue;
        RecordRow line;
        for (const auto& [name, value] : std::initializer_list<std::pair<const char*, std::string>>{
                 {"DJID", e.documentId},
                 {"RQ", e.now},
                 {"JE", "0"},
                 {"XJE", countedFees(cells, ticks)},
                 {"SFKDID", cells[kIdColumn]},
                 {"SFKDKID", "1"},
                 {"MDID", e.storeId},
                 {"TYPE", "进"},
                 {"DWID", e.partnerId},
                 {"KID", e.kindId},
                 {"ZHID", e.accountId},
                 {"JSLB", "1"}})
            line.set(name, value);
        lines.add(line);
    }
    return lines;
}

std::vector<ShownSetting> shownFeeOptions(const RecordList& read)
{
    std::vector<ShownSetting> shown;
    for (const FeeOption& option : feeOptions()) {
        if (!*option.key) continue;
        shown.emplace_back(option.key, option.caption);
        shown.back().hold(read);
    }
    return shown;
}

// A setting with no stored row counts as ticked. With several rows the last one read decides; rows
// are counted from 1.
bool shownFeeTick(const ShownSetting& shown)
{
    const RecordList& rows = shown.rows();
    return rows.count() == 0 || rows.at(rows.count()).view("SZ") == "真";
}

// The update goes by key and so brings duplicate rows to the same value; the insert runs only when
// the shown setting holds no row. A caller that needs only the answer text may pass a null
// refusal.
std::string storeFeeOption(ShownSetting& shown, const FeeOption& option, bool ticked, Refusal* refusal)
{
    const std::string value = ticked ? "真" : "假";
    const std::string key = quoteSql(option.key);
    Refusal why = Refusal::None;
    const std::string answer = writeShown(
        &shown, {},
        [&] {
            // The rows stand as read: none read is none stored, so the insert is the only one.
            if (shown.rows().count() > 0)
                masterTables.updateSystemSettingsWhere("SZ=" + quoteSql(value) + " where BH=" + key);
            else
                masterTables.insertSystemSettingFields("BH=" + key + ",SZ=" + quoteSql(value) + ",MC=" + quoteSql(option.caption));
            return genericTables.getLastError();
        },
        {}, nullptr, &why);
    if (why != Refusal::None) shown.take();
    if (refusal) *refusal = why;
    return answer;
}

}  // namespace settlement
