/*
 * Reads, compares and writes the settings that the settings window edits, kept partly in the
 * database and partly in an ini file for the workstation. A save carries both the values typed and
 * the values first shown; comparing these with what is stored now tells which side changed what.
 * Conflicting changes refuse the save, and otherwise only this window's changes are laid over the
 * stored values. Reading, comparing and writing happen under one write lock, and the ini file and
 * the shared systemSettings follow only after the batch has succeeded.
 */
#include "admin/systemsettingsdata.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "common/dates.h"
#include "common/numbering.h"
#include "common/text.h"
#include "data/dbconnection.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/record.h"
#include "data/sqltext.h"
#include "data/writeguard.h"
#include "platform/files.h"
#include "platform/gbktext.h"
#include "platform/ini.h"
#include "platform/json/jsonobject.h"
#include "platform/typedinput.h"

// The order must match the SettingsPage enumeration, which indexes it: "工单状态" stands at 5, the
// value of kStatesPage.
const std::vector<std::string> settingsPageNames = {"单位信息", "基本设置", "安装维修", "其它设置", "来电短信",
                                                    "工单状态", "服务条款", "单据设置", "详细设置"};

// The value, not the position, is what gets stored as text, so entries can be reordered but their
// values must stay.
const std::vector<SettingsListEntry> lineTypeEntries = {{"录音盒", 1}, {"来电显示盒", 2}};
// 4线 carries 4, so that a four-line box is stored as four lines.
const std::vector<SettingsListEntry> lineCountEntries = {{"1线", 1}, {"2线", 2}, {"4线", 4}};
// Values are months, so "1年" is 12 and "2年" is 24.
const std::vector<SettingsListEntry> logKeepEntries = {{"1个月", 1}, {"2个月", 2}, {"6个月", 6}, {"1年", 12}, {"2年", 24}};
const std::vector<std::string> duplicateRuleEntries = {"厂派编号，机号1", "机号1，信息来源，单据类型"};
const std::vector<std::string> duplicateActionEntries = {"不处理", "提示但可以保存", "提示并且不可以保存", ""};
const std::vector<std::string> fontSizeEntries = {"10", "11", "12", "13", "14", "15", "16"};
const std::vector<std::string> stateDateNames = {"派工日期", "完工日期", "发件日期", "预约日期", "审核日期", "维修员确认时间"};

// The blank comes first, which makes the index equal the day: entry 5 is "5" and entry 0 means no
// day chosen.
std::vector<std::string> payrollDayEntries()
{
    std::vector<std::string> entries{""};
    for (int day = 1; day <= 27; ++day) entries.push_back(std::to_string(day));
    return entries;
}

// Compares text with text, so the stored form must be exact: in lineCountEntries "4" gives index
// 2, while "04" or an empty text gives -1.
int entryIndexByValueText(const std::vector<SettingsListEntry>& entries, const std::string& text)
{
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (std::to_string(entries[i].value) == text) return static_cast<int>(i);
    return -1;
}

// The first match wins, so the order of the list matters. In the font sizes "1" finds "10" at
// index 0; among the payroll days it finds "1" itself, which stands before "10". An entry shorter
// than the text cannot match.
int entryIndexByPrefix(const std::vector<std::string>& entries, const std::string& text)
{
    const std::string wanted = platform::lowerAsciiGbk(text);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (platform::lowerAsciiGbk(entries[i]).compare(0, wanted.size(), wanted) == 0) return static_cast<int>(i);
    return -1;
}

// The numbers do not run in parallel: radio 0 is stored as "1" and radio 1 as an empty text. Any
// unknown stored text also selects radio 1, and payrollReferenceText then turns it into an empty
// text.
int payrollReferenceRadio(const std::string& stored)
{
    if (stored == "1") return 0;
    if (stored == "2") return 2;
    if (stored == "3") return 3;
    return 1;
}

std::string payrollReferenceText(int radio)
{
    switch (radio) {
    case 0: return "1";
    case 2: return "2";
    case 3: return "3";
    default: return "";
    }
}

// The text is rewritten only when accepted; a refused entry stays as typed. 1000 passes and 1001
// does not, and the tiny lower bound shuts out zero and negative numbers.
bool pageSizeAccepted(std::string& text)
{
    // Read as every typed number is: "1,000" is a thousand, not the 1 before its comma.
    const platform::TypedNumber n = platform::readTypedNumber(text, platform::countFigure);
    if (!n.problem.empty() || n.value > 1000 || n.value <= 0.0000001) return false;
    text = n.text;
    return true;
}

std::string readSettingsCount(std::string_view field, std::string& text)
{
    return platform::readTypedFigure(field, text, platform::countFigure);
}

namespace {

// The stored words for yes and no, shared by the ini file and the database. Reading compares with
// 真 exactly, so any other text counts as no.
constexpr const char* kTrue = "真";
constexpr const char* kFalse = "假";

std::string flagText(bool v) { return v ? kTrue : kFalse; }

// One sys.ini key of the settings window: its section, key, and the member it fills.
struct IniKey {
    const char* section;
    const char* key;
    bool WorkstationOptions::*flag;
    std::string WorkstationOptions::*text;
};

// In the order the save writes them.
const IniKey kIniKeys[] = {
    {"来电录音", "起用来电显示盒", &WorkstationOptions::callerIdBox, nullptr},
    {"来电录音", "线路数", nullptr, &WorkstationOptions::lineCount},
    {"来电录音", "线路类型", nullptr, &WorkstationOptions::lineType},
    {"来电录音", "录音启用", &WorkstationOptions::recording, nullptr},
    {"来电录音", "录音目录", nullptr, &WorkstationOptions::recordingFolder},
    {"来电录音", "弹出窗口方式", &WorkstationOptions::smallPopup, nullptr},
    {"短信", "起用短信", &WorkstationOptions::sms, nullptr},
    {"安装维修", "工单移动按表", &WorkstationOptions::orderMoveByTable, nullptr},
    {"其它", "检查数据库", &WorkstationOptions::checkDatabase, nullptr},
    {"其它", "键鼠无动作", nullptr, &WorkstationOptions::idleMinutes},
    {"窗口", "工单窗口弹出模式", &WorkstationOptions::modalOrderWindow, nullptr},
};

}  // namespace

// Walks the same table as the writer, so a key added there is both read and written. A missing
// flag key reads as an empty text and so as false; of the texts only the idle minutes fall back to
// "0".
WorkstationOptions readWorkstationOptions(const std::string& iniPath)
{
    WorkstationOptions options;
    for (const IniKey& k : kIniKeys) {
        if (k.flag) {
            options.*k.flag = platform::getPrivateProfileString(k.section, k.key, "", iniPath) == kTrue;
        } else {
            const std::string fallback = k.text == &WorkstationOptions::idleMinutes ? "0" : "";
            options.*k.text = platform::getPrivateProfileString(k.section, k.key, fallback, iniPath);
        }
    }
    return options;
}

bool writeWorkstationOptions(const WorkstationOptions& options, const std::string& iniPath)
{
    bool written = true;
    for (const IniKey& k : kIniKeys) {
        const std::string value = k.flag ? flagText(options.*k.flag) : options.*k.text;
        // The write stands before the && so that it still runs after an earlier failure: one bad
        // key does not keep the rest from being written, and the result stays false.
        written = platform::writePrivateProfileString(k.section, k.key, value, iniPath) && written;
    }
    return written;
}

// A blank text is not offered for creation, although no such directory exists.
bool folderNeedsCreating(const std::string& folder)
{
    return !platform::directoryExists(folder) && !platform::trimGbkSpaces(folder).empty();
}

bool createFolderPath(const std::string& folder)
{
    // The folder is a real path; the level-by-level creation splits at "\" ('/' is never a GBK
    // trail byte).
    std::string path = folder;
    for (char& c : path)
        if (c == '/') c = '\\';
    ensureDirectoryPath(path);
    // Success is judged by the folder being there, so a folder that existed already also gives
    // true.
    return platform::directoryExists(folder);
}

// The adjacent literals join into one JSON text. Under "H" each member name is an underscore and
// the option key, and "c" is its caption; settingsOptions reads nothing else from it.
const char* const settingsOptionCatalogue =
    R"js({"n":"","c":"系统设置详情","H":{)js"
    R"js("_9997_01":{"c":"工单登记中维修项目和品牌挂勾","w":10,"t":1,"i":0},)js"
    R"js("_9997_02":{"c":"工单登记中维修项目和类别挂勾","w":10,"t":0,"i":1,ts:""},)js"
    R"js("_9997_04":{"c":"工单登记中受理员不可选择（自动显示操作员工）","w":10,"t":0,"i":3},)js"
    R"js("_9997_05":{"c":"工单登记中日期不可修改（双击后只能生成当前时间）","w":10,"t":1},)js"
    R"js("_9997_06":{"c":"工单登记中显示历史记录时模糊查询","w":10,"t":0,"i":4},)js"
    R"js("_9997_07":{"c":"工单登记必须输入发件日期才能审核","w":10,"t":1},)js"
    R"js("_9997_08":{"c":"派工时显示维修员在修数量","w":10,"t":0,"i":5},)js"
    R"js("_9997_09":{"c":"<收费金额>显示在服务反馈里","w":10,"t":1},)js"
    R"js("_9997_60":{"c":"禁止程序重复运行","w":10,"t":1},)js"
    R"js("_9997_70":{"c":"是否启用检查货品物料专用号是否重复","w":10,"t":1},)js"
    R"js("_9997_11":{"c":"关闭所有提醒功能","w":10,"t":1},)js"
    R"js("_9997_12":{"c":"客户信息不完整是否提示","w":10,"t":1}}})js";

std::vector<SettingsOption> settingsOptions()
{
    JsonObject catalogue;
    initJsonObject(catalogue);
    catalogue.parse(settingsOptionCatalogue);
    std::vector<std::string> members;
    catalogue.getKeys(members, "H");
    std::vector<SettingsOption> options;
    // substr(1) drops the underscore, so "_9997_01" becomes the key "9997_01", while the caption
    // is still looked up under the full member name.
    for (const std::string& m : members) options.push_back({m.substr(1), catalogue.getText("H." + m + ".c")});
    return options;
}

// The order of this list is the order shown in the grid, and a save writes the grid positions back
// to I1.
std::vector<OrderStateRow> loadOrderStates()
{
    std::vector<OrderStateRow> states;
    for (const RecordRow& row : masterTables.listOrderStatuses("order by I1,ID")) {
        OrderStateRow s;
        s.id = row.get("ID");
        s.name = row.get("MC");
        s.description = row.get("BZ");
        s.alarm = row.get("BJSJ");
        s.dateName = row.get("ZHSJ");
        s.app = row.get("APP") == "√" ? "√" : "";
        s.system = row.get("XT") == kTrue;
        const long colour = std::strtol(row.get("YS").c_str(), nullptr, 10);
        // Zero, an empty text and text that is no number all leave the colour at -1, meaning none
        // of its own. orderStateStatement writes that back as 0, so it survives a save and a
        // reload.
        if (colour > 0) s.colour = static_cast<int>(colour);
        states.push_back(std::move(s));
    }
    return states;
}

// An ID that does not start with a number converts to 0 and is left out as well.
bool offeredForSettlement(const OrderStateRow& state)
{
    const long id = std::strtol(state.id.c_str(), nullptr, 10);
    return id > 0 && id != 9 && !state.name.empty();
}

// XT is not among the columns written, so a save cannot turn a state into a system state or back.
std::string orderStateStatement(const OrderStateRow& state, int position)
{
    return "update ztk set MC=" + quoteSql(state.name) + ",YS=" + quoteSql(std::to_string(state.colour > 0 ? state.colour : 0)) +
           ",BJSJ=" + quoteSql(state.alarm) + ",ZHSJ=" + quoteSql(state.dateName) + ",APP=" + quoteSql(state.app) +
           ",BZ=" + quoteSql(state.description) + ",I1=" + quoteSql(std::to_string(position)) +
           " where ID=" + quoteSql(state.id);
}

// Asks the database instead of the row held by the grid, so a mark set since the grid was loaded
// still counts.
std::string orderStateRenameRefusal(const std::string& id)
{
    const RecordRow stored = masterTables.findOrderStatus(" where ID=" + quoteSql(id));
    return stored.get("XT") == kTrue ? kSystemStateText : "";
}

// The state and the orders naming it are changed in one batch. Orders refer to a state by its
// name, not its ID, so without the second statement they would keep a name that no state has.
std::string renameOrderState(const std::string& id, const std::string& oldName, const std::string& newName)
{
    std::vector<std::string> batch{"update ztk set MC=" + quoteSql(newName) + " where ID=" + quoteSql(id)};
    // A blank new name leaves the orders alone; otherwise they would lose their state text.
    if (!platform::trimGbkSpaces(newName).empty())
        batch.push_back("update wxsj set HHZT=" + quoteSql(newName) + " where HHZT=" + quoteSql(oldName) + " and KID='1'");
    // The orders follow the name the grid showed: a state renamed or deleted elsewhere since would
    // take orders of a name it no longer has, or leave its own behind.
    RecordRow listed;
    listed.set("ID", id);
    listed.set("MC", oldName);
    ListedRow shown("ztk", listed, {}, {"MC"}, oldName, "状态");
    // writeShown is given the refusal check and the write as separate callbacks, and the write
    // returns the database error as its text, empty when it worked.
    return writeShown(
        &shown, [&] { return orderStateRenameRefusal(id); },
        [&] {
            dbConnection.executeBatch(batch, Nesting::JoinCaller);
            return dbConnection.getLastError();
        });
}

std::vector<DocumentKindRow> loadDocumentKinds()
{
    std::vector<DocumentKindRow> kinds;
    getCurrentDateTime();  // the examples carry today's date
    for (const RecordRow& row : masterTables.listDocumentKinds(" where (XT= '1' or XT= '1') and KMC <> 'cjjs' order by XT,PX")) {
        DocumentKindRow k;
        k.id = row.get("ID");
        k.prefix = row.get("DM");
        k.name = row.get("MC");
        k.direction = row.get("FX");
        k.example = formatNumberPattern(row.get("BMFS"), k.prefix, 0);
        k.enabled = row.get("XS") == kTrue;
        kinds.push_back(std::move(k));
    }
    return kinds;
}

// An empty statement stands for "nothing to write", so the caller must test for it before adding
// it to a batch.
std::string documentKindStatement(const std::string& id, int position, bool enabled)
{
    if (id == "8") return {};
    return "update klb set PX =" + quoteSql(std::to_string(position)) + ",XS = " + quoteSql(flagText(enabled)) +
           " where ID =" + quoteSql(id);
}

namespace {

// The company settings the window shows and so may change; the others (the cloud SMS account among
// them) belong to other windows.
const char* const kWindowSettingKeys[] = {
    "单位名称", "地址", "负责人", "电话", "传真号码", "单位性质", "系统备份目录", "服务条款", "机号查询天数", "回访超期时限",
    "登录框关闭下拉", "录客户姓名不弹出下拉", "页显示数", "字号", "厂家结算时工单状态转换", "工资核算参照日期", "考勤员工不可选",
    "工资结算日", "日志清理时间", "重单判断条件", "重单处理",
};

bool optionShownOn(const SettingsSave& save, const std::string& key) { return save.shown.getByName(key) == kTrue; }

// Returns a pointer into the vector, valid only while that vector lives unchanged; null means no
// row has the ID.
template <typename Row>
const Row* findById(const std::vector<Row>& rows, const std::string& id)
{
    for (const Row& row : rows)
        if (row.id == id) return &row;
    return nullptr;
}

// The state as stored now with what the window changed in it.
OrderStateRow stateChangedOver(const OrderStateRow& typed, const OrderStateRow* shown, const OrderStateRow& storedNow)
{
    if (!shown) return typed;
    OrderStateRow state = storedNow;
    if (typed.name != shown->name) state.name = typed.name;
    if (typed.description != shown->description) state.description = typed.description;
    if (typed.alarm != shown->alarm) state.alarm = typed.alarm;
    if (typed.dateName != shown->dateName) state.dateName = typed.dateName;
    if (typed.app != shown->app) state.app = typed.app;
    if (typed.colour != shown->colour) state.colour = typed.colour;
    return state;
}

}  // namespace

// Two saves with equal texts hold the same window values. States and kinds are added in grid
// order, so moving a row counts as a change too.
std::string settingsContent(const SettingsSave& save)
{
    std::string content;
    const auto add = [&content](std::string_view value) {
        // The length first: no value can pass for the end of the one before.
        content += std::to_string(value.size()) + ':';
        content += value;
    };
    for (const char* key : kWindowSettingKeys) add(save.settings.getByName(key));
    for (const OrderStateRow& state : save.states)
        for (const std::string& value : {state.id, state.name, state.description, state.alarm, state.dateName, state.app,
                                         std::to_string(state.colour)})
            add(value);
    for (const auto& [id, enabled] : save.kinds) add(id + (enabled ? "+" : "-"));
    for (const auto& [option, on] : save.options) add(option.key + (on ? "+" : "-"));
    const WorkstationOptions& o = save.workstation;
    for (const std::string& value : {o.lineCount, o.lineType, o.recordingFolder, o.idleMinutes}) add(value);
    for (const bool flag : {o.callerIdBox, o.recording, o.smallPopup, o.sms, o.orderMoveByTable, o.checkDatabase, o.modalOrderWindow})
        add(flag ? "1" : "0");
    return content;
}

// Starts from the stored settings, so a key this window left alone keeps what another workstation
// wrote. If 20 was shown and is still 20 here but 50 is stored, 50 stays.
SystemSettings changedOver(const SettingsSave& save, const SystemSettings& storedNow)
{
    SystemSettings settings = storedNow;
    for (const char* key : kWindowSettingKeys) {
        const std::string value = save.settings.getByName(key);
        if (value != save.shown.getByName(key)) settings.setByName(key, value);
    }
    for (const auto& [option, on] : save.options)
        if (on != optionShownOn(save, option.key)) settings.setByName(option.key, flagText(on));
    return settings;
}

StoredSettings readStoredSettings() { return {masterTables.loadSystemInfo(), loadOrderStates(), loadDocumentKinds()}; }

// Reports only the listed settings and the state columns. Yes/no values need no check: if both
// sides differ from what was shown, they are equal to each other.
std::vector<std::string> changedHereAndElsewhere(const SettingsSave& save, const StoredSettings& storedNow)
{
    // A value both workstations changed, to different values: this window's would undo the other's.
    const auto both = [](const auto& typed, const auto& shown, const auto& stored) {
        return typed != shown && stored != shown && stored != typed;
    };
    std::vector<std::string> names;
    for (const char* key : kWindowSettingKeys)
        if (both(save.settings.getByName(key), save.shown.getByName(key), storedNow.settings.getByName(key))) names.push_back(key);
    for (const OrderStateRow& typed : save.states) {
        const OrderStateRow* shown = findById(save.shownStates, typed.id);
        const OrderStateRow* stored = findById(storedNow.states, typed.id);
        // A state deleted elsewhere has no stored value to compare; settingsBatch leaves it out as
        // well.
        if (!shown || !stored) continue;
        if (both(typed.name, shown->name, stored->name) || both(typed.description, shown->description, stored->description) ||
            both(typed.alarm, shown->alarm, stored->alarm) || both(typed.dateName, shown->dateName, stored->dateName) ||
            both(typed.app, shown->app, stored->app) || both(typed.colour, shown->colour, stored->colour))
            names.push_back("状态【" + shown->name + "】");
    }
    return names;
}

// Only builds the statements and runs nothing. storedNow must be read under the same write lock
// that the batch runs under, or the merged values could already be out of date.
std::vector<std::string> settingsBatch(const SettingsSave& save, const StoredSettings& storedNow)
{
    std::vector<std::string> batch;
    batch.push_back("update sysinfo set SZ =" + quoteSql(masterTables.systemInfoToJson(changedOver(save, storedNow.settings))) +
                    " where ID ='1'");
    for (std::size_t r = 0; r < save.states.size(); ++r) {
        const OrderStateRow& typed = save.states[r];
        // A state deleted elsewhere is skipped and not brought back. Positions come from the grid
        // row, so if the second of three is gone the others still get 1 and 3.
        if (const OrderStateRow* stored = findById(storedNow.states, typed.id))
            batch.push_back(orderStateStatement(stateChangedOver(typed, findById(save.shownStates, typed.id), *stored),
                                                static_cast<int>(r) + 1));
    }
    for (std::size_t r = 0; r < save.kinds.size(); ++r) {
        const auto& [id, enabled] = save.kinds[r];
        const DocumentKindRow* stored = findById(storedNow.kinds, id);
        if (!stored) continue;
        const DocumentKindRow* shown = findById(save.shownKinds, id);
        // The typed mark wins when it was changed here or the kind was never shown; otherwise the
        // stored mark is written back, keeping a change made elsewhere.
        const bool on = !shown || enabled != shown->enabled ? enabled : stored->enabled;
        std::string statement = documentKindStatement(id, static_cast<int>(r) + 1, on);
        if (!statement.empty()) batch.push_back(std::move(statement));
    }
    for (const auto& [option, on] : save.options) {
        const std::string key = quoteSql(option.key), value = quoteSql(flagText(on));
        // An option left alone is not updated, so a change from another workstation stays. The
        // insert below is added either way, but does nothing where the row exists.
        if (on != optionShownOn(save, option.key)) batch.push_back("update sysinfo set SZ=" + value + " where BH =" + key);
        // A row lost from the database comes back, so that the option is stored at all.
        batch.push_back("insert into sysinfo (BH,MC,SZ) select " + key + "," + quoteSql(option.caption) + "," + value +
                        " where not exists (select ID from sysinfo where BH =" + key + ")");
    }
    return batch;
}

// Each early return inside the lock passes its text out, and a non-empty text ends the save before
// the ini file or the shared settings are touched.
std::string saveSettings(const SettingsSave& save, const std::string& iniPath)
{
    SystemSettings saved;
    const std::string error = runUnderWriteLock([&]() -> std::string {
        const StoredSettings storedNow = readStoredSettings();
        // Checked before comparing: values from a failed read could look like changes made
        // elsewhere, or be merged and written back.
        if (std::string failed = dbConnection.getLastError(); !failed.empty()) return failed;
        if (const std::vector<std::string> names = changedHereAndElsewhere(save, storedNow); !names.empty()) {
            std::string list;
            for (const std::string& name : names) list += (list.empty() ? "" : "、") + name;
            return "以下设置在本窗口打开后已被其他工作站修改：" + list +
                   "。\r\n本次没有写入任何数据，屏幕上录入的内容仍然保留。请关闭本窗口，重新打开后再修改。";
        }
        dbConnection.executeBatch(settingsBatch(save, storedNow));
        if (std::string failed = dbConnection.getLastError(); !failed.empty()) return failed;
        // Built from the same storedNow as the batch, so the settings in memory match what was
        // written, including values taken over from other workstations.
        saved = changedOver(save, storedNow.settings);
        return std::string();
    });
    if (!error.empty()) return error;
    writeWorkstationOptions(save.workstation, iniPath);
    // Replaced only here, after the batch has succeeded, so the rest of the program does not see
    // settings that were refused or failed.
    systemSettings = saved;
    return {};
}
