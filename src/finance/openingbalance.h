#pragma once
// What the opening-balance list and editor work out without their controls: each tab's search
// statement and hint, a result row's cells, the editor's used checks and the checks of what the
// operator typed.
#include <string>
#include <vector>

#include "data/record.h"

namespace opening {

// The tabs of the list and the pages of the editor: the item kind.
enum Kind { kPart = 0, kPartner = 1, kAccount = 2 };

// The tab's search over its item table left-joined to qc; retired items left out. The text goes
// in quoted. With restrictToStore the partner tab lists only the store's partners.
std::string searchSql(int tab, const std::string& text, bool restrictToStore, const std::string& storeId);
// "可搜索范围：..." of the tab; "" for any other.
std::string searchHint(int tab);
// The captions and widths of the tab's grid columns, the hidden ID last.
void gridColumns(int tab, std::vector<std::string>& captions, std::vector<int>& widths);
// The grid cells of a result row, the item's ID last. Every row the search counts is listed: the
// bank root 1002 like the cash root 1001.
std::vector<std::string> rowCells(int tab, const RecordRow& row);
// The list column the editor writes the posted figure into: the part's quantity (6), the
// receivable (4) or payable (5) by its sign, the account's amount (2).
int postedFigureColumn(int kind, const std::string& figure);

// The editor's used checks: any line of the part in the warehouse, any posting or settlement row
// of the partner or account ("DWID" or "ZHID"), its opening rows included.
bool partUsedIn(const std::string& partId, const std::string& warehouseId);
bool itemUsed(const std::string& keyColumn, const std::string& itemId);

// The save's checks of the typed figures; "" lets the save go on, each figure then in its plain
// form ("1,000" as 1000), else the message. An empty box counts 0; a box that holds anything but a
// number its meaning allows (money in cents, a quantity) is refused by its caption.
std::string checkPartFigures(std::string& newQuantity, std::string& oldQuantity, std::string& cost, bool warehouseChosen);
// Also gives the signed balance SL: the receivable, else the payable negated.
std::string checkPartnerFigures(std::string& receivable, std::string& payable, std::string& balance);
std::string checkAccountFigure(std::string& amount);

}  // namespace opening
