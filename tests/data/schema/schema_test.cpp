// The blank database the build makes: its tables and columns in stored order, the affinities the
// program's comparisons depend on, and the rows a new installation needs, all text stored as GBK.
#include "data/dbconnection.h"
#include "data/listindexes.h"
#include "data/systeminfo.h"
#include "platform/codepage.h"
#include "platform/secrets.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/retiredids.h"
#include "support/testdb.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Owns one connection for its lifetime. Statements sent through it share that connection, so a
// "begin" in one call stays in force over the following calls until "rollback". Copying is off
// because two owners would close the same handle twice.
class Db {
public:
    explicit Db(const std::string& path)
    {
        // Opening without the create flag makes a missing file fail here. The failure is recorded
        // but does not stop the test, so later statements on the handle report failures of their
        // own.
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(db_);
    }
    ~Db() { sqlite3_close(db_); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // Every value as the engine's text form, NULL as "<null>"; a failing statement fails the test.
    Rows query(const std::string& sql)
    {
        Rows rows;
        sqlite3_stmt* stmt = nullptr;
        // No tail pointer is taken, so only the first statement of the text would run: pass one
        // statement a call. The SQL is GBK and is turned into UTF-8 for the failure message alone.
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << platform::gbkToUtf8(sql) << ": " << sqlite3_errmsg(db_);
            return rows;
        }
        int rc;
        // The last result code outlives the loop, which is how a normal end is told from a
        // statement that breaks off, such as an insert that violates a constraint.
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                // The text is fetched before its length, so the byte count belongs to the text
                // form just produced. Taking the length keeps any zero byte inside a value, where
                // a plain C string would stop.
                row.push_back(text ? std::string(text, sqlite3_column_bytes(stmt, i)) : "<null>");
            }
            rows.push_back(row);
        }
        if (rc != SQLITE_DONE) ADD_FAILURE() << platform::gbkToUtf8(sql) << ": " << sqlite3_errmsg(db_);
        sqlite3_finalize(stmt);
        return rows;
    }

    std::string value(const std::string& sql)
    {
        Rows rows = query(sql);
        return rows.empty() || rows[0].empty() ? "<none>" : rows[0][0];
    }

private:
    sqlite3* db_ = nullptr;
};

// Splits on runs of whitespace, so the blank that ends each column list adds no empty last word.
std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Works byte by byte, high half first: 0xD5 gives 13 and 5, so "D5". The loop variable is unsigned
// because a GBK byte in a signed char would be negative and index before the digits.
std::string hex(const std::string& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Every table with its columns in stored order: the key first, then the column list the builders write,
// then the columns outside the list.
const std::map<std::string, std::string>& expectedTables()
{
    // Built at the first call and then shared by reference. The map sorts by table name, so the
    // tests visit tables in that order and not in the order written here.
    static const std::map<std::string, std::string> tables = {
    {"wxsj",
        "ID BH DWID KHXM GDDH YDDH YZBM LXDZ LBID PPID XHID DQLB DQPP DQXH LBBH PPBH XHBH JH1 JH2 JH3 BXGZ "
        "FJ XXLY YSFY DJLX GJRQ GMSD FPHM FWLX BX YGID RQ YYRQ GZCXQK JQWG QJRQ PGRQ WXYID WXYGH WXYXM WXYTC "
        "WXYQTTC GZYYBH GZYY BXKH WXCSBH WXCS CQYYBH CQYY CLJGBH CLJG JCF YYWH SYPJ KHLX WGRQ WXF CLF QTF "
        "HJJE BCJS HJFXX JFFS JFSM FJRQ FJPH HHZT CPBH ZH ZHID KF KFID YJYGID HFSJ HFRY HFJG HFXS HFNR BFHR "
        "YHYJ BHFR HFSM JSBH JSLB SH SFTS SFFX WXBX BZ YE JSDWID JSID ZDYGID MDID PDBMID PDRQ JDRQ JDYID "
        "DQCS ZDSX JSFS ZDYG ZDRQ SHYG SHRQ KID GDID GDBH BY1 BY2 ZDY1 ZDY2 ZDY3 YHJS TOKFID FPKFID YHJE NO "
        "DYCS FDXCS TPSL YHHJ CJHJ JCFJSLX XXFDWID XXFJE S1 "},
    {"wxmx",
        "ID DJID BH YGID RQ DWID ZHID PJID JE SL DJ KFID SH YE JJRK ZDYGID MDID XSL ZDYG ZDRQ SHRQ SHYG GDID "
        "GDBH KID CBDJ ZT TDWID TYGID TPPID TDWJSID SM XHY XAZ TYSL TYDID "},
    {"wxyg",
        "ID DJID YGID WXYTC WXYQTTC RQ S1 S2 D1 D2 I1 I2 "},
    {"wxfwxm",
        "ID DJID FWID FWJE JSLX RQ BZ "},
    {"djfygl",
        "ID DJID ZHID DWID YGID KFID RQ JE KID MDID BZ FYLX "},
    {"cg_djfygl",
        "ID DJID ZHID DWID YGID KFID RQ JE KID MDID BZ FYLX "},
    {"sfkmx",
        "ID DWID DJID RQ SFKDID SFKDKID JE BZ MDID TYPE KID JSLB XJE ZHID "},
    {"cg_sfkmx",
        "ID DWID DJID RQ SFKDID SFKDKID JE BZ MDID TYPE KID "},
    {"tctx",
        "ID BH DJID KID RQ TXSZ NR TXRQ SJ LB YDBZ S1 "},
    {"khsj",
        "ID BH MC GDDH YDDH LXDZ CZ LXR DJ YZBM DZYJ PYBM BZ LBBM LBMC YE YSJE KHYH YHZH WZ QQ DWLX JDRQ "
        "GXRQ ZH SC XT MDID CSJE XS ZMP CJBZ KFBZ WLBZ "},
    {"khlbsj",
        "ID MC XMBH FXMBH BZ PX "},
    {"pjlbsj",
        "ID MC XMBH FXMBH BZ PX "},
    {"dqpp",
        "ID BH MC MDBH SPYM SH DWID BZ "},
    {"dqlb",
        "ID BH MC SPYM PPID BZ DQCS "},
    {"dqxh",
        "ID BH PPID LBID MC JCF JH CPU NC YP CDROM XSP RQ DC ACDY QT BZ "},
    {"jcxx",
        "ID BH MC PPID BZ LBBM I1 "},
    {"wxxm",
        "ID BH MC PPID LBID LBBM BZ APP "},
    {"fwxm",
        "ID BH MC JE FWTC LBID PPID BZ XS "},
    {"mdxx",
        "ID BH MC CSJE YE BZ XS "},
    {"ztk",
        "ID MC YS BJSJ XZ XT ZHSJ BZ APP I1 "},
    {"wxzl",
        "ID BH MC XH BZ LBBM YJ FJ S1 S2 I1 "},
    {"pjsj",
        "ID BH PJCB MC XH GG JLDW SYJX PJDJ BXQ JHJ WXJ XSJ XJHJ XWXJ XXSJ ZDKC ZXKC BZ LBBM LBMC PJFL KC "
        "KFID KFMC PPID LBID QC XS WJ HW "},
    {"kfsj",
        "ID BH MC KFDZ DH YGID LXR BZ XS SX1 SX2 SXYGID MDID "},
    {"pjkc",
        "ID PJID KFID Qty JJSL JCSL JRSL Price Total "},
    {"kctz",
        "ID BH RQ DWID YGID ZHID KFID HJJE BCJS YZBM YE JSFS BZ ZDYGID MDID PJID SL ZDYG ZDRQ SHYG SHRQ "},
    {"kctzmx",
        "ID RQ KFID PJID DJ SL JE MDID ZDYGID BH DWID "},
    {"ygpjkc",
        "ID YGID PJID ZHID KFID DWID JSDWID MDID Qty JJSL Price "},
    {"kjkm",
        "ID BH MC XMBH FXMBH FX PX YE QC BZ XT XS CSJE "},
    {"qc",
        "ID DJID BH YGID RQ DWID ZHID PJID JE SL DJ KFID SH ZDYGID MDID "},
    {"ygsj",
        "ID BH MC MM LB DH SJ DZ EMAIL XL ZW CSRQ DZRQ BMid BMMC JBGZ BZ XS CZY ZCRQ DLCS SCDLRQ QXZID XT "
        "YWY TCID MDID S1 S2 S3 D1 D2 I1 I2 SPYM QX "},
    {"kqsz",
        "ID MC RQ RQ1 YCSJ LX "},
    {"kqdk",
        "ID YGID RQ LX BC SJ JE S1 S2 "},
    {"tcgs",
        "ID BH MC GSMX S1 S2 "},
    {"gzmx",
        "ID DJID YGID GH YF XM JBGZ TC QTTC GZBZ JL KC HJ WTCHJ BZ JSLX KQKK "},
    {"ygjlcf",
        "ID DJID RQ YGID TYPE JE BZ WXID "},
    {"khlx",
        "ID RQ TZRQ TZNR HFRQ HFNR LB DJID YGID ZDYG ZDRQ TXSZ "},
    {"ts",
        "ID BH RQ DJID WXID YGID CHYGID CHMX CHHJ CSYY FYNR CLYJ CLRQ CLYGID LB BZ CLFF LSID XID KID ZDYG "
        "ZDRQ SHYG SHRQ MDID S1 NO "},
    {"hfxx",
        "ID isgroup nodeid BH MC JE XS SPYM BZ "},
    {"hfmx",
        "ID DJID HFID RQ "},
    {"dxsj",
        "ID HM MC RQ ZT DQ SF ZDYG ZDRQ NR YDBZ S1 S2 "},
    {"ldrz",
        "ID LDHM RQ SJ LY XL LYWJ FX YDBZ S1 S2 "},
    {"dylb",
        "ID MC KID LBBM WJM HLX XT FKID BZ S1 S2 D1 I1 BBWB "},
    {"zdylm",
        "ID KID LM YMC SZMC LK XS LPZXS DYXS PX XSBJ XT FZ "},
    {"sysinfo",
        "ID BH MC SZ XS "},
    {"xt",
        "ID XTM XTBB Build XTRQ YXRQ "},
    {"czjl",
        "ID BH MC RQ SZ DJID "},
    {"xx",
        "ID BH MC RQ YGID SYGID SYGMC YDBZ BZ XS "},
    {"pic",
        "ID DJID TYPE MC LJ BZ "},
    {"klb",
        "ID MC DM CD BMFS FGF KMC XT XS NO RQ PX SHWL FX "},
    {"jggl",
        "ID BH MC BZ "},
    {"wxfw",
        "ID DJID BZ "},
    };
    return tables;
}

// The fixture is built anew for each test, so rows that one test inserts or updates are not there
// for the next, even without a rollback.
class SchemaTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    // Must stay declared after dir: members are built in order, so the folder exists before the
    // database is put in it, and the connection closes before dir is destroyed.
    Db db{testsupport::freshDatabase(dir)};
};

TEST_F(SchemaTest, PassesTheIntegrityCheck)
{
    EXPECT_EQ(db.value("pragma integrity_check"), "ok");
}

TEST_F(SchemaTest, HoldsExactlyTheTablesWithTheirColumnsInStoredOrder)
{
    std::set<std::string> actual;
    for (const auto& row : db.query("select name from sqlite_master where type = 'table'")) actual.insert(row[0]);
    std::set<std::string> expected;
    for (const auto& [table, columns] : expectedTables()) expected.insert(table);
    // The program's own: the highest deleted ID of each table.
    expected.insert(retiredids::kTable);
    // The sets are compared whole, so a table added to the build without an entry in the list
    // fails just as a lost one does.
    EXPECT_EQ(actual, expected);

    for (const auto& [table, columns] : expectedTables()) {
        std::vector<std::string> stored;
        // Each table_info row is position, name, type, not-null, default and key position, so item
        // 1 is the name. The rows come in stored order.
        for (const auto& row : db.query("pragma table_info(" + table + ")")) stored.push_back(row[1]);
        // Vectors are compared, not sets: the same columns in another order fail.
        EXPECT_EQ(stored, words(columns)) << "table " << table;
    }
}

// SQLite creates sqlite_sequence together with the first AUTOINCREMENT table, so its absence
// answers for all tables at once. The loop then looks at the first column of each table.
TEST_F(SchemaTest, EveryKeyIsAPlainIntegerPrimaryKey)
{
    // Without AUTOINCREMENT: a deleted row's ID is kept from coming back by retired_ids instead.
    EXPECT_EQ(db.value("select count(*) from sqlite_master where name = 'sqlite_sequence'"), "0");
    for (const auto& [table, columns] : expectedTables()) {
        Rows info = db.query("pragma table_info(" + table + ")");
        // Has to stop the test, since the next lines read info[0], which an unknown table would
        // not have.
        ASSERT_FALSE(info.empty()) << table;
        EXPECT_EQ(info[0][1], "ID") << table;
        // The type has to be spelled INTEGER in full for the key to be the rowid itself; an INT
        // primary key would be an ordinary column with an index of its own.
        EXPECT_EQ(info[0][2], "INTEGER") << table;
        // Item 5 is the column's place in the primary key, counted from 1, with 0 for a column
        // outside it.
        EXPECT_EQ(info[0][5], "1") << table;
    }
}

TEST_F(SchemaTest, HasTheFourUpgradeIndexesAndTheListIndexes)
{
    // Maps an index name to "table:columns". The sqlite_autoindex name is the engine's own, given
    // to the index behind a uniqueness rule, here on TBL; it is listed because sqlite_master
    // reports it too.
    std::map<std::string, std::string> expected = {
        {"wxmx_sy", "wxmx:DJID,DWID,KFID,RQ"},
        {"wxsj_sy", "wxsj:DWID,KFID,RQ,WGRQ,SHRQ,YGID,ZHID"},
        {"pjkc_sy", "pjkc:KFID,PJID"},
        {"wxyg_sy", "wxyg:DJID,YGID"},
        {"sqlite_autoindex_retired_ids_1", "retired_ids:TBL"},
    };
    // The list indexes are taken from the program's own definitions, so one added there must also
    // be in the blank database for this test to pass. Their column text must match the form built
    // below: commas without blanks, and " DESC" after a descending column.
    for (const listindexes::ListIndex& index : listindexes::all())
        expected[index.name] = std::string(index.table) + ":" + index.columns;
    std::map<std::string, std::string> actual;
    for (const auto& row : db.query("select name, tbl_name from sqlite_master where type = 'index'")) {
        std::string cols;
        // index_xinfo, for the key columns' order: the ledger's index holds its lines newest first.
        for (const auto& c : db.query("select name, desc from pragma_index_xinfo('" + row[0] + "') where key = 1"))
            cols += (cols.empty() ? "" : ",") + c[0] + (c[1] == "1" ? " DESC" : "");
        // For pjkc_sy this gives "pjkc:KFID,PJID". The filter key = 1 above leaves out the rowid
        // that index_xinfo also reports at the end of an index.
        actual[row[0]] = row[1] + ":" + cols;
    }
    EXPECT_EQ(actual, expected);
}

// Money, quantity, price and counter columns that statements sum, compare with '0' or take MAX of.
const char* const numericColumns[] = {
    "wxsj.NO", "ts.NO", "klb.NO", "klb.PX", "ztk.I1", "ztk.BJSJ", "ztk.YS", "pjlbsj.PX", "khlbsj.PX", "kjkm.PX",
    "khsj.YE", "kjkm.YE", "wxsj.HJJE", "wxsj.YHHJ", "wxsj.CJHJ", "wxsj.BCJS", "wxsj.YHJS", "wxsj.YHJE",
    "wxsj.JCF", "wxsj.CLF", "wxsj.QTF", "wxsj.WXF", "wxmx.SL", "wxmx.JE", "wxmx.DJ", "wxmx.CBDJ", "wxmx.XSL",
    "wxmx.TYSL", "pjkc.Qty", "pjkc.JJSL", "pjkc.Price", "djfygl.JE", "cg_djfygl.JE", "sfkmx.JE", "sfkmx.XJE",
    "cg_sfkmx.JE", "ygjlcf.JE", "kqdk.JE", "gzmx.JBGZ", "gzmx.HJ", "gzmx.WTCHJ", "gzmx.KQKK", "ts.CHHJ",
    "wxyg.WXYTC", "wxfwxm.FWJE", "fwxm.JE", "fwxm.FWTC", "hfxx.JE", "qc.SL", "qc.JE", "qc.DJ", "kctzmx.SL",
    "kctzmx.DJ", "kctzmx.JE", "pjsj.JHJ", "pjsj.XSJ", "pjsj.ZDKC", "pjsj.ZXKC", "ygsj.JBGZ", "kqsz.RQ",
};

// Columns read back and compared as exact text: codes with leading zeros, references, flags, tree paths.
const char* const textColumns[] = {
    "djfygl.ZHID", "wxsj.ZHID", "wxsj.PDBMID", "wxsj.KID", "wxsj.SH", "wxsj.ZH", "wxsj.BH", "hfxx.nodeid",
    "hfxx.isgroup", "kjkm.BH", "sysinfo.BH", "ygsj.BH", "ygsj.MM", "kfsj.BH", "kfsj.SX2", "klb.XT", "klb.CD",
    "xt.XTBB", "xt.Build", "gzmx.YF", "ygjlcf.TYPE", "kctz.ZDYGID", "dxsj.ZT", "khsj.BH", "pjsj.PJFL",
};

// "wxsj.NO" becomes "wxsj" and "NO". The dot is required: without one, find gives npos, npos + 1
// wraps to 0, and both halves would be the whole text.
std::pair<std::string, std::string> split(const std::string& column)
{
    auto dot = column.find('.');
    return {column.substr(0, dot), column.substr(dot + 1)};
}

// The values go in quoted, as text, so it is the column's affinity alone that can turn them into
// numbers. Each column gets one row with 100 and one with 9.
TEST_F(SchemaTest, NumericColumnsHoldQuotedNumbersAsNumbers)
{
    // One transaction covers the whole loop, and the rollback at the end takes every trial row out
    // again.
    db.query("begin");
    for (const char* c : numericColumns) {
        auto [table, column] = split(c);
        // Marks where the shipped rows end, so that the checks count the two new rows only. An
        // empty table has no maximum; ifnull makes it 0, and every new ID lies above that.
        std::string before = db.value("select ifnull(max(ID), 0) from " + table);
        db.query("insert into " + table + " (" + column + ") values ('100')");
        db.query("insert into " + table + " (" + column + ") values ('9')");
        std::string mine = " from " + table + " where ID > " + before;
        // As text, '9' would be the larger and '100' > '10' would fail.
        EXPECT_EQ(db.value("select max(" + column + ") = 100" + mine), "1") << c;
        // The column's affinity also turns the quoted '10' into a number, so 100 counts, 9 does
        // not, and the result is 1. In a text column '9' would sort after '10' as well.
        EXPECT_EQ(db.value("select count(*)" + mine + " and " + column + " > '10'"), "1") << c;
        // typeof gives the form a value is really stored in. Integer and real are both accepted;
        // only a value left as text fails.
        EXPECT_EQ(db.value("select count(*)" + mine + " and typeof(" + column + ") = 'text'"), "0") << c;
    }
    db.query("rollback");
}

// The counterpart of the numeric test: here a conversion would lose something. Under a numeric
// affinity '019' would come back as 19 and '7.10' as 7.1.
TEST_F(SchemaTest, TextColumnsKeepTheirExactText)
{
    db.query("begin");
    for (const char* c : textColumns) {
        auto [table, column] = split(c);
        for (const char* v : {"019", "7.10", "0000-00-00", ""}) {
            db.query("insert into " + table + " (" + column + ") values ('" + v + "')");
            // The row just inserted has the highest ID, so it is the one read back, whatever rows
            // the table was shipped with.
            EXPECT_EQ(db.value("select " + column + " from " + table + " order by ID desc limit 1"), v) << c;
        }
    }
    db.query("rollback");
}

TEST_F(SchemaTest, MoneySortsAndComparesAsNumbersAndReadsBackWithADecimal)
{
    // The two orders are chosen so that text and number order disagree: as text '9' comes after
    // '100', as numbers it comes before. A and B are then told apart by BH.
    db.query("insert into wxsj (BH, HJJE, NO) values ('A', '9', '9')");
    db.query("insert into wxsj (BH, HJJE, NO) values ('B', '100', '10')");
    EXPECT_EQ(db.value("select BH from wxsj order by HJJE desc limit 1"), "B");
    // The decimal shows that HJJE is stored as a real: 100 reads back as "100.0". NO in the next
    // check is held as an integer and reads back as "10".
    EXPECT_EQ(db.value("select HJJE from wxsj where BH = 'B'"), "100.0");
    EXPECT_EQ(db.value("select MAX(NO) from wxsj"), "10");
    // Counts the whole table, so it also relies on the blank database holding no orders of its
    // own.
    EXPECT_EQ(db.value("select count(*) from wxsj where HJJE >= 0"), "2");

    // A balance compared with the quoted '0', as the partner lists do.
    db.query("update khsj set YE = '25.5' where ID = '1'");
    // The quoted '0' is compared as a number because YE has a numeric affinity. The count of 1
    // also requires that no other shipped partner has a balance above zero.
    EXPECT_EQ(db.value("select count(*) from khsj where YE > '0'"), "1");
    EXPECT_EQ(db.value("select ifnull(YE,0) + 100 from khsj where ID = '1'"), "125.5");

    // An undispatched order (empty PDBMID) does not count as dispatched.
    db.query("update wxsj set PDBMID = '' where BH = 'A'");
    // PDBMID has to be a text column for this: '' sorts before '0' there. In a numeric column ''
    // would stay text, rank above every number and be counted. Order B, which was given no PDBMID,
    // must not count either.
    EXPECT_EQ(db.value("select count(*) from wxsj where PDBMID > '0'"), "0");
}

// The rows of a new database. Narrow literals here are GBK, as the database's texts must be.

TEST_F(SchemaTest, StoresTextAsGbkBytes)
{
    // Comparing hex digits keeps this check independent of how the literals of this source are
    // encoded.
    EXPECT_EQ(hex(db.value("select CZY from ygsj where ID = 1")), "D5E6");  // 真
    EXPECT_EQ(hex(db.value("select XS from ygsj where ID = 1")), "BCD9");   // 假
    EXPECT_EQ(hex(db.value("select MC from ygsj where ID = 1")), "CFB5CDB3B9DCC0EDD4B1");  // 系统管理员

    // No Chinese text anywhere may have slipped in as UTF-8: every non-ASCII text is GBK and round-trips.
    for (const auto& [table, columns] : expectedTables()) {
        // dylb.BZ holds the system templates' grid files: bytes, not text.
        Rows rows = db.query(table == "dylb" ? "select ID,MC,KID,LBBM,WJM,HLX,XT,FKID,S1,S2,D1,I1,BBWB from dylb" : "select * from " + table);
        for (const auto& row : rows)
            for (const auto& v : row) {
                // Pure ASCII is the same bytes in GBK and UTF-8, so it can tell nothing and is
                // passed over. The "<null>" put in for NULL drops out here too.
                bool ascii = std::all_of(v.begin(), v.end(), [](unsigned char c) { return c < 0x80; });
                if (ascii) continue;
                // Chinese in UTF-8 takes three-byte sequences; a short GBK text may pass as two-byte UTF-8.
                bool threeByteLead = std::any_of(v.begin(), v.end(), [](unsigned char c) { return c >= 0xE0; });
                // Both signs together are needed to call a text UTF-8. E7 9C 9F is valid UTF-8
                // with a lead byte from E0 up, so it fails; its GBK form D5 E6 is not valid UTF-8,
                // since E6 cannot follow D5, and passes.
                EXPECT_FALSE(platform::isValidUtf8(v) && threeByteLead) << table << ": " << platform::gbkToUtf8(v);
                // Bytes that do not stand for GBK characters would come back changed from the two
                // conversions.
                EXPECT_EQ(platform::utf8ToGbk(platform::gbkToUtf8(v)), v) << table;
            }
    }
}

TEST_F(SchemaTest, TheAdministratorLogsInWithTheShippedNumberAndPassword)
{
    // XS must hold a value: with NULL the comparison XS <> '真' is itself NULL and the row would
    // not be found.
    Rows rows = db.query("select ID, MC, XT, YWY, MM from ygsj where BH = '000' and CZY = '真' and XS <>'真'");
    ASSERT_EQ(rows.size(), 1u);
    // The last expected item is the row's own MM, so this line compares only the first four
    // values; the stored password is checked separately below.
    EXPECT_EQ(rows[0], (std::vector<std::string>{"1", "系统管理员", "1", "假", rows[0][4]}));
    // The password is kept as its salted hash, never in the clear.
    EXPECT_TRUE(platform::isPasswordHash(rows[0][4])) << rows[0][4];
    // The hash is checked through verifyPassword and not against a fixed text, since a salted hash
    // of the same password differs with its salt.
    EXPECT_TRUE(platform::verifyPassword(rows[0][4], "846"));
    EXPECT_EQ(rows[0][4].find("846"), std::string::npos);
    // No second account may be shipped beside the administrator's.
    EXPECT_EQ(db.value("select count(*) from ygsj"), "1");
}

TEST_F(SchemaTest, TheVersionRowIsTheLastUpgradedBuild)
{
    Rows rows = db.query("select ID,XTM,XTBB,Build,XTRQ,YXRQ from xt ");
    // There must be exactly one version row; the lines below read it by index. The name and the
    // two dates are fetched but not compared.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "1");
    EXPECT_EQ(rows[0][2], "5.02");
    EXPECT_EQ(rows[0][3], "19.0618");
}

TEST_F(SchemaTest, DocumentKindsOpenNumberAndCountAsTheProgramExpects)
{
    // The new-document menu: enabled generic kinds in PX order.
    std::vector<std::string> menu;
    // Needs PX to be a number: as text, a kind at 10 would come before one at 2.
    for (const auto& r : db.query("select KMC from klb where XT='1' and XS = '真' order by PX")) menu.push_back(r[0]);
    // The whole list is compared, so an extra kind, a missing one and a changed order each fail.
    EXPECT_EQ(menu, words("wxsj jh jhth xs xsth dgjh qjsq ygjc yghj jjfh kctz ysk yfk sr zc zz"));

    std::map<std::string, std::string> kinds;  // ID -> KMC/XT
    // Joined with a slash, an empty XT shows as nothing after it, as in "cjjs/", while a NULL
    // would read "<null>". An ID that is absent gives an empty string below and so fails its
    // comparison.
    for (const auto& r : db.query("select ID, KMC, XT from klb")) kinds[r[0]] = r[1] + "/" + r[2];
    EXPECT_EQ(kinds["1"], "wxsj/1");
    EXPECT_EQ(kinds["8"], "cjjs/");
    EXPECT_EQ(kinds["37"], "jjrk/");
    EXPECT_EQ(kinds["35"], "tsd/3");
    EXPECT_EQ(kinds["36"], "fxd/3");
    EXPECT_EQ(kinds["25"], "qc/");
    EXPECT_EQ(kinds["39"], "gz/");
    // These kinds must be there exactly once, yet with an XT other than '1', which keeps them out
    // of the menu read above. XT may not be NULL, or the row would not be counted.
    for (const char* counter : {"khsj", "pjsj", "kfsj", "ygsj"})
        EXPECT_EQ(db.value(std::string("select count(*) from klb where KMC = '") + counter + "' and XT <> '1'"), "1")
            << counter;

    // Every kind that numbers by pattern has a bracketed run; names and prefixes are unique over all rows.
    EXPECT_EQ(db.value("select count(*) from klb where (XT = '1' or XT = '3' or ID in (8, 37)) and BMFS not like '%[%]%'"), "0");
    // A repeated name makes the distinct count smaller than the row count. So does a NULL, which
    // count(distinct) leaves out.
    EXPECT_EQ(db.value("select count(*) from klb"), db.value("select count(distinct MC) from klb"));
    EXPECT_EQ(db.value("select count(*) from klb"), db.value("select count(distinct DM) from klb"));
    EXPECT_EQ(db.value("select ID from klb where SHWL like '%{往来业务类别:2309%'"), "31");
    // The pattern is anchored at the start of the text, so "n" has to be the first member of the
    // stored JSON, written without blanks.
    EXPECT_EQ(db.value("select count(*) from sysinfo where BH = 'cjjs' and SZ like '{\"n\":\"JS\",%'"), "1");
}

// Accounts form a tree in two ways that must agree: FXMBH names the parent's XMBH, and a child's
// BH is the parent's with exactly three characters added, as 1001001 under 1001. Top accounts have
// FXMBH '0' and are exempt.
TEST_F(SchemaTest, AccountsHoldTheFixedSubjectsAndTheProtectedRange)
{
    for (const char* id : {"1", "3", "19", "39", "101", "212", "213", "219", "220", "228", "230", "231", "257", "283"})
        EXPECT_EQ(db.value(std::string("select count(*) from kjkm where ID = ") + id), "1") << id;
    // The highest fixed ID in the list above is also the highest in the table, so no other shipped
    // account lies beyond it.
    EXPECT_EQ(db.value("select max(ID) from kjkm"), "283");
    // XMBH repeats the row's ID as text, hence the cast: account 101 must hold '101'.
    EXPECT_EQ(db.value("select count(*) from kjkm where XMBH <> cast(ID as text)"), "0");
    std::vector<std::string> cash;
    for (const auto& r : db.query("select BH from kjkm where (BH like '1001%' or BH like '1002%') and XS <> '真' order by BH"))
        cash.push_back(r[0]);
    // This is text order, which puts each sub-account right behind its parent. As numbers, 1001001
    // would come after 1002.
    EXPECT_EQ(cash, words("1001 1001001 1002 1002001"));
    // A sub-account's parent is the row named by FXMBH.
    EXPECT_EQ(db.value("select count(*) from kjkm c where FXMBH <> '0' and not exists "
                       "(select 1 from kjkm p where p.XMBH = c.FXMBH and c.BH like p.BH || '___')"),
              "0");
}

TEST_F(SchemaTest, MasterRowsANewInstallationStartsWith)
{
    // The joined value is NULL if either part is, so this also shows that both ID and BH are
    // filled in.
    EXPECT_EQ(db.value("select ID || ' ' || BH from khsj where LBBM ='-10000000' order by ID LIMIT 0,1"), "1 KH-000001");
    // BH keeps its leading zeros, and the "00" is SX1 followed by SX2, each '0'.
    EXPECT_EQ(db.value("select BH || ' ' || SX1 || SX2 from kfsj where ID = 1"), "00001 00");
    // Exactly one store that is not switched off by XS may carry this pair of flags, which differs
    // from store 1 in SX2.
    EXPECT_EQ(db.value("select count(*) from kfsj where SX1 = '0' and SX2 = '1' and XS <> '真'"), "1");

    std::vector<std::string> states;
    for (const auto& r : db.query("select MC from ztk order by I1,ID")) states.push_back(r[0]);
    // Stops the test before states[0] and states[1] are read from a list that is too short.
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states[0], "待修");
    EXPECT_EQ(states[1], "在修");
    EXPECT_EQ(db.value("select MC from ztk where ID = 9"), "取消");
    EXPECT_EQ(db.value("select count(*) from ztk where XT = '真'"), "3");

    // The query says IsGroup while the column is isgroup; SQLite ignores case in column names, so
    // both mean the same column.
    EXPECT_EQ(db.value("select ID || ' ' || nodeid from hfxx where IsGroup = '1' order by ID limit 0,1"), "1 7");

    // The option rows the settings window updates, and the company settings row.
    for (const char* key : {"9997_01", "9997_02", "9997_04", "9997_05", "9997_06", "9997_07", "9997_08", "9997_09",
                            "9997_60", "9997_70", "9997_11", "9997_12"})
        EXPECT_EQ(db.value(std::string("select SZ from sysinfo where BH = '") + key + "'"), "假") << key;
    // Like the check on cjjs, this fixes only the start of the JSON: the company name comes first
    // and is empty.
    EXPECT_EQ(db.value("select count(*) from sysinfo where ID = 1 and SZ like '{\"单位名称\":\"\",%'"), "1");
    // Four rows share this BH, so BH alone does not identify a row in sysinfo.
    EXPECT_EQ(db.value("select count(*) from sysinfo where BH = '9998'"), "4");
}

// Goes through the program's own global connection and settings code, not the Db helper, so it
// sets up the folder and closes the connection itself.
TEST(ShippedSettings, TheCompanyRowIsWhatTheSettingsWriterWrites)
{
    // Loaded and written back unchanged: every member present, in the writer's order and form, so the
    // first save from the settings window changes only what the operator changed.
    testsupport::TempDir dir;
    testsupport::freshDatabase(dir);
    // Has to come after the database is made and before open(), which takes no path and so depends
    // on the run folder.
    platform::setRunFolderForTesting(dir.gbkPath());
    ASSERT_TRUE(dbConnection.open());
    RecordList rows = dbConnection.query("select SZ from sysinfo where ID = '1'");
    ASSERT_EQ(rows.count(), 1);
    // Records count from 1, so at(1) is the only row. The text is kept as stored, to be compared
    // with what the writer produces from the loaded settings.
    std::string stored = rows.at(1).get("SZ");
    SystemInfo info;
    SystemSettings settings = info.loadSettings();
    // An exact text comparison: another order of members or another spacing fails even if the
    // values agree. Both sides are turned into UTF-8, which keeps a failure message readable.
    EXPECT_EQ(platform::gbkToUtf8(info.settingsToJson(settings)), platform::gbkToUtf8(stored));
    EXPECT_EQ(settings.getCompanyName(), "");
    EXPECT_EQ(settings.getSettlementOrderState(), "已结算");
    for (const char* key : {"9997_01", "9997_05", "9997_70"}) EXPECT_EQ(settings.getByName(key), "假") << key;
    // Opening the database and loading the settings must not have put up a message to the
    // operator.
    EXPECT_TRUE(platform::shownMessages().empty());
    // The connection outlives this test, being global, so it is closed here before dir goes out of
    // scope.
    programDatabase.close();
}

}  // namespace
