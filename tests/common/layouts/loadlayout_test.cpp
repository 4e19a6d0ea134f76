/*
 * Checks which source loadLayoutSetting answers from. A sysinfo row whose text parses comes first;
 * otherwise the key gets its built-in text, the column catalogue, a master field set or the
 * definition of a klb kind. A key that none of them knows gives an empty string and a message.
 * Tests add rows through store() and read the messages back through messages().
 */
#include "common/layouts/kinddefinitions.h"
#include "common/layouts/layoutdb.h"
#include "common/layouts/layoutdefaults.h"
#include "common/layouts/layouttext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Names = std::vector<std::string>;
using LoadLayoutSetting = LayoutDbTest;

TEST_F(LoadLayoutSetting, EveryFixedKeyGivesItsTextWithoutARow)
{
    for (const char* key : {"toolbar", "djdh", "wxdjdh", "编辑导航", "库存按钮", "维修搜索头1", "库存搜索头"})
        EXPECT_EQ(fixedLayoutText(key), loadLayoutSetting(key)) << key;
    EXPECT_TRUE(messages().empty());
}

TEST_F(LoadLayoutSetting, StoredTextThatReadsIsHandedOutAsStored)
{
    // Unquoted names, single quotes and blanks must come back unchanged: the text is parsed only
    // to test it, not written anew.
    const std::string stored = "{ H : { c1121 : {c:'设置', w:10} }, n:\"it's\" }";
    store("toolbar", stored);
    EXPECT_EQ(stored, loadLayoutSetting("toolbar"));
    // Any value counts, even one that is no object.
    store("djdh", "0");
    EXPECT_EQ("0", loadLayoutSetting("djdh"));
}

TEST_F(LoadLayoutSetting, StoredTextThatDoesNotReadIsIgnored)
{
    // Plain words, an empty text, a bare null and an unclosed object all count as unreadable, and
    // the built-in text is used without a message.
    const std::vector<std::pair<const char*, const char*>> rows = {
        {"djdh", "a few plain words"}, {"wxdjdh", ""}, {"编辑导航", "null"}, {"库存按钮", "{H:{"}};
    for (auto [key, text] : rows) {
        store(key, text);
        EXPECT_EQ(fixedLayoutText(key), loadLayoutSetting(key)) << key;
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(LoadLayoutSetting, FirstRowOfAKeyCounts)
{
    // store() inserts and does not replace, so the key now has two readable rows.
    store("rp_templet_setting", "{c:'first'}");
    store("rp_templet_setting", "{c:'second'}");
    EXPECT_EQ("{c:'first'}", loadLayoutSetting("rp_templet_setting"));
}

TEST_F(LoadLayoutSetting, ColumnCatalogueForTheThreeListKeys)
{
    const std::string catalogue = workOrderColumnCatalogue();
    for (const char* key : {"rp_fixed", "rp_search_setting", "rp_templet_setting"})
        EXPECT_EQ(catalogue, loadLayoutSetting(key)) << key;
    LayoutText c(catalogue);
    EXPECT_EQ("HHZT", c.keys("H").at(4));
    EXPECT_FALSE(c.has("H.TOKFID"));
}

// A master table key gives only its field set, wrapped as "H". The "n" and "c" of its coding row,
// which builtinLayoutDefaults puts in front, are absent here.
TEST_F(LoadLayoutSetting, MasterFieldLayouts)
{
    LayoutText khsj(loadLayoutSetting("khsj"));
    EXPECT_EQ(Names{"H"}, khsj.keys());
    Names fields = khsj.keys("H");
    ASSERT_EQ(15u, fields.size());
    EXPECT_EQ("BH", fields[0]);
    EXPECT_EQ(R"({"c":"编号","w":100})", khsj.object("H.BH"));
    EXPECT_EQ("{\"H\":" + masterFieldSet("pjsj") + "}", loadLayoutSetting("pjsj"));
    EXPECT_EQ("{\"H\":" + masterFieldSet("ygsj") + "}", loadLayoutSetting("ygsj"));
}

// The definition is put together from the kind's name and caption and, where there is one, its
// field set; without a field set "H" is left out, as for jjrk.
TEST_F(LoadLayoutSetting, KindCodesGiveTheKindsDefinition)
{
    LayoutText wxsj(loadLayoutSetting("wxsj"));
    EXPECT_EQ("WX", wxsj.text("n"));
    EXPECT_EQ("维修单", wxsj.text("c"));
    EXPECT_EQ(31u, wxsj.keys("H").size());
    EXPECT_EQ("16", wxsj.text("B.S1.a"));

    LayoutText jh(loadLayoutSetting("jh"));
    EXPECT_EQ("进货单", jh.text("c"));
    EXPECT_EQ("i,o", jh.text("B.S1.d"));

    // Kind 37 is no system kind any more and the catalogue has no field set for it.
    EXPECT_EQ(R"({"n":"JJ","c":"旧件入库单"})", loadLayoutSetting("jjrk"));
    // The coding row of a master table is a kind row too.
    EXPECT_EQ(R"({"n":"PJ","c":"货品物料编码","H":)" + masterFieldSet("pjsj") + "}", builtinLayoutDefaults("pjsj"));
    EXPECT_TRUE(messages().empty());
}

TEST_F(LoadLayoutSetting, StoredKindDefinitionWins)
{
    // The shipped database stores the settlement kind's definition.
    const std::string cjjs = loadLayoutSetting("cjjs");
    // Position 0 means the text begins this way.
    EXPECT_EQ(0u, cjjs.find(R"({"n":"JS","c":"厂家结算单")"));
    EXPECT_NE(builtinLayoutDefaults("cjjs"), cjjs);

    store("xs", "{H:{DWID:{c:'客户'}}}");
    EXPECT_EQ("{H:{DWID:{c:'客户'}}}", loadLayoutSetting("xs"));
}

TEST_F(LoadLayoutSetting, KindSettingsTextHoldingADefinition)
{
    // The doubled quotes are SQL escapes; the column holds single ones, as the next line expects.
    run("update klb set SHWL = '{H:{DWID:{c:''单位'',w:1}}}' where KMC = 'xs'");
    EXPECT_EQ("{H:{DWID:{c:'单位',w:1}}}", loadLayoutSetting("xs"));
}

TEST_F(LoadLayoutSetting, UnknownKeyShowsTheMessageAndGivesNothing)
{
    // Keys compare byte for byte: "Toolbar" is no fixed key, and no kind has it as code.
    EXPECT_EQ("", loadLayoutSetting("Toolbar"));
    EXPECT_EQ("", loadLayoutSetting("WXSJ"));
    // Taken as plain text this key matches no row; pasted unescaped into a condition it would
    // match all of them.
    EXPECT_EQ("", loadLayoutSetting("x' or '1'='1"));
    EXPECT_EQ((Names{"无此类单据类型——Toolbar", "无此类单据类型——WXSJ", "无此类单据类型——x' or '1'='1"}), messages());
    ASSERT_FALSE(platform::shownMessages().empty());
    EXPECT_EQ(0, platform::shownMessages().front().type);
}

TEST_F(LoadLayoutSetting, AQuoteInAKeyIsMatchedAsWritten)
{
    store("it's", "{c:1}");
    EXPECT_EQ("{c:1}", loadLayoutSetting("it's"));
    EXPECT_TRUE(messages().empty());
}
