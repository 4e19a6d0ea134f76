/*
 * Checks that file functions taking GBK paths with backslashes reach the right files on a disk
 * whose names are UTF-8 with forward slashes. Three of the tests work in a TempDir of their own:
 * paths go in built on gbkPath(), and several results are looked up through std::filesystem on
 * path(), which does not pass through the conversion under test. Letter case is varied between
 * calls, since a lookup has to find a name however it is spelled.
 */
#include <algorithm>
#include "platform/files.h"

#include "support/testsupport.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace platform;
using testsupport::TempDir;

TEST(Files, BackslashMappedAfterConversion)
{
    // "\x81\x5C" is one GBK character whose trail byte is 0x5C, not a separator.
    std::string gbk = std::string("a\\") + "\x81\x5C" + "\\b";
    std::string native = toNativePath(gbk);
    // 81 5C becomes the three bytes E4 B9 97. Were the backslashes changed before the conversion,
    // the trail byte would turn into 2F and the character would be lost.
    EXPECT_EQ(std::string("a/") + "\xE4\xB9\x97" + "/b", native);
    EXPECT_EQ(gbk, fromNativePath(native));
}

TEST(Files, ChineseNamesAndCaseBlindLookup)
{
    TempDir dir;
    std::string folder = dir.gbkPath() + "\\备份";
    EXPECT_TRUE(createDirectory(folder));
    EXPECT_FALSE(createDirectory(folder));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/\xE5\xA4\x87\xE4\xBB\xBD"));
    ASSERT_TRUE(writeFileAtomic(folder + "\\UpdateMsg.ini", "[x]"));
    EXPECT_TRUE(fileExists(folder + "\\updatemsg.ini"));
    std::string bytes;
    EXPECT_TRUE(readFile(folder + "\\UPDATEMSG.INI", bytes));
    EXPECT_EQ("[x]", bytes);
    EXPECT_FALSE(fileExists(folder + "\\other.ini"));
    EXPECT_TRUE(directoryExists(dir.gbkPath() + "\\备份"));
}

// A file about to be made lands in the folder that exists under another spelling; what exists in
// no spelling is made as named.
TEST(Files, ANewFileGoesIntoTheExistingFolderOfAnotherCase)
{
    TempDir dir;
    const std::string d = dir.gbkPath();
    ASSERT_TRUE(createDirectory(d + "\\report"));
    EXPECT_FALSE(createDirectory(d + "\\RePort"));
    ASSERT_TRUE(writeFileAtomic(d + "\\RePort\\bb.frf", "grid"));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() + "/report/bb.frf"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/RePort"));
    // REPORT is found as report, while new.frf exists in no spelling and keeps its own.
    EXPECT_EQ(dir.path() + "/report/new.frf", toNativePath(d + "\\REPORT\\new.frf"));
    EXPECT_EQ(dir.path() + "/report/\xE5\xA4\x87\xE4\xBB\xBD/a.ini", toNativePath(d + "\\Report\\备份\\a.ini"));

    EXPECT_TRUE(createDirectory(d + "\\Report\\Sub"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/report/Sub"));
    ASSERT_TRUE(copyFile(d + "\\REPORT\\BB.FRF", d + "\\REPORT\\SUB\\copy.frf", true));
    std::string bytes;
    EXPECT_TRUE(readFile(d + "\\report\\sub\\COPY.frf", bytes));
    EXPECT_EQ("grid", bytes);
    // Nothing of another spelling is made up where no folder exists.
    EXPECT_FALSE(writeFileAtomic(d + "\\nowhere\\x.frf", "x"));
}

TEST(Files, ListCopyRenameRemove)
{
    TempDir dir;
    std::string d = dir.gbkPath();
    writeFileAtomic(d + "\\a.qvk", "1");
    writeFileAtomic(d + "\\B.QVK", "2");
    writeFileAtomic(d + "\\c.wak", "3");
    auto names = listFiles(d, "*.qvk");
    // The order of the listing is not relied on; sorted by bytes, B (42) comes before a (61).
    std::sort(names.begin(), names.end());
    ASSERT_EQ(2u, names.size());
    EXPECT_EQ("B.QVK", names[0]);
    EXPECT_TRUE(copyFile(d + "\\a.qvk", d + "\\c.wak", false));
    // The last argument decides about a target that exists: false, above, wrote over c.wak, and
    // true refuses. So 1, not 3, is read after the rename.
    EXPECT_FALSE(copyFile(d + "\\a.qvk", d + "\\c.wak", true));
    EXPECT_TRUE(renameFile(d + "\\c.wak", d + "\\d.wak"));
    std::string bytes;
    EXPECT_TRUE(readFile(d + "\\d.wak", bytes));
    EXPECT_EQ("1", bytes);
    EXPECT_TRUE(removeFile(d + "\\d.wak"));
    EXPECT_FALSE(fileExists(d + "\\d.wak"));
}

TEST(Files, RunFolderIsTheProgramsFolder)
{
    std::string run = runFolder();
    EXPECT_FALSE(run.empty());
    EXPECT_TRUE(directoryExists(run));
    setRunFolderForTesting("/tmp/x/");
    EXPECT_EQ("\\tmp\\x", runFolder());
    // Lifts the folder set above, which would otherwise stay in force for later calls of
    // runFolder() in this process.
    setRunFolderForTesting("");
    EXPECT_EQ(run, runFolder());
}
