// DocumentTables, system: notices, the operation log, the version row and messages.
#include "data/documenttables.h"
#include "data/tablepatterns.h"

using namespace tablepattern;

// tctx: notices and reminders
std::string DocumentTables::insertReminder(RecordRow& r) { return insertRecord("insert into tctx ", builder_.buildReminderText(r), r); }
// The caller's field text goes to insertFields with the builder, whereas insertReminder first has
// the builder turn a record into text.
std::string DocumentTables::insertReminderFields(std::string_view f) { return insertFields("insert into tctx ", builder_, f); }
std::string DocumentTables::updateReminder(const RecordRow& r) { return updateRecord("update tctx set ", builder_.buildReminderText(r), r); }
// The text begins with the assignments and brings its own where clause, as in "A='1' where ID=5";
// leaving the clause out changes every row of tctx.
std::string DocumentTables::updateRemindersWhere(std::string_view t) { return execute(withText("update tctx set ", t)); }
// The statement already ends in "where", so the condition comes without that word and cannot be
// empty.
std::string DocumentTables::deleteRemindersWhere(std::string_view c) { return execute(withText("delete from tctx where ", c)); }
RecordRow DocumentTables::findReminder(std::string_view t) { return find("select  * from tctx ", t); }
// Goes through findReminder, so a change to that select also changes what a look-up by ID returns.
RecordRow DocumentTables::getReminder(std::string_view id) { return findReminder(idCondition(id)); }
RecordList DocumentTables::listReminders(std::string_view t) { return list("select  * from tctx ", t); }
// czjl: operation log
std::string DocumentTables::insertOperationLog(RecordRow& r) { return insertRecord("insert into czjl ", builder_.buildOperationLogText(r), r); }
// Takes a bare condition, for the same reason as deleteRemindersWhere.
std::string DocumentTables::deleteOperationLogsWhere(std::string_view c) { return execute(withText("delete from czjl where ", c)); }
// xt: the version row
RecordRow DocumentTables::findSystemVersion(std::string_view t) { return find("select ID,XTM,XTBB,Build,XTRQ,YXRQ from xt ", t); }
// Nothing here limits the update to one row: the where clause, if wanted, has to be in the
// caller's text.
std::string DocumentTables::updateSystemVersionsWhere(std::string_view t) { return execute(withText("update xt set ", t)); }
// xx: messages
std::string DocumentTables::insertMessage(RecordRow& r) { return insertRecord("insert into xx ", builder_.buildMessageText(r), r); }
std::string DocumentTables::insertMessageFields(std::string_view f) { return insertFields("insert into xx ", builder_, f); }
// buildMessageText supplies the text after "set" from the record; updateMessagesWhere is the way
// to touch chosen columns or several rows at once.
std::string DocumentTables::updateMessage(const RecordRow& r) { return updateRecord("update xx set ", builder_.buildMessageText(r), r); }
std::string DocumentTables::updateMessagesWhere(std::string_view t) { return execute(withText("update xx set ", t)); }
std::string DocumentTables::deleteMessagesWhere(std::string_view c) { return execute(withText("delete from xx where ", c)); }
// The text follows the table name, so it can carry an order clause as well as a condition.
RecordList DocumentTables::listMessages(std::string_view t) { return list("select * from xx ", t); }
