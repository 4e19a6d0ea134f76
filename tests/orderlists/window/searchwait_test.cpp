// The repair list's search never leaves the operator with a window that does not answer: after
// another program changed many orders it lists what reading every order lists while the event loop
// keeps turning, and 取消 ends a search that waits for another workstation's lock at once.
#include "orderlists/window/orderlistfixture.h"

#include "support/datebox.h"
#include "support/indexkeys.h"
#include "support/owntime.h"
#include "support/typedduringread.h"
#include "common/dialogs/waitform.h"
#include "data/longread.h"
#include "data/searchindex.h"
#include "platform/waitwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest/QTest>
#include <sqlite3.h>

#include <algorithm>

namespace searchwaittest {

class SearchWait : public OrderListTest {
protected:
    void SetUp() override
    {
        OrderListTest::SetUp();
        installWaitWindow();
        // The search header: the phone field only.
        run("insert into sysinfo (BH, MC, SZ) values ('rp_search_setting', '', '{\"H\":{\"GDDH\":{\"c\":\"电话\",\"w\":80}}}')");
    }
    void TearDown() override
    {
        searchindex::waitForBackgroundCatchUp();
        longread::setWatcher({});
        platform::setWaitWindowHandlers(nullptr, nullptr);
        platform::setWaitProgressHandler(nullptr);
        OrderListTest::TearDown();
    }
    WorkOrderListForm& searchingPhone(const std::string& fragment)
    {
        WorkOrderListForm& f = repairList();
        repairOrderList.searchColumns().setFieldText(1, fragment);
        return f;
    }
};

// 50,000 orders another program gave long phone numbers and names after the index had them: the
// first search after it turns the event loop on at least every 0.2 s and lists what the LIKE alone
// lists; the index catches up beside it.
TEST_F(SearchWait, ASearchAfterFiftyThousandOutsideChangesKeepsTheWindowAnsweringAndListsWhatTheLikeLists)
{
    writeElsewhere("with recursive n(i) as (select 1001 union all select i + 1 from n where i < 51000) "
                   "insert into wxsj (ID, KID, BH, RQ, MDID, ZH, HHZT) select i, '1', 'P' || i, '2024-03-04 09:00', '2', '', '待修' from n");
    searchindex::catchUp();
    ASSERT_EQ("0", sqliteTool("select count(*) from wxsj_substrings_changed"));
    writeElsewhere("update wxsj set GDDH = '0571-' || (88000000 + ID) || '-' || (10000000 + ID) || '-' || (20000000 + ID), "
                   "YDDH = '1' || (3800000000 + ID) || '-' || (30000000 + ID) || '-' || (40000000 + ID), "
                   "KHXM = '新客户' || ID || '号张王李赵钱孙周吴郑' where ID > 1000");
    ASSERT_EQ("50000", sqliteTool("select count(*) from wxsj_substrings_changed"));

    WorkOrderListForm& f = searchingPhone("88025000");
    // On the window thread's own clock: a machine busy with other work stretches no gap.
    std::vector<qint64> ticks;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { ticks.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(testsupport::ownTimeNow()).count()); });
    ticker.start(10);
    forms::pumpEventsFor(60);
    clickSearch(f);
    forms::pumpEventsFor(60);
    ticker.stop();
    ASSERT_GE(ticks.size(), 2u);
    qint64 longest = 0;
    for (std::size_t i = 1; i < ticks.size(); ++i) longest = std::max(longest, ticks[i] - ticks[i - 1]);
    RecordProperty("longest_gap_ms", static_cast<int>(longest));
    // The window turns every few hundredths of a second, while a search that keyed the noted orders
    // on the window thread held it for seconds.
    EXPECT_LT(longest, 1000) << "ms without the event loop";
    EXPECT_EQ((std::vector<std::string>{"25000"}), listed(f.高级表格1));

    // The LIKE alone, and again once the index has caught up: the same.
    searchindex::setAvailableForTesting(false);
    clickSearch(f);
    EXPECT_EQ((std::vector<std::string>{"25000"}), listed(f.高级表格1));
    searchindex::setAvailableForTesting(true);
    searchindex::waitForBackgroundCatchUp();
    EXPECT_EQ("0", sqliteTool("select count(*) from wxsj_substrings_changed"));
    EXPECT_EQ("1", sqliteTool(testsupport::keyHeldSql('G', "880250", "25000")));
    clickSearch(f);
    EXPECT_EQ((std::vector<std::string>{"25000"}), listed(f.高级表格1));
}

// Another workstation holds the file for longer than the program waits: 取消 on the sheet ends the
// search within a second, whichever of its statements was waiting.
TEST_F(SearchWait, StoppingASearchThatWaitsForAnotherWorkstationsLockEndsItAtOnce)
{
    WorkOrderListForm& f = searchingPhone("0571-1");
    sqlite3* other = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(dir.file("kv_data.wdb").c_str(), &other));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr));
    // On the window thread's own clock, as above.
    const auto began = testsupport::ownTimeNow();
    const auto elapsed = [&began] {
        return static_cast<qint64>(std::chrono::duration_cast<std::chrono::milliseconds>(testsupport::ownTimeNow() - began).count());
    };
    qint64 stoppedAt = -1;
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        WaitForm* sheet = currentWaitForm();
        if (!sheet || !sheet->stop.visible() || elapsed() < 1000) return;
        clicker.stop();
        stoppedAt = elapsed();
        QTest::mouseClick(sheet->stop.widget(), Qt::LeftButton);
    });
    clicker.start(20);
    testsupport::click(f.超级按钮_搜索.widget());
    const qint64 endedAt = elapsed();
    sqlite3_exec(other, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_GE(stoppedAt, 0) << "the sheet offered 取消";
    // The sheet says 已取消 for 0.6 s before it goes; the rest is room for a busy machine, while a
    // search that could not be stopped would wait as long as the other workstation holds the file.
    EXPECT_LT(endedAt - stoppedAt, 3000);
    EXPECT_EQ(1, f.高级表格1.rowCount());
    forms::pumpEvents();
    clickSearch(f);
    EXPECT_EQ((std::vector<std::string>{"1"}), listed(f.高级表格1));
}

// 地址 searched by Enter; while the list counts its orders (its rows already shown) the operator
// clicks 电话1 and types a number: the keys go into 电话1, in the order typed, and 地址 keeps what
// was typed into it.
TEST_F(SearchWait, KeysTypedAfterAClickDuringTheCountGoIntoTheClickedFieldInOrder)
{
    run("update sysinfo set SZ = '{\"H\":{\"LXDZ\":{\"c\":\"地址\",\"w\":100},\"GDDH\":{\"c\":\"电话1\",\"w\":100}}}' "
        "where BH = 'rp_search_setting'");
    // More orders than a page: the page is shown first, then counted.
    listPageSize = 2;
    WorkOrderListForm& f = repairList();
    FieldPanel& header = repairOrderList.searchColumns();
    const auto fieldPoint = [&](const std::string& key) {
        const std::vector<std::string> box = platform::splitGbkText(header.fields()[static_cast<std::size_t>(header.findField(key) - 1)].box, ',');
        return QPoint(std::stoi(box[0]) + 12, std::stoi(box[1]) + 6);
    };
    testsupport::click(header.canvas()->widget(), fieldPoint("LXDZ"));
    forms::pumpEvents();
    ASSERT_EQ("LXDZ", header.getCurrentFieldKey());
    testsupport::typeKeys(QApplication::focusWidget(), "路");
    bool rowsShown = false;
    const bool acted = testsupport::actDuringRead(
        dir.file("kv_data.wdb"), "wxsj", 1, [&] { testsupport::key(QApplication::focusWidget(), Qt::Key_Return); },
        [&] {
            rowsShown = f.高级表格1.rowCount() > 1;
            testsupport::click(header.canvas()->widget(), fieldPoint("GDDH"));
            testsupport::typeKeys(QApplication::focusWidget(), "13800138");
        });
    ASSERT_TRUE(acted) << "the count waited for the other workstation";
    EXPECT_TRUE(rowsShown) << "the page was shown before its count";
    forms::pumpEventsFor(100);
    EXPECT_EQ("GDDH", header.getCurrentFieldKey());
    EXPECT_EQ("13800138", header.editor()->text());
    EXPECT_EQ("路", header.getFieldText(header.findField("LXDZ")));
    // Enter searches what the operator typed where he typed it.
    testsupport::key(QApplication::focusWidget(), Qt::Key_Return);
    forms::pumpEvents();
    EXPECT_EQ("13800138", header.getFieldText(header.findField("GDDH")));
    EXPECT_EQ("路", header.getFieldText(header.findField("LXDZ")));
}

}  // namespace searchwaittest
