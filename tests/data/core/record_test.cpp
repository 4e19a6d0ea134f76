/*
 * Checks a row that keeps its values in one byte string and its keys, each between commas, in a
 * separate index, and a list that holds copies of such rows. Setting a value appends its bytes and
 * an index entry; reading goes through the index to the bytes. Positions in the byte readers and
 * in the list count from 1.
 */
#include "data/record.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

TEST(RecordRow, MissingNameReadsEmptyAndIdZero)
{
    RecordRow row;
    row.set("MC", "名称");
    EXPECT_EQ("", row.get("BH"));
    EXPECT_EQ(0, row.getId());
    EXPECT_EQ("名称", row.get("MC"));
}

TEST(RecordRow, ReplacingMovesEntryToEndAndDataOnlyGrows)
{
    RecordRow row;
    row.set("MC", "a");
    row.set("BH", "x");
    row.set("MC", "bc");
    EXPECT_EQ("bc", row.get("MC"));
    EXPECT_EQ("x", row.get("BH"));
    // The replaced "a" stays in the data as dead bytes: "a", "x" and "bc" were appended in turn,
    // and only the index entry of MC was renewed. Searching from both ends finds the same place,
    // so no second entry is left.
    EXPECT_EQ("axbc", row.getDataBytes());
    const std::string& index = row.getIndexBytes();
    EXPECT_LT(index.find(",BH,"), index.find(",MC,"));
    EXPECT_EQ(index.find(",MC,"), index.rfind(",MC,"));
}

TEST(RecordRow, EmptyValueIsStoredAndNamesAreCaseSensitive)
{
    RecordRow row;
    row.set("BZ", "");
    EXPECT_TRUE(row.has(",BZ,"));
    EXPECT_EQ("", row.get("BZ"));
    row.set("ID", "1");
    row.set("id", "2");
    EXPECT_EQ("1", row.get("ID"));
    EXPECT_EQ("2", row.get("id"));
}

TEST(RecordRow, HasIsASubstringTestOfTheIndex)
{
    RecordRow row;
    row.set("DJID", "5");
    // The index holds ",DJID,", which contains "ID" but not ",ID,". A caller asking for a whole
    // key must therefore pass the commas to has, whereas get takes the bare name.
    EXPECT_TRUE(row.has("ID"));
    EXPECT_FALSE(row.has(",ID,"));
    EXPECT_EQ("", row.get("ID"));
    EXPECT_EQ(0, row.getId());
}

// A name is found only as a whole key, wherever else its bytes stand: inside longer keys, at the
// index's ends, or in the offsets and lengths kept beside the keys (a value 44 bytes long puts a
// comma byte there).
TEST(RecordRow, NamesAreFoundOnlyAsWholeKeys)
{
    RecordRow row;
    const std::string commaLong(44, 'v');
    for (const auto& [name, value] : std::initializer_list<std::pair<const char*, std::string>>{
             {"KID", "1"}, {"IDX", "2"}, {"XID", commaLong}, {"D", "4"}, {"ID", "5"}, {"", "6"}, {"I", "7"}})
        row.set(name, value);
    // The names after the stored ones are fragments of keys, or keys with a comma or a neighbour
    // attached; each must read empty rather than return another key's value. The empty name is a
    // key like the others here and keeps its "6".
    const struct {
        const char* name;
        std::string value;
    } cases[] = {{"KID", "1"}, {"IDX", "2"}, {"XID", commaLong}, {"D", "4"}, {"ID", "5"}, {"", "6"}, {"I", "7"},
                 {"K", ""},    {"DX", ""},   {"X", ""},          {"ID,", ""}, {",ID", ""}, {"KID,IDX", ""}};
    for (const auto& c : cases) EXPECT_EQ(c.value, row.get(c.name)) << "name \"" << c.name << "\"";
    row.set("ID", "8");
    EXPECT_EQ("8", row.get("ID"));
    EXPECT_EQ("1", row.get("KID"));
}

TEST(RecordRow, GetIdTruncatesTowardZero)
{
    // The text is read as a decimal number and then cut, so "1e3" gives 1000 and "-3.7" gives -3,
    // not -4. Text without a number gives 0, the same as a missing ID.
    struct Case {
        const char* text;
        long long id;
    } cases[] = {{"12", 12}, {"12.9", 12}, {"-3.7", -3}, {"", 0}, {"abc", 0}, {" 7", 7}, {"1e3", 1000}};
    for (const Case& c : cases) {
        RecordRow row;
        row.set("ID", c.text);
        EXPECT_EQ(c.id, row.getId()) << c.text;
    }
    RecordRow row;
    row.setId(42);
    EXPECT_EQ("42", row.get("ID"));
    row.setCode("PJ-0001");
    EXPECT_EQ("PJ-0001", row.get("BH"));
    EXPECT_EQ("PJ-0001", row.getCode());
}

// Long template texts: values that start beyond 64 KiB must read back intact.
TEST(RecordRow, ValuesOfAnyLengthAndPositionRoundTrip)
{
    std::string big(100 * 1024, 'x');
    // A different letter every 997 bytes makes a value read from a shifted position compare
    // unequal, which a run of equal bytes would hide.
    for (std::size_t i = 0; i < big.size(); i += 997) big[i] = static_cast<char>('a' + i % 26);
    RecordRow row;
    row.set("BZ", big);
    row.set("MC", "模板");
    row.set("BBWB", big + "尾");
    // Replacing the first value leaves its 102400 bytes in front, so MC and BBWB still start
    // beyond 65536 and their stored offsets must stay valid.
    row.set("BZ", "短");
    EXPECT_EQ("模板", row.get("MC"));
    EXPECT_EQ(big + "尾", row.get("BBWB"));
    EXPECT_EQ("短", row.get("BZ"));

    RecordRow copy = row;
    EXPECT_EQ(big + "尾", copy.get("BBWB"));
}

TEST(RecordRow, ByteReadersClipToTheSource)
{
    // The low byte comes first: 34 12 reads as 0x1234. From position 3 only 78 56 are left, so the
    // four-byte read gives 0x00005678.
    std::string src("\x34\x12\x78\x56", 4);
    EXPECT_EQ(0x1234u, RecordRow::readShort(src, 1));
    EXPECT_EQ(0x56u, RecordRow::readShort(src, 4));  // the missing byte reads as zero
    EXPECT_EQ(0x56781234, RecordRow::readInt(src, 1));
    EXPECT_EQ(0x5678, RecordRow::readInt(src, 3));
    EXPECT_EQ("bcd", RecordRow::readText("abcd", 2, 10));
    EXPECT_EQ("", RecordRow::readText("abcd", 5, 1));
}

TEST(RecordRow, RemoveValueTakesTheEntryOutAndKeepsOthersReadable)
{
    RecordRow row;
    row.set("A", "1");
    row.set("B", "22");
    row.set("C", "333");
    // The key is passed with its commas here, unlike in get. The second call finds no entry and
    // answers false.
    EXPECT_TRUE(row.removeValue(",B,"));
    EXPECT_FALSE(row.removeValue(",B,"));
    EXPECT_EQ("", row.get("B"));
    EXPECT_EQ("1", row.get("A"));
    EXPECT_EQ("333", row.get("C"));
    row.clear();
    EXPECT_EQ("", row.get("A"));
    EXPECT_TRUE(row.getIndexBytes().empty());
}

TEST(RecordList, CopiesInAndOutAndCountsFromOne)
{
    RecordList list;
    list.setNote("备注");
    RecordRow row;
    row.set("ID", "1");
    list.add(row);
    row.set("ID", "2");  // the list holds its own copy
    list.add(row);
    row.set("ID", "3");
    list.add(row);
    ASSERT_EQ(3, list.count());
    EXPECT_EQ(1, list.get(1).getId());

    RecordRow out = list.get(2);
    out.set("ID", "99");
    EXPECT_EQ(2, list.get(2).getId());

    EXPECT_EQ(RecordRow(), list.get(4));
    // Past the end the answer is false, but for 0 it is true although no row goes, so the result
    // alone does not prove a removal.
    EXPECT_FALSE(list.removeAt(4));
    EXPECT_EQ(3, list.count());
    EXPECT_TRUE(list.removeAt(0));  // below 1: nothing removed
    EXPECT_EQ(3, list.count());
    EXPECT_TRUE(list.removeAt(2));
    ASSERT_EQ(2, list.count());
    EXPECT_EQ(3, list.get(2).getId());

    // The copy has rows of its own and keeps both when the original is cleared; clearing takes the
    // rows but leaves the note.
    RecordList copy = list;
    list.clear();
    EXPECT_EQ(0, list.count());
    EXPECT_EQ("备注", list.getNote());
    EXPECT_EQ(2, copy.count());
}
