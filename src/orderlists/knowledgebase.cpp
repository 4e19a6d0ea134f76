/*
 * Converts a repair knowledge entry between its stored text and the form a window edits, and
 * reads, writes and deletes entries in wxzl. parsePinTable and buildPinTable are two halves of one
 * text format, and pinRowWithSeparator finds cells that would not survive the round trip. A save
 * collects NoteFields, whose statement is built here and run by insertNote or, under the write
 * guard, by updateNote. Attachments are pic rows that pass a check of their kind before they are
 * fetched. Nothing is kept between calls, and failures come back as text to show, with "" for
 * success.
 */
#include "orderlists/knowledgebase.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/loadedrecord.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "data/windowdata.h"
#include "platform/base64.h"
#include "platform/files.h"
#include "platform/gbktext.h"

namespace knowledge {

const char* groupName(int index)
{
    // The position fixes the stored number: 集成电路 at index 1 is LBBM 2 and also kChipGroup, so
    // another order here would relabel existing entries.
    static const char* const names[kGroupCount] = {"维修经验", "集成电路", "搜集管理"};
    return index >= 0 && index < kGroupCount ? names[index] : "";
}

std::string searchText(const std::string& boxText) { return boxText == kSearchHint ? std::string() : boxText; }

std::string listCondition(const std::string& text, int groupIndex)
{
    const std::string group = " LBBM= " + quoteSql(std::to_string(groupIndex + 1));
    if (text.empty()) return " where" + group;
    const std::string like = likeContaining(text);
    // Without the brackets "and" would bind tighter than "or", and a match in MC would come from
    // every group. Index 0 asks for LBBM '1'.
    return " where (MC like " + like + " or XH like " + like + ") and" + group;
}

std::vector<PinRow> parsePinTable(const std::string& yj)
{
    std::vector<PinRow> rows;
    // Split only where a character begins: "@" is also a trail byte of some GBK characters.
    std::vector<std::string> pieces = platform::splitGbkText(yj, '#');
    // "1 @a @b @c #" ends in a separator, so the piece after it is no row. Just that last piece
    // goes; an empty piece in the middle still gives a row of four empty fields.
    if (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
    for (const std::string& piece : pieces) {
        const std::vector<std::string> fields = platform::splitGbkText(piece, '@');
        // The bounds check lets a short piece through, and the trimming removes the blank that
        // buildPinTable puts before each separator: "3 @VCC @5V @ " becomes "3", "VCC", "5V" and
        // "". Parts after the fourth are ignored.
        auto field = [&fields](std::size_t i) { return i < fields.size() ? platform::trimBlanks(fields[i]) : std::string(); };
        rows.push_back({field(0), field(1), field(2), field(3)});
    }
    return rows;
}

std::string buildPinTable(const std::vector<PinRow>& rows)
{
    std::string out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PinRow& r = rows[i];
        // The pin cell is not asked, so a row with nothing but a pin number is left out. Skipped
        // rows still count: with rows 1 and 3 filled, the numbers written are 1 and 3.
        if (platform::trimBlanks(r.function).empty() && platform::trimBlanks(r.voltage).empty() &&
            platform::trimBlanks(r.remark).empty())
            continue;
        out += std::to_string(i + 1) + " @" + r.function + " @" + r.voltage + " @" + r.remark + " #";
    }
    return out;
}

int pinRowWithSeparator(const std::vector<PinRow>& rows)
{
    // The search goes by whole characters, as the split does, so a GBK character whose second byte
    // equals "@" is not refused. The pin cell is checked too, though buildPinTable writes the row
    // number in its place.
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (const std::string* cell : {&rows[i].pin, &rows[i].function, &rows[i].voltage, &rows[i].remark})
            if (platform::findGbkChar(*cell, '#') != std::string::npos || platform::findGbkChar(*cell, '@') != std::string::npos)
                return static_cast<int>(i + 1);
    return 0;
}

std::string separatorRefusal(int row)
{
    return "引脚表第" + std::to_string(row) + "行含有“#”或“@”，请改掉后再保存！";
}

Remark storedRemark(const std::string& bz, const std::string& i1)
{
    // BZ can only be read together with its I1, so the two must be saved as a pair. Base64 is
    // undone here alone; the other forms pass on BZ unchanged.
    if (i1 == "2") return {true, base64Decode(bz)};
    if (i1 == "1") return {true, bz};
    return {false, bz};
}

// Blanks around real text are kept: " A1 " is stored as typed.
std::string storedLocation(const std::string& typed) { return platform::trimBlanks(typed).empty() ? std::string() : typed; }

std::string insertFields(const NoteFields& f, int groupIndex)
{
    return "(MC,XH,BZ,FJ,YJ,LBBM,I1) values (" + quoteSql(f.name) + "," + quoteSql(f.models) + "," + quoteSql(f.remark) + "," +
           quoteSql(storedLocation(f.location)) + "," + quoteSql(f.pinText) + "," + quoteSql(std::to_string(groupIndex + 1)) +
           "," + quoteSql(f.remarkForm) + ")";
}

std::string updateStatement(const NoteFields& f, const std::string& id)
{
    return "update wxzl set MC=" + quoteSql(f.name) + ",XH=" + quoteSql(f.models) + ",BZ=" + quoteSql(f.remark) +
           ",FJ=" + quoteSql(storedLocation(f.location)) + ",YJ=" + quoteSql(f.pinText) + ",I1=" + quoteSql(f.remarkForm) +
           " where ID=" + quoteSql(id);
}

std::string insertNote(const NoteFields& fields, int groupIndex, std::string& newId)
{
    // The error is read straight after the insert, before another call can replace it. On failure
    // the ID is emptied, so that the caller cannot take the entry for a saved one.
    newId = masterTables.insertRepairArticleFields(insertFields(fields, groupIndex));
    const std::string error = genericTables.getLastError();
    if (!error.empty()) newId.clear();
    return error;
}

std::string updateNote(const NoteFields& fields, const std::string& id, const RecordRow& shown)
{
    const auto update = [&] { return dbConnection.execute(updateStatement(fields, id)); };
    // The columns listed are the ones updateStatement sets; a column added there belongs here as
    // well, or a change of it elsewhere goes unnoticed. Messages name the entry by its name as
    // shown, not by the one just typed.
    return writeLoadedRecord({"wxzl", id, shown, "维修资料“" + shown.get("MC") + "”", "", "", std::string(kNoteGone)},
                             {"MC", "XH", "BZ", "FJ", "YJ", "I1"}, update);
}

std::string deleteNote(const RecordRow& shown, RowWrite* fate)
{
    ListedRow note = ListedRow::asListed("wxzl", shown, {}, shown.get("MC"), "维修资料");
    // Its attachments stay, as the pic rows of other documents do.
    return writeShown(
        &note, nullptr,
        [&] {
            dbConnection.execute("delete from wxzl where ID=" + quoteSql(shown.get("ID")));
            return dbConnection.getLastError();
        },
        {}, fate);
}

RecordList listAttachments(const std::string& noteId)
{
    // DJID alone would not do, because pic also holds rows of other documents, whose IDs can be
    // the same number.
    return masterTables.listPictures(" where DJID= " + quoteSql(noteId) + " and TYPE= '4'");
}

bool runsAsProgram(const std::string& fileName)
{
    static const char* const kinds[] = {"exe", "com", "bat", "cmd", "msi", "msp", "scr", "pif", "cpl", "vbs", "vbe",
                                        "js", "jse", "wsf", "wsh", "hta", "ps1", "psm1", "reg", "lnk", "url", "jar",
                                        "sh", "bash", "csh", "ksh", "zsh", "py", "pyw", "pl", "rb", "php", "run",
                                        "bin", "desktop", "appimage", "deb", "rpm", "elf", "so", "dll", "sys"};
    // Trailing dots and blanks are dropped by Windows file names; they must not hide the kind.
    std::string name = fileName;
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
    // A dot before the last slash belongs to a folder, so "a.bat\photo" has no kind. Only the last
    // extension counts: "setup.EXE. " is trimmed and lowered to "exe" and matches, while
    // "list.exe.pdf" is a "pdf".
    const std::size_t slash = name.find_last_of("\\/");
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    std::string ext = name.substr(dot + 1);
    // The cast to unsigned char is needed because GBK bytes can be negative as char, which
    // std::tolower does not accept.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::any_of(std::begin(kinds), std::end(kinds), [&ext](const char* k) { return ext == k; });
}

std::string attachmentFile(const std::string& pictureId, std::string& refusal)
{
    refusal.clear();
    const RecordList rows = masterTables.listPictures(" where id = " + quoteSql(pictureId));
    if (rows.count() == 0) {
        refusal = "数据不存在";
        return std::string();
    }
    const RecordRow row = rows.at(1);
    const std::string stored = row.get("LJ");
    // Either name can carry the kind, so both are checked, and before the fetch, so that a refused
    // attachment is not fetched.
    if (runsAsProgram(stored) || runsAsProgram(row.get("MC"))) {
        refusal = "此附件是程序或脚本，不能直接打开：" + row.get("MC");
        return std::string();
    }
    const std::string file = DocumentTables::pictureFilePath(stored);
    std::string bytes;
    if (std::string failed = documentTables.fetchPicture(stored, bytes); !failed.empty()) {
        refusal = failed;
        return std::string();
    }
    // The caller opens the path, not the bytes, so a fetch without an error is not enough: the
    // cache file itself must be there.
    if (file.empty() || !platform::fileExists(file)) {
        refusal = "保存图片到本地失败！";
        return std::string();
    }
    return file;
}

std::string modelItem(int modelId, const std::string& modelName, std::string& failure)
{
    failure.clear();
    const RecordRow row = documentTables.queryRow("select * from dqxh where ID= " + quoteSql(std::to_string(modelId)));
    if (row.getId() <= 0) {
        failure = genericTables.getLastError();
        return std::string();
    }
    // The row supplies only the brand's and category's IDs; the model's name is the caller's. The
    // three are joined without a separator.
    const std::string brand = genericTables.lookupValue("dqpp", "MC", "ID= " + quoteSql(row.get("PPID")));
    const std::string category = genericTables.lookupValue("dqlb", "MC", "ID= " + quoteSql(row.get("LBID")));
    return brand + category + modelName;
}

std::string appendModel(const std::string& models, const std::string& item)
{
    // Choosing A and then B gives "A,B". The text is not searched for the item, so choosing A
    // twice gives "A,A".
    return models.empty() ? item : models + "," + item;
}

int splitterStart(const std::string& stored, int clientWidth)
{
    const int position = static_cast<int>(readNumber(stored));
    // With a client width of 380 a stored 400 gives 300; with 1000 it stays 400. A position equal
    // to the width also falls back.
    return position >= clientWidth ? 300 : position;
}

}  // namespace knowledge
