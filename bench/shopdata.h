#pragma once
// A large shop for the data-layer benchmarks: a copy of the build's blank kv_data.wdb filled with
// work orders (three part lines and one or two staff lines with commissions each), partners,
// 200 employees, parts, warehouses and stock, the other documents the reports read
// (fillReportShop) and what the payroll reads (fillPayroll). The file is made once and kept under
// the build folder (benchdata/shop5-<N>/kv_data.wdb). It is made without
// the list indexes, as a shop's file from before them is: opening it through the connection adds them.
#include "data/listindexes.h"
#include "platform/datetime.h"
#include "platform/files.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>
#include <unistd.h>

namespace shopdata {

namespace fs = std::filesystem;

inline fs::path executableFolder()
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return fs::current_path();
    buf[n] = 0;
    return fs::path(buf).parent_path();
}

class Inserter {
public:
    Inserter(sqlite3* db, const std::string& sql)
    {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st_, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("prepare: ") + sqlite3_errmsg(db) + " in " + sql);
    }
    ~Inserter() { sqlite3_finalize(st_); }
    Inserter& operator<<(const std::string& text)
    {
        sqlite3_bind_text(st_, ++col_, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    void run()
    {
        if (sqlite3_step(st_) != SQLITE_DONE) throw std::runtime_error("insert failed");
        sqlite3_reset(st_);
        col_ = 0;
    }

private:
    sqlite3_stmt* st_ = nullptr;
    int col_ = 0;
};

inline void exec(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string message = err ? err : "?";
        sqlite3_free(err);
        throw std::runtime_error(message + " in " + sql);
    }
}

inline std::string pad(long n, int width)
{
    std::string s = std::to_string(n);
    return s.size() >= static_cast<std::size_t>(width) ? s : std::string(static_cast<std::size_t>(width) - s.size(), '0') + s;
}

// The shop's years of orders and its stores; one order in 20 is of the rare brand.
constexpr int kShopDays = 3 * 365;
constexpr int kStores = 3;
inline const char* const kRareBrand = "小天鹅";

inline platform::DateTimeParts orderIntake(long i, long orders)
{
    const double minutes = static_cast<double>(i) * (kShopDays * 24.0 * 60.0) / static_cast<double>(std::max(1L, orders));
    return platform::splitDateTime(platform::makeDateTime(2022, 1, 1) + std::floor(minutes) / (24.0 * 60.0));
}

// What the report windows read besides the orders, added with set-based statements after them: the
// orders' dispatch, completion and audit dates, warranty, order type, source, service type,
// remark, settled amounts and manufacturer settlements of warranty orders; service lines on half
// the orders; receipt lines (sfkmx, account, store) on the audited documents; kind-25 opening
// lines; and in proportion to the orders sales (3), purchases (2, 14) and old parts (27, 37) with
// their part lines, income and expense (7, 21), a monthly payroll (39) with a line per employee,
// complaints and reworks (ts 35, 36).
inline void fillReportShop(sqlite3* db, long orders)
{
    const long repairOrders = orders;
    exec(db, "insert into fwxm (MC, JE, FWTC, XS) with recursive n(value) as (select 1 union all select value + 1 from n where value < 20) "
             "select '服务' || value, 20 + value * 5, 5, '假' from n");
    exec(db,
         "update wxsj set PGRQ = strftime('%Y-%m-%d %H:%M', RQ, '+2 hours'), "
         "WGRQ = strftime('%Y-%m-%d %H:%M', RQ, '+1 day'), "
         "SHRQ = case when SH = '3' then strftime('%Y-%m-%d %H:%M', RQ, '+2 days') end, "
         "SHYG = case when SH = '3' then '系统管理员' end, "
         "BX = case ID % 3 when 0 then '保内' else '保外' end, "
         "DJLX = case ID % 4 when 0 then '安装' else '维修' end, "
         "XXLY = case ID % 3 when 0 then '电话' when 1 then '上门' else '网络' end, "
         "FWLX = case ID % 2 when 0 then '上门' else '送修' end, "
         "BZ = case ID % 7 when 0 then NULL else '客户要求尽快上门' end, "
         "BCJS = case when SH = '3' then HJJE - 5 else 0 end, YHJS = case when SH = '3' then 5 else 0 end, "
         "CJHJ = case ID % 3 when 0 then HJJE else 0 end, "
         "ZHID = case when SH = '3' then '2' end "
         "where KID = '1'");
    // Warranty orders settled with the manufacturer: one settlement (kind 8) a month and store.
    exec(db,
         "insert into wxsj (BH, KID, DWID, RQ, SH, SHRQ, SHYG, HJJE, BCJS, YHJS, MDID, ZDYG, ZDRQ, BZ, NO) "
         "select 'JS' || m || '-' || MDID, '8', '1', m || '-28 18:00', '3', m || '-28 18:00', '系统管理员', sum(CJHJ), sum(CJHJ), 0, MDID, "
         "'系统管理员', m || '-28 18:00', '厂家结算', 0 from (select substr(RQ, 1, 7) as m, MDID, CJHJ from wxsj where KID = '1' and "
         "ID % 3 = 0 and SH = '3') group by m, MDID");
    // Looked up through a keyed table of their own: the shop is filled without the list indexes.
    exec(db, "create temp table settlement (month_store text primary key, id integer)");
    exec(db, "insert into settlement select substr(BH, 3), ID from wxsj where KID = '8'");
    exec(db,
         "update wxsj set JSBH = (select id from settlement where month_store = substr(wxsj.RQ, 1, 7) || '-' || wxsj.MDID), "
         "JSLB = '厂家', JSDWID = '1' where KID = '1' and ID % 3 = 0 and SH = '3'");
    exec(db, "drop table settlement");
    exec(db,
         "insert into wxfwxm (DJID, FWID, FWJE, JSLX, RQ) select ID, 1 + ID % 20, 25 + ID % 20 * 5, case ID % 3 when 0 then '厂家结算' "
         "else '用户结算' end, RQ from wxsj where KID = '1' and ID % 2 = 0");
    // The other documents, in proportion to the orders and over the same years (their dates
    // those of the orders they are made beside).
    struct Kind {
        const char* id;
        const char* prefix;
        int every;
        const char* remark;
    };
    for (const Kind& k : {Kind{"3", "XS", 5, "销售"}, Kind{"2", "JH", 10, "进货"}, Kind{"14", "DG", 40, "订购进货"},
                          Kind{"27", "JF", 50, "旧件返厂"}, Kind{"37", "JR", 20, "旧件入库"}, Kind{"7", "SR", 25, "日常收入"},
                          Kind{"21", "ZC", 15, "日常支出"}}) {
        const std::string every = std::to_string(k.every);
        exec(db, ("insert into wxsj (BH, KID, DWID, RQ, SH, SHRQ, SHYG, HJJE, BCJS, YHJS, MDID, YGID, ZDYG, ZDRQ, BZ, ZHID, NO) select '" +
                  std::string(k.prefix) + "' || ID, '" + k.id + "', DWID, RQ, case ID % 2 when 0 then '3' else '1' end, case ID % 2 "
                  "when 0 then RQ end, case ID % 2 when 0 then '系统管理员' end, HJJE, case ID % 2 when 0 then HJJE else 0 end, 0, MDID, "
                  "YGID, '系统管理员', RQ, '" + k.remark + "', '2', ID from wxsj where KID = '1' and ID % " + every + " = 1 and ID <= " +
                  std::to_string(repairOrders))
                     .c_str());
    }
    // The goods documents carry the parts of the order they were made beside, two of each.
    exec(db,
         "insert into wxmx (DJID, BH, YGID, RQ, DWID, PJID, JE, SL, DJ, KFID, KID, MDID, ZT, CBDJ) select d.ID, d.BH, d.YGID, d.RQ, "
         "d.DWID, m.PJID, m.DJ * 2, 2, m.DJ, m.KFID, d.KID, d.MDID, '', m.CBDJ from wxsj d join wxmx m on m.DJID = '' || d.NO where "
         "d.KID in ('2', '3', '14', '27', '37')");
    // Receipt lines of every audited document with money settled.
    exec(db,
         "insert into sfkmx (DWID, DJID, RQ, SFKDID, SFKDKID, JE, MDID, TYPE, KID, JSLB, XJE, ZHID) select DWID, ID, SHRQ, ID, KID, "
         "BCJS, MDID, case when KID in ('2', '14', '21', '27') then '付' else '收' end, KID, '', BCJS, '2' from wxsj where SH = '3' "
         "and BCJS <> 0");
    // Opening balances of the first partners.
    exec(db,
         "insert into wxsj (BH, KID, DWID, RQ, SH, HJJE, BCJS, MDID, ZDYG, ZDRQ, BZ, NO) select 'QC' || ID, '25', ID, "
         "'2021-12-31 12:00', '3', 100 + ID % 900, 0, 1 + ID % 3, '系统管理员', '2021-12-31 12:00', '期初', 0 from khsj where ID <= 2000");
    // A payroll a month for each store, with a line per employee.
    exec(db,
         "insert into wxsj (BH, KID, RQ, SH, HJJE, BCJS, MDID, ZDYG, ZDRQ, BZ, NO) with recursive s(value) as (select 1 union all "
         "select value + 1 from s where value < 3) select m, '39', d || ' 18:00', '3', 0, 0, s.value, "
         "'系统管理员', d || ' 18:00', '工资', 0 from (select distinct substr(RQ, 1, 4) || substr(RQ, 6, 2) as m, date(substr(RQ, 1, 7) || "
         "'-01', '+1 month', '-1 day') as d from wxsj where KID = '1'), s");
    exec(db,
         "insert into gzmx (DJID, YGID, GH, YF, XM, JBGZ, TC, QTTC, GZBZ, JL, KC, HJ, WTCHJ, JSLX) select w.ID, y.ID, y.BH, w.BH, "
         "y.MC, 3000, 500 + y.ID, 0, 0, 0, 0, 3500 + y.ID, 3000, '' from wxsj w join ygsj y on y.ID % 3 + 1 = w.MDID where w.KID = '39'");
    exec(db, "update wxsj set HJJE = (select sum(HJ) from gzmx where DJID = wxsj.ID) where KID = '39'");
    // Complaints and reworks on one order in 50.
    exec(db,
         "insert into ts (BH, RQ, DJID, WXID, YGID, CHYGID, CHHJ, CSYY, LB, KID, ZDYG, ZDRQ, MDID, NO) select case ID % 100 when 0 then "
         "'TS' else 'FX' end || ID, strftime('%Y-%m-%d %H:%M', RQ, '+3 days'), ID, ID, YGID, '|' || YGID || '|', 20, '服务态度', "
         "case ID % 100 when 0 then '投诉' else '返修' end, case ID % 100 when 0 then '35' else '36' end, '系统管理员', RQ, MDID, ID "
         "from wxsj where KID = '1' and ID % 50 = 0");
}

// The payroll's rows: each member's rewards, penalties and attendance deductions, four a month of the
// five kinds; three orders in four audited on their completion day; order-taker formulas of both
// markers for every third member. Its own random numbers, so the rest of the shop stays as it was.
inline void fillPayroll(sqlite3* db, long employees)
{
    std::mt19937 rng(20261214);
    auto pick = [&](long n) { return static_cast<long>(rng() % static_cast<unsigned long>(n)); };
    {
        Inserter ins(db, "insert into ygjlcf (DJID,RQ,YGID,TYPE,JE,BZ,WXID) values (?,?,?,?,?,?,?)");
        const int months = kShopDays / 30;
        for (long member = 2; member <= employees + 1; ++member)
            for (int m = 0; m < months; ++m) {
                const int year = 2022 + m / 12, month = 1 + m % 12;
                for (int k = 0; k < 4; ++k) {
                    const int type = 1 + static_cast<int>(pick(5));
                    const bool reward = type != 5 && pick(2) == 0;
                    const std::string amount = std::string(reward ? "" : "-") + std::to_string(5 + pick(200)) + (k % 2 ? ".5" : "");
                    const std::string at = std::to_string(year) + "-" + pad(month, 2) + "-" + pad(1 + pick(28), 2) + " " +
                                           pad(8 + pick(10), 2) + ":" + pad(pick(60), 2);
                    (ins << "" << at << std::to_string(member) << std::to_string(type) << amount << "" << "").run();
                }
            }
    }
    exec(db, "update wxsj set SHRQ = substr(WGRQ, 1, 10) || ' 18:00' where KID = '1' and ID % 4 <> 0 and (SHRQ is null or SHRQ = '')");
    exec(db, "insert into tcgs (BH,MC,GSMX,S1,S2) values "
             "('1','受理提成一','受理员_维修+<收用户费>×2%+<配件利润>×5%','',''),"
             "('2','受理提成二','受理员_维修+<维修定额>×3000+<收用户费>×3%+<检查费>×10%','',''),"
             "('3','销售提成','受理员_销售+<收用户费>×1%+<配件利润>×10%','',''),"
             "('4','受理直提','受理员_维修+<直提金额>×500','','')");
    exec(db, "update ygsj set TCID = cast(1 + (ID / 3) % 4 as text) where ID % 3 = 0");
}

inline void fill(const std::string& file, long orders)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open " + file);
    exec(db, "pragma journal_mode=off; pragma synchronous=off; begin");
    for (const listindexes::ListIndex& index : listindexes::all()) exec(db, (std::string("drop index if exists ") + index.name).c_str());
    std::mt19937 rng(20240305);
    auto pick = [&](long n) { return static_cast<long>(rng() % static_cast<unsigned long>(n)); };

    const long partners = std::max(2000L, orders / 10), employees = 200, parts = 5000, warehouses = 6;
    {
        Inserter ins(db, "insert into khsj (BH,MC,GDDH,YDDH,LXDZ,LXR,DJ,PYBM,LBBM,YE,JDRQ,XS,CJBZ,KFBZ,WLBZ) "
                         "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        for (long i = 1; i <= partners; ++i)
            (ins << "DW-" + pad(i, 6) << "客户" + std::to_string(i) << "0571-8" + pad(i, 7) << "13" + pad(i * 7919 % 1000000000, 9)
                 << "浙江省杭州市西湖区文三路" + std::to_string(i % 900) + "号" << "联系人" + std::to_string(i % 97) << "普通"
                 << "KH" << "0000000-6#" << std::to_string(pick(2000) - 1000) + ".5" << "2023-01-01 09:00" << "假" << "假"
                 << "真" << "假")
                .run();
    }
    {
        Inserter ins(db, "insert into ygsj (BH,MC,CZY,XS,QXZID,YWY,XT,JBGZ) values (?,?,?,?,?,?,?,?)");
        for (long i = 1; i <= employees; ++i)
            (ins << "Y" + pad(i, 3) << "员工" + std::to_string(i) << "真" << "假" << "真" << "真" << "" << "3000").run();
    }
    {
        Inserter ins(db, "insert into kfsj (BH,MC,XS,SX1,SX2) values (?,?,?,?,?)");
        for (long i = 1; i <= warehouses; ++i) (ins << "KF-B" + pad(i, 2) << "仓库" + std::to_string(i) << "假" << "0" << (i == warehouses ? "1" : "0")).run();
    }
    {
        Inserter ins(db, "insert into pjsj (BH,PJCB,MC,XH,GG,JLDW,JHJ,WXJ,XSJ,ZDKC,ZXKC,LBBM,PJFL,XS) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        for (long i = 1; i <= parts; ++i)
            (ins << "PJ" + pad(i, 5) << "C" + pad(i * 31, 7) << "配件" + std::to_string(i) << "XH-" + std::to_string(i % 300)
                 << "规格" + std::to_string(i % 20) << "个" << std::to_string(10 + i % 90) << std::to_string(20 + i % 90)
                 << std::to_string(30 + i % 90) << "100" << "5" << pad(i % 40, 8) + "#" << "配件" << "假")
                .run();
        Inserter stock(db, "insert into pjkc (PJID,KFID,Qty,JJSL,Price) values (?,?,?,?,?)");
        for (long p = 1; p <= parts; ++p)
            for (long w = 1; w <= warehouses; ++w)
                (stock << std::to_string(p) << std::to_string(w) << std::to_string(pick(200)) << "0" << std::to_string(10 + p % 90) + ".25").run();
    }
    {
        const char* states[] = {"待修", "在修", "已修", "取消", "已结算"};
        const char* categories[] = {"空调", "冰箱", "洗衣机", "电视", "热水器"};
        const char* brands[] = {"格力", "美的", "海尔", "海信", "TCL"};
        Inserter head(db, "insert into wxsj (BH,DWID,KHXM,GDDH,YDDH,LXDZ,DQLB,DQPP,DQXH,JH1,BXGZ,YGID,RQ,HHZT,KID,SH,HJJE,CLF,JCF,"
                          "WGRQ,MDID,KFID,ZDYG,ZDRQ,NO,WXYXM,ZH) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        Inserter staff(db, "insert into wxyg (DJID,YGID,WXYTC,WXYQTTC,RQ) values (?,?,?,?,?)");
        Inserter line(db, "insert into wxmx (DJID,BH,YGID,RQ,DWID,PJID,JE,SL,DJ,KFID,KID,MDID,ZT,CBDJ) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        for (long i = 1; i <= orders; ++i) {
            long partner = 1 + pick(partners);
            // Taken in one after another: the intake minute rises with the ID over the shop's years.
            const platform::DateTimeParts at = orderIntake(i, orders);
            std::string date = std::to_string(at.year) + "-" + pad(at.month, 2) + "-" + pad(at.day, 2) + " " + pad(at.hour, 2) + ":" +
                               pad(at.minute, 2);
            std::string bh = "WX" + std::to_string(at.year) + pad(at.month, 2) + pad(at.day, 2) + "-" + pad(i, 7);
            std::string employee = std::to_string(2 + pick(employees));
            (head << bh << std::to_string(partner) << "客户" + std::to_string(partner) << "0571-8" + pad(partner, 7)
                  << "13" + pad(partner * 7919 % 1000000000, 9) << "浙江省杭州市西湖区文三路" + std::to_string(partner % 900) + "号"
                  << categories[i % 5] << (i % 20 == 0 ? kRareBrand : brands[(i / 5) % 5]) << "型号" + std::to_string(i % 400)
                  << "SN" + pad(i, 10) << "不制冷，噪音大" << employee << date << states[pick(5)] << "1" << (i % 3 ? "1" : "3")
                  << std::to_string(50 + pick(500)) + ".00" << "30.00" << "20.00" << date << std::to_string(1 + i % kStores) << "1"
                  << "系统管理员" << date
                  << std::to_string(i) << "员工" + employee + " " << "")
                .run();
            (staff << std::to_string(i) << employee << std::to_string(5 + pick(60)) + ".50" << std::to_string(pick(20)) << date).run();
            // One order in five is shared with a co-worker.
            if (i % 5 == 0)
                (staff << std::to_string(i) << std::to_string(2 + (pick(employees) + 1) % employees) << std::to_string(5 + pick(30))
                       << "0" << date)
                    .run();
            for (int k = 0; k < 3; ++k) {
                long part = 1 + pick(parts);
                (line << std::to_string(i) << bh << employee << date << std::to_string(partner) << std::to_string(part) << "-60.00"
                      << "-2" << "30.00" << std::to_string(1 + pick(warehouses - 1)) << "1" << "" << "用户结算" << "12.50")
                    .run();
            }
        }
    }
    fillReportShop(db, orders);
    fillPayroll(db, employees);
    exec(db, "commit");
    sqlite3_close(db);
}

// The shop database file for this many work orders, made now when it is not there yet.
// The shop size of a run: --orders=N, taken out of the arguments, or KORVEL_BENCH_ORDERS;
// 200000 unless given.
inline long takeOrdersArgument(int& argc, char** argv)
{
    long orders = 200000;
    if (const char* env = std::getenv("KORVEL_BENCH_ORDERS")) orders = std::atol(env);
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--orders=", 9) == 0)
            orders = std::atol(argv[i] + 9);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return orders;
}

inline std::string shopDatabase(long orders)
{
    fs::path build = executableFolder().parent_path();
    fs::path blank = build / "db" / "kv_data.wdb";
    // Older generators' shops lived in "shop<N>" (before the rising intake dates and the stores)
    // "shop2-<N>" (before the staff lines), "shop3-<N>" (before the report documents and the
    // payroll's rows), "shop4-<N>" (one of the two) and "shop5-<N>" (before the goods documents' lines).
    fs::path folder = build / "benchdata" / ("shop6-" + std::to_string(orders));
    fs::path file = folder / "kv_data.wdb";
    if (fs::exists(file)) return file.string();
    if (!fs::exists(blank)) throw std::runtime_error("build the blank database first: " + blank.string());
    fs::create_directories(folder);
    fs::path part = folder / "kv_data.wdb.part";
    fs::copy_file(blank, part, fs::copy_options::overwrite_existing);
    auto start = std::chrono::steady_clock::now();
    std::fprintf(stderr, "making a shop of %ld work orders in %s ...\n", orders, file.string().c_str());
    fill(part.string(), orders);
    fs::rename(part, file);
    std::fprintf(stderr, "made in %.1f s\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return file.string();
}

// The program opens kv_data.wdb in this folder from now on.
inline void useRunFolder(const fs::path& folder) { platform::setRunFolderForTesting(platform::fromNativePath(folder.string())); }

// A copy of the database file source as folder/kv_data.wdb, which the program then opens: a
// benchmark that writes does so in a copy of its own and leaves the file it came from as it was.
// Returns the copy.
inline fs::path runOnCopy(const fs::path& source, const fs::path& folder)
{
    fs::create_directories(folder);
    const fs::path copy = folder / "kv_data.wdb";
    fs::copy_file(source, copy, fs::copy_options::overwrite_existing);
    useRunFolder(folder);
    return copy;
}

// The shop's copy that the connection has given the list indexes (benchdata/shop<N>/indexed), made
// once from the shop file. upgradeSeconds is 0 when the copy is made now (its first opening adds the
// indexes, and a caller may time that), else -1.
inline std::string indexedShopDatabase(long orders, double& upgradeSeconds)
{
    fs::path old = shopDatabase(orders);
    fs::path indexed = fs::path(old).parent_path() / "indexed" / "kv_data.wdb";
    upgradeSeconds = -1;
    if (!fs::exists(indexed)) {
        fs::create_directories(indexed.parent_path());
        fs::path part = indexed.parent_path() / "copy.part";
        fs::copy_file(old, part, fs::copy_options::overwrite_existing);
        fs::rename(part, indexed);
        upgradeSeconds = 0;
    }
    return indexed.string();
}

// Where bench_counter_search keeps its copy of the indexed shop with the substring index
// (benchdata/shop<N>/search), which the catching-up benchmark copies in turn.
inline fs::path searchShopDatabase(const fs::path& indexed) { return indexed.parent_path().parent_path() / "search" / "kv_data.wdb"; }

}  // namespace shopdata
