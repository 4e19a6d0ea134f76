#pragma once
// The system rebuild without its window: the statements of each data group, the guard every delete
// gets, the administrator row that replaces the staff, and the one batch with its log row.
#include <string>
#include <vector>

// The data groups in the order their statements run.
enum class RebuildGroup { Partners, Staff, Goods, Attendance, Appliances, Dictionary, RepairItems, OperationLog, Documents };
inline constexpr int kRebuildGroupCount = 9;

// The check box caption of the group ("往来单位" …).
const char* rebuildGroupCaption(RebuildGroup group);

// The group's statements in order. The staff group's insert carries the administrator's password
// hash as given.
std::vector<std::string> rebuildGroupStatements(RebuildGroup group, const std::string& administratorHash);

// "insert into ygsj (…) values (…);" of the administrator: ID 1, number 000, an operator with
// every right through ID 1, the password hash as given.
std::string administratorInsert(const std::string& administratorHash);

// Every statement whose trimmed text begins with "delete" gets " where ID >0", so that rows with an
// ID of 0 or below survive and the connection's rule on where clauses is met.
void guardDeletes(std::vector<std::string>& statements);

struct RebuildResult {
    bool complete = false;
    // The batch's failure text; "" when it ran (or there was nothing to run).
    std::string batchError;
    // The log write's failure text; "" when written.
    std::string logError;
};

// Runs the statements (guarded first) and the log row "系统重建：" + logText as one transaction;
// when it failed, the log row is written after it with "error:" and the failure text. Shows nothing.
// The statements run beside the window thread, which tells their progress on the wait sheet
// (platform::showWaitProgress) at least every 50 ms, and only the sheet takes input meanwhile: the
// documents of a big shop take minutes, and the windows answer throughout.
//
// A rebuild cut short (the program killed, the power gone) leaves nothing half done: the engine takes
// the open transaction back when the file is next opened. So that this is said, a note lies in the
// run folder while the statements run (kRebuildNoteName), held by the rebuild; unfinishedRebuildText
// reads a note that no program holds at the next start. Without the note no statement runs.
RebuildResult runRebuild(std::vector<std::string> statements, const std::string& logText);

// The note's name in the run folder.
inline constexpr const char* kRebuildNoteName = "rebuild.note";
// At the start, after the database has been opened: a note left by a rebuild that did not end
// (no program holds it) is taken away, and answered as the text to show when its rebuild wrote no
// log row of its own, else "". "" too while a rebuild holds its note, and while the log cannot be read
// (the note then stays for the next start).
std::string unfinishedRebuildText();

inline constexpr const char* kRebuildLogPrefix = "系统重建：";
inline constexpr const char* kRebuildQuestionText =
    "你确定进行系统初始化？\r\n初始化后所有曾录入的信息及单据的数据全部被清除。\r\n请小心操作!!";
inline constexpr const char* kRebuildQuestionTitle = "小心从事";
inline constexpr const char* kRestartQuestionText = "信息清理完成，建议退出本程序，重新开始\r\n重新开始吗？";
inline constexpr const char* kRestartQuestionTitle = "提醒";
inline constexpr const char* kRebuildWorkingText = "正在进行系统重建，请稍候...";
// Said at the start after a rebuild that was cut short; the time it began follows "系统重建（".
inline constexpr const char* kRebuildNotDoneText =
    "没有完成：程序在重建中被结束（关闭、断电），重建已全部撤销，没有删除任何数据。\r\n如仍需重建，请重新进行系统重建。";
inline constexpr const char* kRebuildNoteFailedText = "系统重建没有开始：运行目录中不能写入重建记录，没有删除任何数据。";
