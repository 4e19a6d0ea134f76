// The save of a contact card with its reminder row as one batch, and the delete that takes the
// card's reminders along, read back past the program.
#include "contactfixture.h"

#include "customers/contactcard.h"

namespace contactsavetest {

// Exercises the saving, deleting and stepping of contact cards without a window, on the rows of
// khlx and tctx. Tests build a card row and a reminder row, pass them through save to
// saveContactWithReminder, and read the tables back. A card without an ID is inserted, one with an
// ID is updated, and its reminder is tied to it by DJID together with KID khlx. Success is the
// empty string; other results are the text of the failure or refusal. A delete takes the row as it
// was read earlier, which is how a change made elsewhere can be noticed.
class ContactSaveTest : public ContactCardTest {
protected:
    // The row has no ID and so stands for a new card; tests call setId(3) to make it an edit of
    // stored card 3. RQ is left out and stays empty in the table.
    static RecordRow card(const std::string& content, const std::string& rule)
    {
        RecordRow r;
        r.set("TZRQ", "2026-03-09 14:05");
        r.set("TZNR", content);
        r.set("HFRQ", "0000-00-00 00:00");
        r.set("LB", "取机通知");
        r.set("DJID", "5");
        r.set("YGID", "7");
        r.set("ZDYG", "张三");
        r.set("ZDRQ", "2026-03-09 14:05");
        r.set("TXSZ", rule);
        return r;
    }
    // DJID is empty because a new card has no ID yet; the save fills it in. TXRQ takes next, which
    // decides whether a row is written, while SJ stays 09:30 whatever next says.
    static RecordRow reminder(const std::string& rule, const std::string& next, const std::string& word = "按周")
    {
        RecordRow r;
        r.set("TXSZ", rule);
        r.set("LB", word);
        r.set("SJ", "09:30");
        r.set("BH", "5");
        r.set("RQ", "2026-03-09 14:05");
        r.set("NR", "请来取机");
        r.set("DJID", "");
        r.set("KID", "khlx");
        r.set("TXRQ", next);
        return r;
    }
    // The 30 seconds matter: they put now inside the minute 14:05, so the minute has begun but not
    // ended.
    const platform::DateTime now = platform::makeDateTime(2026, 3, 9, 14, 5, 30);
    // The save as the editor makes it, the stored card read just before.
    std::string save(RecordRow& card, RecordRow& reminder, const platform::DateTime& at)
    {
        RecordRow loaded;
        // For a new card loaded stays empty. For a stored one it is read at this moment, so
        // earlier writes by the same test do not count as changes made elsewhere. It is also empty
        // when the card's row is gone.
        if (card.getId() > 0) loaded = dbConnection.queryFirst("select * from khlx where ID = " + std::to_string(card.getId()));
        return saveContactWithReminder(card, loaded, reminder, at);
    }
};

TEST_F(ContactSaveTest, ANewCardCarriesItsNewIdIntoItsReminder)
{
    RecordRow c = card("请来取机", "按周{星期三}时间{09:30}");
    RecordRow r = reminder(c.get("TXSZ"), "2026-03-11 09:30");
    ASSERT_EQ("", save(c, r, now));
    const std::string id = std::to_string(c.getId());
    // The highest ID in the fixture is 9. The new ID is written back into c, and the reminder's
    // DJID must equal it.
    EXPECT_GT(c.getId(), 9);
    EXPECT_EQ("5|" + id + "|khlx|2026-03-09 14:05|2026-03-11 09:30|09:30|按周||",
              stored("select BH || '|' || DJID || '|' || KID || '|' || RQ || '|' || TXRQ || '|' || SJ || '|' || LB || '|' || YDBZ || '|' || "
                     "S1 from tctx where KID = 'khlx'"));
    EXPECT_EQ(utf8(u8"按周{星期三}时间{09:30}"), gbkColumnByTools("select TXSZ from tctx where DJID = '" + id + "'"));
    EXPECT_EQ(utf8(u8"按周{星期三}时间{09:30}|5|"), gbkColumnByTools("select TXSZ || '|' || DJID || '|' || RQ from khlx where ID = " + id));

    // Without a rule only the card is written.
    RecordRow plain = card("只是通知", "");
    // The other reminder fields are still filled, so it is the missing rule and next time that
    // keep the row from being written.
    RecordRow none = reminder("", "");
    ASSERT_EQ("", save(plain, none, now));
    EXPECT_EQ("0", sqliteTool("select count(*) from tctx where DJID = '" + std::to_string(plain.getId()) + "'"));
}

TEST_F(ContactSaveTest, AReminderRowIsWrittenOnlyForATimeStillToComeCountedToTheEndOfItsMinute)
{
    struct Case {
        const char* next;
        bool written;
    };
    // now is 14:05:30: the minute 14:05 is still due.
    for (const Case& c : {Case{"2026-03-09 14:05", true}, Case{"2026-03-09 14:04", false}, Case{"2024-06-01 14:00", false},
                          Case{kNoReminderTime, false}, Case{"", false}, Case{"2026-03-09 14:06", true}}) {
        // Emptied in each round, so the count is 0 or 1 for this case alone and no row of an
        // earlier round is taken for a new one.
        writeElsewhere("delete from tctx");
        RecordRow existing = card("请来取机", "指定{2026-03-09}时间{14:05}");
        existing.setId(3);
        RecordRow r = reminder(existing.get("TXSZ"), c.next, "指定");
        ASSERT_EQ("", save(existing, r, now)) << c.next;
        EXPECT_EQ(c.written ? "1" : "0", sqliteTool("select count(*) from tctx where DJID = '3' and KID = 'khlx'")) << c.next;
        // The rule stays on the card either way.
        EXPECT_EQ(existing.get("TXSZ"), stored("select TXSZ from khlx where ID = 3"));
    }
}

TEST_F(ContactSaveTest, ASaveReplacesOnlyTheCardsOwnReminderRows)
{
    // Rows of other kinds whose DJID (an order) equals the card's ID, and another card's reminder.
    writeElsewhere("insert into tctx (ID, BH, DJID, KID, TXSZ) values (50, '3', '3', 'wxsj', 'x'), (51, '3', '3', '', 'y'), "
                   "(52, '5', '3', 'khlx', 'old'), (53, '6', '4', 'khlx', 'other card')");
    // Card 3 shares its number with DJID 3 of rows 50 and 51, so matching by DJID alone would
    // remove them too; KID has to be khlx as well.
    RecordRow existing = card("改过的", "按周{星期三}时间{09:30}");
    existing.setId(3);
    RecordRow r = reminder(existing.get("TXSZ"), "2026-03-11 09:30");
    ASSERT_EQ("", save(existing, r, now));
    // ID < 54 leaves out the row just written. Row 52, the card's old reminder, is gone, not
    // updated in place.
    EXPECT_EQ("50|wxsj\n51|\n53|khlx", sqliteTool("select ID, KID from tctx where ID < 54 order by ID"));
    EXPECT_EQ("3|按周{星期三}时间{09:30}", stored("select DJID || '|' || TXSZ from tctx where ID > 53 and KID = 'khlx'"));

    // Clearing the rule removes the card's reminder and keeps the others.
    RecordRow cleared = card("改过的", "");
    cleared.setId(3);
    RecordRow none = reminder("", "");
    ASSERT_EQ("", save(cleared, none, now));
    EXPECT_EQ("50\n51\n53", sqliteTool("select ID from tctx order by ID"));
    EXPECT_EQ("", stored("select TXSZ from khlx where ID = 3"));
}

TEST_F(ContactSaveTest, QuotesAndAmpersandsAreStoredAndAFailureRollsBackWhole)
{
    RecordRow c = card("O'Neil & 子 说 'ok'", "按周{星期三}时间{09:30}");
    c.set("HFNR", "it's & done");
    RecordRow r = reminder(c.get("TXSZ"), "2026-03-11 09:30");
    r.set("NR", c.get("TZNR"));
    ASSERT_EQ("", save(c, r, now));
    EXPECT_EQ("O'Neil & 子 说 'ok'|it's & done", stored("select TZNR || '|' || HFNR from khlx where ID = " + std::to_string(c.getId())));
    EXPECT_EQ("O'Neil & 子 说 'ok'", stored("select NR from tctx where KID = 'khlx'"));

    // The reminder's insert fails: the card's update goes back with it.
    writeElsewhere("drop table tctx");
    // The update of card 3 is valid in itself; only the missing tctx makes the batch fail. If the
    // card were written on its own, its new text would remain in khlx.
    RecordRow existing = card("不该写入", "按周{星期三}时间{09:30}");
    existing.setId(3);
    RecordRow again = reminder(existing.get("TXSZ"), "2026-03-11 09:30");
    EXPECT_NE("", save(existing, again, now));
    EXPECT_EQ("机器修好了", stored("select TZNR from khlx where ID = 3"));
    // The same for an insert: no card may be left behind when the batch fails.
    RecordRow fresh = card("新卡不该写入", "");
    EXPECT_NE("", save(fresh, r, now));
    EXPECT_EQ("0", sqliteTool("select count(*) from khlx where TZNR = '" + std::string("新卡不该写入") + "'"));
}

TEST_F(ContactSaveTest, ACardDeletedElsewhereIsNotWrittenAgain)
{
    writeElsewhere("delete from khlx where ID = 3");
    RecordRow existing = card("改过的", "");
    existing.setId(3);
    // With the row gone, save passes an empty loaded row beside a card with ID 3. That must give
    // the refusal and not an insert, which would bring the deleted card back.
    RecordRow none = reminder("", "");
    EXPECT_EQ(kContactCardGoneText, save(existing, none, now));
    EXPECT_EQ("0", sqliteTool("select count(*) from khlx where ID = 3"));
}

TEST_F(ContactSaveTest, DeletingACardTakesItsOwnRemindersAlong)
{
    writeElsewhere("insert into tctx (ID, BH, DJID, KID, TXSZ) values (50, '3', '3', 'wxsj', 'x'), (52, '5', '3', 'khlx', 'r1'), "
                   "(54, '5', '3', 'khlx', 'r2'), (53, '6', '4', 'khlx', 'other card')");
    ASSERT_EQ("", deleteContactCard(dbConnection.queryFirst("select * from khlx where ID = 3")));
    EXPECT_EQ("0", sqliteTool("select count(*) from khlx where ID = 3"));
    EXPECT_EQ("4\n7\n9", sqliteTool("select ID from khlx order by ID"));
    EXPECT_EQ("50\n53", sqliteTool("select ID from tctx order by ID"));
}

// A listed card deleted elsewhere, a new card saved for the order since: the delete is refused and
// the new card, which never takes the old one's ID, stays with its reminder.
TEST_F(ContactSaveTest, DeletingACardDeletedElsewhereIsRefusedAndLeavesTheCardSavedAfterIt)
{
    // Read before the foreign delete, like a row a list window still holds.
    const RecordRow listed = dbConnection.queryFirst("select * from khlx where ID = 9");
    writeElsewhere("delete from khlx where ID = 9");
    // No ID is given, so the database picks it. Were 9 used again, the query for ID > 9 would be
    // empty and the test would stop there.
    dbConnection.execute("insert into khlx (RQ, DJID, LB) values ('2026-12-14 09:41', '5', '电话')");
    ASSERT_EQ("", dbConnection.getLastError());
    const std::string theNewOne = sqliteTool("select * from khlx where ID > 9");
    ASSERT_NE("", theNewOne);
    // Starts as None, so Deleted can only have come from the call.
    Refusal refusal = Refusal::None;
    EXPECT_EQ("联系卡【" + contactCardName(listed) + "】已被其他工作站删除，本次没有写入任何数据。", deleteContactCard(listed, &refusal));
    EXPECT_EQ(Refusal::Deleted, refusal);
    EXPECT_EQ(theNewOne, sqliteTool("select * from khlx where ID > 9"));
}

TEST_F(ContactSaveTest, NeighboursStayWithinTheOrder)
{
    // Order 5 has cards 3, 7 and 9; true steps up, false steps down, and an empty string marks the
    // end. Card 4 lies between 3 and 7 but belongs to order 6, so it is passed over.
    EXPECT_EQ("7", neighbourContactCard("5", "3", true));
    EXPECT_EQ("9", neighbourContactCard("5", "7", true));
    EXPECT_EQ("", neighbourContactCard("5", "9", true));
    EXPECT_EQ("3", neighbourContactCard("5", "7", false));
    EXPECT_EQ("", neighbourContactCard("5", "3", false));
    // A new card lies above every card of its order.
    EXPECT_EQ("9", neighbourContactCard("5", "", false));
    EXPECT_EQ("", neighbourContactCard("5", "", true));
    // The quotes must be matched as part of the order's ID. Taken as part of the condition, they
    // would let cards be found.
    EXPECT_EQ("", neighbourContactCard("5' or '1'='1", "", false));
}

}  // namespace contactsavetest
