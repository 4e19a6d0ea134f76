/*
 * Carries out the single steps of an upgrade: copying files, creating and changing tables, adding
 * and updating rows, and at the end moving the copied files into place. Each step finds its values
 * in upgradeState.stepList by section name and changes the database through the shared connection.
 * Copy steps only leave files under waiting names and record them; RenamePhase later renames them
 * all, or puts everything back. Column changes run inside a savepoint, so a failed one leaves the
 * table as it was. Row inserts share one prepared statement kept in upgradeState, with plain SQL
 * text as the way out for rows it cannot take.
 */
#include "updater/steps.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string_view>

#include "platform/files.h"
#include "platform/gbktext.h"
#include "platform/json/scriptvalue.h"
#include "platform/retiredids.h"
#include "updater/steplist.h"
#include "updater/upgradestate.h"

namespace {

// Reads whichever list upgradeState holds at the moment, which is how the fixed routine can run
// these steps on sections of its own.
std::string value(const std::string& section, const char* key) { return upgradeState.stepList.value(section, key); }

// A step's changes that are taken back alone when the step fails.
class Savepoint {
public:
    Savepoint() { open_ = execUpgradeSql("SAVEPOINT upgrade_step"); }
    bool opened() const { return open_; }
    // ROLLBACK TO undoes the changes but leaves the savepoint itself open, so RELEASE follows in
    // both cases.
    void finish(bool keep)
    {
        if (!keep) execUpgradeSql("ROLLBACK TO upgrade_step");
        execUpgradeSql("RELEASE upgrade_step");
        open_ = false;
    }
    ~Savepoint()
    {
        // Leaving the scope without finish takes the changes back.
        if (open_) finish(false);
    }

private:
    // True from a successful SAVEPOINT until finish.
    bool open_ = false;
};

bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string trimWhite(const std::string& text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && isWhite(text[b])) ++b;
    while (e > b && isWhite(text[e - 1])) --e;
    return text.substr(b, e - b);
}

// The CREATE text the engine keeps for a table or view, or an empty string when there is none. The
// name is compared exactly, letter case included.
std::string storedDefinition(const std::string& table)
{
    sqlite3_stmt* st = nullptr;
    std::string sql;
    const char* query =
        "select sql from sqlite_master where type in ('table','view') and name = ?1 "
        "union all select sql from sqlite_temp_master where type in ('table','view') and name = ?1";
    if (sqlite3_prepare_v2(upgradeState.upgradeDatabase, query, -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, table.data(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            if (text) sql = text;
        }
    }
    sqlite3_finalize(st);
    return sql;
}

// Time since the machine started, sleep included: 12 s and 345678901 ns give 12345. It goes into
// the name of the rebuild's temporary table to keep it apart from others.
long long millisecondsSinceStart()
{
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

int stepItemToInt(const std::string& item) { return jsondetail::truncateToInt(jsondetail::leadingNumber(item)); }

// A declaration taken over from the old table wins over type and length. Otherwise the type number
// picks the words, and only text types show a length: Build with type 10 and length 100 gives
// "Build TEXT(100)", with length 0 just "Build TEXT".
std::string columnDeclaration(const FieldInfo& field)
{
    if (!field.declared.empty()) return field.name + " " + field.declared;
    switch (field.type) {
    case -1: return field.name + " INTEGER PRIMARY KEY";
    case 0: return field.name;
    case 1: case 2: case 3: case 4: case 7: return field.name + " INTEGER";
    case 5: case 6: return field.name + " NUMERIC";
    case 8: case 10: case 12:
        return field.name + (field.length > 0 ? " TEXT(" + std::to_string(field.length) + ")" : std::string(" TEXT"));
    case 11: return field.name + " BLOB";
    default: return field.name + " NONE";
    }
}

bool createTableWithFields(const std::string& table, const std::vector<FieldInfo>& fields)
{
    // Refused before any SQL runs; a rebuild that found no columns stops here, with its table
    // untouched.
    if (table.empty() || fields.empty()) return false;
    std::string sql = "CREATE TABLE " + table + " (";
    for (std::size_t i = 0; i < fields.size(); ++i) sql += (i ? ", " : "") + columnDeclaration(fields[i]);
    return execUpgradeSql(sql + ")");
}

// Used for ADD COLUMN only, with words that differ from columnDeclaration: type 10 is CHAR here
// and TEXT there. A type without a word gives an empty string, and addColumnsStep may then leave
// the type out.
std::string fieldTypeToSql(int type)
{
    switch (type) {
    case -1: return "INTEGER PRIMARY KEY";
    case 3: return "INTEGER";
    case 10: return "CHAR";
    case 5: return "DOUBLE";
    case 12: return "TEXT";
    default: return {};
    }
}

// Not the reverse of fieldTypeToSql: 12 gives "TEXT" there, while "TEXT" gives 10 here. -100 marks
// a text that matches nothing.
int sqlTypeToFieldType(const std::string& type)
{
    if (type == "INTEGER PRIMARY KEY") return -1;
    if (type == "#字段类型_空" || type == "#字段类型_通用型") return 0;
    if (type == "#字段类型_整数") return 3;
    if (type == "#字段类型_小数") return 5;
    if (type == "TEXT") return 10;
    if (type == "#字段类型_字节集") return 11;
    return -100;
}

// The file in use is not touched yet. With FileDes tool.exe the copy waits as tool.~sk and its
// final name is recorded as tool. Returns 0 when copied, 1 when not.
int copyPackageFile(const std::string& section)
{
    const std::string des = value(section, "FileDes"), src = value(section, "FileSrc");
    showUpgradeProgress("正在复制文件" + src + "......");
    const std::string source = upgradeState.packageFolder + "\\" + waitingCopyName(src);
    const std::string waiting = upgradeState.runFolder + "\\" + waitingCopyName(des);
    bool copied = platform::copyFile(source, waiting, false);
    // A program keeps its right to run across the rename.
    if (copied && installedFileName(des) != des) copied = platform::makeExecutable(waiting);
    if (!copied) {
        // A failed copy is not in tempFilePaths, so removeWaitingCopies would not find it;
        // whatever was written is removed here.
        platform::removeFile(waiting);
        upgradeState.upgradeErrors.push_back("文件复制错误(" + section + "_" + src);
        return 1;
    }
    // The two lists run in parallel: RenamePhase pairs final and waiting path by index, so both
    // must grow together.
    upgradeState.finalFilePaths.push_back(upgradeState.runFolder + "\\" + installedFileName(des));
    upgradeState.tempFilePaths.push_back(waiting);
    return 0;
}

namespace {

// The parallel column lists of a structure step, as far as all three reach.
struct ColumnLists {
    explicit ColumnLists(const std::string& section)
        : names(splitStepValue(value(section, "字段名"))),
          types(splitStepValue(value(section, "字段类型"))),
          lengths(splitStepValue(value(section, "附加内容"))),
          count(std::min({names.size(), types.size(), lengths.size()}))
    {
    }
    std::vector<std::string> names, types, lengths;
    // Declared after the vectors on purpose: members are initialized in order of declaration, and
    // the count needs their sizes.
    std::size_t count;
};

}  // namespace

int createTableStep(const std::string& section)
{
    const ColumnLists columns(section);
    const std::string table = value(section, "Name");
    showUpgradeProgress("开始升级表" + table + "......");
    std::vector<FieldInfo> fields;
    // The declaration stays empty, so columnDeclaration builds the column from type and length.
    for (std::size_t i = 0; i < columns.count; ++i)
        fields.push_back({columns.names[i], stepItemToInt(columns.types[i]), stepItemToInt(columns.lengths[i]), {}});
    if (createTableWithFields(table, fields)) {
        upgradeState.createdTables.push_back(table);
        return 0;
    }
    upgradeState.upgradeErrors.push_back("表添加失败" + table + "错误信息：" + sqliteErrorText() + ")");
    return 1;
}

// All columns are added or none: the first failure ends the loop and the savepoint takes back
// those already added. The result is 0 in either case.
int addColumnsStep(const std::string& section)
{
    const ColumnLists columns(section);
    const std::string table = value(section, "Name");
    showUpgradeProgress("开始修改表字段" + table + "......");
    Savepoint step;
    bool ok = step.opened();
    for (std::size_t i = 0; ok && i < columns.count; ++i) {
        const std::string type = fieldTypeToSql(stepItemToInt(platform::trimBlanks(columns.types[i])));
        std::string sql = "ALTER TABLE " + table + " ADD COLUMN " + columns.names[i];
        // Type 10 with length 50 adds " CHAR(50)", and type 3 with length 0 adds " INTEGER(0)".
        // Type 11 with length 0 adds nothing, so the column has no declared type.
        if (!type.empty() || stepItemToInt(columns.lengths[i]) != 0) sql += " " + type + "(" + columns.lengths[i] + ")";
        ok = execUpgradeSql(sql);
    }
    step.finish(ok);
    return 0;
}

// Renames or retypes columns by building the table anew. The stored CREATE text gives the present
// columns, the step's lists replace those they name, and the rows travel through a temporary table
// into a new one of the old name. A table that is not found yields no columns, and the step
// returns false.
bool rebuildTableStep(const std::string& section)
{
    const std::vector<std::string> oldNames = splitStepValue(value(section, "字段名"));
    const std::vector<std::string> newNames = splitStepValue(value(section, "内容"));
    const std::vector<std::string> types = splitStepValue(value(section, "字段类型"));
    const std::vector<std::string> lengths = splitStepValue(value(section, "附加内容"));
    const std::string table = value(section, "Name");
    showUpgradeProgress("开始修改表字段" + table + "......");

    const std::string definition = storedDefinition(table);
    // From the first opening to the last closing parenthesis, so parentheses inside a declaration,
    // as in TEXT(100), stay within the column list.
    const std::size_t open = definition.find('('), close = definition.rfind(')');
    std::string oldColumns, newColumns;
    std::vector<FieldInfo> fields;
    if (open != std::string::npos && close != std::string::npos && close > open) {
        for (const std::string& part : platform::splitGbkText(definition.substr(open + 1, close - open - 1), ',')) {
            const std::string d = trimWhite(part);
            FieldInfo field;
            std::size_t space = 0;
            while (space < d.size() && !isWhite(d[space])) ++space;
            if (space < d.size()) {
                field.name = trimWhite(d.substr(0, space));
                // An unchanged column keeps its declaration: a CHAR column read back as a number
                // would lose leading zeros.
                field.declared = trimWhite(d.substr(space));
            } else {
                field.name = d;
            }
            // The old name is noted before the field may be replaced. Both lists thus keep the
            // same order, and the copy below puts each old column into its new one: Bulid in one
            // list stands where Build does in the other.
            oldColumns += field.name + ",";
            for (std::size_t j = 0; j < newNames.size() && j < oldNames.size() && j < types.size() && j < lengths.size(); ++j)
                if (oldNames[j] == field.name) {
                    // The empty last member drops the old declaration, so the step's type and
                    // length take effect.
                    field = {newNames[j], stepItemToInt(types[j]), stepItemToInt(lengths[j]), {}};
                    break;
                }
            newColumns += field.name + ",";
            fields.push_back(field);
        }
    }
    if (!oldColumns.empty()) oldColumns.pop_back();
    if (!newColumns.empty()) newColumns.pop_back();

    Savepoint step;
    const std::string temp = "__temp_" + table + "_" + std::to_string(millisecondsSinceStart()) + "_temp";
    // The chain stops at the first failure, and finish then undoes what was done. The second copy
    // may use select * because both tables are made from the same fields in the same order.
    // Copying by _ROWID_ keeps the rows in their sequence.
    const bool ok = step.opened() && createTableWithFields(temp, fields) &&
                    execUpgradeSql("insert into " + temp + " (" + newColumns + ") select " + oldColumns + " from " + table +
                                   " order by _ROWID_") &&
                    execUpgradeSql("drop table " + table) && createTableWithFields(table, fields) &&
                    execUpgradeSql("insert into " + table + " select * from " + temp + " order by _ROWID_") &&
                    execUpgradeSql("drop table " + temp);
    // The table made anew lost its trigger: the rows the package adds after this keep the rule too.
    if (ok) retiredids::place(upgradeState.upgradeDatabase);
    step.finish(ok);
    return ok;
}

namespace {

// BH and MC with 00001 and A give BH='00001',MC='A'. This form serves as the SET list of an update
// and as input to insertOrUpdateRow; names or values beyond the shorter list are left out.
std::string pairList(const std::vector<std::string>& names, const std::vector<std::string>& values)
{
    std::string pairs;
    for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) pairs += (i ? "," : "") + names[i] + "='" + values[i] + "'";
    return pairs;
}

std::string pairList(const std::string& section)
{
    return pairList(splitStepValue(value(section, "字段名")), splitStepValue(value(section, "内容")));
}

// The name goes into the SQL unquoted, so only ASCII letters, digits and underscores qualify for
// the kept statement.
bool isPlainTableName(const std::string& table)
{
    if (table.empty()) return false;
    for (const char c : table)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// True when the insert of the pair list reads back exactly these columns and values (nothing splits
// or shifts them) and every value stands whole in its literal: bound as a parameter, it inserts
// the same text.
bool isPlainRow(const std::vector<std::string>& names, const std::vector<std::string>& values, std::size_t count)
{
    if (count == 0) return false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& name = names[i];
        // insertOrUpdateRow skips spaces in front of an item, so a name that starts with one would
        // not come out the same on both ways.
        if (name.empty() || name[0] == ' ') return false;
        for (const char c : name)
            if (c == ',' || c == '=' || c == '\'' || c == '\0' || static_cast<unsigned char>(c) >= 0x80) return false;
        // The length 3 is spelled out so that the zero byte belongs to the set; without it the
        // view would end in front of that byte.
        if (values[i].find_first_of(std::string_view(",'\0", 3)) != std::string::npos) return false;
    }
    return true;
}

// AsText means no insert was tried, so the caller may still run the text without adding the row
// twice. Failed means the engine refused the row, and it is not tried again.
enum class RowInsert { Added, Failed, AsText };

// Row steps one after another mostly add rows to the same columns of one table: the insert is
// prepared once and run with each step's values bound. AsText when the row or the statement is
// not plain enough for that; the insert then runs as the text insertOrUpdateRow builds.
RowInsert insertWithKeptStatement(const std::string& table, const std::vector<std::string>& names,
                                  const std::vector<std::string>& values)
{
    const std::size_t count = std::min(names.size(), values.size());
    if (!upgradeState.upgradeDatabase || !isPlainTableName(table) || !isPlainRow(names, values, count))
        return RowInsert::AsText;
    std::string sql = "insert into " + table + " (";
    for (std::size_t i = 0; i < count; ++i) {
        sql += i ? ",'" : "'";
        sql += names[i];
        sql += '\'';
    }
    sql += ") values (";
    for (std::size_t i = 0; i < count; ++i) sql += i ? ",?" : "?";
    sql += ')';
    // The SQL text is the key: steps with the same table and the same columns in the same order
    // reuse the statement, and any difference replaces it.
    if (sql != upgradeState.rowInsertSql) {
        finishRowInsert();
        sqlite3_stmt* st = nullptr;
        const std::string kept = keptUpgradeInsert(sql);
        // Refused here, it runs as text and fails there with the engine's own message.
        if (kept.empty() ||
            sqlite3_prepare_v2(upgradeState.upgradeDatabase, kept.c_str(), static_cast<int>(kept.size()), &st, nullptr) != SQLITE_OK ||
            !st || sqlite3_bind_parameter_count(st) != static_cast<int>(count)) {
            sqlite3_finalize(st);
            return RowInsert::AsText;
        }
        // Statement and text are set together, only after every test has passed, so the text
        // always describes the statement kept.
        upgradeState.rowInsert = st;
        upgradeState.rowInsertSql = std::move(sql);
    }
    sqlite3_stmt* st = upgradeState.rowInsert;
    // SQLITE_STATIC spares a copy of each value. That holds because the strings belong to the
    // caller and the bindings are cleared before returning.
    for (std::size_t i = 0; i < count; ++i)
        sqlite3_bind_text(st, static_cast<int>(i + 1), values[i].data(), static_cast<int>(values[i].size()), SQLITE_STATIC);
    const int rc = sqlite3_step(st);
    // The engine's message of a failed insert stays readable after the reset, as after the text's.
    sqlite3_reset(st);
    // The statement outlives this call but the bound strings do not, so no binding may stay
    // behind.
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE ? RowInsert::Added : RowInsert::Failed;
}

}  // namespace

int addRowsStep(const std::string& section)
{
    const std::string table = value(section, "Name");
    showUpgradeProgress("添加新数据" + table + "......");
    const std::vector<std::string> names = splitStepValue(upgradeState.stepList.valueView(section, "字段名"));
    const std::vector<std::string> values = splitStepValue(upgradeState.stepList.valueView(section, "内容"));
    const RowInsert kept = insertWithKeptStatement(table, names, values);
    if (kept == RowInsert::Added) return 0;
    const std::string pairs = pairList(names, values);
    // showSqlError returns false, so a row the engine refused shows its message and goes on to the
    // error line, while the AsText way can still succeed here.
    if (kept == RowInsert::Failed ? showSqlError(table, "数据新增出错啦！") : insertOrUpdateRow(table, pairs, std::string())) return 0;
    upgradeState.upgradeErrors.push_back("数据添加失败(" + section + "_" + table + "错误信息：" + pairs + ")");
    return 1;
}

int updateRowsStep(const std::string& section)
{
    const std::string table = value(section, "Name"), id = value(section, "ID");
    showUpgradeProgress("开始修改数据" + table + "......");
    const std::string pairs = pairList(section);
    // ID holds a whole condition in which ¤ stands for the quote: BH=¤00001¤ becomes where
    // BH='00001'. Without an ID the update covers every row of the table.
    const std::string condition = id.empty() ? std::string() : " where " + platform::replaceGbkText(id, "¤", "'");
    if (execUpgradeSql("update " + table + " set " + pairs + condition)) return 0;
    showSqlError(pairs, std::string());
    upgradeState.upgradeErrors.push_back("数据修改失败(" + table + "错误信息：" + pairs + ")");
    return 1;
}

// An id whose leading number is not zero updates that row; otherwise the pairs are taken apart and
// inserted as a new row. A failure is shown to the operator and gives false.
bool insertOrUpdateRow(const std::string& table, const std::string& pairs, const std::string& id)
{
    if (std::fabs(jsondetail::leadingNumber(id)) > 0.0000001) {
        if (execUpgradeSql("update " + table + " set " + pairs + " where ID='" + id + "'")) return true;
        return showSqlError(table, "数据更新出错啦！");
    }
    std::string columns, values;
    for (const std::string& raw : platform::splitGbkText(pairs, ',')) {
        const std::string item = raw.substr(platform::skipGbkSpaces(raw));
        const std::size_t eq = platform::findGbkChar(item, '=');
        const std::size_t quote = platform::findGbkChar(item, '\'');
        // In BH='00001' the name ends before the equals sign and the value starts after the first
        // quote, leaving 00001' until the last character is dropped. An item without an equals
        // sign gives an empty column name.
        const std::string column = eq == std::string::npos ? std::string() : item.substr(0, eq);
        // The value runs to the item's end less its closing quote, which is not looked at.
        std::string text = quote == std::string::npos ? std::string() : item.substr(quote + 1);
        if (!text.empty()) text.pop_back();
        if (!columns.empty()) {
            columns += ",";
            values += ",";
        }
        columns += "'" + column + "'";
        values += "'" + text + "'";
    }
    if (execUpgradeSql("insert into " + table + " (" + columns + ") values (" + values + ")")) return true;
    return showSqlError(table, "数据新增出错啦！");
}

// Returns false so that a failing caller can show the message and pass the result on in one
// statement.
bool showSqlError(const std::string& first, const std::string& second)
{
    showUpgradeMessage("  [" + first + "] " + second + "\r\n\r\n\r\n详细提示：\r\n\r\n" + sqliteErrorText());
    return false;
}

// Puts all waiting files in place or none: the first rename that fails undoes the earlier ones and
// gives false. The replaced files stay beside the new ones until dropReplaced, so putBack can
// still restore them after a true result.
bool RenamePhase::run()
{
    showUpgradeProgress("正在改文件名称.......");
    placed_.clear();
    for (std::size_t i = 0; i < upgradeState.finalFilePaths.size() && i < upgradeState.tempFilePaths.size(); ++i) {
        Placed p{upgradeState.finalFilePaths[i], upgradeState.tempFilePaths[i], {}};
        if (platform::fileExists(p.target)) {
            // The replaced file waits under a name of its own until every file is in place.
            std::string aside = p.target + ".~old";
            // A name already taken is passed over: after tool.~old come tool.~old2, tool.~old3 and
            // so on.
            for (int n = 2; platform::fileExists(aside) || platform::directoryExists(aside); ++n)
                aside = p.target + ".~old" + std::to_string(n);
            if (!platform::renameFile(p.target, aside)) {
                upgradeState.upgradeErrors.push_back("文件改名失败：" + platform::systemPath(p.target));
                putBack();
                return false;
            }
            p.aside = aside;
        }
        if (!platform::renameFile(p.waiting, p.target)) {
            // This file is not in placed_ yet, so putBack would miss it; its old version is
            // returned here first.
            if (!p.aside.empty()) platform::renameFile(p.aside, p.target);
            upgradeState.upgradeErrors.push_back("文件改名失败：" + platform::systemPath(p.target));
            putBack();
            return false;
        }
        // Recorded only after both renames, so putBack deals with finished replacements alone.
        placed_.push_back(p);
    }
    return true;
}

void RenamePhase::putBack()
{
    // Goes backwards so that a target replaced twice passes through its middle version and ends
    // with the first one. The new files return to their waiting names, where removeWaitingCopies
    // finds them.
    for (auto p = placed_.rbegin(); p != placed_.rend(); ++p) {
        platform::renameFile(p->target, p->waiting);
        if (!p->aside.empty()) platform::renameFile(p->aside, p->target);
    }
    placed_.clear();
}

// Ends the chance to go back: the old versions are deleted and the record emptied, so a later
// putBack does nothing. Call it only when the new files are to stay.
void RenamePhase::dropReplaced()
{
    for (const Placed& p : placed_)
        if (!p.aside.empty()) platform::removeFile(p.aside);
    placed_.clear();
}

// Belongs after putBack when files had already been placed, because until then the copies lie
// under their final names.
void removeWaitingCopies()
{
    for (const std::string& waiting : upgradeState.tempFilePaths) platform::removeFile(waiting);
}
