#pragma once
// A master row as a list shows it, for the list's 修改 and 删除 and for the editor the list opens.
// Another workstation may have deleted the row since the list read it: 修改 then opens no editor,
// an editor opened for a row never inserts one, and a delete of a row gone names it rather than
// saying nothing. Every refusal names the row as the list showed it, never by its ID.
#include "data/record.h"
#include "data/writeguard.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace forms {
class EGrid;
class Window;
}  // namespace forms

struct ListedRecord {
    std::string table;
    std::string id;
    // What kind of row it is ("门店") and its name as listed ("总店", or "张三（YG-001）").
    std::string kind;
    std::string name;
    // Columns of the row as the list shows them (its name, its code), besides the ID: a write on it
    // is refused, naming it, when one of them reads otherwise under the lock. None: only a row gone
    // is refused.
    RecordRow shown{};
};

// The grid's current row: its ID (the last column) and its name from the cells of the columns
// given, "name（code）" when a code column is given (not below 0). An empty ID without a current row.
ListedRecord currentListedRecord(const forms::EGrid& grid, std::string_view table, std::string_view kind, int nameColumn,
                                 int codeColumn = -1);

// The same for a grid laid out from a column map (listwindow::applyListColumns): the name and code
// from the columns of those fields, where the layout shows them.
ListedRecord currentListedRecord(const forms::EGrid& grid, const RecordList& columns, std::string_view table,
                                 std::string_view kind, std::string_view nameField, std::string_view codeField = {});

// The row relying on its name (MC) as listed: renamed elsewhere since, it is not the row the operator
// chose. Unchanged when it was listed without a name.
ListedRecord reliedOnName(ListedRecord row);

// "门店【总店】已被其他工作站删除，不能修改。"
std::string goneBeforeEditMessage(const ListedRecord& row);

// "" while a row is stored at the ID (an ID is never handed out twice), else the refusal naming it
// (goneBeforeEditMessage for an edit, else "门店【总店】已被其他工作站删除，本次没有写入任何数据。"),
// or a failed read's message.
std::string listedRecordGone(const ListedRecord& row, bool edit = false);

// After an action on the row was refused: when the row is gone, it leaves the grid.
void dropGoneRow(forms::EGrid& grid, const ListedRecord& row);

// After a write on the row was refused: one deleted elsewhere leaves the grid, one changed elsewhere
// is shown as stored through readAgain (the list read again); any other refusal leaves the list.
void showRefusedRow(forms::EGrid& grid, const ListedRecord& row, Refusal refusal, const std::function<void()>& readAgain);

// 修改 from a list: open runs only while the row is stored; a row gone is refused by name, and
// gone runs (the list reads again, so that the row leaves it and its pager counts what it holds).
// The row is remembered for the editor that open shows (openedListedRecord). Nothing without an ID.
void editListedRecord(const ListedRecord& row, const std::function<void()>& open, const std::function<void()>& gone);

// The row the last editListedRecord opened an editor for.
const ListedRecord& openedListedRecord();

// For an editor as it loads its row: true when the editor is for a new row (id not above zero) or
// loaded holds the row; else the row went before the editor could read it: the refusal is told
// (naming the row as the list that opened the editor showed it, else "要修改的门店已被其他工作站删除。"
// by its kind), the editor closes, and false.
bool editorRowLoaded(forms::Window& editor, std::string_view table, std::string_view kind, std::string_view id,
                     const RecordRow& loaded);

// A write on a listed row through the write guard, under one write lock: a row gone is refused by
// name, then whatever refused answers, then a row whose shown columns read otherwise
// ("门店【总店】已被其他工作站修改，本次没有写入任何数据。"), then write (its statements joining the lock's transaction).
// "" when written, else the refusal; nothing is written then, and refusal, when given, receives its kind
// (a row deleted elsewhere leaves the list, one changed is read again and shown).
std::string writeListedRecord(const ListedRecord& row, const std::function<std::string()>& refused,
                              const std::function<std::string()>& write, Refusal* refusal = nullptr);

// The delete of a listed row through the write guard, under one write lock: a row gone is refused
// by name ("门店【总店】已被其他工作站删除，本次没有写入任何数据。"), then whatever refused answers
// (a row other rows still name), then the statements run as one batch. "" when deleted, else the
// refusal; nothing is written then, and refusal, when given, receives its kind.
std::string deleteListedRecord(const ListedRecord& row, const std::function<std::string()>& refused,
                               const std::vector<std::string>& statements, Refusal* refusal = nullptr);
