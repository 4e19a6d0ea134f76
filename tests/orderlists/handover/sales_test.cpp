// The sales needing installation: the listed lines and their quantities, the split into order
// rows, the removal and the refresh question, 生成安装单 with its numbered headers, a failing batch,
// the search (OR over the sales document's texts, quoted) and the hint's colours.
#include "orderlists/handover/handoverfixture.h"

#include "support/lockprobe.h"
#include "support/renderingcheck.h"

#include <QLineEdit>
#include <QPalette>

namespace salestest {

class SalesInstallation : public HandOverTest {
protected:
    void SetUp() override
    {
        HandOverTest::SetUp();
        run("insert into khsj (ID, BH, MC, GDDH, YDDH, LXDZ) values (41, 'KH41', '陈一', '0571-041', '13900000041', '莫干山路41号'),"
            " (42, 'KH42', 'O''Hara', '0571-042', '', '莫干山路42号')");
        // Sales documents: 51 and 52 audited, 53 not.
        run("insert into wxsj (ID, KID, BH, KHXM, GDDH, YDDH, DQPP, LXDZ, DWID, SHYG, HHZT, SH) values"
            " (51, '2', 'XS-051', '陈一', '0571-041', '13900000041', '格力', '莫干山路41号', '41', '张三', '', '3'),"
            " (52, '2', 'XS-052', 'O''Hara', '0571-042', '', '美的', '莫干山路42号', '42', '张三', '', '3'),"
            " (53, '2', 'XS-053', '陈一', '0571-041', '', '格力', '莫干山路41号', '41', '', '', '0')");
        // Lines: 61 three units, 62 one unit sold back (sl -2), 63 sl 0 with xsl 1, 64 not to install,
        // 65 of the unaudited document, 66 already has an order.
        run("insert into wxmx (ID, DJID, PJID, SL, XSL, XAZ) values (61, '51', '12', 3, 3, '真'), (62, '52', '15', -2, -2, '真'),"
            " (63, '51', '16', 0, 1, '真'), (64, '51', '15', 1, 1, '假'), (65, '53', '12', 1, 1, '真'), (66, '52', '12', 1, 1, '真')");
        run("insert into wxsj (ID, KID, BH, S1, HHZT, SH) values (70, '1', 'WX-070', '66', '待修', '0')");
    }
    SalesInstallationForm& openSales() { return openWindowed<SalesInstallationForm>(); }
    static std::vector<std::string> lines(const forms::EGrid& grid) { return column(grid, 12); }
    // A double click on the row as the operator gives it; the quantity prompt answered by the step.
    static void splitRow(SalesInstallationForm& f, int r, const char* answer)
    {
        if (answer)
            platform::scriptedModalSteps().push_back([answer](forms::Window& w) {
                EXPECT_EQ("请输入...", w.caption());
                auto* edit = w.findAs<forms::EditBox>("编辑框_输入");
                ASSERT_NE(nullptr, edit);
                if (std::string(answer) == "<cancel>") {
                    w.findAs<forms::Button>("按钮_取消")->click();
                    return;
                }
                edit->setText(answer);
                w.findAs<forms::Button>("按钮_确定")->click();
            });
        testsupport::doubleClickCell(f.高级表格1, r, 2);
        platform::scriptedModalSteps().clear();
    }
    static int rowOfLine(const forms::EGrid& grid, const std::string& id)
    {
        for (int r = 1; r < grid.rowCount(); ++r)
            if (grid.cellText(r, 12) == id) return r;
        return 0;
    }
    static int textColour(SalesInstallationForm& f)
    {
        const QColor c = static_cast<QLineEdit*>(f.编辑框1.widget())->palette().color(QPalette::Text);
        return c.red() | (c.green() << 8) | (c.blue() << 16);
    }
};

TEST_F(SalesInstallation, ListsAuditedLinesToInstallWithoutAnOrder)
{
    auto& f = openSales();
    EXPECT_EQ("销售需安装管理", f.caption());
    EXPECT_EQ((std::vector<std::string>{"61", "62", "63"}), lines(f.高级表格1));
    EXPECT_EQ((std::vector<int>{40, 90, 90, 90, 70, 100, 80, 80, 150, 80, 60, 70, 70}), widths(f.高级表格1));
    EXPECT_EQ(0, f.高级表格2.columnWidth(11));
    EXPECT_EQ(0, f.高级表格2.columnWidth(12));
    // Quantities without their sign; sl 0 shows xsl.
    EXPECT_EQ((std::vector<std::string>{"3", "2", "1"}), column(f.高级表格1, 4));
    const int r = rowOfLine(f.高级表格1, "61");
    EXPECT_EQ((std::vector<std::string>{"XS-051", "压缩机", "QXA-1", "3", "陈一", "0571-041", "13900000041", "莫干山路41号", "",
                                        "", "41", "61"}),
              (std::vector<std::string>{f.高级表格1.cellText(r, 1), f.高级表格1.cellText(r, 2), f.高级表格1.cellText(r, 3),
                                        f.高级表格1.cellText(r, 4), f.高级表格1.cellText(r, 5), f.高级表格1.cellText(r, 6),
                                        f.高级表格1.cellText(r, 7), f.高级表格1.cellText(r, 8), f.高级表格1.cellText(r, 9),
                                        f.高级表格1.cellText(r, 10), f.高级表格1.cellText(r, 11), f.高级表格1.cellText(r, 12)}));
}

TEST_F(SalesInstallation, SplitCancelRefusalRemovalAndRefresh)
{
    auto& f = openSales();
    // Cancelled: nothing moves.
    splitRow(f, rowOfLine(f.高级表格1, "61"), "<cancel>");
    EXPECT_EQ(3, f.高级表格1.rowCount() - 1);
    EXPECT_EQ(1, f.高级表格2.rowCount());
    // 4 of 3 refused.
    splitRow(f, rowOfLine(f.高级表格1, "61"), "4");
    EXPECT_EQ("输入数量不能大于原数量", lastMessage());
    EXPECT_EQ(3, f.高级表格1.rowCount() - 1);
    EXPECT_EQ(1, f.高级表格2.rowCount());
    // 2 of 3: two rows of quantity 1, and the line leaves the upper grid.
    bool asked = false;
    platform::scriptedModalSteps().push_back([&](forms::Window& w) {
        asked = true;
        EXPECT_EQ("3", w.findAs<forms::EditBox>("编辑框_输入")->text());
        w.findAs<forms::EditBox>("编辑框_输入")->setText("2");
        w.findAs<forms::Button>("按钮_确定")->click();
    });
    testsupport::doubleClickCell(f.高级表格1, rowOfLine(f.高级表格1, "61"), 2);
    platform::scriptedModalSteps().clear();
    EXPECT_TRUE(asked);
    EXPECT_EQ((std::vector<std::string>{"62", "63"}), lines(f.高级表格1));
    EXPECT_EQ((std::vector<std::string>{"61", "61"}), lines(f.高级表格2));
    EXPECT_EQ((std::vector<std::string>{"1", "1"}), column(f.高级表格2, 4));
    EXPECT_EQ((std::vector<std::string>{"41", "41"}), column(f.高级表格2, 11));
    // A quantity of 1 goes down without a question.
    platform::clearShownMessages();
    splitRow(f, rowOfLine(f.高级表格1, "63"), nullptr);
    EXPECT_EQ((std::vector<std::string>{"61", "61", "63"}), lines(f.高级表格2));
    EXPECT_TRUE(platform::shownModals().empty());

    // Removing a row: No keeps it, Yes removes it.
    testsupport::answerMessage("否");
    testsupport::doubleClickCell(f.高级表格2, 3, 2);
    EXPECT_EQ("确定要删除当前信息条吗？", lastMessage());
    EXPECT_EQ(4, f.高级表格2.rowCount());
    testsupport::answerMessage("是");
    testsupport::doubleClickCell(f.高级表格2, 3, 2);
    EXPECT_EQ((std::vector<std::string>{"61", "61"}), lines(f.高级表格2));
    EXPECT_EQ((std::vector<std::string>{"62"}), lines(f.高级表格1));

    // Refresh asks while rows wait; No keeps everything, Yes brings every line back.
    testsupport::answerMessage("否");
    press(f.超级按钮1);
    EXPECT_EQ("刷新数据会清除表中数据，确定要进行吗？", lastMessage());
    EXPECT_EQ(3, f.高级表格2.rowCount());
    testsupport::answerMessage("是");
    press(f.超级按钮1);
    EXPECT_EQ(1, f.高级表格2.rowCount());
    EXPECT_EQ((std::vector<std::string>{"61", "62", "63"}), lines(f.高级表格1));
    // With nothing waiting it refreshes without a question.
    platform::clearShownMessages();
    press(f.超级按钮1);
    EXPECT_TRUE(platform::shownMessages().empty());
}

// The number of orders is read as every typed number is: what is no whole number above nothing is
// refused naming it, and nothing moves; "1,000" is a thousand (more than the line holds).
TEST_F(SalesInstallation, TheNumberOfOrdersIsReadAsEveryTypedNumberIs)
{
    auto& f = openSales();
    const struct {
        const char* typed;
        const char* told;
    } cases[] = {{"1e308", "工单数量：不是数字"}, {"inf", "工单数量：不是数字"}, {"3台", "工单数量：不是数字"},
                 {"1.5", "工单数量：须为整数"}, {"-3", "工单数量：不能为负数"}, {"1,000", "输入数量不能大于原数量"},
                 {"99999999999999.99", "工单数量：超出范围"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        platform::clearShownMessages();
        splitRow(f, rowOfLine(f.高级表格1, "61"), c.typed);
        EXPECT_EQ(0u, lastMessage().find(c.told)) << lastMessage();
        EXPECT_EQ(3, f.高级表格1.rowCount() - 1);
        EXPECT_EQ(1, f.高级表格2.rowCount());
    }
    // Full-width digits are the digits.
    platform::clearShownMessages();
    splitRow(f, rowOfLine(f.高级表格1, "61"), "２");
    EXPECT_EQ("", lastMessage());
    EXPECT_EQ((std::vector<std::string>{"61", "61"}), lines(f.高级表格2));
}

TEST_F(SalesInstallation, MakesNumberedInstallationOrdersThatGoToTheRepairList)
{
    // No clock reading yet (no main window): the time now stands in.
    lastCurrentTime = platform::kEmptyDate;
    auto& f = openSales();
    // Nothing to make: the balloon points at the upper grid.
    pressTool(f.工具条1, 0);
    EXPECT_TRUE(f.气球提示框1.shown());
    EXPECT_EQ("请双击这里条目,使生成需安装信息！", f.气球提示框1.text());
    f.气球提示框1.hide();
    splitRow(f, rowOfLine(f.高级表格1, "61"), "3");
    splitRow(f, rowOfLine(f.高级表格1, "62"), "2");
    ASSERT_EQ(6, f.高级表格2.rowCount());
    testsupport::answerMessage("否");
    pressTool(f.工具条1, 0);
    EXPECT_EQ("确定要生成安装单据吗？", lastMessage());
    EXPECT_EQ("0", db("select count(*) from wxsj where S1 in ('61', '62')"));
    testsupport::answerMessage("是");
    pressTool(f.工具条1, 0);
    EXPECT_EQ(1, f.高级表格2.rowCount());
    EXPECT_EQ("需安装 5 条信息已生成成功！", f.气球提示框1.text());
    EXPECT_EQ("WX20240305-0001|61|41|陈一|0571-041|13900000041|莫干山路41号|压缩机|QXA-1||\n"
              "WX20240305-0002|61|41|陈一|0571-041|13900000041|莫干山路41号|压缩机|QXA-1||\n"
              "WX20240305-0003|61|41|陈一|0571-041|13900000041|莫干山路41号|压缩机|QXA-1||\n"
              "WX20240305-0004|62|42|O'Hara|0571-042||莫干山路42号|电容|CBB65||\n"
              "WX20240305-0005|62|42|O'Hara|0571-042||莫干山路42号|电容|CBB65||",
              db("select BH, S1, DWID, KHXM, GDDH, YDDH, LXDZ, DQPP, DQXH, GMSD, GJRQ from wxsj where S1 in ('61', '62') order by ID"));
    EXPECT_EQ("1|1|2024-03-05 10:30|2024-03-05 10:30|张三|1|2|安装|销售安装|待修|保内|0000-00-00 00:00|0000-00-00 00:00|F|F|0",
              db("select distinct KID, NO > 0, RQ, ZDRQ, ZDYG, YGID, MDID, DJLX, XXLY, HHZT, BX, PGRQ, WGRQ, BY1, BY2, ZH "
                 "from wxsj where S1 in ('61', '62')"));
    // The lines do not come back, although only two of 62's units were asked for... and none of 61's is left.
    press(f.超级按钮1);
    EXPECT_EQ((std::vector<std::string>{"63"}), lines(f.高级表格1));
    // ZH "0": the repair-order list shows them, the installation list does not.
    auto& repair = repairList();
    int listed = 0;
    for (const std::string& id : OrderListTest::listed(repair.高级表格1))
        if (db("select S1 from wxsj where ID = " + id) == "61") ++listed;
    EXPECT_EQ(3, listed);
}

TEST_F(SalesInstallation, AFailingBatchKeepsTheRowsAndWritesNothing)
{
    run("create trigger refuse before insert on wxsj when new.S1 = '62' begin select raise(abort, '写入安装单失败'); end");
    auto& f = openSales();
    splitRow(f, rowOfLine(f.高级表格1, "61"), "1");
    splitRow(f, rowOfLine(f.高级表格1, "62"), "1");
    testsupport::answerMessage("是");
    pressTool(f.工具条1, 0);
    EXPECT_NE(std::string::npos, lastMessage().find("写入安装单失败")) << lastMessage();
    EXPECT_EQ((std::vector<std::string>{"61", "62"}), lines(f.高级表格2));
    EXPECT_EQ("0", db("select count(*) from wxsj where S1 in ('61', '62')"));
    // The next try, without the fault, makes both.
    run("drop trigger refuse");
    testsupport::answerMessage("是");
    pressTool(f.工具条1, 0);
    EXPECT_EQ("2", db("select count(*) from wxsj where S1 in ('61', '62')"));
}

TEST_F(SalesInstallation, ALineThatStoppedWaitingElsewhereIsLeftOutAndNamedTheOthersAreMade)
{
    struct Case {
        const char* name;
        const char* elsewhere;  // another workstation, after the lines went down to the lower grid
        const char* orders61;   // the orders of line 61 afterwards: the other workstation's only
    };
    const std::vector<Case> cases = {
        {"an order made on another workstation",
         "insert into wxsj (ID, KID, BH, S1, HHZT, SH) values (80, '1', 'WX-080', '61', '待修', '0')", "WX-080"},
        {"the line deleted", "delete from wxmx where ID = 61", ""},
        {"the sales document's audit cancelled", "update wxsj set SHYG = '', SH = '0' where ID = 51", ""},
        {"no longer to install", "update wxmx set XAZ = '假' where ID = 61", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::clearShownMessages();
        auto& f = openSales();
        splitRow(f, rowOfLine(f.高级表格1, "61"), "2");
        splitRow(f, rowOfLine(f.高级表格1, "62"), "1");
        writeElsewhere(c.elsewhere);
        const std::string before = db("select count(*) from wxsj");
        {
            testsupport::LockProbe probe(dir.file("kv_data.wdb"));
            testsupport::answerMessage("是");
            pressTool(f.工具条1, 0);
            const bool gone = std::string(c.elsewhere).rfind("delete from", 0) == 0;
            EXPECT_EQ(std::string(gone ? "以下单据已被其他工作站删除，请刷新后重试：" : "以下单据已被其他工作站修改，请刷新后重试：") + "XS-051", lastMessage());
            EXPECT_TRUE(probe.shownWithLockFree("XS-051"));
        }
        EXPECT_EQ("需安装 1 条信息已生成成功！", f.气球提示框1.text());
        EXPECT_EQ(1, f.高级表格2.rowCount());
        // Line 62's one order only; 61 keeps what the other workstation left.
        EXPECT_EQ(std::to_string(std::stoi(before) + 1), db("select count(*) from wxsj"));
        EXPECT_EQ("WX20240305-0001", db("select BH from wxsj where S1 = '62'"));
        EXPECT_EQ(c.orders61, db("select group_concat(BH) from wxsj where S1 = '61'"));
        f.close();
        writeElsewhere("delete from wxsj where ID = 80 or S1 = '62'; update wxsj set SHYG = '张三', SH = '3' where ID = 51; "
                       "insert or replace into wxmx (ID, DJID, PJID, SL, XSL, XAZ) values (61, '51', '12', 3, 3, '真')");
    }
}

TEST_F(SalesInstallation, WhenEveryLineStoppedWaitingNothingIsMade)
{
    auto& f = openSales();
    splitRow(f, rowOfLine(f.高级表格1, "61"), "1");
    splitRow(f, rowOfLine(f.高级表格1, "63"), "1");
    writeElsewhere("insert into wxsj (ID, KID, BH, S1, HHZT, SH) values (80, '1', 'WX-080', '61', '待修', '0'), "
                   "(81, '1', 'WX-081', '63', '待修', '0')");
    testsupport::answerMessage("是");
    pressTool(f.工具条1, 0);
    // Two lines of one sales document name it once.
    EXPECT_EQ("以下单据已被其他工作站修改，请刷新后重试：XS-051", lastMessage());
    EXPECT_FALSE(f.气球提示框1.shown());
    EXPECT_EQ("WX-080|61\nWX-081|63", db("select BH || '|' || S1 from wxsj where S1 in ('61', '63') order by ID"));
    EXPECT_EQ("0", db("select count(*) from wxsj where BH like 'WX2024%'"));
}

// The list starts from the lines marked for installing, found in their own index, each line's
// document sought by its key, and reads the orders' S1 once: never every document or line, nor every
// order again for each line. A line another program keyed by its document's ID as a real (made the
// one form by the opening), and an order naming its line so, count alike, and such a line is made
// into an order.
TEST_F(SalesInstallation, LinesAndTheirOrdersCountWhateverFormTheirKeysAreStoredIn)
{
    const std::string plan = db("explain query plan " + handover::salesNeedingInstallationSql(""));
    EXPECT_NE(std::string::npos, plan.find("SCAN marked USING INDEX wxmx_xaz")) << plan;
    EXPECT_NE(std::string::npos, plan.find("SEARCH wxmx USING INTEGER PRIMARY KEY")) << plan;
    EXPECT_NE(std::string::npos, plan.find("SEARCH wxsj USING INTEGER PRIMARY KEY")) << plan;
    EXPECT_EQ(std::string::npos, plan.find("SCAN wxmx")) << plan;
    EXPECT_EQ(std::string::npos, plan.find("SCAN wxsj")) << plan;
    EXPECT_EQ(std::string::npos, plan.find("CORRELATED")) << plan;
    // The orders' S1 list is read from their own index, not from every order's row.
    EXPECT_NE(std::string::npos, plan.find("SEARCH made USING COVERING INDEX wxsj_s1")) << plan;

    programDatabase.close();
    writeElsewhere("update wxmx set DJID = 51.0 where ID in (61, 63); update wxsj set S1 = 66.0 where ID = 70;"
                   "insert into wxsj (ID, KID, BH, S1, HHZT, SH) values (71, '1', 'WX-071', NULL, '待修', '0')");
    ASSERT_EQ("51.0|51.0|66.0", db("select group_concat(DJID, '|') from wxmx where ID in (61, 63)") + "|" +
                                      db("select S1 from wxsj where ID = 70"));
    ASSERT_TRUE(dbConnection.open());
    EXPECT_EQ("51|51|66.0", db("select group_concat(DJID, '|') from wxmx where ID in (61, 63)") + "|" +
                                db("select S1 from wxsj where ID = 70"));
    auto& f = openSales();
    EXPECT_EQ((std::vector<std::string>{"61", "62", "63"}), lines(f.高级表格1));
    splitRow(f, rowOfLine(f.高级表格1, "61"), "1");
    testsupport::answerMessage("是");
    pressTool(f.工具条1, 0);
    EXPECT_EQ("需安装 1 条信息已生成成功！", f.气球提示框1.text());
    EXPECT_EQ("WX20240305-0001", db("select BH from wxsj where S1 = '61'"));
}

TEST_F(SalesInstallation, SearchMatchesAnyTextOfTheSalesDocumentAsTyped)
{
    auto& f = openSales();
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"陈一", {"61", "63"}},         // customer name
        {"13900000041", {"61", "63"}},  // second telephone only
        {"美的", {"62"}},               // brand only
        {"莫干山路42", {"62"}},         // address only
        {"O'Hara", {"62"}},             // a quote, matched as typed
        {"x' or '1'='1", {}},
    };
    for (const auto& [text, expected] : cases) {
        f.编辑框1.setText(text);
        press(f.超级按钮1);
        EXPECT_EQ(expected, lines(f.高级表格1)) << text;
    }
    EXPECT_TRUE(platform::shownMessages().empty());
}

TEST_F(SalesInstallation, TheHintIsGreyAndTypedTextBlack)
{
    auto& f = openSales();
    forms::pumpEvents();
    EXPECT_EQ("请输入:客户姓名，电话，地址，品牌", f.编辑框1.text());
    EXPECT_EQ(0xC0C0C0, textColour(f));
    testsupport::click(f.编辑框1.widget());
    forms::pumpEvents();
    EXPECT_EQ("", f.编辑框1.text());
    EXPECT_EQ(0, textColour(f));
    // Leaving it empty brings the grey hint back, which searches nothing.
    f.超级按钮1.setFocus();
    forms::pumpEvents();
    EXPECT_EQ("请输入:客户姓名，电话，地址，品牌", f.编辑框1.text());
    EXPECT_EQ(0xC0C0C0, textColour(f));
    press(f.超级按钮1);
    EXPECT_EQ(3, f.高级表格1.rowCount() - 1);
    // A typed text survives leaving the box.
    testsupport::click(f.编辑框1.widget());
    testsupport::typeGbk(f.编辑框1.widget(), "美的");
    f.超级按钮1.setFocus();
    forms::pumpEvents();
    EXPECT_EQ("美的", f.编辑框1.text());
    EXPECT_EQ(0, textColour(f));
}

TEST_F(SalesInstallation, CancelClosesAndRenderingWithSplitRows)
{
    auto& f = openSales();
    f.setOuterSize(1000, 600);
    forms::pumpEvents();
    splitRow(f, rowOfLine(f.高级表格1, "61"), "2");
    const std::string path = testsupport::renderingPath("orderlists", "salesinstallation");
    ASSERT_TRUE(f.widget()->grab().save(QString::fromStdString(path)));
    const QImage image = testsupport::readRendering(path);
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(f.widget(), f.高级表格2.widget())), 200);
    // The search box's hint is drawn grey, not black.
    const QRect box = testsupport::areaIn(f.widget(), f.编辑框1.widget());
    EXPECT_GT(testsupport::pixelsNear(image, box, qRgb(0xC0, 0xC0, 0xC0), 16), 20);
    pressTool(f.工具条1, 2);
    EXPECT_FALSE(f.widget()->isVisible());
}

TEST_F(SalesInstallation, TheCountPromptTakesEnterAndEscapeFromTheKeyboard)
{
    auto& f = openSales();
    // Escape leaves everything as it was.
    platform::scriptedModalSteps().push_back([](forms::Window& w) {
        testsupport::key(w.findAs<forms::EditBox>("编辑框_输入")->widget(), Qt::Key_Escape);
        forms::pumpEvents();
    });
    testsupport::doubleClickCell(f.高级表格1, rowOfLine(f.高级表格1, "61"), 2);
    EXPECT_EQ(1, f.高级表格2.rowCount());
    // Typed over and confirmed with Enter: two installation rows.
    platform::scriptedModalSteps().push_back([](forms::Window& w) {
        QWidget* edit = w.findAs<forms::EditBox>("编辑框_输入")->widget();
        testsupport::key(edit, Qt::Key_A, Qt::ControlModifier);
        testsupport::type(edit, "2");
        testsupport::key(edit, Qt::Key_Return);
        forms::pumpEvents();
    });
    testsupport::doubleClickCell(f.高级表格1, rowOfLine(f.高级表格1, "61"), 2);
    platform::scriptedModalSteps().clear();
    EXPECT_EQ((std::vector<std::string>{"61", "61"}), lines(f.高级表格2));
    EXPECT_EQ((std::vector<std::string>{"62", "63"}), lines(f.高级表格1));
}

}  // namespace salestest
