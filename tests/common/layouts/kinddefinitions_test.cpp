/*
 * Checks how the definition text of a document kind is chosen and built. A row made by kindRow
 * goes through kindDefinitionFromRow: a stored text with header fields comes back as it is,
 * otherwise XT "1" gives the template adjusted by the kind's code, and other rows get a name, a
 * caption and the catalogue's field set for that code. LayoutText parses the result and reads it
 * by dotted path, so the tests compare member order and serialised values. The last test covers
 * the warehouse field, which comes from a mark in the settings or from a later addition.
 */
#include "common/layouts/kinddefinitions.h"

#include "common/layouts/layouttext.h"
#include "data/record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// KMC carries the code that picks the adjustments, and SHWL the stored definition or settings,
// empty by default. DM and MC are fixed and come out as the members n and c, which is why MD and
// 某单据 turn up in the expectations.
RecordRow kindRow(const std::string& code, const std::string& xt, const std::string& shwl = std::string())
{
    RecordRow row;
    row.set("ID", "12");
    row.set("KMC", code);
    row.set("MC", "某单据");
    row.set("DM", "MD");
    row.set("XT", xt);
    row.set("SHWL", shwl);
    return row;
}

}  // namespace

TEST(KindDefinitionTemplate, MembersInOrder)
{
    LayoutText t(kindDefinitionTemplate());
    ASSERT_TRUE(t.parsed);
    // Names are compared as a vector, so a member that moves fails the test just as a missing one
    // does. keys() without a path lists the top level.
    EXPECT_EQ((Names{"n", "c", "idate", "itype", "C", "H", "F", "L", "R", "B", "P"}), t.keys());
    EXPECT_EQ((Names{"BH",   "CPBH", "DJLX", "XXLY", "HHZT", "YJYGID", "DWID", "YZBM", "GDDH",   "YDDH", "KHLX", "LXDZ",
                     "FWLX", "DQPP", "DQLB", "DQXH", "JH1",  "JH2",    "YSFY", "GJRQ", "GMSD",   "FPHM", "BX",   "BXKH",
                     "FJ",   "JQWG", "GZCXQK", "BXGZ", "RQ", "PGRQ",   "YYRQ", "TOKFID", "YGID", "JSFS"}),
              t.keys("H"));
    EXPECT_EQ((Names{"CLJG", "WGRQ", "GZYY", "YHYJ", "WXCS", "HJJE", "YYWH", "JCF", "CQYY", "ZDY1", "ZDY2", "ZDY3"}),
              t.keys("F"));
    EXPECT_EQ((Names{"BH", "PJCB", "MC", "XH", "GG", "JLDW"}), t.keys("L"));
    EXPECT_EQ((Names{"SL", "DJ", "JE", "ZT", "SM"}), t.keys("R"));
    EXPECT_EQ((Names{"q", "p", "iq", "ic", "ip", "S1", "S2", "nw", "rb", "rbA", "uA", "uS", "hp", "zs"}), t.keys("B"));
    EXPECT_EQ((Names{"p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9", "p10"}), t.keys("P"));
}

TEST(KindDefinitionTemplate, Values)
{
    LayoutText t(kindDefinitionTemplate());
    EXPECT_EQ("CD", t.text("n"));
    EXPECT_EQ("新单据类型", t.text("c"));
    // object() returns compact JSON, so a number and a quoted number differ: in the expectations
    // below "a":"0" is a text while "w":240 is a number.
    EXPECT_EQ(R"({"b":"#008000","f":"#FFF"})", t.object("C"));
    // The function member is in the text and dropped by serialisation.
    EXPECT_NE(std::string::npos, kindDefinitionTemplate().find("toString:function()"));
    EXPECT_EQ(R"({"v":1,"d":2})", t.object("itype"));
    EXPECT_EQ(R"({"c":"到员工仓库","w":0,"n":1,"t":4,"x":1,"g":0})", t.object("H.TOKFID"));
    EXPECT_EQ(R"({"c":"地址","w":240,"n":0,"t":5,"cc":2})", t.object("H.LXDZ"));
    EXPECT_EQ(R"({"c":"单据类型","w":150,"n":0,"t":4,"col":16711680})", t.object("H.DJLX"));
    EXPECT_EQ(R"({"c":"维修单号","w":150,"n":0})", t.object("H.BH"));
    EXPECT_EQ(R"({"c":"自定义2","w":660,"n":0,"t":1,"col":16711680})", t.object("F.ZDY2"));
    EXPECT_EQ(R"({"c":"收费金额","w":150,"n":0})", t.object("F.HJJE"));
    EXPECT_EQ(R"({"c":"编号","w":120,"a":"center","e":1,"b":1})", t.object("L.BH"));
    EXPECT_EQ(R"({"c":"单位","w":40})", t.object("L.JLDW"));
    EXPECT_EQ(R"({"c":"数量","w":80,"a":"right","e":1,"b":1,"f":"0.00"})", t.object("R.SL"));
    EXPECT_EQ(R"({"c":"说明","w":220,"e":1})", t.object("R.SM"));
    EXPECT_EQ(R"({"q":0,"p":0,"iq":1,"ic":1,"ip":1,"S1":{"t":"invoice","d":"o,i","a":"0","l":""},)"
              R"("S2":{"t":"invoice","d":"o,i","a":"0","l":""},"nw":1,"rb":"","rbA":0,"uA":0,"uS":0,"hp":0,"zs":1})",
              t.object("B"));
    EXPECT_EQ(R"({"v":1})", t.object("P.p10"));
}

TEST(MasterFieldCatalogue, OneFieldSetPerTable)
{
    LayoutText c(masterFieldCatalogue());
    ASSERT_TRUE(c.parsed);
    EXPECT_EQ("导航子按钮组", c.text("c"));
    EXPECT_EQ((Names{"n", "c", "pjsj", "khsj", "ygsj", "fwxm", "dqxh", "wxxm"}), c.keys());
    // The catalogue mixes two descriptive texts, n and c, with six tables; these are the field
    // counts of the tables, and the table name is streamed so that a failure says which one is
    // off.
    const std::vector<std::pair<const char*, std::size_t>> sizes = {{"pjsj", 19}, {"khsj", 15}, {"ygsj", 15},
                                                                   {"fwxm", 4},  {"dqxh", 3},  {"wxxm", 3}};
    for (auto [table, n] : sizes) EXPECT_EQ(n, c.keys(table).size()) << table;
    EXPECT_EQ((Names{"BH", "MC", "LXR", "GDDH", "YDDH", "LXDZ", "CZ", "YZBM", "DZYJ", "WZ", "QQ", "DJ", "KHYH", "YHZH",
                     "ZH"}),
              c.keys("khsj"));
    EXPECT_EQ(R"({"c":"编号","w":100})", c.object("khsj.BH"));
    EXPECT_EQ(R"({"c":"货品物料名称","w":240,"cc":2})", c.object("pjsj.MC"));
    // Width 0 keeps a member in the set while the field panel's default loading leaves it out.
    EXPECT_EQ(R"({"c":"品牌","w":0,"t":0})", c.object("pjsj.PPID"));
    EXPECT_EQ(R"({"c":"出生日期","w":0,"t":6})", c.object("ygsj.CSRQ"));
    EXPECT_EQ(R"({"c":"提成金额","w":10})", c.object("fwxm.FWTC"));
    // Both tables carry the same fields; comparing the serialised text covers their order and
    // attributes as well.
    EXPECT_EQ(c.object("dqxh"), c.object("wxxm"));
}

// The odd names each rule out one kind of loose lookup: PJSJ one that ignores case, pjsj.BH one
// that follows a path into a table, and constructor one that finds built-in members of script
// objects.
TEST(MasterFieldCatalogue, FieldSetByTable)
{
    EXPECT_EQ(LayoutText(masterFieldCatalogue()).object("ygsj"), masterFieldSet("ygsj"));
    // Only table members: the descriptive texts and unknown or odd names give nothing.
    for (const char* name : {"c", "n", "PJSJ", "kfsj", "", "pjsj.BH", "constructor"})
        EXPECT_EQ("", masterFieldSet(name)) << name;
}

TEST(KindDefinitionFromRow, StoredDefinitionWithHeaderFieldsComesBackUnchanged)
{
    // Bare names, single quotes and a function member would not survive parsing and writing back,
    // so equality shows that the stored text is handed through untouched.
    const std::string stored = R"({n:'X', H:{DWID:{c:'单位',w:100}}, itype:{toString:function(){return 1;}}})";
    EXPECT_EQ(stored, kindDefinitionFromRow(kindRow("jh", "1", stored)));
    // An unknown code with an empty XT gives the same result, so the stored definition is looked
    // at before either of them matters.
    EXPECT_EQ(stored, kindDefinitionFromRow(kindRow("custom", "", stored)));
}

TEST(KindDefinitionFromRow, SettingsWithoutHeaderFieldsAreNoDefinition)
{
    // The baseline is the same row with an empty SHWL. Each settings text below must give exactly
    // this, which means that a definition is recognised by an H object with members in it and not
    // by text merely being present.
    const std::string fromTemplate = kindDefinitionFromRow(kindRow("jh", "1"));
    // The shipped kinds' settings texts, an empty H, an H that is no object, and broken text.
    for (const char* settings : {"{往来单位:1}{启用单据:真}", R"({"H":{}})", R"({"H":"abc","B":{}})", "{H:", "null"})
        EXPECT_EQ(fromTemplate, kindDefinitionFromRow(kindRow("jh", "1", settings))) << settings;
}

TEST(KindDefinitionFromRow, WorkOrderKind)
{
    LayoutText d(kindDefinitionFromRow(kindRow("wxsj", "1")));
    EXPECT_EQ((Names{"n", "c", "idate", "itype", "C", "H", "F", "L", "R", "B", "P"}), d.keys());
    EXPECT_EQ("MD", d.text("n"));
    EXPECT_EQ("某单据", d.text("c"));
    Names h = d.keys("H");
    // The template has 34 header members and this kind drops three: 34 - 3 = 31.
    EXPECT_EQ(31u, h.size());
    for (const char* gone : {"YJYGID", "TOKFID", "JSFS"})
        EXPECT_EQ(h.end(), std::find(h.begin(), h.end(), gone)) << gone;
    EXPECT_EQ("客户名称", d.text("H.DWID.c"));
    EXPECT_EQ(R"({"c":"业务员","w":110,"n":0,"t":4})", d.object("H.YGID"));
    EXPECT_EQ(12u, d.keys("F").size());
    EXPECT_EQ((Names{"SL", "DJ", "JE", "ZT", "SM"}), d.keys("R"));
    // Differs from the template's B in one place: the a of S1 is "16" instead of "0".
    EXPECT_EQ(R"({"q":0,"p":0,"iq":1,"ic":1,"ip":1,"S1":{"t":"invoice","d":"o,i","a":"16","l":""},)"
              R"("S2":{"t":"invoice","d":"o,i","a":"0","l":""},"nw":1,"rb":"","rbA":0,"uA":0,"uS":0,"hp":0,"zs":1})",
              d.object("B"));
}

// One row of the table below: the expected header members in order, the d and a of B.S1, and
// whether B still has its ip member.
struct KindCase {
    const char* code;
    Names header;
    const char* direction;
    const char* nature;
    bool postsFinance;
};

// Test listings name the case by its code rather than by the bytes of the object.
void PrintTo(const KindCase& k, std::ostream* os) { *os << k.code; }

class SystemKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(SystemKinds, AdjustedByCode)
{
    const KindCase& k = GetParam();
    // The text is kept beside the parsed form because the check for ip searches the text itself.
    const std::string text = kindDefinitionFromRow(kindRow(k.code, "1"));
    LayoutText d(text);
    ASSERT_TRUE(d.parsed);
    // F is gone for these kinds, while the work order wxsj keeps it.
    EXPECT_EQ((Names{"n", "c", "idate", "itype", "C", "H", "L", "R", "B", "P"}), d.keys());
    EXPECT_EQ(k.header, d.keys("H"));
    // Only a sale's lines can be marked for installation or shipping.
    const bool sale = std::string(k.code) == "xs";
    // The template's lines are SL, DJ, JE, ZT, SM. ZT is dropped for every code here, and a sale
    // gets XHY and XAZ in its place, ahead of SM.
    const Names lines = sale ? Names{"SL", "DJ", "JE", "XHY", "XAZ", "SM"} : Names{"SL", "DJ", "JE", "SM"};
    EXPECT_EQ(lines, d.keys("R"));
    EXPECT_EQ(k.direction, d.text("B.S1.d"));
    EXPECT_EQ(k.nature, d.text("B.S1.a"));
    // A kind that does not post has the member removed, not set to 0, so the presence of the name
    // is what counts.
    EXPECT_EQ(k.postsFinance, text.find(R"("ip":)") != std::string::npos);
    EXPECT_EQ("80", d.text("H.JSFS.w"));
    EXPECT_EQ("1", d.text("H.YGID.n"));
    // S2 is never adjusted.
    EXPECT_EQ(R"({"t":"invoice","d":"o,i","a":"0","l":""})", d.object("B.S2"));
}

// These keep the template's order, where KHLX stands between YDDH and LXDZ and is dropped for the
// kinds in the table. The width test below joins its numbers in this order too.
const Names kPartner = {"DWID", "YZBM", "GDDH", "YDDH", "LXDZ"};

// Puts the partner fields between the two lists: header({"YJYGID"}, {"YGID", "JSFS"}) gives
// YJYGID, DWID, YZBM, GDDH, YDDH, LXDZ, YGID, JSFS.
Names header(std::initializer_list<const char*> before, std::initializer_list<const char*> after)
{
    Names h(before.begin(), before.end());
    h.insert(h.end(), kPartner.begin(), kPartner.end());
    h.insert(h.end(), after.begin(), after.end());
    return h;
}

// The nine kinds with "i,o" have no TOKFID and the eight with "o,i" all have one. KFID comes last
// for kctz and ygjc but ahead of TOKFID for yghj. The final function names each case by its code,
// so codes must be unique and made of letters, digits or underscores, as gtest requires of test
// names.
INSTANTIATE_TEST_SUITE_P(
    Codes, SystemKinds,
    ::testing::Values(KindCase{"jh", header({}, {"YGID", "JSFS"}), "i,o", "3", true},
                      KindCase{"dgjh", header({}, {"YGID", "JSFS"}), "i,o", "3", true},
                      KindCase{"jjrk", header({}, {"YGID", "JSFS"}), "i,o", "0", false},
                      KindCase{"kctz", header({}, {"YGID", "JSFS", "KFID"}), "i,o", "11", false},
                      KindCase{"qjsq", header({"YJYGID"}, {"YGID", "JSFS"}), "i,o", "14", false},
                      KindCase{"yfk", header({}, {"YGID", "JSFS"}), "i,o", "0", false},
                      KindCase{"zc", header({}, {"YGID", "JSFS"}), "i,o", "0", false},
                      KindCase{"zz", header({}, {"YGID", "JSFS"}), "i,o", "0", false},
                      KindCase{"xsth", header({}, {"YGID", "JSFS"}), "i,o", "2", true},
                      KindCase{"xs", header({}, {"TOKFID", "YGID", "JSFS"}), "o,i", "1", true},
                      KindCase{"ygjc", header({}, {"TOKFID", "YGID", "JSFS", "KFID"}), "o,i", "12", false},
                      KindCase{"yghj", header({}, {"KFID", "TOKFID", "YGID", "JSFS"}), "o,i", "12", false},
                      KindCase{"db", header({}, {"TOKFID", "YGID", "JSFS"}), "o,i", "0", false},
                      KindCase{"jjfh", header({}, {"TOKFID", "YGID", "JSFS"}), "o,i", "0", false},
                      KindCase{"jhth", header({}, {"TOKFID", "YGID", "JSFS"}), "o,i", "4", true},
                      KindCase{"ysk", header({}, {"TOKFID", "YGID", "JSFS"}), "o,i", "0", false},
                      KindCase{"jzx", header({}, {"TOKFID", "YGID", "JSFS"}), "o,i", "0", true}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.code); });

TEST(KindDefinitionFromRow, PartnerFieldsByCode)
{
    // Joins the five widths with a trailing comma after each, so one comparison covers them all.
    // For xs that is DWID 200, YZBM 0, GDDH 150, YDDH 120 and LXDZ 240.
    auto widths = [](const std::string& code) {
        LayoutText d(kindDefinitionFromRow(kindRow(code, "1")));
        std::string w;
        for (const std::string& f : kPartner) w += d.text("H." + f + ".w") + ",";
        return w;
    };
    // These kinds hide the partner fields by width and do not remove them, which is why the table
    // above still lists all five in their headers.
    for (const char* code : {"ygjc", "yghj", "db", "kctz", "jjrk", "qjsq", "jzx"})
        EXPECT_EQ("0,0,0,0,0,", widths(code)) << code;
    EXPECT_EQ("200,0,150,120,240,", widths("xs"));
    // The stock adjustment names the warehouse it posts to.
    LayoutText kctz(kindDefinitionFromRow(kindRow("kctz", "1")));
    // x is an empty text here and n is 0, unlike the KFID of a loan or a staff return, where x is
    // a number and n is 1.
    EXPECT_EQ(R"({"c":"调整仓库","w":110,"n":0,"t":4,"x":"","g":0})", kctz.object("H.KFID"));

    LayoutText xs(kindDefinitionFromRow(kindRow("xs", "1")));
    EXPECT_EQ(R"({"c":"往来单位","w":200,"n":1,"t":5})", xs.object("H.DWID"));
    // One kind from each direction: both get the manufacturer caption and an extra l of 0 that the
    // plain sale above lacks.
    for (const char* code : {"jjfh", "dgjh"}) {
        LayoutText d(kindDefinitionFromRow(kindRow(code, "1")));
        EXPECT_EQ(R"({"c":"品牌厂商","w":200,"n":1,"t":5,"l":0})", d.object("H.DWID")) << code;
    }
}

TEST(KindDefinitionFromRow, ASaleTicksItsLinesForShippingAndInstallation)
{
    LayoutText xs(kindDefinitionFromRow(kindRow("xs", "1")));
    // The two tick columns differ in their caption alone, and their b is 0 where the quantity
    // column SL has 1.
    EXPECT_EQ(R"({"c":"需发货","w":60,"a":"center","e":1,"b":0})", xs.object("R.XHY"));
    EXPECT_EQ(R"({"c":"需安装","w":60,"a":"center","e":1,"b":0})", xs.object("R.XAZ"));
}

TEST(KindDefinitionFromRow, WarehouseAndApplicantFields)
{
    // Numbers stay numbers and texts stay texts.
    EXPECT_EQ(R"({"c":"到员工仓库","w":80,"n":1,"t":4,"x":1,"g":0})",
              LayoutText(kindDefinitionFromRow(kindRow("ygjc", "1"))).object("H.TOKFID"));
    // Compared with the loan above, the caption changes and x goes from 1 to 0; width, n and g
    // stay the same.
    EXPECT_EQ(R"({"c":"到仓库","w":80,"n":1,"t":4,"x":0,"g":0})",
              LayoutText(kindDefinitionFromRow(kindRow("yghj", "1"))).object("H.TOKFID"));
    // A loan to a repairer takes the parts out of a company store, named last.
    EXPECT_EQ(R"({"c":"借出仓库","w":110,"n":1,"t":4,"x":0,"g":0})",
              LayoutText(kindDefinitionFromRow(kindRow("ygjc", "1"))).object("H.KFID"));
    // A staff return takes the parts out of the repairer's store, one of the staff stores.
    EXPECT_EQ(R"({"c":"员工仓库","w":80,"n":1,"t":4,"x":1,"g":0})",
              LayoutText(kindDefinitionFromRow(kindRow("yghj", "1"))).object("H.KFID"));
    // For this kind x becomes an empty text, so a comparison with the number 0 would not match.
    EXPECT_EQ(R"({"c":"到仓库","w":80,"n":1,"t":4,"x":"","g":0})",
              LayoutText(kindDefinitionFromRow(kindRow("db", "1"))).object("H.TOKFID"));
    // Same as in the template: the sale keeps TOKFID with width 0, so it is in the definition
    // although the field panel skips it by default.
    EXPECT_EQ(R"({"c":"到员工仓库","w":0,"n":1,"t":4,"x":1,"g":0})",
              LayoutText(kindDefinitionFromRow(kindRow("xs", "1"))).object("H.TOKFID"));

    LayoutText qjsq(kindDefinitionFromRow(kindRow("qjsq", "1")));
    EXPECT_EQ(R"({"c":"申请员工","w":80,"n":0,"t":4})", qjsq.object("H.YJYGID"));
    // The template has iq 1, and this kind turns it to 0. The next line checks that another kind
    // still has the 1.
    EXPECT_EQ("0", qjsq.text("B.iq"));
    EXPECT_EQ("1", LayoutText(kindDefinitionFromRow(kindRow("jh", "1"))).text("B.iq"));
}

TEST(KindDefinitionFromRow, OtherKindsTakeTheCatalogueFieldSet)
{
    const std::string fwxm = kindDefinitionFromRow(kindRow("fwxm", "3"));
    LayoutText d(fwxm);
    // No part of the template is used on this path: there are no lines, colours or buttons, just
    // the two names and the header fields.
    EXPECT_EQ((Names{"n", "c", "H"}), d.keys());
    EXPECT_EQ("MD", d.text("n"));
    EXPECT_EQ("某单据", d.text("c"));
    EXPECT_EQ(masterFieldSet("fwxm"), d.object("H"));

    // XT other than exactly "1", and a code the catalogue lacks.
    EXPECT_EQ(R"({"n":"MD","c":"某单据","H":)" + masterFieldSet("pjsj") + "}",
              kindDefinitionFromRow(kindRow("pjsj", " 1")));
    // When the catalogue has no table for the code, H is left out altogether and not written as an
    // empty object.
    EXPECT_EQ(R"({"n":"MD","c":"某单据"})", kindDefinitionFromRow(kindRow("tsd", "3")));
    // The catalogue does have a member c, but it is a text, so it must not end up as the header.
    EXPECT_EQ(R"({"n":"MD","c":"某单据"})", kindDefinitionFromRow(kindRow("c", "")));
}

// The goods kinds of a new database (their SHWL marked) carry the warehouse last in the header;
// the same kinds of an older file (unmarked) and other kinds do not. The kinds editor's addition
// puts it into any goods kind's definition once.
TEST(GoodsWarehouse, MarkedGoodsKindsCarryTheWarehouseLast)
{
    // The mark is appended to ordinary settings, which hold no header fields, so the template is
    // still used and the mark adds just the warehouse.
    const std::string mark = std::string("{往来单位:1}{启用单据:真}") + kGoodsWarehouseMark;
    for (const char* code : {"jh", "jhth", "xs", "xsth"}) {
        SCOPED_TRACE(code);
        LayoutText marked(kindDefinitionFromRow(kindRow(code, "1", mark)));
        ASSERT_TRUE(marked.parsed);
        EXPECT_EQ("KFID", marked.keys("H").back());
        EXPECT_EQ(R"({"c":"仓库","w":110,"n":1,"t":4,"x":0,"g":0})", marked.object("H.KFID"));
        LayoutText older(kindDefinitionFromRow(kindRow(code, "1", "{往来单位:1}{启用单据:真}")));
        const Names fields = older.keys("H");
        EXPECT_EQ(fields.end(), std::find(fields.begin(), fields.end(), "KFID"));

        JsonObject definition;
        ASSERT_TRUE(definition.parse(kindDefinitionFromRow(kindRow(code, "1", "{往来单位:1}{启用单据:真}"))));
        // The first call adds KFID and reports true; the second finds it already there and reports
        // false, so calling again cannot add it twice.
        EXPECT_TRUE(addGoodsWarehouseField(definition, code));
        EXPECT_FALSE(addGoodsWarehouseField(definition, code));
        // Both routes must meet: a definition built without the mark and extended afterwards has
        // the same text, member order included, as one built with it.
        EXPECT_EQ(marked.json.toText(), definition.toText());
    }
    // None of these is a goods kind, so the mark and the addition both leave them alone. ygjc and
    // kctz already have a KFID of their own, which must stay as it is.
    for (const char* code : {"dgjh", "ygjc", "kctz", "wxsj"}) {
        SCOPED_TRACE(code);
        const std::string text = kindDefinitionFromRow(kindRow(code, "1", mark));
        JsonObject definition;
        ASSERT_TRUE(definition.parse(text));
        EXPECT_FALSE(addGoodsWarehouseField(definition, code));
        // Equality with the text from before parsing shows that the refused call changed nothing
        // and that the definition survives a round trip through JsonObject.
        EXPECT_EQ(text, definition.toText());
    }
}
