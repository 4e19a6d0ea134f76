// What the work-order window's pickers are given: the service-item filter by brand and category,
// and the where clause of the picked IDs.
#include "workorders/workordergrids.h"

#include <gtest/gtest.h>

namespace {

// A condition needs both its flag and an ID that is not blank or zero; 0.00000001 already counts
// as zero. The closing quote separates '3' from the next "and", so the expected text has no space
// there.
TEST(ServiceItemPicker, TheFilterRestrictsByTheChosenBrandAndCategoryWithoutBlanks)
{
    struct Case {
        bool byBrand;
        const char* brand;
        bool byCategory;
        const char* category;
        const char* filter;
    };
    // The last row doubles the quotes inside the ID, which keeps the whole text one SQL literal.
    for (const Case& c : {Case{true, "3", true, "8", "and PPID='3'and LBID='8'"},
                          Case{true, "", true, "8", "and LBID='8'"},
                          Case{true, "0", true, "0.00000001", ""},
                          Case{true, "3", false, "8", "and PPID='3'"},
                          Case{false, "3", false, "8", ""},
                          Case{true, "3' or '1'='1", false, "", "and PPID='3'' or ''1''=''1'"}}) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(c.filter, serviceItemPickerFilter(c.byBrand, c.brand, c.byCategory, c.category));
    }
}

// IDs are split at "|" and empty pieces dropped, so "|7||9|" gives the same clause as "7|9". With
// no ID left the result is empty, without a bare "where".
TEST(ServiceItemPicker, PickedIdsBecomeOneWhereClause)
{
    struct Case {
        const char* ids;
        const char* condition;
    };
    for (const Case& c : {Case{"", ""}, Case{"7", " where ID ='7'"}, Case{"|7||9|", " where ID ='7' or ID ='9'"},
                          Case{"7|9", " where ID ='7' or ID ='9'"}, Case{"|", ""},
                          Case{"7' or '1'='1", " where ID ='7'' or ''1''=''1'"}}) {
        SCOPED_TRACE(c.ids);
        EXPECT_EQ(c.condition, pickedIdsCondition(c.ids));
    }
}

}  // namespace
