// Loading the category tables into a TreeBox under their fixed items, adding a category with the
// label editor open, and a rendering of a loaded tree.
#include "common/trees/trees.h"

#include "common/treeorder.h"
#include "data/categorytree.h"
#include "data/categorytreeruns.h"
#include "platform/targets.h"
#include "platform/forms/app.h"
#include "support/testsupport.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

class LoadTreeTest : public CategoryWindowTest {
protected:
    void loadParts() { genericTables.loadTree("pjlbsj", tree, {"配件资料中心"}, {-1}, {4, 4, 4}, &shownRows); }
    ShownCategories shownRows;
    void loadPartners() { genericTables.loadTree("khlbsj", tree, {"所有分类", "维修自分类"}, {-1, -6}, {0, 1, 2}); }
};

// A tree that only keeps the item list it was given.
class RecordingTree : public platform::TreeTarget {
public:
    int count() const override { return 0; }
    void clear() override { list.clear(); }
    void setItemList(const std::string& bytes) override { list = bytes; }
    int itemValue(int) const override { return 0; }
    int itemDepth(int) const override { return 0; }
    int parentIndex(int) const override { return -1; }
    int insertItem(int, const std::string&, int, int) override { return -1; }
    int selectedIndex() const override { return -1; }
    void setSelectedIndex(int) override {}
    void expand(int) override {}
    void editLabel(int) override {}
    void setFocus() override {}
    void beginLoad() override {}
    void endLoad() override {}

    std::string list;
};

std::string le32(int v)
{
    std::string out;
    for (int i = 0; i < 4; ++i) out += static_cast<char>((static_cast<unsigned>(v) >> (8 * i)) & 0xFF);
    return out;
}

}  // namespace

TEST_F(LoadTreeTest, PartCategoriesUnderTheirCentre)
{
    // Two top-level rows with PX 2 and 1, a child of each, and a row whose parent does not exist.
    run("insert into pjlbsj (ID, MC, XMBH, FXMBH, PX) values (1, '电视配件', '1', '-1', '2'), (2, '空调配件', '2', '-1', '1'),"
        "(3, '压缩机', '3', '2', '1'), (4, '遥控器', '4', '1', '1'), (5, '旧分类', '5', '77', '1')");
    loadParts();
    EXPECT_EQ((Shown{"配件资料中心@1", "空调配件@2", "压缩机@3", "电视配件@2", "遥控器@3", "旧分类@1"}), shown());
    EXPECT_EQ((std::vector<int>{-1, 2, 3, 1, 4, 5}),
              (std::vector<int>{tree.itemValue(0), tree.itemValue(1), tree.itemValue(2), tree.itemValue(3),
                                tree.itemValue(4), tree.itemValue(5)}));
    EXPECT_TRUE(tree.expanded(0));
    EXPECT_FALSE(tree.expanded(1));
    EXPECT_EQ(-1, tree.selectedIndex());
    EXPECT_FALSE(forms::waitCursorShown());
    EXPECT_EQ(0u, messageCount());
}

TEST_F(LoadTreeTest, PartnerCategoriesFillBothFixedItems)
{
    run("insert into khlbsj (ID, MC, XMBH, FXMBH, PX) values (1, '客户', '1', '-1', '1'), (2, '自修单位', '2', '-6', '1'),"
        "(3, '厂家', '3', '-1', '2'), (4, '自修散户', '4', '-6', '1'), (5, '新顶层', '5', '0', '1')");
    loadPartners();
    EXPECT_EQ((Shown{"所有分类@1", "客户@2", "厂家@2", "维修自分类@1", "自修单位@2", "自修散户@2", "新顶层@1"}), shown());
}

TEST_F(LoadTreeTest, ItemListBytesOfASmallTree)
{
    run("insert into khlbsj (ID, MC, XMBH, FXMBH, PX) values (300, '厂家', '300', '-1', '1')");
    loadPartners();
    // Every item carries the first image, 0, whatever the rest of the images array holds.
    const std::string expected = std::string("\xCB\xF9\xD3\xD0\xB7\xD6\xC0\xE0", 8) + '\0' + le32(0) + le32(0) + le32(-1) +
                                 le32(0) + le32(1) + std::string("\xB3\xA7\xBC\xD2", 4) + '\0' + le32(0) + le32(0) +
                                 le32(300) + le32(0) + le32(2) + std::string("\xCE\xAC\xD0\xDE\xD7\xD4\xB7\xD6\xC0\xE0", 10) +
                                 '\0' + le32(0) + le32(0) + le32(-6) + le32(0) + le32(1);
    EXPECT_EQ(expected, tree.itemList());

    genericTables.loadTree("khlbsj", tree, {"所有分类"}, {-1}, {4, 4, 4});
    EXPECT_EQ(std::string("\xCB\xF9\xD3\xD0\xB7\xD6\xC0\xE0", 8) + '\0' + le32(4) + le32(4) + le32(-1) + le32(0) + le32(1) +
                  std::string("\xB3\xA7\xBC\xD2", 4) + '\0' + le32(4) + le32(4) + le32(300) + le32(0) + le32(2),
              tree.itemList());
}

TEST_F(LoadTreeTest, EmptyTableShowsOnlyTheFixedItems)
{
    loadPartners();
    EXPECT_EQ((Shown{"所有分类@1", "维修自分类@1"}), shown());
    EXPECT_TRUE(tree.expanded(0));

    // A failed read is the connection's message; the fixed items still stand.
    genericTables.loadTree("nosuch", tree, {"所有配件"}, {-1}, {});
    EXPECT_EQ((Shown{"所有配件@1"}), shown());
    EXPECT_EQ(1u, messageCount());
}

// The load reads only the columns it places by, straight from the engine: over a large messy
// table (parents read later, missing or NULL ones, a row with a fixed item's key, texts and
// blanks for numbers, equal positions) it shows what the placing rule gives for the whole rows.
TEST_F(LoadTreeTest, ALargeMessyTableShowsWhatThePlacingRuleGives)
{
    std::mt19937 random(20261214);
    std::string insert = "insert into khlbsj (ID, MC, XMBH, FXMBH, PX, BZ) values ";
    const int rows = 400;
    for (int id = 1; id <= rows; ++id) {
        const int pick = std::uniform_int_distribution<int>(0, 19)(random);
        const std::string parent = pick < 12   ? std::to_string(std::uniform_int_distribution<int>(1, rows)(random))
                                   : pick < 15 ? "-1"
                                   : pick < 17 ? "-6"
                                   : pick == 17 ? std::to_string(rows + 9)
                                   : pick == 18 ? "2.7"
                                                : "x";
        const int px = std::uniform_int_distribution<int>(0, 3)(random);
        const std::string parentSql = id % 97 == 11 ? std::string("null") : "'" + parent + "'";
        insert += std::string(id > 1 ? "," : "") + "(" + std::to_string(id == 7 ? -6 : id) + ", '类" + std::to_string(id) + "', '', " +
                  parentSql + ", " + (px == 3 ? "''" : std::to_string(px)) + ", 'note')";
    }
    run(insert);
    loadPartners();
    const RecordList whole = genericTables.queryList("select * from khlbsj order by FXMBH+0");
    ASSERT_EQ(rows, whole.count());
    // The bytes as handed to the tree (the box itself keeps depths, not the levels given).
    RecordingTree recorded;
    genericTables.loadTree("khlbsj", recorded, {"所有分类", "维修自分类"}, {-1, -6}, {0, 1, 2});
    EXPECT_EQ(treeItemList(placeTreeRows({"所有分类", "维修自分类"}, {-1, -6}, 0, whole)), recorded.list);
    EXPECT_EQ(static_cast<std::size_t>(rows + 2), shown().size());
    EXPECT_EQ(0u, messageCount());
}

// The placing steps over runs of items it would pass one by one: over a table with many
// siblings on few positions, deep chains, parents read later and rows with no parent, runs of
// every size give the bytes that the walk of single items gives.
TEST_F(LoadTreeTest, SteppingOverRunsPlacesAsTheWalkOfSingleItems)
{
    std::mt19937 random(20261215);
    std::string insert = "insert into khlbsj (ID, MC, XMBH, FXMBH, PX) values ";
    const int rows = 3000;
    for (int id = 1; id <= rows; ++id) {
        const int pick = std::uniform_int_distribution<int>(0, 9)(random);
        const std::string parent = pick < 3   ? "-1"
                                   : pick < 4 ? "-6"
                                   : pick < 5 ? std::to_string(rows + 1 + id)
                                   : pick < 7 ? std::to_string(std::max(1, id - std::uniform_int_distribution<int>(1, 3)(random)))
                                              : std::to_string(std::uniform_int_distribution<int>(1, rows)(random));
        const std::string px = pick == 9 ? "'2.5'" : std::to_string(std::uniform_int_distribution<int>(1, 3)(random));
        insert += std::string(id > 1 ? "," : "") + "(" + std::to_string(id) + ", '类" + std::to_string(id) + "', '', '" + parent +
                  "', " + px + ")";
    }
    run(insert);
    const int kept = treeChainRunItems;
    auto bytesWithRunsOf = [](int items) {
        treeChainRunItems = items;
        RecordingTree recorded;
        genericTables.loadTree("khlbsj", recorded, {"所有分类", "维修自分类"}, {-1, -6}, {0, 1, 2});
        return recorded.list;
    };
    const std::string single = bytesWithRunsOf(1 << 30);
    for (int items : {1, 2, 5, 32, 200}) EXPECT_EQ(single, bytesWithRunsOf(items)) << items;
    treeChainRunItems = kept;
    const RecordList whole = genericTables.queryList("select * from khlbsj order by FXMBH+0");
    EXPECT_EQ(treeItemList(placeTreeRows({"所有分类", "维修自分类"}, {-1, -6}, 0, whole)), single);
    EXPECT_EQ(0u, messageCount());
}

TEST_F(LoadTreeTest, AddingASiblingAndAChildOpensTheLabelForTheName)
{
    run("insert into pjlbsj (ID, MC, XMBH, FXMBH, PX) values (1, '电视配件', '1', '-1', '4'), (2, '空调配件', '2', '-1', '1')");
    loadParts();
    std::vector<std::pair<int, std::string>> saved;
    tree.on(forms::ev::LabelEditEnded, [&](const forms::Event& e) {
        saved.emplace_back(e.a, saveTreeNodeName("pjlbsj", shownRows, tree.itemValue(e.a), e.text));
        return 0;
    });

    // A sibling of 空调配件: under 配件资料中心, after the highest position there.
    tree.choose(indexOf("空调配件"));
    genericTables.addTreeNode("pjlbsj", tree, 1, &shownRows);
    const int added = indexOf("分类");
    ASSERT_GE(added, 0);
    const int id = tree.itemValue(added);
    EXPECT_GT(id, 2);
    EXPECT_EQ(0, tree.parentIndex(added));
    EXPECT_EQ(added, tree.selectedIndex());
    EXPECT_TRUE(tree.editingLabel());
    EXPECT_EQ("分类|-1|5|" + std::to_string(id),
              stored("select MC||'|'||FXMBH||'|'||PX||'|'||XMBH from pjlbsj where ID=" + std::to_string(id)));

    // The operator types a name with a quote; it is stored and read back as typed.
    auto* editor = tree.widget()->findChild<QLineEdit*>();
    ASSERT_NE(nullptr, editor);
    type(editor, QString::fromUtf8(u8"O'Neil 配件"));
    forms::pumpEvents();
    ASSERT_EQ(1u, saved.size());
    EXPECT_EQ("", saved[0].second);
    EXPECT_EQ("O'Neil 配件", stored("select MC from pjlbsj where ID=" + std::to_string(id)));
    EXPECT_EQ("2", stored("select count(*) from pjlbsj where MC in ('电视配件', '空调配件')"));

    // A child of 电视配件: its first category gets position 1, the next one 2.
    tree.choose(indexOf("电视配件"));
    genericTables.addTreeNode("pjlbsj", tree, 2, &shownRows);
    const int child = tree.selectedIndex();
    EXPECT_EQ(indexOf("电视配件"), tree.parentIndex(child));
    EXPECT_TRUE(tree.expanded(indexOf("电视配件")));
    EXPECT_TRUE(tree.editingLabel());
    EXPECT_EQ("1|1", stored("select FXMBH||'|'||PX from pjlbsj where ID=" + std::to_string(tree.itemValue(child))));
    tree.choose(indexOf("电视配件"));
    genericTables.addTreeNode("pjlbsj", tree, 2, &shownRows);
    EXPECT_EQ("1|2", stored("select FXMBH||'|'||PX from pjlbsj where ID=" + std::to_string(tree.itemValue(tree.selectedIndex()))));

    // A sibling of the fixed item is a top-level row with parent 0; loaded again it stands last.
    tree.choose(0);
    genericTables.addTreeNode("pjlbsj", tree, 1, &shownRows);
    const int top = tree.selectedIndex();
    EXPECT_EQ(-1, tree.parentIndex(top));
    const int topId = tree.itemValue(top);
    EXPECT_EQ("0|1", stored("select FXMBH||'|'||PX from pjlbsj where ID=" + std::to_string(topId)));
    loadParts();
    EXPECT_EQ(topId, tree.itemValue(tree.count() - 1));
    EXPECT_EQ(1, tree.itemDepth(tree.count() - 1));
    EXPECT_EQ(0u, messageCount());
}

TEST_F(LoadTreeTest, AFailedAddChangesNothing)
{
    // A table without XMBH: the insert runs, the follow-up fails, and the batch takes both back.
    run("create table badtree (ID INTEGER PRIMARY KEY, MC CHAR(100), FXMBH CHAR(20), PX INTEGER)");
    genericTables.loadTree("badtree", tree, {"所有分类"}, {-1}, {});
    tree.choose(0);
    genericTables.addTreeNode("badtree", tree, 2);
    EXPECT_NE("", genericTables.getLastError());
    EXPECT_EQ((Shown{"所有分类@1"}), shown());
    EXPECT_FALSE(tree.editingLabel());
    EXPECT_EQ("0", stored("select count(*) from badtree"));
}

TEST_F(LoadTreeTest, RenderingOfALoadedTree)
{
    run("insert into khlbsj (ID, MC, XMBH, FXMBH, PX) values (1, '家电客户', '1', '-1', '1'), (2, '空调厂家', '2', '-1', '2'),"
        "(3, '格力售后网点', '3', '2', '1'), (4, '美的售后网点', '4', '2', '2'), (5, '物流公司', '5', '-1', '3'),"
        "(6, '自修散户', '6', '-6', '1'), (7, '小区物业', '7', '-6', '2'), (8, 'O''Neil 配件商', '8', '1', '1')");
    loadPartners();
    tree.expand(indexOf("空调厂家"));
    tree.expand(indexOf("维修自分类"));
    tree.expand(indexOf("家电客户"));
    tree.choose(indexOf("美的售后网点"));
    genericTables.fillCombo("jcxx", combo, "MC", "LBBM='3030' order by ID", std::nullopt, true);
    combo.setCurrentIndex(0);
    forms::pumpEvents();
    const std::string folder = testsupport::binaryDir() + "/renderings/common/";
    EXPECT_TRUE(window.savePng(folder + "category_tree.png"));

    // A new child of 空调厂家 with its label open for the name.
    tree.choose(indexOf("空调厂家"));
    genericTables.addTreeNode("khlbsj", tree, 2);
    EXPECT_TRUE(tree.editingLabel());
    forms::pumpEvents();
    EXPECT_TRUE(window.savePng(folder + "category_tree_adding.png"));
}
