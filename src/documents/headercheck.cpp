#include "documents/headercheck.h"

#include "common/dates.h"
#include "common/fieldpanel/fieldpanel.h"
#include "common/fieldpanel/panelvalues.h"
#include "common/listwindow/storefilter.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/session.h"
#include "common/text.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/sqlbuilder.h"
#include "data/storedvalueguard.h"
#include "data/sqltext.h"
#include "documents/engineparts.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/gbktext.h"
#include "platform/typedinput.h"

namespace {

bool keepsId(const std::string& key)
{
    return key == "KFID" || key == "TOKFID" || key == "DWID" || key == "YGID" || key == "YJYGID";
}

// " or GDDH like '%n%' or YDDH like '%n%'" for a number that is not blank; the number as typed.
std::string phoneCondition(const std::string& number)
{
    if (platform::trimBlanks(number).empty()) return {};
    const std::string pattern = likeContaining(number);
    return " or GDDH like" + pattern + " or YDDH like" + pattern;
}

// The partner for a customer typed as text: its ID, -1 for a new one, 0 when the chooser was
// closed without a choice.
long long resolveCustomer(const std::string& name, const std::string& phone, const std::string& mobile)
{
    // A store's operator finds only the partners his pickers list: another store's customer with
    // the same phone is not his to bill.
    const std::string store = operatorPartnerStoreCondition();
    std::string condition = phoneCondition(phone) + phoneCondition(mobile);
    if (!platform::trimBlanks(condition).empty()) {
        condition.replace(condition.find("or"), 2, "where (");
        const RecordList rows = masterTables.listCustomers(condition + ")" + store);
        return rows.count() > 0 ? rows.at(1).getId() : -1;
    }
    const RecordList rows = masterTables.listCustomers(" where MC =" + quoteSql(name) + store);
    if (rows.count() == 0) return -1;
    customerConflictRows = rows;
    customerConflictChoice = 0;
    openWindow("CustomerConflictForm");
    return customerConflictChoice;
}

// The khsj row registered for a customer typed on the header.
RecordRow newCustomerRecord(const FieldPanel& panel, int fromWorkOrder)
{
    RecordRow record;
    const std::pair<const char*, const char*> copied[] = {
        {"DWID", "MC"}, {"YZBM", "LXR"}, {"GDDH", "GDDH"}, {"YDDH", "YDDH"}, {"LXDZ", "LXDZ"}};
    for (const auto& [field, column] : copied)
        if (const int i = panel.findField(field); i > 0) record.set(column, panel.getFieldText(i));
    // The partner's columns may be narrower than the document's (an address of any length).
    for (const auto& [field, column] : copied) record.set(column, fitToColumn("khsj", column, record.view(column)));
    record.set("KFBZ", "真");
    record.set("PYBM", fitToColumn("khsj", "PYBM", makePinyinInitials(record.view("MC"))));
    record.set("LBBM", fromWorkOrder == 1 ? "0000000-6" : "0000000-1");
    record.set("JDRQ", formatDate(getCurrentDateTime(), 2));
    record.set("XT", "假");
    record.set("MDID", currentStoreId);
    return record;
}

}  // namespace

const char* applianceIdColumn(const std::string& key)
{
    if (key == "DQPP") return "PPID";
    if (key == "DQLB") return "LBID";
    if (key == "DQXH") return "XHID";
    return nullptr;
}

void storeDocumentHeader(FieldPanel& panel)
{
    // A customer's name is stored beside its ID; the names of a picked warehouse or staff member
    // are not stored with the document at all.
    panel.storeIn("wxsj", {{"DWID", "KHXM"}, {"KFID", ""}, {"TOKFID", ""}, {"YGID", ""}, {"YJYGID", ""}});
}

std::string validateHeaderAndResolveCustomer(FieldPanel& panel, RecordRow& header, int fromWorkOrder,
                                             std::vector<std::string>& registration)
{
    registration.clear();
    storeDocumentHeader(panel);
    if (std::string refused = checkPanelValues(panel); !refused.empty()) return refused;
    std::string faults, phone, mobile;
    for (int i = 1; i <= panel.getFieldCount(); ++i) {
        const std::string key = panel.getFieldKey(i), text = panel.getFieldText(i);
        if (keepsId(key)) {
            header.set(key, panel.getFieldId(i));
            if (key == "DWID") header.set("KHXM", text);
        } else {
            header.set(key, text);
            if (const char* idColumn = applianceIdColumn(key)) header.set(idColumn, panel.getFieldId(i));
        }
        if (panel.getFieldRequired(i) == "1" && text.empty())
            faults += "\r\n 【" + panel.getFieldCaption(i) + "】 不能为空，请输入！";
        if (key == "RQ" && (platform::isEmptyDate(platform::textToDateTime(text)) || !platform::readTypedDate(text).problem.empty()))
            faults += "\r\n 【" + panel.getFieldCaption(i) + "】 信息日期格式错误！";
        if (key == "GDDH") phone = text;
        if (key == "YDDH") mobile = text;
    }
    if (!faults.empty()) return "数据不完整，请填写完整再保存！\r\n\r\n" + faults;

    const int customer = panel.findField("DWID");
    if (customer <= 0 || panel.getFieldWidth(customer) <= 0 || !engine::isZeroAmount(engine::amount(panel.getFieldId(customer))))
        return {};

    const std::string typedName = panel.getFieldText(customer);
    const RecordRow walkIn = masterTables.findCustomer(" where LBBM ='-10000000' order by ID LIMIT 0,1");
    if (walkIn.getId() > 0 && platform::trimBlanks(typedName) == walkIn.get("MC")) {
        // A phone typed over the walk-in customer finds the customer it belongs to; with none found
        // the order stays the walk-in customer's, the phone on the order. Nobody is registered
        // under the walk-in customer's name.
        long long found = platform::trimBlanks(phone + mobile).empty() ? -1 : resolveCustomer(typedName, phone, mobile);
        if (found > 0) {
            const std::string name = masterTables.getCustomer(std::to_string(found)).get("MC");
            panel.setFieldText(customer, name);
            header.set("KHXM", name);
        } else {
            found = walkIn.getId();
        }
        panel.setFieldId(customer, std::to_string(found));
        header.set("DWID", std::to_string(found));
        return {};
    }
    long long choice = resolveCustomer(typedName, phone, mobile);
    if (choice == 0) return "取消";
    if (choice == -1) {
        RecordRow record = newCustomerRecord(panel, fromWorkOrder);
        if (!record.get("MC").empty()) {
            registration = newCustomerStatements(record, engine::kNewPartnerCapture);
            header.set("DWID", engine::kNewPartnerCapture);
            return {};
        }
        // Nothing is written on this way: the operator registers the customer in the editor.
        const std::string failure = insertNewCustomer(record);
        if (!failure.empty()) {
            showMessageBox("您的单位信息保存时有错误：" + failure + ",请修改后保存！");
            partnerEditId = "-2";
            partnerEditRecord = record;
            openWindow("PartnerEditForm");
            record.setId(partnerEditRecord.getId());
        }
        choice = record.getId();
    }
    const std::string id = std::to_string(choice);
    panel.setFieldId(customer, id);
    header.set("DWID", id);
    return {};
}

void dropCustomerWhenTypedOver(FieldPanel& panel) { panel.setTypedOverKeys("DWID", "'DWID','GDDH','YDDH'"); }

void showRegisteredCustomer(FieldPanel& panel, const RecordRow& header)
{
    const int customer = panel.findField("DWID");
    if (customer > 0 && engine::isZeroAmount(engine::amount(panel.getFieldId(customer))) &&
        engine::isPositiveId(header.view("DWID")))
        panel.setFieldId(customer, header.get("DWID"));
}

std::vector<std::string> newCustomerStatements(const RecordRow& record, std::string_view captureName)
{
    RecordRow row = record;
    row.setId(0);
    const std::string name(captureName);
    return {
        name + " insert into khsj " + sqlBuilder.buildCustomerText(row),
        "clbasebh," + name + ",khsj,DW",
        "update klb set NO=NO+1,RQ=" + quoteSql(formatDate(getCurrentDateTime(), 0)) + " where KMC='khsj'",
    };
}

std::string insertNewCustomer(RecordRow& record)
{
    if (record.get("MC").empty()) return "您还没有输入客户名称，此项是必填项！";
    const std::vector<std::string> batch = newCustomerStatements(record, "_baseid_");
    const std::string reply = genericTables.executeBatch(batch);
    const std::string failure = genericTables.getLastError();
    if (!failure.empty()) return failure;
    const std::string id = documentTables.replyValue(reply, "_baseid_");
    if (engine::isPositiveAmount(engine::amount(id))) record.setId(static_cast<long long>(engine::amount(id)));
    return {};
}
