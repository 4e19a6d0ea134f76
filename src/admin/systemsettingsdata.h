#pragma once
// The system settings without a window: the pages and list entries of the settings window, the
// workstation options of sys.ini, the option catalogue, the order states with their immediate
// rename, the document kinds, and the one save that writes everything held in the database in a
// single batch. sys.ini and the settings in memory change only once that batch has committed.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/systemsettings.h"

// Pages of the settings window, by index.
enum SettingsPage {
    kCompanyPage = 0, kBasicPage, kServicePage, kOtherPage, kCallerPage, kStatesPage, kTermsPage, kKindsPage,
    kOptionsPage
};
extern const std::vector<std::string> settingsPageNames;

// An entry of a list box: its text and item value.
struct SettingsListEntry {
    std::string text;
    int value = 0;
};
extern const std::vector<SettingsListEntry> lineTypeEntries;   // 设备类型
extern const std::vector<SettingsListEntry> lineCountEntries;  // 线路数
extern const std::vector<SettingsListEntry> logKeepEntries;    // 日志保留, months
extern const std::vector<std::string> duplicateRuleEntries;
extern const std::vector<std::string> duplicateActionEntries;
extern const std::vector<std::string> fontSizeEntries;
// A blank, then "1" to "27".
std::vector<std::string> payrollDayEntries();
// The six work-order dates a state's 转换时间 offers.
extern const std::vector<std::string> stateDateNames;

// The entry whose item value, as decimal text, is the text; -1 when none is.
int entryIndexByValueText(const std::vector<SettingsListEntry>& entries, const std::string& text);
// The first entry that begins with the text, ASCII letters compared without case; -1 when none
// does. An empty text is matched by the first entry.
int entryIndexByPrefix(const std::vector<std::string>& entries, const std::string& text);

// The payroll reference date: the radio boxes 接件日期 (0), 完工日期 (1), 发件日期 (2), 审核日期
// (3) to and from the stored "1", "", "2", "3".
int payrollReferenceRadio(const std::string& stored);
std::string payrollReferenceText(int radio);

// 每页显示数: a typed number above 0 and not above 1000 (fractions pass); when accepted the text
// becomes its plain form ("1,000" is 1000).
bool pageSizeAccepted(std::string& text);
// 机号查询天数, 回访超期时限 and the idle minutes before the lock: whole counts, never below 0, read as
// every typed number is. "" when fit (text then its plain form, "1,000" 1000), else the refusal
// naming the field.
std::string readSettingsCount(std::string_view field, std::string& text);
inline constexpr const char* kPageSizeRangeText = "只能设置  1-1000之间的数！";

// The per-workstation options kept in sys.ini. Lists hold the stored text of the item value.
struct WorkstationOptions {
    bool callerIdBox = false;
    std::string lineCount;
    std::string lineType;
    bool recording = false;
    std::string recordingFolder;
    bool smallPopup = false;
    bool sms = false;
    bool orderMoveByTable = false;
    bool checkDatabase = false;
    std::string idleMinutes = "0";
    bool modalOrderWindow = false;
};
WorkstationOptions readWorkstationOptions(const std::string& iniPath);
// The eleven keys, in the save's order; false when a write failed.
bool writeWorkstationOptions(const WorkstationOptions& options, const std::string& iniPath);

// Folders as the window shows and stores them: real paths. A folder is offered for creation when
// its text is not blank and no folder of that name exists.
bool folderNeedsCreating(const std::string& folder);
// Makes every missing level; true when the folder exists afterwards.
bool createFolderPath(const std::string& folder);

// The option catalogue: the key (9997_nn) and caption of every option, in display order.
struct SettingsOption {
    std::string key;
    std::string caption;
};
extern const char* const settingsOptionCatalogue;
std::vector<SettingsOption> settingsOptions();

// One order state (ztk) as the states page shows it; colour -1 when it has none of its own.
struct OrderStateRow {
    std::string id;
    std::string name;
    std::string description;
    std::string alarm;
    std::string dateName;
    std::string app;
    int colour = -1;
    bool system = false;
};
// The states in their order ("order by I1,ID").
std::vector<OrderStateRow> loadOrderStates();
// Offered in the settlement-state list: an ID above 0 other than 9, and a name.
bool offeredForSettlement(const OrderStateRow& state);
// The statement that writes the state at its position (from 1); a state without a colour of its
// own stores 0.
std::string orderStateStatement(const OrderStateRow& state, int position);

inline constexpr const char* kSystemStateText = "此状态名称系统专用，不能修改，删除！";
inline constexpr const char* kRenameQuestion = "确定要修改状态名称吗？\r\n\r\n  如果维修工单上有此状态名称也将会被修改！";
// The refusal of renaming the state as it is stored now; "" when it may be renamed.
std::string orderStateRenameRefusal(const std::string& id);
// Renames the state at once, and the repair orders in its old state with it unless the new name
// is blank, under the write lock while the state is stored under oldName as the grid showed it.
// "" when done, else the refusal naming it (renamed or deleted elsewhere, a system state) or the
// failure text (nothing changed then).
std::string renameOrderState(const std::string& id, const std::string& oldName, const std::string& newName);

// One document kind of the kinds page.
struct DocumentKindRow {
    std::string id;
    std::string prefix;
    std::string name;
    std::string direction;
    std::string example;
    bool enabled = false;
};
std::vector<DocumentKindRow> loadDocumentKinds();
// The statement that writes the kind's position and enabling; "" for the kind 8, never written.
std::string documentKindStatement(const std::string& id, int position, bool enabled);

// Everything the window's OK writes, with what the window showed when it opened.
struct SettingsSave {
    SystemSettings settings;                             // the settings with the window's values
    SystemSettings shown;                                // the settings as the window showed them
    std::vector<OrderStateRow> states;                   // in the grid's order
    std::vector<OrderStateRow> shownStates;              // as loaded
    std::vector<std::pair<std::string, bool>> kinds;     // ID and 启用, in the grid's order
    std::vector<DocumentKindRow> shownKinds;             // as loaded
    std::vector<std::pair<SettingsOption, bool>> options;
    WorkstationOptions workstation;
};
// All the window's values of a save as one text, to tell whether the operator changed any.
std::string settingsContent(const SettingsSave& save);
// What is stored when the save writes: another workstation may have changed it since the window
// opened. The save writes what the window changed over it, and keeps the rest.
struct StoredSettings {
    SystemSettings settings;
    std::vector<OrderStateRow> states;
    std::vector<DocumentKindRow> kinds;
};
StoredSettings readStoredSettings();
// The settings stored now with the keys the window changed (its values unlike those it showed),
// options included.
SystemSettings changedOver(const SettingsSave& save, const SystemSettings& storedNow);
// The statements of the one batch: the company settings (changedOver those stored now); every
// state and kind still stored, at its position in the grid, with the columns the window changed
// and the others as stored now; every option changed (a missing option row is inserted).
std::vector<std::string> settingsBatch(const SettingsSave& save, const StoredSettings& storedNow);
// The captions of the values this window and another workstation both changed since it opened, to
// different values; the save refuses them whole.
std::vector<std::string> changedHereAndElsewhere(const SettingsSave& save, const StoredSettings& storedNow);
// Under the write lock reads what is stored and runs the batch built over it; once it has
// committed writes sys.ini and puts the settings into systemSettings. "" when saved, else the
// failure text (or the values changed here and elsewhere), and nothing has changed.
std::string saveSettings(const SettingsSave& save, const std::string& iniPath);
