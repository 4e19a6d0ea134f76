// The lists of the overdue categories: order columns from the work-order kind's layout, the state,
// follow-up and appointment lists, the stock alarm, the message list and the page links.
#include "overduefixture.h"

namespace overduelists {

// Adds a small column layout to the fixture, so that tests can compare whole rows without
// depending on the built-in order columns.
class Lists : public OverdueTest {
protected:
    // Three order columns, the last hidden.
    void useThreeColumns()
    {
        // A width of 0 hides a column but keeps it in the layout. Tests call this before opening
        // the page.
        run("insert into sysinfo (BH, MC, SZ) values ('wxsj', '', '{\"H\":{\"BH\":{\"c\":\"单号\",\"w\":90},"
            "\"KHXM\":{\"c\":\"客户\",\"w\":80},\"HHZT\":{\"c\":\"状态\",\"w\":0}}}')");
    }
};

TEST_F(Lists, StateListHoldsTheOrdersIdUnderTheKindsColumnsHiddenOnesIncluded)
{
    useThreeColumns();
    // The limit is 2 days, or 48 hours. Measured in local time the order is 52 hours old and
    // listed; measured against the UTC time its 44 hours would leave it out. The quote in the
    // state's name also has to survive the building of the statement.
    addOrder(31, "O'待", "0", hoursAgo(52));  // 44 hours by the engine's UTC 'now'
    addOrder(32, "O'待", "0", hoursAgo(10));
    // Old enough at 90 hours, but its audit mark 3 keeps it out of a state list.
    addOrder(33, "O'待", "3", hoursAgo(90));
    addOrder(34, "在修", "0", hoursAgo(80));
    OverdueReminderForm& f = openPage();
    clickEntry(f, entryOf(f, 5));
    ASSERT_EQ(3, f.超级列表框1.captionedColumnCount());
    EXPECT_EQ("单号", f.超级列表框1.columnCaption(0));
    EXPECT_EQ("状态", f.超级列表框1.columnCaption(2));
    EXPECT_EQ(90, f.超级列表框1.columnWidth(0));
    EXPECT_EQ(0, f.超级列表框1.columnWidth(2));
    EXPECT_EQ((std::vector<std::string>{"WX-31|客户31|O'待"}), rows(f));
    // The row joins ztk, whose ID is 5: the item value is the order's.
    EXPECT_EQ((std::vector<int>{31}), values(f));
    EXPECT_EQ(3, overdueColumnKeys.count());
    // Rows of the key list are counted from 1, so the third column, hidden or not, is at 3.
    EXPECT_EQ("HHZT", overdueColumnKeys.at(3).get("LM"));
    EXPECT_TRUE(shownTexts().empty());
}

TEST_F(Lists, TheBuiltInKindDefinitionGivesTheOrderColumns)
{
    addOrder(1, "待修", "0", hoursAgo(100));
    OverdueReminderForm& f = openPage();
    clickEntry(f, 0);
    // The expected columns come from the page's own function, so the test follows the built-in
    // definition when that changes.
    const std::vector<overdue::OrderColumn> columns = overdue::overdueOrderColumns();
    ASSERT_GT(columns.size(), 3u);
    ASSERT_EQ(static_cast<int>(columns.size()), f.超级列表框1.captionedColumnCount());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(columns[i].caption, f.超级列表框1.columnCaption(static_cast<int>(i)));
        EXPECT_EQ(columns[i].key, overdueColumnKeys.at(static_cast<long long>(i + 1)).get("LM"));
    }
    EXPECT_EQ((std::vector<int>{1}), values(f));
}

TEST_F(Lists, FollowUpAndAppointmentLists)
{
    useThreeColumns();
    // Replaces the fixture's limit of 3 days; it is set before the page opens because the entry's
    // count is checked straight after loading.
    systemSettings.setVisitOverdueLimit("7");
    // With the clock held on 30 June, eight days back is 22 June, before the cut-off day of 23
    // June. The text 未回访 counts as no follow-up, just as an empty one does.
    addOrder(11, "已完工", "0", hoursAgo(0), dayText(-8, " 09:00"), "未回访");
    addOrder(12, "已完工", "0", hoursAgo(0), dayText(-9, " 09:00"), "");
    addOrder(13, "已完工", "3", hoursAgo(0), dayText(-9, " 09:00"), "");  // audited: counted and listed
    addOrder(14, "已完工", "0", hoursAgo(0), dayText(-3, " 09:00"), "");
    addOrder(15, "已完工", "0", hoursAgo(0), dayText(-7, " 09:00"), "");  // on the cut-off day: after it, neither
    // The last minute of today is due and the first minute of tomorrow is not, which pins the
    // boundary at midnight.
    addOrder(21, "待修", "0", hoursAgo(0), "", "", dayText(0, " 23:59"));
    addOrder(22, "待修", "0", hoursAgo(0), "", "", dayText(1, " 00:00"));
    OverdueReminderForm& f = openPage();
    // The list holds what its entry counts, newest completion first.
    EXPECT_EQ("已超期回访单_3", f.卷帘式菜单1.entryText(entryOf(f, overdue::kFollowUps)));
    clickEntry(f, entryOf(f, overdue::kFollowUps));
    // Orders 12 and 13 were completed at the same moment, and the higher ID comes first.
    EXPECT_EQ((std::vector<int>{11, 13, 12}), values(f));
    EXPECT_EQ(3, f.超级列表框1.captionedColumnCount());
    clickEntry(f, entryOf(f, overdue::kAppointments));
    EXPECT_EQ((std::vector<int>{21}), values(f));
    EXPECT_EQ((std::vector<std::string>{"WX-21|客户21|待修"}), rows(f));
}

TEST_F(Lists, AFollowUpResultNeverWrittenIsOverdueAsAnEmptyOne)
{
    systemSettings.setVisitOverdueLimit("7");
    addOrder(11, "已完工", "0", hoursAgo(0), dayText(-8, " 09:00"), "");
    addOrder(12, "已完工", "0", hoursAgo(0), dayText(-9, " 09:00"), "");
    addOrder(13, "已完工", "0", hoursAgo(0), dayText(-9, " 09:00"), "满意");
    // addOrder writes an empty text, so NULL has to be set afterwards. In SQL a comparison with
    // NULL is not true, so a plain test for an empty text would miss this order.
    run("update wxsj set HFJG = NULL where ID = 12");
    OverdueReminderForm& f = openPage();
    EXPECT_EQ("已超期回访单_2", f.卷帘式菜单1.entryText(entryOf(f, overdue::kFollowUps)));
    clickEntry(f, entryOf(f, overdue::kFollowUps));
    EXPECT_EQ((std::vector<int>{11, 12}), values(f));
}

TEST_F(Lists, StockAlarmBelowTheLowestAndAboveTheHighestOnly)
{
    // Each part stands for one case: below the lowest, above the highest, exactly on either limit,
    // both limits equal, no stock row at all, and XS set to 真.
    run("insert into pjsj (ID, BH, MC, XH, JLDW, ZDKC, ZXKC, XS) values"
        " (40, 'P40', '低', 'X', '个', 10, 2, '假'), (41, 'P41', '高', 'X', '个', 10, 2, '假'),"
        " (42, 'P42', '正在下限', 'X', '个', 10, 2, '假'), (43, 'P43', '正在上限', 'X', '个', 10, 2, '假'),"
        " (44, 'P44', '同限', 'X', '个', 0, 0, '假'), (45, 'P45', '无库存', 'X', '个', 10, 2, '假'),"
        " (46, 'P46', '停用', 'X', '个', 10, 2, '真')");
    // Stock is summed over warehouses: P40 has 0.5 + 1 = 1.5, under 2, and is listed; P43 has 4 +
    // 6 = 10, exactly its highest, and is not. P44 stays out even at -5, its two limits both being
    // 0.
    run("insert into pjkc (PJID, KFID, Qty) values ('40', '1', 0.5), ('40', '2', 1), ('41', '1', 12), ('42', '1', 2),"
        " ('43', '1', 4), ('43', '2', 6), ('44', '1', -5), ('46', '1', 0)");
    OverdueReminderForm& f = openPage();
    clickEntry(f, entryOf(f, overdue::kStockAlarm));
    ASSERT_EQ(7, f.超级列表框1.captionedColumnCount());
    EXPECT_EQ("配件编号", f.超级列表框1.columnCaption(0));
    EXPECT_EQ("低报警", f.超级列表框1.columnCaption(6));
    const std::vector<std::string> shown = rows(f);
    ASSERT_EQ(3u, shown.size());
    // Searching backwards from position 0 can only match at the start, so this compares the row's
    // beginning and leaves the later columns open.
    EXPECT_EQ(0u, shown[0].rfind("P40|低|X|个|1.5|10", 0)) << shown[0];
    EXPECT_EQ(0u, shown[1].rfind("P41|高|X|个|12|", 0)) << shown[1];
    EXPECT_EQ(0u, shown[2].rfind("P46|停用|X|个|0|", 0)) << shown[2];
    // Clicking an order category brings the order columns back.
    clickEntry(f, 0);
    EXPECT_NE(7, f.超级列表框1.captionedColumnCount());
}

// The alarm counts the stock of the warehouses the operator may use (his rights 911 + ID), as the
// stock views do: a branch's clerk is warned of his own warehouse's low stock even when head office
// holds plenty, and not of head office's.
TEST_F(Lists, TheStockAlarmCountsTheWarehousesTheOperatorMayUse)
{
    run("insert into kfsj (ID, BH, MC, XS, SX1, SX2) values (3, 'KF-3', '分店仓库', '假', '0', '0')");
    run("insert into pjsj (ID, BH, MC, XH, JLDW, ZDKC, ZXKC, XS) values"
        " (40, 'P40', '分店缺', 'X', '个', 10, 2, '假'), (41, 'P41', '合计多', 'X', '个', 10, 2, '假'),"
        " (42, 'P42', '都缺', 'X', '个', 10, 2, '假')");
    // P40 has 6 in all but only 1 in warehouse 3; P41 has 13 in all, over 10, but 9 and 4 apart;
    // P42 is short however it is counted.
    run("insert into pjkc (PJID, KFID, Qty) values ('40', '1', 5), ('40', '3', 1), ('41', '1', 9), ('41', '3', 4),"
        " ('42', '1', 0.5), ('42', '3', 0.5)");
    struct Case {
        const char* who;
        const char* rights;
        std::vector<std::string> alarms;  // code|stock
    };
    // A warehouse is left out only when its right is given as 0; one not mentioned is counted, as
    // the first case shows.
    const Case cases[] = {
        {"every warehouse", "#0000=1#", {"P41|13", "P42|1"}},
        {"the branch's clerk", "#0000=1#9111=0#9112=0#", {"P40|1", "P42|0.5"}},
        {"head office's clerk", "#0000=1#9113=0#", {"P42|0.5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        // Each case opens a new page, so the list is built under that clerk's rights.
        OverdueReminderForm& f = openPageAsClerk(c.rights);
        clickEntry(f, entryOf(f, overdue::kStockAlarm));
        std::vector<std::string> shown;
        for (int i = 0; i < f.超级列表框1.count(); ++i)
            shown.push_back(f.超级列表框1.itemText(i, 0) + "|" + f.超级列表框1.itemText(i, 4));
        EXPECT_EQ(c.alarms, shown);
    }
}

TEST_F(Lists, PageLinksKeepTheirCategoryAndTheStockColumnsOnPageTwo)
{
    // 130 parts, Q100 to Q229, each with a stock of 1 under the lowest 2: one full page of 100 and
    // 30 more.
    run("with recursive n(i) as (select 100 union all select i + 1 from n where i < 229)"
        " insert into pjsj (ID, BH, MC, ZDKC, ZXKC) select i, 'Q' || i, '件' || i, 10, 2 from n");
    run("with recursive n(i) as (select 100 union all select i + 1 from n where i < 229)"
        " insert into pjkc (PJID, KFID, Qty) select i, '1', 1 from n");
    run("begin");  // one write of the file for the 105 orders
    // The ages run from 100 to 204 hours, all past the 72 allowed, so 5 orders are left for page
    // two.
    for (int i = 0; i < 105; ++i) addOrder(100 + i, "待修", "0", hoursAgo(100 + i));
    run("commit");
    OverdueReminderForm& f = openPage();
    clickEntry(f, entryOf(f, overdue::kStockAlarm));
    EXPECT_EQ(100, f.超级列表框1.count());
    clickLink(f, "page:2");
    EXPECT_EQ(30, f.超级列表框1.count());
    EXPECT_EQ(7, f.超级列表框1.captionedColumnCount());
    // The first page ended with Q199.
    EXPECT_EQ("Q200", f.超级列表框1.itemText(0, 0));
    clickEntry(f, 0);
    EXPECT_EQ(100, f.超级列表框1.count());
    // The same link code now has to page the orders, not the stock alarm shown before.
    clickLink(f, "page:2");
    EXPECT_EQ(5, f.超级列表框1.count());
    EXPECT_NE(7, f.超级列表框1.captionedColumnCount());
    // Taken for page 1, this would bring back 100 rows; the 5 that stay show it was ignored.
    f.onOverduePageLink("pages:1");  // not a page link
    EXPECT_EQ(5, f.超级列表框1.count());
}

// The notices addressed to operator 9 (his ID between bars) and those he published, his unread
// ones first, newest first within each; counted in the entry while unread.
TEST_F(Lists, NoticesAreListedUnreadFirstAndNumberedPerPageWithTheirPublisher)
{
    currentOperatorId = "9";
    run("insert into ygsj (ID, BH, MC) values (3, 'YG-0003', '赵六')");
    run("with recursive n(i) as (select 1 union all select i + 1 from n where i < 103)"
        " insert into xx (ID, MC, YGID, SYGID, RQ) select i, '通知' || i, '3', '|9|3|', '2026-12-01 08:00' from n");
    // The bars matter: 19 contains the digit 9, but |19| is not addressed to operator 9.
    run("insert into xx (ID, MC, YGID, SYGID) values (200, '给19的', '3', '|19|'), (201, '我发的', '9', '|3|'),"
        " (202, '已读的', '3', '|9|')");
    // Operator 9's own mark makes 202 read for him; on 103 only 19 has a mark, so that one stays
    // unread.
    run("update xx set YDBZ = '|19-@|9-@' where ID = 202");
    run("update xx set YDBZ = '|19-@' where ID = 103");
    OverdueReminderForm& f = openPage();
    f.loadOverdueCategory(-1);  // an index outside the entries lists nothing
    EXPECT_EQ(0, f.超级列表框1.count());
    const int entry = entryOf(f, overdue::kMessages);
    // Notices 1 to 103 are unread. 202 is read, 201 is his own and 200 is not addressed to him, so
    // none of these adds to the count.
    EXPECT_EQ("内部消息_103", f.卷帘式菜单1.entryText(entry));
    clickEntry(f, entry);
    ASSERT_EQ(100, f.超级列表框1.count());
    EXPECT_EQ((std::vector<std::string>{"编号", "标题", "发布人", "发布日期", "状态"}),
              (std::vector<std::string>{f.超级列表框1.columnCaption(0), f.超级列表框1.columnCaption(1), f.超级列表框1.columnCaption(2),
                                        f.超级列表框1.columnCaption(3), f.超级列表框1.columnCaption(4)}));
    // The first column is the place on the page, not the notice's ID, which the item value
    // carries.
    EXPECT_EQ("1|通知103|赵六|2026-12-01 08:00|未读", rows(f)[0]);
    EXPECT_EQ(103, f.超级列表框1.itemValue(0));
    const std::string path = testsupport::renderingPath("orderlists", "overdue_notices");
    ASSERT_TRUE(f.widget()->grab().save(QString::fromStdString(path)));
    clickLink(f, "page:2");
    // Page one took 103 down to 4. The numbering starts again at 1 here, and the two read ones
    // follow the unread, higher ID first.
    EXPECT_EQ((std::vector<std::string>{"1|通知3|赵六|2026-12-01 08:00|未读", "2|通知2|赵六|2026-12-01 08:00|未读",
                                        "3|通知1|赵六|2026-12-01 08:00|未读", "4|已读的|赵六||已读", "5|我发的|王五||已读"}),
              rows(f));
    run("delete from ygsj where ID = 3");
    // Fills the page again without a click. The notice stays listed once its publisher's record is
    // gone, with an empty name.
    f.fillOverdueMessagePage(2);
    EXPECT_EQ("1|通知3||2026-12-01 08:00|未读", rows(f)[0]);
}

}  // namespace overduelists
