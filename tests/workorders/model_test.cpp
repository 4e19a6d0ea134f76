// The rules of the work-order window that need no window: the list-valued header columns, the
// settlement panel's layout, the charges taken out of the feedback section, the browse filter.
#include "platform/json/jsonobject.h"
#include "workorders/workordermodel.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Cells = std::vector<std::vector<std::string>>;
using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST(WorkOrderModel, OtherFeesAreItemsOfNameAmountAndSettlement)
{
    // The last item needs no blank after it; the end of the text closes it too.
    EXPECT_EQ((Cells{{"上门费", "30", "用户结算"}, {"运输费", "12.5", "厂家结算"}}),
              splitOtherFees("上门费-30-用户结算 运输费-12.5-厂家结算"));
    // An item with fewer parts fills only the cells it has; a trailing blank makes no row.
    EXPECT_EQ((Cells{{"上门费", "30"}, {"运输费"}}), splitOtherFees("上门费-30 运输费 "));
    EXPECT_EQ(Cells{}, splitOtherFees(""));
}

TEST(WorkOrderModel, ApplianceParametersArePairsOfItemAndContent)
{
    EXPECT_EQ((Pairs{{"电压", "220V"}, {"功率", "1.5匹"}}), splitApplianceParameters("电压|220V|功率|1.5匹"));
    // Three pieces make one pair and a leftover item, which is dropped for want of a content.
    EXPECT_EQ((Pairs{{"电压", "220V"}}), splitApplianceParameters("电压|220V|功率"));
    EXPECT_EQ(Pairs{}, splitApplianceParameters(""));
    // A character whose GBK trail byte is 7C ("|") holds no separator.
    const std::string item = "\x81\x7C" "型";
    EXPECT_EQ((Pairs{{item, "A"}}), splitApplianceParameters(item + "|A"));
}

TEST(WorkOrderModel, TheSettlementLayoutShowsTheChargesUnlessTheFeedbackPanelDoes)
{
    // The two charges are shown in one place at a time. With true their width here is 0, which
    // hides the fields but keeps them in the layout, and the widths of the others do not depend on
    // the flag.
    for (const bool elsewhere : {false, true}) {
        JsonObject layout;
        ASSERT_TRUE(layout.parse(workOrderFinanceLayout(elsewhere)));
        EXPECT_EQ("服务反馈", layout.getText("c"));
        EXPECT_EQ("CS", layout.getText("n"));
        EXPECT_EQ(elsewhere ? "0" : "150", layout.getText("H.HJJE.w"));
        EXPECT_EQ(elsewhere ? "0" : "150", layout.getText("H.JCF.w"));
        EXPECT_EQ("130", layout.getText("H.YHJSDWID.w"));
        EXPECT_EQ("1", layout.getText("H.YHHJ.p"));
        EXPECT_EQ("5", layout.getText("H.JSDWID.t"));
        EXPECT_EQ("2", layout.getText("H.JSDWID.x"));
        EXPECT_EQ("-", layout.getText("H.hr.c"));
        EXPECT_EQ("1", layout.getText("H.hr.n"));
    }
}

TEST(WorkOrderModel, HidingTheFeedbackChargesZeroesOnlyTheirWidths)
{
    JsonObject layout;
    // HJJE stands in both sections of this definition, with width 90 in H and 150 in F. Only the
    // one in F may become 0, and its caption has to survive.
    ASSERT_TRUE(layout.parse(hideFeedbackCharges(
        R"({"H":{"HJJE":{"c":"收费","w":90}},"F":{"HJJE":{"c":"收费金额","w":150},"JCF":{"c":"检查费","w":150},"YYWH":{"w":660}}})")));
    EXPECT_EQ("0", layout.getText("F.HJJE.w"));
    EXPECT_EQ("0", layout.getText("F.JCF.w"));
    EXPECT_EQ("收费金额", layout.getText("F.HJJE.c"));
    EXPECT_EQ("660", layout.getText("F.YYWH.w"));
    EXPECT_EQ("90", layout.getText("H.HJJE.w"));
    // A definition without them gains nothing.
    ASSERT_TRUE(layout.parse(hideFeedbackCharges(R"({"F":{"CLJG":{"w":660}}})")));
    // Type 0 means that the path does not exist: setting a width must not create a field that the
    // definition lacks.
    EXPECT_EQ(0, layout.getType("F.JCF"));
}

TEST(WorkOrderModel, TheBrowseFilterNarrowsByStoreAndInstallation)
{
    struct Case {
        const char* store;
        const char* mode;
        const char* filter;
    };
    // The store condition brings its own leading " and" and is appended as it stands, before the
    // installation condition. Only mode "1" adds ZH; "0" and an empty mode add nothing. Store 3
    // with mode 1 gives the kind, then MDID, then ZH.
    for (const Case c : {Case{"", "0", " where KID ='1'"}, Case{" and MDID = '2'", "0", " where KID ='1' and MDID = '2'"},
                         Case{" and 1 = 0", "", " where KID ='1' and 1 = 0"}, Case{"", "1", " where KID ='1' and ZH ='1'"},
                         Case{" and MDID = '3'", "1", " where KID ='1' and MDID = '3' and ZH ='1'"}})
        EXPECT_EQ(c.filter, makeWorkOrderBrowseFilter("1", c.store, c.mode)) << c.store << c.mode;
}

TEST(WorkOrderModel, OnlyAnExactHabitCaptionTicksAnItem)
{
    // A known caption is returned unchanged, while a near miss such as 保存后新建 gives an empty text,
    // so no item gets ticked for it.
    EXPECT_EQ("习惯:保存后新增", savedHabitItem("习惯:保存后新增"));
    EXPECT_EQ("习惯:保存后关闭", savedHabitItem("习惯:保存后关闭"));
    EXPECT_EQ("", savedHabitItem("习惯:保存后新建"));
    EXPECT_EQ("", savedHabitItem(""));
}

}  // namespace
