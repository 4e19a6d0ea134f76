#pragma once
// The partner rules that the partner editor and the partner and manufacturer lists share, apart
// from their windows: category codes, the list statements, the save and the delete of a partner,
// and the category tree's own checks.
#include <string>
#include <utility>
#include <vector>

#include "data/record.h"

enum class Refusal;

// The check boxes of the partner list that its statements read.
struct PartnerListOptions {
    bool repairCategory = false;   // 选择框_维修自分类 "包含维修自分类"
    bool childCards = false;       // 选择框_子名片 "包含子名片_浏览有效"
    bool currentCategory = false;  // 选择框_当前类别 "在当前选中的类别中查询"
    bool retired = false;          // 选择框_停用 "包含已停用状态"
};

// The statement of the category view: customers of the node (value -1 or no node: every
// category), restricted to the store when restrictStore is set and storeId is above 0 (the
// operator's partners held to his store, partnersHeldToOwnStore).
std::string partnerCategoryStatement(const PartnerListOptions& options, bool hasNode, int nodeValue,
                                     bool restrictStore, const std::string& storeId);
// The statement of a search over the eight searched fields, restricted to the store as the
// category view is.
std::string partnerSearchStatement(const std::string& text, const PartnerListOptions& options, int nodeValue,
                                   bool restrictStore = false, const std::string& storeId = {});
// The manufacturer list's statement, restricted to the store as the partner list is.
std::string manufacturerSearchStatement(const std::string& text, bool includeRetired, bool restrictStore = false,
                                        const std::string& storeId = {});

// The ticked category nodes in tree order (value and caption) as LBBM and LBMC: each code (caption)
// followed by "#", the node lowest in the tree first.
void partnerCategoryTexts(const std::vector<std::pair<int, std::string>>& ticked, std::string& codes,
                          std::string& names);

// The flags of a saved partner: in manufacturer mode the partner is always a manufacturer and the
// box makes it a customer too; otherwise it is always a customer and the box makes it a manufacturer.
void setPartnerFlags(RecordRow& record, bool manufacturerMode, bool makerBoxTicked, bool logistics, bool retired);

// Stores the editor's record: the name check, the single temporary customer, then an update of the
// columns the editor owns (panelKeys and the category, flag and remark columns) for an edit ID
// above 0, else an insert with the next counter. "" on success (a new partner's ID is then in the
// record), else the message. The update runs only when those columns still hold the row as the
// editor loaded it (loaded; writeLoadedRecord).
std::string storePartner(RecordRow& record, const std::string& editId, const std::vector<std::string>& panelKeys,
                         const RecordRow& loaded);

// The delete of the list toolbars: a partner gone is refused by name (as listed: listedName, else
// as stored), then the reference check, the system-row refusal, the question, then the delete, its
// checks run again under the write lock. Messages are shown here; true when the row went.
bool deletePartnerAsked(const std::string& id, const std::string& listedName = {}, Refusal* refusal = nullptr);

// Whether the partner category may go: "" when it may (after the operator's Yes), else the message
// that has been shown ("" and false when the operator said No).
bool deletePartnerCategoryAsked(int value, bool hasChildren, const std::string& name);

// The reorder items of the category menu: whether the node may move up and down among its siblings
// (parentValue 0 for a node without parent). A failed query shows its message and allows neither.
void partnerCategoryMoves(int value, int parentValue, bool& up, bool& down);
