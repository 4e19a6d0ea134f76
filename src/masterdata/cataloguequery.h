#pragma once
// The three lists of the appliance catalogue window (brands, appliance categories, models): their
// columns, their statements and the order each remembers per workstation in sys.ini.
#include <string>
#include <string_view>
#include <vector>

struct CatalogueColumn {
    std::string caption;
    int width;
    // The row's value shown in the column; "" for the running number and the blank column.
    std::string field;
};

struct CatalogueTab {
    int number;  // 1 brands, 2 categories, 3 models
    std::string label;  // the search box's label
    std::string table;
    std::vector<CatalogueColumn> columns;
};

// The tab of number 1, 2 or 3; any other number gives the brands.
const CatalogueTab& catalogueTab(int number);

// "排序" followed by the tab's number.
std::string catalogueSortSection(int number);

struct CatalogueQuery {
    std::string sql;
    int sortColumn = -1;  // the column that carries the order's mark; -1 for none
    bool descending = false;
};

// The tab's statement for the search text (quoted, so a quote in it is an ordinary character),
// ordered as stored in the tab's sys.ini section: the field must be one of the tab's columns and
// the direction "desc" or nothing; anything else leaves the statement without an order.
CatalogueQuery buildCatalogueQuery(int number, std::string_view searchText, std::string_view iniPath);

// Remembers a header-click order of the tab: "倒序" first, then "字段".
void storeCatalogueSort(int number, std::string_view field, bool descending, std::string_view iniPath);
