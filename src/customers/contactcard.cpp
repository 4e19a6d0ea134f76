/*
 * Stores, deletes and finds the contact cards in khlx and keeps their reminder rows in tctx in
 * step with them. Each write goes out as one batch, so a card and its reminder change together or
 * not at all. A reminder row belongs to a card through its DJID and the kind kContactReminderKind.
 * Saving replaces that row, and takeDueContactReminders later turns it into a notice, then moves
 * it to its next time or marks it read. Functions that can fail hand back a message, and an empty
 * one means success.
 */
#include "customers/contactcard.h"

#include "common/dates.h"
#include "customers/reminderrule.h"

#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/loadedrecord.h"
#include "data/generictables.h"
#include "data/sqlbuilder.h"
#include "data/sqltext.h"
#include "data/writeguard.h"
#include "documents/engineparts.h"

#include <vector>

namespace contactcard {

// Marks the insert whose new ID is wanted from the batch's reply, and stands in the reminder's
// DJID until that ID is known.
constexpr const char* kContactCardCapture = "_khlxid_";

// The card's own text inside the notice's HTML: its markup characters are shown, never obeyed.
std::string noticeText(const std::string& text)
{
    std::string out;
    // Each source byte is looked at once, so the "&" of an entity just added is not escaped again:
    // "a<b" becomes "a&lt;b". Going byte by byte does not split Chinese characters, as none of
    // these three codes occurs as a later byte of one in GBK or UTF-8.
    for (const char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

// The kind has to be part of the condition, because rows of another kind in tctx could carry the
// same number in DJID.
std::string ownReminders(const std::string& cardId)
{
    return "delete from tctx where DJID =" + quoteSql(cardId) + " and KID =" + quoteSql(kContactReminderKind);
}

}  // namespace contactcard

using namespace contactcard;

bool reminderStillDue(const std::string& nextTime, platform::DateTime now)
{
    platform::DateTime due = 0;
    // Text that is no date, and the empty date, count as no reminder at all.
    if (!platform::parseDateTime(nextTime, due) || platform::isEmptyDate(due)) return false;
    // The time is given to the minute, and the added seconds let it count until that minute ends:
    // a reminder for 08:30 is still due at 08:30:45 but not at 08:31:00.
    if (!platform::parseDateTime(nextTime + ":59", due)) return false;
    return platform::dateTimeToSerial(due) >= platform::dateTimeToSerial(platform::truncateToSecond(now));
}

std::string saveContactWithReminder(RecordRow& card, RecordRow& loaded, RecordRow& reminder, platform::DateTime now)
{
    const bool isNew = card.getId() <= 0;
    const std::string id = isNew ? std::string() : std::to_string(card.getId());
    std::string reply;
    RecordRow saved;
    const auto write = [&]() -> std::string {
        std::vector<std::string> batch;
        if (isNew) {
            // The ID is blanked in a copy, so the caller's card stays unchanged until the insert
            // has succeeded.
            RecordRow fresh = card;
            fresh.set("ID", "");
            batch.push_back(std::string(kContactCardCapture) + "insert into khlx " + sqlBuilder.buildCustomerContactText(fresh));
        } else {
            // The old reminder goes first and without condition. A card whose reminder was
            // switched off thus loses it, and one whose reminder changed does not end up with two.
            batch.push_back(ownReminders(id));
            batch.push_back("update khlx set " + sqlBuilder.buildCustomerContactText(card) + " where ID =" + quoteSql(id));
        }
        if (!reminder.view("TXSZ").empty() && reminderStillDue(reminder.get("TXRQ"), now)) {
            // A new card has no ID yet when the batch is built, so the capture name takes its
            // place; the caller's row receives the real number after the write.
            reminder.set("DJID", isNew ? std::string(kContactCardCapture) : id);
            reminder.set("KID", kContactReminderKind);
            batch.push_back("insert into tctx " + sqlBuilder.buildReminderText(reminder));
        }
        if (std::string failed = engine::runBatch(batch, &reply); !failed.empty()) return failed;
        // The card as this save left it, under the same lock: the editor's next save is its own.
        const std::string savedId = isNew ? documentTables.replyValue(reply, kContactCardCapture) : id;
        // Without a usable ID there is nothing to read back. The write still counts as done, and
        // loaded stays as it was.
        if (!engine::isPositiveId(savedId)) return {};
        std::string readFailure;
        const RecordList stored = engine::readRows("select * from khlx where ID =" + quoteSql(savedId), readFailure);
        if (!readFailure.empty()) return readFailure;
        if (stored.count() > 0) saved = stored.at(1);
        return {};
    };
    // A stored card is written only while it reads as the editor loaded it: another workstation's
    // save meanwhile is never undone.
    const std::string failure =
        isNew ? runUnderWriteLock(write)
              : writeLoadedRecord({"khlx", id, loaded, "联系卡“" + loaded.get("TZRQ") + "”", {}, {}, kContactCardGoneText},
                                  rowBuilderColumns("khlx"), write);
    if (!failure.empty()) return failure;
    // Taken over only after the whole write has succeeded: a save that failed leaves the caller's
    // comparison record as it was loaded.
    if (saved.getId() > 0) loaded = saved;
    if (isNew) {
        const std::string newId = documentTables.replyValue(reply, kContactCardCapture);
        if (engine::isPositiveId(newId)) {
            card.set("ID", newId);
            if (reminder.view("DJID") == kContactCardCapture) reminder.set("DJID", newId);
        }
    }
    return {};
}

std::string contactCardName(const RecordRow& card)
{
    // Falls back in steps: the notice date, then RQ, then the ID, so that a message can name a
    // card even without a date.
    const std::string date = card.get(card.view("TZRQ").empty() ? "RQ" : "TZRQ");
    return date.empty() ? card.get("ID") : date;
}

std::string deleteContactCard(const RecordRow& listed, Refusal* refusal)
{
    // As listed: a card deleted or answered elsewhere since is told, named by its date, and kept.
    const std::string cardId = listed.get("ID");
    ListedRow card = ListedRow::asListed("khlx", listed, {}, contactCardName(listed), "联系卡");
    return writeShown(
        &card, nullptr,
        [&] { return engine::runBatch({"delete from khlx where ID=" + quoteSql(cardId), ownReminders(cardId)}, nullptr, Nesting::JoinCaller); },
        {}, nullptr, refusal);
}

RecordList contactCardsOfOrder(const std::string& orderId, std::string& failure)
{
    return engine::readRows("select khlx.*, ygsj.MC as ygmc from khlx left join ygsj on ygsj.ID = khlx.YGID where khlx.DJID=" +
                                quoteSql(orderId) + " order by khlx.ID",
                            failure);
}

std::string neighbourContactCard(const std::string& orderId, const std::string& cardId, bool forward)
{
    // The sort direction goes with the comparison, so that the single row returned is the nearest
    // one. With cards 3, 5 and 9 and the ID 5, forward gives 9 and backward gives 3.
    const RecordRow row = documentTables.findCustomerContact(" where DJID=" + quoteSql(orderId) + (forward ? " and ID>" : " and ID<") +
                                                             quoteSql(cardId) + (forward ? " ORDER BY ID asc limit 0,1" : " ORDER BY ID desc limit 0,1"));
    return row.getId() > 0 ? std::to_string(row.getId()) : std::string();
}

std::string takeDueContactReminders(platform::DateTime now, std::string* failed)
{
    const std::string nowText = formatDate(now, 3);
    const std::string dueCondition = " from tctx where KID =" + quoteSql(kContactReminderKind) +
                                     " and ifnull(YDBZ,'') = '' and ifnull(TXRQ,'') <> '' and TXRQ <= " + quoteSql(nowText);
    // Every workstation asks each minute: only one with a reminder due takes the write lock, so that
    // the workstations do not meet on it every minute.
    std::string anyFailure;
    // This read outside the lock only decides whether the lock is worth taking; its rows are not
    // used.
    const bool anyDue = engine::readRows("select ID" + dueCondition + " limit 1", anyFailure).count() > 0;
    if (!anyFailure.empty() || !anyDue) {
        if (failed) *failed = anyFailure;
        return {};
    }
    std::string notices;
    const std::string failure = runUnderWriteLock([&]() -> std::string {
        std::string readFailure;
        // Read again under the lock, because another workstation may have handled the reminders in
        // between. No rows then means no notice and no failure.
        const RecordList due = engine::readRows("select ID, DJID, TXSZ, NR, TXRQ" + dueCondition + " order by TXRQ, ID", readFailure);
        if (!readFailure.empty() || due.count() == 0) return readFailure;
        std::vector<std::string> batch;
        std::string lines;
        for (const RecordRow& reminder : due) {
            const std::string id = reminder.get("ID");
            const std::string next = computeNextReminderTime(reminder.get("TXSZ"), now);
            // A rule that gives no later time is done; it is kept, marked read, until its card is saved again.
            if (next != kNoReminderTime && next > reminder.get("TXRQ"))
                batch.push_back("update tctx set TXRQ =" + quoteSql(next) + " where ID =" + quoteSql(id));
            else
                batch.push_back("update tctx set YDBZ = '1' where ID =" + quoteSql(id));
            lines += "【联系卡提醒】" + reminder.get("TXRQ") + "  " + noticeText(reminder.get("NR")) +
                     "  <a event=联系卡查看:" + reminder.get("DJID") + ">查看</a><br>\n";
        }
        const std::string written = engine::runBatch(batch);
        // The notices are released only once the rows have been moved on. If that failed they are
        // dropped, as the same reminders will be found due next time.
        if (written.empty()) notices = lines;
        return written;
    });
    if (failed) *failed = failure;
    return failure.empty() ? notices : std::string();
}
