/*
 * Holds the business settings of the run and translates between the stored keys and the members
 * behind them. setByName and getByName both look the key up in one table through findKey; the
 * entry's kind then decides which member group its slot number points into and how the text is
 * converted. A new key therefore needs a table entry, and a new flag or integer also a place in
 * the slot lookups.
 */
#include "data/systemsettings.h"

#include "data/tablepatterns.h"

#include <climits>
#include <cmath>

SystemSettings systemSettings;
int listPageSize = 0;

// How a key is stored: a text slot, a flag (0 login list off, 1 no customer name list, 2
// attendance staff fixed) or an integer (0 duplicate rule, 1 duplicate action). The cloud
// settings are texts that getByName does not serve.
struct SystemSettings::Key {
    enum Kind { Text, Flag, Integer, CloudText };
    std::string_view name;
    Kind kind;
    int slot;
};

const SystemSettings::Key* SystemSettings::findKey(std::string_view key)
{
    // A slot has meaning only together with its kind: slot 0 is a TextSetting index for a text,
    // loginListOff_ for a flag and duplicateOrderRule_ for an integer. The search compares whole
    // names, so the order of the entries does not matter.
    static const Key keys[] = {
        {"单位名称", Key::Text, CompanyName},
        {"电话", Key::Text, Phone},
        {"地址", Key::Text, Address},
        {"负责人", Key::Text, Manager},
        {"传真号码", Key::Text, Fax},
        {"单位性质", Key::Text, CompanyType},
        {"机号查询天数", Key::Text, SerialLookupDays},
        {"回访超期时限", Key::Text, VisitOverdueLimit},
        {"登录框关闭下拉", Key::Flag, 0},
        {"录客户姓名不弹出下拉", Key::Flag, 1},
        {"服务条款", Key::Text, ServiceTerms},
        {"工资核算参照日期", Key::Text, PayrollReferenceDate},
        {"字号", Key::Text, FontSize},
        {"系统备份目录", Key::Text, BackupFolder},
        {"页显示数", Key::Text, PageSize},
        {"厂家结算时工单状态转换", Key::Text, SettlementOrderState},
        {"考勤员工不可选", Key::Flag, 2},
        {"工资结算日", Key::Text, PayrollDay},
        {"云端帐号", Key::CloudText, CloudAccount},
        {"云端密码", Key::CloudText, CloudPassword},
        {"云端签名", Key::CloudText, CloudSignature},
        {"日志清理时间", Key::Text, LogCleanupDays},
        {"9997_01", Key::Text, Option01},
        {"9997_02", Key::Text, Option02},
        {"9997_04", Key::Text, Option04},
        {"9997_05", Key::Text, Option05},
        {"9997_06", Key::Text, Option06},
        {"9997_07", Key::Text, Option07},
        {"9997_08", Key::Text, Option08},
        {"9997_09", Key::Text, Option09},
        {"9997_30", Key::Text, Option30},
        {"9997_60", Key::Text, Option60},
        {"9997_61", Key::Text, Option61},
        {"9997_10", Key::Text, Option10},
        {"9997_70", Key::Text, Option70},
        {"9997_11", Key::Text, Option11},
        {"9997_12", Key::Text, Option12},
        {"重单判断条件", Key::Integer, 0},
        {"重单处理", Key::Integer, 1},
    };
    for (const Key& k : keys)
        if (k.name == key) return &k;
    return nullptr;
}

bool* SystemSettings::flag(int which)
{
    // The order is that of the Flag slots in the key table, and which must be 0 to 2. getByName
    // repeats the same order in its own array, as a const method cannot call this one; change both
    // together.
    bool* flags[] = {&loginListOff_, &noCustomerNameList_, &attendanceStaffFixed_};
    return flags[which];
}

int* SystemSettings::integer(int which) { return which == 0 ? &duplicateOrderRule_ : &duplicateOrderAction_; }

std::string SystemSettings::getLogCleanupDays()
{
    // The default is written into the object, which is why this getter is not const: getByName
    // gives "6" only after this ran, and comparing with an untouched copy then finds a difference.
    if (readNumber(texts_[LogCleanupDays]) == 0.0) texts_[LogCleanupDays] = "6";
    return texts_[LogCleanupDays];
}

std::string SystemSettings::getByName(std::string_view key) const
{
    const Key* k = findKey(key);
    if (!k) return std::string();
    const bool flags[] = {loginListOff_, noCustomerNameList_, attendanceStaffFixed_};
    switch (k->kind) {
    case Key::Text: return texts_[static_cast<std::size_t>(k->slot)];
    case Key::Flag: return flags[k->slot] ? "真" : "假";
    case Key::Integer: return std::to_string(k->slot == 0 ? duplicateOrderRule_ : duplicateOrderAction_);
    // Ends in the same empty text as an unknown key, so a caller cannot tell the two apart.
    case Key::CloudText: break;
    }
    return std::string();
}

bool SystemSettings::setByName(std::string_view key, std::string_view value)
{
    const Key* k = findKey(key);
    if (!k) return false;
    switch (k->kind) {
    case Key::Text:
    // Cloud texts are set like the others; only reading them by key is held back.
    case Key::CloudText: texts_[static_cast<std::size_t>(k->slot)].assign(value); break;
    // Anything but the exact text turns the flag off, an empty value included.
    case Key::Flag: *flag(k->slot) = value == "真"; break;
    case Key::Integer: {
        // Limited before the cast, since converting a double outside the int range is undefined. A
        // value read as 3.9 gives 3, -2.7 gives -2 and 1e10 gives INT_MAX.
        double v = std::trunc(readNumber(value));
        *integer(k->slot) = v >= INT_MAX ? INT_MAX : v <= INT_MIN ? INT_MIN : static_cast<int>(v);
        break;
    }
    }
    return true;
}
