// A read the window waits on, on a real database file: the window stays painted, the wait sheet
// shows 取消 and stops the read; a lock held by another workstation is waited out with the window
// alive; a read inside a save still sees what the save wrote.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include <string>
#include <thread>

#include <sqlite3.h>

#include "common/dialogs/waitform.h"
#include "data/dbconnection.h"
#include "data/longread.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/forms/app.h"
#include "platform/forms/controls.h"
#include "platform/waitwindow.h"
#include "support/testsupport.h"

namespace longreadtest {

// Counts to a number no test waits for: only a stop ends it.
constexpr const char* kEndlessRead = "with recursive n(i) as (select 1 union all select i + 1 from n) select count(*) as C from n";

struct StandInMain : forms::Window {
    forms::StatusBar& status = add<forms::StatusBar>("状态条", 0, 500, 794, 22);
    forms::Button& other = add<forms::Button>("其它按钮", 10, 10, 80, 26);
    forms::EditBox& box = add<forms::EditBox>("编辑框", 10, 50, 200, 24);
    int otherClicks = 0;
    StandInMain() : forms::Window("MainForm", 800, 600, "主窗口")
    {
        status.setParts({100, 100, 100, -1});
        status.setPartText(3, "");
        other.on(forms::ev::Clicked, [this](const forms::Event&) { return ++otherClicks, 0; });
    }
};

class LongRead : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    StandInMain main;
    int ticks = 0;
    QTimer ticker;
    std::string typedMeanwhile = "-";

    void SetUp() override
    {
        platform::clearShownMessages();
        platform::setRunFolderForTesting(dir.gbkPath());
        sqlite3* db = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open(dir.file("kv_data.wdb").c_str(), &db));
        ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, "create table t (ID integer primary key, MC text); insert into t (MC) values ('一'), ('二')",
                                          nullptr, nullptr, nullptr));
        sqlite3_close(db);
        ASSERT_TRUE(dbConnection.open());
        main.setOuterRect(100, 50, 800, 600);
        main.load();
        setWaitWindowHost({[this]() -> forms::Window* { return main.loaded() ? &main : nullptr; },
                           [this] { return main.status.partText(3); },
                           [this](const std::string& t) { main.status.setPartText(3, t); }});
        installWaitWindow();
        // Something the window does by itself while the operator waits.
        QObject::connect(&ticker, &QTimer::timeout, [this] { ++ticks; });
        ticker.start(20);
    }
    void TearDown() override
    {
        ticker.stop();
        longread::setWatcher({});
        platform::setWaitWindowHandlers(nullptr, nullptr);
        setWaitWindowHost({});
        programDatabase.close();
        platform::clearShownMessages();
    }
    // Clicks 取消 on the sheet once it shows it, after the window has gone on for a while.
    void stopWhenOffered(QTimer& clicker, bool& offered, int afterTicks = 10)
    {
        QObject::connect(&clicker, &QTimer::timeout, [this, &offered, afterTicks, &clicker] {
            WaitForm* sheet = currentWaitForm();
            if (!sheet || !sheet->stop.visible() || ticks < afterTicks) return;
            offered = true;
            clicker.stop();
            // A click meant for the window under the sheet goes nowhere meanwhile; keys typed for it
            // wait for the read to end.
            QTest::mouseClick(main.other.widget(), Qt::LeftButton);
            QTest::keyClicks(main.box.widget(), QStringLiteral("138"));
            typedMeanwhile = main.box.text();
            QTest::mouseClick(sheet->stop.widget(), Qt::LeftButton);
        });
        clicker.start(30);
    }
};

TEST_F(LongRead, TheSheetsCancelStopsALongReadWithAShortWordAndTheWindowGoesOnMeanwhile)
{
    QTimer clicker;
    bool offered = false;
    stopWhenOffered(clicker, offered);
    const RecordList rows = dbConnection.query(kEndlessRead);
    EXPECT_TRUE(offered);
    EXPECT_GE(ticks, 10);
    EXPECT_EQ(0, rows.count());
    EXPECT_EQ(longread::kStoppedText, dbConnection.getLastError());
    // No box, no engine word: the sheet is gone and the status bar says it.
    EXPECT_TRUE(platform::shownMessages().empty());
    EXPECT_EQ(nullptr, currentWaitForm());
    EXPECT_EQ(0u, main.status.partText(3).find(kReadStoppedStatus));
    EXPECT_EQ(0, main.otherClicks);
    EXPECT_EQ("", typedMeanwhile);
    forms::pumpEvents();
    EXPECT_EQ("138", main.box.text()) << "the keys typed ahead, in order, once the read is over";
    // The next read runs as ever.
    EXPECT_EQ(2, dbConnection.query("select * from t").count());
    EXPECT_EQ("", dbConnection.getLastError());
}

TEST_F(LongRead, AStoppedReadStopsTheRestOfItsScopeAtOnceAndNoMore)
{
    QTimer clicker;
    bool offered = false;
    stopWhenOffered(clicker, offered);
    {
        const longread::Scope report;
        EXPECT_EQ(0, dbConnection.query(kEndlessRead).count());
        EXPECT_TRUE(longread::Scope::stopped());
        const int ticksAtStop = ticks;
        EXPECT_EQ(0, dbConnection.query("select * from t").count());
        EXPECT_EQ(longread::kStoppedText, dbConnection.getLastError());
        EXPECT_EQ(ticksAtStop, ticks);
    }
    EXPECT_TRUE(offered);
    EXPECT_FALSE(longread::Scope::stopped());
    EXPECT_EQ(2, dbConnection.query("select * from t").count());
}

// Another workstation holds the file for a second and a half: the list waits with the window
// painted and the sheet up, and reads once the lock is gone.
TEST_F(LongRead, ALockHeldElsewhereIsWaitedOutWithTheWindowAlive)
{
    sqlite3* other = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(dir.file("kv_data.wdb").c_str(), &other));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "begin exclusive; insert into t (MC) values ('三')", nullptr, nullptr, nullptr));
    bool sheetSeen = false;
    QTimer release;
    release.setSingleShot(true);
    QObject::connect(&release, &QTimer::timeout, [&] {
        sheetSeen = currentWaitForm() && currentWaitForm()->stop.visible();
        sqlite3_exec(other, "commit", nullptr, nullptr, nullptr);
    });
    release.start(1500);
    const RecordList rows = dbConnection.query("select * from t");
    sqlite3_close(other);
    EXPECT_EQ(3, rows.count());
    EXPECT_EQ("", dbConnection.getLastError());
    EXPECT_TRUE(sheetSeen);
    EXPECT_GE(ticks, 20);
    EXPECT_EQ(nullptr, currentWaitForm());
}

// A read outlasting its first try on the program's own connection starts over on the reader:
// the rows the try delivered are dropped, not answered twice.
TEST_F(LongRead, AReadHandedOverAfterItsFirstTryAnswersEachRowOnce)
{
    constexpr int kRows = 300000;
    const std::string counting = "with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(kRows) +
                                 ") select i from n";
    // Far shorter than counting that far takes on any machine.
    longread::FirstTry::setLengthForTesting(1);
    const RecordList rows = dbConnection.query(counting);
    EXPECT_EQ("", dbConnection.getLastError());
    ASSERT_EQ(kRows, rows.count());
    EXPECT_EQ("1", rows.at(1).get("i"));
    EXPECT_EQ(std::to_string(kRows), rows.at(kRows).get("i"));

    long long sum = 0, count = 0;
    std::thread::id lastRowThread;
    // Another statement: the first outlasted its try and would now go to the reader at once.
    EXPECT_TRUE(dbConnection.eachRow(
        counting + " order by i",
        [&](const std::vector<std::string_view>& values) {
            sum += std::stoll(std::string(values[0]));
            ++count;
            lastRowThread = std::this_thread::get_id();
        },
        [&] { sum = count = 0; }));
    EXPECT_EQ(kRows, count);
    EXPECT_EQ(static_cast<long long>(kRows) * (kRows + 1) / 2, sum);
    EXPECT_NE(std::this_thread::get_id(), lastRowThread) << "the read went on to the reader";

    // A statement that outlasted its try once skips it however long a try would now be.
    longread::FirstTry::setLengthForTesting(3600 * 1000);
    std::thread::id firstRowThread;
    EXPECT_TRUE(dbConnection.eachRow(
        counting,
        [&](const std::vector<std::string_view>&) {
            if (firstRowThread == std::thread::id()) firstRowThread = std::this_thread::get_id();
        },
        [&] { firstRowThread = std::thread::id(); }));
    longread::FirstTry::setLengthForTesting(longread::kFirstTryMs);
    EXPECT_NE(std::this_thread::get_id(), firstRowThread);
}

// A save reads what it has written before it commits: those reads stay on the program's own
// connection, which alone sees them.
TEST_F(LongRead, ReadsInsideASaveSeeItsOwnRows)
{
    WriteTransaction save;
    ASSERT_EQ("", save.error());
    dbConnection.execute("insert into t (MC) values ('三')");
    EXPECT_EQ(3, dbConnection.query("select * from t").count());
    EXPECT_EQ("", save.commit());
    EXPECT_EQ(3, dbConnection.query("select * from t").count());
}

// A statement the reading connection cannot run by itself (one that writes) runs as before.
TEST_F(LongRead, AWriteThroughTheQueryPathStillWrites)
{
    dbConnection.query("insert into t (MC) values ('四') returning ID");
    EXPECT_EQ("", dbConnection.getLastError());
    EXPECT_EQ(3, dbConnection.query("select * from t").count());
}

}  // namespace longreadtest
