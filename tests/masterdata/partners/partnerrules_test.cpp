// The partner rules apart from the windows: category codes, the list statements run on a real
// database, the editor's store with its temporary-customer rule and its own columns, and the
// delete rules of partners and categories.
#include "partnerfixture.h"

#include "common/treeorder.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "masterdata/partners/partnerrules.h"
#include "support/messageanswers.h"

#include <algorithm>
#include <tuple>

namespace {

// Runs the partner rules against a test database and compares what they return, what messages they
// show and what the khsj table holds afterwards. List tests insert partners, build a statement
// with a rule function and pass it to namesOf, which runs it and returns the MC values sorted, so
// expectations don't depend on row order. Store tests load a row, change a copy and hand both to
// storePartner, where an empty result means success. Delete tests queue the answer to the question
// before the call, and the messages gathered during a test are compared in order.
std::vector<std::string> namesOf(const std::string& sql)
{
    std::vector<std::string> out;
    for (const RecordRow& r : genericTables.queryList(sql)) out.push_back(r.get("MC"));
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(PartnerCategoryCode, LastEightCharactersOfThePaddedValue)
{
    EXPECT_EQ("00000003", categoryCode(3));
    EXPECT_EQ("00000012", categoryCode(12));
    // The sign counts as a character: zeros in front of "-6", cut to the last eight characters,
    // leave "000000-6".
    EXPECT_EQ("000000-6", categoryCode(-6));
    EXPECT_EQ("000000-1", categoryCode(-1));
    // Nine digits don't fit, so the leading 1 is lost; an ID above 99999999 no longer has a code
    // of its own.
    EXPECT_EQ("23456789", categoryCode(123456789));
}

TEST(PartnerCategoryTexts, LowestNodeFirst)
{
    std::string codes, names;
    // The two texts are built in step, so the first name belongs to the first code. Each entry,
    // the last included, ends with "#".
    partnerCategoryTexts({{3, "客户"}, {12, "厂家"}}, codes, names);
    EXPECT_EQ("00000012#00000003#", codes);
    EXPECT_EQ("厂家#客户#", names);
}

TEST(PartnerFlags, ModeDecidesWhichFlagTheBoxSets)
{
    // The mode fixes one flag at 真 and the box decides the other: in customer mode KFBZ is fixed
    // and the box sets CJBZ, in manufacturer mode the reverse. With the box ticked both modes give
    // the same pair.
    struct Case {
        bool manufacturer, box;
        const char* cjbz;
        const char* kfbz;
    } cases[] = {{false, false, "假", "真"}, {false, true, "真", "真"}, {true, false, "真", "假"}, {true, true, "真", "真"}};
    for (const Case& c : cases) {
        RecordRow r;
        setPartnerFlags(r, c.manufacturer, c.box, true, false);
        // The streamed mode and box tell which case failed, since the loop shares one assertion.
        EXPECT_EQ(c.cjbz, r.get("CJBZ")) << c.manufacturer << c.box;
        EXPECT_EQ(c.kfbz, r.get("KFBZ")) << c.manufacturer << c.box;
        EXPECT_EQ("真", r.get("WLBZ"));
        EXPECT_EQ("假", r.get("XS"));
    }
}

TEST_F(PartnerTest, CategoryViewAppliesTheRepairCategoryRuleAndTheStore)
{
    partner("20", "DW-01", "甲", "00000003#");
    // Two codes in one field put this partner under node 3 as well as node 7, and it is the one
    // row here given store 5.
    partner("21", "DW-02", "乙", "00000007#00000003#", "MDID = '5'");
    // The stored text has seven zeros, one more than categoryCode(-6) returns. It is still found
    // under node -6 because "000000-6" is contained in it.
    partner("22", "DW-03", "自修丙", "0000000-6");
    partner("23", "DW-04", "停用丁", "00000003#", "XS = '真'");
    partner("24", "DW-05", "子名片戊", "00000003#", "ZMP = '20'");
    partner("25", "DW-06", "排除己", "-9999");

    PartnerListOptions plain;
    // Of the rows that carry code 3, the retired one (XS) and the child card (ZMP) are left out by
    // the default options.
    EXPECT_EQ(sortedNames({"乙", "甲"}), namesOf(partnerCategoryStatement(plain, true, 3, false, "")));
    EXPECT_EQ(sortedNames({"乙"}), namesOf(partnerCategoryStatement(plain, true, 7, false, "")));
    // The root and no node alike: every customer but "-9999"; the temporary customer is no "真" customer.
    EXPECT_EQ(sortedNames({"乙", "甲"}), namesOf(partnerCategoryStatement(plain, true, -1, false, "")));
    EXPECT_EQ(sortedNames({"乙", "甲"}), namesOf(partnerCategoryStatement(plain, false, 0, false, "")));
    // Node -6 without the box both excludes and requires the code: empty.
    EXPECT_TRUE(namesOf(partnerCategoryStatement(plain, true, -6, false, "")).empty());
    // The options now admit repair, retired and child-card partners. The third stays off; it is
    // the one that limits a search to the current category.
    PartnerListOptions all{true, true, false, true};
    EXPECT_EQ(sortedNames({"自修丙"}), namesOf(partnerCategoryStatement(all, true, -6, false, "")));
    EXPECT_EQ(sortedNames({"乙", "停用丁", "子名片戊", "甲"}), namesOf(partnerCategoryStatement(all, true, 3, false, "")));
    // A store's operator without the right sees the store's partners only.
    EXPECT_EQ(sortedNames({"乙"}), namesOf(partnerCategoryStatement(plain, true, 3, true, "5")));
    // Store "0" lifts the limit even though the flag for it is set, so 甲 is listed again beside 乙.
    EXPECT_EQ(sortedNames({"乙", "甲"}), namesOf(partnerCategoryStatement(plain, true, 3, true, "0")));
}

TEST_F(PartnerTest, SearchCarriesAQuoteAndCoversTheEightFields)
{
    // The quote is doubled because the helper's text ends up inside an SQL literal; the stored
    // name has a single one, as the expectation below shows.
    partner("20", "DW-01", "O''Neil 家电", "00000003#");
    partner("21", "DW-02", "乙", "00000012#", "BZ = '老客户'");
    partner("22", "DW-03", "丙", "00000003#", "LXDZ = '中山路'");
    // Same address as 丙, so a search for 中山 tells the two apart by the repair category alone.
    partner("23", "DW-04", "自修", "0000000-6", "LXDZ = '中山路'");

    PartnerListOptions plain;
    EXPECT_EQ(sortedNames({"O'Neil 家电"}), namesOf(partnerSearchStatement("O'Neil", plain, -1)));
    EXPECT_EQ(sortedNames({"乙"}), namesOf(partnerSearchStatement("老客", plain, -1)));
    EXPECT_EQ(sortedNames({"丙"}), namesOf(partnerSearchStatement("中山", plain, -1)));
    PartnerListOptions repair{true, false, false, false};
    EXPECT_EQ(sortedNames({"丙", "自修"}), namesOf(partnerSearchStatement("中山", repair, -1)));
    PartnerListOptions current{false, false, true, false};
    // An empty search text matches every name, which leaves the category as the filter: 乙 carries
    // only code 12 and drops out, as does the repair partner.
    EXPECT_EQ(sortedNames({"O'Neil 家电", "丙"}), namesOf(partnerSearchStatement("", current, 3)));
    // In the current category with the root selected: only partners that carry 000000-1.
    EXPECT_TRUE(namesOf(partnerSearchStatement("", current, -1)).empty());
    // A quote that would end the literal stays text.
    EXPECT_TRUE(namesOf(partnerSearchStatement("x' or '1'='1", plain, -1)).empty());
    // A statement that failed would also give an empty list, so the empty error text is needed to
    // show that the quoted text ran as valid SQL.
    EXPECT_EQ("", genericTables.getLastError());
}

TEST_F(PartnerTest, ManufacturerStatementListsMakersRetiredOnRequest)
{
    // The category text is empty on purpose: makers are picked by the CJBZ flag, not by a category
    // code.
    partner("20", "DW-01", "厂甲", "", "CJBZ = '真'");
    partner("21", "DW-02", "厂乙停用", "", "CJBZ = '真', XS = '真'");
    partner("22", "DW-03", "客丙", "");
    EXPECT_EQ(sortedNames({"厂甲"}), namesOf(manufacturerSearchStatement("", false)));
    EXPECT_EQ(sortedNames({"厂乙停用", "厂甲"}), namesOf(manufacturerSearchStatement("", true)));
    // Retired makers are admitted here, so 厂乙停用 is missing only because its name lacks the
    // searched text.
    EXPECT_EQ(sortedNames({"厂甲"}), namesOf(manufacturerSearchStatement("甲", true)));
}

TEST_F(PartnerTest, SecondTemporaryCustomerIsRefusedButTheOneMayBeEdited)
{
    RecordRow second;
    second.set("MC", "又一个临时");
    second.set("DJ", "临时");
    // The empty ID marks a new record. The refusal comes back as the returned text, and the count
    // below shows that nothing was inserted.
    EXPECT_EQ("客户类型临时信息已存在，不能再添加", storePartner(second, "", {"MC", "DJ"}, {}));
    EXPECT_EQ("1", stored("select count(*) from khsj where DJ = '临时'"));

    // The stored one (ID 1 of a new database) is saved again without refusing itself.
    const RecordRow loaded = genericTables.queryFirst("select * from khsj where ID = 1");
    RecordRow one;
    one.set("ID", "1");
    one.set("MC", "临时客户（门店）");
    one.set("DJ", "临时");
    EXPECT_EQ("", storePartner(one, "1", {"MC", "DJ"}, loaded));
    // KFBZ holds this marker instead of 真 after the save, although the caller's columns don't name
    // it. Lists that ask for 真 therefore keep passing over the temporary customer.
    EXPECT_EQ("$临时", stored("select KFBZ from khsj where ID = 1"));
    EXPECT_EQ("临时客户（门店）", stored("select MC from khsj where ID = 1"));
}

// A branch clerk's new customer is the branch's, as another program reads the file; one whose
// window named a store keeps it; saving it again elsewhere does not move it.
TEST_F(PartnerTest, ANewPartnerIsItsMakersStoresAndStaysThere)
{
    // The current store is global, so it is kept here and put back at the end; otherwise later
    // tests would run as store 1.
    const std::string before = currentStoreId;
    currentStoreId = "2";
    // Code, name and the store the window named ("" for none).
    for (const auto& [code, name, store] : {std::tuple{"DW-77", "分店客户", ""}, std::tuple{"DW-78", "指定门店客户", "3"}}) {
        RecordRow made;
        made.set("BH", code);
        made.set("MC", name);
        // For the empty text MDID is not set at all, which leaves the store to be filled in by
        // storePartner.
        if (*store) made.set("MDID", store);
        EXPECT_EQ("", storePartner(made, "", {"BH", "MC"}, {})) << code;
    }
    // Sorting by BH fixes the order of the joined text: DW-77 took the current store 2, DW-78 kept
    // its named 3.
    EXPECT_EQ("2|3", sqliteTool("select group_concat(MDID, '|') from (select MDID from khsj where BH in ('DW-77', 'DW-78') order by BH)"));

    // Saving under a different store than the one that created the row is what would show an MDID
    // rewritten on update.
    currentStoreId = "1";
    const RecordRow loaded = genericTables.queryFirst("select * from khsj where BH = 'DW-77'");
    RecordRow again = loaded;
    again.set("MC", "分店客户 改");
    EXPECT_EQ("", storePartner(again, std::to_string(again.getId()), {"BH", "MC"}, loaded));
    EXPECT_EQ("2", sqliteTool("select MDID from khsj where BH = 'DW-77'"));
    currentStoreId = before;
}

TEST_F(PartnerTest, UpdateWritesOnlyTheEditorsColumns)
{
    partner("20", "DW-01", "甲", "00000003#", "YE = 100, MDID = '4', GXRQ = '2024-01-01'");
    const RecordRow loaded = genericTables.queryFirst("select * from khsj where ID = 20");
    RecordRow r = loaded;
    // The balance changes after the row was loaded, so both the loaded row and its copy are out of
    // date from here on.
    writeElsewhere("update khsj set YE = 250 where ID = 20");
    r.set("MC", "甲 改");
    r.set("YE", "0");
    // YE is named among the columns and the record says 0, yet the store must not write it: the
    // 250 from the other workstation has to survive.
    EXPECT_EQ("", storePartner(r, "20", {"BH", "MC", "YE"}, loaded));
    EXPECT_EQ("甲 改", stored("select MC from khsj where ID = 20"));
    EXPECT_EQ("250.0", stored("select YE from khsj where ID = 20"));
    EXPECT_EQ("4", stored("select MDID from khsj where ID = 20"));
    EXPECT_EQ("2024-01-01", stored("select GXRQ from khsj where ID = 20"));

    RecordRow nameless = r;
    nameless.set("MC", "");
    EXPECT_EQ("姓名必须输入!", storePartner(nameless, "20", {"MC"}, loaded));
}

TEST_F(PartnerTest, DeleteRefusesReferencedAndSystemRows)
{
    partner("20", "DW-01", "有单据", "00000003#");
    partner("21", "DW-02", "系统", "00000003#", "XT = '真'");
    partner("22", "DW-03", "可删", "00000003#");
    // One repair order that names partner 20 in DWID is enough to block its deletion.
    run("insert into wxsj (ID, BH, DWID) values (1, 'WX-1', '20')");

    EXPECT_FALSE(deletePartnerAsked("20"));
    EXPECT_FALSE(deletePartnerAsked("21"));
    testsupport::answerMessage("否");  // No
    EXPECT_FALSE(deletePartnerAsked("22"));
    testsupport::answerMessage("是");
    EXPECT_TRUE(deletePartnerAsked("22"));
    // The exact list also proves the order of the steps: the referenced and the system row are
    // refused without a question, while 22 is asked about twice, once for 否 and once for 是.
    EXPECT_EQ((std::vector<std::string>{"此记录还有相关数据，不能删除或设置期初！", "删除失败，此记录设置为不可删除！",
                                        "是否确认删除数据？（可删）", "是否确认删除数据？（可删）"}),
              messages());
    EXPECT_EQ("2", stored("select count(*) from khsj where ID in (20, 21)"));
    EXPECT_EQ("<no row>", stored("select MC from khsj where ID = 22"));
}

TEST_F(PartnerTest, DeleteCountsChildCardsAndSettledBrandsAndChecksAgainWithTheDelete)
{
    partner("20", "DW-01", "总店", "00000003#");
    // ZMP names the parent card, so this row makes 20 a referenced partner.
    partner("21", "DW-02", "分店", "00000003#", "ZMP = '20'");
    partner("22", "DW-03", "结算厂", "00000012#");
    run("insert into dqpp (ID, BH, MC, DWID) values (5, 'P5', '海信', '22')");
    EXPECT_FALSE(deletePartnerAsked("20"));
    EXPECT_FALSE(deletePartnerAsked("22"));
    EXPECT_EQ((std::vector<std::string>{"此记录还有相关数据，不能删除或设置期初！", "此记录还有相关数据，不能删除或设置期初！"}),
              messages());
    EXPECT_EQ("2", stored("select count(*) from khsj where ID in (20, 22)"));

    // A reference another workstation writes while the question is open refuses the delete itself.
    partner("23", "DW-04", "新客", "00000003#");
    {
        // The insert runs while the question is open, after the first check found no reference. It
        // uses JSDWID, so the settling partner of an order counts as well as the one in DWID.
        testsupport::WriteWhileAsked elsewhere([this] { writeElsewhere("insert into wxsj (ID, BH, JSDWID) values (9, 'WX-9', '23')"); });
        EXPECT_FALSE(deletePartnerAsked("23", "新客"));
        // Confirms that the question really came up; a refusal before it would give the same
        // message and prove nothing about the second check.
        EXPECT_TRUE(elsewhere.asked());
    }
    EXPECT_EQ("此记录还有相关数据，不能删除或设置期初！", messages().back());
    EXPECT_EQ("新客", stored("select MC from khsj where ID = 23"));
    testsupport::answerMessage("是");
    // A child card itself may go; only the parent is held by the link.
    EXPECT_TRUE(deletePartnerAsked("21", "分店"));
    EXPECT_EQ("<no row>", stored("select MC from khsj where ID = 21"));
    // Deleted elsewhere while the question was open: named as listed.
    partner("24", "DW-05", "散客", "00000003#");
    {
        testsupport::WriteWhileAsked elsewhere([this] { writeElsewhere("delete from khsj where ID = 24"); });
        EXPECT_FALSE(deletePartnerAsked("24", "散客"));
    }
    EXPECT_EQ("往来单位【散客】已被其他工作站删除，本次没有写入任何数据。", messages().back());
}

TEST_F(PartnerTest, CategoryDeleteChecksChildrenAndEveryPartnerRow)
{
    // Retired and not flagged as a customer, this row would be missing from the customer list, but
    // it still keeps category 12 from being deleted.
    partner("20", "DW-01", "停用的", "00000012#", "XS = '真', KFBZ = '假', CJBZ = '真'");
    // The second argument says whether the node has children, and that alone refuses the call
    // before any question.
    EXPECT_FALSE(deletePartnerCategoryAsked(3, true, "客户"));
    EXPECT_FALSE(deletePartnerCategoryAsked(12, false, "厂家"));
    testsupport::answerMessage("是");
    EXPECT_TRUE(deletePartnerCategoryAsked(7, false, "维修站"));
    EXPECT_EQ((std::vector<std::string>{"此类别下还有子类别,不能删除!", "此类别下还有客户资料,不能删除!", "确定删除选定的类别名称吗？"}),
              messages());
    EXPECT_EQ("<no row>", stored("select MC from khlbsj where ID = 7"));

    // What appeared meanwhile is checked again with the delete.
    writeElsewhere("insert into khlbsj (ID, MC, XMBH, FXMBH, PX) values (8, '新子类', '8', '12', '1')");
    // Category 12 has both a new child and partner 20 at this point, and the message about
    // children wins, so that check comes first.
    EXPECT_EQ("此类别下还有子类别,不能删除!", masterTables.deleteUnusedCustomerCategory("12", "00000012", "厂家"));
    partner("21", "DW-02", "新客", "00000008#");
    // The padded code is what finds the partner, since khsj stores codes and not category IDs.
    EXPECT_EQ("此类别下还有客户资料,不能删除!", masterTables.deleteUnusedCustomerCategory("8", "00000008", "新子类"));
    EXPECT_EQ("2", stored("select count(*) from khlbsj where ID in (8, 12)"));
}

TEST_F(PartnerTest, ReorderItemsFollowTheSiblingsPositions)
{
    bool up = true, down = true;
    // The second argument is the parent, -1 for the top level. Node 3 stands first there, so it
    // can only move down; 12 stands last and can only move up.
    partnerCategoryMoves(3, -1, up, down);
    EXPECT_FALSE(up);
    EXPECT_TRUE(down);
    partnerCategoryMoves(12, -1, up, down);
    EXPECT_TRUE(up);
    EXPECT_FALSE(down);
    partnerCategoryMoves(7, 3, up, down);  // an only child
    EXPECT_FALSE(up);
    EXPECT_FALSE(down);
}
