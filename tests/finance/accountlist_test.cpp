// The account list with its balances, its adds, deletes, export and print, and the balance pass
// ended by a refill or a close while it runs; on copies of the new database.
#include "financefixture.h"

#include "data/documenttables.h"
#include "data/mastertables.h"
#include "finance/accountlistform.h"
#include "finance/balancepass.h"
#include "finance/subjectforms.h"
#include "support/gridinput.h"
#include "support/messageanswers.h"
#include "support/readhook.h"
#include "support/renderingcheck.h"

#include <QTableView>

#include <atomic>
#include <memory>
#include <thread>

namespace accountlist {

// Exercises the account list window against a fresh database, checking the grid against figures
// that sqlite3 sums on its own. Loading fills the rows at once, while a worker pass sums the
// balances account by account and queues each for the window thread, so a test must call
// waitForBalances before it reads column 3. The concurrency tests hold that pass through the
// shared hook BalancePass::beforeSum and then refill or close the list. Other tests script menu
// choices, dialogs and answers before the click that needs them. Grid row 0 is the header, and
// column 4 holds the account ID.
class AccountListTest : public FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        // Movements of two stores on the cash account, the bank account and the cash root; an
        // unaudited one (cg_sfkmx) and a posting (djfygl) that do not count.
        run("insert into kjkm (ID, BH, MC, XMBH, FXMBH, FX, PX, XS) values (284, '1001002', '旧保险柜', '284', '1', '借方', 2, '真')");
        // Account 2 gets 100.25 + 3.1 = 103.35 in store 1 and -40.5 in store 2, so 62.85 over
        // both. Account 4 moves only in store 2, which gives store 1 a 0.00 to show. The 9 on
        // account 284 makes it an account in use, which the delete test relies on.
        run("insert into sfkmx (ZHID, JE, MDID) values ('2', 100.25, '1'), ('2', -40.5, '2'), ('2', 3.1, '1'), "
            "('4', 56.7, '2'), ('1', 12, '1'), ('284', 9, '1')");
        run("insert into cg_sfkmx (DJID, JE, MDID) values ('9', 1000, '1')");
        run("insert into djfygl (ZHID, JE, MDID) values ('2', 1000, '1')");
    }
    void TearDown() override
    {
        // The hook outlives the test while its lambda holds references to that test's locals, so
        // it must be cleared before another test starts a pass.
        finance::BalancePass::beforeSum = nullptr;
        FinanceTest::TearDown();
    }
    // What sqlite3 sums for the account, with two decimals.
    std::string expectedBalance(const std::string& id, const std::string& store)
    {
        // An empty store sums over all stores, and an account without movements gives 0.00 rather
        // than an empty text. With a store given, only rows carrying that MDID count, so an
        // opening posted without a store is not in this figure.
        return sqliteTool("select printf('%.2f', ifnull(sum(JE), 0)) from sfkmx where ZHID = '" + id + "'" +
                          (store.empty() ? std::string() : " and MDID = '" + store + "'"));
    }
    static std::vector<std::string> column(const forms::EGrid& g, int c)
    {
        std::vector<std::string> out;
        // Starts at 1 to leave out the header row.
        for (int r = 1; r < g.rowCount(); ++r) out.push_back(g.cellText(r, c));
        return out;
    }
    // Looks up each expected figure by the ID in the row itself, so a balance written to the wrong
    // row fails whatever the order of the list.
    void expectBalancesOfTheirAccounts(const AccountListForm& f, const std::string& store)
    {
        for (int r = 1; r < f.grid.rowCount(); ++r)
            EXPECT_EQ(expectedBalance(f.grid.cellText(r, 4), store), f.grid.cellText(r, 3)) << "account " << f.grid.cellText(r, 4);
    }
    // Spins without pumping events on purpose: balances the worker has queued stay undelivered
    // until the test pumps them itself. It returns only once the hook has set the flag.
    static void waitFor(const std::atomic<bool>& flag)
    {
        while (!flag.load()) std::this_thread::yield();
    }
};

TEST_F(AccountListTest, ListsByCodeWithChildMarksAndTheBalanceOfTheOperatorsStore)
{
    // The empty store stands for the whole company. Row 2 then shows 62.85, and 103.35 for store
    // 1.
    for (const std::string store : {"", "1"}) {
        currentStoreId = store;
        AccountListForm f;
        f.load();
        f.waitForBalances();
        EXPECT_EQ((std::vector<std::string>{"1001", "1001001", "1002", "1002001"}), column(f.grid, 0)) << store;
        EXPECT_EQ((std::vector<std::string>{"库存现金", "  |_ 现金", "银行存款", "  |_ 基本存款户"}), column(f.grid, 1));
        EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "4"}), column(f.grid, 4));
        expectBalancesOfTheirAccounts(f, store);
        EXPECT_EQ(store.empty() ? "62.85" : "103.35", f.grid.cellText(2, 3));
        EXPECT_EQ(store.empty() ? "56.70" : "0.00", f.grid.cellText(4, 3));
        // Ticking the box refills the list with account 284 (XS 真) in its code order, which starts
        // a new pass, hence the second wait. Row 3 is now 1001002, and the later accounts move
        // down by one.
        clickButton(f.retiredBox);
        f.waitForBalances();
        EXPECT_EQ((std::vector<std::string>{"1001", "1001001", "1001002", "1002", "1002001"}), column(f.grid, 0));
        EXPECT_EQ("  |_ 旧保险柜", f.grid.cellText(3, 1));
        expectBalancesOfTheirAccounts(f, store);
        f.close();
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(AccountListTest, AnAccountsOpeningAmountCountsInEveryStore)
{
    // Opened at 300 by an operator of no store; store 1 took in 100.25 + 3.1, store 2 paid 40.5.
    RecordRow opening;
    // The empty MDID is what makes the opening belong to no store.
    for (const auto& [name, value] : {std::pair<const char*, const char*>{"ZHID", "2"}, {"SL", "300"}, {"RQ", "2026-12-14"}, {"MDID", ""}})
        opening.set(name, value);
    ASSERT_EQ("", masterTables.postOpeningBalance(opening));
    const std::string db = dir.file("kv_data.wdb");
    ASSERT_EQ("300.0|", testsupport::sqlite3Says(db, "select JE, ifnull(MDID, '') from sfkmx where KID = '25' and ZHID = '2'"));
    // Worked out by hand, since expectedBalance would miss the opening for a single store: 300 +
    // 62.85 = 362.85 in all, 300 + 103.35 = 403.35 for store 1 and 300 - 40.5 = 259.50 for store
    // 2.
    const std::pair<const char*, const char*> cases[] = {{"", "362.85"}, {"1", "403.35"}, {"2", "259.50"}};
    for (const auto& [store, shown] : cases) {
        currentStoreId = store;
        AccountListForm f;
        f.load();
        f.waitForBalances();
        EXPECT_EQ(shown, f.grid.cellText(2, 3)) << store;
        if (std::string(store) == "2") {
            EXPECT_TRUE(f.savePng(renderingPath("accounts-opening-in-store-2")));
        }
        f.close();
    }
    // Each store's figure is the opening and its own movements; the company's the opening and all.
    EXPECT_EQ("362.85", testsupport::sqlite3Says(db, "select printf('%.2f', 300 + (select sum(JE) from sfkmx where ZHID = '2' and MDID = '1') + "
                                                     "(select sum(JE) from sfkmx where ZHID = '2' and MDID = '2'))"));
}

TEST_F(AccountListTest, CashAndBankAddUnderTheirRootAndTheListShowsTheNewAccount)
{
    AccountListForm f;
    f.load();
    // The proposed segment follows the highest child code, listed or not: 1001002 belongs to the
    // hidden account 284, so cash gets 003, while bank has only 1002001 and gets 002.
    for (const auto& [item, code] : {std::pair{"现金", "1001|003"}, std::pair{"银行", "1002|002"}}) {
        // The menu choice and the dialog step must both be queued before the click, because the
        // click runs the menu and the modal editor to their end.
        platform::scriptedMenuChoices().push_back(item);
        whenModal([code = std::string(code), name = std::string(item) + "新户"](forms::Window& w) {
            auto& e = dynamic_cast<SubjectEditForm&>(w);
            EXPECT_EQ(code, e.codeBox.text() + "|" + e.segmentBox.text());
            typeInto(e.nameBox, name);
            clickButton(e.saveButton);
        });
        clickTool(f.toolbar, "新增");
    }
    f.waitForBalances();
    // FXMBH holds the parent's ID: 1 for the cash root and 3 for the bank root.
    EXPECT_EQ("1001003|1\n1002002|3", sqliteTool("select BH, FXMBH from kjkm where MC like '%新户' order by BH"));
    EXPECT_EQ((std::vector<std::string>{"1001", "1001001", "1001003", "1002", "1002001", "1002002"}), column(f.grid, 0));
    EXPECT_EQ("0.00", f.grid.cellText(3, 3));
    // A double-click opens the editor on that account.
    whenModal([](forms::Window& w) {
        auto& e = dynamic_cast<SubjectEditForm&>(w);
        EXPECT_EQ("1002001", e.codeBox.text());
        clickButton(e.cancelButton);
    });
    // With the two new accounts listed, row 5 is 1002001.
    testsupport::doubleClickCell(f.grid, 5, 0);
    forms::pumpEvents();
    EXPECT_EQ("SubjectEditForm", platform::shownModals().back().form);
    // An empty queue proves that every scripted dialog step ran; a step whose window never opened
    // would still be here.
    EXPECT_TRUE(platform::scriptedModalSteps().empty());
    f.close();
}

TEST_F(AccountListTest, DeleteLeavesFixedAccountsAloneRefusesUsedOnesAndRemovesAFreeOneAfterYes)
{
    // Account 285 has no movements and is not retired, so nothing but the question stands between
    // it and deletion.
    run("insert into kjkm (ID, BH, MC, XMBH, FXMBH, FX, PX, XS) values (285, '1002002', '空户', '285', '3', '借方', 2, '假')");
    AccountListForm f;
    f.load();
    clickButton(f.retiredBox);
    f.waitForBalances();
    // Finds the row afresh on each call, since a refill may move it. 0, the header row, means the
    // account is not listed.
    auto rowOf = [&f](const std::string& id) {
        for (int r = 1; r < f.grid.rowCount(); ++r)
            if (f.grid.cellText(r, 4) == id) return r;
        return 0;
    };
    // The fixed cash account: the click neither asks nor refuses, and the record stays.
    f.grid.setFocusCell(rowOf("2"), 0);
    clickTool(f.toolbar, "删除");
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ("1", sqliteTool("select count(*) from kjkm where ID = 2"));
    f.grid.setFocusCell(rowOf("284"), 0);
    clickTool(f.toolbar, "删除");
    EXPECT_EQ(std::vector<std::string>{"此记录还有相关数据，不能删除或设置期初！"}, messages());
    EXPECT_EQ("1", sqliteTool("select count(*) from kjkm where ID = 284"));
    f.grid.setFocusCell(rowOf("285"), 0);
    answer("否");  // 否
    clickTool(f.toolbar, "删除");
    EXPECT_EQ("是否确认删除数据？（空户）", messages().back());
    EXPECT_EQ("1", sqliteTool("select count(*) from kjkm where ID = 285"));
    answer("是");  // 是
    clickTool(f.toolbar, "删除");
    f.waitForBalances();
    EXPECT_EQ("0", sqliteTool("select count(*) from kjkm where ID = 285"));
    EXPECT_EQ(0, rowOf("285"));
    // One refusal for 284 and two questions for 285; the successful delete adds no box of its own.
    EXPECT_EQ(3u, messages().size());
    f.close();
}

// Each case changes the database while the confirmation is on screen, so what was read before the
// question no longer holds. A new name or code, or a deletion, is reported under the old name 空户,
// and a new movement gives the refusal for used accounts. A change to BZ alone does not stop the
// delete, so there the question itself is the last box.
TEST_F(AccountListTest, AnAccountChangedOrDeletedElsewhereWhileItsDeleteIsAskedStaysAsTheOtherLeftItAndIsNamed)
{
    struct Case {
        const char* elsewhere;
        const char* message;  // the last box
        const char* stored;   // BH|MC in the file afterwards, "" when gone
        const char* listed;   // its name in the list afterwards, "" when not listed
    };
    const char* const changed = "帐户【空户】已被其他工作站修改，本次没有写入任何数据。";
    const Case cases[] = {
        {"update kjkm set MC = '备用户' where ID = 285", changed, "1002002|备用户", "  |_ 备用户"},
        {"update kjkm set BH = '1002009' where ID = 285", changed, "1002009|空户", "  |_ 空户"},
        {"delete from kjkm where ID = 285", "帐户【空户】已被其他工作站删除，本次没有写入任何数据。", "", ""},
        {"insert into sfkmx (ZHID, JE, MDID) values ('285', 5, '1')", "此记录还有相关数据，不能删除或设置期初！", "1002002|空户",
         "  |_ 空户"},
        {"update kjkm set BZ = '备注' where ID = 285", "是否确认删除数据？（空户）", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elsewhere);
        // Every case starts from the same unused account, because the one before may have renamed
        // it, removed it or given it a movement.
        run("delete from kjkm where ID = 285");
        run("delete from sfkmx where ZHID = '285'");
        run("insert into kjkm (ID, BH, MC, XMBH, FXMBH, FX, PX, XS) values (285, '1002002', '空户', '285', '3', '借方', 2, '假')");
        // Without this, messages().back() could be a box left by the case before.
        platform::clearShownMessages();
        AccountListForm f;
        f.load();
        f.waitForBalances();
        auto rowOf = [&f] {
            for (int r = 1; r < f.grid.rowCount(); ++r)
                if (f.grid.cellText(r, 4) == "285") return r;
            return 0;
        };
        ASSERT_GT(rowOf(), 0);
        f.grid.setFocusCell(rowOf(), 0);
        {
            // The write is tied to the question, so it lands between the list's first look at the
            // account and its delete.
            testsupport::WriteWhileAsked elsewhere([&] { writeElsewhere(c.elsewhere); });
            clickTool(f.toolbar, "删除");
            EXPECT_TRUE(elsewhere.asked());
        }
        f.waitForBalances();
        EXPECT_EQ(c.message, messages().back());
        EXPECT_EQ(c.stored, sqliteTool("select BH || '|' || MC from kjkm where ID = 285"));
        EXPECT_EQ(c.listed, rowOf() > 0 ? f.grid.cellText(rowOf(), 1) : std::string());
        f.close();
    }
}

TEST_F(AccountListTest, ARefillEndsTheRunningPassAndOnlyTheNewPassWritesMatchedByAccount)
{
    // Declared before the form so that they outlive it: the worker reads them through the hook's
    // references.
    std::atomic<bool> reached{false}, release{false};
    std::atomic<int> phase{0};
    // In phase 0 the first pass stops at account 2 until it is ended, and only then moves to phase
    // 1, where the new pass is held at account 1. Had the new pass reached account 1 while the
    // phase was still 0, it would not be held and the check for empty cells could fail.
    finance::BalancePass::beforeSum = [&](const std::string& id, const std::function<bool()>& ended) {
        if (phase == 0 && id == "2") {
            reached = true;
            while (!ended()) std::this_thread::yield();
            phase = 1;
        } else if (phase == 1 && id == "1") {
            while (!release && !ended()) std::this_thread::yield();
        }
    };
    AccountListForm f;
    f.load();
    // The first pass has summed the cash root and waits on the cash account; its balance of the
    // root is queued, not yet shown.
    waitFor(reached);
    // Raises the root from 12 to 1012, so a late balance from the first pass would be recognisable
    // as 12.00.
    run("insert into sfkmx (ZHID, JE, MDID) values ('1', 1000, '1')");
    clickButton(f.retiredBox);
    forms::pumpEvents();
    // The ended pass's balance is dropped; the new pass has not summed anything yet.
    EXPECT_EQ(std::vector<std::string>(5, ""), column(f.grid, 3));
    // Must come before waitForBalances, since the new pass is held until then.
    release = true;
    f.waitForBalances();
    EXPECT_EQ("1012.00", f.grid.cellText(1, 3));
    expectBalancesOfTheirAccounts(f, "");
    f.close();
}

TEST_F(AccountListTest, ClosingWaitsForThePassAndNothingReachesTheListAfterwards)
{
    std::atomic<bool> reached{false};
    std::atomic<bool> summedAfterEnd{false};
    finance::BalancePass::beforeSum = [&](const std::string& id, const std::function<bool()>& ended) {
        // A call made when the pass has already ended means the worker went on to another account
        // instead of stopping.
        if (ended()) summedAfterEnd = true;
        if (id != "2") return;
        reached = true;
        while (!ended()) std::this_thread::yield();
    };
    // Held by pointer so that the test can destroy the form and then pump once more, which shows
    // that no queued event still reaches for it.
    auto f = std::make_unique<AccountListForm>();
    f->load();
    waitFor(reached);
    f->close();
    // The worker has ended with the close: the root's balance it queued goes nowhere.
    forms::pumpEvents();
    EXPECT_EQ(std::vector<std::string>(4, ""), column(f->grid, 3));
    EXPECT_FALSE(summedAfterEnd.load());
    f.reset();
    forms::pumpEvents();
    EXPECT_TRUE(messages().empty());
}

TEST_F(AccountListTest, AFailedSumShowsNoBoxAndLeavesOnlyItsRowEmpty)
{
    testsupport::ReadHook hook;
    // Only one read fails. The pass begins with the cash root, so row 1 stays empty and row 2
    // still gets its sum, showing that the pass goes on after a failure.
    hook.failNextReadOf("sfkmx");
    AccountListForm f;
    f.load();
    f.waitForBalances();
    hook.remove();
    EXPECT_EQ("", f.grid.cellText(1, 3));
    EXPECT_EQ(expectedBalance("2", ""), f.grid.cellText(2, 3));
    EXPECT_TRUE(messages().empty());
    f.close();
}

TEST_F(AccountListTest, ExportIsReadBackAndPrintOpensTheGridPrintWindow)
{
    AccountListForm f;
    f.load();
    f.waitForBalances();
    platform::scriptedFileChoices().push_back(dir.gbkPath() + "\\accounts.xlsx");
    clickTool(f.toolbar, "导出");
    const std::vector<testsupport::ReadSheet> book = testsupport::readWorkbookIndependently(dir.file("accounts.xlsx"));
    ASSERT_EQ(1u, book.size());
    // The header and four accounts. Sheet row 0 is the header, so sheet and grid rows have the
    // same numbers and rows[2] is the cash account.
    ASSERT_GE(book[0].rows.size(), 5u);
    EXPECT_EQ("编号", book[0].rows[0][0].text);
    EXPECT_EQ("1001001", book[0].rows[2][0].text);
    EXPECT_EQ("  |_ 现金", book[0].rows[2][1].text);
    // 初始金额 is hidden (width 0) and not exported: 余额 follows the name.
    ASSERT_EQ(3u, book[0].rows[2].size());
    EXPECT_NE(std::string::npos, book[0].rows[2][2].text.find("62.85")) << book[0].rows[2][2].text;

    forms::EGrid* printed = nullptr;
    // Puts a bare window in place of the print window and notes gridToPrint as it is created, so
    // the test can compare the very grid handed over.
    registerWindow("GridPrintForm", [&printed](const WindowRequest&) {
        printed = gridToPrint;
        return std::make_unique<forms::Window>("GridPrintForm", 100, 100);
    });
    clickTool(f.toolbar, "打印");
    EXPECT_EQ(&f.grid, printed);
    EXPECT_EQ("GridPrintForm", platform::shownModals().back().form);
    f.close();
}

TEST_F(AccountListTest, RenderingShowsTheAccountsWithTheirBalances)
{
    AccountListForm f;
    f.load();
    f.waitForBalances();
    ASSERT_TRUE(f.savePng(renderingPath("account_list")));
    const QImage shown = testsupport::readRendering(renderingPath("account_list"));
    ASSERT_FALSE(shown.isNull());
    EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(f.widget(), f.grid.widget())), 300);
    // The balance of the cash account is drawn in its cell.
    QTableView* view = testsupport::gridView(f.grid);
    // The view's model does not count the header, so its row 1 is grid row 2, the cash account.
    const QRect cell = view->visualRect(view->model()->index(1, 3));
    // The cell's rectangle is relative to the viewport and must be mapped to the window, because
    // the picture was taken of the whole window.
    const QRect inWindow(view->viewport()->mapTo(f.widget(), cell.topLeft()), cell.size());
    EXPECT_EQ("62.85", f.grid.cellText(2, 3));
    EXPECT_GT(testsupport::darkPixels(shown, inWindow), 15);
    EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(f.widget(), f.retiredBox.widget())), 20);
    f.close();
}

// The worker's sum shares the connection with the window thread: it must leave the window's last
// error as it was and show nothing, whatever it meets.
TEST_F(AccountListTest, TheSumLeavesTheLastErrorAloneAndAnswersItsOwnFailure)
{
    // Fails on purpose, to leave an error on the connection that the sums below must not replace.
    dbConnection.execute("update nosuchtable set A = 1 where B = 2");
    const std::string windowError = dbConnection.getLastError();
    ASSERT_FALSE(windowError.empty());
    std::string failure;
    EXPECT_DOUBLE_EQ(62.85, documentTables.sumAccountMovements("2", "", failure));
    EXPECT_EQ("", failure);
    EXPECT_DOUBLE_EQ(103.35, documentTables.sumAccountMovements("2", "1", failure));
    // The quotes are matched as part of the ID, which no account has, so the sum is 0. Read as a
    // condition, the text would match other accounts' rows.
    EXPECT_DOUBLE_EQ(0, documentTables.sumAccountMovements("2' or '1'='1", "", failure));
    EXPECT_DOUBLE_EQ(0, documentTables.sumAccountMovements("999", "0", failure));
    EXPECT_EQ(windowError, dbConnection.getLastError());
    // With the table gone the sum has to fail: it answers 0 and names the table in failure, and no
    // message box appears.
    run("alter table sfkmx rename to sfkmx_gone");
    EXPECT_DOUBLE_EQ(0, documentTables.sumAccountMovements("2", "", failure));
    EXPECT_NE(std::string::npos, failure.find("sfkmx")) << failure;
    EXPECT_TRUE(messages().empty());
}

}  // namespace accountlist
