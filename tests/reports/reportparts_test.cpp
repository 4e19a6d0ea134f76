// What the report windows share: the row key, the totals spliced into the pager bar, and the store
// scope that fails closed.
#include "reports/documentquery.h"
#include "reports/reportparts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace reportpartstest {

// A key splits only when it holds exactly one bar, so "12" and "1|2|3" both give no key. A lone
// "|" does split, into two empty parts, so a successful split does not prove that either ID is
// filled.
TEST(RowKey, SplitsOnlyIntoExactlyTwoParts)
{
    struct Case {
        const char* key;
        bool splits;
        const char* id;
        const char* kind;
    };
    for (const Case& c : {Case{"12|1", true, "12", "1"}, Case{"|", true, "", ""}, Case{"12", false, "", ""},
                          Case{"", false, "", ""}, Case{"1|2|3", false, "", ""}, Case{"東|7", true, "東", "7"}}) {
        const std::optional<reports::RowKey> key = reports::splitRowKey(c.key);
        ASSERT_EQ(c.splits, key.has_value()) << c.key;
        // Cases without a key end here, since reading an empty optional would be undefined.
        if (!key) continue;
        EXPECT_EQ(c.id, key->documentId) << c.key;
        EXPECT_EQ(c.kind, key->kindId) << c.key;
    }
    EXPECT_EQ("5|14", reports::rowKey("5", "14"));
}

TEST(PagerTotals, EveryRowEndOfTheBarTakesTheCells)
{
    EXPECT_EQ("<table><tr><td>a</td><td>X</td></tr></table><table><tr><td>X</td></tr></table>",
              reports::spliceIntoPagerRow("<table><tr><td>a</td></tr></table><table><tr></tr></table>", "<td>X</td>"));
    // The row end is matched in lower case only, so an upper-case bar comes back without the
    // cells.
    EXPECT_EQ("<TR></TABLE>", reports::spliceIntoPagerRow("<TR></TABLE>", "<td>X</td>")) << "case-sensitive";
    // The half cent rounds away from zero: -1.005 shows as -1.01, though the nearest double lies
    // slightly closer to zero.
    EXPECT_EQ("<td>" + std::string(30, ' ') + "</td><td>   合计：0.00</td><td>  结算合计：-1.01</td>",
              documentquery::totalsCells(0, -1.005));
}

TEST(StoreScope, FailsClosedWithoutTheRightToSeeEveryStore)
{
    // With anyStore set, the choice decides, and an empty one or "-1" means no restriction.
    // Without it the choice is ignored: own store 1 wins over a chosen 2. If the last flag is also
    // false, even own store "9" gives 1 = 0, which matches no row.
    struct Case {
        StoreScope scope;
        const char* chosen;
        const char* condition;
    } cases[] = {
        {{true, "1", true}, "", ""},
        {{true, "1", true}, "-1", ""},
        {{true, "1", true}, "2", " and wxsj.MDID = '2'"},
        {{true, "", false}, "2", " and wxsj.MDID = '2'"},
        {{false, "1", true}, "2", " and wxsj.MDID = '1'"},
        {{false, "1", true}, "", " and wxsj.MDID = '1'"},
        {{false, "9", false}, "", " and 1 = 0"},
        {{false, "", false}, "2", " and 1 = 0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.condition, storeScopeCondition("wxsj.MDID", c.scope, c.chosen)) << c.scope.anyStore << c.scope.ownStore << c.chosen;
}

TEST(DocumentQueryCondition, TypedTextEntersOnlyQuotedAndTheThirdRowOnlyWhileItShows)
{
    documentquery::Conditions c;
    c.from = "2026-11-14";
    c.to = "2026-12-14 23:59";
    c.remark = "a'b";
    c.number = "%";
    c.salesmanId = 4;
    c.auditIndex = 2;
    // Remark, number, salesman and audit choice are already set, yet only the dates come out,
    // because thirdRow is still false.
    EXPECT_EQ("wxsj.RQ>='2026-11-14' and wxsj.RQ<='2026-12-14 23:59'", documentquery::condition(c));
    c.thirdRow = true;
    c.kindId = 3;
    c.partnerId = 10;
    c.partnerKinds = " and (wxsj.KID = '1')";
    c.storeCondition = " and wxsj.MDID = '2'";
    // Typed text is escaped twice over: the quote in a'b is doubled, and a typed % gets a
    // backslash so that it matches a literal percent sign. partnerKinds and storeCondition are
    // inserted as they stand, so each must bring its own leading " and ".
    EXPECT_EQ("wxsj.RQ>='2026-11-14' and wxsj.RQ<='2026-12-14 23:59' and wxsj.KID = '3' and wxsj.DWID = '10' and (wxsj.KID = '1') "
              "and wxsj.MDID = '2' and wxsj.BZ like '%a''b%' escape '\\' and wxsj.BH like '%\\%%' escape '\\' and wxsj.YGID = '4' and wxsj.SH <> '3'",
              documentquery::condition(c));
    RecordList kinds;
    for (const char* id : {"1", "33"}) {
        RecordRow r;
        r.set("ID", id);
        kinds.add(r);
    }
    // The brackets matter because AND binds tighter than OR: without them, kind 33 would match
    // whatever the dates.
    EXPECT_EQ(" and (wxsj.KID = '1' or wxsj.KID = '33')", documentquery::partnerKindsCondition(kinds));
    EXPECT_EQ("", documentquery::partnerKindsCondition({}));
    EXPECT_EQ("select * from klb where SHWL like '%{往来单位:3%'", documentquery::partnerKindsStatement(3));
}

}  // namespace reportpartstest
