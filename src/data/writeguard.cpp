/*
 * Makes writes refuse when the rows they rest on were changed or deleted since a window read them.
 * runUnderWriteLock opens one write transaction, runs the checks and the write inside it, and
 * commits only on an empty answer, since functions here report success as "" and trouble as text.
 * Guarded rows travel through writeGuarded, which rereads them, sorts out those gone or changed
 * and runs the built statements. Windows that keep what they show hold a ListedRow, ShownSetting
 * or LoadedRows: take or construct it first, check it under the lock, then take it again after
 * writing so that the next check starts from the stored state.
 */
#include "data/writeguard.h"

#include "data/dbconnection.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <utility>

namespace {

// IDs per re-read, well under the engine's limit on the length of a statement.
constexpr std::size_t kIdsPerRead = 500;
// Amounts are compared as numbers with this slack, so 0.3 against 0.30000000000000004 still holds,
// while a difference of 0.01 does not.
constexpr double kAmountTolerance = 0.0000001;

// An empty relied list holds for whatever the row contains, so such a row is guarded against
// deletion alone.
bool holds(const RecordRow& stored, const std::vector<ReliedValue>& relied)
{
    for (const ReliedValue& value : relied) {
        // A row read whole lacks only the columns the list made itself (a join's, an alias).
        if (!stored.holds(value.column)) continue;
        const std::string_view now = stored.view(value.column);
        // Values not marked as amounts must match character for character: "1" against "1.0"
        // counts as changed.
        if (value.amount ? std::fabs(readNumber(now) - readNumber(value.shown)) > kAmountTolerance : now != value.shown)
            return false;
    }
    return true;
}

// Every column, unless each of the rows wants only its ID and relied columns.
std::string readColumns(const std::vector<GuardedRow>& rows, const std::vector<std::size_t>& members)
{
    // The ID column is part of every narrowed read because rereadRows matches the answers to their
    // rows by it. members has at least one entry, as a group comes into being with its first row.
    std::vector<std::string> names{rows[members.front()].idColumn};
    for (std::size_t i : members) {
        // One row that wants everything widens the read for its whole group, because the group
        // shares its select statements.
        if (!rows[i].reliedOnly) return "*";
        for (const ReliedValue& value : rows[i].relied)
            if (std::find(names.begin(), names.end(), value.column) == names.end()) names.push_back(value.column);
    }
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ",") + name;
    return list;
}

// Runs inside runUnderWriteLock, which rolls everything back when the batch fails.
std::string runStatements(const std::vector<std::string>& statements, GuardOutcome& outcome)
{
    if (statements.empty()) return {};
    // The batch joins the transaction that runUnderWriteLock has open, so it is committed or
    // undone together with the checks made before it.
    std::string reply = dbConnection.executeBatch(statements, Nesting::JoinCaller);
    std::string failure = dbConnection.getLastError();
    if (!failure.empty()) return failure;
    outcome.reply = std::move(reply);
    return {};
}

}  // namespace

// work answers "" for success and a message for anything that must stop the write. With a message
// the transaction goes out of scope uncommitted, and the message is passed on to the caller; a
// failed commit is reported the same way.
std::string runUnderWriteLock(const std::function<std::string()>& work)
{
    // Opened before work runs, so that its checks and its writes fall under one lock and no other
    // workstation can write in between.
    WriteTransaction transaction;
    if (!transaction.error().empty()) return transaction.error();
    std::string result;
    {
        QuietReads quiet;
        result = work();
        // work's own message comes first. When it reports success, a read that failed without
        // being reported still blocks the commit.
        if (result.empty()) result = quiet.failure();
    }
    return result.empty() ? transaction.commit() : result;
}

// Checks in a fixed order: is the record still there, does the caller's own rule refuse, has the
// record changed. A deletion is told before rules are tried on a row that no longer exists, and a
// stated refusal outranks a mere change. The optional pointers fate and refusal tell the caller
// how it ended.
std::string writeShown(ShownRows* shown, const std::function<std::string()>& refused, const std::function<std::string()>& write,
                       const std::function<std::string()>& takeAgain, RowWrite* fate, Refusal* refusal)
{
    // A check's answer is a refusal of its kind unless the read it made failed.
    Refusal why = Refusal::None;
    // Must be called right after the check it judges, because it reads the connection's last
    // error. A passing check sets why back to None, so a later failure of write is not taken for a
    // refusal.
    const auto check = [&](std::string answer, Refusal kind) {
        why = !answer.empty() && dbConnection.getLastError().empty() ? kind : Refusal::None;
        return answer;
    };
    const std::string answer = runUnderWriteLock([&]() -> std::string {
        if (shown)
            if (std::string gone = check(shown->checkGone(), Refusal::Deleted); !gone.empty()) return gone;
        if (refused)
            if (std::string stated = check(refused(), Refusal::Stated); !stated.empty()) return stated;
        if (shown)
            if (std::string changed = check(shown->check(), Refusal::Changed); !changed.empty()) return changed;
        if (std::string failure = write(); !failure.empty()) return failure;
        // A takeAgain given by the caller replaces that of shown. Either runs before the commit,
        // so a failure to read the new state undoes the write as well.
        if (takeAgain) return takeAgain();
        return shown ? shown->takeAgain() : std::string();
    });
    if (answer.empty()) why = Refusal::None;
    // A message from a check whose read worked gives Refused. A failed read, a failed write or a
    // failed commit leaves why at None and gives Failed.
    if (fate) *fate = answer.empty() ? RowWrite::Written : why != Refusal::None ? RowWrite::Refused : RowWrite::Failed;
    if (refusal) *refusal = why;
    return answer;
}

// Keeps a copy of just the ID and the identity and state columns. Identity columns decide whether
// the row at the ID is still the same record, state columns whether it was changed.
ListedRow::ListedRow(std::string table, const RecordRow& listed, std::vector<std::string> identity, std::vector<std::string> state,
                     std::string name, std::string what)
    : table_(std::move(table)),
      id_(listed.get("ID")),
      identity_(std::move(identity)),
      state_(std::move(state)),
      name_(std::move(name)),
      what_(std::move(what))
{
    listed_.set("ID", id_);
    for (const auto* columns : {&identity_, &state_})
        for (const std::string& column : *columns) listed_.set(column, listed.view(column));
}

// Divides all listed columns between the two groups: with columns ID, BH, MC, DH and identity BH,
// MC, the state is DH. An identity column the list did not read is dropped, and ID is skipped
// because the constructor sets it.
ListedRow ListedRow::asListed(std::string table, const RecordRow& listed, const std::vector<std::string>& identity, std::string name,
                              std::string what)
{
    std::vector<std::string> held, state;
    for (std::string& column : listed.names()) {
        if (column == "ID") continue;
        if (std::find(identity.begin(), identity.end(), column) != identity.end())
            held.push_back(std::move(column));
        else
            state.push_back(std::move(column));
    }
    ListedRow row(std::move(table), listed, std::move(held), std::move(state), std::move(name), std::move(what));
    // Makes read fetch the whole row and lets the comparisons pass over columns that the table
    // itself lacks.
    row.asRead_ = true;
    return row;
}

// A missing row is no failure: the answer is "" and stored is left empty, which sameIdentity
// recognises by the empty ID. The text answered is the engine's message.
std::string ListedRow::read(RecordRow& stored) const
{
    if (asRead_) {
        // Listed columns may come from a join or an alias, and naming one that the table lacks
        // would make the statement fail, hence the star.
        const RecordList rows = dbConnection.query("select * from " + table_ + " where ID = " + quoteSql(id_));
        if (std::string failure = dbConnection.getLastError(); !failure.empty()) return failure;
        // Record lists count from 1.
        stored = rows.count() > 0 ? rows.at(1) : RecordRow();
        return {};
    }
    std::string columns = "ID";
    for (const auto* list : {&identity_, &state_})
        for (const std::string& column : *list) columns += "," + column;
    const RecordList rows = dbConnection.query("select " + columns + " from " + table_ + " where ID = " + quoteSql(id_));
    if (std::string failure = dbConnection.getLastError(); !failure.empty()) return failure;
    stored = rows.count() > 0 ? rows.at(1) : RecordRow();
    return {};
}

// A different record found at the same ID does not pass, so the callers report the one shown as
// deleted.
bool ListedRow::sameIdentity(const RecordRow& stored) const
{
    // The test for an empty ID is needed besides the comparison: after takeAgain found no row,
    // listed_ is empty too, and two empty IDs would look equal.
    if (stored.view("ID").empty() || stored.view("ID") != listed_.view("ID")) return false;
    for (const std::string& column : identity_)
        if ((!asRead_ || stored.holds(column)) && stored.view(column) != listed_.view(column)) return false;
    return true;
}

std::string ListedRow::checkGone()
{
    RecordRow stored;
    if (std::string failure = read(stored); !failure.empty()) return failure;
    return sameIdentity(stored) ? std::string() : deletedElsewhereMessage(name_, what_);
}

// Tests identity before state, so a record that was replaced is reported as deleted rather than
// changed.
std::string ListedRow::check()
{
    RecordRow stored;
    if (std::string failure = read(stored); !failure.empty()) return failure;
    if (!sameIdentity(stored)) return deletedElsewhereMessage(name_, what_);
    for (const std::string& column : state_)
        if ((!asRead_ || stored.holds(column)) && stored.view(column) != listed_.view(column))
            return changedElsewhereMessage(name_, what_);
    return {};
}

std::string ListedRow::takeAgain()
{
    RecordRow stored;
    if (std::string failure = read(stored); !failure.empty()) return failure;
    // Deleted by the write: empty, so that no row at the ID is this one any more.
    if (stored.view("ID").empty() || !asRead_) {
        // Without asRead_ the read fetched exactly the held columns, so the row can replace the
        // old one whole.
        listed_ = stored;
        return {};
    }
    // Only the columns the list read: the rest were never shown.
    for (const auto* columns : {&identity_, &state_})
        for (const std::string& column : *columns)
            if (stored.holds(column)) listed_.set(column, stored.view(column));
    return {};
}

ShownSetting::ShownSetting(std::string key, std::string name) : key_(std::move(key)), name_(std::move(name)) {}

// Sorted by ID because check compares held and stored rows position by position.
std::string ShownSetting::read(RecordList& now) const
{
    now = dbConnection.query("select ID,SZ from sysinfo where BH = " + quoteSql(key_) + " order by ID");
    return dbConnection.getLastError();
}

std::string ShownSetting::take()
{
    // Cleared before reading, so a failed read leaves nothing held and check refuses instead of
    // comparing with old rows.
    taken_ = false;
    rows_.clear();
    RecordList now;
    if (std::string failure = read(now); !failure.empty()) return failure;
    rows_ = std::move(now);
    taken_ = true;
    return {};
}

// Takes the rows from a read that the window has already made, picking those of this key, without
// a query of its own.
void ShownSetting::hold(const RecordList& read)
{
    rows_.clear();
    std::vector<RecordRow> mine;
    for (const RecordRow& row : read)
        if (row.view("BH") == key_) mine.push_back(heldRow(row));
    // The list may come in another order; this brings it into that of read, which check depends
    // on.
    std::sort(mine.begin(), mine.end(), [](const RecordRow& a, const RecordRow& b) { return a.getId() < b.getId(); });
    for (RecordRow& row : mine) rows_.add(std::move(row));
    taken_ = true;
}

RecordRow ShownSetting::heldRow(const RecordRow& row)
{
    RecordRow shown;
    shown.set("ID", row.view("ID"));
    shown.set("SZ", row.view("SZ"));
    return shown;
}

// Looks for each held ID among the present rows. A row added meanwhile is no deletion and is left
// to check, as is the case where nothing is held.
std::string ShownSetting::checkGone()
{
    if (!taken_) return {};
    RecordList now;
    if (std::string failure = read(now); !failure.empty()) return failure;
    for (const RecordRow& held : rows_) {
        const bool there = std::any_of(now.begin(), now.end(), [&](const RecordRow& row) { return row.view("ID") == held.view("ID"); });
        if (!there) return deletedElsewhereMessage(name_, "设置");
    }
    return {};
}

std::string ShownSetting::check()
{
    // Nothing held (its read failed): what the window shows cannot be vouched for.
    if (!taken_) return changedElsewhereMessage(name_, "设置");
    if (std::string gone = checkGone(); !gone.empty()) return gone;
    RecordList now;
    if (std::string failure = read(now); !failure.empty()) return failure;
    // Unequal counts settle it at once: with 2 rows held and 3 stored the loop does not start,
    // which also keeps at(i) within both lists.
    bool same = now.count() == rows_.count();
    for (long long i = 1; same && i <= now.count(); ++i)
        same = now.at(i).view("ID") == rows_.at(i).view("ID") && now.at(i).view("SZ") == rows_.at(i).view("SZ");
    return same ? std::string() : changedElsewhereMessage(name_, "设置");
}

// Keeps the order of first appearance: A, B, A gives "A、B".
std::string namesOnce(const std::vector<std::string>& names)
{
    std::string text;
    std::vector<std::string> named;
    for (const std::string& name : names) {
        if (std::find(named.begin(), named.end(), name) != named.end()) continue;
        // Asks the list and not the text, so that an empty first name is still followed by a
        // separator.
        if (!named.empty()) text += "、";
        text += name;
        named.push_back(name);
    }
    return text;
}

// The number given counts rows, not distinct names: rows A, A, B are reported as 3 with the names
// "A、B". If gone does not have one flag for each name, a single sentence covers both changed and
// deleted rows.
std::string leftOutText(const std::vector<std::string>& names, std::string_view unit, std::string_view notDone,
                        const std::vector<bool>& gone)
{
    if (gone.size() != names.size())
        return "另有 " + std::to_string(names.size()) + std::string(unit) + "已被其他工作站修改或删除，未" + std::string(notDone) + "：" +
               namesOnce(names);
    // Index 0 collects the changed rows, index 1 the deleted ones; the flag itself serves as the
    // index.
    std::vector<std::string> split[2];
    for (std::size_t i = 0; i < names.size(); ++i) split[gone[i]].push_back(names[i]);
    std::string text;
    for (int went = 0; went < 2; ++went) {
        if (split[went].empty()) continue;
        if (!text.empty()) text += "\r\n";
        text += "另有 " + std::to_string(split[went].size()) + std::string(unit) + "已被其他工作站" +
                (went ? std::string("删除") : "修改，未" + std::string(notDone)) + "：" + namesOnce(split[went]);
    }
    return text;
}

std::string GuardOutcome::changedNamesText() const { return namesOnce(changedNames); }

std::string GuardOutcome::changedMessage() const
{
    if (changedNames.empty()) return {};
    const bool gone = !changedGone.empty() && changedGone.front();
    // given counts the rows handed in, not those found changed. One changed row out of five
    // therefore gets the list wording below.
    if (given == 1) return gone ? deletedElsewhereMessage(changedNames.front(), what) : changedElsewhereMessage(changedNames.front(), what);
    std::vector<std::string> names[2];
    // A row without a flag counts as changed, not as deleted.
    for (std::size_t i = 0; i < changedNames.size(); ++i) names[i < changedGone.size() && changedGone[i]].push_back(changedNames[i]);
    std::string text;
    for (int went = 0; went < 2; ++went) {
        if (names[went].empty()) continue;
        if (!text.empty()) text += "\r\n";
        text += "以下" + what + "已被其他工作站" + (went ? "删除" : "修改") + "，请刷新后重试：" + namesOnce(names[went]);
    }
    return text;
}

bool GuardOutcome::anyGone() const { return std::find(changedGone.begin(), changedGone.end(), true) != changedGone.end(); }

// When changed rows may be left out, this can have text although the others were written; whether
// anything was written is told by the written flag.
std::string GuardOutcome::message() const { return failure.empty() ? changedMessage() : failure; }

// Answers one entry for each given row, at the same position whatever the grouping, or an empty
// list with failure set. Two rows with the same ID both get the same stored row.
std::vector<RereadRow> rereadRows(const std::vector<GuardedRow>& rows, std::string& failure)
{
    failure.clear();
    std::vector<RereadRow> reread(rows.size());
    // One read per table and ID column for all their IDs, rather than one per row.
    std::map<std::pair<std::string, std::string>, std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < rows.size(); ++i) groups[{rows[i].table, rows[i].idColumn}].push_back(i);
    for (const auto& [key, members] : groups) {
        const auto& [table, idColumn] = key;
        const std::string columns = readColumns(rows, members);
        std::unordered_map<std::string, std::size_t> found;  // ID -> row in `stored`
        std::vector<RecordRow> stored;
        // With 1200 IDs this makes three reads, of 500, 500 and 200.
        for (std::size_t from = 0; from < members.size(); from += kIdsPerRead) {
            std::string ids;
            for (std::size_t k = from; k < std::min(members.size(), from + kIdsPerRead); ++k) {
                if (!ids.empty()) ids += ',';
                ids += quoteSql(rows[members[k]].id);
            }
            RecordList list = dbConnection.query("select " + columns + " from " + table + " where " + idColumn + " in (" + ids + ")");
            failure = dbConnection.getLastError();
            if (!failure.empty()) return {};
            for (const RecordRow& row : list) {
                // Holds a position, not a pointer, because stored may move while it grows. Should
                // several rows share a value in the ID column, the first one read is kept.
                found.emplace(std::string(row.view(idColumn)), stored.size());
                stored.push_back(row);
            }
        }
        for (std::size_t i : members) {
            RereadRow& out = reread[i];
            out.index = i;
            auto at = found.find(rows[i].id);
            if (at == found.end()) {
                out.fate = RowFate::Gone;
                continue;
            }
            out.stored = stored[at->second];
            out.fate = holds(out.stored, rows[i].relied) ? RowFate::Holds : RowFate::Changed;
        }
    }
    return reread;
}

// Ready-made statements are not tied to single rows, so they run only if every row holds.
GuardOutcome writeGuarded(const std::vector<GuardedRow>& rows, const std::vector<std::string>& statements)
{
    return writeGuarded(rows, OnChanged::StopWhole, [&](const std::vector<RereadRow>&, std::vector<std::string>& out) {
        out = statements;
        return std::string();
    });
}

// Rereads, sorts, builds and runs under one lock. build receives the rows that hold, each with its
// index into rows, and is called even when none is left, provided the mode lets changed rows be
// left out.
GuardOutcome writeGuarded(const std::vector<GuardedRow>& rows, OnChanged onChanged, const GuardedBuild& build)
{
    GuardOutcome outcome;
    outcome.given = rows.size();
    if (!rows.empty()) outcome.what = rows.front().what;
    bool ran = false;
    outcome.failure = runUnderWriteLock([&]() -> std::string {
        std::string failure;
        std::vector<RereadRow> reread = rereadRows(rows, failure);
        if (!failure.empty()) return failure;
        std::vector<RereadRow> holding;
        holding.reserve(reread.size());
        for (RereadRow& row : reread) {
            if (row.fate == RowFate::Holds) {
                holding.push_back(std::move(row));
                continue;
            }
            outcome.changed.push_back(row.index);
            outcome.changedNames.push_back(rows[row.index].name);
            outcome.changedGone.push_back(row.fate == RowFate::Gone);
        }
        // This is no failure, so "" is answered and the transaction commits without having
        // written. ran stays false, and the caller learns the reason from the changed names.
        if (!outcome.changed.empty() && onChanged == OnChanged::StopWhole) return {};
        std::vector<std::string> statements;
        failure = build(holding, statements);
        if (!failure.empty()) return failure;
        failure = runStatements(statements, outcome);
        // An empty statement list succeeds but does not count as written.
        ran = failure.empty() && !statements.empty();
        return failure;
    });
    // The commit comes after ran was set and can still fail, so both are needed; a reply from a
    // batch that was undone is then dropped as well.
    outcome.written = ran && outcome.failure.empty();
    if (!outcome.failure.empty()) outcome.reply.clear();
    return outcome;
}

// For callers that do their own writing: write runs under the lock, and just when every row holds.
// It hands over no statements, so writeGuarded leaves written false and it is set here from the
// answer of write.
GuardOutcome runGuarded(const std::vector<GuardedRow>& rows, const std::function<std::string()>& write)
{
    bool wrote = false;
    GuardOutcome outcome = writeGuarded(rows, OnChanged::StopWhole, [&](const std::vector<RereadRow>&, std::vector<std::string>&) {
        std::string refusal = write();
        wrote = refusal.empty();
        return refusal;
    });
    outcome.written = wrote && outcome.failure.empty();
    return outcome;
}

GuardedRow listedRow(std::string_view table, const RecordRow& listed, std::initializer_list<const char*> relied,
                     std::string_view nameColumn, std::string_view idColumn)
{
    GuardedRow row;
    row.table = table;
    row.idColumn = idColumn;
    row.id = listed.get(idColumn);
    for (const char* column : relied) row.relied.push_back({column, listed.get(column)});
    row.name = listed.get(nameColumn);
    return row;
}

// Relies on all the columns the list showed except the ID. Those made by a join do no harm,
// because holds passes over columns missing from the stored row.
GuardedRow rowAsListed(std::string_view table, const RecordRow& listed, std::string_view nameColumn, std::string_view idColumn)
{
    GuardedRow row;
    row.table = table;
    row.idColumn = idColumn;
    row.id = listed.get(idColumn);
    for (const std::string& column : listed.names())
        if (column != idColumn) row.relied.push_back({column, listed.get(column)});
    row.name = listed.get(nameColumn);
    return row;
}

// Goes by position: with five rows and index 2 changed, the IDs of 0, 1, 3 and 4 are answered.
// Without a completed write the list is empty.
std::vector<std::string> heldIds(const std::vector<GuardedRow>& rows, const GuardOutcome& outcome)
{
    std::vector<std::string> ids;
    if (!outcome.written) return ids;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (std::find(outcome.changed.begin(), outcome.changed.end(), i) == outcome.changed.end()) ids.push_back(rows[i].id);
    return ids;
}

const char* const kOpenStoredQuestion = "屏幕上录入的内容仍然保留。\n是否打开已保存的单据？（打开后请重新录入您的修改）";

// Turns the rows of a set into one string, so that a changed, added or removed row shows as a
// different string. No rows give an empty print, which is a valid state to compare; a failed read
// is told by failure alone.
std::string LoadedRows::fingerprint(const LoadedSet& set, std::string& failure) const
{
    std::string columns;
    for (const std::string& column : set.columns) columns += (columns.empty() ? "" : ",") + column;
    // Read again at every check and take of a document: kept prepared, as only its ID changes.
    const RecordList rows = dbConnection.queryKept("select " + (columns.empty() ? std::string("*") : columns) + " from " + set.table +
                                                   " where " + set.condition + " order by ID");
    failure = dbConnection.getLastError();
    // A row's bytes hold its column names and values with their lengths: equal bytes, equal rows.
    std::string print;
    for (const RecordRow& row : rows) {
        // The length in front keeps neighbouring parts apart: "ab" and "c" give "2:ab1:c", while
        // "a" and "bc" give "1:a2:bc".
        print += std::to_string(row.getIndexBytes().size()) + ':' + row.getIndexBytes();
        print += std::to_string(row.getDataBytes().size()) + ':' + row.getDataBytes();
    }
    return print;
}

// The text states that nothing was written, so it suits only an answer that stops the whole write.
std::string deletedElsewhereMessage(std::string_view name, std::string_view what)
{
    return std::string(what) + "【" + std::string(name) + "】已被其他工作站删除，本次没有写入任何数据。";
}

std::string changedElsewhereMessage(std::string_view name, std::string_view what)
{
    return std::string(what) + "【" + std::string(name) + "】已被其他工作站修改，本次没有写入任何数据。";
}

// Any failure leaves taken_ false, and checkSets then refuses as long as there are sets to
// compare.
std::string LoadedRows::take(std::string name, std::vector<LoadedSet> sets, std::string logId, LoadedSet identity)
{
    clear();
    name_ = std::move(name);
    logId_ = std::move(logId);
    sets_ = std::move(sets);
    identity_ = std::move(identity);
    // The log is marked before the prints are made. In the reverse order, a save falling between
    // the two would be noticed by check, but its entry would lie behind the mark and its author
    // could not be named.
    std::string failure = markLog();
    if (!failure.empty()) return failure;
    if (!identity_.table.empty()) {
        identityPrint_ = fingerprint(identity_, failure);
        if (!failure.empty()) return failure;
    }
    for (const LoadedSet& set : sets_) {
        prints_.push_back(fingerprint(set, failure));
        if (!failure.empty()) {
            prints_.clear();
            return failure;
        }
    }
    taken_ = true;
    return {};
}

// Used after a write, this makes the rows just stored the new basis, so the window's own save does
// not count as a foreign change at the next check.
std::string LoadedRows::takeAgain()
{
    // The arguments are copies, made before take clears what they were copied from.
    return take(name_, sets_, logId_, identity_);
}

std::string LoadedRows::markLog()
{
    lastLogId_.clear();
    if (logId_.empty()) return {};
    // A file without the log (its rows only name who changed a document) takes nothing from a save.
    const RecordList log = dbConnection.queryKept("select count(*) as N from sqlite_master where type = 'table' and name = 'czjl'");
    if (std::string failure = dbConnection.getLastError(); !failure.empty()) return failure;
    if (log.count() == 0 || log.at(1).get("N") == "0") return {};
    // A document without entries gets the mark 0, so its first later entry is found. That differs
    // from an empty mark, which means that no log is consulted.
    const RecordList last = dbConnection.queryKept("select ifnull(max(ID), 0) as ID from czjl where DJID = " + quoteSql(logId_));
    if (std::string failure = dbConnection.getLastError(); !failure.empty()) return failure;
    lastLogId_ = last.count() > 0 ? last.at(1).get("ID") : std::string();
    return {};
}

// Afterwards check passes, as there is neither an identity nor a set left to compare.
void LoadedRows::clear()
{
    name_.clear();
    logId_.clear();
    lastLogId_.clear();
    sets_.clear();
    prints_.clear();
    identity_ = {};
    identityPrint_.clear();
    taken_ = false;
    changed_ = false;
}

std::string LoadedRows::checkGone()
{
    changed_ = false;
    if (!taken_ || identity_.table.empty()) return {};
    std::string failure;
    const std::string print = fingerprint(identity_, failure);
    if (!failure.empty()) return failure;
    // Any difference in the identity columns counts as deletion, since the ID may now belong to
    // another document.
    return print == identityPrint_ ? std::string() : deletedElsewhereMessage(name_);
}

// Moves the mark to the window's own log entry, so that a later message does not name the
// operator's own save as the foreign change.
void LoadedRows::markLog(std::string_view ownEntryId)
{
    if (!logId_.empty()) lastLogId_ = ownEntryId;
}

std::string LoadedRows::check()
{
    if (std::string gone = checkGone(); !gone.empty()) return gone;
    return checkSets();
}

// changed_ becomes true when the rows differ or were not taken, and stays false when a read fails,
// which lets a caller tell the two kinds of answer apart.
std::string LoadedRows::checkSets()
{
    changed_ = false;
    if (sets_.empty()) return {};
    std::string failure;
    // Starting from taken_ keeps the loop from indexing prints_ when it was not filled.
    bool same = taken_;
    for (std::size_t i = 0; same && i < sets_.size(); ++i) {
        same = fingerprint(sets_[i], failure) == prints_[i];
        if (!failure.empty()) return failure;
    }
    if (same) return {};
    changed_ = true;
    std::string who;
    if (!lastLogId_.empty()) {
        const RecordList entries =
            dbConnection.query("select MC, RQ from czjl where DJID = " + quoteSql(logId_) + " and ID > " +
                               quoteSql(lastLogId_) + " order by ID desc limit 1");
        // Naming who made the change is an extra: if this read fails or finds nothing, the refusal
        // goes out without the name and time.
        if (dbConnection.getLastError().empty() && entries.count() > 0)
            who = "（" + entries.at(1).get("MC") + "，" + entries.at(1).get("RQ") + "）";
    }
    return "单据【" + name_ + "】在本窗口打开后已被其他工作站修改" + who + "，本次没有写入任何数据。";
}
