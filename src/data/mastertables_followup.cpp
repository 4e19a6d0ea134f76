// MasterTables, customer contact: follow-up points and answers, SMS messages and the call log.
#include "data/mastertables.h"
#include "data/tablepatterns.h"

#include <cmath>

using namespace tablepattern;

namespace {

// The code stores contact records in four tables, with a different amount of checking for each.
// Points and messages are created through a rule that names a required column and the text shown
// when it is missing. Answers skip the rules and are tested only for their link DJID, and call log
// rows are written from ready-made field text. Reads append the caller's text to a fixed select,
// and each get goes through the matching find.
const CreateRule kFollowUpItemRule{"insert into hfxx ", "select  * from hfxx ", &SqlBuilder::buildFollowUpItemText, "MC",
                                   "您还没有输入回访名称，此项是必填项！"};
const CreateRule kSmsRule{"insert into dxsj ", "select  * from Dxsj ", &SqlBuilder::buildSmsMessageText, "HM",
                          "您还没有输入手机号，此项是必填项！", ""};

}  // namespace

// hfxx: follow-up points
std::string MasterTables::createFollowUpItem(RecordRow& r) { return createRecord(builder_, kFollowUpItemRule, r); }
// The rule above serves the create alone, so a caller that edits a point has to keep its MC filled
// itself.
std::string MasterTables::updateFollowUpItem(const RecordRow& r)
{
    return updateRecord("update hfxx set ", builder_.buildFollowUpItemText(r), r);
}
RecordRow MasterTables::findFollowUpItem(std::string_view t) { return find("select  * from hfxx ", t); }
RecordRow MasterTables::getFollowUpItem(std::string_view id) { return findFollowUpItem(idCondition(id)); }
RecordList MasterTables::listFollowUpItems(std::string_view t) { return list("select  * from hfxx ", t); }
// hfmx: follow-up answers
std::string MasterTables::insertFollowUpAnswer(RecordRow& r)
{
    // The link is compared as a number with a small tolerance: a DJID of "0" or "0.00" is refused
    // before any SQL runs, while "12" goes on to the insert. Because of fabs, a negative value
    // such as "-3" also counts as a link.
    if (std::fabs(readNumber(r.view("DJID"))) <= 0.0000001) return "丢失关联ID";
    return insertRecord("insert into hfmx ", builder_.buildFollowUpAnswerText(r), r);
}
std::string MasterTables::updateFollowUpAnswer(const RecordRow& r)
{
    return updateRecord("update hfmx set ", builder_.buildFollowUpAnswerText(r), r);
}
// The statement names hfxx alone and does not mention the answers in hfmx. The ID must therefore
// be that of a point, since an answer's ID would address an unrelated row.
std::string MasterTables::deleteFollowUpItem(std::string_view id) { return deleteById("delete from hfxx where ID =", id); }
RecordRow MasterTables::findFollowUpAnswer(std::string_view t) { return find("select  * from hfmx ", t); }
RecordRow MasterTables::getFollowUpAnswer(std::string_view id) { return findFollowUpAnswer(idCondition(id)); }
RecordList MasterTables::listFollowUpAnswers(std::string_view t) { return list("select  * from hfmx ", t); }
// dxsj: SMS messages
std::string MasterTables::createSmsMessage(RecordRow& r) { return createRecord(builder_, kSmsRule, r); }
std::string MasterTables::updateSmsMessage(const RecordRow& r) { return updateRecord("update dxsj set ", builder_.buildSmsMessageText(r), r); }
// The text supplies assignments and condition together, for example "HM = '1' where ID = 4",
// whereas the delete below takes only what follows "where".
std::string MasterTables::updateSmsMessagesWhere(std::string_view t) { return execute(withText("update dxsj set ", t)); }
std::string MasterTables::deleteSmsMessagesWhere(std::string_view c) { return execute(withText("delete from dxsj where ", c)); }
RecordRow MasterTables::findSmsMessage(std::string_view t) { return find("select  * from Dxsj ", t); }
RecordRow MasterTables::getSmsMessage(std::string_view id) { return findSmsMessage(idCondition(id)); }
RecordList MasterTables::listSmsMessages(std::string_view t) { return list("select  * from Dxsj ", t); }
// ldrz: call log
std::string MasterTables::insertCallLogFields(std::string_view f) { return insertFields("insert into ldrz ", builder_, f); }
std::string MasterTables::updateCallLogsWhere(std::string_view t) { return execute(withText("update ldrz set ", t)); }
std::string MasterTables::deleteCallLogsWhere(std::string_view c) { return execute(withText("delete from ldrz where ", c)); }
