#pragma once
// Contact cards (khlx) without their windows: the save of a card with its reminder row (tctx of
// kind "khlx") as one batch, the delete that takes the card's reminders along, the cards of an
// order for the list, and the step to a neighbouring card of the same order.
#include <string>

#include "data/record.h"
#include "data/writeguard.h"
#include "platform/datetime.h"

inline constexpr const char* kContactReminderKind = "khlx";
inline constexpr const char* kContactCardGoneText = "更新数据时获取原数据失败！";

// Writes the card (ID above 0: updated only while it reads as loaded, the card as the editor read it,
// else refused naming it, kContactCardGoneText when deleted; otherwise inserted, and the record
// receives its new ID) and replaces the card's own reminder rows by the reminder when its rule is
// set and its next time, to the end of that minute, is not before now. The reminder's DJID is set
// to the card; loaded becomes the card as the save stored it. "" or the failure, given after the
// rollback.
std::string saveContactWithReminder(RecordRow& card, RecordRow& loaded, RecordRow& reminder, platform::DateTime now);

// Whether a reminder row is written for that next time at the moment now.
bool reminderStillDue(const std::string& nextTime, platform::DateTime now);

// The card and its reminder rows in one batch, the card as the list read it (every khlx column it
// read): one deleted or changed elsewhere since is refused by its date, and nothing written. "" or
// the refusal or failure; refusal, when given, receives which.
std::string deleteContactCard(const RecordRow& listed, Refusal* refusal = nullptr);
// What a card is named by: its notice date as listed, else its date.
std::string contactCardName(const RecordRow& card);

// The cards of the order in stored order, each with its handler's name as "ygmc"; failure receives
// the read's message.
RecordList contactCardsOfOrder(const std::string& orderId, std::string& failure);

// The ID of the order's card nearest below (forward false) or above the ID; "" when there is none.
// An ID that is no number (a new card) lies above every card.
std::string neighbourContactCard(const std::string& orderId, const std::string& cardId, bool forward);

// The contact-card reminders due at the moment now (their next time reached, not yet shown): one
// notice line each for the notice window, with the link that opens the card, and each moved on to
// its rule's next time; a rule with no time left is marked read (YDBZ "1"). Read and moved under
// the write lock, so a reminder that another workstation has shown meanwhile is not shown twice;
// the lock is taken only when a reminder is due. "" when none is due or the work failed; failure,
// when given, receives why (another workstation's lock among others), and nothing was taken then.
std::string takeDueContactReminders(platform::DateTime now, std::string* failure = nullptr);
