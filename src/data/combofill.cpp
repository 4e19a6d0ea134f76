// The master tables' combo-box fills: a blank entry (item data -1), then one entry per row with
// its name and ID.
#include "data/mastertables.h"
#include "data/tablepatterns.h"
#include "platform/forms/inputs.h"

#include <cmath>

namespace {

// Appends behind whatever the box already holds. Selecting takes an empty box: the blank entry is
// index 0, so row 1 lands at index 1 and row i at index i. Callers passing a currentId other than
// 0 come through fillFrom, which clears first.
void addRows(forms::ComboBox& combo, const RecordList& rows, long long currentId)
{
    combo.addItem("", -1);
    int selected = -1;
    for (long long i = 1; i <= rows.count(); ++i) {
        const RecordRow& row = rows.at(i);
        long long id = row.getId();
        combo.addItem(row.get("MC"), static_cast<int>(id));
        // 0 asks for no selection; should two rows share the ID, the later one wins.
        if (currentId != 0 && id == currentId) selected = static_cast<int>(i);
    }
    if (selected > 0) combo.setCurrentIndex(selected);
}

void fillFrom(forms::ComboBox& combo, const RecordList& rows, long long currentId)
{
    combo.clear();
    addRows(combo, rows, currentId);
}

// The condition is put into the SQL as it stands, ahead of the limit, so it may end in an order by
// but must not bring its own limit. A current ID beyond the first 200 rows is not found, and
// nothing is selected.
RecordList firstRows(std::string_view table, std::string_view condition)
{
    return tablepattern::list(" select * from " + std::string(table) + " ", std::string(condition) + " limit 0,200");
}

}  // namespace

void MasterTables::fillCustomerList(forms::ComboBox& combo, std::string_view condition, long long currentId)
{
    fillFrom(combo, listCustomers(condition), currentId);
}

void MasterTables::fillWarehouseList(forms::ComboBox& combo, std::string_view condition, long long currentId)
{
    fillFrom(combo, firstRows("kfsj", condition), currentId);
}

void MasterTables::fillEmployeeList(forms::ComboBox& combo, std::string_view condition, long long currentId)
{
    fillFrom(combo, firstRows("ygsj", condition), currentId);
}

void MasterTables::fillDictionaryEntryList(forms::ComboBox& combo, std::string_view condition, long long currentId)
{
    fillFrom(combo, firstRows("jcxx", condition), currentId);
}

void MasterTables::fillBrandList(forms::ComboBox& combo, std::string_view condition)
{
    addRows(combo, firstRows("dqpp", condition), 0);
}

void MasterTables::fillApplianceCategoryList(forms::ComboBox& combo, std::string_view)
{
    addRows(combo, listApplianceCategories(""), 0);
}

// With codes 1001 and 100101, 1001 gives 1 and 100101 gives 0. A row matches its own code, hence
// the ID comparison; another row with the same code counts as a child, and an empty code matches
// every row.
int hasCodePrefixChild(const RecordList& rows, std::string_view code, long long id)
{
    for (const RecordRow& row : rows) {
        if (row.view("BH").substr(0, code.size()) != code) continue;
        if (std::fabs(readNumber(row.view("ID")) - static_cast<double>(id)) > 0.0000001) return 1;
    }
    return 0;
}

// Accounts that have a sub-account among the rows are heads, not postable: they are left out.
void MasterTables::fillAccountList(forms::ComboBox& combo, std::string_view condition, long long currentId)
{
    RecordList rows = firstRows("kjkm", condition);
    combo.clear();
    combo.addItem("", -1);
    int selected = -1;
    for (const RecordRow& row : rows) {
        std::string code = row.get("BH");
        long long id = row.getId();
        if (hasCodePrefixChild(rows, code, id)) continue;
        // Skipped heads shift the entries, so the index comes from addItem, not from the row
        // number: with 1001 left out, row 2 stands at index 1.
        int index = combo.addItem(row.get("MC"), static_cast<int>(id));
        if (id == currentId) selected = index;
    }
    if (selected > 0) combo.setCurrentIndex(selected);
}
