#pragma once
// Which stores' rows a list shows. With the right to see all data (90012) an operator chooses any
// store and starts on all of them; without it a list keeps to the operator's own store (to rows
// without a store for an operator who has none), whatever the filter holds: it never shows all.
#include <optional>
#include <string>
#include <string_view>

namespace forms {
class ComboBox;
class Control;
}  // namespace forms

struct StoreScope {
    bool anyStore = false;
    std::string ownStore;  // the operator's store ID; "" for none
};
StoreScope operatorStoreScope();

// The store a list keeps to: nullopt for all stores, else its ID ("" for rows without a store).
// chosen is the store picked in the filter; "" or an ID of 0 or less picks all stores.
std::optional<std::string> listedStore(const StoreScope& scope, std::string_view chosen);
// " and <column> = 'ID'", " and ifnull(<column>,'') in ('','0')" for rows without a store, or ""
// for all stores.
std::string storeCondition(std::string_view column, const std::optional<std::string>& store);

// Fills the box with "所有门店" (item data -1) and then the stores; answers the own store's entry,
// -1 when it is not listed. Nothing is chosen yet.
int fillStoreEntries(forms::ComboBox& box, const StoreScope& scope);
// Fills a store filter box: "所有门店" (item data -1) first, then the stores. The box starts on all
// stores and shows with its label for an operator who may choose; otherwise it holds the own store
// (nothing when the store is not listed) and hides with its label.
void fillStoreFilterBox(forms::ComboBox& box, forms::Control& label, const StoreScope& scope);
// The store the box's list keeps to.
std::optional<std::string> listedStore(const StoreScope& scope, const forms::ComboBox& box);
