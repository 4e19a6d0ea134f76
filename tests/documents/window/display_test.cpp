/*
 * Checks how stored rows and prefill text become what a document window shows, calling the
 * functions directly without opening a window. newDocumentHeader returns a header row and also
 * refills the line list passed to it, while storedDocumentLines reads the lines of a saved
 * document by its ID. documentLinePartId and documentLineCell then read single lines of either
 * list, and headerFieldValue splits a header field into an ID and a display text. Lines are
 * counted from 1.
 */
#include "documents/documentdisplay.h"
#include "documents/window/windowfixture.h"

#include <gtest/gtest.h>

namespace {

using DocumentDisplay = DocumentWindowTest;

RecordRow rowOf(std::initializer_list<std::pair<const char*, const char*>> values)
{
    // A field left out of the list stays unset, which differs from one set to an empty text.
    RecordRow r;
    for (const auto& [name, value] : values) r.set(name, value);
    return r;
}

TEST_F(DocumentDisplay, ANewDocumentIsNumberedLaterDatedNowInTheStoreWithTheSalesman)
{
    RecordList lines;
    // The blank line is there so that the count of 0 below shows that the list is emptied.
    lines.add(RecordRow());
    const RecordRow header = newDocumentHeader("2", "", lines);
    EXPECT_EQ("[自动]", header.get("BH"));
    EXPECT_EQ("0", header.get("NO"));
    EXPECT_EQ("2024-03-05 10:30", header.get("RQ"));
    EXPECT_EQ("2", header.get("KID"));
    EXPECT_EQ("2", header.get("MDID"));
    EXPECT_EQ("1", header.get("YGID"));
    EXPECT_EQ(0, lines.count());

    // With YWY at 假 the header carries no YGID field at all, not an empty one.
    currentOperatorRow.set("YWY", "假");
    EXPECT_FALSE(newDocumentHeader("2", "", lines).has(",YGID,"));
}

TEST_F(DocumentDisplay, APrefillLinksTheOrderAndTakesOnlyPositiveIdsAndItsParts)
{
    RecordList lines;
    // Zero and negative IDs are dropped: TOKFID '0' and YJYGID '-4' vanish, KFID '3' stays. PJIDS
    // begins with a comma, and ',12,15' gives two lines.
    const RecordRow header = newDocumentHeader(
        "31", "{GDID:'88',GDBH:'WX20240305-0001',KFID:'3',TOKFID:'0',YJYGID:'-4',PJIDS:',12,15'}", lines);
    EXPECT_EQ("88", header.get("GDID"));
    EXPECT_EQ("WX20240305-0001", header.get("GDBH"));
    EXPECT_EQ("3", header.get("KFID"));
    EXPECT_FALSE(header.has(",TOKFID,"));
    EXPECT_FALSE(header.has(",YJYGID,"));
    ASSERT_EQ(2, lines.count());
    EXPECT_EQ("PJ-0012", lines.at(1).get("BH"));
    EXPECT_EQ("12", documentLinePartId(lines.at(1)));
    EXPECT_EQ("15", documentLinePartId(lines.at(2)));
    // The prefill names parts but no quantities, so a line starts at 0.
    EXPECT_EQ("0", documentLineCell(lines.at(1), "SL", false));
}

TEST_F(DocumentDisplay, PartIdsAreQuotedSoAPrefillCannotWidenTheQuery)
{
    RecordList lines;
    newDocumentHeader("31", "{PJIDS:',12 or 1=1'}", lines);
    EXPECT_EQ(0, lines.count());
    // Without the leading comma the list yields no lines, and text that is not JSON yields none
    // either.
    newDocumentHeader("31", "{PJIDS:'12,15'}", lines);
    EXPECT_EQ(0, lines.count());
    newDocumentHeader("31", "not json", lines);
    EXPECT_EQ(0, lines.count());
}

TEST_F(DocumentDisplay, StoredLinesLeaveOutMirrorLinesAndShowThePartsCode)
{
    // A line is written as part, quantity and price, so 12:-3:100 is part 12, quantity -3, price
    // 100. The line with the extra DB is the mirror line, which leaves two of three.
    const std::string id = storeDocument("2", "BH|'JH-1'", {"12:-3:100", "15:2:5:DB", "16:0:7"});
    // Part 16 is stored with quantity 0, so the 5 expected below can come only from XSL.
    run("update wxmx set XSL = 5 where PJID = '16'");
    const RecordList lines = storedDocumentLines(id);
    ASSERT_EQ(2, lines.count());
    EXPECT_EQ("PJ-0012", lines.at(1).get("BH"));
    EXPECT_EQ("12", documentLinePartId(lines.at(1)));
    EXPECT_EQ("3", documentLineCell(lines.at(1), "SL", false));
    // Nature 10 and the stock adjustment show the quantity with its sign.
    EXPECT_TRUE(showsSignedQuantities("jh", "10"));
    EXPECT_TRUE(showsSignedQuantities("kctz", "11"));
    EXPECT_FALSE(showsSignedQuantities("jh", "3"));
    EXPECT_EQ("-3", documentLineCell(lines.at(1), "SL", true));
    EXPECT_EQ("5", documentLineCell(lines.at(2), "SL", false));
    EXPECT_EQ("压缩机", documentLineCell(lines.at(1), "MC", false));
    EXPECT_EQ(0, storedDocumentLines("1' or '1'='1").count());
}

// The lines come back as they were entered, whichever warehouse each takes from: the index that
// finds a document's lines orders them by warehouse first.
TEST_F(DocumentDisplay, StoredLinesShowInTheOrderTheyWereEntered)
{
    // Sorting by warehouse would give 12, 16, 15 and sorting by part 12, 15, 16. Neither matches
    // the entry order 15, 12, 16, so the test cannot pass by accident.
    const std::string id = storeDocument("2", "BH|'JH-2'", {"15:1:5", "12:2:100", "16:3:7"});
    run("update wxmx set KFID = case PJID when '15' then '3' when '12' then '1' else '2' end where DJID = '" + id + "'");
    const RecordList lines = storedDocumentLines(id);
    ASSERT_EQ(3, lines.count());
    EXPECT_EQ("15", documentLinePartId(lines.at(1)));
    EXPECT_EQ("12", documentLinePartId(lines.at(2)));
    EXPECT_EQ("16", documentLinePartId(lines.at(3)));
}

TEST_F(DocumentDisplay, HeaderFieldsShowNamesBehindTheirIds)
{
    const RecordRow header = rowOf({{"KFID", "1"}, {"TOKFID", "-2"}, {"YGID", "9"}, {"YJYGID", "0"}, {"DWID", "7"},
                                    {"KHXM", ""}, {"JSFS", "现金"}});
    struct Case {
        const char* key;
        bool hasId;
        const char* id;
        const char* text;
    };
    // An ID of zero or below is shown as its own text, as with -2 and 0, while a positive one is
    // replaced by the name. JSFS has no ID, just text.
    for (const Case& c : {Case{"KFID", true, "1", "总仓库"}, Case{"TOKFID", true, "-2", "-2"},
                          Case{"YGID", true, "9", "王五"}, Case{"YJYGID", true, "0", "0"},
                          Case{"DWID", true, "7", "李四家电"}, Case{"JSFS", false, "", "现金"}}) {
        SCOPED_TRACE(c.key);
        const HeaderFieldValue shown = headerFieldValue(header, c.key);
        EXPECT_EQ(c.hasId, shown.hasId);
        EXPECT_EQ(c.id, shown.id);
        EXPECT_EQ(c.text, shown.text);
    }
    // A customer name in KHXM wins over the partner's name; the empty KHXM above falls back to
    // 李四家电.
    EXPECT_EQ("张先生", headerFieldValue(rowOf({{"DWID", "7"}, {"KHXM", "张先生"}}), "DWID").text);
    // A positive ID for which no name is found gives an empty text, not the number.
    EXPECT_EQ("", headerFieldValue(rowOf({{"KFID", "77"}}), "KFID").text);
}

}  // namespace
