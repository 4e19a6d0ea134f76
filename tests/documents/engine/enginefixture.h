#pragma once
// A copy of the blank database, the clock held at 5 March 2024 10:00, an operator of store 2 logged
// in, and two partners (5 and 7). Results are read back through a connection of the engine's own,
// so that only what was committed is seen.
#include "common/oplog.h"
#include "data/documenttables.h"
#include "data/tables/freshdb.h"
#include "documents/documentengine.h"
#include "documents/kindrules.h"
#include "platform/datetime.h"
#include "support/readhook.h"
#include "support/testsupport.h"

#include <sqlite3.h>

#include <cstdio>

#include <functional>
#include <string>
#include <vector>

class EngineTest : public FreshDbTest {
protected:
    void SetUp() override
    {
        FreshDbTest::SetUp();
        platform::setClockForTesting([] { return platform::makeDateTime(2024, 3, 5, 10, 0, 0); });
        currentOperatorName = "张三";
        currentOperatorId = "1";
        currentStoreId = "2";
        run("insert into khsj (ID,BH,MC,YE) values (5,'DW-0005','供应商甲',0),(7,'DW-0007','客户乙',0)");
    }
    void TearDown() override
    {
        readHook_.remove();
        if (other_) sqlite3_close(other_);
        platform::setClockForTesting({});
        FreshDbTest::TearDown();
    }

    // The kind's rules as its windows load them.
    static DocumentKindRules rulesOf(const std::string& code)
    {
        DocumentKindRules rules;
        loadLayoutSetting(code, rules, true);
        return rules;
    }
    static RecordRow row(std::initializer_list<std::pair<const char*, std::string>> values)
    {
        RecordRow r;
        for (const auto& [name, value] : values) r.set(name, value);
        return r;
    }
    static RecordList list(std::initializer_list<RecordRow> rows)
    {
        RecordList l;
        for (const RecordRow& r : rows) l.add(r);
        return l;
    }
    // A new header of the kind, dated today, moving warehouse 1.
    static RecordRow newHeader(const std::string& kind, const std::string& partner = "5")
    {
        return row({{"BH", "[自动]"}, {"KID", kind}, {"KFID", "1"}, {"DWID", partner}, {"RQ", "2024-03-05 09:00"},
                    {"ZDRQ", "2024-03-05 09:00"}, {"ZDYG", "张三"}});
    }
    static RecordRow line(const std::string& part, const std::string& quantity, const std::string& price,
                          const std::string& cost = "")
    {
        return row({{"PJID", part}, {"SL", quantity}, {"DJ", price}, {"CBDJ", cost}, {"KFID", "1"},
                    {"JE", std::to_string(std::stod(quantity) * std::stod(price))}});
    }
    // The header as stored, to save it again as the windows do.
    static RecordRow stored(const std::string& id) { return documentTables.getDocument(id); }

    // Values read through a connection of the test's own, one row per line, columns joined by "|".
    std::string committed(const std::string& sql)
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(dir.file("kv_data.wdb").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) out = std::string("<error ") + sqlite3_errmsg(db) + ">";
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            if (!out.empty()) out += "\n";
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const char* v = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                if (i) out += "|";
                out += v ? v : "";
            }
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }
    std::string stock(const std::string& part, const std::string& warehouse = "1", const std::string& column = "Qty")
    {
        return committed("select " + column + " from pjkc where PJID='" + part + "' and KFID='" + warehouse + "'");
    }
    std::string balance(const std::string& partner) { return committed("select YE from khsj where ID=" + partner); }
    std::string count(const std::string& table, const std::string& where = "")
    {
        return committed("select count(*) from " + table + (where.empty() ? "" : " where " + where));
    }

    // Makes a query that reads the table fail as a failing engine would, once: the next one, or
    // the one after skipping as many.
    void failNextReadOf(const std::string& table, int skip = 0) { readHook_.failNextReadOf(table, skip); }
    // Calls the action when a query reads the table (as it is prepared), once, after skipping as
    // many such queries; with no action the query fails.
    void hookOnRead(const std::string& table, std::function<void()> action, int skip = 0)
    {
        readHook_.onRead(table, std::move(action), skip);
    }
    // A second workstation's connection to the same file, which never waits for a lock.
    sqlite3* otherWorkstation()
    {
        if (!other_) sqlite3_open(dir.file("kv_data.wdb").c_str(), &other_);
        return other_;
    }

private:
    testsupport::ReadHook readHook_;
    sqlite3* other_ = nullptr;
};
