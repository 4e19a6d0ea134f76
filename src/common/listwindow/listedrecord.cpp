/*
 * Ties an action on a list row to the row as the operator saw it. currentListedRecord takes ID and
 * name from the grid, and editing, deleting and writing then check that row against the table, so
 * a refusal can name it. editListedRecord keeps the row in openedRow while its editor opens, where
 * editorRowLoaded picks it up. Deletes pass through writeListedRecord and so through the write
 * guard.
 */
#include "common/listwindow/listedrecord.h"

#include "common/listwindow/listwindow.h"
#include "data/dbconnection.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "data/writeguard.h"
#include "platform/dialogs.h"
#include "platform/forms/egrid.h"
#include "platform/forms/window.h"

#include <algorithm>
#include <utility>

namespace {

// Filled only while editListedRecord runs open, and empty otherwise.
ListedRecord openedRow;

// Whether a row is stored at the row's ID; a failed read leaves its message as the last error.
bool stillStored(const ListedRecord& row)
{
    // An empty answer means either no row or a failed read, so callers must look at the last error
    // before they take the row as gone.
    return !dbConnection.queryBytes("select ID from " + row.table + " where ID = " + quoteSql(row.id)).empty();
}

}  // namespace

ListedRecord currentListedRecord(const forms::EGrid& grid, std::string_view table, std::string_view kind, int nameColumn,
                                 int codeColumn)
{
    ListedRecord row{std::string(table), listwindow::currentIdText(grid), std::string(kind), {}};
    const int at = grid.focusRow();
    if (row.id.empty() || at < 1) return row;
    row.name = grid.cellText(at, nameColumn);
    // With name 张三 and code YG-001 the row is called "张三（YG-001）"; without a name the code stands
    // alone.
    if (codeColumn >= 0)
        if (std::string code = grid.cellText(at, codeColumn); !code.empty()) row.name += row.name.empty() ? code : "（" + code + "）";
    return row;
}

ListedRecord currentListedRecord(const forms::EGrid& grid, const RecordList& columns, std::string_view table,
                                 std::string_view kind, std::string_view nameField, std::string_view codeField)
{
    // Columns count from 1, so -1 marks a field the layout does not show. The first column of a
    // field wins.
    int name = -1, code = -1;
    for (long long c = 1; c <= columns.count(); ++c) {
        const std::string_view field = columns.at(c).view("LM");
        if (name < 0 && field == nameField) name = static_cast<int>(c);
        if (code < 0 && !codeField.empty() && field == codeField) code = static_cast<int>(c);
    }
    // When only the code is shown it takes the name's place, and code becomes -1 so that it is not
    // added twice.
    if (name < 0) std::swap(name, code);
    ListedRecord row = currentListedRecord(grid, table, kind, std::max(name, 0), code);
    // Neither field is shown: the call above read column 0 merely to have a valid column, and that
    // text is no name.
    if (name < 0) row.name.clear();
    return row;
}

ListedRecord reliedOnName(ListedRecord row)
{
    if (!row.id.empty() && !row.name.empty()) row.shown.set("MC", row.name);
    return row;
}

std::string goneBeforeEditMessage(const ListedRecord& row)
{
    return row.kind + "【" + row.name + "】已被其他工作站删除，不能修改。";
}

std::string listedRecordGone(const ListedRecord& row, bool edit)
{
    const bool stored = stillStored(row);
    // Asked before stored is used, since a failed read would otherwise be told as a deletion.
    if (std::string failure = dbConnection.getLastError(); !failure.empty()) return failure;
    if (stored) return {};
    return edit ? goneBeforeEditMessage(row) : deletedElsewhereMessage(row.name, row.kind);
}

void dropGoneRow(forms::EGrid& grid, const ListedRecord& row)
{
    if (row.id.empty()) return;
    // A read that failed tells nothing: the row stays.
    if (stillStored(row) || !dbConnection.getLastError().empty()) return;
    if (const int at = listwindow::findRowById(grid, row.id); at > 0) grid.deleteRow(at);
}

void showRefusedRow(forms::EGrid& grid, const ListedRecord& row, Refusal refusal, const std::function<void()>& readAgain)
{
    if (refusal == Refusal::Deleted) {
        if (const int at = listwindow::findRowById(grid, row.id); at > 0) grid.deleteRow(at);
    } else if (refusal == Refusal::Changed && readAgain) {
        readAgain();
    }
}

void editListedRecord(const ListedRecord& row, const std::function<void()>& open, const std::function<void()>& gone)
{
    // An ID that is empty or not above zero opens nothing and tells nothing.
    if (!isAboveZero(row.id)) return;
    if (std::string refused = listedRecordGone(row, true); !refused.empty()) {
        showMessageBox(refused, 0);
        if (gone) gone();
        return;
    }
    openedRow = row;
    open();
    // Cleared once open returns, so an editor must load its row before then to have it named as
    // listed.
    openedRow = {};
}

const ListedRecord& openedListedRecord() { return openedRow; }

bool editorRowLoaded(forms::Window& editor, std::string_view table, std::string_view kind, std::string_view id,
                     const RecordRow& loaded)
{
    if (!isAboveZero(id) || !loaded.view("ID").empty()) return true;
    // Opened from a list, the row is named as it listed it; opened otherwise, by nothing better than
    // the kind of row.
    ListedRecord row = openedRow;
    // The remembered row serves only if table and ID both match; another editor opened meanwhile
    // gets a row without a name.
    if (row.table != table || row.id != id) row = {std::string(table), std::string(id), std::string(kind), {}};
    showMessageBox(row.name.empty() ? "要修改的" + row.kind + "已被其他工作站删除。" : goneBeforeEditMessage(row), 0);
    editor.close();
    return false;
}

std::string writeListedRecord(const ListedRecord& row, const std::function<std::string()>& refused,
                              const std::function<std::string()>& write, Refusal* refusal)
{
    RecordRow listed = row.shown;
    listed.set("ID", row.id);
    // The columns compared under the lock are the shown ones. The ID is taken out because it finds
    // the row and is not part of its state.
    std::vector<std::string> state = row.shown.names();
    std::erase(state, std::string("ID"));
    ListedRow shown(row.table, listed, {}, std::move(state), row.name, row.kind);
    return writeShown(&shown, refused, write, {}, nullptr, refusal);
}

std::string deleteListedRecord(const ListedRecord& row, const std::function<std::string()>& refused,
                               const std::vector<std::string>& statements, Refusal* refusal)
{
    return writeListedRecord(
        row, refused,
        [&]() -> std::string {
            if (statements.empty()) return {};
            // The batch joins the guard's transaction, so the check and the delete stand or fall
            // together.
            dbConnection.executeBatch(statements, Nesting::JoinCaller);
            return dbConnection.getLastError();
        },
        refusal);
}
