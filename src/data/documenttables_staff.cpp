// DocumentTables, staff: rewards and penalties, attendance shifts and clock-ins, commission formulas
// and payroll lines.
#include "data/datedkind.h"
#include "data/documenttables.h"
#include "data/dbconnection.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "data/writeguard.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"

#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using namespace tablepattern;

// ygjlcf: rewards and penalties
std::string DocumentTables::insertRewardPenalty(RecordRow& r) { return insertRecord("insert into ygjlcf ", builder_.buildRewardPenaltyText(r), r); }
std::string DocumentTables::updateRewardPenalty(const RecordRow& r) { return updateRecord("update ygjlcf set ", builder_.buildRewardPenaltyText(r), r); }
std::string DocumentTables::deleteRewardPenaltiesWhere(std::string_view c) { return execute(withText("delete from ygjlcf where ", c)); }
RecordRow DocumentTables::findRewardPenalty(std::string_view t) { return find("select  * from ygjlcf ", t); }
RecordRow DocumentTables::getRewardPenalty(std::string_view id) { return findRewardPenalty(idCondition(id)); }
RecordList DocumentTables::listRewardPenalties(std::string_view t) { return list("select  * from ygjlcf ", t); }
// kqsz: attendance shifts
std::string DocumentTables::insertAttendanceSetting(RecordRow& r)
{
    return insertRecord("insert into kqsz ", builder_.buildAttendanceSettingText(r), r);
}
std::string DocumentTables::insertAttendanceSettingFields(std::string_view f) { return insertFields("insert into kqsz ", builder_, f); }
std::string DocumentTables::updateAttendanceSetting(const RecordRow& r)
{
    return updateRecord("update kqsz set ", builder_.buildAttendanceSettingText(r), r);
}
std::string DocumentTables::updateAttendanceSettingsWhere(std::string_view t) { return execute(withText("update kqsz set ", t)); }
std::string DocumentTables::deleteAttendanceSettingsWhere(std::string_view c) { return execute(withText("delete from kqsz where ", c)); }
RecordRow DocumentTables::findAttendanceSetting(std::string_view t) { return find("select  * from Kqsz ", t); }
RecordRow DocumentTables::getAttendanceSetting(std::string_view id) { return findAttendanceSetting(idCondition(id)); }
RecordList DocumentTables::listAttendanceSettings(std::string_view t) { return list("select  * from Kqsz ", t); }
// kqdk: clock-ins
std::string DocumentTables::insertClockRecord(RecordRow& r) { return insertRecord("insert into kqdk ", builder_.buildClockRecordText(r), r); }
std::string DocumentTables::updateClockRecord(const RecordRow& r) { return updateRecord("update kqdk set ", builder_.buildClockRecordText(r), r); }
RecordRow DocumentTables::findClockRecord(std::string_view t) { return find("select  * from Kqdk ", t); }
RecordRow DocumentTables::getClockRecord(std::string_view id) { return findClockRecord(idCondition(id)); }
RecordList DocumentTables::listClockRecords(std::string_view t) { return list("select  * from Kqdk ", t); }
// tcgs: commission formulas
std::string DocumentTables::insertCommissionFormula(RecordRow& r)
{
    return insertRecord("insert into tcgs ", builder_.buildCommissionFormulaText(r), r);
}
std::string DocumentTables::updateCommissionFormula(const RecordRow& r)
{
    return updateRecord("update tcgs set ", builder_.buildCommissionFormulaText(r), r);
}
std::string DocumentTables::deleteCommissionFormulasWhere(std::string_view c) { return execute(withText("delete from tcgs where ", c)); }
RecordRow DocumentTables::findCommissionFormula(std::string_view t) { return find("select  * from Tcgs ", t); }
RecordRow DocumentTables::getCommissionFormula(std::string_view id) { return findCommissionFormula(idCondition(id)); }
RecordList DocumentTables::listCommissionFormulas(std::string_view t) { return list("select  * from Tcgs ", t); }
// gzmx: payroll lines
std::string DocumentTables::insertPayrollLine(RecordRow& r) { return insertRecord("insert into gzmx ", builder_.buildPayrollLineText(r), r); }
std::string DocumentTables::insertPayrollLineFields(std::string_view f) { return insertFields("insert into gzmx ", builder_, f); }
std::string DocumentTables::updatePayrollLine(const RecordRow& r) { return updateRecord("update gzmx set ", builder_.buildPayrollLineText(r), r); }
std::string DocumentTables::updatePayrollLinesWhere(std::string_view t) { return execute(withText("update gzmx set ", t)); }
std::string DocumentTables::deletePayrollLinesWhere(std::string_view c) { return execute(withText("delete from gzmx where ", c)); }
RecordList DocumentTables::listPayrollLines(std::string_view t) { return list("select * from gzmx ", t); }
RecordRow DocumentTables::findPayrollLine(std::string_view t) { return find("select * from gzmx ", t); }

namespace {

constexpr const char* kPayrollCapture = "_invoiceid_";
// The ledger subject that receives the payroll, part of the shipped chart of accounts.
constexpr const char* kPayrollSubject = "257";

bool isPayrollDateColumn(std::string_view column)
{
    for (std::string_view c : {"RQ", "FJRQ", "SHRQ", "WGRQ"})
        if (column == c) return true;
    return false;
}

bool isRealDate(std::string_view text) { return !platform::isEmptyDate(platform::textToDateTime(text)); }

// name='value',... with every value quoted.
std::string payrollAssignments(std::initializer_list<std::pair<const char*, std::string_view>> pairs)
{
    std::string text;
    for (const auto& [name, value] : pairs) {
        if (!text.empty()) text += ",";
        text.append(name).append("=").append(quoteSql(value));
    }
    return text;
}

std::string payrollMonthCondition(const RecordRow& header)
{
    return " where wxsj.BH =" + quoteSql(header.view("BH")) + " and wxsj.KID ='39'";
}

}  // namespace

std::vector<std::string> DocumentTables::payrollStatements(const RecordRow& header, const std::vector<std::vector<std::string>>& rows,
                                                           std::string_view documentId, std::string_view postedAt,
                                                           std::string_view storeId) const
{
    std::vector<std::string> batch;
    const std::string_view column = header.view("JSFS");
    // The repair orders of the period, none without a real period or basis.
    std::string period;
    if (isPayrollDateColumn(column) && isRealDate(header.view("ZDY1")) && isRealDate(header.view("ZDY2"))) {
        const std::string f(column);
        period = f + ">=" + quoteSql(header.view("ZDY1")) + " and " + f + "<=" + quoteSql(header.view("ZDY2")) + " AND " + datedkind::kindIs(f, "1");
    }
    std::string djid;
    if (documentId.empty()) {
        RecordRow fresh = header;
        fresh.set("ID", "");
        batch.push_back(std::string(kPayrollCapture) + " insert into wxsj " + builder_.buildDocumentText(fresh));
        djid = kPayrollCapture;
    } else {
        djid = documentId;
        const std::string id = quoteSql(djid);
        for (const char* table : {"gzmx", "djfygl", "sfkmx"}) batch.push_back("delete from " + std::string(table) + " where DJID =" + id);
        // The orders still in the period keep their link untouched: a month saved again rewrites
        // only the orders that left or joined it.
        batch.push_back("update wxsj set JSID = '' where JSID = " + id + (period.empty() ? std::string() : " and (" + period + ") is not 1"));
        RecordRow stored = header;
        stored.set("ID", djid);
        batch.push_back("update wxsj set " + builder_.buildDocumentText(stored) + " where ID =" + id);
    }
    for (const std::vector<std::string>& cells : rows) {
        if (cells.size() < 13) continue;
        RecordRow line;
        line.set("DJID", djid);
        line.set("YF", header.view("BH"));
        line.set("YGID", cells.back());
        const char* fields[] = {"JBGZ", "TC", "QTTC", "KQKK", "GZBZ", "JL", "KC", "BZ", "HJ", "WTCHJ"};
        for (std::size_t c = 0; c < std::size(fields); ++c) line.set(fields[c], cells[c + 2]);
        line.set("JSLX", column);
        batch.push_back("insert into gzmx " + builder_.buildPayrollLineText(line));
    }
    // An order is counted by one payroll: the period's repair orders move to this one, whatever
    // linked them before. Without a real period or basis none is linked.
    if (!period.empty()) batch.push_back("update wxsj set JSID = " + quoteSql(djid) + " where " + period + " and JSID is not " + quoteSql(djid));
    const std::string paid = storedNumberText(-readNumber(header.view("HJJE")) + 0.0);
    const std::string_view kid = header.view("KID");
    batch.push_back("insert into djfygl  " +
                    builder_.buildValues(payrollAssignments({{"DJID", djid}, {"ZHID", header.view("ZHID")}, {"DWID", header.view("DWID")},
                                                             {"YGID", header.view("YGID")}, {"KFID", ""}, {"KID", kid}, {"RQ", postedAt},
                                                             {"JE", paid}, {"MDID", storeId}})) +
                    ";");
    batch.push_back("insert into djfygl " +
                    builder_.buildValues(payrollAssignments({{"DJID", djid}, {"ZHID", kPayrollSubject}, {"DWID", header.view("DWID")},
                                                             {"YGID", header.view("YGID")}, {"KFID", ""}, {"KID", kid}, {"RQ", postedAt},
                                                             {"JE", header.view("HJJE")}, {"MDID", storeId}})) +
                    ";");
    batch.push_back("insert into sfkmx " +
                    builder_.buildValues(payrollAssignments({{"DJID", djid}, {"ZHID", header.view("ZHID")}, {"DWID", header.view("DWID")},
                                                             {"KID", kid}, {"RQ", postedAt}, {"SFKDID", djid}, {"SFKDKID", kid},
                                                             {"JE", paid}, {"BZ", ""}, {"MDID", storeId}, {"JSLB", ""}, {"TYPE", "出"}})) +
                    ";");
    return batch;
}

std::string DocumentTables::writePayroll(RecordRow& header, const std::vector<std::vector<std::string>>& rows, std::string_view postedAt,
                                         std::string_view storeId, const std::function<std::string()>& linesHold)
{
    const std::string condition = payrollMonthCondition(header);
    RecordRow asked;
    {
        // A failed look-up is the answer, shown once by the caller.
        QuietReads quiet;
        asked = findDocument(condition);
        if (!quiet.failure().empty()) return quiet.failure();
    }
    const std::string askedId = isAboveZero(asked.view("ID")) ? asked.get("ID") : std::string();
    if (!askedId.empty() && showMessageBox("本月工资已核算，是否需要重新核算？", kMessageYesNo) != kMessageYes) return "取消";

    std::string reply;
    const std::string failure = runUnderWriteLock([&]() -> std::string {
        // Another workstation may have saved or deleted the month since the question.
        const RecordRow now = findDocument(condition);
        const std::string nowId = isAboveZero(now.view("ID")) ? now.get("ID") : std::string();
        // Saved again elsewhere keeps its ID: the row as asked about must still be the one stored.
        if (nowId != askedId || (!nowId.empty() && !(now == asked))) return "本月工资已被其他工作站保存或删除，请重新保存！";
        // A month saved again keeps the store it was made in, with its postings and money line.
        if (!nowId.empty()) header.set("MDID", now.get("MDID"));
        // Calculated again, it stays the document first saved: who made it and when tell it from
        // another that took its ID, so a list that showed it finds it changed, not gone.
        if (!nowId.empty())
            for (const char* made : {"ZDYG", "ZDRQ"}) header.set(made, now.get(made));
        const std::string store = nowId.empty() ? std::string(storeId) : header.get("MDID");
        // The orders linked below are those stored now: their amounts must be in the lines.
        if (linesHold)
            if (std::string refused = linesHold(); !refused.empty()) return refused;
        // A failed batch is taken back with the lock's transaction, which needs no savepoint inside.
        reply = dbConnection.executeBatch(payrollStatements(header, rows, askedId, postedAt, store), Nesting::JoinCaller);
        return dbConnection.getLastError();
    });
    if (!failure.empty()) return failure;
    if (!askedId.empty()) {
        header.set("ID", askedId);
    } else if (const std::string id = replyValue(reply, kPayrollCapture); isAboveZero(id)) {
        header.set("ID", id);
    }
    return {};
}
