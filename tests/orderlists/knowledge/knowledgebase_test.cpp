// The knowledge base's stored forms without the window: pin tables, remarks, the list condition,
// what an attachment may be opened as, and the splitter's start.
#include <gtest/gtest.h>

#include <QTextDocument>

#include <string>
#include <vector>

#include "forms/qtapp.h"
#include "orderlists/knowledgebase.h"
#include "platform/base64.h"
#include "platform/forms/qtbridge.h"
#include "platform/forms/rtf.h"

namespace knowledgebasetest {

using knowledge::PinRow;

TEST(PinTable, ReadsRowsTrimmedWithoutAnEmptyLastRowAndMissingFieldsEmpty)
{
    // "#" ends a row and "@" parts the fields. The text ends with "#", which must not add a fourth
    // row, and the last row has only two of the four fields.
    const std::vector<PinRow> rows = knowledge::parsePinTable(" 1 @ 电源 @ 5 @ 输入 #3 @接地 @0 @ #7 @只有功能#");
    // Stops the test here on a wrong count, because the lines below index rows 0 to 2.
    ASSERT_EQ(3u, rows.size());
    EXPECT_EQ("1", rows[0].pin);
    EXPECT_EQ("电源", rows[0].function);
    EXPECT_EQ("5", rows[0].voltage);
    EXPECT_EQ("输入", rows[0].remark);
    EXPECT_EQ("3", rows[1].pin);
    EXPECT_EQ("", rows[1].remark);
    // A row with fewer than four fields shows the missing ones as empty.
    EXPECT_EQ("7", rows[2].pin);
    EXPECT_EQ("只有功能", rows[2].function);
    EXPECT_EQ("", rows[2].voltage);
    EXPECT_EQ("", rows[2].remark);
    EXPECT_TRUE(knowledge::parsePinTable("").empty());
}

TEST(PinTable, WritesFilledRowsNumberedByTheirPlaceAndFindsSeparators)
{
    const std::vector<PinRow> rows = {{"1", "电源", "5", ""}, {"2", " ", "", ""}, {"9", "", "", "备注"}};
    // The second row holds only a blank besides its number and is left out. The third is written
    // as 3, not 9: the number is the row's place in the list, counted with the rows left out.
    EXPECT_EQ("1 @电源 @5 @ #3 @ @ @备注 #", knowledge::buildPinTable(rows));
    // A pin number alone does not make a row filled.
    EXPECT_EQ("", knowledge::buildPinTable({{"1", "", "", ""}}));
    // The result is the row's place counted from 1, with 0 for no separator found; "5#" in the
    // second row gives 2.
    EXPECT_EQ(0, knowledge::pinRowWithSeparator(rows));
    EXPECT_EQ(2, knowledge::pinRowWithSeparator({{"1", "a", "", ""}, {"2", "", "5#", ""}}));
    EXPECT_EQ(1, knowledge::pinRowWithSeparator({{"1", "a@b", "", ""}}));
    // 丂 is 81 40: its trail byte is "@" but no separator.
    const std::string trail40 = "\x81\x40";
    EXPECT_EQ(0, knowledge::pinRowWithSeparator({{"1", trail40, "", ""}}));
    // A search byte by byte would cut the function after 81 and shift the fields behind it.
    EXPECT_EQ(trail40, knowledge::parsePinTable("1 @" + trail40 + " @ @ #").at(0).function);
}

TEST(StoredRemark, EachFormOfI1)
{
    const std::string rtfText = "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\\f0\\fs18 \\b \\'ce\\'ac\\'d0\\'de\\b0\\par}";
    struct Case {
        std::string bz, i1;
        bool rich;
    };
    // Form "2" holds the RTF in Base64 and form "1" holds it as it is. Both must read as the same
    // document.
    for (const Case& c : {Case{base64Encode(rtfText), "2", true}, Case{rtfText, "1", true}}) {
        const knowledge::Remark r = knowledge::storedRemark(c.bz, c.i1);
        EXPECT_TRUE(r.rich) << c.i1;
        QTextDocument document;
        forms::rtf::read(r.text, document);
        EXPECT_EQ(forms::toQ("维修"), document.toPlainText()) << c.i1;
    }
    // With any of these values the text comes back unchanged as plain text, even though it looks
    // like RTF.
    for (const char* other : {"", "0", "3"}) {
        const knowledge::Remark r = knowledge::storedRemark(rtfText, other);
        EXPECT_FALSE(r.rich);
        EXPECT_EQ(rtfText, r.text);
    }
}

TEST(ListCondition, TheSearchTextIsQuotedAndTheHintSearchesForAll)
{
    EXPECT_EQ("", knowledge::searchText("输入搜索内容..."));
    // The group counts from 0 in the call and from 1 in LBBM, so 1 becomes '2'. An empty search
    // leaves the group as the only condition.
    EXPECT_EQ(" where LBBM= '2'", knowledge::listCondition("", 1));
    // The brackets are needed because "and" binds tighter than "or": without them a match on MC
    // would be listed from every group.
    EXPECT_EQ(" where (MC like '%O''Neil%' escape '\\' or XH like '%O''Neil%' escape '\\') and LBBM= '1'", knowledge::listCondition("O'Neil", 0));
}

TEST(Statements, EveryValueIsQuotedAsTypedAndTheLocationKeepsItsBackslashes)
{
    knowledge::NoteFields f;
    f.name = "A'B";
    f.models = "海尔,美的'";
    f.location = "D:\\资料\\a'b.pdf";
    f.remark = "{\\rtf1 it's}";
    f.pinText = "1 @x @ @ #";
    // The group argument 1 is stored as '2', and I1 is '1' because remarkForm has not been set
    // yet. Quotes are doubled, while each backslash stays single in the SQL.
    EXPECT_EQ("(MC,XH,BZ,FJ,YJ,LBBM,I1) values ('A''B','海尔,美的''','{\\rtf1 it''s}','D:\\资料\\a''b.pdf','1 @x @ @ #','2','1')",
              knowledge::insertFields(f, 1));
    // A location of blanks only is stored as empty. The update also names no LBBM, so saving an
    // entry leaves its group as it was.
    f.location = "   ";
    f.remarkForm = "2";
    EXPECT_EQ("update wxzl set MC='A''B',XH='海尔,美的''',BZ='{\\rtf1 it''s}',FJ='',YJ='1 @x @ @ #',I1='2' where ID='7'",
              knowledge::updateStatement(f, "7"));
}

TEST(Attachments, ProgramsAndScriptsAreRecognised)
{
    // Case does not matter, and a trailing dot and blank do not hide the ending, as in "e.exe. ".
    for (const char* name : {"a.exe", "B.BAT", "x.sh", "y.desktop", "z.js", "setup.msi", "c.cmd", "d.vbs", "e.exe. ", "f.py"})
        EXPECT_TRUE(knowledge::runsAsProgram(name)) << name;
    // Only the last part of the path counts: "dir.exe\\file" has .exe in its folder, not in its
    // file name.
    for (const char* name : {"a.pdf", "手册.jpg", "noext", "dir.exe\\file", "b.txt"})
        EXPECT_FALSE(knowledge::runsAsProgram(name)) << name;
}

TEST(Splitter, AStoredPositionNotNarrowerThanTheWindowGives300)
{
    // The stored position must be strictly less than the width: 990 in a window of 990 falls back
    // to 300, while 420 is kept.
    EXPECT_EQ(300, knowledge::splitterStart("5000", 990));
    EXPECT_EQ(300, knowledge::splitterStart("990", 990));
    EXPECT_EQ(420, knowledge::splitterStart("420", 990));
    EXPECT_EQ(300, knowledge::splitterStart("300", 990));
}

}  // namespace knowledgebasetest
