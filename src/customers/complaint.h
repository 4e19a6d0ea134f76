#pragma once
// A complaint or rework record without its window: the penalty texts of the order's staff, the
// stored amounts matched back to the staff, and the save of the record with its penalty rows
// (ygjlcf TYPE "2" or "3") as one batch.
#include <cstddef>
#include <string>
#include <vector>

#include "data/record.h"

inline constexpr const char* kComplaintKind = "35";
inline constexpr const char* kReworkKind = "36";
inline constexpr const char* kComplaintPenaltyType = "2";
inline constexpr const char* kReworkPenaltyType = "3";
inline constexpr const char* kComplaintNumberTakenText = "编号不能重复，请重新输入唯一的编号！";
inline constexpr const char* kComplaintGoneText = "更新数据时获取原数据失败！";
inline constexpr const char* kComplaintNumberCommaText = "单据编号中不能含有逗号！";

// One staff row of the penalty grid: the ygsj ID and the 处罚 cell as typed.
struct PenaltyLine {
    std::string staffId;
    std::string amount;
};

// CHYGID and CHMX: each piece with every space (the full-width one too) removed and followed by
// one blank; CHHJ the sum as a plain number, empty without staff rows.
struct PenaltyTexts {
    std::string staffIds;
    std::string amounts;
    std::string total;
};
PenaltyTexts complaintPenaltyTexts(const std::vector<PenaltyLine>& lines);

// The text split at single blanks; an empty piece between two blanks counts, a trailing one not.
std::vector<std::string> complaintPieces(const std::string& text);

// The stored amount of the staff member shown at position (from 0): the piece of CHMX beside that
// staff ID in CHYGID, so that an amount stays with its person when the order's staff changed; by
// position only when the record has no CHYGID.
std::string storedPenalty(const std::string& chygid, const std::string& chmx, const std::string& staffId,
                          std::size_t position);

// The sum of the staff member's amounts in one record (every position naming the ID counts).
double penaltyOf(const std::string& chygid, const std::string& chmx, const std::string& staffId);

// "此单由" + the order's number + "返修" or "投述".
std::string complaintRemark(const std::string& orderNumber, bool rework);

// Writes the record (new: inserted and numbered within ts; stored: updated only while it reads as
// loaded, the row as the window read it, else refused naming it: kComplaintGoneText when deleted)
// and replaces its penalty rows of the type, in one write transaction together with the test that
// no other record of the kind carries its number. A new record's ID is set, and its BH becomes the
// number the save gave it; loaded becomes the record as stored by the save. "" or the failure,
// given after the rollback.
std::string saveComplaintWithPenalties(RecordRow& record, RecordRow& loaded, const std::vector<PenaltyLine>& lines,
                                       const std::string& penaltyType);
