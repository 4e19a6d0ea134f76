// Numbering patterns, proposed master codes and the operation log on the blank database.
#include "data/tables/freshdb.h"

#include "common/dates.h"
#include "common/numbering.h"
#include "common/oplog.h"
#include "data/documenttables.h"

namespace {

// Sets the shared current time for one scope and empties it on leaving, also when an ASSERT ends
// the test early. It needs a named variable; an unnamed one would end on its own line.
struct OnDate {
    explicit OnDate(int y, int m, int d) { lastCurrentTime = platform::makeDateTime(y, m, d, 14, 7); }
    ~OnDate() { lastCurrentTime = platform::kEmptyDate; }
};

}  // namespace

// The code is the prefix followed by the converted pattern, whose number is the counter plus one:
// 41 in "[0000]" gives 0042. A number wider than its brackets is kept whole, so 99 in "[00]" gives
// 100. Single M and D are written without a leading zero. Capital O counts as a zero between
// brackets, small o does not; brackets holding anything else, or left unclosed, stay in the code,
// and remaining letters come out in capitals.
TEST(FormatNumberPattern, ExamplesOnTheFifthOfMarch2024)
{
    OnDate date(2024, 3, 5);
    struct Case {
        const char* pattern;
        const char* prefix;
        long long counter;
        const char* code;
    } cases[] = {
        {"YYYYMMDD-[0000]", "WX", 41, "WX20240305-0042"},
        {"yymd[000]", "T", 0, "T2435001"},
        {"YY-MM-DD[00]", "CG", 99, "CG24-03-05100"},
        {"[OOO]", "SR", 7, "SR008"},
        {"YYYY", "A", 5, "A2024"},
        {"[]", "N", 41, "N42"},
        {"[0]", "N", 9, "N10"},
        {"A[000]B", "", 0, "A001B"},
        {"[ooo]", "", 0, "[OOO]"},
        {"[MM00]", "", 0, "[0300]"},
        {"RMD", "", 0, "R35"},
        {"[00]-[00]", "", 0, "01-01"},
        {"]x[00", "", 0, "]X[00"},
        {"-[0000]", "DW", 1, "DW-0002"},
        {"md", "md", 0, "md35"},  // the prefix is never converted
        {"单[00]", "", 0, "单01"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.code, formatNumberPattern(c.pattern, c.prefix, c.counter)) << c.pattern;
    }
    // A run wider than 35 digits gets at most 35 zeros in front of the number.
    EXPECT_EQ(std::string(35, '0') + "1", formatNumberPattern("[" + std::string(40, '0') + "]", "", 0));
}

// Scanning byte by byte would take the second byte of such a character for a pattern sign: the
// first pattern would then begin with five Y instead of four.
TEST(FormatNumberPattern, DoubleByteCharactersAreNotDateLettersOrBrackets)
{
    OnDate date(2024, 3, 5);
    std::string trailY = "\x9F\x59";  // a character whose trail byte is "Y"
    std::string trailBracket = "\x81\x5B";  // a character whose trail byte is "["
    EXPECT_EQ(trailY + "2024", formatNumberPattern(trailY + "YYYY", "", 0));
    EXPECT_EQ(trailBracket + "01", formatNumberPattern(trailBracket + "[00]", "", 0));
}

namespace {

class NextRecordCodeTest : public FreshDbTest {};

}  // namespace

// Only the last run of digits is raised: 2024-05-0099 becomes 2024-05-0100. The number may outgrow
// its width, as X99 does, and a code without digits gets a 1. The row of nines is longer than a
// 64-bit integer can hold, so the step must not go through one.
TEST_F(NextRecordCodeTest, TheNewestCodeIsRaisedKeepingItsZeros)
{
    struct Case {
        const char* newest;
        const char* next;
    } cases[] = {
        {"DW-0009", "DW-0010"},   {"PJ00457", "PJ00458"},          {"KF7", "KF8"},
        {"2024-05-0099", "2024-05-0100"}, {"0099", "0100"},       {"A000000000001", "A00000000002"},
        {"X99", "X100"},          {"ABC", "ABC1"},                 {"单据9", "单据10"},
        {"N99999999999999999999999", "N100000000000000000000000"},
    };
    for (const Case& c : cases) {
        // Removes the previous case's row, leaving the new one as the newest.
        run("delete from mdxx where ID > 0");
        run(std::string("insert into mdxx (BH,MC) values ('") + c.newest + "','店')");
        EXPECT_EQ(c.next, nextRecordCode("mdxx", "MD")) << c.newest;
    }
}

TEST_F(NextRecordCodeTest, TheNewestRowIsTheHighestIdNotTheHighestCode)
{
    run("insert into dqpp (ID,BH,MC) values (5,'P-0009','a')");
    run("insert into dqpp (ID,BH,MC) values (6,'P-0002','b')");
    // Row 6 is the newest, so its P-0002 is raised although row 5 has P-0009.
    EXPECT_EQ("P-0003", nextRecordCode("dqpp", "P"));
    run("insert into dqpp (ID,BH,MC) values (7,'','c')");
    // An empty newest code starts the numbering afresh; the search does not go back to row 6.
    EXPECT_EQ("P-0001", nextRecordCode("dqpp", "P"));
}

TEST_F(NextRecordCodeTest, EmptyTableAndFailedRead)
{
    EXPECT_EQ("P-0001", nextRecordCode("dqpp", "P"));
    std::string failed = nextRecordCode("nosuch", "X");
    // The failure comes back in place of a code, marked with "error:", and is also shown once.
    EXPECT_EQ("error:no such table: nosuch", failed);
    EXPECT_EQ(1u, messageCount());
}

// With an empty prefix, the table name is looked up as KMC in klb. The counter of khsj is 1, so
// DW-0002 is proposed. A name without a coding scheme gives an empty code, and a quote in the name
// is matched as plain text.
TEST_F(NextRecordCodeTest, WithoutPrefixTheCodingSchemeOfKlbIsUsed)
{
    OnDate date(2024, 3, 5);
    EXPECT_EQ("DW-0002", nextRecordCode("khsj", ""));
    EXPECT_EQ("KF-0003", nextRecordCode("kfsj", ""));
    EXPECT_EQ("WX20240305-0001", nextRecordCode("wxsj", ""));
    EXPECT_EQ("", nextRecordCode("dqpp", ""));
    EXPECT_EQ("", nextRecordCode("x' or '1'='1", ""));
    // The counter is only read.
    EXPECT_EQ("1", scalar("select NO from klb where KMC='khsj'"));
}

namespace {

// The base fixture is set up first and taken down last. Clock and operator name are shared by the
// whole program, so they are put back after each test.
class OperationLogTest : public FreshDbTest {
protected:
    void SetUp() override
    {
        FreshDbTest::SetUp();
        platform::setClockForTesting([] { return platform::makeDateTime(2024, 3, 5, 14, 7, 33); });
        currentOperatorName = "系统管理员";
    }
    void TearDown() override
    {
        platform::setClockForTesting({});
        currentOperatorName.clear();
        FreshDbTest::TearDown();
    }
};

}  // namespace

TEST_F(OperationLogTest, ARowCarriesOperatorMachineTimeTextAndDocument)
{
    EXPECT_EQ("", writeOperationLog("删除单据：单号{WX20240305-0001}", "12"));
    EXPECT_EQ("", writeOperationLog("系统重建：工单", ""));
    // Sorting by ID gives the rows in writing order; at() counts from 1.
    RecordList rows = dbConnection.query("select * from czjl order by ID");
    ASSERT_EQ(2, rows.count());
    const RecordRow& first = rows.at(1);
    EXPECT_EQ("系统管理员(" + firstMachineAddress() + ")", first.get("MC"));
    // The clock stands at 14:07:33, but the log keeps no seconds.
    EXPECT_EQ("2024-03-05 14:07", first.get("RQ"));
    EXPECT_EQ("删除单据：单号{WX20240305-0001}", first.get("SZ"));
    EXPECT_EQ("12", first.get("DJID"));
    EXPECT_EQ("", first.get("BH"));
    EXPECT_EQ("", rows.at(2).get("DJID"));
    EXPECT_EQ(first.get("RQ"), rows.at(2).get("RQ"));
    // A text with a quote is stored as written.
    EXPECT_EQ("", writeOperationLog("删除【来电日志数据】电话号码为：{0571'1}", ""));
    EXPECT_EQ("删除【来电日志数据】电话号码为：{0571'1}", scalar("select SZ from czjl where ID=3"));
}

TEST_F(OperationLogTest, TheMachineAddressIsDottedOrEmpty)
{
    std::string address = firstMachineAddress();
    // A machine without a usable address is allowed, so there is nothing more to check.
    if (address.empty()) return;
    int dots = 0;
    for (char c : address) {
        EXPECT_TRUE((c >= '0' && c <= '9') || c == '.') << address;
        dots += c == '.';
    }
    EXPECT_EQ(3, dots);
}

TEST(MachineAddress, LoopbackAddressesAreNoMachineAddress)
{
    struct Case {
        std::vector<std::string> resolved, interfaces;
        const char* chosen;
    };
    for (const Case& c : std::vector<Case>{
             {{"192.168.1.20", "10.0.0.5"}, {"10.0.0.5"}, "192.168.1.20"},  // the resolver's order
             {{"127.0.1.1", "192.168.1.20"}, {}, "192.168.1.20"},
             {{"127.0.0.1"}, {"192.168.1.20", "10.0.0.5"}, "192.168.1.20"},  // Linux: the name is loopback
             {{}, {"127.0.0.1", "10.0.0.5"}, "10.0.0.5"},
             {{"127.0.0.1"}, {}, ""},
             {{}, {}, ""}}) {
        EXPECT_EQ(c.chosen, chooseMachineAddress(c.resolved, c.interfaces)) << c.chosen;
    }
    // Whatever this machine's host name resolves to, the log never names a loopback address.
    EXPECT_NE(0u, firstMachineAddress().rfind("127.", 0)) << firstMachineAddress();
}

// The engine's message is returned as it is, without the "error:" that nextRecordCode adds, and no
// message is shown; the caller has to look at the returned text.
TEST_F(OperationLogTest, AFailedInsertAnswersTheEngine)
{
    run("drop table czjl");
    std::string failed = writeOperationLog("x", "1");
    EXPECT_EQ("no such table: czjl", failed);
    EXPECT_EQ(failed, dbConnection.getLastError());
    EXPECT_EQ(0u, messageCount());
}
