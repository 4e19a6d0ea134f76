#pragma once
// Small data jobs that windows of many subsystems share: showing one master record in a combo
// box by its ID, refusing to delete a record that other tables still use, turning a condition
// into a where clause, and evaluating a numeric formula.
#include "platform/targets.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Shows the record of table (by ID) in the box: the last entry with its name, or a new entry.
// An ID without a row clears the selection; a failed read is shown and changes nothing.
void selectRecordInCombo(std::string_view table, platform::ListTarget& combo, std::string_view id);
// As selectRecordInCombo, recognising the entry by its item data instead of its name.
void addRecordToCombo(std::string_view table, platform::ListTarget& combo, std::string_view id);
// Selects the first entry whose item data is id, or reads the record through the get method of
// table (dqpp, dqlb, khsj, ygsj, kjkm, kfsj) and adds it. Does nothing unless id is above zero.
void selectComboRecordById(platform::ListTarget& combo, std::string_view id, std::string_view table);

// The two entries that end a selection box where the operator may add, with their item data.
inline constexpr std::string_view kSeparatorText = "--------";  // never a valid choice
inline constexpr int kSeparatorEntry = -1;
inline constexpr std::string_view kAddText = "--增加--";
inline constexpr int kAddEntry = -2;
// Appends "--------" and then "--增加--" to the box.
void appendAddNewEntry(platform::ListTarget& combo);

inline constexpr std::string_view kReferencedText = "此记录还有相关数据，不能删除或设置期初！";
inline constexpr std::string_view kSystemRowText = "删除失败，此记录设置为不可删除！";
inline constexpr std::string_view kDuplicatePartCodeText = "编号不能重复，请修改！";

// A column that may hold another table's row ID.
struct ReferenceColumn {
    std::string table;
    std::string column;
};
using ReferenceColumns = std::vector<ReferenceColumn>;

// field in each of the tables, in their order; a partner (DWID) also as the settling partner JSDWID.
ReferenceColumns referenceColumns(std::string_view field, std::initializer_list<std::string_view> tables);
// What refers to a partner: documents, lines, postings, payments, opening balances, staff lines and
// stock, its child cards (khsj.ZMP) and the brands it settles (dqpp.DWID).
ReferenceColumns partnerReferenceColumns();
// What refers to a part (PJID): documents, lines, postings, payments, opening balances, staff lines
// and stock.
ReferenceColumns partReferenceColumns();
// What refers to a store (MDID): documents, lines, postings, payments, opening balances, staff
// lines, stock, pending postings and payments, stock adjustments, complaints, operators and partners.
ReferenceColumns storeReferenceColumns();
// "" when no column holds id (a table without the column refers to nothing); kReferencedText when
// one does; the engine's message when a read fails. Shows nothing, so it may run under the write lock.
std::string findRecordReference(const ReferenceColumns& columns, std::string_view id);
// findRecordReference, its answer shown to the operator; true when nothing refers to id.
bool isRecordUnreferenced(const ReferenceColumns& columns, std::string_view id);

// True when no document, line, posting, payment, opening balance, staff line or stock row holds
// id under field (a partner also as the settling partner JSDWID). Only a table without that
// column counts as not referring; any other failed read refuses, so a busy database never lets
// a referenced record go. A refusal because of a reference shows why.
bool isRecordUnreferenced(std::string_view field, std::string_view id);
// The same test over the tables given, in their order.
bool isRecordUnreferencedIn(std::string_view field, std::string_view id, std::initializer_list<std::string_view> tables);

// The condition as a clause that can follow a table name: a leading "and" or "or" becomes
// " where ", and a condition that begins with neither where nor order gets " where " in front.
// The variable is changed and also answered.
std::string normalizeWhere(std::string& condition);
std::string normalizeWhere(std::string_view condition);

// The text with every "<" + name + ">" replaced by value.
std::string replaceToken(std::string_view text, std::string_view name, std::string_view value);
// Every "<name>" left in the text replaced by value: from the start, each "<" that has a ">" after
// it names a token, every occurrence of which goes, and the scan goes on from there.
std::string sweepUnknownTokens(std::string text, std::string_view value);

// The value of an arithmetic expression of numbers, + - * / %, brackets and blanks, worked out
// by the database engine; "" when it cannot be computed (after the engine's message), and "" with
// no query at all when it holds anything else.
std::string evalExpression(std::string_view expression);
