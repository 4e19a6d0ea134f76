#pragma once
// The list toolbar's, template menu's and parts lines' work without a window: the texts they show
// and the writes they make.
#include <string>
#include <vector>

#include "data/record.h"
#include "data/writeguard.h"

namespace orderlists {

// " and ( wxsj.ID = '12' or wxsj.ID = '15')" for the IDs, "" for none; each ID quoted.
std::string selectedOrdersCondition(const std::vector<std::string>& ids);
// The deletable orders among them: no parts line, no service line, not audited; each with its number,
// kind, maker and making time, which tell it from an order that takes its ID after it was deleted.
std::string deletableOrdersStatement(const std::string& condition);
// The question before deleting: n selected, m of them deletable, named by their numbers.
std::string deleteQuestion(long long selected, const RecordList& deletable);
// The question before 转至安装单 (target 1) or 转至维修单 (target 0) of the listed order.
std::string convertQuestion(const RecordRow& listed, int target);
// The actions below take the order as the list read it (ListedRow::asListed): one deleted elsewhere,
// or changed since in a column the list read, is refused by its number and nothing is written; fate,
// when given, tells a refusal from a failure.
// Moves the listed order to the other list: "" or the refusal.
std::string convertListedOrder(const RecordRow& listed, int target, RowWrite* fate = nullptr);
// Clears the listed order's completion and APP confirmation dates unless it is audited: "" or the
// refusal.
std::string clearListedAppConfirmation(const RecordRow& listed, RowWrite* fate = nullptr);
// Deletes the listed order with its staff lines, reminders and pending postings in one write, after
// looking again under the lock that it is still that order as listed and still deletable. "" on
// success, else the refusal: deleted elsewhere (also when another order took its ID), changed since,
// or no longer deletable.
std::string deleteOrderWithDependents(const RecordRow& order, RowWrite* fate = nullptr, Refusal* refusal = nullptr);

// The "sz" balloon menu of the templates, the current one marked.
std::string templateMenuHtml(const RecordList& templates, const std::string& currentName);

// The state text of a parts line's TDWID ("" for empty, 0 or above 7).
std::string partsStateText(const std::string& tdwid);
// The link menu of a parts line by its TDWID; lineFound false for the entry row.
std::string partsLineMenu(const std::string& tdwid, bool lineFound);
// The parts lines of an order shown in the list, at most 10.
std::string orderPartsStatement(const std::string& orderId);

// The first whole GBK characters of the name within 28 bytes.
std::string cutTemplateName(const std::string& name);

// A column template of the repair list (its sysinfo row) as a list shows it by its ID and name:
// deleted under the guard; refused by its name, and nothing written, when it was deleted or renamed
// elsewhere.
std::string deleteListTemplate(const std::string& id, const std::string& name);
// Renames the column template as the list read it (its sysinfo row): one deleted, or changed since it
// was listed, is refused by its name as listed and nothing is written. "" or the refusal; fate, when
// given, tells a refusal from a failure.
std::string renameListTemplate(const RecordRow& listed, const std::string& name, RowWrite* fate = nullptr);
// The most column templates the repair list keeps, and the refusal of one more.
inline constexpr int kMostListTemplates = 6;
inline constexpr const char* kListTemplatesFullText = "模板最多只能建6个。";
// Adds a column template of the name, counted under the write lock: when another workstation's
// templates have filled the six since the window listed them, kListTemplatesFullText and nothing is
// written. "" when added, else the refusal or the engine's error text.
std::string addListTemplate(const std::string& name);

}  // namespace orderlists
