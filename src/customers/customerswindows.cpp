/*
 * Ties ten window names to factories that build the matching form, so that callers can open a
 * window by its name without including its header. The factories ignore the request they are
 * given; forms such as the contact card editor take their input from shared variables set
 * beforehand.
 */
#include "customers/customerswindows.h"

#include "common/modules/windowregistry.h"
#include "customers/complaintform.h"
#include "customers/complaintlistform.h"
#include "customers/contactcardeditform.h"
#include "customers/contactcardlistform.h"
#include "customers/customerconflictform.h"
#include "customers/followuplistform.h"
#include "customers/followupvisitform.h"
#include "customers/pointeditform.h"
#include "customers/pointtreeform.h"
#include "customers/satisfactionstatsform.h"

#include <memory>

// Has to run before one of these windows is opened by name. The compiler does not compare the
// names with the strings passed to openWindow, so a renamed entry needs its callers changed too.
// Each factory call builds a fresh form, so member state does not carry over from one opening to
// the next.
void registerCustomerWindows()
{
    registerWindow("FollowUpPointTreeForm", [](const WindowRequest&) { return std::make_unique<FollowUpPointTreeForm>(); });
    registerWindow("FollowUpListForm", [](const WindowRequest&) { return std::make_unique<FollowUpListForm>(); });
    registerWindow("FollowUpVisitForm", [](const WindowRequest&) { return std::make_unique<FollowUpVisitForm>(); });
    registerWindow("SatisfactionStatsForm", [](const WindowRequest&) { return std::make_unique<SatisfactionStatsForm>(); });
    registerWindow("ComplaintForm", [](const WindowRequest&) { return std::make_unique<ComplaintForm>(); });
    registerWindow("ComplaintListForm", [](const WindowRequest&) { return std::make_unique<ComplaintListForm>(); });
    registerWindow("ContactCardEditForm", [](const WindowRequest&) { return std::make_unique<ContactCardEditForm>(); });
    registerWindow("ContactCardListForm", [](const WindowRequest&) { return std::make_unique<ContactCardListForm>(); });
    registerWindow("CustomerConflictForm", [](const WindowRequest&) { return std::make_unique<CustomerConflictForm>(); });
    registerWindow("FollowUpPointEditForm", [](const WindowRequest&) { return std::make_unique<FollowUpPointEditForm>(); });
}
