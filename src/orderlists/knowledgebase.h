#pragma once
// The repair knowledge base without its window: the list condition, the stored forms of the pin
// table and the remark, the save and delete statements, and the attachments' cache and opening.
#include <string>
#include <vector>

#include "data/record.h"
#include "data/writeguard.h"

namespace knowledge {

inline constexpr const char* kSearchHint = "输入搜索内容...";
inline constexpr int kGroupCount = 3;
inline constexpr int kChipGroup = 1;  // 集成电路: the group with pin tables
// The groups of the group bar, by index; LBBM is the index plus one.
const char* groupName(int index);
// 插入行 appends at most this many rows at once.
inline constexpr int kMaxInsertedPinRows = 256;

// The search box's text, or "" while it holds the hint.
std::string searchText(const std::string& boxText);
// " where (MC like '%t%' or XH like '%t%') and LBBM= 'n'", the text quoted.
std::string listCondition(const std::string& text, int groupIndex);

struct PinRow {
    std::string pin, function, voltage, remark;
};
// YJ split at "#" (no row for an empty last piece), each piece at "@" into four trimmed fields;
// fields a short piece lacks stay empty.
std::vector<PinRow> parsePinTable(const std::string& yj);
// YJ of the grid's pin rows (the first is grid row 1): each row with function, voltage or remark
// as "n @function @voltage @remark #", n the grid row; cells untrimmed.
std::string buildPinTable(const std::vector<PinRow>& rows);
// The first pin row (from 1) one of whose cells holds "#" or "@", which would split the row
// differently when read back; 0 when none does.
int pinRowWithSeparator(const std::vector<PinRow>& rows);
std::string separatorRefusal(int row);

// How BZ is shown: I1 "2" is Base64 of the RTF, "1" the RTF itself, anything else plain text.
struct Remark {
    bool rich = false;
    std::string text;
};
Remark storedRemark(const std::string& bz, const std::string& i1);

// What a save writes. remark and remarkForm are BZ and I1: the box's RTF with "1", or, for an
// untouched remark of an existing entry, the stored BZ and I1 as they were.
struct NoteFields {
    std::string name, models, location, remark, remarkForm = "1", pinText;
};
// The location as stored: as typed, or "" when it is only blanks.
std::string storedLocation(const std::string& typed);
// The "(columns) values (...)" text of a new entry of the group.
std::string insertFields(const NoteFields& fields, int groupIndex);
// The update of entry id; LBBM stays.
std::string updateStatement(const NoteFields& fields, const std::string& id);

// Writes: "" when done, else the text to show. A new entry's ID comes back in newId.
std::string insertNote(const NoteFields& fields, int groupIndex, std::string& newId);
// Refuses (with the reason) an entry that another workstation deleted meanwhile.
// shown: the entry as the window showed it; the update runs only while its stored columns still hold it.
std::string updateNote(const NoteFields& fields, const std::string& id, const RecordRow& shown);
// Deletes the entry as the window showed it (its wxzl row as read): one deleted or changed elsewhere
// since is refused by its name, and nothing is written; fate, when given, tells a refusal from a failure.
std::string deleteNote(const RecordRow& shown, RowWrite* fate = nullptr);
inline constexpr const char* kNoteGone = "此资料已被删除，不能保存！";

// The attachments of an entry (pic rows of TYPE 4), in their stored order.
RecordList listAttachments(const std::string& noteId);
// A file that the desktop would run rather than show: programs, scripts and links.
bool runsAsProgram(const std::string& fileName);
// The cache file of attachment id (fetched from the file store when missing), for opening. ""
// with the message in `refusal` when there is none to open.
std::string attachmentFile(const std::string& pictureId, std::string& refusal);

// The model choice: brand + category + the model's name, "" (the last error in `failure`) when
// the model has no row.
std::string modelItem(int modelId, const std::string& modelName, std::string& failure);
// The models box after a choice: the item alone, or appended after ",".
std::string appendModel(const std::string& models, const std::string& item);

// The splitter's start: the stored position, or 300 when it is not smaller than the client width.
int splitterStart(const std::string& stored, int clientWidth);

}  // namespace knowledge
