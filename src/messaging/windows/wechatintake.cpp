#include "messaging/windows/wechatintake.h"

#include <vector>

#include "common/dates.h"
#include "common/layouts/layoutdefaults.h"
#include "common/session.h"
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/record.h"
#include "data/sqltext.h"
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

}  // namespace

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

std::string writeOrderFromWechat(const std::string& json, const std::string& reportId)
{
    JsonObject report;
    if (!parseWechatReport(json, report)) return "信息解析错误";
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

    WriteTransaction transaction;
    if (!transaction.error().empty()) return transaction.error();
    {
        QuietReads quiet;
        const RecordRow notice = genericTables.queryFirst("select ID from tctx where ID = " + quoteSql(reportId) +
                                                          " and KID ='微信报单'");
        if (!quiet.failure().empty()) return quiet.failure();
        if (notice.getId() <= 0) return kNoReportText;
    }
    const std::vector<std::string> extra = {" delete from tctx where ID =" + quoteSql(reportId)};
    const std::string failure = documentEngine.writeDocument(header, RecordList(), rules, {}, {}, {}, extra);
    if (!failure.empty()) return failure;
    return transaction.commit();
}

}  // namespace wechat
