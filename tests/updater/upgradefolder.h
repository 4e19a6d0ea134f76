#pragma once
// A run folder for the upgrade program: a copy of the blank database, a stand-in main program that
// records its start, and a package folder of today, made with the sqlite3 program and iconv from
// UTF-8 texts as the maker's tools would make it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/codepage.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "support/testdb.h"
#include "support/testsupport.h"
#include "updater/upgradestate.h"

namespace updatertest {

// UTF-8 text written in the test source (u8 literals keep UTF-8 under the GBK execution charset).
inline std::string u(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// One row of the package's step table; every column as UTF-8 text.
struct Step {
    std::string id, mc, rq, lbbm, zdm, zdlx, fjnr, nr, gxid;
};

inline std::string sqlQuoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

inline int shell(const std::string& command) { return std::system(command.c_str()); }

class UpgradeFolder {
public:
    // The blank database of the build, or (minimal) one holding only the version row, for the
    // sanitized readers' tests, whose build makes no database.
    explicit UpgradeFolder(bool minimal = false)
    {
        platform::setClockForTesting([] { return platform::makeDateTime(2024, 3, 5, 10, 30, 15); });
        platform::setRunFolderForTesting(dir.gbkPath());
        platform::clearShownMessages();
        if (minimal) {
            database = dir.file("kv_data.wdb");
            EXPECT_EQ(shell("sqlite3 '" + database + "' \"CREATE TABLE xt (ID INTEGER PRIMARY KEY, XTBB TEXT, Build TEXT, YXRQ TEXT);"
                            " INSERT INTO xt VALUES (1, '5.02', '19.0618', '2019-06-18');\""),
                      0);
        } else {
            database = testsupport::freshDatabase(dir);
        }
        initUpgradeGlobals(dir.gbkPath());
        package = platform::toNativePath(packageFolderOf(platform::currentDateTime()));
        std::filesystem::create_directories(package);
        // The stand-in main program notes each start in the run folder.
        testsupport::writeFile(mainProgram(), "#!/bin/sh\necho started >> \"$(dirname \"$0\")/main-started.txt\"\n");
        std::filesystem::permissions(mainProgram(), std::filesystem::perms::owner_all);
    }
    ~UpgradeFolder()
    {
        freeUpgradeGlobals();
        upgradeState.showProgress = nullptr;
        platform::setClockForTesting({});
        platform::clearShownMessages();
    }

    std::string mainProgram() const { return dir.file(u(u8"Korvel家电维修管理系统")); }
    std::string file(const std::string& name) const { return dir.file(name); }

    // A GBK file made by iconv from UTF-8 text.
    static void writeGbk(const std::string& nativePath, const std::string& utf8)
    {
        const std::string source = nativePath + ".utf8";
        testsupport::writeFile(source, utf8);
        EXPECT_EQ(shell("iconv -f UTF-8 -t GBK '" + source + "' > '" + nativePath + "'"), 0);
        std::remove(source.c_str());
    }

    void writeVersion(const std::string& xtbb = "5.03", const std::string& build = "24.0305") const
    {
        writeGbk(package + "/bb.ini", "[kvjdwxglxt]\r\nXtBB=" + xtbb + "\r\nBuild=" + build + "\r\n");
    }
    // The step list as the main program leaves it for the upgrade.
    void writeHandOver(const std::string& sybz = "1") const
    {
        writeGbk(file("UpdateMsg.ini"),
                 u(u8"[升级]\r\nsybz=") + sybz + "\r\nsybb=5.02\r\nsybuild=19.0618\r\nsyupdate=2019-06-18\r\n");
    }
    void writeSteps(const std::vector<Step>& steps) const
    {
        std::string sql =
            "CREATE TABLE updata (ID INTEGER, MC TEXT, VER TEXT, RQ TEXT, README TEXT, SIZE TEXT, LBBM TEXT, ZDM TEXT, LX TEXT,"
            " ZDLX TEXT, FJNR TEXT, FJLXXX TEXT, ZZLBJ TEXT, LNRWK TEXT, NR TEXT, GXID TEXT);\n";
        for (const Step& s : steps)
            sql += "INSERT INTO updata VALUES (" + s.id + "," + sqlQuoted(s.mc) + ",'2.3'," + sqlQuoted(s.rq) + "," +
                   sqlQuoted(u(u8"说明")) + ",'1K'," + sqlQuoted(s.lbbm) + "," + sqlQuoted(s.zdm) + ",'l'," + sqlQuoted(s.zdlx) +
                   "," + sqlQuoted(s.fjnr) + ",'f','z','n'," + sqlQuoted(s.nr) + "," + sqlQuoted(s.gxid) + ");\n";
        const std::string script = package + "/steps.sql";
        testsupport::writeFile(script, sql);
        std::remove((package + "/update.upd").c_str());
        EXPECT_EQ(shell("iconv -f UTF-8 -t GBK '" + script + "' | sqlite3 '" + package + "/update.upd'"), 0);
        std::remove(script.c_str());
    }
    void writePackageFile(const std::string& name, const std::string& bytes) const
    {
        testsupport::writeFile(package + "/" + name, bytes);
    }

    // The whole database as the sqlite3 program writes it out.
    std::string dump() const
    {
        std::string out;
        if (FILE* p = ::popen(("sqlite3 '" + database + "' .dump").c_str(), "r")) {
            char buffer[4096];
            std::size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
            ::pclose(p);
        }
        return out;
    }
    std::string sql(const std::string& statement) const { return testsupport::sqlite3Says(database, statement); }

    // Waits a little for the stand-in main program, which starts on its own.
    bool mainStarted() const
    {
        for (int i = 0; i < 100; ++i) {
            if (std::filesystem::exists(file("main-started.txt"))) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    testsupport::TempDir dir;
    std::string database;
    std::string package;
};

// The texts of the boxes shown so far.
inline std::vector<std::string> shownTexts()
{
    std::vector<std::string> texts;
    for (const platform::ShownMessage& m : platform::shownMessages()) texts.push_back(m.text);
    return texts;
}

}  // namespace updatertest
