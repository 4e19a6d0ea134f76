#include "data/systeminfo.h"

#include "data/tablepatterns.h"
#include "platform/files.h"
#include "platform/gbktext.h"
#include "platform/json/jsonobject.h"
#include "platform/secrets.h"

#include <vector>

const char* const kDefaultCompanySettings =
    "{\"单位名称\":\"\",\"地址\":\"请填写单位地址\",\"电话\":\"请填写单位电话\",\"负责人\":\"\",\"传真号码\":\"\","
    "\"单位性质\":\"家电维修\",\"机号查询天数\":\"30\",\"回访超期时限\":\"3\",\"登录框是否下拉\":\"假\","
    "\"录客户姓名不弹出下拉\":\"假\",\"服务条款\":\"请在系统设置中填写服务条款\",\"工资核算参照日期\":\"\",\"字号\":\"\","
    "\"系统备份目录\":\"\",\"页显示数\":100,\"厂家结算时工单状态转换\":\"\",\"考勤员工不可选\":\"假\",\"工资结算日期\":\"\"}";

namespace {

// A stored text that an old program spoiled holds this character somewhere.
bool holdsSpoiledMark(const std::string& text)
{
    return platform::findGbkText(text, "┞") != std::string_view::npos;
}

// The text as a JSON string literal, so that it reaches the engine exactly: quote, backslash
// and control characters escaped, double-byte characters (whose trail may be 0x5C) kept whole.
std::string jsonStringLiteral(const std::string& text)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (platform::isGbkLeadByte(c) && i + 1 < text.size()) {
            out += text[i];
            out += text[++i];
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            static const char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// The script path of a member whatever its name: ["name"].
std::string memberPath(const std::string& name) { return "[" + jsonStringLiteral(name) + "]"; }

std::string keyFilePath() { return platform::runFolder() + "\\sys.key"; }

// The clear password of the stored text: a sealed one opened (nothing when this workstation
// cannot), an older clear one as it stands.
std::string openCloudPassword(const std::string& stored)
{
    if (!platform::isSealedSecret(stored)) return stored;
    std::string clear;
    platform::openSealedSecret(stored, keyFilePath(), clear);
    return clear;
}

// What row 1 is to hold for the settings' password: the stored text while it still gives the
// password (or cannot be opened here, the password then unknown), else the password sealed. An
// older clear text is sealed so at its first save; only when no key can be made does it stay.
std::string storedCloudPassword(const SystemSettings& s)
{
    const std::string clear = s.getCloudPassword();
    const std::string stored = s.getCloudPasswordStored();
    if (platform::isSealedSecret(stored)) {
        std::string opened;
        const bool opens = platform::openSealedSecret(stored, keyFilePath(), opened);
        if (opens ? opened == clear : clear.empty()) return stored;
    }
    if (clear.empty()) return {};
    const std::string sealed = sealCloudPassword(clear);
    return sealed.empty() && stored == clear ? stored : sealed;
}

std::string singleToDoubleQuotes(std::string text)
{
    for (char& c : text)
        if (c == '\'') c = '"';  // a GBK trail byte is never 0x27
    return text;
}

}  // namespace

std::string sealCloudPassword(std::string_view password) { return platform::sealSecret(password, keyFilePath()); }

SystemSettings SystemInfo::loadSettings()
{
    SystemSettings settings;
    RecordList rows = tablepattern::list("select * from sysinfo where ID = '1' or BH like '9997%'", "");
    for (const RecordRow& row : rows) {
        if (readNumber(row.view("ID")) != 1.0) {
            settings.setByName(row.view("BH"), row.view("SZ"));
            continue;
        }
        std::string text = row.get("SZ");
        if (text.empty() || holdsSpoiledMark(text)) text = kDefaultCompanySettings;
        JsonObject json;
        json.parse(text);
        std::vector<std::string> names;
        json.getKeys(names);
        for (const std::string& name : names) settings.setByName(name, json.getText(memberPath(name)));
        settings.setCloudPasswordStored(settings.getCloudPassword());
        settings.setCloudPassword(openCloudPassword(settings.getCloudPassword()));
    }
    return settings;
}

std::string SystemInfo::settingsToJson(const SystemSettings& settings)
{
    SystemSettings s = settings;  // the log clean-up getter fills in its default on a copy
    auto flag = [](bool v) { return std::string(v ? "真" : "假"); };
    const std::pair<const char*, std::string> members[] = {
        {"单位名称", s.getCompanyName()},
        {"地址", s.getAddress()},
        {"电话", s.getPhone()},
        {"负责人", singleToDoubleQuotes(s.getManager())},
        {"传真号码", s.getFax()},
        {"单位性质", s.getCompanyType()},
        {"机号查询天数", s.getSerialLookupDays()},
        {"回访超期时限", s.getVisitOverdueLimit()},
        {"登录框关闭下拉", flag(s.getLoginListOff())},
        {"录客户姓名不弹出下拉", flag(s.getNoCustomerNameList())},
        {"服务条款", s.getServiceTerms()},
        {"工资核算参照日期", s.getPayrollReferenceDate()},
        {"字号", s.getFontSize()},
        {"系统备份目录", singleToDoubleQuotes(s.getBackupFolder())},
        {"页显示数", s.getPageSize()},
        {"厂家结算时工单状态转换", s.getSettlementOrderState()},
        {"考勤员工不可选", flag(s.getAttendanceStaffFixed())},
        {"工资结算日", s.getPayrollDay()},
        {"云端帐号", s.getCloudAccount()},
        {"云端密码", storedCloudPassword(s)},
        {"云端签名", s.getCloudSignature()},
        {"日志清理时间", s.getLogCleanupDays()},
        {"重单判断条件", std::to_string(s.getDuplicateOrderRule())},
        {"重单处理", std::to_string(s.getDuplicateOrderAction())},
    };
    JsonObject json;
    // setJson evaluates the script text it is given; the literal of the literal makes the member
    // the text itself, quotes and backslashes included.
    for (const auto& [name, value] : members) json.setJson(name, jsonStringLiteral(jsonStringLiteral(value)));
    return json.toText();
}
