// The business tables that are neither documents nor master data: notices, attendance shifts
// and clock-ins, commission formulas, the operation log, the version row, stocktaking, messages
// and payroll lines.
#include "data/documenttables.h"
#include "data/tablepatterns.h"

using namespace tablepattern;

// ---- tctx ----
std::string DocumentTables::insertReminder(RecordRow& r) { return insertRecord("insert into tctx ", builder_.buildReminderText(r), r); }
// Answers the raw reply, so success is the new ID as text, not the "" that insertReminder gives;
// test it with isAboveZero rather than for emptiness.
std::string DocumentTables::insertReminderFields(std::string_view f) { return insertFields("insert into tctx ", builder_, f); }
// The row is chosen by the ID text held in r, so r must come from a read or from an insert that
// stored its ID.
std::string DocumentTables::updateReminder(const RecordRow& r) { return updateRecord("update tctx set ", builder_.buildReminderText(r), r); }
// The text follows "set" directly and so carries the assignments and the condition together;
// without a where of its own it changes every row of tctx.
std::string DocumentTables::updateRemindersWhere(std::string_view t) { return execute(withText("update tctx set ", t)); }
// Here the "where" is already in the head, so c is the bare condition. An empty c leaves an
// incomplete statement that the engine refuses, not a delete of the whole table.
std::string DocumentTables::deleteRemindersWhere(std::string_view c) { return execute(withText("delete from tctx where ", c)); }
// The text comes right after the table name and must bring its own "where" or "order by"; an empty
// one takes the first row of the table.
RecordRow DocumentTables::findReminder(std::string_view t) { return find("select  * from tctx ", t); }
// For id 7 the text passed on is " where ID = '7'". An id that matches nothing gives an empty row,
// which callers can tell by getId() not being above 0.
RecordRow DocumentTables::getReminder(std::string_view id) { return findReminder(idCondition(id)); }
// No limit is added: an empty text loads the whole table.
RecordList DocumentTables::listReminders(std::string_view t) { return list("select  * from tctx ", t); }
// ---- kqsz ----
std::string DocumentTables::insertAttendanceSetting(RecordRow& r)
{
    // On success r carries its new ID and the answer is "", so r can go straight to
    // updateAttendanceSetting afterwards.
    return insertRecord("insert into kqsz ", builder_.buildAttendanceSettingText(r), r);
}
// The caller's field text is turned into the insert's form by the builder; no record is involved,
// so the new ID is only in the reply.
std::string DocumentTables::insertAttendanceSettingFields(std::string_view f) { return insertFields("insert into kqsz ", builder_, f); }
std::string DocumentTables::updateAttendanceSetting(const RecordRow& r)
{
    return updateRecord("update kqsz set ", builder_.buildAttendanceSettingText(r), r);
}
// One statement can change several settings at once; records already read keep their old values
// until they are read again.
std::string DocumentTables::updateAttendanceSettingsWhere(std::string_view t) { return execute(withText("update kqsz set ", t)); }
std::string DocumentTables::deleteAttendanceSettingsWhere(std::string_view c) { return execute(withText("delete from kqsz where ", c)); }
// "Kqsz" is the same table as the "kqsz" of the writes, since the engine compares table names
// without regard to case.
RecordRow DocumentTables::findAttendanceSetting(std::string_view t) { return find("select  * from Kqsz ", t); }
RecordRow DocumentTables::getAttendanceSetting(std::string_view id) { return findAttendanceSetting(idCondition(id)); }
RecordList DocumentTables::listAttendanceSettings(std::string_view t) { return list("select  * from Kqsz ", t); }
// ---- kqdk ----
std::string DocumentTables::insertClockRecord(RecordRow& r) { return insertRecord("insert into kqdk ", builder_.buildClockRecordText(r), r); }
// Rewrites the row from what r holds, so load the record with getClockRecord first and change it
// there.
std::string DocumentTables::updateClockRecord(const RecordRow& r) { return updateRecord("update kqdk set ", builder_.buildClockRecordText(r), r); }
RecordRow DocumentTables::findClockRecord(std::string_view t) { return find("select  * from Kqdk ", t); }
// Goes through findClockRecord, so a change to that select reaches the lookup by ID too.
RecordRow DocumentTables::getClockRecord(std::string_view id) { return findClockRecord(idCondition(id)); }
// For a period or one person the caller's text has to hold the whole clause, from "where" to any
// "order by".
RecordList DocumentTables::listClockRecords(std::string_view t) { return list("select  * from Kqdk ", t); }
// ---- tcgs ----
std::string DocumentTables::insertCommissionFormula(RecordRow& r)
{
    return insertRecord("insert into tcgs ", builder_.buildCommissionFormulaText(r), r);
}
std::string DocumentTables::updateCommissionFormula(const RecordRow& r)
{
    return updateRecord("update tcgs set ", builder_.buildCommissionFormulaText(r), r);
}
// Takes the bare condition, unlike findCommissionFormula, whose text starts with "where"; a text
// made for one does not fit the other.
std::string DocumentTables::deleteCommissionFormulasWhere(std::string_view c) { return execute(withText("delete from tcgs where ", c)); }
RecordRow DocumentTables::findCommissionFormula(std::string_view t) { return find("select  * from Tcgs ", t); }
RecordRow DocumentTables::getCommissionFormula(std::string_view id) { return findCommissionFormula(idCondition(id)); }
RecordList DocumentTables::listCommissionFormulas(std::string_view t) { return list("select  * from Tcgs ", t); }
// ---- czjl ----
std::string DocumentTables::insertOperationLog(RecordRow& r) { return insertRecord("insert into czjl ", builder_.buildOperationLogText(r), r); }
// Removes whatever rows the condition matches in one statement; the reply comes back as the
// connection gave it.
std::string DocumentTables::deleteOperationLogsWhere(std::string_view c) { return execute(withText("delete from czjl where ", c)); }
// ---- xt ----
RecordRow DocumentTables::findSystemVersion(std::string_view t) { return find("select ID,XTM,XTBB,Build,XTRQ,YXRQ from xt ", t); }
// Meant for a text such as "Build='5' where ID='1'": values in it must already be quoted by the
// caller, as nothing is quoted here.
std::string DocumentTables::updateSystemVersionsWhere(std::string_view t) { return execute(withText("update xt set ", t)); }
// ---- kctz ----
std::string DocumentTables::insertStockCheck(RecordRow& r) { return insertRecord("insert into kctz ", builder_.buildStockCheckText(r), r); }
// Use this when the stocktaking's ID is wanted as the answer; insertStockCheck puts it in the
// record instead.
std::string DocumentTables::insertStockCheckFields(std::string_view f) { return insertFields("insert into kctz ", builder_, f); }
std::string DocumentTables::updateStockCheck(const RecordRow& r) { return updateRecord("update kctz set ", builder_.buildStockCheckText(r), r); }
std::string DocumentTables::updateStockChecksWhere(std::string_view t) { return execute(withText("update kctz set ", t)); }
// Names kctz alone; the statement itself does not mention the rows of kctzmx.
std::string DocumentTables::deleteStockChecksWhere(std::string_view c) { return execute(withText("delete from kctz where ", c)); }
// ---- kctzmx ----
std::string DocumentTables::insertStockCheckLineFields(std::string_view f) { return insertFields("insert into kctzmx ", builder_, f); }
// The text needs its own "where" after the assignments, or all lines of all stocktakings are
// changed.
std::string DocumentTables::updateStockCheckLinesWhere(std::string_view t) { return execute(withText("update kctzmx set ", t)); }
// Takes a plain ID, not a condition: 12 becomes "delete from kctzmx where ID ='12'".
std::string DocumentTables::deleteStockCheckLine(std::string_view id) { return deleteById("delete from kctzmx where ID =", id); }
// ---- xx ----
std::string DocumentTables::insertMessage(RecordRow& r) { return insertRecord("insert into xx ", builder_.buildMessageText(r), r); }
std::string DocumentTables::insertMessageFields(std::string_view f) { return insertFields("insert into xx ", builder_, f); }
// Only the row with r's ID is touched; to change several messages alike, updateMessagesWhere does
// it in one statement.
std::string DocumentTables::updateMessage(const RecordRow& r) { return updateRecord("update xx set ", builder_.buildMessageText(r), r); }
std::string DocumentTables::updateMessagesWhere(std::string_view t) { return execute(withText("update xx set ", t)); }
std::string DocumentTables::deleteMessagesWhere(std::string_view c) { return execute(withText("delete from xx where ", c)); }
// Rows come in the engine's order unless the text ends with an "order by".
RecordList DocumentTables::listMessages(std::string_view t) { return list("select * from xx ", t); }
// ---- gzmx ----
std::string DocumentTables::insertPayrollLine(RecordRow& r) { return insertRecord("insert into gzmx ", builder_.buildPayrollLineText(r), r); }
std::string DocumentTables::insertPayrollLineFields(std::string_view f) { return insertFields("insert into gzmx ", builder_, f); }
// An ID that no longer exists matches no row, so nothing is written and no new line appears.
std::string DocumentTables::updatePayrollLine(const RecordRow& r) { return updateRecord("update gzmx set ", builder_.buildPayrollLineText(r), r); }
std::string DocumentTables::updatePayrollLinesWhere(std::string_view t) { return execute(withText("update gzmx set ", t)); }
// As with the other deletes by condition, c must not begin with "where".
std::string DocumentTables::deletePayrollLinesWhere(std::string_view c) { return execute(withText("delete from gzmx where ", c)); }
RecordList DocumentTables::listPayrollLines(std::string_view t) { return list("select * from gzmx ", t); }
// Shares the form of listPayrollLines but keeps the first row only, so the text's "order by"
// decides which line is found.
RecordRow DocumentTables::findPayrollLine(std::string_view t) { return find("select * from gzmx ", t); }
