// The daily income and expense document: its look, subject picking by the kind's side, the grid
// keys, the partner picker and settle-now choices, draft and audited saves of both kinds read back
// with sqlite3, the refusals, browsing, the habit, cancelling the audit, printing.
#include "moneydocfixture.h"

#include "common/dates.h"
#include "finance/incomeexpense.h"
#include "data/documenttables.h"
#include "finance/incomeexpenseform.h"
#include "platform/ini.h"
#include "support/heldclock.h"
#include "support/renderingcheck.h"

#include <functional>
#include <memory>

namespace incomeexpensetest {

using moneydoctest::MoneyDocTest;

// Every test here works the same way: a window is opened for a kind ("7" income, "21" expense),
// filled through its own controls, saved, and then compared with what sqlite reads from the
// tables. The helpers below keep that path in one place, so a change to how the form is opened or
// filled needs to be made only here.
class IncomeExpenseTest : public MoneyDocTest {
protected:
    // A month's last minute: the date shown and the dates stored are read from one clock.
    testsupport::HeldClock clock{platform::makeDateTime(2026, 10, 31, 23, 59, 40)};
    std::unique_ptr<IncomeExpenseForm> open(const std::string& kind, const std::string& id = std::string())
    {
        // Kind and document ID reach the form through these two globals, so both must be set
        // before the form is built and loaded. An empty ID opens a new document. Setting the ID
        // each time also stops one left over from an earlier window from being opened again.
        incomeExpenseKindId = kind;
        incomeExpenseDocumentId = id;
        auto f = std::make_unique<IncomeExpenseForm>();
        f->load();
        f->widget()->show();
        // Events queued by loading and showing run here, so callers see the window settled. The
        // caller owns the window through the returned pointer.
        forms::pumpEvents();
        return f;
    }
    // Partner, handler, the lines (subject, amount) and, when given, the account and settle-now amount.
    void fill(IncomeExpenseForm& f, int partner, const std::vector<std::pair<std::string, std::string>>& lines,
              const std::string& settleNow = std::string(), int account = 2)
    {
        choose(f.往来单位组合框, partner);
        choose(f.经手人组合框, 7);
        // Row 0 holds the column titles, so the lines start at row 1.
        int r = 1;
        for (const auto& [subject, amount] : lines) {
            // The subject must go in before the next line is filled: picking in the last row
            // appends an empty one, and that row takes the next pair.
            pickInGrid(f.高级表格1, r, subject);
            typeIntoCell(f.高级表格1, r, 3, amount);
            ++r;
        }
        // Without a settle-now amount the account is left unchosen too. The draft test relies on
        // this when it expects -1 as the stored account.
        if (!settleNow.empty()) {
            choose(f.帐户组合框, account);
            typeInto(f.本次结算编辑框, settleNow);
        }
        forms::pumpEvents();
    }
    // Saves the new document audited (or as a draft) and answers its stored ID.
    std::string saveNew(IncomeExpenseForm& f, int draft)
    {
        // The highest ID is taken before the save, 0 for an empty table, so that the query
        // afterwards answers just the row this save added. If nothing was stored, the answer is
        // empty.
        const std::string before = sqliteTool("select ifnull(max(ID),0) from wxsj");
        EXPECT_EQ(1, f.saveIncomeExpenseDocument(draft));
        // The save leaves its notice showing, and the window refuses to close while it is visible.
        // Hiding it here lets the test close the window afterwards.
        f.透明标签_关闭.setVisible(false);
        return sqliteTool("select ID from wxsj where ID > " + before);
    }
    // Compares the partner's stored balance with the postings behind it: YE minus the sum on 19
    // plus the sum on 101, which is 0.0 when they agree. An income remainder of 30 gives 30 - 30 +
    // 0, an expense remainder of 30 gives -30 - 0 + 30.
    std::string balanceAgainstPostings(const std::string& partner)
    {
        return sqliteTool("select (select YE from khsj where ID=" + partner +
                          ") - (select ifnull(sum(JE),0) from djfygl where DWID='" + partner +
                          "' and ZHID='19') + (select ifnull(sum(JE),0) from djfygl where DWID='" + partner + "' and ZHID='101')");
    }
};

// ---- without the window ----

TEST(IncomeExpenseRules, RowChecksNameTheRow)
{
    using incomeexpense::Row;
    // The fields are name, amount, remark and subject ID. The second row has an amount but no name
    // and no subject ID, and it still passes: a line without a subject ID is not held to having a
    // name.
    EXPECT_EQ("", incomeexpense::checkRows({{"其他收入", "10", "", "221"}, {"", "30", "", ""}, {"", "", "", ""}}));
    // With a subject ID present the same blank name is refused, and the message counts rows from
    // 1.
    EXPECT_EQ("第2行：收支名称不能为空，收支失败", incomeexpense::checkRows({{"其他收入", "10", "", "221"}, {"", "5", "", "221"}}));
    EXPECT_EQ("第1行：金额不能为空，收支失败", incomeexpense::checkRows({{"其他收入", "", "", "221"}}));
    // The second amount ends in the letter O, not a zero. This row has no subject ID, yet its
    // amount is still checked, unlike in checkRows.
    std::vector<Row> rows = {{"其他收入", "1", "", "221"}, {"", "1O", "", ""}};
    EXPECT_EQ("第2行 金额：不是数字", incomeexpense::checkAmounts(rows));
    // The check also rewrites the amounts in place: outer blanks and the thousands comma go, so "
    // 1.5 " becomes 1.5 and "-1,000" becomes -1000. Blank amounts and negative ones pass here.
    rows = {{"其他收入", " 1.5 ", "", "221"}, {"", "", "", ""}, {"", "-1,000", "", ""}};
    EXPECT_EQ("", incomeexpense::checkAmounts(rows));
    EXPECT_EQ("1.5|-1000", rows[0].amount + "|" + rows[2].amount);
    // Three decimals are refused, not rounded.
    rows = {{"其他收入", "80.125", "", "221"}};
    EXPECT_EQ("第1行 金额：最多2位小数", incomeexpense::checkAmounts(rows));
    std::string settleNow = "五十";
    EXPECT_EQ("结算金额：不是数字", incomeexpense::checkSettleNow(settleNow));
    // A negative settle-now is refused, though a negative line amount is accepted above.
    settleNow = "-3";
    EXPECT_EQ("结算金额：不能为负数", incomeexpense::checkSettleNow(settleNow));
    // As with the line amounts, the accepted text is trimmed in the caller's string.
    settleNow = " 50.5 ";
    EXPECT_EQ("", incomeexpense::checkSettleNow(settleNow));
    EXPECT_EQ("50.5", settleNow);
    // The sum passes over blank and unreadable texts: 10 + 2.5 + nothing + nothing gives 12.50. No
    // rows at all give 0.00.
    EXPECT_EQ("12.50", incomeexpense::amountText(incomeexpense::sumOf({"10", "2.5", "", "x"})));
    EXPECT_EQ("0.00", incomeexpense::amountText(incomeexpense::sumOf({})));
}

// ---- the look, picking and the grid ----

TEST_F(IncomeExpenseTest, ANewDocumentShowsItsKindEmptyAndOffersPartnersOfTheKind)
{
    auto f = open("21");
    EXPECT_EQ("[自动]", f->单号编辑框.text());
    EXPECT_EQ(formatDate(getCurrentDateTime(), 0), formatDate(f->日期框.value(), 0));
    // Index -1 means nothing is chosen. Partner, handler and account have no default, so a user
    // can't save with one they never picked.
    EXPECT_EQ(-1, f->往来单位组合框.currentIndex());
    EXPECT_EQ(-1, f->经手人组合框.currentIndex());
    EXPECT_EQ(-1, f->帐户组合框.currentIndex());
    EXPECT_EQ("0", f->本次结算编辑框.text());
    EXPECT_EQ("0.00", f->应付金额编辑框.text());
    EXPECT_EQ(2, f->高级表格1.rowCount());
    EXPECT_EQ((std::vector<std::string>{"No", "编号", "收支名称", "金额", "备注", "ID"}), row(f->高级表格1, 0));
    // The ID column has no width but still carries the subject ID, which is how a line remembers
    // its subject apart from the name shown.
    EXPECT_EQ(0, f->高级表格1.columnWidth(5));
    // The name can't be typed, only brought in by the picker, so that name and hidden ID stay
    // together. The amount is open for typing.
    EXPECT_TRUE(f->高级表格1.cellReadOnly(1, 2));
    EXPECT_FALSE(f->高级表格1.cellReadOnly(1, 3));
    EXPECT_FALSE(f->图片框1.visible());
    // A new document names the operator who makes it.
    EXPECT_EQ("日常支出单   制单：管理员", f->caption());
    // Partners whose type is the kind's name, not retired.
    std::vector<int> partners;
    // Entries of the list whose data is not a positive ID are left out of the comparison.
    for (int id : dataOf(f->往来单位组合框))
        if (id > 0) partners.push_back(id);
    EXPECT_EQ((std::vector<int>{12}), partners);
    f->close();
}

TEST_F(IncomeExpenseTest, SubjectsArePickedBelowTheRootOfTheKindsSide)
{
    auto f = open("7");
    pickInGrid(f->高级表格1, 1, "221");
    // The picker was opened with the root of the income side as its mode; the expense window below
    // must ask for 6402 instead.
    EXPECT_EQ("6051", seenMode);
    EXPECT_EQ((std::vector<std::string>{"1", "6051001", "其他收入", "", "", "221"}), row(f->高级表格1, 1));
    // Titles, the picked line and a new empty line make three rows. Focus then goes to the amount,
    // the next thing to type.
    EXPECT_EQ(3, f->高级表格1.rowCount());
    EXPECT_EQ(1, f->高级表格1.focusRow());
    EXPECT_EQ(3, f->高级表格1.focusCol());
    // Picking again for the same line appends one more empty row.
    pickInGrid(f->高级表格1, 1, "221");
    EXPECT_EQ(4, f->高级表格1.rowCount());
    // An ID that finds no subject changes nothing.
    pickInGrid(f->高级表格1, 2, "221|232");
    EXPECT_EQ("", f->高级表格1.cellText(2, 5));
    EXPECT_EQ(4, f->高级表格1.rowCount());
    // The amount column opens no picker.
    seenMode.clear();
    // The count of modal windows is taken before the double click, so an unchanged count proves
    // that no picker opened.
    const std::size_t modals = platform::shownModals().size();
    testsupport::doubleClickCell(f->高级表格1, 1, 3);
    EXPECT_EQ(modals, platform::shownModals().size());
    // Drops any scripted step still waiting, so that it can't answer the picker of the next
    // window.
    platform::scriptedModalSteps().clear();
    f->close();

    auto g = open("21");
    pickInGrid(g->高级表格1, 1, "232");
    EXPECT_EQ("6402", seenMode);
    EXPECT_EQ("日常费用", g->高级表格1.cellText(1, 2));
    g->close();
}

TEST_F(IncomeExpenseTest, GridKeysKeepOneEmptyRowAndTheTotalFollowsTheAmounts)
{
    auto f = open("7");
    pickInGrid(f->高级表格1, 1, "221");
    typeIntoCell(f->高级表格1, 1, 3, "10");
    // Typing in the last row appends exactly one empty row.
    typeIntoCell(f->高级表格1, 2, 3, "2.5");
    EXPECT_EQ(4, f->高级表格1.rowCount());
    EXPECT_EQ("12.50", f->应付金额编辑框.text());
    EXPECT_EQ("2", f->高级表格1.cellText(2, 0));
    // Delete blanks the line but its number.
    testsupport::clickCell(f->高级表格1, 1, 4);
    testsupport::key(testsupport::gridView(f->高级表格1), Qt::Key_Delete);
    forms::pumpEvents();
    EXPECT_EQ((std::vector<std::string>{"1", "", "", "", "", ""}), row(f->高级表格1, 1));
    EXPECT_EQ("2.50", f->应付金额编辑框.text());
    f->close();
}

TEST_F(IncomeExpenseTest, ThePartnerPickerAndTheSettleNowChoices)
{
    auto f = open("7");
    // The step for the picker has to be queued before the click, because the click opens the modal
    // window. It notes the mode the picker was opened with, leaves 13 as the chosen ID and closes.
    whenModal([this](forms::Window& w) {
        if (auto* picker = dynamic_cast<PickerForm*>(&w)) seenMode = picker->tag;
        pickerResultIds = "13";
        w.close();
    });
    clickButton(f->客户选择超级按钮);
    EXPECT_EQ("khsj", seenMode);
    EXPECT_EQ("别类客户", f->往来单位组合框.text());
    // The text and the item's data are checked separately, since the data is the partner ID and
    // the text only its name.
    EXPECT_EQ(13, f->往来单位组合框.itemData(f->往来单位组合框.currentIndex()));
    // Delete goes to the control that has the focus; on the partner box it takes the choice back
    // to none.
    f->往来单位组合框.setFocus();
    testsupport::key(f->往来单位组合框.widget(), Qt::Key_Delete);
    EXPECT_EQ(-1, f->往来单位组合框.currentIndex());

    pickInGrid(f->高级表格1, 1, "221");
    typeIntoCell(f->高级表格1, 1, 3, "150");
    // The first entry of the settle-now list copies the whole total, here 150.00, and the second
    // sets the amount back to 0.
    f->本次结算编辑框.choose(0);
    forms::pumpEvents();
    EXPECT_EQ("150.00", f->本次结算编辑框.text());
    f->本次结算编辑框.choose(1);
    forms::pumpEvents();
    EXPECT_EQ("0", f->本次结算编辑框.text());
    f->close();
}

// ---- saving ----

TEST_F(IncomeExpenseTest, AnAuditedIncomeDocumentPostsItsLinesTheAccountAndTheRemainderOn19)
{
    auto f = open("7");
    // The lines come to 150 and 120 is settled at once, so 30 stays open with the partner. The
    // checks below follow these three amounts through the tables.
    fill(*f, 11, {{"221", "100"}, {"221", "50"}}, "120");
    const std::string id = saveNew(*f, 0);
    ASSERT_FALSE(id.empty());
    // SH is 3 for an audited document and 1 for a draft. An audited one also names the operator
    // who audited it.
    EXPECT_EQ("150.0|120.0|3|管理员|11|华达电器|7|2|1|7|F", sqliteTool("select HJJE,BCJS,SH,SHYG,DWID,KHXM,YGID,ZHID,MDID,KID,BY1 from wxsj where ID=" + id));
    EXPECT_NE("[自动]", sqliteTool("select BH from wxsj where ID=" + id));
    // Two lines with the same subject stay two postings; they are not added together.
    EXPECT_EQ("221|100.0|1\n221|50.0|1", sqliteTool("select ZHID,JE,MDID from djfygl where DJID='" + id + "' and ZHID='221' order by ID"));
    EXPECT_EQ("120.0", sqliteTool("select JE from djfygl where DJID='" + id + "' and ZHID='2'"));
    // The settled amount is written twice: as a posting on the account and as a row in the money
    // flow table, marked 进 for income.
    EXPECT_EQ("120.0|进|2", sqliteTool("select JE,TYPE,ZHID from sfkmx where DJID='" + id + "'"));
    // The remainder is 150 - 120 = 30, and the partner's balance below has to move by the same
    // amount.
    EXPECT_EQ("30.0", sqliteTool("select JE from djfygl where DJID='" + id + "' and ZHID='19'"));
    EXPECT_EQ("30.0", sqliteTool("select YE from khsj where ID=11"));
    EXPECT_EQ("0.0", balanceAgainstPostings("11"));
    // An audited save puts its lines straight into djfygl and leaves nothing in the pending table.
    EXPECT_EQ("0", sqliteTool("select count(*) from cg_djfygl"));
    EXPECT_NE(std::string::npos, f->气球提示框1.text().find("   数据保存成功！   "));
    // The save does not reload: the window stays on what was typed until its caller goes on.
    EXPECT_EQ("", incomeExpenseDocumentId);
    f->close();
}

// The save keeps no discount: the box takes none, so nothing typed there is dropped unseen, and
// the partner owes what was not settled.
TEST_F(IncomeExpenseTest, TheDiscountBoxTakesNothingAndTheRemainderIsOwedWhole)
{
    for (const char* kind : {"7", "21"}) {
        SCOPED_TRACE(kind);
        auto f = open(kind);
        EXPECT_FALSE(f->优惠编辑框.widget()->isEnabled());
        // Only the first character of the kind is compared, which is enough to tell "7" from "21".
        // Each kind gets its own partner and subject.
        fill(*f, *kind == '7' ? 11 : 12, {{*kind == '7' ? "221" : "232", "10"}}, "5");
        typeInto(f->优惠编辑框, "0.5");
        forms::pumpEvents();
        EXPECT_EQ("", f->优惠编辑框.text());
        const std::string id = saveNew(*f, 0);
        ASSERT_FALSE(id.empty());
        EXPECT_EQ("", sqliteTool("select ifnull(YHJE, '') from wxsj where ID=" + id));
        EXPECT_EQ("0", sqliteTool("select count(*) from djfygl where DJID='" + id + "' and ZHID='231'"));
        // With 10 on the line and 5 settled, the full 5 must remain. Had the 0.5 been counted as a
        // discount, 4.5 would stand here. The list of both accounts also shows that just one of
        // them was posted.
        EXPECT_EQ(*kind == '7' ? "19|5.0" : "101|5.0", sqliteTool("select ZHID || '|' || abs(JE) from djfygl where DJID='" + id +
                                                                  "' and ZHID in ('19', '101')"));
        f->close();
    }
}

TEST_F(IncomeExpenseTest, AnAuditedExpenseDocumentIsStoredNegatedWithTheRemainderOn101)
{
    auto f = open("21");
    fill(*f, 12, {{"232", "80"}}, "50", 4);
    const std::string id = saveNew(*f, 0);
    // The header keeps an expense as negative amounts, so 80 and 50 become -80 and -50. The line
    // itself is posted as a positive 80.
    EXPECT_EQ("-80.0|-50.0|3", sqliteTool("select HJJE,BCJS,SH from wxsj where ID=" + id));
    EXPECT_EQ("232|80.0|1", sqliteTool("select ZHID,JE,MDID from djfygl where DJID='" + id + "' and ZHID='232'"));
    EXPECT_EQ("-50.0", sqliteTool("select JE from djfygl where DJID='" + id + "' and ZHID='4'"));
    EXPECT_EQ("-50.0|出", sqliteTool("select JE,TYPE from sfkmx where DJID='" + id + "'"));
    // The signs differ on purpose in this comparison: the remainder 80 - 50 = 30 is posted as a
    // positive amount on 101, while the partner's balance goes down to -30.
    EXPECT_EQ("30.0", sqliteTool("select JE from djfygl where DJID='" + id + "' and ZHID='101'"));
    EXPECT_EQ("-30.0", sqliteTool("select YE from khsj where ID=12"));
    EXPECT_EQ("0.0", balanceAgainstPostings("12"));
    f->close();
}

TEST_F(IncomeExpenseTest, DraftsOfBothKindsKeepTheirLinesPendingWithTheStore)
{
    for (const char* kind : {"7", "21"}) {
        auto f = open(kind);
        const bool income = std::string(kind) == "7";
        fill(*f, income ? 11 : 12, {{income ? "221" : "232", "40"}, {income ? "221" : "232", "2.5"}});
        const std::string id = saveNew(*f, 1);
        // Nothing was settled, so the settled amount is 0 and the account is -1. The last field is
        // empty because nobody has audited the draft. 40 + 2.5 is stored as 42.5 or, for an
        // expense, -42.5.
        EXPECT_EQ(std::string(income ? "42.5" : "-42.5") + "|0.0|1|-1|", sqliteTool("select HJJE,BCJS,SH,ZHID,SHYG from wxsj where ID=" + id)) << kind;
        EXPECT_EQ("40.0|1\n2.5|1", sqliteTool("select JE,MDID from cg_djfygl where DJID='" + id + "' order by ID")) << kind;
        // A draft has no effect on the books: no postings, no money flow and no change to the
        // partner's balance.
        EXPECT_EQ("0|0", sqliteTool("select (select count(*) from djfygl where DJID='" + id + "'), (select count(*) from sfkmx where DJID='" + id + "')"));
        EXPECT_EQ("0.0", sqliteTool(std::string("select YE from khsj where ID=") + (income ? "11" : "12")));
        f->close();
        // Opened again it shows its pending lines, editable.
        auto g = open(kind, id);
        EXPECT_EQ("40", g->高级表格1.cellText(1, 3));
        // An expense draft is stored as -42.5 but shown without the sign, so both kinds must read
        // 42.50 here.
        EXPECT_EQ("42.50", g->应付金额编辑框.text());
        EXPECT_FALSE(g->高级表格1.cellReadOnly(1, 3));
        EXPECT_TRUE(g->往来单位组合框.enabled());
        // Titles, the two pending lines and one empty row for further typing.
        EXPECT_EQ(4, g->高级表格1.rowCount());
        g->close();
    }
}

TEST_F(IncomeExpenseTest, RefusalsWriteNothing)
{
    // This row gives the duplicate number case something to collide with. It also sets the count
    // of one income document that must still hold after each refusal.
    run("insert into wxsj (ID, BH, KID, DWID, HJJE, SH, MDID) values (300, 'SR-DUP', '7', '11', 5, '1', '1')");
    // Each case breaks one thing in a document that would otherwise save, so the refusal can be
    // traced to that one cause.
    struct Case {
        const char* name;
        std::function<void(IncomeExpenseForm&)> prepare;
        const char* balloonAt;  // "" when a message box refuses
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no partner", [](IncomeExpenseForm& f) { f.往来单位组合框.setCurrentIndex(-1); }, "往来单位组合框", ""},
        {"no handler", [](IncomeExpenseForm& f) {
             f.经手人组合框.setFocus();
             testsupport::key(f.经手人组合框.widget(), Qt::Key_Delete);
         }, "经手人组合框", ""},
        {"no account with settle-now", [](IncomeExpenseForm& f) { f.帐户组合框.setCurrentIndex(-1); }, "帐户组合框", ""},
        {"settle-now above the total", [](IncomeExpenseForm& f) { typeInto(f.本次结算编辑框, "150.01"); }, "", "结算金额不能大于合计金额！"},
        {"settle-now no number", [](IncomeExpenseForm& f) { typeInto(f.本次结算编辑框, "一百"); }, "", "结算金额：不是数字"},
        {"line without a name", [](IncomeExpenseForm& f) { f.高级表格1.setCellText(2, 2, ""); }, "", "第2行：收支名称不能为空，收支失败"},
        {"line without an amount", [](IncomeExpenseForm& f) {
             // Without the second amount the total falls from 150 to 100, below the 120 to settle.
             // Lowering that to 10 keeps the refusal of too large a settlement from getting in the
             // way of the one under test.
             f.高级表格1.setCellText(2, 3, "");
             typeInto(f.本次结算编辑框, "10");
         }, "", "第2行：金额不能为空，收支失败"},
        {"line amount no number", [](IncomeExpenseForm& f) { f.高级表格1.setCellText(1, 3, "1OO"); }, "", "第1行 金额：不是数字"},
        {"total zero", [](IncomeExpenseForm& f) {
             // Both lines keep their subject and have a number, so the row checks pass and it is
             // the total of 0 that is refused. The settle-now amount goes to 0 as well, so that it
             // does not exceed the total.
             typeIntoCell(f.高级表格1, 1, 3, "0");
             typeIntoCell(f.高级表格1, 2, 3, "0");
             typeInto(f.本次结算编辑框, "0");
         }, "", "无保存明细资料"},
        {"duplicate number", [](IncomeExpenseForm& f) { typeInto(f.单号编辑框, "SR-DUP"); }, "", "编号不能重复，请重新输入唯一的编号！"},
        {"no right to add", [](IncomeExpenseForm&) { currentOperatorRow.set("QX", "#0000=1#913701=0#"); }, "", "对不起，你无权新增单据！"},
        {"no right to audit", [](IncomeExpenseForm&) { currentOperatorRow.set("QX", "#0000=1#913704=0#"); }, "", "对不起，你无权审核/取消单据！"},
    };
    for (const Case& c : cases) {
        // Rights and shown messages are reset for each case; otherwise the right taken away by one
        // case, or its message, would decide the next.
        currentOperatorRow.set("QX", "#0000=1#");
        platform::clearShownMessages();
        auto f = open("7");
        fill(*f, 11, {{"221", "100"}, {"221", "50"}}, "120");
        c.prepare(*f);
        forms::pumpEvents();
        EXPECT_EQ(0, f->saveIncomeExpenseDocument(0)) << c.name;
        if (*c.balloonAt) {
            EXPECT_TRUE(f->气球提示框1.shown()) << c.name;
            EXPECT_NE(std::string::npos, f->气球提示框1.text().find("此信息不能为空,请输入或选择！")) << c.name;
            // The balloon text is the same for all three missing fields, so its position is what
            // tells them apart: it must start 10 to the right of the control named in the case.
            forms::Control* at = f->find(c.balloonAt);
            ASSERT_NE(nullptr, at);
            EXPECT_EQ(at->screenLeft() + 10, f->气球提示框1.x()) << c.name;
        } else {
            EXPECT_EQ(c.message, lastMessage()) << c.name;
        }
        // One document, no postings, nothing pending and a balance of 0.0 is the state before the
        // save. Any partial write before a refusal would show up here.
        EXPECT_EQ("1|0|0|0.0", sqliteTool("select (select count(*) from wxsj where KID='7'), (select count(*) from djfygl), "
                                          "(select count(*) from cg_djfygl), (select YE from khsj where ID=11)")) << c.name;
        f->透明标签_关闭.setVisible(false);
        f->close();
    }
    // The settle-now amount may pass the total within the tolerance (0.1 + 0.2 sums to a little less
    // than 0.3); a draft needs no audit right.
    currentOperatorRow.set("QX", "#0000=1#913704=0#");
    auto f = open("7");
    fill(*f, 11, {{"221", "0.1"}, {"221", "0.2"}}, "0.3");
    EXPECT_EQ(1, f->saveIncomeExpenseDocument(1));
    f->close();
}

TEST_F(IncomeExpenseTest, AnAuditedDocumentTakesOnlyItsRemarkWithAQuote)
{
    auto f = open("7");
    // Settling the full amount leaves no remainder, so the subject posting is the one to watch.
    fill(*f, 11, {{"221", "100"}}, "100");
    const std::string id = saveNew(*f, 0);
    f->close();
    auto g = open("7", id);
    typeInto(g->备注编辑框, "王's 收入");
    // The right to change is tested before the question is put: no answer is queued for this call,
    // and the refusal is the last message.
    currentOperatorRow.set("QX", "#0000=1#913702=0#");
    EXPECT_EQ(0, g->saveIncomeExpenseDocument(0));
    EXPECT_EQ("对不起，你无权修改单据！", lastMessage());
    currentOperatorRow.set("QX", "#0000=1#");
    // An answer is queued ahead and used by the next question. 否 makes the save return 0 like any
    // other refusal.
    answer(kMessageNo);
    EXPECT_EQ(0, g->saveIncomeExpenseDocument(0));
    EXPECT_EQ("此单已审核，只能修改[备注]栏，是否继续保存？", lastMessage());
    answer(kMessageYes);
    EXPECT_EQ(1, g->saveIncomeExpenseDocument(0));
    EXPECT_EQ("保存成功！", lastMessage());
    // The quote in the remark must reach the table unchanged, so it may not end the SQL text
    // early.
    EXPECT_EQ("王's 收入", stored("select BZ from wxsj where ID=" + id));
    // Still one posting of 100: saving the remark does not post the lines a second time.
    EXPECT_EQ("100.0|1", sqliteTool("select sum(JE), count(*) from djfygl where DJID='" + id + "' and ZHID='221'"));
    g->透明标签_关闭.setVisible(false);
    g->close();
}

// ---- toolbars, browsing, habit, cancel, print ----

TEST_F(IncomeExpenseTest, BrowsingWithinTheKindAndTheOperatorsStore)
{
    // Four documents, of which the income window of store 1 may reach two, 300 and 303: 301
    // belongs to store 2 and 302 is an expense.
    run("insert into wxsj (ID, BH, KID, DWID, HJJE, SH, MDID, RQ) values (300, 'SR-1', '7', '11', 5, '1', '1', '2026-12-10'), "
        "(301, 'SR-2', '7', '11', 6, '1', '2', '2026-12-11'), (302, 'ZC-1', '21', '12', -6, '1', '1', '2026-12-11'), "
        "(303, 'SR-3', '7', '11', 7, '1', '1', '2026-12-12')");
    auto f = open("7");
    // On the toolbar 3 steps back, 4 steps forward and 1 starts a new document. A new document
    // stands after the last stored one, so forward finds nothing and back reaches the newest.
    press(f->工具条_收支, 4, false);
    EXPECT_EQ("已是最后一条了！", lastMessage());
    press(f->工具条_收支, 3, false);
    EXPECT_EQ("SR-3", f->单号编辑框.text());
    press(f->工具条_收支, 3, false);
    EXPECT_EQ("SR-1", f->单号编辑框.text());  // store 2's document is skipped
    press(f->工具条_收支, 3, false);
    EXPECT_EQ("已是第一条了！", lastMessage());
    // Running into the first document leaves it shown and its ID in place.
    EXPECT_EQ("300", incomeExpenseDocumentId);
    f->close();

    // With no store set, the step back from 303 reaches 301, which the operator of store 1 skipped
    // above.
    currentStoreId.clear();
    auto g = open("7", "303");
    press(g->工具条_收支, 3, false);
    EXPECT_EQ("SR-2", g->单号编辑框.text());
    press(g->工具条_收支, 1, false);
    EXPECT_EQ("[自动]", g->单号编辑框.text());
    EXPECT_EQ("", incomeExpenseDocumentId);
    g->close();

    // Without right 90011 an operator of store 1 browses every store's documents.
    currentStoreId = "1";
    currentOperatorRow.set("QX", "#0000=1#90011=0#");
    auto h = open("7", "303");
    press(h->工具条_收支, 3, false);
    EXPECT_EQ("SR-2", h->单号编辑框.text());
    h->close();
}

TEST_F(IncomeExpenseTest, TheHabitDecidesWhatFollowsAToolbarSave)
{
    auto f = open("7");
    // The menu entry is a switch: this turns the habit on, and the same entry further down turns
    // it off again. Each time the state is written to sys.ini as 真 or 假.
    menu(f->工具条_收支1, 2, "习惯:保存后新建");
    EXPECT_TRUE(f->菜单保存.checked("习惯:保存后新建"));
    // The file is converted to UTF-8 first, since the texts searched for are UTF-8.
    const std::string text = iconvToUtf8(dir.file("sys.ini"));
    EXPECT_NE(std::string::npos, text.find(utf8(u8"[保存新增]"))) << text;
    EXPECT_NE(std::string::npos, text.find(utf8(u8"收支新增=真"))) << text;
    // 保存 keeps a draft and starts a new document.
    fill(*f, 11, {{"221", "10"}});
    press(f->工具条_收支1, 2, false);
    EXPECT_TRUE(f->loaded());
    EXPECT_EQ("[自动]", f->单号编辑框.text());
    EXPECT_FALSE(f->透明标签_关闭.visible());
    // The states are listed in order of ID, one per document, so the list grows by one entry with
    // each new document. 1 is a draft and 3 an audited one.
    EXPECT_EQ("1", sqliteTool("select group_concat(SH) from wxsj where KID='7'"));
    // 审核 stores it audited.
    fill(*f, 11, {{"221", "10"}});
    press(f->工具条_收支1, 3, false);
    EXPECT_EQ("1,3", sqliteTool("select group_concat(SH) from wxsj where KID='7' order by ID"));
    // 另存为草稿 and 保存并新建 always go on to a new document.
    menu(f->工具条_收支1, 2, "习惯:保存后新建");
    EXPECT_EQ("假", platform::getPrivateProfileString("保存新增", "收支新增", "", sysIniPath));
    fill(*f, 11, {{"221", "10"}});
    menu(f->工具条_收支1, 2, "另存为草稿");
    fill(*f, 11, {{"221", "10"}});
    menu(f->工具条_收支1, 2, "保存并新建");
    EXPECT_TRUE(f->loaded());
    // 另存为草稿 added the second 1 and 保存并新建 the second 3, so the latter audits as it saves.
    EXPECT_EQ("1,3,1,3", sqliteTool("select group_concat(SH) from wxsj where KID='7' order by ID"));
    // With the habit off, 保存 keeps the stored draft shown, and 审核 audits that same document;
    // then the window closes, saying it saved first.
    platform::clearShownMessages();
    fill(*f, 11, {{"221", "10"}});
    press(f->工具条_收支1, 2, false);
    ASSERT_TRUE(f->loaded());
    // The draft just stored has the highest ID. It is kept to prove that the audit further down
    // works on this same document.
    const std::string draft = sqliteTool("select max(ID) from wxsj where KID='7'");
    EXPECT_EQ(sqliteTool("select BH from wxsj where ID=" + draft), f->单号编辑框.text());
    EXPECT_TRUE(platform::shownMessages().empty());
    EXPECT_EQ("1,3,1,3,1", sqliteTool("select group_concat(SH) from wxsj where KID='7' order by ID"));
    press(f->工具条_收支1, 3, false);
    EXPECT_FALSE(f->loaded());
    ASSERT_FALSE(platform::shownMessages().empty());
    EXPECT_EQ("数据保存成功！", platform::shownMessages().back().text);
    // The fifth entry changed from 1 to 3 and no sixth appeared, so the draft was audited in place
    // and not stored as a second document.
    EXPECT_EQ("1,3,1,3,3", sqliteTool("select group_concat(SH) from wxsj where KID='7' order by ID"));
    EXPECT_EQ(draft + "|10.0", sqliteTool("select DJID, JE from djfygl where DJID=" + draft + " and ZHID='221'"));
    // A stored document names its own maker; browsing to another names that one's.
    run("update wxsj set ZDYG = '李会计' where KID = '7' and ID = (select min(ID) from wxsj where KID = '7')");
    auto g = open("7", sqliteTool("select min(ID) from wxsj where KID='7'"));
    EXPECT_EQ("日常收入单   制单：李会计", g->caption());
    press(g->工具条_收支, 4, false);
    EXPECT_EQ("日常收入单   制单：管理员", g->caption());
    g->close();
}

TEST_F(IncomeExpenseTest, ClosingIsRefusedWhileTheSavingNoticeShows)
{
    auto f = open("7");
    // The notice is switched on by hand, standing for a save under way. Nothing has been typed, so
    // once it is hidden the window may close without a question.
    f->透明标签_关闭.setVisible(true);
    EXPECT_FALSE(f->askToClose());
    f->透明标签_关闭.setVisible(false);
    EXPECT_TRUE(f->askToClose());
}

// ---- nothing typed is dropped without a question ----

TEST_F(IncomeExpenseTest, EveryKindOfEditAsksBeforeBrowsingAway)
{
    const std::vector<std::pair<const char*, std::function<void(IncomeExpenseForm&)>>> edits = {
        {"number", [](IncomeExpenseForm& f) { typeInto(f.单号编辑框, "SR-9"); }},
        {"date", [](IncomeExpenseForm& f) {
             // The click gives the date box the focus that the key needs.
             testsupport::click(f.日期框.widget());
             // Down: on the month's last day, where the clock stands, a step up goes nowhere.
             testsupport::key(f.日期框.widget(), Qt::Key_Down);
         }},
        {"partner", [](IncomeExpenseForm& f) { choose(f.往来单位组合框, 11); }},
        {"partner picker", [this](IncomeExpenseForm& f) {
             whenModal([this](forms::Window& w) {
                 pickerResultIds = "13";
                 w.close();
             });
             clickButton(f.客户选择超级按钮);
         }},
        {"handler", [](IncomeExpenseForm& f) { choose(f.经手人组合框, 7); }},
        {"method", [](IncomeExpenseForm& f) { f.结算方式组合框.choose(0); }},
        {"account", [](IncomeExpenseForm& f) { choose(f.帐户组合框, 2); }},
        {"settle-now typed", [](IncomeExpenseForm& f) { typeInto(f.本次结算编辑框, "20"); }},
        {"settle-now chosen", [](IncomeExpenseForm& f) { f.本次结算编辑框.choose(1); }},
        {"subject", [this](IncomeExpenseForm& f) { pickInGrid(f.高级表格1, 1, "221"); }},
        {"line remark", [](IncomeExpenseForm& f) { typeIntoCell(f.高级表格1, 1, 4, "零星"); }},
        {"remark", [](IncomeExpenseForm& f) { typeInto(f.备注编辑框, "摘要"); }},
    };
    for (const auto& [what, edit] : edits) {
        SCOPED_TRACE(what);
        auto f = open("7");
        // Loading fills the same controls a user edits, so it must end with the changed mark
        // cleared.
        EXPECT_EQ(0, f->incomeExpenseChanged);
        edit(*f);
        forms::pumpEvents();
        // The count runs on through the whole test, so each edit is measured by its difference.
        const int before = questionsAsked();
        answer(kMessageCancel);
        press(f->工具条_收支, 3, false);
        EXPECT_EQ(before + 1, questionsAsked());
        // 取消 leaves the window where it was, and the mark stays set so that the next attempt to
        // leave asks again.
        EXPECT_EQ("", incomeExpenseDocumentId);
        EXPECT_EQ(1, f->incomeExpenseChanged);
        // 否 lets the window close without storing; the count after the loop confirms that no edit
        // left a document behind.
        answer(kMessageNo);
        EXPECT_TRUE(f->askToClose());
    }
    EXPECT_EQ("0", sqliteTool("select count(*) from wxsj where KID='7'"));
}

TEST_F(IncomeExpenseTest, TheQuestionBeforeBrowsingNewAndClosingAndItsAnswers)
{
    run("insert into wxsj (ID, BH, KID, DWID, HJJE, SH, MDID, RQ) values (300, 'SR-1', '7', '11', 5, '1', '1', '2026-12-10'), "
        "(303, 'SR-3', '7', '11', 7, '1', '1', '2026-12-12')");
    // Loading and browsing with nothing typed ask nothing.
    auto f = open("7", "303");
    press(f->工具条_收支, 3, false);
    EXPECT_EQ("SR-1", f->单号编辑框.text());
    press(f->工具条_收支, 4, false);
    press(f->工具条_收支, 1, false);
    EXPECT_EQ("[自动]", f->单号编辑框.text());
    press(f->工具条_收支, 3, false);
    EXPECT_EQ("SR-3", f->单号编辑框.text());
    EXPECT_EQ(0, questionsAsked());

    // 取消 stays on the document with what was typed, for each way of leaving it.
    typeInto(f->备注编辑框, "未存");
    // Back, forward, new and, with 24, closing the window. Each has to ask by itself, because each
    // is its own way to lose what was typed.
    for (int button : {3, 4, 1, 24}) {
        answer(kMessageCancel);
        press(f->工具条_收支, button, false);
        EXPECT_TRUE(f->loaded());
        EXPECT_EQ("SR-3", f->单号编辑框.text());
        EXPECT_EQ("未存", f->备注编辑框.text());
    }
    answer(kMessageCancel);
    // The menu choice is queued before the press, whose last argument opens the button's menu
    // instead of pressing the button.
    platform::scriptedMenuChoices().push_back("直接输入单据");
    press(f->工具条_收支, 1, true);
    EXPECT_EQ("SR-3", f->单号编辑框.text());
    // Four buttons and one menu entry, one question each.
    EXPECT_EQ(5, questionsAsked());
    // 否 goes on and stores nothing; the document reached is shown unchanged, so nothing is asked.
    answer(kMessageNo);
    press(f->工具条_收支, 3, false);
    EXPECT_EQ("SR-1", f->单号编辑框.text());
    EXPECT_EQ("", stored("select ifnull(BZ,'') from wxsj where ID=303"));
    press(f->工具条_收支, 4, false);
    // Only the step with unsaved text asked, which makes six. The step forward again starts from a
    // document shown unchanged.
    EXPECT_EQ(6, questionsAsked());
    typeInto(f->备注编辑框, "未存");
    answer(kMessageNo);
    press(f->工具条_收支, 1, false);
    EXPECT_EQ("[自动]", f->单号编辑框.text());
    EXPECT_EQ("", f->备注编辑框.text());

    // 是 with a save that refuses (no partner) stays; with one that succeeds goes on.
    typeInto(f->备注编辑框, "新收入");
    answer(kMessageYes);
    press(f->工具条_收支, 3, false);
    EXPECT_EQ("[自动]", f->单号编辑框.text());
    EXPECT_EQ("新收入", f->备注编辑框.text());
    EXPECT_FALSE(f->透明标签_关闭.visible());
    fill(*f, 11, {{"221", "40"}});
    answer(kMessageYes);
    press(f->工具条_收支, 3, false);
    const std::string id = sqliteTool("select ID from wxsj where BZ='新收入'");
    // 是 stores the document audited, not as a draft: SH is 3.
    EXPECT_EQ("3|40.0", sqliteTool("select SH, HJJE from wxsj where ID=" + id));
    EXPECT_EQ(id, incomeExpenseDocumentId);  // the newest document, reached by 上一张
    EXPECT_FALSE(f->透明标签_关闭.visible());
    // Six so far, then one for 否 before the new document, one for the refused save and one for the
    // save that went through.
    EXPECT_EQ(9, questionsAsked());

    // Right after a save nothing is asked: toolbar save with the habit, then browse and close.
    menu(f->工具条_收支1, 2, "习惯:保存后新建");
    press(f->工具条_收支, 1, false);
    fill(*f, 11, {{"221", "10"}});
    press(f->工具条_收支1, 2, false);
    EXPECT_EQ("[自动]", f->单号编辑框.text());
    fill(*f, 11, {{"221", "10"}});
    menu(f->工具条_收支1, 2, "保存并新建");
    // Both toolbar saves stored a document of their own after the one above, and neither raised a
    // question.
    EXPECT_EQ("2", sqliteTool("select count(*) from wxsj where KID='7' and ID > " + id));
    press(f->工具条_收支, 3, false);
    press(f->工具条_收支, 24, false);
    EXPECT_FALSE(f->loaded());
    EXPECT_EQ(9, questionsAsked());
}

TEST_F(IncomeExpenseTest, ClosingWithTypedContentAsksAndAnAuditedRemarkIsSavedOnYes)
{
    auto f = open("7");
    typeIntoCell(f->高级表格1, 1, 3, "15");
    answer(kMessageCancel);
    EXPECT_FALSE(f->askToClose());
    EXPECT_EQ("15", f->高级表格1.cellText(1, 3));
    answer(kMessageNo);
    EXPECT_TRUE(f->askToClose());
    EXPECT_EQ(2, questionsAsked());

    auto g = open("7");
    fill(*g, 11, {{"221", "100"}}, "100");
    const std::string id = saveNew(*g, 0);
    EXPECT_TRUE(g->askToClose());
    auto h = open("7", id);
    // Loading a locked document must not count as an edit either.
    EXPECT_TRUE(h->askToClose());  // an audited document loaded and left alone
    EXPECT_EQ(2, questionsAsked());
    auto k = open("7", id);
    typeInto(k->备注编辑框, "补记");
    // Two questions follow one another here: whether to save before closing, and whether to save
    // only the remark of an audited document. The answers are used in that order.
    answer(kMessageYes);
    answer(kMessageYes);  // 此单已审核，只能修改[备注]栏，是否继续保存？
    EXPECT_TRUE(k->askToClose());
    EXPECT_FALSE(k->loaded());
    EXPECT_EQ("补记", stored("select BZ from wxsj where ID=" + id));
    // The count rises by one although two answers were needed: questionsAsked leaves out the
    // confirmation about the remark.
    EXPECT_EQ(3, questionsAsked());
}

TEST_F(IncomeExpenseTest, CancellingTheAuditAndSavingAgainTwiceLeavesNothingPending)
{
    auto f = open("7");
    fill(*f, 11, {{"221", "100"}, {"221", "50"}}, "120");
    const std::string id = saveNew(*f, 0);
    f->close();
    auto g = open("7", id);
    currentOperatorRow.set("QX", "#0000=1#899104=0#");
    // Cancelling the audit has its own right, 899104, apart from the rights for adding, changing
    // and auditing used elsewhere.
    menu(g->工具条_收支1, 3, "取消审核");
    EXPECT_EQ("对不起，你无权审核/取消单据！", lastMessage());
    currentOperatorRow.set("QX", "#0000=1#");
    answer(kMessageNo);
    menu(g->工具条_收支1, 3, "取消审核");
    EXPECT_EQ("3", sqliteTool("select SH from wxsj where ID=" + id));
    // The second round starts from what the first one wrote. Pending rows left behind or posted
    // twice would change the counts then.
    for (int round = 1; round <= 2; ++round) {
        answer(kMessageYes);
        menu(g->工具条_收支1, 3, "取消审核");
        // Every posting went back pending: the two lines, the account's and the partner's.
        EXPECT_EQ("1|1|4|0", sqliteTool("select (select SH from wxsj where ID=" + id + "), (select count(*) from cg_sfkmx where DJID='" + id +
                                        "'), (select count(*) from cg_djfygl where DJID='" + id + "'), (select count(*) from djfygl where DJID='" + id + "')"))
            << round;
        // Shown as not audited: the stored header was read again.
        EXPECT_EQ("1", g->incomeExpenseAuditState) << round;
        EXPECT_FALSE(g->图片框1.visible()) << round;
        EXPECT_TRUE(g->往来单位组合框.enabled()) << round;
        EXPECT_EQ("100", g->高级表格1.cellText(1, 3)) << round;
        // Cancelling takes back the 30 that the audit had put on the partner, and the next save
        // adds it once more, so it ends at 30 and not 60.
        EXPECT_EQ("0.0", sqliteTool("select YE from khsj where ID=11")) << round;
        ASSERT_EQ(1, g->saveIncomeExpenseDocument(0)) << round;
        g->透明标签_关闭.setVisible(false);
        EXPECT_EQ("3|0|0|4", sqliteTool("select (select SH from wxsj where ID=" + id + "), (select count(*) from cg_sfkmx where DJID='" + id +
                                        "'), (select count(*) from cg_djfygl where DJID='" + id + "'), (select count(*) from djfygl where DJID='" + id + "')"))
            << round;
        EXPECT_EQ("1", sqliteTool("select count(*) from sfkmx where DJID='" + id + "'")) << round;
        EXPECT_EQ("30.0|0.0", sqliteTool("select YE, 0.0 from khsj where ID=11")) << round;
        EXPECT_EQ("0.0", balanceAgainstPostings("11")) << round;
        // A save does not reload the window, so header and lines are read again here. Without this
        // the next round would start from the state before the audit.
        g->incomeExpenseHeader = documentTables.getDocument(id);
        g->loadIncomeExpenseDocument();
    }
    g->close();
}

TEST_F(IncomeExpenseTest, PrintRefusalsAndThePrintRequest)
{
    // The kind's templates are replaced by a single known one, so that its ID can be checked in
    // the print request.
    run("delete from dylb where KID = '7'");
    run("insert into dylb (ID, MC, KID) values (71, '收入单', '7')");
    int printed = 0;
    DocumentPrintRequest seen;
    // A routine put in place of printing counts the calls and keeps the request, so nothing is
    // really printed.
    registerRoutine("printWithTemplate", [&] {
        ++printed;
        seen = documentPrintRequest;
    });
    auto f = open("7");
    EXPECT_EQ("收入单", f->打印组合框.text());
    // An unsaved document has no stored ID to print from, so it is refused. A draft is enough, as
    // the preview below shows.
    press(f->工具条_收支1, 0, false);
    EXPECT_EQ("请先保存数据！", lastMessage());
    fill(*f, 11, {{"221", "10"}});
    const std::string id = saveNew(*f, 1);
    f->close();
    auto g = open("7", id);
    menu(g->工具条_收支1, 0, "打印预览");
    ASSERT_EQ(1, printed);
    EXPECT_EQ("71", seen.templateId);
    EXPECT_EQ(id, seen.documentId);
    EXPECT_EQ(g.get(), seen.window);
    // Two more refusals follow, no template chosen and no right to print. The count of 1
    // afterwards shows that neither reached the print routine.
    g->打印组合框.setCurrentIndex(-1);
    press(g->工具条_收支1, 0, false);
    EXPECT_EQ("选择报表名称！", lastMessage());
    currentOperatorRow.set("QX", "#0000=1#913706=0#");
    g->打印组合框.setCurrentIndex(0);
    press(g->工具条_收支1, 0, false);
    EXPECT_EQ("您无权操作此模块！", lastMessage());
    EXPECT_EQ(1, printed);
    // Template design goes to the designer through the registry.
    currentOperatorRow.set("QX", "#0000=1#");
    int opened = 0;
    // A plain window takes the designer's place under the name the form asks for. The chosen
    // template's ID is passed on through a global, checked below.
    registerWindow("PrintTemplateForm", [&](const WindowRequest&) {
        ++opened;
        return std::make_unique<forms::Window>("PrintTemplateForm", 200, 100);
    });
    whenModal([](forms::Window& w) { w.close(); });
    menu(g->工具条_收支1, 0, "样式设计");
    EXPECT_EQ(1, opened);
    EXPECT_EQ("71", currentPrintTemplateId);
    g->close();
}

// ---- the look ----

TEST_F(IncomeExpenseTest, AnUnauditedExpenseDocumentIsRendered)
{
    auto f = open("21");
    fill(*f, 12, {{"232", "80"}, {"232", "35.5"}}, "100", 4);
    f->高级表格1.setCellText(1, 4, "水电费");
    typeInto(f->备注编辑框, "十二月杂费");
    const std::string id = saveNew(*f, 1);
    f->close();
    auto g = open("21", id);
    // 80 + 35.5, shown without the minus sign that the stored expense carries, and so is the
    // settled 100.
    EXPECT_EQ("115.50", g->应付金额编辑框.text());
    EXPECT_EQ("100", g->本次结算编辑框.text());
    EXPECT_EQ("远方配件", g->往来单位组合框.text());
    EXPECT_EQ("水电费", g->高级表格1.cellText(1, 4));
    const std::string path = renderingPath("incomeexpense_expense_unaudited");
    ASSERT_TRUE(g->savePng(path));
    const QImage shot = testsupport::readRendering(path);
    // Enough dark pixels in the grid's area show that its text was really drawn. The next check
    // wants no red at all where the stamp would be, as this is a draft.
    EXPECT_GT(testsupport::darkPixels(shot, testsupport::areaIn(g->widget(), g->高级表格1.widget())), 200);
    EXPECT_EQ(0, testsupport::pixelsNear(shot, testsupport::areaIn(g->widget(), g->图片框1.widget()), qRgb(220, 0, 0), 60));
    g->close();
}

TEST_F(IncomeExpenseTest, AnAuditedIncomeDocumentIsLockedGreyStampedAndRendered)
{
    auto f = open("7");
    fill(*f, 11, {{"221", "100"}, {"221", "50"}}, "120");
    typeInto(f->备注编辑框, "维修废料回收");
    const std::string id = saveNew(*f, 0);
    f->close();
    auto g = open("7", id);
    const forms::EGrid& grid = g->高级表格1;
    EXPECT_EQ("3", g->incomeExpenseAuditState);
    EXPECT_EQ("150.00", g->应付金额编辑框.text());
    // Titles, two lines and one empty row. The empty row is locked as well, so nothing can be
    // added to an audited document.
    EXPECT_EQ(4, grid.rowCount());
    EXPECT_TRUE(grid.cellReadOnly(1, 3));
    EXPECT_TRUE(grid.cellReadOnly(3, 3));
    EXPECT_EQ(0x808080, grid.cellTextColour(1, 3));
    EXPECT_FALSE(g->往来单位组合框.enabled());
    EXPECT_FALSE(g->本次结算编辑框.enabled());
    EXPECT_FALSE(g->客户选择超级按钮.enabled());
    // The remark stays open because it is the one field an audited document may still change.
    EXPECT_TRUE(g->备注编辑框.enabled());
    EXPECT_TRUE(g->图片框1.visible());
    EXPECT_EQ(73, g->图片框1.picture().width());
    // No picker on an audited document.
    const std::size_t modals = platform::shownModals().size();
    testsupport::doubleClickCell(g->高级表格1, 1, 1);
    EXPECT_EQ(modals, platform::shownModals().size());
    const std::string path = renderingPath("incomeexpense_income_audited");
    ASSERT_TRUE(g->savePng(path));
    const QImage shot = testsupport::readRendering(path);
    // The stamp has to be visible in the picture itself: more than 20 pixels close to its red,
    // where the draft above has none.
    EXPECT_GT(testsupport::pixelsNear(shot, testsupport::areaIn(g->widget(), g->图片框1.widget()), qRgb(220, 0, 0), 60), 20);
    g->close();
}

}  // namespace incomeexpensetest
