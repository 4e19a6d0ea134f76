#pragma once
// Unit prices of part lines by price name (p1 to p10: the stock cost, the part's three set prices,
// the latest prices of earlier lines), the chooser that offers the names a kind enables, and the
// name each kind remembers per workstation (sys.ini [单价名称], key the kind's klb ID).
#include <string>

#include "data/record.h"

namespace forms {
class EGrid;
class QTip;
}  // namespace forms

// The remembered price name of the kind; "" while none was chosen.
std::string rememberedPriceName(const std::string& kindId);
void rememberPriceName(const std::string& kindId, const std::string& priceName);

// The price of the part by the name, as the database holds it; "" when there is none or the name is
// not one of p1 to p10. An empty name is first replaced by the kind's remembered one.
std::string partUnitPrice(std::string& priceName, const std::string& partnerId, const std::string& partId,
                          const std::string& kindId, const std::string& warehouseId);

// The chooser's text: the names whose "P.<name>.v" is 1 in the definition, in its order, the given
// name ticked, then the entry "刷新全部单价". Each entry is a link whose event is its name.
std::string unitPriceMenuHtml(const std::string& definition, const std::string& priceName);

// mode 0: partUnitPrice. Any other mode: shows the chooser of the kind (its remembered name ticked
// when priceName is empty) in the balloon at the mouse position and gives "".
std::string choosePartUnitPrice(const std::string& definition, std::string& priceName, forms::QTip* balloon, int mode,
                                const std::string& partnerId, const std::string& partId, const std::string& kindId,
                                const std::string& warehouseId);

// What the header of a document window gives the pricing of its lines.
struct PriceContext {
    std::string partnerId;
    std::string warehouseId;
    std::string kindId;
};

// A name chosen in the chooser: the grid's current row gets that price (in its DJ column), and the
// name becomes the kind's remembered one. A grid without a DJ column changes no cell.
void applyChosenUnitPrice(forms::EGrid& grid, const RecordList& columns, const std::string& priceName,
                          const PriceContext& context);
// "刷新全部单价": every line row gets the price by the remembered name ("" for rows without a part).
void refreshAllUnitPrices(forms::EGrid& grid, const RecordList& columns, const PriceContext& context);

extern const char* const kRefreshAllPricesEntry;  // "刷新全部单价"
