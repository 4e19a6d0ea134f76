#pragma once
// The chart of accounts (kjkm): the conditions its windows list subjects by, the code a new
// subject is proposed, and the writes of the subject editor and the lists, each checked inside
// its write transaction. No window here: the windows of the chart call these.
#include <string>
#include <string_view>

#include "common/listwindow/listedrecord.h"
#include "data/record.h"
#include "data/windowdata.h"

namespace finance {

// The classes of the subject tree, one tab each; a root's code begins with its tab's number.
inline constexpr const char* kSubjectClasses[] = {"资产类", "负债类", "共同类", "权益类", "成本类", "损益类"};
// Subjects with an ID up to this one ship with the database; the account list never deletes them.
constexpr long long kLastFixedSubjectId = 283;
inline constexpr std::string_view kSharedBrandTag = "<共用品牌会计科目>";

// " where BH like'<class digit>%'" for tab (from 0), with " and XS ='真'" for retired only.
std::string subjectTreeCondition(int tab, bool retiredOnly);
// Every subject below the code, at any depth.
std::string subjectDescendantsCondition(std::string_view code);

// The code proposed for a new subject under the parent of the key (minus or plus its tree key):
// the parent's code and the three-digit segment "number of children + 1". message is "" when a
// subject can be added, else why not ("无编号读出，失败！", "编号超过数量，请用子目录设置！").
struct SubjectCodeProposal {
    std::string parentCode;
    std::string segment;
    std::string message;
};
SubjectCodeProposal proposeSubjectCode(long long parentKey);

// Inserts the new subject (FXMBH minus its parent's ID) in one write transaction with the tests
// of MasterTables::saveAccount (name, code used): "" with the new ID in the row, else the reason,
// with nothing written. Shows nothing.
std::string saveNewSubject(RecordRow& row);
// Writes the editor's columns of an existing subject (MC, BZ, XS, QC, FXMBH) and nothing else, so
// the balance that postings keep and the rest of the row stay as stored. Refuses a subject that
// another workstation deleted meanwhile, and one whose
// columns another workstation changed since the editor loaded it (loaded). Shows nothing.
std::string updateSubjectRow(const RecordRow& row, const RecordRow& loaded);
inline constexpr std::string_view kSubjectGoneText = "此科目已不存在，可能已被删除！";

// What may refer to a subject (ZHID): documents, lines, postings, receipts and payments, opening
// balances, staff lines and stock, and the postings of unaudited documents.
ReferenceColumns subjectReferenceColumns();
// Deletes the subject as the list showed it (row.shown) when nothing refers to it and it is no system
// row (XT "1"), all under the write lock: one deleted or changed elsewhere since is refused by the
// listed name. "" when deleted, else the reason. Shows nothing.
std::string deleteUnreferencedSubject(const ListedRecord& row);

// The cash and bank accounts in code order, retired ones only when asked.
std::string accountListCondition(bool includeRetired);
// The name as the account list shows it: "  |_ " before an account that has a parent.
std::string accountListName(const RecordRow& row);
// A balance with two decimals and no grouping (56.7 -> "56.70").
std::string balanceText(double balance);

// The categories below the root code, the discount subject left out.
std::string categoryListCondition(std::string_view rootCode);

}  // namespace finance
