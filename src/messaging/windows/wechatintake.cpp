#include "messaging/windows/wechatintake.h"

#include <functional>
#include <vector>

#include "common/dates.h"
#include "common/layouts/layoutdefaults.h"
#include "common/session.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/record.h"
#include "data/sqltext.h"
#include "data/writeguard.h"
#include "documents/documentengine.h"
#include "documents/kindrules.h"
#include "platform/json/jsonobject.h"

namespace wechat {
namespace {

constexpr const char* kNewestReportSql = "select * from tctx where KID ='微信报单' order by ID desc limit 0,1";

// Member names that can name a wxsj column; any other name is no column and is left out (it could
// also not be read back as a plain member path).
bool wechatMemberName(const std::string& name)
{
    if (name.empty()) return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// Columns the intake itself owns: the kind, the store, the numbering's sequence and the audit
// (a report could otherwise file the order in another kind or store, or pass it as audited); an ID
// would turn the new order into a rewrite of a stored one.
bool ownedByTheIntake(const std::string& name)
{
    for (const char* owned : {"ID", "KID", "NO", "MDID", "SH", "SHYG", "SHRQ"})
        if (name == owned) return true;
    return false;
}

bool parseWechatReport(const std::string& json, JsonObject& report) { return report.parseStrict(json) && report.getType() == 4; }

constexpr const char* kReportKind = "微信报单";

// Under the write lock, write runs only while the notice is still a waiting report with the text
// the window showed; the refusal is told by the caller once the lock is released.
std::string writeOnShownReport(const WechatReport& shown, const std::function<std::string()>& write)
{
    const std::string& json = shown.json;
    const std::string text = json.size() >= 2 ? json.substr(1, json.size() - 2) : std::string();
    GuardedRow notice{"tctx", "ID", shown.id, {{"KID", kReportKind}, {"NR", text}}, kReportKind};
    notice.reliedOnly = true;
    std::string refusal;
    const std::string failure = runUnderWriteLock([&]() -> std::string {
        std::string failed;
        const std::vector<RereadRow> now = rereadRows({notice}, failed);
        if (!failed.empty()) return failed;
        // Taken as an order elsewhere, its kind changes: no longer a report waiting.
        if (now.front().fate == RowFate::Gone || now.front().stored.view("KID") != kReportKind)
            refusal = kNoReportText;
        else if (now.front().fate == RowFate::Changed)
            refusal = reportChangedMessage(shown);
        return refusal.empty() ? write() : std::string();
    });
    return failure.empty() ? refusal : failure;
}

}  // namespace

std::string reportChangedMessage(const WechatReport& shown)
{
    JsonObject report;
    const std::string name = parseWechatReport(shown.json, report) ? report.getReceivedText("KHXM") : std::string();
    return name.empty() ? std::string("此微信报单已被其他工作站修改，本次没有写入任何数据。") : changedElsewhereMessage(name, kReportKind);
}

WechatReport readNewestWechatReport()
{
    WechatReport report;
    const RecordRow row = documentTables.queryRow(kNewestReportSql);
    if (!genericTables.getLastError().empty()) {
        report.message = genericTables.getLastError();
    } else if (row.getId() <= 0) {
        report.message = kNoReportText;
    } else {
        report.id = row.get("ID");
        report.json = "{" + row.get("NR") + "}";
    }
    return report;
}

std::array<std::string, 9> wechatReportLines(const std::string& json)
{
    static const std::array<std::pair<const char*, const char*>, 9> fields = {{{"客户名称：", "KHXM"},
                                                                               {"    电话：", "GDDH"},
                                                                               {"   电话2：", "YDDH"},
                                                                               {"联系地址：", "LXDZ"},
                                                                               {"    保修：", "BX"},
                                                                               {"单据类型：", "DJLX"},
                                                                               {"电器类别：", "DQLB"},
                                                                               {"电器品牌：", "DQPP"},
                                                                               {"电器型号：", "DQXH"}}};
    JsonObject report;
    const bool parsed = parseWechatReport(json, report);
    std::array<std::string, 9> lines;
    for (std::size_t i = 0; i < fields.size(); ++i)
        lines[i] = std::string(fields[i].first) + (parsed ? report.getReceivedText(fields[i].second) : std::string());
    return lines;
}

std::string writeOrderFromWechat(const WechatReport& shown)
{
    JsonObject report;
    if (!parseWechatReport(shown.json, report)) return "信息解析错误";
    const DocumentKindRules rules = fillDocumentKindRules(loadLayoutSetting("wxsj"));
    if (rules.getStep1Direction().empty()) return "未能正常获取步骤信息";

    const platform::DateTime now = getCurrentDateTime();
    RecordRow header;
    header.set("BH", "[自动]");
    header.set("RQ", formatDate(now, 2));
    header.set("KID", "1");
    header.set("HHZT", "待修");
    header.set("FJRQ", "0000-00-00 00:00");
    header.set("MDID", currentStoreId);
    if (currentOperatorRow.get("YWY") == "真" && currentOperatorRow.get("XS") != "真")
        header.set("YGID", currentOperatorRow.get("ID"));
    std::vector<std::string> members;
    report.getKeys(members);
    for (const std::string& name : members) {
        if (ownedByTheIntake(name) || !wechatMemberName(name)) continue;
        // What the customer sent is kept: a character GBK has no form for reads as its code point.
        header.set(name, report.getReceivedText(name));
    }
    header.set("ZDRQ", formatDate(now, 3));

    const std::vector<std::string> extra = {" delete from tctx where ID =" + quoteSql(shown.id)};
    return writeOnShownReport(shown, [&] { return documentEngine.writeDocument(header, RecordList(), rules, {}, {}, {}, extra); });
}

std::string deleteWechatReport(const WechatReport& shown)
{
    return writeOnShownReport(shown, [&] {
        documentTables.deleteRemindersWhere("ID =" + quoteSql(shown.id));
        return genericTables.getLastError();
    });
}

}  // namespace wechat
