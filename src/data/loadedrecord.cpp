/*
 * Guards a save against edits made elsewhere since the record was loaded. The loaded row and the
 * columns to be written become one guarded row, which is read again under the write lock; the
 * caller's write runs only if that finds it neither gone nor changed. Every outcome travels back
 * as text, with an empty string meaning the write went through.
 */
#include "data/loadedrecord.h"

#include "data/sqlbuilder.h"

namespace {

// Both the message builder and isChangedRecordMessage use this text, so a new wording stays
// recognised.
constexpr std::string_view kChangedText = "在本窗口打开后已被其他工作站修改";
constexpr std::string_view kNotWrittenText = "，本次没有写入任何数据。";

}  // namespace

GuardedRow loadedGuardedRow(const LoadedRecord& record, const std::vector<std::string_view>& columns)
{
    GuardedRow row;
    row.table = record.table;
    row.id = record.id;
    row.name = record.what;
    for (std::string_view column : columns) {
        // The ID finds the row, so it is not also relied on as a value.
        if (column == row.idColumn) continue;
        row.relied.push_back({std::string(column), record.loaded.get(column)});
    }
    return row;
}

std::string writeLoadedRecord(const LoadedRecord& record, const std::vector<std::string_view>& columns,
                              const std::function<std::string()>& write)
{
    // A record gone before the editor read it has nothing to hold: what it writes would be blind.
    if (record.loaded.view("ID").empty()) return record.goneText.empty() ? deletedRecordMessage(record) : record.goneText;
    const std::vector<GuardedRow> rows{loadedGuardedRow(record, columns)};
    // Kept apart from the lambda's own result, which reports only failures of the reread or the
    // write.
    std::string refusal;
    const std::string failure = runUnderWriteLock([&]() -> std::string {
        std::string failed;
        const std::vector<RereadRow> now = rereadRows(rows, failed);
        // Checked before now.front(), which needs a reread row to be there.
        if (!failed.empty()) return failed;
        if (now.front().fate == RowFate::Gone)
            refusal = record.goneText.empty() ? deletedRecordMessage(record) : record.goneText;
        else if (now.front().fate == RowFate::Changed)
            refusal = record.changedText.empty() ? changedRecordMessage(record, now.front().stored) : record.changedText;
        // The message is shown by the caller once the lock is released.
        return refusal.empty() ? write() : std::string();
    });
    return failure.empty() ? refusal : failure;
}

RecordRow shownRow(const std::string& id, std::initializer_list<std::pair<const char*, std::string>> values)
{
    RecordRow row;
    row.set("ID", id);
    for (const auto& [column, value] : values) row.set(column, value);
    return row;
}

std::vector<std::string_view> rowBuilderColumns(std::string_view table)
{
    // A table not in the lists yields no columns, which leaves a guarded row nothing to compare.
    for (const TableColumnList& list : builderColumnLists())
        if (list.table == table) return {list.columns.begin(), list.columns.end()};
    return {};
}

std::string changedRecordMessage(const LoadedRecord& record, const RecordRow& stored)
{
    std::string text = record.what + std::string(kChangedText);
    // Taken from the reread row, since the loaded one would name the earlier save. With operator 甲
    // and no time, the text gains （操作员：甲）.
    const std::string who = record.operatorColumn.empty() ? std::string() : stored.get(record.operatorColumn);
    const std::string when = record.timeColumn.empty() ? std::string() : stored.get(record.timeColumn);
    if (!who.empty() || !when.empty()) {
        text += "（";
        if (!who.empty()) text += "操作员：" + who;
        if (!who.empty() && !when.empty()) text += "，";
        if (!when.empty()) text += "时间：" + when;
        text += "）";
    }
    return text + std::string(kNotWrittenText);
}

std::string deletedRecordMessage(const LoadedRecord& record)
{
    return record.what + "已被其他工作站删除" + std::string(kNotWrittenText);
}

bool isChangedRecordMessage(std::string_view message)
{
    // The deleted message has the same ending, so the ending alone would not tell them apart. A
    // record's own changedText matches only if it holds both parts.
    return message.find(kChangedText) != std::string_view::npos && message.ends_with(kNotWrittenText);
}
