// The plain routines of the call log and the SMS centre: the direction and state texts, the list
// statements with typed quotes, and the condition and numbers of ticked rows.
#include <gtest/gtest.h>

#include "messaging/calllog.h"

#include <string>
#include <vector>

namespace calllogtexts {

using namespace messaging;

// Checks the text routines of the call log and the SMS centre by comparing their results with
// fixed strings, without a database or a window. The statements are compared down to their spaces,
// so a change in spacing alone fails a test.
TEST(CallLogTexts, DirectionOfACall)
{
    // A number may have a leading space or a decimal part, and a direction already given as text
    // passes through. Anything else gives an empty text.
    const std::pair<const char*, const char*> cases[] = {{"1", "呼入"},  {"2", "拨出"},   {"呼入", "呼入"}, {"拨出", "拨出"},
                                                         {"0", ""},      {"-1", ""},     {"3", ""},        {"abc", ""},
                                                         {"", ""},       {"2.0", "拨出"}, {" 1", "呼入"}};
    for (const auto& [fx, shown] : cases) EXPECT_EQ(shown, callDirectionText(fx)) << fx;
}

TEST(CallLogTexts, StateOfAMessage)
{
    // Fractions are cut, not rounded: 7.9 counts as 7 and 0.5 as 0, which has no text. Of the
    // texts tried, 草稿短信 is not passed through although state 6 yields it.
    const std::pair<const char*, const char*> cases[] = {
        {"1", "待发送"},       {"2", "发送中"},   {"3", "发送短信成功"}, {"4", "发送短信失败"}, {"5", "收到短信"},
        {"6", "草稿短信"},     {"7", "废短信"},   {"7.9", "废短信"},     {"3.5", "发送短信成功"}, {"8", ""},
        {"0", ""},             {"-3", ""},        {"abc", ""},           {"", ""},               {"发送中", "发送中"},
        {"待发送", "待发送"},  {"收到短信", "收到短信"}, {"草稿短信", ""}, {"0.5", ""}};
    for (const auto& [zt, shown] : cases) EXPECT_EQ(shown, smsStateText(zt)) << zt;
}

TEST(CallLogTexts, StatementsTakeTypedTextsAsTextsOnly)
{
    EXPECT_EQ(" select ldrz.*,khsj.MC,khsj.LXDZ,khsj.JDRQ,ldrz.ID as ldid from ldrz left join khsj on ldrz.LDHM = "
              "khsj.GDDH or ldrz.LDHM = khsj.YDDH where RQ>='2026-11-14' and RQ<='2026-12-14 23:59' order by ldrz.ID desc",
              callLogStatement("2026-11-14", "2026-12-14 23:59", ""));
    // The typed quote is doubled, so 0'1 stays inside the literal as 0''1.
    EXPECT_NE(std::string::npos, callLogStatement("a", "b", "0'1").find("LDHM like '%0''1%' escape '\\' order"));

    // The parentheses keep the box condition on both matches; without them, and would bind only to
    // the NR part.
    EXPECT_EQ("select * from dxsj  where (HM like '%138%' escape '\\' or NR like '%138%' escape '\\') and SF = '1' order by dxsj.ID desc",
              smsCenterStatement("138", SmsBox::Inbox));
    EXPECT_EQ("select * from dxsj  where SF = '2' order by dxsj.ID desc",
              smsCenterStatement("", SmsBox::Sent));
    // All boxes means no SF condition, so only the search text remains.
    EXPECT_EQ("select * from dxsj  where (HM like '%x'' or 1=1 --%' escape '\\' or NR like '%x'' or 1=1 --%' escape '\\') order by dxsj.ID desc",
              smsCenterStatement("x' or 1=1 --", SmsBox::All));
}

TEST(CallLogTexts, TickedRowsNameTheirIdsBottomUpAndTheirNumbersTopDown)
{
    EXPECT_EQ("", tickedCondition({}));
    EXPECT_EQ("ID='12'", tickedCondition({{"12", "a"}}));
    const std::vector<TickedRow> rows{{"12", "0755-1"}, {"9", "138"}, {"3'", "x"}};
    // The IDs run from the last row to the first with the quote in 3' doubled, while the numbers
    // keep the row order.
    EXPECT_EQ("ID='3''' or ID='9' or ID='12'", tickedCondition(rows));
    EXPECT_EQ("0755-1,138,x", tickedNumbers(rows));
}

}  // namespace calllogtexts
