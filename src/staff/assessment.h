#pragma once
// The staff assessments apart from their windows: the four thresholds both windows keep in one
// settings row, the statistics statements of the order takers and of the repairers, and the
// texts of their grid cells.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/record.h"

// BH of the sysinfo row whose SZ holds csl1 to csl4 joined by ",".
inline constexpr const char* kAssessmentThresholdKey = "chaoqilv";
inline constexpr const char* kAssessmentThresholdDefault = "5,5,5,5";
inline constexpr const char* kThresholdRowMissingText = "数据获取失败";
inline constexpr const char* kThresholdNotNumberText = "考核时间请输入不小于0的数字！";
// What a refusal names the thresholds by when another workstation saved the same pair meanwhile.
inline constexpr const char* kThresholdSettingName = "考核时间";
inline constexpr const char* kThresholdsUnsetText = "考核时间未设置或无效，请先点击[设置]设置考核时间！";

// The row of the key as a record: ID, SZ and, when SZ splits into exactly four parts, csl1 to
// csl4. A missing row is created with "5,5,5,5". A failed read is shown and gives the record
// without thresholds.
RecordRow loadAssessmentThresholds(const std::string& key);

// The typed text as a threshold: blanks around it dropped, then digits with at most one decimal
// point; nullopt for anything else (a comma, a letter, a sign, nothing).
std::optional<double> thresholdValue(std::string_view text);

// Stores one window's pair (first: 1 for csl1 and csl2, 3 for csl3 and csl4) into the record's row:
// under the write lock the row is read again and only that pair is replaced, so the other window's
// pair as stored stays. This window's own pair is replaced only while it reads as the record holds
// it: one saved by another workstation meanwhile is kept and the thresholds named, and the record
// then holds it, so that a second save goes over it. "" on success (the record then holds the pair
// as typed, trimmed), else the message; nothing is written then.
std::string saveThresholdPair(RecordRow& record, int first, const std::string& a, const std::string& b);

// A count with its share of the valid orders: "3(37.50%)"; a valid count of 0 divides by 1.
std::string shareText(std::string_view count, std::string_view valid);

// The restriction of an assessment: own orders (the operator's staff rows) for an operator held to
// them, else the store chosen (nullopt for every store).
struct AssessmentScope {
    bool ownOrdersOnly = false;
    std::string operatorId;
    std::optional<std::string> store;
};

// The date columns of a work order that an assessment may measure from; true for one of them (any
// letter case).
bool isAssessmentDateField(std::string_view code);

struct ClerkAssessmentInputs {
    std::string dateField = "WXYGH";
    std::string from;
    std::string to;
    AssessmentScope scope;
    double timeoutMinutes = 0;
    double overdueHours = 0;
};
// One row per order taker: ID, MC, 积分, 有效单, 超时率, 超期率.
std::string clerkAssessmentSql(const ClerkAssessmentInputs& in);
// Columns 1 to 6 of a result row.
std::vector<std::string> clerkAssessmentCells(const RecordRow& row);

struct RepairmanAssessmentInputs {
    std::string dateField = "PGRQ";
    std::string from;
    std::string to;
    AssessmentScope scope;
    std::string nameFilter;
    std::string entryState;
    std::vector<std::string> brands;
    double overdueHours1 = 0;
    double overdueHours2 = 0;
};
// One row per repairer: ID, MC, 有效单, 超期1, 超期2, and 录单状态 and 品牌 when asked.
std::string repairmanAssessmentSql(const RepairmanAssessmentInputs& in);
// Columns 1 to 7 of a result row.
std::vector<std::string> repairmanAssessmentCells(const RecordRow& row);

// The employee list of the repairman picker for the typed text.
std::string repairmanPickerCondition(const std::string& typed);
