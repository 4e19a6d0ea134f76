/*
 * Takes the rows of a sheet, read through ADO, into one of the program's tables. A catalogue of
 * the table's fields serves the pairing with sheet columns; importRows then reads the whole sheet,
 * checks the paired cells and turns each good row into the start of an insert term. One bad cell
 * stops the whole import. After that the write lock is taken, codes and numbers are counted on
 * from the stored ones, and all rows go in as one batch. A note on disk lasts through the write,
 * so that the next start can tell of an import cut short.
 */
#include "admin/importrows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/ado.h"
#include "common/dates.h"
#include "common/layouts/kinddefinitions.h"
#include "common/layouts/layoutdefaults.h"
#include "common/numbering.h"
#include "data/batchexecutor.h"
#include "data/dbconnection.h"
#include "data/generictables.h"
#include "data/sqltext.h"
#include "data/storedvalueguard.h"
#include "data/tablepatterns.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/gbktext.h"
#include "platform/inputbound.h"
#include "platform/json/jsonobject.h"
#include "platform/messageanswers.h"
#include "platform/typedinput.h"
#include "platform/worknote.h"

namespace {

// Fields the importer fills itself, or that no sheet should set.
const std::vector<std::string>& importRemovedKeys(const std::string& table)
{
    // BH stands in every list because the import makes that code for each row itself. A table not
    // named below falls back to BH alone.
    static const std::vector<std::string> workOrders = {"BH",   "YGID",  "QJRQ", "SYPJ",  "CLF", "QTF",
                                                        "HJFXX", "JDRQ", "JDYID", "PDRQ", "PDBMID", "TPSL",
                                                        "FDXCS", "DYCS", "YHJE", "FPKFID"};
    static const std::vector<std::string> goods = {"BH", "PPID", "LBID", "PJFL"};
    static const std::vector<std::string> partners = {"BH", "DJLX"};
    static const std::vector<std::string> codeOnly = {"BH"};
    if (table == "wxsj") return workOrders;
    if (table == "pjsj") return goods;
    if (table == "khsj") return partners;
    return codeOnly;
}

// A key enters the insert statement as a column name: only a plain name can.
bool importKeyIsName(const std::string& key)
{
    if (key.empty()) return false;
    for (char c : key)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

constexpr double kImportTolerance = 0.0000001;
constexpr int kImportIconError = 16;

// Shows the failure once the write lock is gone; always Failed.
ImportOutcome importFailed(const std::string& text, int type = 0, const std::string& title = std::string())
{
    showMessageBox(text, type, title);
    return ImportOutcome::Failed;
}

// What a paired column's cells must hold before any row is written.
struct ImportColumnRule {
    bool number = false;
    bool whole = false;
    bool required = false;
    // CHAR(n): the most bytes of GBK text the column keeps; 0 for no limit.
    int width = 0;
};

// How a row's cells become the start of its term: the paired columns' values checked and quoted,
// with the work orders' state and intake date put right first.
struct ImportRowRules {
    // The places of the paired state and date columns; npos, when they are not paired, equals no
    // index, so the tests on each cell simply fail.
    std::size_t stateAt = std::string::npos;
    std::size_t dateAt = std::string::npos;
    std::string states;  // ",state1,state2,"
    std::string chosenState;
    std::string now;
    std::vector<ImportColumnRule> columns;
};

// The bad cells of a sheet: the first ones named, all of them counted.
struct ImportFaults {
    std::string listed;
    int count = 0;
    void add(int row, const ImportColumn& column, const std::string& why)
    {
        if (++count > kImportFaultsListed) return;
        listed += "\r\n第" + std::to_string(row) + "行 " + importColumnLetters(column.sheetColumn) + "列(" +
                  (column.caption.empty() ? column.key : column.caption) + ")：" + why;
    }
    std::string text() const
    {
        std::string out = "导入文件中有" + std::to_string(count) + "处错误，没有导入任何数据，请改正后再导入：" + listed;
        if (count > kImportFaultsListed) out += "\r\n……另有" + std::to_string(count - kImportFaultsListed) + "处错误没有列出。";
        return out;
    }
};

// The table's column names with their declared types, upper case.
std::vector<std::pair<std::string, std::string>> importColumnTypes(const std::string& table)
{
    std::vector<std::pair<std::string, std::string>> types;
    for (const RecordRow& row : genericTables.queryList("select name, type from pragma_table_info(" + quoteSql(table) + ")")) {
        std::string type = row.get("type");
        for (char& c : type)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        types.emplace_back(row.get("name"), type);
    }
    return types;
}

// Number columns take numbers; the name of a master record must be there.
std::vector<ImportColumnRule> importColumnRules(const ImportRequest& request, bool workOrders)
{
    const auto types = importColumnTypes(request.table);
    std::vector<ImportColumnRule> rules;
    for (const ImportColumn& column : request.columns) {
        // For work orders DWID is written to KHXM, so the rule has to come from KHXM. The same
        // exchange is made when the insert's column list is built.
        const std::string name = workOrders && column.key == "DWID" ? std::string("KHXM") : column.key;
        ImportColumnRule rule;
        for (const auto& [columnName, type] : types) {
            if (!platform::equalsIgnoreCaseGbk(columnName, name)) continue;
            // The declared type is searched for parts of its name: "BIGINT" is whole, "DOUBLE" or
            // "DECIMAL(10,2)" is a number with a fraction allowed, "VARCHAR(20)" stays text. A
            // column not found in the table stays text too.
            rule.whole = type.find("INT") != std::string::npos;
            rule.number = rule.whole || type.find("DOUB") != std::string::npos || type.find("REAL") != std::string::npos ||
                          type.find("FLOA") != std::string::npos || type.find("NUM") != std::string::npos ||
                          type.find("DEC") != std::string::npos;
        }
        rule.required = !workOrders && column.key == "MC";
        // Told here with the row and the column's caption: the save seam behind names only the table's column.
        if (!rule.number) rule.width = storedColumnRule(request.table, name).width;
        rules.push_back(rule);
    }
    return rules;
}

}  // namespace

const std::vector<ImportTarget>& importTargets()
{
    static const std::vector<ImportTarget> targets = {
        {"wxsj", "维修工单", "导入维修服务工单"},
        {"pjsj", "货品物料", "导入货品、配件、等基础数据"},
        {"wxxm", "维修项目", "导入故障说明、维修措施等"},
        {"khsj", "往来单位", "导入客户，供货商，厂家、商家等"},
        {"fwxm", "服务项目", "导入服务项目"},
        {"dqxh", "型号", "导入型号"},
    };
    return targets;
}

// The width doubles as the mark of pairing: -1 is paired, 0 or more can be chosen. The small
// tolerance keeps a width of 0 on the offered side.
bool ImportCatalogue::offered(int number) const { return isField(number) && field(number).width >= -kImportTolerance; }

void ImportCatalogue::markPaired(int number)
{
    if (isField(number)) fields_[number - 1].width = -1;
}

// A freed field gets width 80 whatever it had before; field numbers start at 1, hence the - 1.
void ImportCatalogue::markFree(int number)
{
    if (isField(number)) fields_[number - 1].width = 80;
}

// Work orders take their fields from part "H" of the search layout, the other tables from
// masterFieldSet. If the source is empty or cannot be parsed, the catalogue comes back empty.
ImportCatalogue buildImportCatalogue(const std::string& table)
{
    std::string source;
    if (table == "wxsj") {
        JsonObject layout;
        if (layout.parse(loadLayoutSetting("rp_search_setting"))) source = layout.getJson("H");
    } else {
        source = masterFieldSet(table);
    }
    ImportCatalogue catalogue;
    JsonObject fields;
    if (source.empty() || !fields.parse(source)) return catalogue;
    std::vector<std::string> keys;
    fields.getKeys(keys);
    const std::vector<std::string>& removed = importRemovedKeys(table);
    for (const std::string& key : keys) {
        if (!importKeyIsName(key) || std::find(removed.begin(), removed.end(), key) != removed.end()) continue;
        catalogue.add({key, fields.getText(key + ".c"), fields.getNumber(key + ".w")});
    }
    return catalogue;
}

// Each code is the ID padded to eight digits with "#" after it, put in front of those before it: 3
// and 12 give "00000012#00000003#".
std::string importCategoryCodes(const std::vector<int>& categories)
{
    std::string codes;
    for (int id : categories) {
        char code[16];
        std::snprintf(code, sizeof code, "%08d#", id);
        codes.insert(0, code);
    }
    return codes;
}

// Reads the text from left to right and accepts it when nothing is left over. "-3.5", ".5", "5."
// and "1e3" pass as numbers; "1,000" and "1e" do not, nor "." for want of a digit. With whole set,
// a point or an exponent is refused, so "3.0" fails.
bool isImportNumber(const std::string& text, bool whole)
{
    const std::string t = platform::trimBlanks(text);
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        if (whole) return false;
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return false;
    if (!whole && i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        const std::size_t start = j;
        while (j < t.size() && t[j] >= '0' && t[j] <= '9') ++j;
        if (j == start) return false;
        i = j;
    }
    return i == t.size();
}

std::string importColumnLetters(int column)
{
    std::string letters;
    // Letters count from A with no zero, so 1 is taken off before each division. Column 26 starts
    // with n = 27: the remainder gives A, n becomes 1 and gives A again, so "AA"; column 25 is
    // "Z".
    for (int n = column + 1; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

// Builds the code from the table's last one: its part before the closing digits is kept and the
// digits are replaced by n + 1, padded to the old width. "PJ-0007" with n = 41 gives "PJ-0042".
// The number comes from n, not from the old code, and the cache saves the query for the following
// rows.
std::string nextImportCode(const std::string& table, std::string& cache, long long n, const std::string& prefix)
{
    if (cache.empty()) cache = genericTables.lastCode(table);
    // With no code stored the first is prefix + "-0001" whatever n is, and it becomes the model
    // for the next rows.
    if (cache.empty()) {
        cache = prefix + "-0001";
        return cache;
    }
    std::size_t digits = cache.size();
    while (digits > 0 && cache[digits - 1] >= '0' && cache[digits - 1] <= '9') --digits;
    const std::string number = std::to_string(n + 1);
    const std::size_t width = std::max(cache.size() - digits, number.size());
    const std::string padded = "0000000000" + number;
    return cache.substr(0, digits) + padded.substr(padded.size() - std::min(width, padded.size()));
}

namespace {

// The rows after the header, each as its paired values quoted and joined by ",".
bool readImportSheet(const ImportRequest& request, const ImportRowRules& rules, const ImportProgress& progress,
                     std::vector<std::string>& terms, ImportFaults& faults)
{
    // The result is false once a message about the file has been shown. Bad cells do not make it
    // false: they are gathered in faults for the caller to judge.
    AdoConnection connection;
    connection.setConnectionString(request.connectionText);
    if (!connection.open()) {
        importFailed("连接到数据源失败。", kImportIconError, "提示");
        return false;
    }
    AdoRecordset records;
    records.setActiveConnection(connection.getComObject());
    if (!records.openWith(request.query, nullptr)) {
        const std::string why = connection.lastError();
        importFailed(!platform::isTooLargeMessage(why) ? "打开记录集失败。" + std::to_string(records.getStatus()) : why, kImportIconError, "提示");
        connection.close();
        return false;
    }
    // The open record set knows its count: no second reading of the sheet to count it.
    const int maximum = std::max(0, records.getRecordCount());
    // Records are counted from 1 with the header rows among them, so the row number in a fault
    // includes the header. With headerRow 1 the first record to be imported is number 2.
    for (int number = 1; !records.isEof(); ++number) {
        if (number > request.headerRow) {
            std::vector<std::string> values, outside;
            bool blank = true;
            for (const ImportColumn& column : request.columns) {
                values.push_back(records.getValueTextAt(column.sheetColumn));
                outside.push_back(records.getOutsideGbkAt(column.sheetColumn));
                // The paired cells alone decide: a row with text just in other columns counts as
                // blank.
                blank = blank && platform::trimBlanks(values.back()).empty();
            }
            // A row left empty between the rows holds nothing to import.
            if (!blank) {
                std::string term;
                // The count before the row's checks tells afterwards whether this row added a
                // fault; if so its term is dropped, while reading goes on to collect the faults of
                // later rows.
                const int before = faults.count;
                for (std::size_t i = 0; i < request.columns.size(); ++i) {
                    std::string& value = values[i];
                    const ImportColumnRule& rule = rules.columns[i];
                    if (!outside[i].empty()) faults.add(number, request.columns[i], platform::outsideGbkProblem(outside[i]));
                    if (rule.required && platform::trimBlanks(value).empty()) faults.add(number, request.columns[i], "不能为空");
                    if (const std::string tooLong = platform::widthProblem(value, rule.width); !tooLong.empty())
                        faults.add(number, request.columns[i], tooLong);
                    // A blank cell in a number column is no fault and is kept as it stands.
                    // Otherwise the trimmed text is stored, so " 12 " goes in as "12".
                    if (rule.number && !platform::trimBlanks(value).empty()) {
                        if (isImportNumber(value, rule.whole))
                            value = platform::trimBlanks(value);
                        else
                            faults.add(number, request.columns[i], "“" + value + "”不是" + (rule.whole ? "整数" : "数字"));
                    }
                    // The commas on both sides make this a test of whole names: with ",待修中," in
                    // the list, "待修" is not found and the chosen state takes its place.
                    if (i == rules.stateAt && rules.states.find("," + value + ",") == std::string::npos) value = rules.chosenState;
                    if (i == rules.dateAt && platform::isEmptyDate(platform::textToDateTime(value))) value = rules.now;
                    if (i > 0) term += ',';
                    term += quoteSql(value);
                }
                if (faults.count == before) terms.push_back(std::move(term));
            }
        }
        records.moveNext();
        if (progress) progress(number, maximum);
    }
    records.close();
    connection.close();
    return true;
}

// What every row of the target adds after the paired columns.
struct ImportTail {
    // Holds more names than fixedValues: BH, and for work orders NO after it, come first and get
    // their values row by row.
    std::vector<std::string> columns;
    std::vector<std::string> fixedValues;  // after the per-row code (and number) values
};

bool pairedWith(const ImportRequest& request, const char* key)
{
    return std::any_of(request.columns.begin(), request.columns.end(), [key](const ImportColumn& c) { return c.key == key; });
}

std::string importNotePath() { return platform::toNativePath(platform::runFolder() + "\\" + kImportNoteName); }

}  // namespace

std::string unfinishedImportText()
{
    // The five fields are those written by importRows, in its order: start time, table, row count,
    // highest number before and first code. A shorter note tells nothing and is passed over.
    const auto note = platform::takeNoteLeftBehind(importNotePath());
    if (!note || note->size() < 5) return {};
    const std::string& table = (*note)[1];
    // Only a table the wizard imports into is read.
    std::string caption;
    for (const ImportTarget& target : importTargets())
        if (table == target.table) caption = target.caption;
    if (caption.empty()) return {};
    // Killed after its commit, before the note went: its first row is there, and the import was done.
    QuietReads quiet;
    // The table name can be joined in here since it matched one of the targets, and the stored
    // number passes through atoll, so it enters as a number.
    const RecordRow done = genericTables.queryFirst("select count(*) as n from " + table + " where ID > " +
                                                    std::to_string(std::atoll((*note)[3].c_str())) + " and BH = " + quoteSql((*note)[4]));
    // A read that fails leaves open whether the rows are there, so then too nothing is said.
    if (!quiet.failure().empty() || done.get("n") != "0") return {};
    return "上次的导入（" + (*note)[0] + "开始，" + (*note)[2] + "条" + caption +
           "）没有完成：程序在导入中被结束（关闭、断电），一条也没有导入，数据没有改变。如仍需导入，请重新导入。";
}

// Everything that can refuse the import without the write lock comes first: settings, pairing,
// column rules and the whole sheet. Failures under the lock are carried in a string and shown
// after the block has ended, so no open message box holds the lock.
ImportOutcome importRows(const ImportRequest& request, const ImportProgress& progress)
{
    const std::string& table = request.table;
    const bool workOrders = table == "wxsj";

    ImportRowRules rules;
    {
        QuietReads quiet;
        const RecordList rows = genericTables.queryList(" select * from ztk where MC <>''");
        if (!quiet.failure().empty()) return importFailed(quiet.failure());
        for (const RecordRow& row : rows) rules.states += "," + row.get("MC");
        if (!rules.states.empty()) rules.states += ",";
    }

    std::string brand, category, categoryCodes;
    if (request.treeVisible) {
        // These two tables take one brand and one category, so with several ticks under the same
        // root the last one counts.
        if (table == "wxxm" || table == "dqxh") {
            for (const ImportTreeTick& tick : request.ticks) {
                if (tick.rootCaption == "厂家品牌") brand = std::to_string(tick.value);
                if (tick.rootCaption == "电器类别") category = std::to_string(tick.value);
            }
        } else {
            // The roots stand for all categories; only a category of the table has a code.
            std::vector<int> ticked;
            for (const ImportTreeTick& tick : request.ticks)
                if (!tick.rootCaption.empty() && tick.value > 0) ticked.push_back(tick.value);
            if (ticked.empty()) return ImportOutcome::NoCategory;
            categoryCodes = importCategoryCodes(ticked);
        }
    }

    if (request.columns.empty()) return importFailed("您还没有选择配对项目");
    std::string columns;
    for (const ImportColumn& column : request.columns) columns += "," + (workOrders && column.key == "DWID" ? std::string("KHXM") : column.key);

    // The clock is read once, so that the dates written and the numbering period agree even if the
    // import runs past midnight.
    const platform::DateTime started = getCurrentDateTime();
    const std::string now = formatDate(started, 2);
    if (workOrders) {
        for (std::size_t i = 0; i < request.columns.size(); ++i) {
            if (request.columns[i].key == "HHZT") rules.stateAt = i;
            if (request.columns[i].key == "RQ") rules.dateAt = i;
        }
        rules.chosenState = request.categoryText;
        rules.now = now;
    }
    {
        QuietReads quiet;
        rules.columns = importColumnRules(request, workOrders);
        if (!quiet.failure().empty()) return importFailed(quiet.failure());
    }
    // The rule for an empty name looks at cells of a paired MC column; if MC is not paired no cell
    // is checked, so it has to be stopped here.
    if (!workOrders && !pairedWith(request, "MC")) {
        const ImportCatalogue catalogue = buildImportCatalogue(table);
        std::string caption = "名称";
        for (int f = 1; f <= catalogue.count(); ++f)
            if (catalogue.field(f).key == "MC") caption = catalogue.field(f).caption;
        return importFailed("没有为“" + caption + "”配对Excel列：没有名称的记录不能导入，没有导入任何数据。");
    }
    std::vector<std::string> terms;
    ImportFaults faults;
    if (!readImportSheet(request, rules, progress, terms, faults)) return ImportOutcome::Failed;
    if (faults.count > 0) return importFailed(faults.text());
    if (terms.empty()) return importFailed(kImportNothingText);

    // The target's own columns.
    ImportTail tail;
    // True gives "假" and false "真", so with categoryPosition 0 CJBZ is "假" and KFBZ "真", and with
    // 1 the other way round.
    const auto yesNo = [](bool no) { return std::string(no ? "假" : "真"); };
    if (workOrders) {
        tail.columns = {"BH", "NO", "KID", "ZH"};
        tail.fixedValues = {"1", std::to_string(request.orderClass)};
        // Column and value are added in pairs, since fixedValues must follow tail.columns in
        // order. A paired column has its value from the sheet already.
        if (!pairedWith(request, "HHZT")) tail.columns.push_back("HHZT"), tail.fixedValues.push_back(request.categoryText);
        if (!pairedWith(request, "RQ")) tail.columns.push_back("RQ"), tail.fixedValues.push_back(now);
        if (!pairedWith(request, "ZDRQ")) tail.columns.push_back("ZDRQ"), tail.fixedValues.push_back(now);
        tail.columns.insert(tail.columns.end(), {"BY1", "BY2"});
        tail.fixedValues.insert(tail.fixedValues.end(), {"F", "F"});
    } else if (table == "pjsj") {
        tail.columns = {"BH", "LBBM", "XS", "PJFL"};
        tail.fixedValues = {categoryCodes, "假", std::to_string(request.categoryData)};
    } else if (table == "wxxm") {
        tail.columns = {"BH", "PPID", "LBID", "LBBM"};
        tail.fixedValues = {brand, category, std::to_string(request.categoryData)};
    } else if (table == "khsj") {
        tail.columns = {"BH", "CJBZ", "KFBZ", "XS", "LBBM"};
        tail.fixedValues = {yesNo(request.categoryPosition == 0), yesNo(request.categoryPosition == 1), "假", categoryCodes};
    } else {
        tail.columns = {"BH", "PPID", "LBID"};
        tail.fixedValues = {brand, category};
    }
    for (const std::string& column : tail.columns) columns += "," + column;
    const std::string head = "insert into " + table + " (" + columns.substr(1) + ") values (";

    std::string fixedTerms;
    for (const std::string& value : tail.fixedValues) fixedTerms += "," + quoteSql(value);

    // Codes and numbers continue from what is stored, so they are read under the write lock with
    // the batch that uses them. The rows go in as multi-row inserts, which the engine compiles in
    // a fraction of the time a chain of "union all select" takes; the batch keeps them all or none.
    std::string failure;
    // Declared outside the block, so it is still there when the transaction ends and goes after
    // it.
    platform::WorkNote note(importNotePath());
    {
        WriteTransaction transaction;
        QuietReads quiet;
        failure = transaction.error();
        long long n = 0;
        std::string pattern, prefix;
        if (failure.empty()) {
            const RecordRow highest = genericTables.queryFirst(" select max(ID) as max from " + table);
            const RecordRow kind = genericTables.queryFirst(" select * from klb where KMC =" + quoteSql(table));
            n = static_cast<long long>(readNumber(highest.view("max")));
            pattern = kind.get("BMFS");
            prefix = kind.get("DM");
            if (workOrders && quiet.failure().empty()) {
                // A saved order counts its number within the kind's period; imported orders join that count.
                const platform::DateTimeParts today = platform::splitDateTime(started);
                const RecordRow last = genericTables.queryFirst(
                    "select max(NO) as NO from wxsj where KID ='1'" +
                    numberingPeriodCondition(kind.get("CD"), today.year, today.month, today.day));
                // For work orders the running number replaces the highest ID as the starting
                // point. The query counts KID 1, the value the import itself writes.
                n = static_cast<long long>(readNumber(last.view("NO")));
            }
            failure = quiet.failure();
        }
        if (failure.empty() && n < 0) failure = "取出ID号时发生错误！";
        if (failure.empty()) {
            static const std::pair<const char*, const char*> codePrefixes[] = {
                {"pjsj", "PJ"}, {"wxxm", "XM"}, {"khsj", "DW"}, {"fwxm", "FW"}, {"dqxh", "XH"}};
            std::string codePrefix;
            for (const auto& [t, p] : codePrefixes)
                if (table == t) codePrefix = p;
            std::vector<std::string> statements;
            std::string statement, codeCache, firstCode;
            const long long highestBefore = n;
            int inStatement = 0;
            for (std::string& term : terms) {
                // n is the last number in use: with n = 41 a master code that continues a stored
                // one ends in 42, and a work order's NO is stored as 42. The values follow in the
                // order of tail.columns, code and number first.
                const std::string code = workOrders ? formatNumberPattern(pattern, prefix, n) : nextImportCode(table, codeCache, n, codePrefix);
                if (firstCode.empty()) firstCode = code;
                if (workOrders)
                    term += "," + quoteSql(code) + "," + quoteSql(std::to_string(n + 1));
                else
                    term += "," + quoteSql(code);
                term += fixedTerms;
                ++n;
                // A full statement is closed and a new one begun. With a limit of 2, three rows
                // give "... values (a),(b)" and "... values (c)".
                if (inStatement == kImportRowsPerStatement) {
                    statements.push_back(std::move(statement) + ")");
                    statement.clear();
                    inStatement = 0;
                }
                statement += inStatement == 0 ? head : "),(";
                statement += term;
                ++inStatement;
            }
            // A sheet without rows leaves "values (" with no row: the engine refuses it.
            statements.push_back(statement.empty() ? head : std::move(statement) + ")");
            // Cut short, the import is told at the next start (the engine takes the rows back then).
            note.write({now, table, std::to_string(terms.size()), std::to_string(highestBefore), firstCode});
            genericTables.executeBatch(statements);
            failure = genericTables.getLastError();
            if (failure.empty()) failure = transaction.commit();
        }
    }
    if (!failure.empty()) return importFailed(failure);
    return ImportOutcome::Written;
}
