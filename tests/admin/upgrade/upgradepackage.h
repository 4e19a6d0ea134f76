#pragma once
// Upgrade packages made as the maker's tools make them: the step table with the sqlite3 program,
// the texts through iconv, the archive with python3's zipfile; and faulty ones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/testsupport.h"

namespace upgradetest {

inline std::string u(const char8_t* text) { return reinterpret_cast<const char*>(text); }
inline int shell(const std::string& command) { return std::system(command.c_str()); }

struct PackageEntry {
    std::string name;  // UTF-8
    std::string bytes;
    bool link = false;
};

enum class Fault { None, BrokenCrc };

// Writes the entries into a ZIP archive at the native path with python3's zipfile; a broken CRC
// changes one stored byte of the first file after the archive is written.
inline void writeZip(const std::string& path, const std::vector<PackageEntry>& entries, Fault fault = Fault::None)
{
    const std::string folder = path + ".parts";
    std::filesystem::create_directories(folder);
    std::string script = "import zipfile, sys\nz = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_STORED)\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string part = folder + "/" + std::to_string(i);
        testsupport::writeFile(part, entries[i].bytes);
        script += "i = zipfile.ZipInfo(" + std::string("open('") + part + ".name', encoding='utf-8').read())\n";
        testsupport::writeFile(part + ".name", entries[i].name);
        if (entries[i].link) script += "i.create_system = 3\ni.external_attr = 0o120777 << 16\n";
        script += "z.writestr(i, open('" + part + "', 'rb').read())\n";
    }
    script += "z.close()\n";
    if (fault == Fault::BrokenCrc) {
        // The first entry's data follows its 30-byte local header and its name.
        script += "d = bytearray(open(sys.argv[1], 'rb').read())\nn = int.from_bytes(d[26:28], 'little')\n"
                  "d[30 + n] ^= 0xFF\nopen(sys.argv[1], 'wb').write(d)\n";
    }
    testsupport::writeFile(folder + "/make.py", script);
    // Debian's own interpreter, as for the workbooks: a python3 found on the path may be a
    // version manager's script that costs a second at every start.
    ASSERT_EQ(shell("/usr/bin/python3 '" + folder + "/make.py' '" + path + "'"), 0);
    std::filesystem::remove_all(folder);
}

// GBK bytes made by iconv from UTF-8 text.
inline std::string gbk(const std::string& utf8, const std::string& scratch)
{
    testsupport::writeFile(scratch + ".u8", utf8);
    EXPECT_EQ(shell("iconv -f UTF-8 -t GBK '" + scratch + ".u8' > '" + scratch + ".gbk'"), 0);
    const std::string bytes = testsupport::readFile(scratch + ".gbk");
    std::filesystem::remove(scratch + ".u8");
    std::filesystem::remove(scratch + ".gbk");
    return bytes;
}

// A package's own files: the version, and a step table that adds the column S4 to kfsj and a
// warehouse row, as the maker's tool writes it.
inline std::vector<PackageEntry> makePackageFiles(const std::string& scratch)
{
    const std::string upd = scratch + ".upd";
    std::filesystem::remove(upd);
    const std::string sql =
        "CREATE TABLE updata (ID INTEGER, MC TEXT, VER TEXT, RQ TEXT, README TEXT, SIZE TEXT, LBBM TEXT, ZDM TEXT, LX TEXT,"
        " ZDLX TEXT, FJNR TEXT, FJLXXX TEXT, ZZLBJ TEXT, LNRWK TEXT, NR TEXT, GXID TEXT);\n"
        "INSERT INTO updata VALUES (1,'kfsj','2.3','2024.01.01','r','1K','2','S4','l','10','50','f','z','n','','');\n"
        "INSERT INTO updata VALUES (2,'kfsj','2.3','2024.01.02','r','1K','4','" +
        u(u8"BH⊕MC⊕S4") + "','l','','','f','z','n','" + u(u8"009⊕分仓库⊕新") + "','');\n";
    testsupport::writeFile(scratch + ".sql", sql);
    EXPECT_EQ(shell("iconv -f UTF-8 -t GBK '" + scratch + ".sql' | sqlite3 '" + upd + "'"), 0);
    const std::string steps = testsupport::readFile(upd);
    std::filesystem::remove(upd);
    std::filesystem::remove(scratch + ".sql");
    return {{"bb.ini", gbk("[kvjdwxglxt]\r\nXtBB=5.03\r\nBuild=24.0305\r\n", scratch)}, {"update.upd", steps}};
}

// The same files, made once for the run: the tools give the same bytes every time.
inline std::vector<PackageEntry> packageFiles(const std::string& scratch)
{
    static const std::vector<PackageEntry> made = makePackageFiles(scratch);
    return made;
}

}  // namespace upgradetest
