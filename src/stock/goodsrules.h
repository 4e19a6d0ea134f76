#pragma once
// The rules of the goods catalogue apart from its windows: the list statements, the kind filter,
// the deletes of a part and of a category, the moves into categories and the part's save.
#include <string>
#include <vector>

#include "data/record.h"

enum class Refusal;

// The four goods kinds as the windows show them, kind "1" to "4" in this order.
extern const std::vector<std::string> kGoodsKindNames;

// " and PJFL in (...)": every stored text that reads as the kind named (the number, the name, an
// older name); "" for an empty name. A name that is no kind matches the stored text itself.
std::string goodsKindCondition(const std::string& kindName);

// The parts of the category node (value above 0; the root lists every part) that are not retired.
std::string goodsCategoryStatement(int nodeValue);
// The keyword search over BH, MC, PJCB, XH, GG and BZ: within the node when inCategory is set and
// the node is a category, retired parts only with includeRetired, the kind when one is named.
std::string goodsSearchStatement(const std::string& text, bool inCategory, int nodeValue, bool includeRetired,
                                 const std::string& kindName);
// The quick search over BH, MC, PJCB, XH and GG of the parts that are not retired.
std::string goodsQuickSearchStatement(const std::string& text);

// The part delete of the list: the reference check, the question, then the delete. Messages are
// shown here; true when the row went.
bool deletePartAsked(const std::string& id, const std::string& listedName = {}, Refusal* refusal = nullptr);
// The category delete of the tree menu, of the category the tree shows by name; messages shown
// here; true when the category went.
bool deleteGoodsCategoryAsked(int value, bool hasChildren, const std::string& name);

// Node mode of the move window: the category node of the table, as the tree showed it (its name and
// the node it hung under, shownParent), goes under newParent (a category or a fixed root), under the
// write lock. Refused with "请选择一个分类" when newParent is the node or lies below it, and by its name
// when it was deleted, renamed or moved elsewhere since. "" when moved, else the message; shows nothing.
std::string moveCategoryNode(const std::string& table, int node, int newParent, const std::string& name, int shownParent);
// A category marked in the move window: its ID (a fixed root's key at or below zero) and its name
// as the window showed it.
struct MarkedCategory {
    int value = 0;
    std::string name;
};

// What a row-mode move did: failure when nothing was written (a marked category deleted or renamed
// elsewhere, named; a read or the batch failing), else the rows moved and those left out.
struct RowsMoved {
    std::string failure;
    int moved = 0;
    std::vector<std::string> leftOut;
    // For each left out: deleted elsewhere (else changed).
    std::vector<bool> leftOutGone;
    // "" when every row went, else "已移动 1 条数据。" and the rows left out, by name.
    std::string told() const;
};

// Row mode: every row of the member table of the category table (khsj for "khlbsj", else pjsj), as
// the list showed it (listed: the columns it shows, with ID), gets the codes of the marked categories
// (in tree order) as LBBM, in one batch under the write lock. A row changed or deleted elsewhere since
// the list read it is left out and named (its MC, with BH in brackets where the list showed both);
// a marked category no longer stored under the name the window showed refuses the whole move.
RowsMoved assignRowsToCategories(const std::string& table, const std::vector<RecordRow>& listed,
                                 const std::vector<MarkedCategory>& marked);

// The part editor's save after its fields are in the record (panelKeys the panel's keys, editId
// the ID edited, "" for a new part): the manufacturer-number test under option 9997_70, the name
// and code tests, then the update of the columns the editor owns or the insert with the counter.
// "" on success (a new part's ID is then in the record), else the message. The update runs only
// when those columns still hold the row as the editor loaded it (loaded; writeLoadedRecord).
std::string storePart(RecordRow& record, const std::string& editId, const std::vector<std::string>& panelKeys,
                      const std::string& manufacturerCaption, const RecordRow& loaded);
