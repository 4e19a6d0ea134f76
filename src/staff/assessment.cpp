#include "staff/assessment.h"

#include "common/listwindow/storefilter.h"
#include "common/money.h"
#include "data/datedkind.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "data/writeguard.h"
#include "platform/dialogs.h"
#include "platform/gbktext.h"

#include <array>

namespace {

constexpr std::array<const char*, 4> kThresholdNames = {"csl1", "csl2", "csl3", "csl4"};
constexpr std::array<const char*, 9> kDateFields = {"RQ", "PGRQ", "WGRQ", "FJRQ", "GJRQ", "YYRQ", "QJRQ", "WXYGH", "SHRQ"};

// An order that is not cancelled counts as a valid one; an order without a state is valid.
constexpr const char* kValidOrder = "ifnull(wxsj.HHZT,'')<>'取消'";

// Whole seconds first, so that a span of exactly n minutes is not read as n - 1 after the engine's
// day fractions; an empty or unreadable date on either side gives NULL, which never counts.
std::string elapsedSeconds(const std::string& dateField)
{
    return "cast(round((julianday(wxsj.WGRQ)-julianday(wxsj." + dateField + "))*86400) as integer)";
}

std::string lateCount(const std::string& dateField, int secondsPerUnit, double limit, const char* name)
{
    return "sum(case when " + std::string(kValidOrder) + " and " + elapsedSeconds(dateField) + "/" +
           std::to_string(secondsPerUnit) + ">" + storedNumberText(limit) + " then 1 else 0 end) as \"" + name + "\"";
}

std::string knownDateField(const std::string& code)
{
    const std::string upper = platform::upperAsciiGbk(code);
    return isAssessmentDateField(upper) ? upper : std::string("PGRQ");
}

// The period, the kind and the restriction shared by both statements.
std::string periodAndScope(const std::string& dateField, const std::string& from, const std::string& to,
                           const AssessmentScope& scope, const std::string& ownRowTest)
{
    std::string where = " where wxsj." + dateField + ">=" + quoteSql(from) + " and ifnull(wxsj.WGRQ,'')<=" + quoteSql(to) +
                        " and " + datedkind::kindIs(dateField, "1", "wxsj.KID");
    if (scope.ownOrdersOnly) {
        // Without a staff ID no staff row can be the operator's: nothing counts.
        where += isAboveZero(scope.operatorId) ? ownRowTest : std::string(" and 0");
    } else {
        where += storeCondition("wxsj.MDID", scope.store);
    }
    return where;
}

std::string countText(std::string_view value) { return storedNumberText(readNumber(value)); }

}  // namespace

RecordRow loadAssessmentThresholds(const std::string& key)
{
    RecordRow record = documentTables.queryRow("select ID,SZ from sysinfo where BH =" + quoteSql(key));
    const std::string error = genericTables.getLastError();
    if (!error.empty()) {
        showMessageBox(error);
        return record;
    }
    std::string sz;
    if (record.getId() > 0) {
        sz = record.get("SZ");
    } else {
        // Inserted only while still missing: another workstation opening the window at the same time
        // may have inserted it, and its row is the one both use.
        std::string reply;
        const std::string failure = runUnderWriteLock([&]() -> std::string {
            record = documentTables.queryRow("select ID,SZ from sysinfo where BH =" + quoteSql(key));
            if (std::string failed = genericTables.getLastError(); !failed.empty()) return failed;
            if (record.getId() > 0) return {};
            reply = masterTables.insertSystemSettingFields(" BH = " + quoteSql(key) + ",SZ = " + quoteSql(kAssessmentThresholdDefault));
            return genericTables.getLastError();
        });
        if (failure.empty() && record.getId() > 0) {
            sz = record.get("SZ");
        } else if (failure.empty() && isAboveZero(reply)) {
            record.setId(static_cast<long long>(readNumber(reply)));
            record.set("SZ", kAssessmentThresholdDefault);
            sz = kAssessmentThresholdDefault;
        }
    }
    const std::vector<std::string> parts = platform::splitGbkText(sz, ',');
    if (parts.size() == kThresholdNames.size())
        for (std::size_t i = 0; i < parts.size(); ++i) record.set(kThresholdNames[i], parts[i]);
    return record;
}

std::optional<double> thresholdValue(std::string_view text)
{
    const std::string trimmed = platform::trimBlanks(text);
    bool digits = false, point = false;
    for (char c : trimmed) {
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digits) return std::nullopt;
    return readNumber(trimmed);
}

std::string saveThresholdPair(RecordRow& record, int first, const std::string& a, const std::string& b)
{
    if (record.getId() <= 0) return kThresholdRowMissingText;
    if (!thresholdValue(a) || !thresholdValue(b)) return kThresholdNotNumberText;
    const std::size_t own = first == 3 ? 2 : 0;
    const std::array<std::string, 2> typed = {platform::trimBlanks(a), platform::trimBlanks(b)};
    const std::string id = std::to_string(record.getId());
    std::string value, refusal;
    const std::string failure = runUnderWriteLock([&]() -> std::string {
        const RecordRow stored = documentTables.queryRow("select ID,SZ from sysinfo where ID =" + quoteSql(id));
        if (stored.getId() <= 0) return kThresholdRowMissingText;
        std::vector<std::string> parts = platform::splitGbkText(stored.get("SZ"), ',');
        // The other window's pair is kept as stored; this window's own pair only as it showed it, so
        // that another workstation's save of the same pair is not undone unseen. A window that read a
        // broken value showed no pair to hold.
        const bool shown = record.has(kThresholdNames[own]);
        const bool ownChanged = shown && parts.size() == kThresholdNames.size() &&
                                (parts[own] != record.get(kThresholdNames[own]) || parts[own + 1] != record.get(kThresholdNames[own + 1]));
        if (ownChanged) {
            // Told of it, the operator's next 确定 goes over the pair as it stands now.
            record.set(kThresholdNames[own], parts[own]);
            record.set(kThresholdNames[own + 1], parts[own + 1]);
            refusal = changedElsewhereMessage(kThresholdSettingName, "设置");
            return {};
        }
        // A value broken by hand gives the other window its thresholds of a new row back.
        if (parts.size() != kThresholdNames.size()) parts = platform::splitGbkText(kAssessmentThresholdDefault, ',');
        parts[own] = typed[0];
        parts[own + 1] = typed[1];
        value = parts[0] + "," + parts[1] + "," + parts[2] + "," + parts[3];
        return masterTables.updateSystemSettingsWhere(" SZ = " + quoteSql(value) + " where ID =" + quoteSql(id));
    });
    if (!failure.empty()) return failure;
    if (!refusal.empty()) return refusal;
    record.set("SZ", value);
    record.set(kThresholdNames[own], typed[0]);
    record.set(kThresholdNames[own + 1], typed[1]);
    return {};
}

std::string shareText(std::string_view count, std::string_view valid)
{
    const double n = readNumber(count);
    double base = readNumber(valid);
    if (base > -0.0000001 && base < 0.0000001) base = 1;
    return storedNumberText(n) + "(" + twoDecimalText(n / base * 100) + "%)";
}

bool isAssessmentDateField(std::string_view code)
{
    const std::string upper = platform::upperAsciiGbk(code);
    for (const char* field : kDateFields)
        if (upper == field) return true;
    return false;
}

std::string clerkAssessmentSql(const ClerkAssessmentInputs& in)
{
    const std::string field = knownDateField(in.dateField);
    // Over the staff rows as a test, not a join: an order with several rows counts once.
    const std::string own = " and exists (select 1 from wxyg where " + documentKeyIs("wxyg.DJID", "wxsj.ID") + " and wxyg.YGID=" +
                            quoteSql(in.scope.operatorId) + ")";
    return "select ygsj.ID as ID,ygsj.MC as MC,sum(wxsj.YZBM) as \"积分\",sum(case when " + std::string(kValidOrder) +
           " then 1 else 0 end) as \"有效单\"," + lateCount(field, 60, in.timeoutMinutes, "超时率") + "," +
           lateCount(field, 3600, in.overdueHours, "超期率") + " from wxsj join ygsj on ygsj.id=wxsj.ygid" +
           periodAndScope(field, in.from, in.to, in.scope, own) + " group by wxsj.YGID";
}

std::vector<std::string> clerkAssessmentCells(const RecordRow& row)
{
    const std::string valid = countText(row.view("有效单"));
    return {row.get("MC"),
            countText(row.view("积分")),
            valid,
            shareText(row.view("超时率"), valid),
            shareText(row.view("超期率"), valid),
            row.get("ID")};
}

std::string repairmanAssessmentSql(const RepairmanAssessmentInputs& in)
{
    const std::string field = knownDateField(in.dateField);
    std::string sql = "select ygsj.ID as ID,ygsj.MC as MC,sum(case when " + std::string(kValidOrder) +
                      " then 1 else 0 end) as \"有效单\"," + lateCount(field, 3600, in.overdueHours1, "超期1") + "," +
                      lateCount(field, 3600, in.overdueHours2, "超期2");
    if (!in.entryState.empty())
        sql += ",sum(case when ifnull(wxsj.KHLX,'')=" + quoteSql(in.entryState) + " then 1 else 0 end) as \"录单状态\"";
    if (!in.brands.empty())
        sql += ",sum(case when " + std::string(kValidOrder) + " and wxsj.DQPP in (" + quotedList(in.brands) +
               ") then 1 else 0 end) as \"品牌\"";
    std::string where = periodAndScope(field, in.from, in.to, in.scope, " and wxyg.YGID=" + quoteSql(in.scope.operatorId));
    const std::string name = platform::trimBlanks(in.nameFilter);
    where += andContaining("ygsj.MC", name);
    return sql + " from wxsj join wxyg on " + documentKeyIs("wxyg.DJID", "wxsj.ID") + " join ygsj on ygsj.id=wxyg.ygid" + where +
           " group by wxyg.ygid";
}

std::vector<std::string> repairmanAssessmentCells(const RecordRow& row)
{
    const std::string valid = countText(row.view("有效单"));
    const std::string_view brands = row.view("品牌");
    return {row.get("MC"),
            valid,
            shareText(row.view("录单状态"), valid),
            shareText(row.view("超期1"), valid),
            shareText(row.view("超期2"), valid),
            brands.empty() ? std::string() : countText(brands),
            row.get("ID")};
}

std::string repairmanPickerCondition(const std::string& typed)
{
    return " where MC like " + likeContaining(typed) + " and QXZID ='真'";
}
