// GenericTables.fillCombo on the blank database: entries and item data, the selection rules, the
// add entries, and the rights filter of warehouses, accounts and settings rows.
#include "data/tables/freshdb.h"
#include "support/targets.h"

#include "data/generictables.h"
#include "data/rights.h"

namespace {

using Entries = std::vector<std::pair<std::string, int>>;

// A box with its sorting style on: each entry goes after those that sort before or equal to it.
class SortedList : public testsupport::FakeList {
public:
    int addItem(const std::string& text, int itemData = 0) override
    {
        std::vector<std::pair<std::string, int>> all;
        for (int i = 0; i < count(); ++i) all.emplace_back(itemText(i), this->itemData(i));
        int at = 0;
        while (at < count() && all[static_cast<std::size_t>(at)].first <= text) ++at;
        all.insert(all.begin() + at, {text, itemData});
        FakeList::clear();
        for (const auto& [t, d] : all) FakeList::addItem(t, d);
        return at;
    }
};

class FillComboTest : public FreshDbTest {
protected:
    void SetUp() override
    {
        FreshDbTest::SetUp();
        logIn(1, "");
    }
    void TearDown() override
    {
        currentOperatorRow.clear();
        FreshDbTest::TearDown();
    }
    static void logIn(long long id, const char* rights)
    {
        currentOperatorRow.clear();
        currentOperatorRow.setId(id);
        currentOperatorRow.set("QX", rights);
    }
    Entries entries() const
    {
        Entries out;
        for (int i = 0; i < combo.count(); ++i) out.emplace_back(combo.itemText(i), combo.itemData(i));
        return out;
    }
    testsupport::FakeList combo;
};

}  // namespace

TEST_F(FillComboTest, ListsRowsInQueryOrderAndReplacesOldEntries)
{
    run("insert into dqpp (ID, MC) values (4, '格力'), (9, '美的'), (12, 'O''Neil')");
    combo.addItem("旧的", 99);
    genericTables.fillCombo("dqpp", combo, "MC", "order by MC desc", -1);
    EXPECT_EQ((Entries{{"美的", 9}, {"格力", 4}, {"O'Neil", 12}}), entries());
    EXPECT_EQ(-1, combo.currentIndex());

    // A leading "and" and a bare condition are both made a where clause.
    genericTables.fillCombo("dqpp", combo, "MC", " and ID > 5", 12);
    EXPECT_EQ((Entries{{"美的", 9}, {"O'Neil", 12}}), entries());
    EXPECT_EQ(1, combo.currentIndex());
    genericTables.fillCombo("dqpp", combo, "MC", "where ID = 4 ");
    EXPECT_EQ((Entries{{"格力", 4}}), entries());

    // Another name column.
    run("update dqpp set SPYM = 'gl' where ID = 4");
    genericTables.fillCombo("dqpp", combo, "SPYM", "ID=4");
    EXPECT_EQ((Entries{{"gl", 4}}), entries());
    EXPECT_EQ(0u, messageCount());
}

TEST_F(FillComboTest, SelectionRules)
{
    run("insert into dqpp (ID, MC) values (4, '格力')");
    struct Case {
        std::optional<int> selected;
        bool addEntries;
        const char* condition;
        int count;
        int current;
    } cases[] = {
        {std::nullopt, false, "", 1, 0},       // one entry, no ID asked for: it selects itself
        {-1, false, "", 1, -1},                // -1 selects nothing
        {4, false, "", 1, 0},
        {std::nullopt, true, "", 3, -1},       // three entries with the add entries
        {4, true, "", 3, 0},
        {std::nullopt, false, "ID=99", 0, -1}, // an empty result
        {std::nullopt, true, "ID=99", 2, -1},
    };
    for (const Case& c : cases) {
        genericTables.fillCombo("dqpp", combo, "MC", c.condition, c.selected, c.addEntries);
        EXPECT_EQ(c.count, combo.count()) << c.condition << " " << c.addEntries;
        EXPECT_EQ(c.current, combo.currentIndex()) << c.condition << " " << c.addEntries;
    }
    genericTables.fillCombo("dqpp", combo, "MC", "", std::nullopt, true);
    EXPECT_EQ((Entries{{"格力", 4}, {"--------", -1}, {"--增加--", -2}}), entries());
}

TEST_F(FillComboTest, ASortedBoxSelectsTheAskedRowWhereverLaterEntriesGo)
{
    run("insert into dqpp (ID, MC) values (4, 'c'), (9, 'b'), (12, 'a')");
    SortedList sorted;
    genericTables.fillCombo("dqpp", sorted, "MC", "order by ID", 4, true);
    ASSERT_EQ(5, sorted.count());
    EXPECT_EQ("c", sorted.itemText(sorted.currentIndex()));
    EXPECT_EQ(4, sorted.itemData(sorted.currentIndex()));
}

TEST_F(FillComboTest, WarehousesAccountsAndSettingsRowsNeedTheirRight)
{
    run("insert into kfsj (ID, BH, MC, XS) values (3, '00003', '门店仓', '假'), (7, '00007', '外仓', '假')");
    logIn(5, "#0000=0#9113=1#");
    genericTables.fillCombo("kfsj", combo, "MC");
    EXPECT_EQ((Entries{{"门店仓", 3}}), entries());
    EXPECT_EQ(0, combo.currentIndex());

    // A selected warehouse that the operator may not see: no selection.
    genericTables.fillCombo("kfsj", combo, "MC", "", 7, true);
    EXPECT_EQ((Entries{{"门店仓", 3}, {"--------", -1}, {"--增加--", -2}}), entries());
    EXPECT_EQ(-1, combo.currentIndex());

    // Whole items: 9117 is not granted by 99117=1, nor 91131 by 9113=1.
    run("insert into kfsj (ID, BH, MC, XS) values (31, '00031', '三十一', '假')");
    logIn(5, "#0000=0#99117=1#9113=1#");
    genericTables.fillCombo("kfsj", combo, "MC", "order by ID");
    EXPECT_EQ((Entries{{"门店仓", 3}}), entries());

    // Only these three tables, spelt exactly, are filtered; the default item counts.
    genericTables.fillCombo("KFSJ", combo, "MC", "order by ID");
    EXPECT_EQ(5, combo.count());
    logIn(5, "#0000=0#9129001=1#");
    run("insert into kjkm (ID, BH, MC) values (9001, 'x1', '现金甲'), (9002, 'x2', '现金乙')");
    genericTables.fillCombo("kjkm", combo, "MC", "ID > 9000 order by ID");
    EXPECT_EQ((Entries{{"现金甲", 9001}}), entries());
    logIn(5, "#0000=1#9149001=0#");
    run("insert into sysinfo (ID, BH, MC, SZ) values (9001, 'k', '甲', ''), (9002, 'k', '乙', '')");
    genericTables.fillCombo("sysinfo", combo, "MC", "BH='k'");
    EXPECT_EQ((Entries{{"乙", 9002}}), entries());

    // The super user sees them all; an operator without rights none.
    logIn(1, "");
    genericTables.fillCombo("kfsj", combo, "MC");
    EXPECT_EQ(5, combo.count());
    logIn(5, "");
    genericTables.fillCombo("kfsj", combo, "MC", "", std::nullopt, true);
    EXPECT_EQ((Entries{{"--------", -1}, {"--增加--", -2}}), entries());
    EXPECT_EQ(-1, combo.currentIndex());
}

TEST_F(FillComboTest, AFailedQueryLeavesTheBoxEmpty)
{
    combo.addItem("旧的", 99);
    genericTables.fillCombo("nosuch", combo, "MC", "", std::nullopt, true);
    EXPECT_EQ((Entries{{"--------", -1}, {"--增加--", -2}}), entries());
    EXPECT_EQ(-1, combo.currentIndex());
    EXPECT_EQ(1u, messageCount());  // the query layer's own message
}
