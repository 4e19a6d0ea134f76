/*
 * Holds the rules of a save that work on the header and plain texts. The checks answer a message
 * that stops the save, or empty text to let it go on; where they are given a header, its ID tells
 * a new order from a stored one. completeWorkOrderHeader puts the window's values into the header
 * and hands back the completion date. Of the two intake functions one refuses a completion that is
 * too early and the other adjusts it. Only checkDuplicateOrder queries the database or asks the
 * operator.
 */
#include "workorders/workordersave.h"

#include "common/dates.h"
#include "common/modules/windowinputs.h"
#include "common/session.h"
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/sqltext.h"
#include "documents/engineparts.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"
#include "platform/typedinput.h"
#include "workorders/workordermodel.h"

namespace {


const char* flag(bool on) { return on ? "真" : "假"; }

}  // namespace

bool isStoredWorkOrder(const RecordRow& header) { return engine::isPositiveAmount(engine::amount(header.get("ID"))); }

std::string workOrderLogText(bool stored, const std::string& number, const std::string& summary)
{
    if (summary.empty()) return {};
    return std::string(stored ? "修改：{" : "新增：{") + number + "}" + summary;
}

std::string checkStoredOrderNumber(const RecordRow& header)
{
    if (!isStoredWorkOrder(header)) return {};
    if (header.view("BH") == "[自动]") return "修改单据时，维修单号不能为 [自动] ！";
    if (engine::isZeroAmount(engine::amount(header.get("NO")))) return "修改单据时，检测到错误数据，NO不能为零 ！";
    return {};
}

std::string duplicateOrderCondition(int rule, const RecordRow& header)
{
    const std::string jh1 = header.get("JH1");
    if (rule == 1) {
        const std::string source = header.get("XXLY"), kind = header.get("DJLX");
        // An empty value would match every order that left the same column empty, so one missing
        // value switches the check off.
        if (jh1.empty() || source.empty() || kind.empty()) return {};
        return " where JH1 = " + quoteSql(jh1) + " AND XXLY = " + quoteSql(source) + "  AND DJLX = " + quoteSql(kind);
    }
    const std::string serial = header.get("CPBH");
    if (jh1.empty() || serial.empty()) return {};
    return " where JH1 = " + quoteSql(jh1) + " AND CPBH = " + quoteSql(serial);
}

std::string checkDuplicateOrder(const RecordRow& header, int rule, int action)
{
    if (isStoredWorkOrder(header) || (action != 1 && action != 2)) return {};
    const std::string condition = duplicateOrderCondition(rule, header);
    if (condition.empty()) return {};
    const RecordRow found = documentTables.queryRow("select ID,BH from wxsj " + condition + " limit 0,1");
    // The error is looked at before the row, because a row without an ID is taken below to mean
    // that there is no duplicate.
    if (const std::string failure = dbConnection.getLastError(); !failure.empty()) return failure;
    if (!engine::isPositiveAmount(engine::amount(found.get("ID")))) return {};
    const std::string number = found.get("BH");
    if (action == 2) return "重复单据智能判断：\r\n\r\n您保存的数据和 [" + number + "] 重复，请修改！";
    if (showMessageBox("重复单据智能判断：\r\n\r\n您保存的工单和 [" + number + "] 重复，你是否继续保存？", 4) != kMessageYes)
        return "取消";
    return {};
}

std::string checkCompletionAfterIntake(const std::string& intake, const std::string& completion)
{
    const platform::TypedDateBox in = platform::readDateBox(intake, true, true);
    const platform::TypedDateBox done = platform::readDateBox(completion, true, true);
    const auto empty = [](const std::string& date) { return date.rfind("0000-00-00", 0) == 0; };
    if (!in.problem.empty() || !done.problem.empty() || empty(in.text) || empty(done.text)) return {};
    // A completion day without its time (00:00) is only held to the intake's day.
    const bool dayOnly = done.text.compare(10, std::string::npos, " 00:00") == 0;
    // Comparing as text works because year, month, day, hour and minute stand in that order at
    // fixed width. With an intake at 14:20, a completion on that day passes at 00:00 and is
    // refused at 13:00.
    if (dayOnly ? done.text.substr(0, 10) >= in.text.substr(0, 10) : done.text >= in.text) return {};
    return "完工日期：早于接机日期 " + in.text + "（" + done.text + "），未保存";
}

std::string completionKeptAfterIntake(const std::string& intake, const std::string& completion)
{
    const platform::TypedDateBox in = platform::readDateBox(intake, true, true);
    const platform::TypedDateBox done = platform::readDateBox(completion, true, true);
    // The intake needs no test for being empty: its zero day cannot equal the day of a filled
    // completion.
    if (!in.problem.empty() || !done.problem.empty() || done.text.rfind("0000-00-00", 0) == 0) return completion;
    const bool dayOnly = done.text.compare(10, std::string::npos, " 00:00") == 0;
    // Intake 14:20 and completion 00:00 on one day give 14:20; if the intake is at 00:00 too, the
    // completion stays as passed in.
    return dayOnly && done.text.compare(0, 10, in.text, 0, 10) == 0 && in.text > done.text ? in.text : completion;
}

std::string completeWorkOrderHeader(RecordRow& header, const WorkOrderFormValues& values)
{
    header.set("KFID", values.warehouseId.empty() ? std::string("1") : values.warehouseId);
    header.set("FPKFID", values.oldPartsWarehouseId);
    header.set("JCFJSLX", flag(values.inspectionFeeByManufacturer));
    // A save in any state but 取消 empties QJRQ, so an order taken out of that state loses its date.
    // HHZT is read before the feedback and finance values go in.
    header.set("QJRQ", header.view("HHZT") == "取消" ? formatDate(lastCurrentTime, 2) : std::string());
    // Set for a new order only: a stored one keeps its maker, date and kind when another operator
    // saves it.
    if (!isStoredWorkOrder(header)) {
        header.set("ZH", workOrderOpenMode);
        header.set("ZDYG", currentOperatorName);
        header.set("ZDRQ", formatDate(getCurrentDateTime(), 2));
        header.set("KID", workOrderKind.get("ID"));
    }
    header.set("BZ", values.remark);
    header.set("FJRQ", values.sendTime);
    header.set("WXBX", values.warranty);
    header.set("JFFS", values.deliveryMode);
    header.set("JFSM", values.deliveryNote);
    header.set("ZDSX", flag(values.autoCommission));
    std::string completionDate;
    // Later writes win: a feedback key replaces a value set above, and a finance key replaces
    // both.
    for (const auto& [key, text] : values.feedback) {
        header.set(key, text);
        if (key == "WGRQ") completionDate = text;
    }
    for (const auto& [key, value] : values.finance) header.set(key, value);
    return completionDate;
}

std::string dispatchPushContent(const std::string& orderId, const std::string& customerName, const std::string& address)
{
    std::string content = "{'DJID':'" + orderId + "','NR':'【" + customerName + "】" + address + "'}";
    // A GBK trail byte is never 0x27.
    for (char& c : content)
        if (c == '\'') c = '"';
    return content;
}

std::string dispatchPushArguments(const std::string& repairerIds, const std::string& content)
{
    // With ",5,7" as IDs the text starts "dep=,5,7&type=app"; the comma in front comes with the
    // list.
    return "dep=" + repairerIds + "&type=app&content=" + content;
}
