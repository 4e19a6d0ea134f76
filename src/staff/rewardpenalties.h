#pragma once
// The rewards and penalties list and the entry window without their windows: the list's statement,
// the delete of a manual row, the staff picked into an entry, and the entry's save.
#include "data/paging.h"
#include "data/record.h"
#include "data/writeguard.h"
#include "platform/datetime.h"

#include <string>
#include <vector>

// The list's query for the run: the statement of the last search and its page.
extern PageQuery rewardPenaltyListQuery;

inline constexpr const char* kSystemRewardPenaltyText = "此单据是系统生成不能删除。";
inline constexpr const char* kDeleteRewardPenaltyQuestion = "确定要删除选择项目吗？";
// What the refusals call a row.
inline constexpr const char* kRewardPenaltyKind = "奖惩";
inline constexpr const char* kRewardPenaltyHint = "正数为奖励，负数为惩罚扣款。";

// The rows dated from the first day to the last day at 23:59 (one member's when staffId is not
// empty), of members that still exist, with the linked order's columns under the names the grid
// reads; ordered by date, then ID.
std::string rewardPenaltyListStatement(platform::DateTime from, platform::DateTime to, const std::string& staffId);

// True when the row as listed (a row of the list's statement) is a manual entry (TYPE "1").
bool isManualRewardPenalty(const RecordRow& listed);
// What the list and its refusals name a row by: the member's name and the date as listed.
std::string rewardPenaltyName(const RecordRow& listed);
// Deletes the row under the write lock, only while it reads as listed (date, kind, amount, remark):
// one deleted, changed or made a system row elsewhere is refused by name and kept.
GuardOutcome deleteManualRewardPenalty(const RecordRow& listed);

// The staff rows of the IDs a picker answered ("|5||9|" or "5"), in the database's order; none for
// an empty answer.
RecordList pickedStaff(const std::string& pickerIds);

// One data row of the entry grid, by its grid row number.
struct RewardPenaltyLine {
    int row = 0;
    std::string date;
    std::string staffId;
    std::string amount;
    std::string remark;
};
// A line is saved when it holds a staff member and an amount that is not zero.
bool lineIsSaved(const RewardPenaltyLine& line);
// The statements of the saved lines in row order: inserts of manual rows for a new entry, the update
// of editId for an edit. A saved line whose date is no date and time, or a member's line with a
// remark but no amount, refuses the save (the message names its row) and gives no statements; the
// dates are written as yyyy-mm-dd hh:mm.
std::string rewardPenaltyStatements(const std::vector<RewardPenaltyLine>& lines, const std::string& editId,
                                    std::vector<std::string>& statements);
// Runs the statements: a new entry as one batch; an edit under the write lock, only while the
// stored row is still as it was loaded. "" or the message to show; no statements give the data
// layer's "没有sql语句".
std::string saveRewardPenalties(const std::vector<std::string>& statements, const std::string& editId,
                                const RecordRow& loaded);
