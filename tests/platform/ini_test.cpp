/*
 * Checks the reading and writing of ini files, through functions that take the file's path on each
 * call and through IniDocument, which loads a file and is then asked for its values. The GBK path
 * goes to the code under test, while dir.file() reaches the same file for raw bytes. Contents are
 * written or read raw where the exact layout matters, so that a mistake shared by reader and
 * writer still shows.
 */
#include "platform/ini.h"
#include "platform/inputbound.h"
#include <filesystem>

#include "support/peakmemory.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

using namespace platform;
using testsupport::TempDir;

TEST(Ini, MissingFileSectionOrKeyGivesDefault)
{
    TempDir dir;
    std::string ini = dir.gbkPath() + "\\sys.ini";
    EXPECT_EQ("默认", getPrivateProfileString("login", "deptstaffBH", "默认", ini));
    testsupport::writeFile(dir.file("sys.ini"), "[login]\r\nA=1\r\n");
    EXPECT_EQ("x", getPrivateProfileString("other", "A", "x", ini));
    EXPECT_EQ("", getPrivateProfileString("login", "B", "", ini));
    EXPECT_EQ("d", getPrivateProfileString("login", "B", "d  ", ini));  // trailing blanks of the default go
}

TEST(Ini, RoundTripWithGbkNamesAndLeadingBlankSection)
{
    TempDir dir;
    std::string ini = dir.gbkPath() + "\\sys.ini";
    ASSERT_TRUE(writePrivateProfileString(" 单据：2", "习惯保存后", "习惯:保存后新建", ini));
    ASSERT_TRUE(writePrivateProfileString("窗口", "工单窗口弹出模式", "真", ini));
    EXPECT_EQ("习惯:保存后新建", getPrivateProfileString(" 单据：2", "习惯保存后", "", ini));
    EXPECT_EQ("真", getPrivateProfileString("窗口", "工单窗口弹出模式", "", ini));
    // Written as GBK bytes with the section name kept as given.
    std::string bytes = testsupport::readFile(dir.file("sys.ini"));
    EXPECT_NE(std::string::npos, bytes.find("[ 单据：2]\r\n习惯保存后=习惯:保存后新建\r\n"));
}

TEST(Ini, NamesIgnoreAsciiCaseAndBlanks)
{
    TempDir dir;
    std::string ini = dir.gbkPath() + "\\sys.ini";
    testsupport::writeFile(dir.file("sys.ini"), "[Login]\r\n  DeptStaffBH = 001 \r\n");
    EXPECT_EQ("001", getPrivateProfileString("login", "deptstaffbh", "", ini));
    ASSERT_TRUE(writePrivateProfileString("LOGIN", "DEPTSTAFFBH", "002", ini));
    // The file's own spelling of the names wins over the caller's, and the rewritten line loses
    // its indent and the blanks around the equals sign.
    EXPECT_EQ("[Login]\r\nDeptStaffBH=002\r\n", testsupport::readFile(dir.file("sys.ini")));
}

TEST(Ini, GbkTrailBytesAreNotLetters)
{
    // "丁" is B6 A1 and "狻" is E2 A5; a name whose trail byte is an ASCII letter must not match
    // a name that differs only in that byte's case.
    TempDir dir;
    std::string ini = dir.gbkPath() + "\\a.ini";
    std::string upper = "\x81\x41";  // a GBK character with trail byte 'A'
    std::string lower = "\x81\x61";  // another character, trail byte 'a'
    ASSERT_TRUE(writePrivateProfileString("s", upper, "1", ini));
    // Folding byte by byte would turn 41 into 61, make the two names equal and give 1 here.
    EXPECT_EQ("", getPrivateProfileString("s", lower, "", ini));
    EXPECT_EQ("1", getPrivateProfileString("s", upper, "", ini));
}

TEST(Ini, OtherLinesAreKeptAndNewKeysJoinTheirSection)
{
    TempDir dir;
    std::string ini = dir.gbkPath() + "\\sys.ini";
    const std::string original = "; 注释\r\n[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\nno equals sign\r\n";
    testsupport::writeFile(dir.file("sys.ini"), original);
    ASSERT_TRUE(writePrivateProfileString("a", "z", "3", ini));
    // z goes in after x, before the blank line that parts the sections, and the line without an
    // equals sign stays as it was.
    EXPECT_EQ("; 注释\r\n[a]\r\nx=1\r\nz=3\r\n\r\n[b]\r\ny=2\r\nno equals sign\r\n",
              testsupport::readFile(dir.file("sys.ini")));
    ASSERT_TRUE(writePrivateProfileString("c", "k", "v", ini));
    EXPECT_EQ("v", getPrivateProfileString("c", "k", "", ini));
    EXPECT_EQ("2", getPrivateProfileString("b", "y", "", ini));
}

TEST(Ini, QuotesAndBufferSize)
{
    TempDir dir;
    std::string ini = dir.gbkPath() + "\\u.ini";
    testsupport::writeFile(dir.file("u.ini"), "[s]\nq=\"  quoted \"\nlong=abcdef\nin=a\"b\"c\n");
    // One pair of quotes around the whole value goes, and the blanks inside it stay.
    EXPECT_EQ("  quoted ", getPrivateProfileString("s", "q", "", ini));
    EXPECT_EQ("a\"b\"c", getPrivateProfileString("s", "in", "", ini));
    // The size counts the closing null, as in the Windows function: 4 leaves three characters of
    // abcdef.
    EXPECT_EQ("abc", getPrivateProfileString("s", "long", "", ini, 4));
}

TEST(Ini, WritingLeavesNoTemporaryFiles)
{
    TempDir dir;
    std::string ini = dir.gbkPath() + "\\sys.ini";
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(writePrivateProfileString("s", "k" + std::to_string(i), "v", ini));
    EXPECT_EQ(20u, getPrivateProfileKeys("s", ini).size());
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) { (void)e; ++files; }
    // Only sys.ini may be there; a temporary file left by even one of the twenty writes would
    // raise the count.
    EXPECT_EQ(1, files);
}

TEST(Ini, DeleteKeyAndSection)
{
    TempDir dir;
    std::string ini = dir.gbkPath() + "\\sys.ini";
    writePrivateProfileString("s", "a", "1", ini);
    writePrivateProfileString("s", "b", "2", ini);
    writePrivateProfileString("t", "c", "3", ini);
    deletePrivateProfileEntry("s", "a", ini);
    EXPECT_EQ("x", getPrivateProfileString("s", "a", "x", ini));
    EXPECT_EQ("2", getPrivateProfileString("s", "b", "x", ini));
    // With no key named the whole section goes: b, read just above, now gives the default, and t
    // is untouched.
    deletePrivateProfileEntry("s", "", ini);
    EXPECT_EQ("x", getPrivateProfileString("s", "b", "x", ini));
    EXPECT_EQ("3", getPrivateProfileString("t", "c", "x", ini));
}

TEST(Ini, DocumentReadsAsTheKeyByKeyFunctions)
{
    TempDir dir;
    std::string ini = dir.gbkPath() + "\\list.ini";
    const std::string upper = "\x81\x41", lower = "\x81\x61";  // two characters: trail bytes 'A' and 'a'
    testsupport::writeFile(dir.file("list.ini"),
                           "; note\r\n[File1]\r\n  Name = kfsj \r\nQ=\"a b\"\r\n[file1]\r\nName=second\r\n[" + upper +
                               "]\r\nk=1\r\n[File2]\nCheckType=4");
    IniDocument doc;
    ASSERT_TRUE(doc.load(ini));
    // [file1] is the same name as [File1], so it is listed once, in its first spelling and place.
    EXPECT_EQ(doc.sectionNames(), (std::vector<std::string>{"File1", upper, "File2"}));
    // Thirty pairs, among them a name in brackets, a key's name used as a section and the
    // character that differs only in its trail byte: both ways of reading must agree on each.
    for (const char* section : {"File1", "[File2]", "Q", upper.c_str(), lower.c_str()})
        for (const char* key : {"Name", "name", "Q", "CheckType", "k", "none"})
            EXPECT_EQ(doc.value(section, key), getPrivateProfileString(section, key, "", ini)) << section << " " << key;
    // The first of the two sections answers, so kfsj and not second; blanks around the name asked
    // for do not count.
    EXPECT_EQ(doc.value(" file1 ", "NAME"), "kfsj");
    EXPECT_EQ(doc.value("File1", "Q"), "a b");
    EXPECT_EQ(doc.value("File2", "CheckType"), "4");
    EXPECT_FALSE(doc.hasSection(lower));
    // Letters after a two-byte character fold; its trail byte never does.
    testsupport::writeFile(dir.file("list.ini"), "[" + upper + "Step]\r\nk=2\r\n");
    ASSERT_TRUE(doc.load(ini));
    EXPECT_EQ(doc.value(upper + "STEP", "K"), "2");
    EXPECT_EQ(doc.value(lower + "Step", "k"), "");
    EXPECT_FALSE(doc.load(dir.gbkPath() + "\\missing.ini"));
    // A failed load also drops what the document held, so the section of the load before is gone.
    EXPECT_TRUE(doc.sectionNames().empty());
}

TEST(Ini, ReplacingSectionsKeepsTheOthers)
{
    TempDir dir;
    std::string ini = dir.gbkPath() + "\\list.ini";
    testsupport::writeFile(dir.file("list.ini"), "[升级]\r\nsybz=1\r\n[File1]\r\nName=old\r\n[keep]\r\na=1");
    ASSERT_TRUE(replacePrivateProfileSections(
        ini, [](const std::string& s) { return s.rfind("File", 0) == 0; }, "[File1]\r\nName=new\r\n", false));
    // The old File1 goes and the new text is put at the end, after keep. The last line, a=1, had
    // no line end and is given one, or [File1] would run on from it.
    EXPECT_EQ(testsupport::readFile(dir.file("list.ini")), "[升级]\r\nsybz=1\r\n[keep]\r\na=1\r\n[File1]\r\nName=new\r\n");
}

// An ini file past its bound reads as missing, and a write leaves it as it is rather than write back
// a file of one key.
TEST(Ini, AFilePastItsBoundIsNeitherReadNorRewritten)
{
    TempDir dir;
    const std::string path = dir.gbkPath() + "\\big.ini";
    std::string text = "[a]\r\nk=v\r\n";
    // The semicolons alone fill the bound, and the ten bytes before them take the file past it.
    // The key stands at the very start, so reading just the first part would give v, not the
    // default.
    text += std::string(kIniBound.bytes, ';');
    testsupport::writeFile(dir.file("big.ini"), text);
    const testsupport::PeakMemory peak;
    EXPECT_EQ("d", getPrivateProfileString("a", "k", "d", path));
    EXPECT_TRUE(getPrivateProfileKeys("a", path).empty());
    IniDocument doc;
    EXPECT_FALSE(doc.load(path));
    EXPECT_FALSE(writePrivateProfileString("a", "k", "w", path));
    EXPECT_FALSE(deletePrivateProfileEntry("a", "k", path));
    if (testsupport::kMemoryFiguresHold) {
        EXPECT_LT(peak.growthMiB(), 8);
    }
    EXPECT_EQ(text.size(), testsupport::readFile(dir.file("big.ini")).size());
}
