/*
 * Fixes how section B of a definition text turns into rules, and what the caption template holds
 * for the same kind of definition. The first tests use the rules object alone: its exact keys, its
 * named accessors and the one text that counts as set. The next ones pass definition texts,
 * written out here or built by the kind definition functions, through fillDocumentKindRules and
 * compare the results. The last two parse the caption template as JSON and read it by dotted
 * paths, without a rules object.
 */
#include "documents/kindrules.h"

#include "common/layouts/kinddefinitions.h"
#include "data/record.h"
#include "documents/kindcaptions.h"
#include "platform/json/jsonobject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Walks the keys array in order and prints empty rules too, as in "fc=;", so the expected strings
// below depend on the order of the keys as well as on the values.
std::string allRules(const DocumentKindRules& rules)
{
    std::string out;
    for (std::string_view key : DocumentKindRules::keys) out += std::string(key) + "=" + rules.getValue(key) + ";";
    return out;
}

}  // namespace

TEST(DocumentKindRules, NewObjectHasTwentySixEmptyRules)
{
    DocumentKindRules rules;
    EXPECT_EQ(26u, DocumentKindRules::keys.size());
    for (std::string_view key : DocumentKindRules::keys) EXPECT_EQ("", rules.getValue(key)) << key;
}

TEST(DocumentKindRules, KeysAreExact)
{
    DocumentKindRules rules;
    // These are near misses: wrong case, a trailing space, a step without its member, a step 3
    // that has no rules. Each must be refused on writing and read back as empty.
    for (const char* key : {"Q", "S1", "s1_d", "S1_d ", "rbA", "", "S3_a"}) {
        EXPECT_FALSE(rules.setValue(key, "1")) << key;
        EXPECT_EQ("", rules.getValue(key)) << key;
    }
    EXPECT_EQ(DocumentKindRules(), rules);
}

TEST(DocumentKindRules, NamedAccessorsAndKeysReachTheSameRules)
{
    DocumentKindRules rules;
    for (std::size_t i = 0; i < DocumentKindRules::keys.size(); ++i)
        EXPECT_TRUE(rules.setValue(DocumentKindRules::keys[i], "v" + std::to_string(i)));
    // The number after v is the position in keys, so S1_d at position 11 must come back as "v11".
    // An accessor tied to a neighbouring key would return another number, and so would a reordered
    // array.
    EXPECT_EQ("v0", rules.getQuantityHint());
    EXPECT_EQ("v1", rules.getPriceHint());
    EXPECT_EQ("v2", rules.getTracksStockQuantity());
    EXPECT_EQ("v3", rules.getTracksStockCost());
    EXPECT_EQ("v4", rules.getPostsFinance());
    EXPECT_EQ("v5", rules.getFc());
    EXPECT_EQ("v6", rules.getDp());
    EXPECT_EQ("v7", rules.getCm());
    EXPECT_EQ("v10", rules.getStep1Table());
    EXPECT_EQ("v11", rules.getStep1Direction());
    EXPECT_EQ("v12", rules.getStep1Nature());
    EXPECT_EQ("v13", rules.getStep1LinkedTable());
    EXPECT_EQ("v20", rules.getAutoApprove());
    EXPECT_EQ("v23", rules.getForbidNegativeStock());

    rules.setStep1Direction("i,o");
    rules.setAutoApprove("1");
    // The loop above left "v4" here, so the empty result below shows that setting an empty text
    // clears a rule.
    rules.setPostsFinance("");
    EXPECT_EQ("i,o", rules.getValue("S1_d"));
    EXPECT_EQ("1", rules.getValue("uA"));
    EXPECT_EQ("", rules.getValue("ip"));
}

TEST(DocumentKindRules, OnlyTheTextOneIsSet)
{
    EXPECT_TRUE(ruleIsSet("1"));
    // The match is on the text, not the number: " 1" is not trimmed and "1.0" does not count as 1.
    for (const char* text : {"", "0", "2", " 1", "1.0", "真"}) EXPECT_FALSE(ruleIsSet(text)) << text;
}

TEST(FillDocumentKindRules, SectionBOfTheDefaultDefinition)
{
    DocumentKindRules rules = fillDocumentKindRules(kindDefinitionTemplate());
    EXPECT_EQ("q=0;p=0;iq=1;ic=1;ip=1;fc=;dp=;cm=;acid_fee=;acid_kfee=;S1_t=invoice;S1_d=o,i;S1_a=0;S1_l=;"
              "S2_t=invoice;S2_d=o,i;S2_a=0;S2_l=;nw=1;rb=;uA=0;uS=0;hp=0;zs=1;cv=;ap=;",
              allRules(rules));
}

TEST(FillDocumentKindRules, KeysAndStepMembersOnly)
{
    // Members of S1 and S2 are joined to the step name, so S1.a gives S1_a=3. S1.x, rbA, Q and S3
    // match no key and leave no trace. The S1_d written directly in B comes after S1 and replaces
    // its 'i,o'.
    DocumentKindRules rules = fillDocumentKindRules(
        R"({H:{}, B:{iq:1, ip:'1', zs:2, rbA:7, Q:1, S1:{d:'i,o', a:'3', x:'no', l:'wxmx'}, S2:{t:'invoice'},)"
        R"( acid_fee:'101', cv:'x', 'S1_d':'o,i', uA:'', S3:{d:'o'}}})");
    EXPECT_EQ("q=;p=;iq=1;ic=;ip=1;fc=;dp=;cm=;acid_fee=101;acid_kfee=;S1_t=;S1_d=o,i;S1_a=3;S1_l=wxmx;"
              "S2_t=invoice;S2_d=;S2_a=;S2_l=;nw=;rb=;uA=;uS=;hp=;zs=2;cv=x;ap=;",
              allRules(rules));
    // A rule written as a number and one written as a text read the same.
    EXPECT_TRUE(ruleIsSet(rules.getTracksStockQuantity()));
    EXPECT_TRUE(ruleIsSet(rules.getPostsFinance()));
    // zs was given as 2: the value is kept as "2" but does not count as set.
    EXPECT_FALSE(ruleIsSet(rules.getForbidNegativeStock()));
}

TEST(FillDocumentKindRules, LaterMembersWinInTextOrder)
{
    // A member S1_d of B itself stands after S1 here, so it overwrites what S1.d gave.
    EXPECT_EQ("o,i", fillDocumentKindRules(R"({B:{S1:{d:'i,o'}, S1_d:'o,i'}})").getStep1Direction());
    // With the order reversed, S1 is read last and its d wins.
    EXPECT_EQ("i,o", fillDocumentKindRules(R"({B:{S1_d:'o,i', S1:{d:'i,o'}}})").getStep1Direction());
}

TEST(FillDocumentKindRules, NothingToReadGivesEmptyRules)
{
    // The list mixes broken text, a missing B, a B that is no object and values that are not
    // objects at all. The entry with S1.a does fill one rule, the nature, which is why the loop
    // looks at just two rules and not at the whole object.
    for (const char* text : {"", "{", "{H:{DWID:{c:'x'}}}", "{B:{S1:{a:'1'}}}", "{B:'iq'}", "[1,2]", "null"}) {
        DocumentKindRules rules = fillDocumentKindRules(text);
        EXPECT_EQ("", rules.getStep1Direction()) << text;
        EXPECT_EQ("", rules.getTracksStockQuantity()) << text;
    }
    EXPECT_EQ(DocumentKindRules(), fillDocumentKindRules("{H:{DWID:{c:'x'}}}"));
}

TEST(FillDocumentKindRules, PerCodeDefaults)
{
    RecordRow kind;
    kind.set("ID", "31");
    kind.set("XT", "1");
    kind.set("KMC", "qjsq");
    DocumentKindRules qjsq = fillDocumentKindRules(kindDefinitionFromRow(kind));
    EXPECT_EQ("i,o", qjsq.getStep1Direction());
    EXPECT_EQ("14", qjsq.getStep1Nature());
    EXPECT_EQ("0", qjsq.getTracksStockQuantity());
    EXPECT_EQ("", qjsq.getPostsFinance());
    // ID and XT stay the same, so the change of ip from empty to "1" comes from KMC alone.
    kind.set("KMC", "jzx");
    EXPECT_EQ("1", fillDocumentKindRules(kindDefinitionFromRow(kind)).getPostsFinance());
}

TEST(DefinitionCaptionTemplate, CaptionsAndChoices)
{
    JsonObject t;
    ASSERT_TRUE(t.parse(definitionCaptionTemplate()));
    std::vector<std::string> names;
    t.getKeys(names);
    // The vectors are compared element by element, so the order of the top-level members is fixed
    // too.
    EXPECT_EQ((std::vector<std::string>{"n", "c", "idate", "itype", "C", "H", "F", "L", "R", "B", "P"}), names);
    EXPECT_EQ("单据标志", t.getText("n.c"));
    EXPECT_EQ("CD", t.getText("n.v"));
    EXPECT_EQ("收据,普通发票,增值税发票,收购发票", t.getText("itype.d.val"));
    EXPECT_EQ("下拉框,下拉框(可编辑),浏览框,浏览框(可编辑),动态提示下拉框,动态提示浏览框,日期框,日期时间框",
              t.getText("H.t.val"));
    EXPECT_EQ("厂商", t.getText("H.l.val"));
    EXPECT_EQ("", t.getText("F.l.val"));
    EXPECT_EQ("左对齐,居中,右对齐", t.getText("R.a.val"));
    EXPECT_EQ("小数位数", t.getText("R.f.c"));
    EXPECT_EQ("", t.getText("L.f.c"));
    EXPECT_EQ("不提示,全部仓库的数量,当前仓库的数量", t.getText("B.q.val"));
    EXPECT_EQ("5", t.getText("B.S1.a.v"));
    EXPECT_EQ("0", t.getText("B.zs.v"));
    // rbA holds its value directly, where zs above keeps it under v.
    EXPECT_EQ("0", t.getText("B.rbA"));
    EXPECT_EQ("出,进", t.getText("B.S2.d.val"));
    EXPECT_EQ("库存成本价", t.getText("P.p1.c"));
    EXPECT_EQ("最近维修单价", t.getText("P.p10.c"));
    EXPECT_EQ("是否显示", t.getText("P.v.c"));
    // names still holds the eleven top-level keys; the comparison passes only because getKeys
    // replaces them.
    t.getKeys(names, "B.S2");
    EXPECT_EQ((std::vector<std::string>{"c", "t", "d", "a", "l"}), names);
}

TEST(DefinitionCaptionTemplate, NatureListsDifferAtThirteenSixteenAndSeventeen)
{
    JsonObject t;
    t.parse(definitionCaptionTemplate());
    // Cuts at each comma and keeps empty items, so a list with 18 commas gives 19 items.
    auto split = [](const std::string& list) {
        std::vector<std::string> items;
        std::size_t start = 0;
        for (std::size_t comma; (comma = list.find(',', start)) != std::string::npos; start = comma + 1)
            items.push_back(list.substr(start, comma - start));
        // The last item has no comma after it and is added here; a text without commas comes back
        // whole as one item.
        items.push_back(list.substr(start));
        return items;
    };
    std::vector<std::string> s1 = split(t.getText("B.S1.a.val"));
    std::vector<std::string> s2 = split(t.getText("B.S2.a.val"));
    // Both sizes are asserted before any indexing, because the checks below read up to item 18 and
    // the loop uses the indexes of s1 on s2.
    ASSERT_EQ(19u, s1.size());
    ASSERT_EQ(19u, s2.size());
    EXPECT_EQ("[无]", s1[0]);
    EXPECT_EQ("采购", s1[3]);
    EXPECT_EQ("盘存调整", s1[11]);
    EXPECT_EQ("维修安装", s1[16]);
    EXPECT_EQ("其它", s1[18]);
    std::vector<std::size_t> differ;
    for (std::size_t i = 0; i < s1.size(); ++i)
        if (s1[i] != s2[i]) differ.push_back(i);
    // All 19 positions were compared, so a difference at any other place fails here as well.
    EXPECT_EQ((std::vector<std::size_t>{13, 16, 17}), differ);
    EXPECT_EQ("费用代码", s2[13]);
    EXPECT_EQ("维修工单", s2[16]);
    EXPECT_EQ("计划生产", s2[17]);
}
