// The kind's comparison a statement over a date range writes: left for the kind's index over the
// dates that have one, kept from seeking over those whose index leads with the date.
#include "data/datedkind.h"

#include <gtest/gtest.h>

TEST(DatedKind, OnlyTheDatesLedByTheirIndexKeepTheKindFromSeeking)
{
    const struct {
        const char* column;
        bool led;
    } cases[] = {
        {"WGRQ", true}, {"pgrq", true}, {"wxsj.SHRQ", true}, {" FJRQ", true},  // any case, behind a table's name
        {"WXYGH", true}, {"RQ", false},  {"GJRQ", false}, {"YYRQ", false},   {"QJRQ", false}, {"", false}, {"WGRQX", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(c.led, datedkind::ledByDate(c.column));
        EXPECT_EQ(std::string(c.led ? "+" : "") + "wxsj.KID='3'", datedkind::kindIs(c.column, "3", "wxsj.KID"));
    }
}

TEST(DatedKind, AConditionsKindComparisonsAloneGetThePlus)
{
    const struct {
        const char* condition;
        const char* over;  // over a date led by its index
    } cases[] = {
        {" and KID ='1' and wxsj.MDID = '2'", " and +KID ='1' and wxsj.MDID = '2'"},
        {" and wxsj.KID = '1'", " and +wxsj.KID = '1'"},
        {" AND kid='1' or KID='3'", " AND +kid='1' or +KID='3'"},
        // Already kept from seeking, another column ending in the name, a comparison of another kind.
        {" and +KID='1'", " and +KID='1'"},
        {" and SFKDKID='1' and KIDS='1'", " and SFKDKID='1' and KIDS='1'"},
        {" and KID<>'25' and KID in ('3','34') and KID == '1'", " and KID<>'25' and KID in ('3','34') and KID == '1'"},
        // A customer's text that reads like the comparison is not the statement's.
        {" and KHXM like '% KID=''1'' %' and KID='1'", " and KHXM like '% KID=''1'' %' and +KID='1'"},
        {" and KHXM = 'a' and KID='1' and BZ='KID=''1'''", " and KHXM = 'a' and +KID='1' and BZ='KID=''1'''"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        EXPECT_EQ(c.over, datedkind::overDate("wxsj.WGRQ", c.condition));
        EXPECT_EQ(c.condition, datedkind::overDate("RQ", c.condition));
    }
}
