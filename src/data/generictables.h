#pragma once
// The data-access object of everything that is not tied to one table: the success test of the last
// write, batches, first-row, list and paged queries, one value of one row, a table's newest code,
// the uniqueness test of a typed document number, stored bytes and the web-service requests. It
// keeps nothing between calls; every operation works on dbConnection.
#include "data/paging.h"
#include "data/record.h"
#include "platform/targets.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ShownCategories;

class GenericTables {
public:
    // Shows the whole category table (pjlbsj, khlbsj) in the tree under the fixed top-level items
    // (captions with their keys), every item with the first image (0 when none), and expands the
    // first item. The condition stands between the table name and the order clause.
    void loadTree(std::string_view table, platform::TreeTarget& tree, const std::vector<std::string>& captions,
                  const std::vector<int>& keys, const std::vector<int>& images, std::string_view condition = {});
    // As above, noting in shown each row as the tree read it, for a rename or move from the tree.
    void loadTree(std::string_view table, platform::TreeTarget& tree, const std::vector<std::string>& captions,
                  const std::vector<int>& keys, const std::vector<int>& images, ShownCategories* shown,
                  std::string_view condition = {});
    // Adds the category "分类" as a sibling (mode 1) or a child (mode 2) of the selected item, last
    // among its siblings, and opens its label for the operator to type its name. A failed add
    // changes nothing and leaves the batch's message as the last error.
    // The new row is noted in shown as written.
    void addTreeNode(std::string_view table, platform::TreeTarget& tree, int mode, ShownCategories* shown = nullptr);
    // Fills the box with the rows of the table: each shows its nameColumn and carries its ID.
    // Warehouses (kfsj), accounts (kjkm) and settings rows (sysinfo) are listed only when the
    // operator holds "911", "912" or "914" + the row's ID. addEntries ends the list with the
    // separator and the add entry. Then the entry of selectedId is selected; with no selectedId,
    // a box of exactly one entry selects it.
    void fillCombo(std::string_view table, platform::ListTarget& combo, std::string_view nameColumn,
                   std::string_view condition = {}, std::optional<int> selectedId = std::nullopt, bool addEntries = false);
    // Tests the number typed into codeBox against the other documents of the kind (a kind ID or a
    // kind code KMC). 1: stop the save (a message has been shown); 0: go on.
    int saveUniqueCode(std::string_view kindKey, std::string_view codeColumn, platform::TextTarget& codeBox,
                       std::string_view recordId);
    // The column of the first row of table that the condition selects; "" when there is none. The
    // condition is made into a clause first, and a caller's variable receives the clause.
    std::string lookupValue(std::string_view table, std::string_view column, std::string& condition);
    std::string lookupValue(std::string_view table, std::string_view column, std::string_view condition);
    // BH of the row with the highest ID; "" for an empty table.
    std::string lastCode(std::string_view table);
    // "" when the last statement, query or batch succeeded.
    std::string getLastError() const;
    // dbConnection.executeBatch: the whole reply on success, otherwise the failure text.
    std::string executeBatch(const std::vector<std::string>& statements);
    // "sign=" + action + "&" + arguments to the web service; answers its reply ("" in this edition).
    std::string remoteCall(std::string_view action, std::string_view arguments);
    std::string remoteCallAlt(std::string_view action, std::string_view arguments);
    // The bytes of the last column of the first row; a failure is shown and answers "".
    std::string readBlob(std::string_view sql);
    RecordRow queryFirst(std::string_view sql);
    RecordList queryList(std::string_view sql);
    // One page of the query's list with its total, as the pager bar shows it.
    Pager loadPage(PageQuery& query);
    PageResult queryPageWithTotal(long long offset, long long pageSize, std::string_view sql);
    // The statement + " limit offset,pageSize".
    RecordList queryPage(long long offset, long long pageSize, std::string_view sql);
    long long countRows(std::string_view sql);
};

extern GenericTables genericTables;
