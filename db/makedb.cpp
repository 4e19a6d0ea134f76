// Makes a blank kv_data.wdb from the schema and row files.
//
//   korvel_makedb <database> <file.sql>...
//
// The SQL files are UTF-8; the database holds every text as GBK bytes, so each file is converted before it runs.
// Everything runs in one transaction into a temporary file that replaces the database only when all of it worked,
// so a failed build never leaves a half-made database behind. Operator passwords, given clear in the row
// files, are stored hashed. Any failure exits non-zero with a message.
#include "platform/codepage.h"
#include "platform/retiredids.h"
#include "platform/secrets.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Failure {
    std::string text;
};

std::string readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Failure{"cannot read " + path};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The GBK form of one SQL file; a character without a GBK form would silently become '?', so it stops the build.
std::string gbkSql(const std::string& path)
{
    std::string utf8 = readWhole(path);
    if (!platform::isValidUtf8(utf8)) throw Failure{path + ": not valid UTF-8"};
    std::string gbk = platform::utf8ToGbk(utf8);
    if (std::count(gbk.begin(), gbk.end(), '?') != std::count(utf8.begin(), utf8.end(), '?'))
        throw Failure{path + ": a character has no GBK form"};
    return gbk;
}

int lineOf(const std::string& text, size_t offset)
{
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
}

class Database {
public:
    explicit Database(const std::string& path)
    {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            throw Failure{"cannot create " + path + ": " + sqlite3_errmsg(db_)};
    }
    ~Database() { sqlite3_close(db_); }
    sqlite3* handle() const { return db_; }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void exec(const char* sql)
    {
        char* msg = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
            std::string text = msg ? msg : sqlite3_errmsg(db_);
            sqlite3_free(msg);
            throw Failure{std::string(sql) + ": " + text};
        }
    }

    // Runs a file statement by statement, so that a failure names the line where its statement starts.
    void run(const std::string& path, const std::string& sql)
    {
        const char* start = sql.c_str();
        const char* end = start + sql.size();
        const char* pos = start;
        while (pos < end) {
            sqlite3_stmt* stmt = nullptr;
            const char* tail = nullptr;
            int rc = sqlite3_prepare_v2(db_, pos, static_cast<int>(end - pos), &stmt, &tail);
            if (rc == SQLITE_OK && stmt) {
                while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {}
                if (rc == SQLITE_DONE) rc = SQLITE_OK;
            }
            if (rc != SQLITE_OK) {
                std::string msg = platform::gbkToUtf8(sqlite3_errmsg(db_));
                sqlite3_finalize(stmt);
                size_t at = sql.find_first_not_of(" \t\r\n", static_cast<size_t>(pos - start));
                throw Failure{path + ":" + std::to_string(lineOf(sql, std::min(at, sql.size()))) + ": " + msg};
            }
            sqlite3_finalize(stmt);
            if (tail == pos) break;
            pos = tail;
        }
    }

    // No operator password of a new database is stored in the clear: the rows give them clear, and
    // each is stored as its salted hash (a new salt at every build).
    void hashClearPasswords()
    {
        sqlite3_stmt* read = nullptr;
        if (sqlite3_prepare_v2(db_, "select ID, MM from ygsj", -1, &read, nullptr) != SQLITE_OK) {
            sqlite3_finalize(read);
            return;  // a database without operators
        }
        std::vector<std::pair<sqlite3_int64, std::string>> clear;
        while (sqlite3_step(read) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(read, 1));
            std::string mm(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(read, 1)));
            if (!platform::isPasswordHash(mm)) clear.emplace_back(sqlite3_column_int64(read, 0), mm);
        }
        sqlite3_finalize(read);
        sqlite3_stmt* write = nullptr;
        if (sqlite3_prepare_v2(db_, "update ygsj set MM = ? where ID = ?", -1, &write, nullptr) != SQLITE_OK)
            throw Failure{std::string("hashing passwords: ") + sqlite3_errmsg(db_)};
        for (const auto& [id, password] : clear) {
            std::string hash = platform::hashPassword(password);
            if (hash.empty()) {
                sqlite3_finalize(write);
                throw Failure{"hashing passwords: libsodium failed"};
            }
            sqlite3_bind_text(write, 1, hash.data(), static_cast<int>(hash.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(write, 2, id);
            int rc = sqlite3_step(write);
            sqlite3_reset(write);
            if (rc != SQLITE_DONE) {
                std::string msg = sqlite3_errmsg(db_);
                sqlite3_finalize(write);
                throw Failure{"hashing passwords: " + msg};
            }
        }
        sqlite3_finalize(write);
    }

    std::string integrity()
    {
        sqlite3_stmt* stmt = nullptr;
        std::string result;
        if (sqlite3_prepare_v2(db_, "pragma integrity_check", -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                if (!result.empty()) result += "; ";
                result += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            }
        }
        sqlite3_finalize(stmt);
        return result;
    }

private:
    sqlite3* db_ = nullptr;
};

void makeDatabase(const std::string& target, const std::vector<std::string>& files)
{
    std::vector<std::string> sql;
    for (const auto& f : files) sql.push_back(gbkSql(f));

    std::string temp = target + ".tmp";
    fs::remove(temp);
    try {
        {
            Database db(temp);
            db.exec("BEGIN");
            for (size_t i = 0; i < files.size(); ++i) db.run(files[i], sql[i]);
            db.hashClearPasswords();
            // Deleted rows' IDs stay retired from the first row on.
            retiredids::place(db.handle());
            if (retiredids::pending(db.handle())) throw Failure{"the retired IDs' triggers could not be made"};
            db.exec("COMMIT");
            std::string check = db.integrity();
            if (check != "ok") throw Failure{"integrity check: " + check};
        }
        fs::rename(temp, target);
    } catch (...) {
        std::error_code ec;
        fs::remove(temp, ec);
        throw;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: korvel_makedb <database> <file.sql>...\n";
        return 2;
    }
    std::vector<std::string> files(argv + 2, argv + argc);
    try {
        makeDatabase(argv[1], files);
    } catch (const Failure& f) {
        std::cerr << "korvel_makedb: " << f.text << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "korvel_makedb: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
