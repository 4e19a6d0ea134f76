// The goods statements and the kind filter on their own: what the searches select, typed texts
// with quotes included, read back by the database.
#include "stockfixture.h"

#include "data/generictables.h"
#include "stock/goodsrules.h"

namespace goodsrules {

class GoodsRulesTest : public StockTest {
protected:
    std::vector<std::string> namesOf(const std::string& sql)
    {
        std::vector<std::string> out;
        for (const RecordRow& row : genericTables.queryList(sql)) out.push_back(row.get("MC"));
        EXPECT_EQ("", genericTables.getLastError()) << sql;
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(GoodsRulesTest, TheKindFilterMatchesEveryStoredFormOfTheKind)
{
    part("25", "PJ-0006", "钳子", "", "工具");
    part("26", "PJ-0007", "胶带", "", "材料");
    part("27", "PJ-0008", "无类", "", "");
    struct Case {
        std::string kind;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"配件", {"压缩机A", "旧电机", "铜管"}},
        {"货品", {"胶带", "遥控器"}},
        {"工具", {"螺丝", "钳子"}},
        {"其它", {}},
        {"", {"压缩机A", "无类", "旧电机", "胶带", "螺丝", "遥控器", "钳子", "铜管"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sorted(c.names), namesOf(goodsSearchStatement("", false, -1, true, c.kind))) << c.kind;
    // An entry that names no kind compares the stored text itself.
    EXPECT_EQ(" and PJFL in ('x''y')", goodsKindCondition("x'y"));
}

TEST_F(GoodsRulesTest, TypedTextsWithQuotesSearchAsTyped)
{
    part("25", "O''1", "Bob''s 阀", "00000003#", "1", "XH = 'a''b', BZ = '50%'");
    EXPECT_EQ(std::vector<std::string>{"Bob's 阀"}, namesOf(goodsQuickSearchStatement("Bob's")));
    EXPECT_EQ(std::vector<std::string>{"Bob's 阀"}, namesOf(goodsQuickSearchStatement("a'b")));
    EXPECT_EQ(std::vector<std::string>{"Bob's 阀"}, namesOf(goodsSearchStatement("O'1", true, 3, false, "配件")));
    EXPECT_TRUE(namesOf(goodsSearchStatement("' or '1'='1", false, -1, true, "")).empty());
    // The quick search skips the remark; the keyword search reads it.
    EXPECT_TRUE(namesOf(goodsQuickSearchStatement("50%")).empty());
    EXPECT_EQ(std::vector<std::string>{"Bob's 阀"}, namesOf(goodsSearchStatement("50%", false, -1, false, "")));
    // Rows other programs wrote without XS are not retired.
    run("update pjsj set XS = NULL where ID = 25");
    EXPECT_EQ(sorted({"Bob's 阀", "遥控器", "铜管"}), namesOf(goodsCategoryStatement(3)));
}

}  // namespace goodsrules
