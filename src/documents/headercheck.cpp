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
#include "platform/messageanswers.h"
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

// A phone as dialled: the typed text without its blanks and dashes (full-width ones too).
std::string dialledNumber(std::string_view typed)
{
    std::string number;
    for (char c : platform::toHalfWidthGbk(typed))
        if (c != ' ' && c != '\t' && c != '-') number += c;
    return number;
}

std::string dialledColumn(const char* column)
{
    return std::string("replace(replace(replace(") + column + ",' ',''),'-',''),char(9),'')";
}

// " or GDDH or YDDH, dialled, is n" for the number dialled; "" for none.
std::string samePhoneCondition(const std::string& typed)
{
    const std::string number = dialledNumber(typed);
    if (number.empty()) return {};
    return " or " + dialledColumn("GDDH") + " =" + quoteSql(number) + " or " + dialledColumn("YDDH") + " =" + quoteSql(number);
}

// The first partner the phone condition (" or ..." clauses) finds among those the operator's
// pickers list: its ID, -1 for none.
long long firstCustomerByPhone(std::string condition)
{
    // A store's operator finds only the partners his pickers list: another store's customer with
    // the same phone is not his to bill.
    condition.replace(condition.find("or"), 2, "where (");
    const RecordList rows = masterTables.listCustomers(condition + ")" + operatorPartnerStoreCondition());
    return rows.count() > 0 ? rows.at(1).getId() : -1;
}

// The partner for a customer typed as text: its ID, -1 for a new one, 0 when the chooser was
// closed without a choice.
long long resolveCustomer(const std::string& name, const std::string& phone, const std::string& mobile)
{
    const std::string condition = phoneCondition(phone) + phoneCondition(mobile);
    if (!platform::trimBlanks(condition).empty()) return firstCustomerByPhone(condition);
    const RecordList rows = masterTables.listCustomers(" where MC =" + quoteSql(name) + operatorPartnerStoreCondition());
    if (rows.count() == 0) return -1;
    customerConflictRows = rows;
    customerConflictChoice = 0;
    openWindow("CustomerConflictForm");
    return customerConflictChoice;
}

// The boxes of the header a new partner is registered from, and the partner's columns they fill.
constexpr std::pair<const char*, const char*> kPartnerCopies[] = {
    {"DWID", "MC"}, {"YZBM", "LXR"}, {"GDDH", "GDDH"}, {"YDDH", "YDDH"}, {"LXDZ", "LXDZ"}};

// The khsj row registered for a customer typed on the header, each text whole as typed.
RecordRow newCustomerRecord(const FieldPanel& panel, int fromWorkOrder)
{
    RecordRow record;
    for (const auto& [field, column] : kPartnerCopies)
        if (const int i = panel.findField(field); i > 0) record.set(column, panel.getFieldText(i));
    record.set("KFBZ", "真");
    // A search code made by the program, not a text the operator typed.
    record.set("PYBM", fitToColumn("khsj", "PYBM", makePinyinInitials(record.view("MC"))));
    record.set("LBBM", fromWorkOrder == 1 ? "0000000-6" : "0000000-1");
    record.set("JDRQ", formatDate(getCurrentDateTime(), 2));
    record.set("XT", "假");
    record.set("MDID", currentStoreId);
    return record;
}

// The document keeps what its boxes hold, the partner's columns may be narrower (an address of
// any length): the operator is asked before the partner is registered with less. "" when all
// fits or the operator takes the shorter partner (the record then cut to its columns), "取消"
// when he goes back to the document.
std::string fitNewPartner(const FieldPanel& panel, RecordRow& record)
{
    std::string faults;
    for (const auto& [field, column] : kPartnerCopies) {
        const int i = panel.findField(field);
        const std::string problem = platform::widthProblem(record.view(column), storedColumnRule("khsj", column).width);
        if (i > 0 && !problem.empty()) faults += "\r\n 【" + panel.getFieldCaption(i) + "】 " + problem;
    }
    if (faults.empty()) return {};
    const std::string question = "新登记的单位“" + std::string(platform::trimGbkSpaces(record.view("MC"))) +
                                 "”的资料存不下单据上的：" + faults +
                                 "\r\n\r\n单据照存全部内容，单位资料只存前面放得下的部分。是否继续保存？";
    if (showMessageBox(question, 4, "提示") != kMessageYes) return "取消";
    for (const auto& [field, column] : kPartnerCopies) record.set(column, fitToColumn("khsj", column, record.view(column)));
    return {};
}

// A warehouse field whose text the operator typed rather than picked: the text names the warehouse
// its ID stands for, or becomes the one of that name he may use. "" or the refusal naming the field,
// for a name no warehouse has or none he may use.
std::string takeTypedWarehouse(FieldPanel& panel, int i)
{
    const std::string text(platform::trimGbkSpaces(panel.getFieldText(i)));
    if (text.empty()) return {};
    const std::string id = panel.getFieldId(i);
    if (engine::isPositiveId(id) && platform::trimGbkSpaces(genericTables.lookupValue("kfsj", "MC", "ID = " + quoteSql(id))) == text)
        return {};
    const UsableWarehouses usable = usableWarehouses();
    bool named = false;
    for (const RecordRow& warehouse : masterTables.listWarehouses(" where trim(MC) = " + quoteSql(text) + " and XS <> '真' order by ID")) {
        named = true;
        if (!usable.has(warehouse.get("ID"))) continue;
        panel.setFieldId(i, warehouse.get("ID"));
        return {};
    }
    const std::string caption = "【" + panel.getFieldCaption(i) + "】 ";
    if (!named) return caption + "没有名为“" + text + "”的仓库，请重新选择！";
    return caption + "您不能使用仓库“" + text + "”（没有它的权限，或它不是本门店的仓库），请重新选择！";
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
    std::string faults, warehouses, phone, mobile;
    for (int i = 1; i <= panel.getFieldCount(); ++i) {
        const std::string key = panel.getFieldKey(i), text = panel.getFieldText(i);
        if (key == "KFID" || key == "TOKFID")
            if (std::string refused = takeTypedWarehouse(panel, i); !refused.empty()) {
                warehouses += (warehouses.empty() ? "" : "\r\n") + refused;
                continue;
            }
        if (keepsId(key)) {
            header.set(key, panel.getFieldId(i));
            if (key == "DWID") header.set("KHXM", text);
        } else {
            header.set(key, text);
            if (const char* idColumn = applianceIdColumn(key)) header.set(idColumn, panel.getFieldId(i));
        }
        if (panel.getFieldRequired(i) == "1" && text.empty())
            faults += "\r\n 【" + panel.getFieldCaption(i) + "】 不能为空，请输入！";
        // A warehouse picked before the operator's rights or its store changed, or a loaded one.
        else if (key == "KFID" || key == "TOKFID")
            if (std::string refused = warehouseRefusal(panel.getFieldCaption(i), panel.getFieldId(i)); !refused.empty())
                warehouses += (warehouses.empty() ? "" : "\r\n") + refused;
        if (key == "RQ" && (platform::isEmptyDate(platform::textToDateTime(text)) || !platform::readTypedDate(text).problem.empty()))
            faults += "\r\n 【" + panel.getFieldCaption(i) + "】 信息日期格式错误！";
        if (key == "GDDH") phone = text;
        if (key == "YDDH") mobile = text;
    }
    if (!faults.empty()) return "数据不完整，请填写完整再保存！\r\n\r\n" + faults;
    if (!warehouses.empty()) return warehouses;

    const int customer = panel.findField("DWID");
    if (customer <= 0 || panel.getFieldWidth(customer) <= 0 || !engine::isZeroAmount(engine::amount(panel.getFieldId(customer))))
        return {};

    const std::string typedName = panel.getFieldText(customer);
    const RecordRow walkIn = masterTables.findCustomer(" where LBBM ='-10000000' order by ID LIMIT 0,1");
    if (walkIn.getId() > 0 && platform::trimBlanks(typedName) == walkIn.get("MC")) {
        // A phone typed over the walk-in customer finds the customer it is the phone of, blanks and
        // dashes aside (a part of it is no one's); with none found the order stays the walk-in
        // customer's, the phone on the order. Nobody is registered under the walk-in customer's name.
        const std::string condition = samePhoneCondition(phone) + samePhoneCondition(mobile);
        long long found = condition.empty() ? -1 : firstCustomerByPhone(condition);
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
            if (std::string declined = fitNewPartner(panel, record); !declined.empty()) return declined;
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
