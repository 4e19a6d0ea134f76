#pragma once
// Each test works on its own copy of the blank database, opened through the program's connection.
#include "data/core/dbfixture.h"
#include "data/searchindex.h"
#include "support/testdb.h"

#include <sqlite3.h>

#include <cstdio>

#include <string>

// Another workstation in the middle of a write: its own connection holds the file's write lock
// from the statement on (begun with BEGIN IMMEDIATE) until commit(), which makes its write.
class WriteElsewhere {
public:
    WriteElsewhere(const std::string& path, const std::string& sql)
    {
        if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK ||
            sqlite3_exec(db_, ("begin immediate; " + sql).c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            commit();
    }
    ~WriteElsewhere() { commit(); }
    WriteElsewhere(const WriteElsewhere&) = delete;
    WriteElsewhere& operator=(const WriteElsewhere&) = delete;
    bool holds() const { return db_ != nullptr; }
    void commit()
    {
        if (!db_) return;
        sqlite3_exec(db_, "commit", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
};

class FreshDbTest : public DbTest {
protected:
    void SetUp() override
    {
        testsupport::freshDatabase(dir);
        DbTest::SetUp();
    }
    // Writes as another workstation would, past the program's connection.
    void writeElsewhere(const std::string& sql)
    {
        // The index's catching up beside the window has had its turn: the other program meets no lock of it.
        searchindex::waitForBackgroundCatchUp();
        sqlite3* db = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open(dir.file("kv_data.wdb").c_str(), &db));
        EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr));
        sqlite3_close(db);
    }

    std::size_t messageCount() const { return platform::shownMessages().size(); }
    // What another program reads in the file: the column's bytes, "<no row>" when there is none.
    std::string stored(const std::string& sql)
    {
        sqlite3* db = nullptr;
        std::string out = "<no row>";
        if (sqlite3_open_v2(dir.file("kv_data.wdb").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
                out.assign(reinterpret_cast<const char*>(sqlite3_column_blob(st, 0)), static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return out;
    }
    // Values read by the sqlite3 command-line program, a reader that shares no code with ours: one
    // row per line, columns joined by "|".
    std::string sqliteTool(const std::string& sql) { return readByTools(sql, " 2>&1"); }
    // The same turned from GBK into UTF-8 by iconv, to compare with UTF-8 texts.
    std::string gbkColumnByTools(const std::string& sql) { return readByTools(sql, " | iconv -f GBK -t UTF-8 2>&1"); }
    std::string lastMessage() const
    {
        return platform::shownMessages().empty() ? std::string() : platform::shownMessages().back().text;
    }

private:
    std::string readByTools(const std::string& sql, const std::string& tail)
    {
        searchindex::waitForBackgroundCatchUp();
        const std::string script = dir.file("query.sql");
        testsupport::writeFile(script, sql + ";\n");
        const std::string command =
            "sqlite3 -readonly -batch -noheader -separator '|' '" + dir.file("kv_data.wdb") + "' < '" + script + "'" + tail;
        std::string out;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buf[4096];
            while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
            pclose(pipe);
        }
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
};
