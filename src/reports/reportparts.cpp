#include "reports/reportparts.h"

#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/forms/egrid.h"
#include "platform/forms/bars.h"
#include "platform/forms/inputs.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"
#include "platform/gbktext.h"

namespace reports {

void StoreChoice::fill(forms::ComboBox& box)
{
    scope_ = operatorStoreScope();
    const int ownEntry = fillStoreEntries(box, scope_);
    ownListed_ = ownEntry > 0;
    box.setCurrentIndex(ownListed_ ? ownEntry : scope_.anyStore ? 0 : -1);
    box.setEnabled(scope_.anyStore);
}

std::string StoreChoice::condition(std::string_view column, const forms::ComboBox& box) const
{
    const int chosen = box.currentIndex();
    std::optional<std::string> store;
    if (chosen > 0 && box.itemData(chosen) > 0) store = std::to_string(box.itemData(chosen));
    return storeScopeCondition(column, scope_.anyStore, store, scope_.ownStore, ownListed_);
}

std::string storeScopeCondition(std::string_view column, bool anyStore, const std::optional<std::string>& chosenStore,
                                const std::string& ownStore, bool ownListed)
{
    if (anyStore) return chosenStore ? " and " + std::string(column) + " = " + quoteSql(*chosenStore) : std::string();
    // Without the right to see every store, a store that cannot be shown lists nothing.
    if (ownStore.empty() || !ownListed) return " and 1 = 0";
    return " and " + std::string(column) + " = " + quoteSql(ownStore);
}

std::string spliceIntoPagerRow(const std::string& pagerHtml, const std::string& cells)
{
    return platform::replaceGbkText(pagerHtml, "</tr></table>", cells + "</tr></table>");
}

std::string rowKey(std::string_view documentId, std::string_view kindId)
{
    return std::string(documentId) + "|" + std::string(kindId);
}

std::optional<RowKey> splitRowKey(std::string_view key)
{
    const std::vector<std::string> parts = platform::splitGbkText(key, '|');
    if (parts.size() != 2) return std::nullopt;
    return RowKey{parts[0], parts[1]};
}

std::optional<RowKey> currentRowKey(const forms::EGrid& grid)
{
    const int row = grid.focusRow();
    if (row < 1 || row >= grid.rowCount() || grid.colCount() < 1) return std::nullopt;
    return splitRowKey(grid.cellText(row, grid.colCount() - 1));
}

void writeRedRow(forms::EGrid& grid, int row, const std::vector<std::string>& cells)
{
    if (!cells.empty()) grid.setRowTexts(row, 0, cells);
    for (int c = 0; c < grid.colCount(); ++c) grid.setCellTextColour(row, c, 0x0000FF);
}

forms::SuperBtn& addStripButton(forms::Window& w, const char* name, int left, int top, int width, const char* caption,
                                const char* tip)
{
    auto& b = w.add<forms::SuperBtn>(name, left, top, width, 26);
    b.setCaption(caption);
    b.setTip(tip);
    return b;
}

void placeOnStrip(forms::PageControl& strip, std::initializer_list<forms::Control*> controls)
{
    for (forms::Control* c : controls) {
        c->placeIn(strip, 0);
        c->setTop(c->top() + strip.pageTop());
    }
}

double amountOf(std::string_view text) { return readNumber(text); }

}  // namespace reports
