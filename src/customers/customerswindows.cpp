#include "customers/customerswindows.h"

#include "common/modules/windowregistry.h"
#include "customers/followuplistform.h"
#include "customers/followupvisitform.h"
#include "customers/pointeditform.h"
#include "customers/pointtreeform.h"
#include "customers/satisfactionstatsform.h"

#include <memory>

void registerCustomerWindows()
{
    registerWindow("FollowUpPointTreeForm", [](const WindowRequest&) { return std::make_unique<FollowUpPointTreeForm>(); });
    registerWindow("FollowUpListForm", [](const WindowRequest&) { return std::make_unique<FollowUpListForm>(); });
    registerWindow("FollowUpVisitForm", [](const WindowRequest&) { return std::make_unique<FollowUpVisitForm>(); });
    registerWindow("SatisfactionStatsForm", [](const WindowRequest&) { return std::make_unique<SatisfactionStatsForm>(); });
    registerWindow("FollowUpPointEditForm", [](const WindowRequest&) { return std::make_unique<FollowUpPointEditForm>(); });
}
