// LIKE over GBK characters, as the program's connection runs it.
#include "data/gbklike.h"
#include "data/sqltext.h"

#include "data/core/dbfixture.h"

#include <gtest/gtest.h>

TEST(GbkLike, MatchesWholeGbkCharacters)
{
    struct Case {
        const char* pattern;
        const char* text;
        bool match;
    };
    const Case cases[] = {
        // The engine's own LIKE misses these: it reads the trail byte B3 as part of the lead D5.
        {"%日常%", "日常费用", true},
        {"日常%", "日常费用", true},
        {"%费用", "日常费用", true},
        {"%用费%", "日常费用", false},
        // "_" is one character, Chinese or not.
        {"日_费用", "日常费用", true},
        {"日__用", "日常费用", true},
        {"日_用", "日常费用", false},
        {"a_c", "abc", true},
        // ASCII letters without case; nothing else folded.
        {"%o'neil%", "O'Neil 家电", true},
        {"ABC", "abc", true},
        {"%", "", true},
        {"", "", true},
        {"", "a", false},
        {"%%", "任何", true},
        {"%a%b%c", "xaybzc", true},
        {"%a%b%c", "xaybz", false},
        // A trail byte of one character is never the start of another: "\xB3\xA3" is in 日常 only
        // as its second half.
        {"%\xD5\xB3%", "\xC8\xD5\xB3\xA3", false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.match, gbkLike(c.pattern, c.text)) << c.pattern << " ~ " << c.text;
    EXPECT_TRUE(gbkLike("10!%%", "10% off", '!'));
    EXPECT_FALSE(gbkLike("10!%%", "100 off", '!'));
}

class GbkLikeOnConnection : public DbTest {};

TEST_F(GbkLikeOnConnection, TheProgramsConnectionUsesIt)
{
    run("create table t (MC text)");
    run("insert into t values ('日常费用'), ('其他业务成本'), (null)");
    EXPECT_EQ("1", scalar("select count(*) from t where MC like '%日常%'"));
    EXPECT_EQ("2", scalar("select count(*) from t where MC like '%'"));
    EXPECT_EQ("1", scalar("select count(*) from t where MC not like '%常%'"));
    EXPECT_EQ("1", scalar("select count(*) from t where MC like '日!_%' escape '!' or MC like '日_费用'"));
}

// What an operator types into a search box is found as typed: "%", "_" and "\" are not wildcards.
class LikeFromTypedText : public DbTest {};

TEST_F(LikeFromTypedText, WildcardsTypedMatchOnlyThemselves)
{
    run("create table t(MC text)");
    for (const char* name : {"100%纯铜", "1000纯铜", "a_b", "axb", "c\\d", "cd", "\x90\x5C" "x", "\x90" "ax"})
        run(std::string("insert into t values(") + quoteSql(name) + ")");
    const std::pair<const char*, const char*> cases[] = {
        {"%", "100%纯铜"},   {"0%", "100%纯铜"}, {"_", "a_b"}, {"a_", "a_b"},
        {"\\", "c\\d"},      {"c\\", "c\\d"},   {"\x90\x5C", "\x90\x5C" "x"}, {"纯铜", "100%纯铜,1000纯铜"},
    };
    for (const auto& [typed, found] : cases) {
        std::string names;
        for (const RecordRow& row : dbConnection.query("select MC from t where MC like " + likeContaining(typed) + " order by MC"))
            names += (names.empty() ? "" : ",") + row.get("MC");
        EXPECT_EQ(found, names) << typed;
    }
    EXPECT_EQ("100%纯铜", scalar("select MC from t where MC like " + likeStartingWith("100%")));
}
