/*
 * Turns the chosen data groups into SQL and runs it with its log row as a single transaction, on a
 * worker thread while the caller shows the progress. runRebuild guards the deletes, appends the
 * log row, writes the note, runs the batch and takes the note away. At a later start
 * unfinishedRebuildText weighs a note left behind against the log. The two ends meet in the log ID
 * held by the note and the prefix of the log row, so a change to either has to be made on both
 * sides.
 */
#include "admin/systemrebuild.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>

#include "common/dates.h"
#include "data/batchexecutor.h"
#include "data/dbconnection.h"
#include "platform/filelock.h"
#include "platform/files.h"
#include "platform/json/jsonobject.h"
#include "platform/waitwindow.h"
#include "platform/worknote.h"

#include "common/oplog.h"
#include "platform/gbktext.h"
#include "data/generictables.h"
#include "data/sqlbuilder.h"
#include "data/sqltext.h"

namespace {

// What another workstation's save waiting for the rebuild is told it waits for.
constexpr const char* kRebuildingNote = "重建系统数据";

// The condition goes into the statement as it stands, so it has to be finished SQL with its own
// quotes.
std::string resetCounter(const std::string& condition) { return "update klb set NO='0' where " + condition; }

}  // namespace

const char* rebuildGroupCaption(RebuildGroup group)
{
    switch (group) {
    case RebuildGroup::Partners: return "往来单位";
    case RebuildGroup::Staff: return "员工资料";
    case RebuildGroup::Goods: return "货品物料";
    case RebuildGroup::Attendance: return "考勤信息";
    case RebuildGroup::Appliances: return "电器分类";
    case RebuildGroup::Dictionary: return "数据字典";
    case RebuildGroup::RepairItems: return "电器项目库";
    case RebuildGroup::OperationLog: return "操作记录";
    case RebuildGroup::Documents: return "删除单据";
    }
    return "";
}

std::string administratorInsert(const std::string& administratorHash)
{
    std::string fields = "ID='1',BH='000',MC='系统管理员'";
    // Named with '' instead of being left out, so these columns hold empty text whatever default
    // the table has.
    for (const char* empty : {"LB", "ZW", "DH", "SJ", "DZ", "EMAIL", "XL", "BZ", "JBGZ", "DZRQ", "CSRQ", "BMid", "BMMC"})
        fields += std::string(",") + empty + "=''";
    fields += ",CZY='真',YWY='假',XS='假',TCID='',MDID='',MM=" + quoteSql(administratorHash) + ",XT='1'";
    return "insert into ygsj" + sqlBuilder.buildValues(fields) + ";";
}

std::vector<std::string> rebuildGroupStatements(RebuildGroup group, const std::string& administratorHash)
{
    switch (group) {
    case RebuildGroup::Partners:
        return {"delete from khsj", "delete from khlbsj", resetCounter("KMC ='khsj'")};
    case RebuildGroup::Staff:
        // The order matters: the guarded delete takes every ID above 0, so an administrator
        // inserted before it, with ID 1, would be deleted again.
        return {"delete from ygsj", administratorInsert(administratorHash), "delete from tcgs"};
    case RebuildGroup::Goods:
        return {"delete from pjsj", "delete from pjlbsj", "delete from qc", resetCounter("KMC ='pjsj'")};
    case RebuildGroup::Attendance:
        return {"delete from kqdk", "delete from kqsz"};
    case RebuildGroup::Appliances:
        return {"delete from dqxh", "delete from dqpp", "delete from dqlb"};
    case RebuildGroup::Dictionary:
        return {"delete from jcxx"};
    case RebuildGroup::RepairItems:
        return {"delete from wxxm"};
    case RebuildGroup::OperationLog:
        return {"delete from czjl"};
    case RebuildGroup::Documents: {
        std::vector<std::string> statements;
        // czjl is in this list too, so the documents group empties the log even when the log's own
        // group is not chosen.
        for (const char* table : {"ygpjkc", "ts", "wxsj", "wxmx", "khlx", "gzmx", "pjkc", "sfkmx", "kctz", "kctzmx", "djfygl",
                                  "jggl", "wxyg", "wxfwxm", "cg_djfygl", "cg_sfkmx", "ldrz", "czjl"})
            statements.push_back(std::string("delete from ") + table);
        statements.push_back(resetCounter("XT ='1'"));
        // khsj and kjkm keep their rows here; only YE goes back to '0', and the row with ID -1 is
        // passed over.
        statements.push_back("update khsj set YE='0' where ID <>'-1'");
        statements.push_back("update kjkm set YE='0' where ID <>'-1'");
        return statements;
    }
    }
    return {};
}

// "delete from khsj" becomes "delete from khsj where ID >0"; updates and inserts pass unchanged.
// The text is added at the very end, so a delete must come without a where clause or closing
// semicolon, and the list must be guarded only once.
void guardDeletes(std::vector<std::string>& statements)
{
    for (std::string& statement : statements)
        if (platform::trimBlanks(statement).rfind("delete", 0) == 0) statement += " where ID >0";
}

namespace {

std::string notePath() { return platform::toNativePath(platform::runFolder() + "\\" + kRebuildNoteName); }

// The highest ID of the log now; the rebuild's own row comes after it (no ID is handed out twice).
bool lastLogId(long long& id)
{
    QuietReads quiet;
    const RecordRow row = genericTables.queryFirst("select max(ID) as n from czjl");
    // A failed read must not pass for an empty log, where atoll gives 0 and every later row counts
    // as newer.
    if (!dbConnection.getLastError().empty()) return false;
    id = std::atoll(row.get("n").c_str());
    return true;
}

// The note of the rebuild under way, held for as long as its statements run: the log's highest ID
// before it, then the time it began.
class RebuildNote {
public:
    bool write()
    {
        long long before = 0;
        // A log that cannot be read leaves the note unwritten, and runRebuild then starts nothing.
        // The lines are read back in this order: the ID, then the time.
        return lastLogId(before) && note_.write({std::to_string(before), formatDate(getCurrentDateTime(), 2)});
    }
    void remove() { note_.remove(); }

private:
    platform::WorkNote note_{notePath()};
};

// The statements in one transaction of the program's connection, on the thread that calls it.
std::string runInOneTransaction(const std::vector<std::string>& batch, std::atomic<int>& done)
{
    // Declared before the transaction and so destroyed after it: the mark covers the wait for the
    // lock as well as the commit or the undoing.
    const LongWriteMark marked(kRebuildingNote);
    WriteTransaction transaction;
    if (!transaction.error().empty()) return transaction.error();
    for (const std::string& statement : batch) {
        BatchExecutor executor;
        // Each statement runs alone inside the open transaction, so the count can move between
        // them. A failure returns before the commit, and the statements already run are not kept.
        const BatchOutcome outcome = executor.run({statement}, Nesting::JoinCaller);
        if (!outcome.committed) {
            // Told as the batch tells it.
            JsonObject answer;
            answer.parseStrict(outcome.reply);
            const std::string message = answer.getText("message");
            // The fallback matters because runRebuild reads an empty answer as success.
            return message.empty() ? std::string("批处理失败，已撤销") : message;
        }
        ++done;
    }
    return transaction.commit();
}

}  // namespace

RebuildResult runRebuild(std::vector<std::string> statements, const std::string& logText)
{
    RebuildResult result;
    std::string text = logText;
    // With no group chosen only the log row is written, without note, transaction or thread.
    if (statements.empty()) {
        result.logError = writeOperationLog(kRebuildLogPrefix + text, "");
        result.complete = result.logError.empty();
        return result;
    }
    guardDeletes(statements);
    // The log row goes in with the statements, after them: it survives a rebuild that emptied the log,
    // and it is there exactly when the rebuild was done.
    statements.push_back(operationLogInsert(kRebuildLogPrefix + text, ""));
    RebuildNote note;
    if (!note.write()) {
        result.batchError = kRebuildNoteFailedText;
    } else {
        const platform::WaitInputChoice input(platform::WaitInput::SheetOnly);
        // Atomic because the worker raises it while this thread reads it.
        std::atomic<int> done{0};
        // The log row counts too, so the total is never 0. The documents group alone gives 21
        // statements and the row: 11 done show 1100 / 22 = 50.
        const int total = static_cast<int>(statements.size());
        // The launch policy is needed: a deferred task would never report ready, and the loop
        // below would not end. The captured locals stay alive because get() is reached before they
        // go.
        auto work = std::async(std::launch::async, [&statements, &done] { return runInOneTransaction(statements, done); });
        platform::showWaitProgress(0);
        while (work.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) platform::showWaitProgress(done * 100 / total);
        result.batchError = work.get();
        if (result.batchError.empty()) platform::showWaitProgress(100);
        // Taken away after a failure as well, since the caller is told of it now and the next
        // start has nothing to add.
        note.remove();
    }
    // The log row queued with the statements was undone with them, so the failure gets a row of
    // its own, also when the missing note kept the batch from starting.
    if (!result.batchError.empty()) result.logError = writeOperationLog(kRebuildLogPrefix + text + "error:" + result.batchError, "");
    result.complete = result.batchError.empty() && result.logError.empty();
    return result;
}

std::string unfinishedRebuildText()
{
    platform::FileLock lock;
    if (!lock.open(notePath(), false) || lock.exclusive() != platform::FileLock::Result::Taken) return {};
    std::ifstream in(notePath());
    std::string before, began;
    std::getline(in, before);
    std::getline(in, began);
    long long last = 0;
    // Statements start only after the note is written, so a note without its first line belongs to
    // a rebuild that changed nothing; it is removed without a word.
    if (!before.empty()) {
        QuietReads quiet;
        // With 412 in the note, a prefixed row above 412 shows that the transaction was committed
        // and only the removal of the note was missed.
        const RecordRow row = genericTables.queryFirst("select count(*) as n from czjl where ID > " + std::to_string(std::atoll(before.c_str())) +
                                                       " and SZ like " + quoteSql(std::string(kRebuildLogPrefix) + "%"));
        if (!dbConnection.getLastError().empty()) return {};
        last = std::atoll(row.get("n").c_str());
    }
    std::remove(notePath().c_str());
    if (before.empty() || last > 0) return {};
    return "上次的系统重建（" + began + "开始）" + kRebuildNotDoneText;
}
