// The names and texts a package brings, read without a database: build dates, file names,
// routine dates and the lists of a step. Also built with the sanitizers (outside input).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/datetime.h"
#include "updater/routines.h"
#include "updater/steplist.h"
#include "updater/steps.h"
#include "updater/upgradestate.h"

// Exactly one dot is accepted. Month and day are the left two and right two characters of the
// second part, so in "618" the middle 1 serves both: "61" and "18".
TEST(UpgradeBuildDate, BuildBecomesDateTextOnlyFromTwoParts)
{
    struct Case {
        const char* build;
        bool made;
        const char* text;
    } cases[] = {
        {"19.0618", true, "2019.06.18"},
        {"19.618", true, "2019.61.18"},  // a date text that is no valid date
        {"24.0305", true, "2024.03.05"},
        {"19.06.18", false, ""},
        {"190618", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        std::string text;
        EXPECT_EQ(buildToDateText(c.build, text), c.made) << c.build;
        // The text is compared only after success; what a refused build leaves in it is not fixed
        // here.
        if (c.made) {
            EXPECT_EQ(text, c.text) << c.build;
        }
    }
}

// Any ".." folder is refused, even in "a/../b", which would end up inside, and so is a colon
// anywhere. The last row needs reading by whole GBK characters: byte by byte, the trail byte would
// look like a separator and leave ".." as a folder.
TEST(UpgradePackagePaths, OnlyRelativePathsInsideTheFolderPass)
{
    struct Case {
        const char* path;
        bool inside;
    } cases[] = {
        {"x.exe", true},           {"Report\\a.frf", true},    {"sub/b.dll", true},
        {"", false},               {"..\\x.exe", false},       {"a\\..\\..\\x", false},
        {"a/../b", false},         {"\\etc\\passwd", false},   {"/etc/passwd", false},
        {"C:\\x.exe", false},      {"c:x.exe", false},         {"x.exe:stream", false},
        {"運..\\x", true},  // 運's trail byte is "\": the name is one folder of its own
    };
    for (const Case& c : cases) EXPECT_EQ(isPathInsideFolder(c.path), c.inside) << c.path;
}

// Only ".exe" is dropped on installing, in either case, and the rest of the name keeps its case.
// The waiting copy replaces everything after the last dot, so a name with no dot is lost entirely
// and becomes "~sk".
TEST(UpgradePackagePaths, ProgramNamesAndWaitingCopies)
{
    EXPECT_EQ(installedFileName("update.exe"), "update");
    EXPECT_EQ(installedFileName("UPDATE.EXE"), "UPDATE");
    EXPECT_EQ(installedFileName("x.dll"), "x.dll");
    EXPECT_EQ(waitingCopyName("X.exe"), "X.~sk");
    EXPECT_EQ(waitingCopyName("a.b.dll"), "a.b.~sk");
    EXPECT_EQ(waitingCopyName("noext"), "~sk");
}

// Separators may be mixed or missing between month and day: "2010.1118" and "2010-11-18" must give
// the same day.
TEST(UpgradeRoutineDates, DatesInAnyFormSelectTheirRoutine)
{
    struct Case {
        const char* text;
        bool date;
        int year, month, day;
    } cases[] = {
        {"2010.1118", true, 2010, 11, 18}, {"2010.11.18", true, 2010, 11, 18}, {"2010-11-18", true, 2010, 11, 18},
        {"2013.05.18", true, 2013, 5, 18}, {"2019-6-18", true, 2019, 6, 18},   {"2019年6月18日", true, 2019, 6, 18},
        {"", false, 0, 0, 0},              {"abc", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        platform::DateTime day = 0;
        EXPECT_EQ(routineDate(c.text, day), c.date) << c.text;
        if (c.date) {
            EXPECT_EQ(day, platform::makeDateTime(c.year, c.month, c.day)) << c.text;
        }
    }
}

// Each separator adds an item, empty ones included: a lone separator gives two empty items, but an
// empty value gives none. In the last row 0x81 pairs with 0xA8, so 0xA8 0x92 is not read as a
// separator.
TEST(UpgradeStepValues, ListsSplitAtTheSeparatorOnly)
{
    struct Case {
        std::string value;
        std::vector<std::string> items;
    } cases[] = {
        {"", {}},
        {"A", {"A"}},
        {"ID⊕MC⊕JE", {"ID", "MC", "JE"}},
        {"⊕", {"", ""}},
        {"总仓库⊕", {"总仓库", ""}},
        {"\x81\xA8\x92", {"\x81\xA8\x92"}},  // the separator's bytes behind a lead byte are no separator
    };
    for (const Case& c : cases) {
        EXPECT_EQ(splitStepValue(c.value), c.items) << c.value;
        // Counting is checked on the same rows, so it cannot drift from splitting.
        EXPECT_EQ(countStepItems(c.value), c.items.size()) << c.value;
    }
}

TEST(UpgradeStepValues, NumbersAndDeclarations)
{
    // Reads the leading whole number: blanks before it are skipped, reading stops at the first
    // other character, and no digits give 0.
    EXPECT_EQ(stepItemToInt(" -1"), -1);
    EXPECT_EQ(stepItemToInt("50abc"), 50);
    EXPECT_EQ(stepItemToInt("abc"), 0);
    EXPECT_EQ(stepItemToInt("10.9"), 10);
    // The type number selects the wording; a length is written only when it is not 0, as MC with
    // 50 and with 0 show.
    EXPECT_EQ(columnDeclaration({"ID", -1, 0, {}}), "ID INTEGER PRIMARY KEY");
    EXPECT_EQ(columnDeclaration({"MC", 10, 50, {}}), "MC TEXT(50)");
    EXPECT_EQ(columnDeclaration({"MC", 12, 0, {}}), "MC TEXT");
    EXPECT_EQ(columnDeclaration({"JE", 6, 0, {}}), "JE NUMERIC");
    EXPECT_EQ(columnDeclaration({"X", 9, 0, {}}), "X NONE");
    // Type -100 takes its declaration word for word from the last member.
    EXPECT_EQ(columnDeclaration({"C", -100, 0, "CHAR(20)"}), "C CHAR(20)");
    EXPECT_EQ(fieldTypeToSql(10), "CHAR");
    EXPECT_EQ(fieldTypeToSql(11), "");
    // The two mappings are not inverses: 10 is written as CHAR, yet CHAR reads back as -100 and
    // TEXT as 10.
    EXPECT_EQ(sqlTypeToFieldType("TEXT"), 10);
    EXPECT_EQ(sqlTypeToFieldType("CHAR"), -100);
    EXPECT_EQ(sqlTypeToFieldType("#字段类型_字节集"), 11);
}
