/*
 * Holds the built-in layout texts to their exact content: button bars, search header panels and
 * the work order column lists. The tests take a text from its function, parse it through
 * LayoutText and compare member names, in order, and single values by dotted path such as
 * "H.save.c". Where a member is written twice, the raw text is searched as well, because the
 * parsed form shows one entry per name. The column catalogue is checked against the header, footer
 * and list columns it is joined from.
 */
#include "common/layouts/layoutdefaults.h"

#include "common/layouts/kinddefinitions.h"
#include "common/layouts/layouttext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Expected members of one button. They are compared as the text LayoutText gives for them, so a
// width of ten is "10" here.
struct Button {
    const char* tag;
    const char* c;
    const char* w;
    const char* t;
    const char* i;
    const char* ts;
};

// Compares title, button order and five members of each button. ASSERT leaves only this function,
// so a calling test still runs its remaining lines after a failure here.
void expectButtons(const std::string& layout, const char* title, const std::vector<Button>& buttons)
{
    LayoutText bar(layout);
    ASSERT_TRUE(bar.parsed);
    EXPECT_EQ(title, bar.text("c"));
    Names tags = bar.keys("H");
    // The sizes must agree before the loop, since tags[k] is read without a bounds check.
    ASSERT_EQ(buttons.size(), tags.size());
    for (std::size_t k = 0; k < buttons.size(); ++k) {
        const Button& b = buttons[k];
        SCOPED_TRACE(b.tag);
        EXPECT_EQ(b.tag, tags[k]);
        // The prefix for "save" is "H.save.", to which one member name is added, giving
        // "H.save.c".
        const std::string at = std::string("H.") + b.tag + ".";
        EXPECT_EQ(b.c, bar.text(at + "c"));
        EXPECT_EQ(b.w, bar.text(at + "w"));
        EXPECT_EQ(b.t, bar.text(at + "t"));
        EXPECT_EQ(b.i, bar.text(at + "i"));
        EXPECT_EQ(b.ts, bar.text(at + "ts"));
    }
}

}  // namespace

TEST(ButtonBars, DocumentToolbar)
{
    expectButtons(documentToolbarLayout(), "主导航",
                  {{"xz", "", "10", "1", "0", ""},
                   {"pre", "", "10", "0", "1", "上一条"},
                   {"next", "", "10", "0", "2", "下一条"},
                   {"print", "", "10", "0", "3", "打印"},
                   {"xl2", "", "10", "1", "", ""},
                   {"save", "保存", "10", "0", "4", "保存数据"},
                   {"xl3", "", "10", "1", "", ""},
                   {"sh", "审核", "10", "0", "5", "审核后不能更改数据"},
                   {"xl4", "", "10", "1", "", ""},
                   {"sz", "", "10", "1", "6", ""}});
    // The top-level "n" is empty here, while the main toolbar carries a legend in that place.
    EXPECT_EQ("", LayoutText(documentToolbarLayout()).text("n"));
}

TEST(ButtonBars, WorkOrderExtraButtons)
{
    // Only "fsdx" has a "t"; the other five buttons must read as empty, not as "0".
    expectButtons(workOrderExtraButtonsLayout(), "导航子按钮组",
                  {{"khhf", "", "80", "", "24", "客户回访"},
                   {"khbj", "", "80", "", "8", "客户编辑"},
                   {"khlxk", "", "80", "", "9", "客户联系卡"},
                   {"fsdx", "", "80", "1", "23", "发送短信"},
                   {"wxzl", "", "80", "", "13", "维修资料"},
                   {"djrz", "", "80", "", "14", "操作日志"}});
}

TEST(ButtonBars, ListToolbar)
{
    // Tags may be Chinese text and become part of the path, as in "H.导出.c". Only the dot separates
    // path steps, so "导出_xl2" is one name.
    expectButtons(listToolbarLayout(), "导航子按钮组",
                  {{"xz", "", "80", "1", "0", "增加一条新记录"},
                   {"edit", "编辑", "80", "0", "16", "修改一条记录"},
                   {"del", "删除", "80", "0", "17", "删除记录"},
                   {"print", "打印", "80", "0", "3", ""},
                   {"导出", "导出", "80", "0", "18", "导出表中数据到Excel文档"},
                   {"导出_xl2", "", "10", "1", "", ""},
                   {"联系卡", "客户联系卡", "80", "0", "9", "客户往来联系信息记录"},
                   {"回访", "回访", "80", "0", "24", "客户回访"},
                   {"返修", "返修", "80", "0", "10", "返修"},
                   {"发送短信", "发送短信", "80", "0", "23", "发送短信"},
                   {"sz", "", "80", "1", "6", "设置"}});
}

TEST(ButtonBars, StockListButtonsCarryTheirCaptionAsN)
{
    expectButtons(stockListButtonsLayout(), "导航子按钮组",
                  {{"jgfs", "价格方式", "80", "0", "33", ""},
                   {"mxzb", "明细帐本", "80", "0", "11", ""},
                   {"dc", "导出", "80", "0", "18", ""},
                   {"dy", "打印", "80", "0", "3", ""}});
    // expectButtons does not look at "n", so the bar is parsed again to compare it with the
    // caption, button by button.
    LayoutText bar(stockListButtonsLayout());
    for (const std::string& tag : bar.keys("H")) EXPECT_EQ(bar.text("H." + tag + ".c"), bar.text("H." + tag + ".n"));
}

TEST(ButtonBars, MainToolbarHas68ButtonsInOrder)
{
    LayoutText bar(mainToolbarLayout());
    ASSERT_TRUE(bar.parsed);
    EXPECT_EQ("导航主按钮", bar.text("c"));
    EXPECT_EQ("i-图标位置,a-模块名,d-是否显示,f-位置", bar.text("n"));
    // The windows the menus reach are offered beside their siblings, hidden until chosen.
    const Names expected = {
        "c1121", "c1141", "c1101", "c1111", "c1131", "c1151", "c1171", "c2111", "c2141", "c2131", "c2151",
        "c2181", "c2112", "c2182", "c4232", "c3101", "c3111", "c8991", "c4131", "c913801", "c4101", "c4151",
        "c4102", "c4129", "c4130", "c3141", "c4231", "c4111", "c4112", "c4122", "c4113", "c4114", "c4115",
        "c4116", "c4126", "c4127", "c4117", "c4118", "c4119", "c4120", "c4124", "c4125", "c4121", "c4161",
        "c5171", "c5181", "c5182", "c5101", "c5201", "-", "c5222", "c5131", "c5161", "c5111", "c5151", "c5153",
        "c5141", "c5191", "c5211", "c5121", "超期信息", "sms", "smssearch", "tel", "telsearch", "help", "website",
        "about"};
    // Comparing whole vectors fixes the order as well as the set: a button moved to another place
    // fails just like a missing one.
    EXPECT_EQ(expected, bar.keys("H"));
    const std::vector<std::pair<const char*, const char*>> captions = {
        {"c1141", "导入Excel"},   {"c4131", "应收应付管理"}, {"c2141", "客户投述"},   {"c4127", "回访满意度统计"},
        {"c5222", "品牌信息"},    {"超期信息", "超期信息"},  {"about", "关于本系统"},  {"c2112", "安装管理"},
        {"c2182", "销售需安装"},  {"c4232", "货运管理"},     {"c913801", "厂家结算"}, {"c4231", "员工库存"},
        {"c5201", "门店信息"},    {"c4102", "员工奖惩管理"}, {"c5211", "会计科目"},   {"c2151", "多次维修"}};
    // The captions are samples; a wrong one is reported with its tag.
    for (auto [tag, caption] : captions) EXPECT_EQ(caption, bar.text(std::string("H.") + tag + ".c")) << tag;
}

TEST(ButtonBars, MainToolbarShowsElevenButtonsByDefault)
{
    LayoutText bar(mainToolbarLayout());
    Names shown;
    // Shown means a width above zero. The separator "-" is written without a "w" and must not turn
    // up among the shown ones.
    for (const std::string& tag : bar.keys("H"))
        if (bar.json.getNumber("H." + tag + ".w") > 0) shown.push_back(tag);
    EXPECT_EQ((Names{"c1121", "c2111", "c8991", "c4131", "c3141", "c4113", "c4116", "c4125", "c4121", "c5171",
                     "c5181"}),
              shown);
    // Hidden buttons can have a negative width, so a test for "not zero" in the loop above would
    // wrongly count these two.
    EXPECT_EQ("-1", bar.text("H.c1101.w"));
    EXPECT_EQ("-1", bar.text("H.c1111.w"));
    // Asks for the member itself, because an empty text would not tell a missing icon from an
    // empty one.
    EXPECT_FALSE(bar.has("H.about.i"));
    // Icons as the toolbar's image list numbers them.
    const std::vector<std::pair<const char*, const char*>> icons = {
        {"c1121", "32"}, {"c2111", "34"}, {"c8991", "27"}, {"c5171", "28"}, {"c5181", "28"}, {"c5111", "18"},
        {"sms", "29"}};
    for (auto [tag, icon] : icons) EXPECT_EQ(icon, bar.text(std::string("H.") + tag + ".i")) << tag;
}

TEST(ButtonBars, MainToolbarWritesTheSeparatorTwice)
{
    const std::string& text = mainToolbarLayout();
    const std::string separator = R"("-":{"c":"-","f":600})";
    std::size_t first = text.find(separator);
    ASSERT_NE(std::string::npos, first);
    // The search starts one past the first hit; from the same position it would find the first
    // writing again.
    EXPECT_NE(std::string::npos, text.find(separator, first + 1));
    // Counted once, at its first place.
    EXPECT_EQ(68u, LayoutText(text).keys("H").size());
}

TEST(FieldPanels, WorkOrderSearchHeaderIsADateRange)
{
    LayoutText panel(workOrderSearchHeaderLayout());
    EXPECT_EQ((Names{"RQ", "RQ2"}), panel.keys("H"));
    // object() gives the member as JSON text, so the order of its members and the way numbers are
    // written are compared too.
    EXPECT_EQ(R"({"c":"","w":120,"n":0,"t":6})", panel.object("H.RQ"));
    EXPECT_EQ(R"({"c":"至","w":120,"n":0,"t":6})", panel.object("H.RQ2"));
}

TEST(FieldPanels, StockSearchHeader)
{
    // The order of all seven fields is checked, but only three definitions in full: one with both
    // "n" and "t", one without "n" and one without "t".
    LayoutText panel(stockSearchHeaderLayout());
    EXPECT_EQ((Names{"LBBM", "PJFL", "DQPP", "BH", "PJCB", "MC", "XH"}), panel.keys("H"));
    EXPECT_EQ(R"({"c":"配件分类","w":200,"n":0,"t":1})", panel.object("H.LBBM"));
    // PJFL alone has no "n"; the last four no "t".
    EXPECT_EQ(R"({"c":"配件系统分类","w":100,"t":0})", panel.object("H.PJFL"));
    EXPECT_EQ(R"({"c":"型号","w":200,"n":0})", panel.object("H.XH"));
}

TEST(FixedTexts, ByKeyExactly)
{
    // Addresses are compared, not contents: the lookup must hand out the very string the layout
    // function returns, so equal text in a copy would fail.
    EXPECT_EQ(&mainToolbarLayout(), &fixedLayoutText("toolbar"));
    EXPECT_EQ(&documentToolbarLayout(), &fixedLayoutText("djdh"));
    EXPECT_EQ(&workOrderExtraButtonsLayout(), &fixedLayoutText("wxdjdh"));
    EXPECT_EQ(&listToolbarLayout(), &fixedLayoutText("编辑导航"));
    EXPECT_EQ(&stockListButtonsLayout(), &fixedLayoutText("库存按钮"));
    EXPECT_EQ(&workOrderSearchHeaderLayout(), &fixedLayoutText("维修搜索头1"));
    EXPECT_EQ(&stockSearchHeaderLayout(), &fixedLayoutText("库存搜索头"));
    // Near misses in case or with a trailing blank find nothing, and neither do keys that
    // loadLayoutSetting answers from other sources.
    for (const char* other : {"Toolbar", "toolbar ", "DJDH", "wxsj", "rp_fixed", "pjsj", ""})
        EXPECT_EQ("", fixedLayoutText(other)) << other;
}

TEST(WorkOrderListColumns, FortyThreeColumnsWithSHRQCountedOnce)
{
    LayoutText list(workOrderListColumns());
    EXPECT_EQ("维修列表模板", list.text("c"));
    const Names expected = {"KF",   "QJRQ", "WXYXM", "WXYTC", "WXYQTTC", "WXYGH", "GZYYBH", "WXCSBH", "SYPJ",
                            "CLF",  "QTF",  "HJFXX", "BZ",    "JFFS",    "JFSM",  "FJRQ",   "FJPH",   "HHZT",
                            "YHYJ", "HFSJ", "HFRY",  "HFJG",  "HFXS",    "HFNR",  "BFHR",   "HFSM",   "WXBX",
                            "PDBMID", "PDRQ", "JDRQ", "JDYID", "DQCS",   "YHJS",  "YHJE",   "SHRQ",   "DYCS",
                            "FDXCS", "TPSL", "YHHJ", "CJHJ",  "ZDYG",    "ZDRQ",  "SHYG"};
    EXPECT_EQ(expected, list.keys("H"));
    // The second writing of SHRQ, without a mode, is the one that counts.
    EXPECT_NE(std::string::npos, workOrderListColumns().find(R"("SHRQ":{"c":"审核日期","w":0,"t":7})"));
    // The missing "t" shows that the later writing replaces the earlier one whole; merging the two
    // would have kept the 7.
    EXPECT_EQ(R"({"c":"审核日期","w":0})", list.object("H.SHRQ"));
    EXPECT_EQ(R"({"c":"服务进度","w":140,"t":4})", list.object("H.KF"));
    EXPECT_EQ(R"({"c":"APP维修确认时间","w":0,"t":7})", list.object("H.WXYGH"));
    EXPECT_EQ(R"({"c":"工单状态","w":80,"t":4})", list.object("H.HHZT"));
}

// The 85 columns are 32 from the header, 12 from the footer and 41 from the list. The list has 43,
// but HHZT already stands in the header and YHYJ in the footer, so these two replace a definition
// without adding a place.
TEST(WorkOrderColumnCatalogue, HeaderThenFooterThenListColumns)
{
    LayoutText catalogue(workOrderColumnCatalogue());
    ASSERT_TRUE(catalogue.parsed);
    Names h = catalogue.keys("H");
    // Must hold before h[31] and the iterator ranges up to 44 below are used.
    ASSERT_EQ(85u, h.size());
    const Names start = {"BH", "CPBH", "DJLX", "XXLY", "HHZT", "DWID"};
    EXPECT_EQ(start, Names(h.begin(), h.begin() + 6));
    EXPECT_EQ("JSFS", h[31]);
    const Names footer = {"CLJG", "WGRQ", "GZYY", "YHYJ", "WXCS", "HJJE",
                          "YYWH", "JCF",  "CQYY", "ZDY1", "ZDY2", "ZDY3"};
    EXPECT_EQ(footer, Names(h.begin() + 32, h.begin() + 44));
    EXPECT_EQ("KF", h[44]);
    EXPECT_EQ("SHYG", h.back());
    // The quotes around the name keep the search for KFID from matching inside TOKFID.
    for (const char* gone : {"KFID", "TOKFID", "YJYGID"})
        EXPECT_EQ(std::string::npos, workOrderColumnCatalogue().find(std::string("\"") + gone + "\"")) << gone;
    // The list's own definitions replace the header's and footer's in place.
    EXPECT_EQ(R"({"c":"工单状态","w":80,"t":4})", catalogue.object("H.HHZT"));
    EXPECT_EQ(R"({"c":"用户意见","w":0,"t":4})", catalogue.object("H.YHYJ"));
    // The rest of the template stays, without its function member.
    EXPECT_EQ((Names{"n", "c", "idate", "itype", "C", "H", "F", "L", "R", "B", "P"}), catalogue.keys());
    EXPECT_EQ(R"({"v":1,"d":2})", catalogue.object("itype"));
    // The footer fields are copied into "H", not moved: "F" still has its twelve.
    EXPECT_EQ(12u, catalogue.keys("F").size());
}

// Takes the joined catalogue and collects the names with a positive width. A column's width here
// may come from the list or be set anew for a footer field, so the template's own widths do not
// decide what is shown.
TEST(WorkOrderColumnCatalogue, TwentyTwoColumnsShownAndWideFooterFieldsNarrowed)
{
    LayoutText catalogue(workOrderColumnCatalogue());
    Names shown;
    for (const std::string& name : catalogue.keys("H"))
        if (catalogue.json.getNumber("H." + name + ".w") > 0) shown.push_back(name);
    EXPECT_EQ((Names{"BH", "CPBH", "DJLX", "XXLY", "HHZT", "DWID", "GDDH", "LXDZ", "FWLX", "DQPP", "DQXH",
                     "JH1", "GMSD", "BX", "RQ", "PGRQ", "WGRQ", "WXCS", "HJJE", "JCF", "KF", "WXYXM"}),
              shown);
    // WXCS is 660 wide in the footer but 80 as a column; CLJG, also a footer field, is a column of
    // width 0 and so stays out of the shown names.
    EXPECT_EQ("80", catalogue.text("H.WXCS.w"));
    EXPECT_EQ("0", catalogue.text("H.CLJG.w"));
    EXPECT_EQ("150", catalogue.text("H.WGRQ.w"));
    // Footer originals are untouched.
    EXPECT_EQ("660", catalogue.text("F.WXCS.w"));
}
