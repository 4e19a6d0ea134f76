// The contact card editor as an operator works it: each reminder kind built and read back, the
// checks, stepping through an order's cards, the notice link's card keeping its order.
#include "contactfixture.h"

#include "customers/contactcard.h"
#include "customers/contactcardeditform.h"
#include "customers/reminderrule.h"
#include "support/datebox.h"
#include "support/operatorinput.h"
#include "support/renderingcheck.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace contacteditortest {

// Works the contact card editor through its own controls and compares the window with the rows in
// khlx, the cards, and tctx, the reminders. A test opens an editor for a card and an order, types,
// ticks and saves, and then often opens the card again to see the stored rule read back. The card
// and order ids are globals that the window uses, so a test can watch them move. Expected dates
// are worked out from the fixture's clock, Monday 2026-03-09 14:05.
class ContactEditorTest : public ContactCardTest {
protected:
    // Events are pumped after the click so that what it posted has run before the next check.
    static void click(forms::Control& c)
    {
        testsupport::click(c.widget());
        forms::pumpEvents();
    }
    static void typeContent(ContactCardEditForm& w, const std::string& text) { typeInto(w.编辑框2, text); }
    // Captions come in the order of the boxes, not of the ticking, so expectations list the days
    // in ascending order.
    static std::vector<std::string> ticked(const ContactCardEditForm& w)
    {
        std::vector<std::string> out;
        for (forms::CheckBox* b : w.dayBoxes())
            if (b->checked()) out.push_back(b->caption());
        return out;
    }
    static void tick(ContactCardEditForm& w, const std::string& caption)
    {
        for (forms::CheckBox* b : w.dayBoxes())
            if (b->caption() == caption) return click(*b);
        // Reached when no caption matched; the failure is recorded but the test goes on, so later
        // mismatches may follow from it.
        ADD_FAILURE() << "no day box " << caption;
    }
    static void chooseCategory(ContactCardEditForm& w, const std::string& text)
    {
        for (int i = 0; i < w.类别组合框.count(); ++i)
            if (w.类别组合框.itemText(i) == text) return w.类别组合框.choose(i);
        ADD_FAILURE() << "no category " << text;
    }
    // The highest ID is the card just inserted; when a save is refused it must equal the value
    // read before.
    std::string newestCard() { return sqliteTool("select max(ID) from khlx"); }
};

TEST_F(ContactEditorTest, ANewCardStartsFromTheDefaultsAndEachCheckStopsTheSave)
{
    // An empty card id opens a new card, here for order 5.
    auto w = openEditor("", "5");
    EXPECT_EQ("客户联系卡 - 新增", w->caption());
    EXPECT_EQ("2026-03-09 14:05", w->通知时间编辑框1.text());
    EXPECT_EQ("0000-00-00 00:00", w->回复时间编辑框.text());
    EXPECT_EQ("张三", w->经手人组合框.itemText(w->经手人组合框.currentIndex()));
    EXPECT_EQ(0, w->类别组合框.currentIndex());
    EXPECT_EQ("--增加--", w->类别组合框.itemText(w->类别组合框.count() - 1));
    // Only salesmen who have not left are offered.
    std::vector<std::string> handlers;
    for (int i = 0; i < w->经手人组合框.count(); ++i) handlers.push_back(w->经手人组合框.itemText(i));
    EXPECT_EQ((std::vector<std::string>{"", "张三", "李四"}), handlers);
    EXPECT_FALSE(w->选择框提醒.checked());
    // The reminder panel is folded to 24 high while the box is unticked; ticking it below opens it
    // to 100.
    EXPECT_EQ(24, w->外形框1.height());
    EXPECT_FALSE(w->组合框提醒项目.enabled());

    const std::string before = newestCard();
    // The checks run in a fixed order: content, handler, category, time. Each step below supplies
    // just what the last message asked for, so the next click reaches the next check.
    click(w->按钮1);
    EXPECT_EQ("请输入通知内容!", messages().back());
    typeContent(*w, "机器修好了");
    w->经手人组合框.choose(0);
    click(w->按钮1);
    EXPECT_EQ("请选择 经手人 ！", messages().back());
    w->经手人组合框.choose(2);
    click(w->按钮1);
    EXPECT_EQ("请选择 类别 ！", messages().back());
    chooseCategory(*w, "取机通知");
    click(w->选择框提醒);
    EXPECT_EQ(100, w->外形框1.height());
    // The time box starts from the clock's minute, not from an empty text.
    EXPECT_EQ("14:05", w->组合框提醒时间.text());
    // Both parts are out of range, the hour above 23 and the minute above 59.
    typeTime(*w, "25:61");
    click(w->按钮1);
    EXPECT_EQ(kBadReminderTimeText, messages().back());
    EXPECT_EQ("对不起，你输入的时间不合法，正确的格式应该为｛时：分｝，例如：15:12", messages().back());
    // After the last refusal the window is still open, no card was added and the typed content is
    // kept for correction.
    EXPECT_TRUE(w->loaded());
    EXPECT_EQ(before, newestCard());
    EXPECT_EQ("机器修好了", w->编辑框2.text());
}

TEST_F(ContactEditorTest, AWeeklyCardIsBuiltStoredAndReadBackWithItsDays)
{
    auto w = openEditor("", "5");
    typeContent(*w, "每周回访");
    chooseCategory(*w, "报价通知");
    click(w->选择框提醒);
    w->组合框提醒项目.choose(kReminderWeekly);
    // The weekly kind makes seven boxes, starting the week on Monday and ending it with 星期七.
    ASSERT_EQ(7u, w->dayBoxes().size());
    EXPECT_FALSE(w->日期框1.visible());
    EXPECT_EQ("星期七", w->dayBoxes().back()->caption());
    tick(*w, "星期一");
    tick(*w, "星期三");
    // Typed without the leading zero on purpose; the stored rule and the reminder row must both
    // hold 09:30.
    typeTime(*w, "9:30");
    const std::string png = renderingPath("contact_card_weekly");
    ASSERT_TRUE(w->savePng(png));
    const QImage image = testsupport::readRendering(png);
    // Counting dark pixels shows that the last day box is painted inside the window, which its
    // existence alone does not prove.
    EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(w->widget(), w->dayBoxes().back()->widget())), 20);
    EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(w->widget(), w->编辑框2.widget())), 20);

    click(w->按钮1);
    EXPECT_FALSE(w->loaded());
    const std::string id = newestCard();
    // The rule is written from the last ticked day to the first, so Wednesday stands before
    // Monday. The remaining columns show order 5, employee 7, the category and the operator's
    // name.
    EXPECT_EQ(utf8(u8"按周{星期三}按周{星期一}时间{09:30}|5|7|报价通知|张三"),
              gbkColumnByTools("select TXSZ || '|' || DJID || '|' || YGID || '|' || LB || '|' || ZDYG from khlx where ID = " + id));
    // Monday 9 March 14:05: the next is Wednesday.
    EXPECT_EQ(id + "|5|2026-03-11 09:30|09:30|" + "按周", stored("select DJID || '|' || BH || '|' || TXRQ || '|' || SJ || '|' || LB from tctx where KID = 'khlx'"));

    auto again = openEditor(id, "5");
    EXPECT_TRUE(again->选择框提醒.checked());
    EXPECT_EQ(kReminderWeekly, again->组合框提醒项目.currentIndex());
    EXPECT_EQ((std::vector<std::string>{"星期一", "星期三"}), ticked(*again));
    EXPECT_EQ("09:30", again->组合框提醒时间.text());
    EXPECT_EQ("客户联系卡 - 张三", again->caption());
    // Another kind and back: the stored days are ticked again.
    again->组合框提醒项目.choose(kReminderMonthly);
    // Changing the kind rebuilds the boxes, so the pointers from an earlier dayBoxes() call must
    // not be kept across it.
    EXPECT_EQ(31u, again->dayBoxes().size());
    EXPECT_TRUE(ticked(*again).empty());
    again->组合框提醒项目.choose(kReminderWeekly);
    EXPECT_EQ((std::vector<std::string>{"星期一", "星期三"}), ticked(*again));
}

TEST_F(ContactEditorTest, AMonthlyCardLaysItsDaysOutInRowsAndReadsBack)
{
    auto w = openEditor("", "5");
    typeContent(*w, "每月对账");
    chooseCategory(*w, "取机通知");
    click(w->选择框提醒);
    w->组合框提醒项目.choose(kReminderMonthly);
    const auto boxes = w->dayBoxes();
    ASSERT_EQ(31u, boxes.size());
    // Rows inside the panel: a new row starts at the first box's left.
    int rows = 1;
    // Each box is compared with the one before it: a greater top means a new row, which must start
    // at the left of the first box. The right edge of each box must stay inside the panel.
    for (std::size_t i = 1; i < boxes.size(); ++i) {
        EXPECT_LT(boxes[i]->left() + boxes[i]->width(), w->外形框1.width()) << i;
        if (boxes[i]->top() > boxes[i - 1]->top()) {
            ++rows;
            EXPECT_EQ(boxes[0]->left(), boxes[i]->left());
        }
    }
    // The 31 days take three rows, and the check after it makes sure that the panel grew enough to
    // hold the last one.
    EXPECT_EQ(3, rows);
    EXPECT_LE(boxes.back()->top() + boxes.back()->height(), w->外形框1.height());
    tick(*w, "1");
    tick(*w, "15");
    tick(*w, "31");
    typeTime(*w, "08:00");
    const std::string png = renderingPath("contact_card_monthly");
    ASSERT_TRUE(w->savePng(png));
    const QImage image = testsupport::readRendering(png);
    EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(w->widget(), boxes.back()->widget())), 10);
    click(w->按钮1);
    const std::string id = newestCard();
    // Ticked as 1, 15, 31 but stored from the highest day down, as with the weekly kind.
    EXPECT_EQ(utf8(u8"按月{31}按月{15}按月{1}时间{08:00}"), gbkColumnByTools("select TXSZ from khlx where ID = " + id));
    // On 9 March the 1st has passed, so the 15th comes before the 31st.
    EXPECT_EQ("2026-03-15 08:00", stored("select TXRQ from tctx where DJID = '" + id + "' and KID = 'khlx'"));

    auto again = openEditor(id, "5");
    EXPECT_EQ(kReminderMonthly, again->组合框提醒项目.currentIndex());
    EXPECT_EQ((std::vector<std::string>{"1", "15", "31"}), ticked(*again));
}

TEST_F(ContactEditorTest, SpecifiedAndYearlyCardsKeepTheirDateCountAndTime)
{
    auto w = openEditor("", "5");
    typeContent(*w, "到期提醒");
    chooseCategory(*w, "取机通知");
    click(w->选择框提醒);
    // Ticking the reminder box selects the single-date kind, which shows the date box and hides
    // the repeat count.
    EXPECT_EQ(kReminderOnce, w->组合框提醒项目.currentIndex());
    EXPECT_TRUE(w->日期框1.visible());
    EXPECT_FALSE(w->编辑框循环次数.visible());
    w->日期框1.choose(platform::makeDateTime(2026, 3, 20));
    typeTime(*w, "15:30");
    click(w->按钮1);
    const std::string once = newestCard();
    EXPECT_EQ(utf8(u8"指定{2026-03-20}时间{15:30}"), gbkColumnByTools("select TXSZ from khlx where ID = " + once));
    EXPECT_EQ("2026-03-20 15:30|指定", stored("select TXRQ || '|' || LB from tctx where DJID = '" + once + "' and KID = 'khlx'"));

    auto yearly = openEditor("", "5");
    typeContent(*yearly, "年检");
    chooseCategory(*yearly, "报价通知");
    click(yearly->选择框提醒);
    yearly->组合框提醒项目.choose(kReminderYearly);
    EXPECT_TRUE(yearly->编辑框循环次数.visible());
    EXPECT_TRUE(yearly->dayBoxes().empty());
    // A count of 0 is raised to 1 by the save, both in the stored rule and in the box.
    typeInto(yearly->编辑框循环次数, "0");
    typeTime(*yearly, "20:00");
    click(yearly->按钮1);
    const std::string id = newestCard();
    // A yearly item carries date and time together, while the single-date rule above keeps only
    // the date in its braces. The date was not chosen, so it is the clock's day.
    EXPECT_EQ(utf8(u8"按年{2026-03-09 20:00}时间{20:00}次数{1}"), gbkColumnByTools("select TXSZ from khlx where ID = " + id));
    EXPECT_EQ("1", yearly->编辑框循环次数.text());
    // Written within the current minute by the program's clock.
    EXPECT_EQ("2026-03-09 20:00|2026-03-09 14:05|按年", stored("select TXRQ || '|' || RQ || '|' || LB from tctx where DJID = '" + id + "'"));

    // Three yearly items are planted directly, latest first, with a count of 3 and a time unlike
    // the one saved, so the values read back can only come from this text.
    writeElsewhere("update khlx set TXSZ = '按年{2028-03-09 10:00}按年{2027-03-09 10:00}按年{2026-03-09 10:00}时间{10:00}次数{3}' "
                   "where ID = " + id);
    // The single-date card is opened first so that the date box shows 2026-03-20, a date that none
    // of the yearly items contains.
    auto again = openEditor(once, "5");
    const platform::DateTime chosenDate = again->日期框1.value();
    EXPECT_EQ("2026-03-20", formatDate(chosenDate, 0));
    // loadContactCard() takes the card from this global, so it is set first; the same window then
    // shows the other card.
    contactCardId = id;
    again->loadContactCard();
    EXPECT_EQ(kReminderYearly, again->组合框提醒项目.currentIndex());
    EXPECT_EQ("3", again->编辑框循环次数.text());
    EXPECT_EQ("10:00", again->组合框提醒时间.text());
    // The yearly items are not read back: the date box keeps what it showed.
    EXPECT_EQ(chosenDate, again->日期框1.value());
}

TEST_F(ContactEditorTest, PastOrEndlessRemindersLeaveNoRowAndTheCardsOtherRowsStay)
{
    // This row shares DJID 3 with the card but has another KID. Replacing the card's reminder by
    // DJID alone would take it away as well.
    writeElsewhere("insert into tctx (ID, BH, DJID, KID, TXSZ) values (60, '3', '3', 'wxsj', 'order notice')");
    auto w = openEditor("3", "5");
    click(w->选择框提醒);
    w->组合框提醒项目.choose(kReminderOnce);
    // Today at 14:00 is five minutes before the clock's 14:05: the card keeps the rule, but no
    // reminder row is written.
    w->日期框1.choose(platform::makeDateTime(2026, 3, 9));
    typeTime(*w, "14:00");
    click(w->按钮1);
    EXPECT_FALSE(w->loaded());
    EXPECT_EQ(utf8(u8"指定{2026-03-09}时间{14:00}"), gbkColumnByTools("select TXSZ from khlx where ID = 3"));
    EXPECT_EQ("60", sqliteTool("select ID from tctx"));

    // The minute of now is still written.
    auto now = openEditor("3", "5");
    // Only the time is typed, since the date is read back from the rule just saved. 14:05 equals
    // the clock's minute and still counts as due.
    typeTime(*now, "14:05");
    click(now->按钮1);
    EXPECT_EQ("60\n2026-03-09 14:05", sqliteTool("select ID from tctx where KID = 'wxsj' union all select TXRQ from tctx where KID = 'khlx'"));

    // A monthly rule with no day gives no further time.
    auto none = openEditor("3", "5");
    // The time is read back from the stored rule, so a monthly rule without days is stored as the
    // time alone. The reminder row written by the previous save must go as well.
    none->组合框提醒项目.choose(kReminderMonthly);
    click(none->按钮1);
    EXPECT_EQ(utf8(u8"时间{14:05}"), gbkColumnByTools("select TXSZ from khlx where ID = 3"));
    EXPECT_EQ("60", sqliteTool("select ID from tctx"));
}

// Another workstation saves or deletes card 3 while this editor holds it: the save neither undoes
// the other's change nor brings the card back as a new one, and names the card.
TEST_F(ContactEditorTest, ACardSavedOrDeletedElsewhereSinceOpenedIsNotOverwritten)
{
    struct Case {
        const char* elsewhere;  // "" for none
        const char* message;    // "" when saved
        const char* stored;     // HFNR of the cards at ID 3 afterwards ("-" when none)
    };
    const char* const kChanged = "联系卡“2026-03-01 09:00”在本窗口打开后已被其他工作站修改，本次没有写入任何数据。";
    // The first case is an undisturbed save, to show that the check does not refuse everything.
    // The third changes a column other than the reply typed here, and the save must still be
    // refused.
    const Case cases[] = {
        {"", "", "本机回复"},
        {"update khlx set HFNR = '别处回复' where ID = 3", kChanged, "别处回复"},
        {"update khlx set TXSZ = '时间{09:30}' where ID = 3", kChanged, "明天来取"},
        {"delete from khlx where ID = 3", kContactCardGoneText, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elsewhere);
        // Card 3 is put back before each case, because the case before may have changed or deleted
        // it.
        writeElsewhere("delete from khlx where ID = 3; insert into khlx (ID, RQ, TZRQ, TZNR, HFRQ, HFNR, LB, DJID, YGID, ZDYG, ZDRQ, TXSZ) "
                       "values (3, '', '2026-03-01 09:00', '机器修好了', '2026-03-01 10:00', '明天来取', '取机通知', '5', '8', '李四', "
                       "'2026-03-01 09:00', '')");
        // Counted before the other workstation acts, so the deleting case expects one card fewer
        // and the others the same number.
        const std::string cards = sqliteTool("select count(*) from khlx");
        auto w = openEditor("3", "5");
        // The stored reply is emptied first, so that the box holds just the typed text.
        w->编辑框6.setText(std::string());
        click(w->编辑框6);
        testsupport::typeGbk(w->编辑框6.widget(), "本机回复");
        // The other change comes after the card was opened and edited but before the save, the
        // moment at which it could be overwritten.
        if (*c.elsewhere) writeElsewhere(c.elsewhere);
        platform::clearShownMessages();
        click(w->按钮1);
        // The window closes after a successful save and stays open after a refusal.
        EXPECT_EQ(*c.message != 0, w->loaded());
        if (*c.message) {
            EXPECT_EQ(c.message, lastMessage());
        }
        // The inner select yields null when card 3 is gone, which ifnull turns into the '-' of the
        // table.
        EXPECT_EQ(c.stored, sqliteTool("select ifnull((select HFNR from khlx where ID = 3), '-')"));
        EXPECT_EQ(*c.message && std::string(c.stored) == "-" ? std::to_string(std::stoi(cards) - 1) : cards,
                  sqliteTool("select count(*) from khlx"))
            << "no card is made in place of one deleted";
        // After a refusal the edit is still unsaved; the answer 否 is set up before close() so that
        // the question does not hold up the loop.
        if (w->loaded()) {
            testsupport::answerMessage("否");
            w->close();
        }
    }
}

TEST_F(ContactEditorTest, StoredCardsStepWithinTheirOrderAndANewCardNeedsItsRight)
{
    // Opened with order 6 although card 7 belongs to order 5. The steps below go through 3, 7 and
    // 9, so they follow the order stored with the card.
    auto w = openEditor("7", "6");
    EXPECT_EQ("客户联系卡 - 王五", w->caption());
    // A handler who has left is added for the card.
    EXPECT_EQ("离职", w->经手人组合框.itemText(w->经手人组合框.currentIndex()));
    clickTool(w->工具条_进销, "下一张");
    EXPECT_EQ("9", contactCardId);
    EXPECT_EQ("已删员工", w->编辑框2.text());
    // A category no longer in the dictionary shows the blank entry.
    EXPECT_EQ(0, w->类别组合框.currentIndex());
    clickTool(w->工具条_进销, "下一张");
    EXPECT_EQ("已是最后条记录了。", messages().back());
    EXPECT_EQ("9", contactCardId);
    // Two steps back lead from 9 over 7 to 3.
    clickTool(w->工具条_进销, "上一张");
    clickTool(w->工具条_进销, "上一张");
    EXPECT_EQ("3", contactCardId);
    EXPECT_EQ("机器修好了", w->编辑框2.text());
    clickTool(w->工具条_进销, "上一张");
    EXPECT_EQ("已是第一条记录了。", messages().back());

    // A new card from the toolbar belongs to the order of the card shown.
    clickTool(w->工具条_进销, "新建");
    EXPECT_EQ("客户联系卡 - 新增", w->caption());
    EXPECT_EQ("", contactCardId);
    // A new card has no place among the stored ones, so stepping back from it leads to the last
    // card of the order.
    clickTool(w->工具条_进销, "上一张");
    EXPECT_EQ("9", contactCardId);
    clickTool(w->工具条_进销, "新建");
    typeContent(*w, "新卡");
    w->经手人组合框.choose(1);
    w->类别组合框.choose(1);
    click(w->按钮1);
    // The order is that of the card that was shown, 5, not the 6 the window was opened with.
    EXPECT_EQ("5", stored("select DJID from khlx where TZNR = '新卡'"));

    operatorWithRights("#0000=1#2201=0#2203=0#", "");
    auto limited = openEditor("3", "5");
    EXPECT_FALSE(limited->工具条_进销.buttonEnabled(3));
    EXPECT_FALSE(limited->工具条_进销.buttonEnabled(4));
    // Clicked by index although it is disabled: the card shown must not change.
    limited->工具条_进销.clickButton(4);
    EXPECT_EQ("3", contactCardId);
    // The refusal comes before the editor is emptied, so card 3 and its content stay in place.
    clickTool(limited->工具条_进销, "新建");
    EXPECT_EQ("您无权操作此模块！", messages().back());
    EXPECT_EQ("3", contactCardId);
    EXPECT_EQ("机器修好了", limited->编辑框2.text());
}

// Without right 5225 经手人 offers the salesmen of the store of the card's order: not those of
// another store nor of none; a stored handler of another store still shows and stays stored. With
// 5225 every store's.
TEST_F(ContactEditorTest, TheHandlerBoxOffersTheSalesmenOfTheOrdersStore)
{
    // Order 5 and employee 7 go to store 1, order 6 and employee 8 to store 2, and employee 11 has
    // no store. Each filter result below can thus be told from the others.
    writeElsewhere("update wxsj set MDID = '1' where ID = 5; update wxsj set MDID = '2' where ID = 6;"
                   " update ygsj set MDID = '1' where ID = 7; update ygsj set MDID = '2' where ID = 8;"
                   " insert into ygsj (ID, BH, MC, XS, YWY, MDID) values (11, 'G11', '无店', '假', '真', '')");
    struct Case {
        const char* who;
        const char* rights;
        const char* card;
        const char* order;
        std::vector<std::string> offered;
        const char* shown;
    };
    // In the second case the default handler 张三 belongs to store 1 and is not offered for order 6,
    // so nothing is preselected. In the third, 李四 of store 2 is added because card 3 already names
    // him.
    const Case cases[] = {
        {"new card, head office's order", "#0000=1#5225=0#", "", "5", {"", "张三"}, "张三"},
        {"new card, the branch's order", "#0000=1#5225=0#", "", "6", {"", "李四"}, ""},
        {"stored card, its handler of the branch", "#0000=1#5225=0#", "3", "5", {"", "张三", "李四"}, "李四"},
        {"shared base information", "#0000=1#", "", "5", {"", "张三", "李四", "无店"}, "张三"},
    };
    const auto names = [](const forms::ComboBox& box) {
        std::vector<std::string> out;
        for (int i = 0; i < box.count(); ++i) out.push_back(box.itemText(i));
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        operatorWithRights(c.rights, "1");
        auto w = openEditor(c.card, c.order);
        EXPECT_EQ(c.offered, names(w->经手人组合框));
        // No selection and the blank entry both count as an empty handler.
        EXPECT_EQ(c.shown, w->经手人组合框.currentIndex() < 0 ? "" : w->经手人组合框.itemText(w->经手人组合框.currentIndex()));
    }
    // The stored handler of the branch is kept by a save; a new card of the branch's order takes
    // the branch's salesman.
    operatorWithRights("#0000=1#5225=0#", "1");
    auto stored3 = openEditor("3", "5");
    typeContent(*stored3, "改过的通知");
    click(stored3->按钮1);
    // Only the content was edited; employee 8 stays although he is not of store 1, where the order
    // belongs.
    EXPECT_EQ("8|改过的通知", sqliteTool("select YGID, TZNR from khlx where ID = 3"));
    auto branch = openEditor("", "6");
    typeContent(*branch, "分店的卡");
    // Entry 0 is blank and the branch offers a single salesman, so entry 1 is 李四, employee 8.
    branch->经手人组合框.choose(1);
    branch->类别组合框.choose(1);
    click(branch->按钮1);
    EXPECT_EQ("8|6", sqliteTool("select YGID, DJID from khlx where ID = (select max(ID) from khlx)"));
}

TEST_F(ContactEditorTest, ACardOpenedByTheNoticeLinkKeepsItsOrder)
{
    // The link sets only the card; the order is left from an earlier opening.
    auto w = openEditor("7", "6");
    // Two clicks bring the box back to its state on opening, so the check after them also shows
    // that card 7 opened with its reminder on.
    click(w->选择框提醒);
    click(w->选择框提醒);
    EXPECT_TRUE(w->选择框提醒.checked());
    typeTime(*w, "09:30");
    click(w->按钮1);
    EXPECT_FALSE(w->loaded());
    // The save keeps the card's own order 5, and the reminder row takes the same order, while the
    // global still holds 6.
    EXPECT_EQ("5", stored("select DJID from khlx where ID = 7"));
    EXPECT_EQ("5|7", stored("select BH || '|' || DJID from tctx where KID = 'khlx'"));
    EXPECT_EQ("6", contactCardOrderId);
}

}  // namespace contacteditortest

namespace contacteditortest {

TEST_F(ContactEditorTest, TheCategoryIsTheFirstEntryBeginningWithTheStoredName)
{
    writeElsewhere("insert into jcxx (ID, BH, MC, PPID, BZ, LBBM, I1) values (90, '', 'Vip回访', '', '', '3070', 0)");
    // The stored name differs from the entry in case and is shorter, so the match must ignore case
    // and accept a beginning.
    writeElsewhere("update khlx set LB = 'vIP' where ID = 3");
    auto w = openEditor("3", "5");
    EXPECT_EQ("Vip回访", w->类别组合框.itemText(w->类别组合框.currentIndex()));

    // The prefix is compared by characters: half of a two-byte character is no prefix.
    forms::ComboBox& box = w->类别组合框;
    // A match returns the index of the entry; 取机 finds 取机通知 at 1, after the blank entry.
    EXPECT_EQ(1, box.selectByPrefix("取机"));
    // 报价 takes four bytes here, so three are 报 and the first byte of 价. A comparison by bytes
    // would accept them as the beginning of 报价通知.
    const std::string half = std::string("报价").substr(0, 3);
    // Starting from the blank entry shows that a failed search returns -1 and leaves the selection
    // alone.
    box.setCurrentIndex(0);
    EXPECT_EQ(-1, box.selectByPrefix(half));
    EXPECT_EQ(0, box.currentIndex());
}

}  // namespace contacteditortest

namespace contacteditortest {

// The card's 通知日期 and 回复日期 as an operator fills them (testsupport::putDate), then 保存: an
// impossible, out-of-range or partial date is refused by the box's caption, the box keeps its date
// and no card is stored; the empty date only in 回复日期, a card not yet answered. The dates taken
// are stored as yyyy-mm-dd hh:mm.
TEST_F(ContactEditorTest, AnImpossibleOrPartialDateIsRefusedByItsCaptionAndNothingIsStored)
{
    struct Case {
        bool answer;        // 回复日期, else 通知日期
        const char* typed;
        const char* named;  // the date the refusal names
    };
    // Eight plain digits replace only the date part, so the refusal names the time the box held:
    // 20261301 gives 2026-13-01 14:05 in the notice box and 00:00 in the reply box. Dashed dates
    // and partial digits are named as typed.
    const Case cases[] = {
        {false, "20261301", "2026-13-01 14:05"}, {false, "2026-02-30", "2026-02-30"}, {false, "0000-00-00", "0000-00-00"},
        {false, "9999-12-31", "9999-12-31"},     {false, "2026", "2026"},             {false, "202612", "202612"},
        {true, "20261301", "2026-13-01 00:00"},  {true, "2026-13-01", "2026-13-01"},  {true, "9999-12-31", "9999-12-31"},
        {true, "2026", "2026"},
    };
    // One editor serves all the cases, which works because a refused date leaves the box as it
    // was.
    auto w = openEditor("", "5");
    typeContent(*w, "机器修好了");
    chooseCategory(*w, "取机通知");
    const std::string cards = newestCard();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        forms::EditBox& box = c.answer ? w->回复时间编辑框 : w->通知时间编辑框1;
        const std::string before = box.text();
        testsupport::putDate(box.widget(), c.typed);
        // Counted after the date is put in and before the save, so the one new message must come
        // from the save itself.
        const std::size_t told = messages().size();
        click(w->按钮1);
        ASSERT_EQ(told + 1, messages().size()) << "one refusal, no save";
        // A result of 0 from rfind at position 0 means that the message begins with the caption,
        // so the refusal names the right box.
        EXPECT_EQ(0u, messages().back().rfind(c.answer ? "回复日期：" : "通知日期：", 0)) << messages().back();
        EXPECT_NE(std::string::npos, messages().back().find("（" + std::string(c.named) + "），未修改")) << messages().back();
        EXPECT_EQ(before, box.text());
        EXPECT_EQ(cards, newestCard());
    }
    testsupport::putDate(w->通知时间编辑框1.widget(), "2026/12/16 10:30");
    testsupport::putDate(w->回复时间编辑框.widget(), "0000-00-00");
    click(w->按钮1);
    // The date typed with slashes is stored with dashes and keeps its 10:30; the empty reply date
    // gets 00:00 added.
    EXPECT_EQ("2026-12-16 10:30|0000-00-00 00:00", sqliteTool("select TZRQ, HFRQ from khlx where ID = " + newestCard()));
}

}  // namespace contacteditortest
