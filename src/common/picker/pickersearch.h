#pragma once
// The search of the picker window: the list statement of each mode from the search box, the
// category, part-kind and brand boxes and the filter globals the opener set, the run, and the grid
// and pager bar it fills.
#include <string>
#include <vector>

#include "data/paging.h"

class PickerForm;

// Set by the opener before it opens the picker; the picker clears them when it goes.
// An extra condition in the form of the mode (see pickerStatement).
extern std::string pickerFilter;
// Parts mode: "库存数量" (new-part stock), "旧件库存" (old-part stock), else the sale price "销售价".
extern std::string pickerExtraColumn;
// The paged query of the parts and partners modes, kept for the run.
extern PageQuery pickerPageQuery;

enum class PickerMode { None, Parts, Partners, ServiceItems, IncomeSubjects, ExpenseSubjects, Accounts, Warehouses, Staff };

// The mode of a picker tag, compared case-sensitively; None for any other tag.
PickerMode pickerModeOf(const std::string& tag);

// What the search reads from the window and the globals.
struct PickerSearchInputs {
    std::string searchText;  // "" when the box shows its hint
    std::string categoryId;  // tag of the category box
    int partKind = 0;        // item data of the chosen part kind; 0 for "全部"
    int brandId = 0;         // item data of the chosen brand
    std::string filter;      // pickerFilter
    std::string extraColumn;  // pickerExtraColumn
    std::string storeId;     // currentStoreId
    bool allStores = false;  // the operator's partners are not held to his store (partnersHeldToOwnStore)
    std::string warehouses;  // the stock columns' warehouses (visibleWarehouseCondition on kfsj.ID), or
                             // the warehouses mode's (on ID)
};

// Parts and partners: the whole statement, without its limit. The other modes: the text that
// follows "select  * from <table> " (a where and order clause). None: "". Typed text and stored
// values enter only as quoted literals.
std::string pickerStatement(PickerMode mode, const std::string& tag, const PickerSearchInputs& in);

// The search of the window: page 0 stands for page 1.
void searchPickerList(PickerForm& form, int page);

// Element n of texts, counted from 1; "" when n is outside.
std::string textArrayItem(int n, const std::vector<std::string>& texts);
