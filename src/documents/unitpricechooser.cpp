/*
 * Finds a part's unit price by a price name and lets the operator choose that name from a balloon
 * menu. partUnitPrice does the lookup for both the single cell and the whole grid, reading past
 * document lines, stock or the part's own row depending on the name. The name is remembered per
 * document kind in sys.ini, which links the steps: applyChosenUnitPrice stores the choice, and
 * later lookups with an empty name pick it up. The price name is passed by reference and may be
 * filled in on the way.
 */
#include "documents/unitpricechooser.h"

#include "common/session.h"
#include "common/text.h"
#include "data/generictables.h"
#include "data/sqltext.h"
#include "documents/documentgrid.h"
#include "documents/engineparts.h"
#include "documents/kindcaptions.h"
#include "platform/forms/app.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/ini.h"
#include "platform/json/jsonobject.h"

const char* const kRefreshAllPricesEntry = "刷新全部单价";

namespace {

constexpr const char* kPriceNameSection = "单价名称";

}  // namespace

std::string rememberedPriceName(const std::string& kindId)
{
    return platform::getPrivateProfileString(kPriceNameSection, kindId, "", sysIniPath);
}

void rememberPriceName(const std::string& kindId, const std::string& priceName)
{
    platform::writePrivateProfileString(kPriceNameSection, kindId, priceName, sysIniPath);
}

std::string partUnitPrice(std::string& priceName, const std::string& partnerId, const std::string& partId,
                          const std::string& kindId, const std::string& warehouseId)
{
    // Referenced lines come without a kind, and so without a remembered name.
    if (priceName.empty() && !kindId.empty()) priceName = rememberedPriceName(kindId);
    const std::string part = quoteSql(partId);
    // Filled only for names that take the price from an earlier document line; p5, p6 and p7 share
    // one condition, so for them the kind passed in makes the difference.
    std::string latestCondition;
    if (priceName == "p5" || priceName == "p6" || priceName == "p7")
        latestCondition = " and KID = " + quoteSql(kindId) + " and DWID= " + quoteSql(partnerId);
    else if (priceName == "p8")
        latestCondition = " and KID = '2'";
    else if (priceName == "p9")
        latestCondition = " and KID = '3'";
    else if (priceName == "p10")
        latestCondition = " and KID = '1'";
    // Sorting by RQ descending and taking one row yields the price of the most recent matching
    // line.
    if (!latestCondition.empty())
        return genericTables.lookupValue("wxmx", "DJ", "PJID= " + part + latestCondition + " order by RQ desc limit 0,1");
    if (priceName == "p1") {
        std::string condition = "PJID= " + part;
        // Without a warehouse the stock lookup is by part alone.
        if (!warehouseId.empty()) condition += " and KFID= " + quoteSql(warehouseId);
        return genericTables.lookupValue("pjkc", "Price", condition);
    }
    const char* column = priceName == "p2" ? "JHJ" : priceName == "p3" ? "XSJ" : priceName == "p4" ? "WXJ" : nullptr;
    // An empty or unknown name gives an empty price, not an error.
    if (!column) return {};
    return genericTables.lookupValue("pjsj", column, "ID= " + part);
}

std::string unitPriceMenuHtml(const std::string& definition, const std::string& priceName)
{
    JsonObject captions, layout;
    captions.parse(definitionCaptionTemplate());
    std::string entries;
    if (layout.parse(definition) && layout.getType("P") == 4) {
        std::vector<std::string> names;
        layout.getKeys(names, "P");
        for (const std::string& name : names) {
            // Only entries whose v equals 1, within the amount tolerance, are offered.
            if (!engine::isZeroAmount(layout.getNumber("P." + name + ".v") - 1)) continue;
            const std::string caption = captions.getText("P." + name + ".c");
            // The event carries the entry's name, the same value that is compared with priceName
            // to set the tick, while the operator sees the caption.
            entries += "<a event=" + name + ">" + (name == priceName ? "√  " : "    ") + escapeHtmlText(caption) + "</a><br><br>";
        }
    }
    // Event and label are the same constant, so the click can be recognised by comparing with
    // kRefreshAllPricesEntry.
    entries += "<hr color=red><br><a event=" + std::string(kRefreshAllPricesEntry) + ">   " + kRefreshAllPricesEntry +
               "</a><br>";
    return "价格选择：<br><br><hr color=red><br>" + entries;
}

std::string choosePartUnitPrice(const std::string& definition, std::string& priceName, forms::QTip* balloon, int mode,
                                const std::string& partnerId, const std::string& partId, const std::string& kindId,
                                const std::string& warehouseId)
{
    // Only mode 0 returns a price. Other modes show the menu and return an empty text, which must
    // not be taken as the price.
    if (mode == 0) return partUnitPrice(priceName, partnerId, partId, kindId, warehouseId);
    // Also fills the caller's variable, so the menu can tick the name in use.
    if (priceName.empty()) priceName = rememberedPriceName(kindId);
    if (balloon) balloon->showAt(forms::cursorX(), forms::cursorY(), unitPriceMenuHtml(definition, priceName));
    return {};
}

void applyChosenUnitPrice(forms::EGrid& grid, const RecordList& columns, const std::string& priceName,
                          const PriceContext& context)
{
    const int priceCol = documentGridColumn(columns, "DJ");
    const int row = grid.focusRow();
    if (priceCol > 0 && row > 0) {
        // A copy, because partUnitPrice may write the remembered name into its argument.
        std::string name = priceName;
        grid.setCellText(row, priceCol,
                         partUnitPrice(name, context.partnerId, grid.cellText(row, grid.colCount() - 1), context.kindId,
                                       context.warehouseId));
    }
    // Runs even when no cell was changed, so a choice made without a focused line still counts for
    // later lines.
    rememberPriceName(context.kindId, priceName);
}

void refreshAllUnitPrices(forms::EGrid& grid, const RecordList& columns, const PriceContext& context)
{
    const int priceCol = documentGridColumn(columns, "DJ");
    if (priceCol <= 0) return;
    const int partCol = grid.colCount() - 1;
    for (int row = 1; row < grid.rowCount(); ++row) {
        const std::string partId = grid.cellText(row, partCol);
        // Empty for each row, so the stored name applies; a newly chosen name must therefore be
        // remembered before this runs. Rows without a part have their price cell emptied.
        std::string name;
        grid.setCellText(row, priceCol,
                         partId.empty() ? std::string()
                                        : partUnitPrice(name, context.partnerId, partId, context.kindId,
                                                        context.warehouseId));
    }
}
