/*
 * Builds the column and value parts of INSERT and UPDATE statements from records or from "name =
 * value" text, and passes queries to the shared dbConnection. The constant column lists feed two
 * things that have to agree: the table returned by builderColumnLists and the builder methods
 * stamped out by the macro at the end. Those methods all go through buildFromColumns, where the
 * record's ID decides between the two statement shapes. buildInsertText takes a separate path and
 * parses assignment text into an insert. The built texts hold no verb, table name or where clause,
 * so the caller has to add them.
 */
#include "data/sqlbuilder.h"

#include "data/dbconnection.h"
#include "data/sqltext.h"
#include "platform/gbktext.h"

#include <climits>

// The one shared instance. The methods defined below are const and keep their working text in
// locals; queries go out through the global dbConnection.
SqlBuilder sqlBuilder;

namespace {

// The fixed column lists, in the order in which a whole record is written; ID is in none.
constexpr std::string_view kTreeNodeColumns[] = {"MC", "XMBH", "FXMBH", "BZ", "PX"};
// More than one builder writes from this list, buildCustomerCopyText among them, so a column added
// or moved here changes the text of each builder that names the list below.
constexpr std::string_view kCustomerColumns[] = {"BH", "MC", "GDDH", "YDDH", "LXDZ", "CZ", "LXR", "DJ", "YZBM",
    "DZYJ", "PYBM", "BZ", "LBBM", "LBMC", "YE", "YSJE", "KHYH", "YHZH", "WZ", "QQ", "DWLX", "JDRQ", "GXRQ", "ZH",
    "SC", "XT", "MDID", "CSJE", "XS", "ZMP", "CJBZ", "KFBZ", "WLBZ"};
constexpr std::string_view kBrandColumns[] = {"BH", "MC", "MDBH", "SPYM", "SH", "DWID", "BZ"};
constexpr std::string_view kApplianceCategoryColumns[] = {"BH", "MC", "SPYM", "PPID", "BZ", "DQCS"};
constexpr std::string_view kApplianceModelColumns[] = {"BH", "PPID", "LBID", "MC", "JCF", "JH", "CPU", "NC", "YP",
    "CDROM", "XSP", "RQ", "DC", "ACDY", "QT", "BZ"};
constexpr std::string_view kPendingDocumentFeeColumns[] = {"DJID", "ZHID", "DWID", "YGID", "KFID", "RQ", "JE", "KID",
    "MDID", "BZ", "FYLX"};
// Holds the same names in the same order as the pending list above, but is an array of its own
// because it belongs to another table (djfygl, not cg_djfygl). A column added to one does not
// reach the other.
constexpr std::string_view kDocumentFeeColumns[] = {"DJID", "ZHID", "DWID", "YGID", "KFID", "RQ", "JE", "KID", "MDID",
    "BZ", "FYLX"};
constexpr std::string_view kPendingPaymentDetailColumns[] = {"DWID", "DJID", "RQ", "SFKDID", "SFKDKID", "JE", "BZ",
    "MDID", "TYPE", "KID"};
// The first ten names repeat the pending list above in the same order; JSLB, XJE and ZHID come
// only here. A change to the shared ten has to be made in both lists.
constexpr std::string_view kPaymentDetailColumns[] = {"DWID", "DJID", "RQ", "SFKDID", "SFKDKID", "JE", "BZ", "MDID",
    "TYPE", "KID", "JSLB", "XJE", "ZHID"};
constexpr std::string_view kOperationLogColumns[] = {"BH", "MC", "RQ", "SZ", "DJID"};
constexpr std::string_view kSmsMessageColumns[] = {"HM", "MC", "RQ", "ZT", "DQ", "SF", "ZDYG", "ZDRQ", "NR", "YDBZ",
    "S1", "S2"};
constexpr std::string_view kPrintTemplateColumns[] = {"MC", "KID", "LBBM", "WJM", "HLX", "XT", "FKID", "BZ"};
constexpr std::string_view kServiceItemColumns[] = {"BH", "MC", "JE", "FWTC", "LBID", "PPID", "BZ", "XS"};
constexpr std::string_view kDictionaryEntryColumns[] = {"BH", "MC", "PPID", "BZ", "LBBM"};
constexpr std::string_view kWarehouseColumns[] = {"BH", "MC", "KFDZ", "DH", "YGID", "LXR", "BZ", "XS", "SX1", "SX2",
    "SXYGID", "MDID"};
constexpr std::string_view kAccountColumns[] = {"BH", "MC", "XMBH", "FXMBH", "FX", "PX", "YE", "QC", "BZ", "XT",
    "XS"};
constexpr std::string_view kCodeNameFlagColumns[] = {"BH", "MC", "WLBZ"};
constexpr std::string_view kCustomerContactColumns[] = {"RQ", "TZRQ", "TZNR", "HFRQ", "HFNR", "LB", "DJID", "YGID",
    "ZDYG", "ZDRQ", "TXSZ"};
constexpr std::string_view kStoreColumns[] = {"BH", "MC", "CSJE", "YE", "BZ", "XS"};
constexpr std::string_view kPayrollLineColumns[] = {"DJID", "YGID", "GH", "YF", "XM", "JBGZ", "TC", "QTTC", "GZBZ",
    "JL", "KC", "HJ", "WTCHJ", "BZ", "JSLX", "KQKK"};
constexpr std::string_view kFollowUpAnswerColumns[] = {"DJID", "HFID", "RQ"};
constexpr std::string_view kStockCheckColumns[] = {"BH", "RQ", "DWID", "YGID", "ZHID", "KFID", "HJJE", "BCJS", "YZBM",
    "YE", "JSFS", "BZ", "ZDYGID", "MDID", "PJID", "SL", "ZDYG", "ZDRQ", "SHYG", "SHRQ"};
constexpr std::string_view kClockRecordColumns[] = {"YGID", "RQ", "LX", "BC", "SJ", "JE", "S1", "S2"};
constexpr std::string_view kAttendanceSettingColumns[] = {"MC", "RQ", "RQ1", "YCSJ", "LX"};
constexpr std::string_view kCallLogColumns[] = {"LDHM", "RQ", "SJ", "LY", "XL", "LYWJ", "FX", "YDBZ", "S1", "S2"};
// The same five names as kTreeNodeColumns, kept apart so that the pjlbsj columns can change
// without touching buildTreeNodeText.
constexpr std::string_view kPartCategoryColumns[] = {"MC", "XMBH", "FXMBH", "BZ", "PX"};
constexpr std::string_view kPartColumns[] = {"BH", "PJCB", "MC", "XH", "GG", "JLDW", "SYJX", "PJDJ", "BXQ", "JHJ",
    "WXJ", "XSJ", "XJHJ", "XWXJ", "XXSJ", "ZDKC", "ZXKC", "BZ", "LBBM", "LBMC", "PJFL", "KC", "KFID", "KFMC", "QC",
    "PPID", "LBID", "XS", "WJ", "HW"};
constexpr std::string_view kOpeningBalanceColumns[] = {"DJID", "BH", "YGID", "RQ", "DWID", "ZHID", "PJID", "JE", "SL",
    "DJ", "KFID", "SH", "ZDYGID", "MDID"};
constexpr std::string_view kCommissionFormulaColumns[] = {"BH", "MC", "GSMX", "S1", "S2"};
constexpr std::string_view kReminderColumns[] = {"BH", "DJID", "KID", "RQ", "TXSZ", "NR", "TXRQ", "SJ", "LB", "YDBZ",
    "S1"};
constexpr std::string_view kDocumentServiceColumns[] = {"DJID", "FWID", "FWJE", "JSLX", "RQ", "BZ"};
constexpr std::string_view kRepairItemColumns[] = {"BH", "MC", "PPID", "LBID", "LBBM", "BZ", "APP"};
constexpr std::string_view kDocumentStaffColumns[] = {"DJID", "YGID", "WXYTC", "WXYQTTC", "RQ", "S1", "S2", "D1",
    "D2", "I1", "I2"};
constexpr std::string_view kDocumentLineColumns[] = {"DJID", "BH", "YGID", "RQ", "DWID", "ZHID", "PJID", "JE", "SL",
    "DJ", "KFID", "SH", "YE", "JJRK", "ZDYGID", "MDID", "XSL", "ZDYG", "ZDRQ", "SHRQ", "SHYG", "GDID", "GDBH", "KID",
    "CBDJ", "ZT", "TDWID", "TYGID", "TPPID", "TDWJSID", "SM", "XHY", "XAZ", "TYSL", "TYDID"};
// The spelling of a name, BMid with its small letters included, is used twice: it is written into
// the SQL as it stands and is handed to record.view as the key of the value.
constexpr std::string_view kEmployeeColumns[] = {"BH", "MC", "MM", "LB", "DH", "SJ", "DZ", "EMAIL", "XL", "ZW",
    "CSRQ", "DZRQ", "BMid", "BMMC", "JBGZ", "BZ", "XS", "CZY", "ZCRQ", "DLCS", "SCDLRQ", "QXZID", "XT", "YWY", "TCID",
    "MDID", "S1", "S2", "S3", "D1", "D2", "I1", "I2", "SPYM"};
constexpr std::string_view kPayrollSheetColumns[] = {"GH", "XM", "JBGZ", "TC", "QTTC", "BZ", "JL", "KC", "sm", "NY"};
constexpr std::string_view kFollowUpItemColumns[] = {"isgroup", "nodeid", "BH", "MC", "JE", "XS", "SPYM", "BZ"};
constexpr std::string_view kMessageColumns[] = {"BH", "MC", "RQ", "YGID", "SYGID", "SYGMC", "YDBZ", "BZ", "XS"};
constexpr std::string_view kComplaintColumns[] = {"BH", "RQ", "DJID", "WXID", "YGID", "CHYGID", "CHMX", "CHHJ",
    "CSYY", "FYNR", "CLYJ", "CLRQ", "CLYGID", "LB", "BZ", "CLFF", "LSID", "XID", "KID", "ZDYG", "ZDRQ", "SHYG",
    "SHRQ", "MDID", "S1"};
constexpr std::string_view kRewardPenaltyColumns[] = {"DJID", "RQ", "YGID", "TYPE", "JE", "BZ", "WXID"};
constexpr std::string_view kCustomColumnNameColumns[] = {"KID", "LM", "YMC", "SZMC", "LK", "XS", "LPZXS", "DYXS",
    "PX", "XSBJ", "XT", "FZ"};
constexpr std::string_view kOrderStatusColumns[] = {"MC", "YS", "BJSJ", "XZ", "XT", "ZHSJ", "BZ", "APP", "I1"};
constexpr std::string_view kRepairArticleColumns[] = {"BH", "MC", "XH", "BZ", "LBBM", "YJ", "FJ", "S1", "S2"};
// buildDocumentText writes all of these columns in either statement shape, not just changed ones.
// A record meant for an update therefore needs its values for the whole list filled in first.
constexpr std::string_view kDocumentColumns[] = {"BH", "DWID", "KHXM", "GDDH", "YDDH", "YZBM", "LXDZ", "LBID", "PPID",
    "XHID", "DQLB", "DQPP", "DQXH", "LBBH", "PPBH", "XHBH", "JH1", "JH2", "JH3", "BXGZ", "FJ", "XXLY", "YSFY", "DJLX",
    "GJRQ", "GMSD", "FPHM", "FWLX", "BX", "YGID", "RQ", "YYRQ", "GZCXQK", "JQWG", "QJRQ", "PGRQ", "WXYID", "WXYGH",
    "WXYXM", "WXYTC", "WXYQTTC", "GZYYBH", "GZYY", "BXKH", "WXCSBH", "WXCS", "CQYYBH", "CQYY", "CLJGBH", "CLJG",
    "JCF", "YYWH", "SYPJ", "KHLX", "WGRQ", "WXF", "CLF", "QTF", "HJJE", "BCJS", "HJFXX", "JFFS", "JFSM", "FJRQ",
    "FJPH", "HHZT", "CPBH", "ZH", "ZHID", "KF", "KFID", "YJYGID", "HFSJ", "HFRY", "HFJG", "HFXS", "HFNR", "BFHR",
    "YHYJ", "BHFR", "HFSM", "JSBH", "JSLB", "SH", "SFTS", "SFFX", "WXBX", "BZ", "YE", "JSDWID", "JSID", "ZDYGID",
    "MDID", "PDBMID", "PDRQ", "JDRQ", "JDYID", "DQCS", "ZDSX", "JSFS", "ZDYG", "ZDRQ", "SHYG", "SHRQ", "KID", "GDID",
    "GDBH", "BY1", "BY2", "ZDY1", "ZDY2", "ZDY3", "YHJS", "TOKFID", "FPKFID", "YHJE", "NO", "DYCS", "FDXCS", "TPSL",
    "YHHJ", "CJHJ", "JCFJSLX", "XXFDWID", "XXFJE", "S1"};
constexpr std::string_view kStockColumns[] = {"PJID", "KFID", "Qty", "JJSL", "JCSL", "JRSL", "Price", "Total"};
constexpr std::string_view kLineReferenceColumns[] = {"DJID", "DJMXID", "DJDYID", "DJMXDYID", "DJMXDYQTY", "TYPE",
    "RQ", "S1", "S2"};
constexpr std::string_view kSystemSettingColumns[] = {"BH", "MC", "SZ", "XS"};

// Only space and tab count. A line break between the equals sign and an opening quote is not
// skipped, so buildInsertText would then take the value as an unquoted one.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// Describes each builder as data: method name, table and column list. The method names are plain
// strings, so the compiler does not notice when a row differs from its BUILDER line; a new or
// renamed builder, or one given another list, has to be changed in both places.
const std::vector<TableColumnList>& builderColumnLists()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. A table can occur in more than one row: khsj stands under both buildCustomerText and
    // buildCustomerCopyText, so a lookup by table name must not expect a single hit.
    static const std::vector<TableColumnList> lists = {
        {"buildTreeNodeText", "", kTreeNodeColumns},
        {"buildCustomerText", "khsj", kCustomerColumns},
        {"buildBrandText", "dqpp", kBrandColumns},
        {"buildApplianceCategoryText", "dqlb", kApplianceCategoryColumns},
        {"buildApplianceModelText", "dqxh", kApplianceModelColumns},
        {"buildPendingDocumentFeeText", "cg_djfygl", kPendingDocumentFeeColumns},
        {"buildDocumentFeeText", "djfygl", kDocumentFeeColumns},
        {"buildPendingPaymentDetailText", "cg_sfkmx", kPendingPaymentDetailColumns},
        {"buildPaymentDetailText", "sfkmx", kPaymentDetailColumns},
        {"buildOperationLogText", "czjl", kOperationLogColumns},
        {"buildSmsMessageText", "dxsj", kSmsMessageColumns},
        {"buildPrintTemplateText", "dylb", kPrintTemplateColumns},
        {"buildServiceItemText", "fwxm", kServiceItemColumns},
        {"buildDictionaryEntryText", "jcxx", kDictionaryEntryColumns},
        {"buildWarehouseText", "kfsj", kWarehouseColumns},
        {"buildAccountText", "kjkm", kAccountColumns},
        {"buildCodeNameFlagText", "", kCodeNameFlagColumns},
        {"buildCustomerContactText", "khlx", kCustomerContactColumns},
        {"buildStoreText", "mdxx", kStoreColumns},
        {"buildPayrollLineText", "gzmx", kPayrollLineColumns},
        {"buildFollowUpAnswerText", "hfmx", kFollowUpAnswerColumns},
        {"buildCustomerCopyText", "khsj", kCustomerColumns},
        {"buildStockCheckText", "kctz", kStockCheckColumns},
        {"buildStockCheckLineText", "kctzmx", kCustomerColumns},
        {"buildClockRecordText", "kqdk", kClockRecordColumns},
        {"buildAttendanceSettingText", "kqsz", kAttendanceSettingColumns},
        {"buildCallLogText", "ldrz", kCallLogColumns},
        {"buildPartCategoryText", "pjlbsj", kPartCategoryColumns},
        {"buildPartText", "pjsj", kPartColumns},
        {"buildOpeningBalanceText", "qc", kOpeningBalanceColumns},
        {"buildCommissionFormulaText", "tcgs", kCommissionFormulaColumns},
        {"buildReminderText", "tctx", kReminderColumns},
        {"buildDocumentServiceText", "wxfwxm", kDocumentServiceColumns},
        {"buildRepairItemText", "wxxm", kRepairItemColumns},
        {"buildDocumentStaffText", "wxyg", kDocumentStaffColumns},
        {"buildDocumentLineText", "wxmx", kDocumentLineColumns},
        {"buildEmployeeText", "ygsj", kEmployeeColumns},
        {"buildPayrollSheetText", "", kPayrollSheetColumns},
        {"buildFollowUpItemText", "hfxx", kFollowUpItemColumns},
        {"buildMessageText", "xx", kMessageColumns},
        {"buildComplaintText", "ts", kComplaintColumns},
        {"buildRewardPenaltyText", "ygjlcf", kRewardPenaltyColumns},
        {"buildCustomColumnNameText", "zdylm", kCustomColumnNameColumns},
        {"buildOrderStatusText", "ztk", kOrderStatusColumns},
        {"buildRepairArticleText", "wxzl", kRepairArticleColumns},
        {"buildDocumentText", "wxsj", kDocumentColumns},
        {"buildStockText", "pjkc", kStockColumns},
        {"buildLineReferenceText", "", kLineReferenceColumns},
        {"buildSystemSettingText", "sysinfo", kSystemSettingColumns},
    };
    return lists;
}

// The statement goes on unchanged, so any value inside it must already have been quoted by whoever
// composed it.
RecordList SqlBuilder::queryList(std::string_view sql) const { return dbConnection.queryList(sql); }

RecordRow SqlBuilder::queryFirst(std::string_view sql) const { return dbConnection.queryFirst(sql); }

// Appends the limit to the end of the statement, so the sql passed in must not end in a semicolon
// or carry a limit of its own. It also needs an "order by" if the pages are to follow on from each
// other, since SQL promises no row order without one.
RecordList SqlBuilder::queryPage(long long offset, long long count, std::string_view sql) const
{
    std::string text(sql);
    // The offset comes first in this form of limit: offset 40 and count 20 give " limit 40,20",
    // which skips 40 rows and returns at most 20.
    text += " limit " + std::to_string(offset) + "," + std::to_string(count);
    return queryList(text);
}

long long SqlBuilder::countRows(std::string_view sql) const { return dbConnection.countRows(sql); }

// Runs two separate statements, the page first and then the count. Unless the caller holds a
// transaction around both, a write in between can leave the total out of step with the rows.
PageResult SqlBuilder::queryPageWithTotal(long long offset, long long count, std::string_view sql) const
{
    PageResult result;
    result.setRows(queryPage(offset, count, sql));
    // Counts with the original sql, not the limited text that queryPage made in its own copy, so
    // the total is not cut down to the size of the page.
    long long total = countRows(sql);
    // The count is a long long but the result takes an int. A total of 3000000000 is held at
    // INT_MAX (2147483647); the bare cast would typically turn it into a negative number.
    result.setTotal(static_cast<int>(total > INT_MAX ? INT_MAX : total));
    return result;
}

// Rewrites assignments as an insert: "BH='a',MC=5" becomes the names (BH,MC) and the values a,
// quoted again by quoteSql, and 5. Each round reads one name up to its equals sign and then one
// value, and leaves i where the next name starts. Text without an equals sign gives "() values
// ()".
std::string SqlBuilder::buildInsertText(std::string_view text) const
{
    std::string names, values;
    bool first = true, previousQuoted = false;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t eq = platform::findGbkChar(text, '=', i);
        // Whatever follows the last assignment without an equals sign is dropped: "A=1,B" yields
        // only A.
        if (eq == std::string::npos) break;
        // After a quoted value the comma that follows it opens the next name and stays in it.
        if (!first && !previousQuoted) names += ",";
        // In "BH='a',MC=5" the second slice is ",MC", which brings its own separator; after an
        // unquoted value the comma has already been consumed and is added above instead. A quoted
        // value that is followed by another assignment therefore needs its comma, or the two names
        // would run together.
        names += platform::trimBlanks(text.substr(i, eq - i));
        first = false;
        i = eq + 1;

        // Looks past blanks with a separate index, because i must stay just behind the equals sign
        // for the unquoted branch, which copies from there.
        std::size_t k = i;
        while (k < text.size() && isBlank(text[k])) ++k;
        if (k < text.size() && text[k] == '\'') {
            // The value ends at the first single quote that is not doubled. A backslash is an
            // ordinary character, so a path that ends in one reads back as written.
            std::string value;
            // Starts behind the opening quote. Scanning the value here, rather than searching for
            // a comma, lets a quoted value contain commas and equals signs: in "A='x=1,y',B=2" the
            // value of A is x=1,y.
            std::size_t p = k + 1;
            bool closed = false;
            while (p < text.size()) {
                char c = text[p];
                // A lead byte and the byte after it are copied as one character, so the second is
                // never tested as a quote. A lead byte that is the last byte of the text has no
                // partner and is copied alone by the final branch.
                if (platform::isGbkLeadByte(static_cast<unsigned char>(c)) && p + 1 < text.size()) {
                    value.append(text.substr(p, 2));
                    p += 2;
                } else if (c == '\'' && p + 1 < text.size() && text[p + 1] == '\'') {
                    // Undoes the doubling, so 'O''Neil' is collected as O'Neil. An empty '' does
                    // not come here, because its first quote has already been passed as the
                    // opening one.
                    value.push_back('\'');
                    p += 2;
                } else if (c == '\'') {
                    closed = true;
                    break;
                } else {
                    value.push_back(c);
                    ++p;
                }
            }
            if (!values.empty()) values += ",";
            // The collected value is plain text by now, with its outer quotes gone and doubled
            // quotes made single, so it has to be quoted afresh before it goes into the SQL.
            values += quoteSql(value);
            // Goes on just behind the closing quote and leaves the comma for the next name.
            // Without a closing quote the value has taken the rest of the text, and the loop ends.
            i = closed ? p + 1 : text.size();
            previousQuoted = true;
        } else {
            // An unquoted value runs to the next comma or the end of the text, so it cannot
            // contain a comma itself. It is copied as written, without quoteSql, which lets
            // numbers, null or an expression keep their SQL meaning; the caller answers for its
            // content.
            std::size_t comma = platform::findGbkChar(text, ',', i);
            if (!values.empty()) values += ",";
            values.append(text.substr(i, comma == std::string::npos ? std::string::npos : comma - i));
            // Steps over the comma, which is why previousQuoted is cleared: the next round must
            // add the separator between the names itself.
            i = comma == std::string::npos ? text.size() : comma + 1;
            previousQuoted = false;
        }
    }
    return "(" + names + ") values (" + values + ")";
}

// The common body of the list-driven builders. With columns MC and BZ, a record whose ID is 7
// gives "MC = ...,BZ = ...", and one whose ID is 0 gives "(MC,BZ) values (...,...)". Values pass
// through quoteSql, but column names are inserted bare, so the lists may hold only names that SQL
// accepts unquoted.
std::string SqlBuilder::buildFromColumns(const RecordRow& record, ColumnList columns) const
{
    // A positive ID marks a record that already has its row; zero or a negative one means a new
    // row. The ID itself is not written into the text, so the caller must add the where clause, or
    // the update would reach every row of the table.
    if (record.getId() > 0) {
        std::string out;
        for (std::string_view c : columns) {
            if (!out.empty()) out += ",";
            out.append(c).append(" = ").append(quoteSql(record.view(c)));
        }
        return out;
    }
    // Names and values grow in the same loop, so their positions always match.
    std::string names, values;
    for (std::string_view c : columns) {
        // Testing names is enough for both texts: it is filled from the first column on, so the
        // two get their commas in the same rounds.
        if (!names.empty()) {
            names += ",";
            values += ",";
        }
        names.append(c);
        values += quoteSql(record.view(c));
    }
    return "(" + names + ") values (" + values + ")";
}

// Each use defines one member function that hands its record and one fixed list to
// buildFromColumns. The class must declare a method of the same name and signature, or the
// definition does not compile.
#define BUILDER(method, list) \
    std::string SqlBuilder::method(const RecordRow& r) const { return buildFromColumns(r, list); }
// The list named on each line should be the one that builderColumnLists gives for the same method,
// since readers of that table rely on it to know which columns the method writes.
BUILDER(buildTreeNodeText, kTreeNodeColumns)
BUILDER(buildCustomerText, kCustomerColumns)
BUILDER(buildBrandText, kBrandColumns)
BUILDER(buildApplianceCategoryText, kApplianceCategoryColumns)
BUILDER(buildApplianceModelText, kApplianceModelColumns)
BUILDER(buildPendingDocumentFeeText, kPendingDocumentFeeColumns)
BUILDER(buildDocumentFeeText, kDocumentFeeColumns)
BUILDER(buildPendingPaymentDetailText, kPendingPaymentDetailColumns)
BUILDER(buildPaymentDetailText, kPaymentDetailColumns)
BUILDER(buildOperationLogText, kOperationLogColumns)
BUILDER(buildSmsMessageText, kSmsMessageColumns)
BUILDER(buildPrintTemplateText, kPrintTemplateColumns)
BUILDER(buildServiceItemText, kServiceItemColumns)
BUILDER(buildDictionaryEntryText, kDictionaryEntryColumns)
BUILDER(buildWarehouseText, kWarehouseColumns)
BUILDER(buildAccountText, kAccountColumns)
BUILDER(buildCodeNameFlagText, kCodeNameFlagColumns)
BUILDER(buildCustomerContactText, kCustomerContactColumns)
BUILDER(buildStoreText, kStoreColumns)
BUILDER(buildPayrollLineText, kPayrollLineColumns)
BUILDER(buildFollowUpAnswerText, kFollowUpAnswerColumns)
BUILDER(buildCustomerCopyText, kCustomerColumns)
BUILDER(buildStockCheckText, kStockCheckColumns)
BUILDER(buildStockCheckLineText, kCustomerColumns)
BUILDER(buildClockRecordText, kClockRecordColumns)
BUILDER(buildAttendanceSettingText, kAttendanceSettingColumns)
BUILDER(buildCallLogText, kCallLogColumns)
BUILDER(buildPartCategoryText, kPartCategoryColumns)
BUILDER(buildPartText, kPartColumns)
BUILDER(buildOpeningBalanceText, kOpeningBalanceColumns)
BUILDER(buildCommissionFormulaText, kCommissionFormulaColumns)
BUILDER(buildReminderText, kReminderColumns)
BUILDER(buildDocumentServiceText, kDocumentServiceColumns)
BUILDER(buildRepairItemText, kRepairItemColumns)
BUILDER(buildDocumentStaffText, kDocumentStaffColumns)
BUILDER(buildDocumentLineText, kDocumentLineColumns)
BUILDER(buildEmployeeText, kEmployeeColumns)
BUILDER(buildPayrollSheetText, kPayrollSheetColumns)
BUILDER(buildFollowUpItemText, kFollowUpItemColumns)
BUILDER(buildMessageText, kMessageColumns)
BUILDER(buildComplaintText, kComplaintColumns)
BUILDER(buildRewardPenaltyText, kRewardPenaltyColumns)
BUILDER(buildCustomColumnNameText, kCustomColumnNameColumns)
BUILDER(buildOrderStatusText, kOrderStatusColumns)
BUILDER(buildRepairArticleText, kRepairArticleColumns)
BUILDER(buildDocumentText, kDocumentColumns)
BUILDER(buildStockText, kStockColumns)
BUILDER(buildLineReferenceText, kLineReferenceColumns)
BUILDER(buildSystemSettingText, kSystemSettingColumns)
#undef BUILDER
