/*
 * Prepares what the SMS window sends and to whom. Recipient rows come from an order's customer and
 * staff or from chosen partners, and templates are jcxx rows that can be listed, added, changed
 * and deleted. A placeholder is offered by smsPlaceholders, written into a template by
 * placeholderToken and resolved again by fillSmsTemplate, so these three must agree on the
 * %caption_field% form. The functions keep no state between calls; what they share is the
 * database, reached through the global table objects.
 */
#include "messaging/smstext.h"

#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/loadedrecord.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/writeguard.h"
#include "platform/gbktext.h"
#include "platform/json/jsonobject.h"

#include <boost/regex.hpp>

#include <cmath>
#include <cstdlib>

namespace messaging {
namespace {

// smsCounterText divides by this to get the number of messages.
constexpr int kPartChars = 70;
// A filled-in value may itself contain percent signs and so form a new token, even the same one
// again; this bound makes the loop in fillSmsTemplate end.
constexpr int kMaxFillPasses = 100;

// Replaces the first `times` occurrences of token.
void replaceFirst(std::string& text, const std::string& token, const std::string& value, int times)
{
    // The search resumes behind the inserted value, so a value that contains the token is not
    // replaced again within the same call.
    std::size_t from = 0;
    for (int i = 0; i < times; ++i) {
        const std::size_t at = text.find(token, from);
        if (at == std::string::npos) return;
        text.replace(at, token.size(), value);
        from = at + value.size();
    }
}

}  // namespace

bool isMobileNumber(const std::string& text)
{
    // Both patterns are compiled once, on the first call. The length picks the pattern: ten digits
    // are tested against the five-digit one and fail, while 12345 passes.
    static const boost::regex mobile("^1[34578][0-9]{9}$");
    static const boost::regex service("^\\d{5}$");
    return boost::regex_match(text, text.size() == 11 ? mobile : service);
}

int countSmsCharacters(const std::string& text)
{
    int n = 0;
    // The index moves one or two bytes while n grows by one, so "A中", three bytes in GBK, counts
    // 2. A lone high byte at the end still counts as one, and the step past the end just stops the
    // loop.
    for (std::size_t i = 0; i < text.size(); ++n) i += static_cast<unsigned char>(text[i]) > 0x7F ? 2 : 1;
    return n;
}

std::string smsCounterText(const std::string& text)
{
    const int n = countSmsCharacters(text);
    // Rounds up: 70 characters give 69 / 70 + 1 = 1 part, 71 give 70 / 70 + 1 = 2. Zero is handled
    // apart because the formula would give 1 for it.
    const int parts = n == 0 ? 0 : (n - 1) / kPartChars + 1;
    return " " + std::to_string(n) + "个字符   " + std::to_string(parts) + "条短信";
}

long long orderIdValue(const std::string& smsOrderId)
{
    // strtod reads a leading number and ignores the rest, so "12.7" and "12abc" both give 12;
    // empty text, words and negative values end as 0.
    const double v = std::strtod(smsOrderId.c_str(), nullptr);
    return v > 0 ? static_cast<long long>(v) : 0;
}

std::vector<RecipientRow> orderRecipientRows(long long orderId)
{
    std::vector<RecipientRow> rows;
    if (orderId <= 0) return rows;
    // The left joins keep an order without staff rows in the result, so the customer's numbers are
    // still offered then.
    const RecordList list = documentTables.queryList(
        "select wxsj.KHXM ,wxsj.GDDH,wxsj.YDDH,ygsj.DH,ygsj.SJ,ygsj.MC as ygmc from ((wxsj left join wxyg on " +
        documentKeyIs("wxyg.DJID", "wxsj.ID") + ") left join ygsj on wxyg.YGID=ygsj.ID) where KID = '1' and wxsj.ID = " +
        quoteSql(std::to_string(orderId)) + " order by wxyg.ID");
    // The length is in bytes: eleven digits pass, ten do not. Equal numbers are not merged, so a
    // repairer with two staff rows is listed twice.
    auto add = [&rows](const std::string& phone, const std::string& name) {
        if (phone.size() > 10) rows.push_back({phone, name, 0, false});
    };
    for (long long i = 1; i <= list.count(); ++i) {
        const RecordRow& row = list.at(i);
        // The join repeats the customer's columns on each staff row, so they are taken from the
        // first row alone.
        if (i == 1) {
            add(row.get("GDDH"), row.get("KHXM") + "(客户)");
            add(row.get("YDDH"), row.get("KHXM") + "(客户)");
        }
        add(row.get("DH"), row.get("ygmc") + "(维修员)");
        add(row.get("SJ"), row.get("ygmc") + "(维修员)");
    }
    return rows;
}

std::vector<RecipientRow> partnerRecipientRows(const std::string& ids)
{
    std::vector<RecipientRow> rows;
    std::string condition;
    std::size_t start = 0;
    // For "|12|15|" the pieces are empty, 12, 15 and empty; the blank ones are skipped and the
    // condition asks for ID 12 or 15. The test is <= so that the piece behind a closing bar is
    // still visited, with start equal to the size.
    while (start <= ids.size()) {
        const std::size_t bar = ids.find('|', start);
        const std::string piece(platform::trimGbkSpaces(
            std::string_view(ids).substr(start, bar == std::string::npos ? std::string::npos : bar - start)));
        if (!piece.empty()) condition += (condition.empty() ? "ID = " : " or ID = ") + quoteSql(piece);
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    // Without an ID the where clause would have no condition, so the query is not run.
    if (condition.empty()) return rows;
    const RecordList partners = masterTables.listCustomers(" where " + condition);
    for (const RecordRow& p : partners) {
        const int id = static_cast<int>(p.getId());
        const std::string name = p.get("MC") + "(往来单位)";
        if (p.get("GDDH").size() > 10) rows.push_back({p.get("GDDH"), name, id, false});
        if (p.get("YDDH").size() > 10) rows.push_back({p.get("YDDH"), name, id, true});
    }
    return rows;
}

// Values 12, 0 and 15 give "|12|15|", a form partnerRecipientRows can split again. Rows from
// orderRecipientRows carry value 0 and so drop out.
std::string pickerPresetFor(const std::vector<int>& rowValues)
{
    std::string preset = "|";
    for (int v : rowValues)
        if (v > 0) preset += std::to_string(v) + "|";
    return preset;
}

std::vector<SmsTemplate> loadSmsTemplates()
{
    std::vector<SmsTemplate> out;
    for (const RecordRow& row : masterTables.listDictionaryEntries(" where LBBM='3060' order by ID"))
        out.push_back({static_cast<int>(row.getId()), row.get("MC"), row.get("BZ")});
    return out;
}

std::string smsTemplateText(int id)
{
    return genericTables.lookupValue("jcxx", "BZ", "ID =" + quoteSql(std::to_string(id)));
}

std::string insertSmsTemplate(const std::string& name, const std::string& text, int& id)
{
    // LBBM='3060' is what makes loadSmsTemplates list the new row.
    const std::string answer =
        masterTables.insertDictionaryEntryFields("BZ=" + quoteSql(text) + ",MC=" + quoteSql(name) + ",LBBM='3060';");
    // The error is read directly after the insert, before other data calls; on failure id keeps
    // the value the caller gave it.
    const std::string error = genericTables.getLastError();
    if (!error.empty()) return error;
    // The insert's answer is read as the new row's ID; an answer that is no positive number leaves
    // id at 0.
    const double v = std::strtod(answer.c_str(), nullptr);
    id = v > 0 ? static_cast<int>(v) : 0;
    return {};
}

std::string updateSmsTemplate(int id, const std::string& name, const std::string& text, const SmsTemplate& shown)
{
    const std::string row = std::to_string(id);
    // Captures by reference, so it may run only while this call lasts. The new values are written
    // here, whereas the row passed below holds the old ones from shown for the comparison.
    const auto update = [&] {
        return masterTables.updateDictionaryEntriesWhere("BZ=" + quoteSql(text) + ",MC=" + quoteSql(name) + " where ID=" + quoteSql(row));
    };
    return writeLoadedRecord({"jcxx", row, shownRow(row, {{"MC", shown.name}, {"BZ", shown.text}}), "短信模板“" + shown.name + "”"},
                             {"MC", "BZ"}, update);
}

std::string deleteSmsTemplate(const SmsTemplate& shown, Refusal* refusal)
{
    const std::string row = std::to_string(shown.id);
    // As listed: one renamed or rewritten elsewhere since is not the template the operator chose.
    RecordRow listed;
    listed.set("ID", row);
    listed.set("MC", shown.name);
    listed.set("BZ", shown.text);
    ListedRow asListed("jcxx", listed, {}, {"MC", "BZ"}, shown.name, "短信模板");
    return writeShown(
        &asListed, nullptr, [&] { return dbConnection.execute("delete from jcxx where ID=" + quoteSql(row)); }, {}, nullptr, refusal);
}

std::vector<SmsPlaceholder> smsPlaceholders(const std::string& workOrderLayout)
{
    std::vector<SmsPlaceholder> out;
    JsonObject layout;
    // A layout that does not parse adds no order fields, and the chooser then offers just the
    // three staff entries.
    if (layout.parse(workOrderLayout)) {
        std::vector<std::string> members;
        layout.getKeys(members, "H");
        for (const std::string& k : members)
            out.push_back({layout.getText("H." + k + ".c"), "wxsj." + (k == "DWID" ? std::string("KHXM") : k)});
    }
    out.push_back({"员工电话", "ygsj.dh"});
    out.push_back({"员工手机", "ygsj.sj"});
    out.push_back({"员工姓名", "ygsj.MC"});
    return out;
}

// Caption 员工电话 with field ygsj.dh gives "%员工电话_ygsj.dh%". The fill uses what follows the
// underscore; the caption is there for the reader.
std::string placeholderToken(const SmsPlaceholder& placeholder)
{
    return "%" + placeholder.caption + "_" + placeholder.field + "%";
}

std::string fillSmsTemplate(const std::string& text, long long orderId)
{
    if (orderId <= 0) return text;
    const std::string id = quoteSql(std::to_string(orderId));
    const RecordRow order = documentTables.queryRow("select * from wxsj where ID = " + id);
    if (order.getId() <= 0) return text;
    // Each table keeps its own columns: the order's ID, BZ or RQ is never the staff row's.
    const RecordRow staff = documentTables.queryRow("select * from wxyg where DJID = " + id + " order by ID limit 1");
    // Without a staff row the employee stays an empty record.
    const RecordRow employee =
        staff.getId() > 0 ? documentTables.queryRow("select * from ygsj where ID = " + quoteSql(staff.get("YGID")))
                          : RecordRow();
    std::string t = text;
    for (int pass = 0; pass < kMaxFillPasses; ++pass) {
        // Each pass takes the first pair of percent signs in the text as it now stands; a single
        // one left over ends the fill.
        const std::size_t p1 = t.find('%');
        if (p1 == std::string::npos) break;
        const std::size_t p2 = t.find('%', p1 + 1);
        if (p2 == std::string::npos) break;
        const std::string token = t.substr(p1, p2 - p1 + 1);
        const std::size_t underscore = token.find('_');
        // "%员工电话_ygsj.dh%" gives "ygsj.dh". Without an underscore just the closing percent sign is
        // cut off, so the reference starts with "%" and is not read as a number.
        const std::string ref = underscore == std::string::npos ? token.substr(0, token.size() - 1)
                                                                : token.substr(underscore + 1, token.size() - underscore - 2);
        const RecordRow* source = &order;
        std::string column;
        // A reference of 1 or more is the ID of a zdylm row, whose LM names the order column to
        // read. The small tolerance accepts a value a rounding error below 1.
        if (std::strtod(ref.c_str(), nullptr) - 1 >= -0.0000001) {
            column = genericTables.lookupValue("zdylm", "LM", "ID =" + quoteSql(ref));
        } else if (const std::size_t dot = ref.find('.'); dot != std::string::npos) {
            // "ygsj.dh" is split into YGSJ and DH and read from the employee; a table other than
            // YGSJ and WXYG leaves the source at the order.
            const std::string table = platform::upperAsciiGbk(ref.substr(0, dot));
            if (table == "YGSJ") source = &employee;
            if (table == "WXYG") source = &staff;
            column = platform::upperAsciiGbk(ref.substr(dot + 1));
        } else {
            // The unresolved token stays in the text and would be found first on each further
            // pass, so the loop ends.
            break;
        }
        // Fills up to two occurrences in one pass; a third is met as the first token of a later
        // pass.
        replaceFirst(t, token, source->get(column), 2);
    }
    return t;
}

}  // namespace messaging
