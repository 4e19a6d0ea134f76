/*
 * Works out the search statements, grid layout and cells for the opening balances of parts,
 * partners and accounts, and checks the typed figures before they are posted. The item kind
 * selects the branch, and an account is handled as the default case in most of them. gridColumns,
 * rowCells and postedFigureColumn share one column order and have to be changed together. The
 * check functions rewrite the caller's texts in plain form and answer with an empty text or the
 * refusal to show.
 */
#include "finance/openingbalance.h"

#include "common/listwindow/storefilter.h"
#include "data/documenttables.h"
#include "data/sqltext.h"
#include "documents/engineparts.h"
#include "finance/paymentdocument.h"
#include "platform/typedinput.h"

#include <cmath>
#include <string>
#include <vector>

namespace opening {

namespace {

// The result already carries its quotes, so the statements append it directly after like.
std::string like(const std::string& text) { return likeContaining(text); }

// Reads the figure of a box into its plain form: "" when it is fit, else the refusal naming its
// caption. The sign is left to the checks after it, which word their own refusal.
std::string readFigure(const std::string& caption, std::string& text, platform::NumberRule rule)
{
    // rule is a copy, so the shared figure rule stays as it is. With the sign allowed, -5 gets
    // through here and meets the caller's own negative check.
    rule.negative = true;
    return platform::readTypedFigure(caption, text, rule);
}

}  // namespace

// The left join keeps items that have no opening row yet. A part with opening rows in several
// warehouses comes back once for each of them.
std::string searchSql(int tab, const std::string& text, bool restrictToStore, const std::string& storeId)
{
    const std::string t = like(text);
    switch (tab) {
    case kPart:
        return "select * from pjsj left join qc ON pjsj.ID=qc.PJID where XS <>'真' and (pjsj.BH like " + t + " or MC like " + t +
               " or XH like " + t + " or PJCB like " + t + ")";
    case kPartner: {
        std::string sql = "select * from khsj LEFT JOIN qc ON khsj.ID=qc.DWID where XS <>'真' and (khsj.BH like " + t +
                          " or MC like " + t + " or GDDH like " + t + " or YDDH like " + t + " or LXR like " + t +
                          " or LXDZ like " + t + ")";
        // qc has a store column too: the partner's own is meant.
        sql += partnerStoreCondition("khsj.MDID", storeId, restrictToStore);
        return sql;
    }
    default:
        // Limits the accounts to numbers beginning with 1001 or 1002: 100201 is listed, 1122 is
        // not.
        return "select * from kjkm LEFT JOIN qc ON kjkm.ID=qc.ZHID where XS <>'真' and MC like " + t +
               " and (kjkm.BH like '1002%' or kjkm.BH like '1001%')";
    }
}

std::string searchHint(int tab)
{
    switch (tab) {
    case kPart: return "可搜索范围：编号，名称，型号，厂家编号";
    case kPartner: return "可搜索范围：编号，名称，电话，移动电话，地址";
    case kAccount: return "可搜索范围：名称";
    default: return {};
    }
}

// Captions and widths must stay equally long: 9 for parts, 7 for partners, 4 for accounts. Width 0
// hides the ID.
void gridColumns(int tab, std::vector<std::string>& captions, std::vector<int>& widths)
{
    switch (tab) {
    case kPart:
        captions = {"编号", "厂家编号", "配件名称", "型号", "规格", "计量单位", "期初数量", "单价", "ID"};
        widths = {90, 90, 130, 100, 100, 60, 70, 50, 0};
        break;
    case kPartner:
        captions = {"编号", "单位名称", "电话", "地址", "期初应收款", "期初应付款", "ID"};
        widths = {90, 180, 130, 130, 80, 80, 0};
        break;
    default:
        captions = {"编号", "名称", "期初金额", "ID"};
        widths = {90, 200, 80, 0};
        break;
    }
}

std::vector<std::string> rowCells(int tab, const RecordRow& row)
{
    switch (tab) {
    case kPart:
        return {row.get("BH"), row.get("PJCB"), row.get("MC"), row.get("XH"), row.get("GG"),
                row.get("JLDW"), row.get("SL"), row.get("JHJ"), row.get("ID")};
    case kPartner: {
        // One signed balance feeds two columns: 250 shows as receivable 250, -80 as payable 80.
        // Zero is not positive and so lands in the payable column.
        const double balance = engine::amount(row.view("SL"));
        const std::string shown = engine::plainNumber(std::fabs(balance));
        const bool receivable = engine::isPositiveAmount(balance);
        return {row.get("BH"), row.get("MC"), row.get("GDDH"), row.get("LXDZ"), receivable ? shown : std::string(),
                receivable ? std::string() : shown, row.get("ID")};
    }
    default:
        return {row.get("BH"), row.get("MC"), row.get("SL"), row.get("ID")};
    }
}

// Counts columns from 0 in the order of gridColumns. For a partner, 250 gives 4, while -80 and 0
// give 5, as in rowCells.
int postedFigureColumn(int kind, const std::string& figure)
{
    if (kind == kPart) return 6;
    if (kind == kPartner) return engine::isPositiveAmount(engine::amount(figure)) ? 4 : 5;
    return 2;
}

bool partUsedIn(const std::string& partId, const std::string& warehouseId)
{
    // One row is enough to prove use, hence the limit.
    return documentTables
               .listDocumentLinesBySql("select ID  from wxmx where PJID=" + quoteSql(partId) + " and KFID=" + quoteSql(warehouseId) +
                                       " limit 0,1")
               .count() > 0;
}

bool itemUsed(const std::string& keyColumn, const std::string& itemId)
{
    // keyColumn goes in unquoted, so it must be a fixed column name and not typed text; only the
    // id is quoted. The second table is asked only when the first has no row.
    const std::string condition = " where " + keyColumn + " =" + quoteSql(itemId) + " limit 0,1";
    return documentTables.listDocumentFeesBySql("select * from djfygl" + condition).count() > 0 ||
           documentTables.listDocumentFeesBySql("select * from sfkmx" + condition).count() > 0;
}

std::string checkPartFigures(std::string& newQuantity, std::string& oldQuantity, std::string& cost, bool warehouseChosen)
{
    // Each quantity is rewritten in place, and the first refusal ends the check. The new quantity
    // may therefore already be in plain form when the old one is refused.
    for (auto [caption, text] : {std::pair<const char*, std::string*>{"期初新件数量", &newQuantity}, {"期初旧件数量", &oldQuantity}})
        if (std::string refused = readFigure(caption, *text, platform::quantityFigure); !refused.empty()) return refused;
    if (std::string refused = platform::readTypedFigure("期初成本单价", cost, platform::priceFigure); !refused.empty())
        return refused;
    // The tolerance keeps a rounding remainder just below zero from being refused as negative
    // stock.
    if (engine::amount(newQuantity) < -engine::kTolerance || engine::amount(oldQuantity) < -engine::kTolerance)
        return "请输入库存数量,库存不能为负数！";
    if (!warehouseChosen) return "请选择库房名称！";
    return {};
}

std::string checkPartnerFigures(std::string& receivable, std::string& payable, std::string& balance)
{
    if (std::string refused = readFigure("期初应收款", receivable, platform::moneyFigure); !refused.empty()) return refused;
    if (std::string refused = readFigure("期初应付款", payable, platform::moneyFigure); !refused.empty()) return refused;
    const double in = engine::amount(receivable), out = engine::amount(payable);
    if (in < -engine::kTolerance || out < -engine::kTolerance) return "［应收款］和［应付款］未通过检测！\r\n  应收款和应付款不能为负值！";
    if (!engine::isZeroAmount(in) && !engine::isZeroAmount(out)) return "［应收款］和［应付款］不能同时为非零值！";
    // Only one side can be non-zero here: receivable 300 gives 300, payable 120 gives -120.
    // balance is not touched when a check above refuses.
    balance = !engine::isZeroAmount(in) ? receivable : engine::plainNumber(-out);
    return {};
}

// A negative amount is accepted, but zero is refused, whereas the part and partner checks let zero
// through.
std::string checkAccountFigure(std::string& amount)
{
    if (std::string refused = platform::readTypedFigure("期初金额", amount, platform::signedMoneyFigure); !refused.empty())
        return refused;
    if (engine::isZeroAmount(engine::amount(amount))) return "您还没有输入期初金额！";
    return {};
}

}  // namespace opening
