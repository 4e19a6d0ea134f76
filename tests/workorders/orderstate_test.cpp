// The state rule of entered dates over the blank database's states (在修 for 派工日期, 已发件 for
// 发件日期, 已完工 for 完工日期, 已审核 for 审核日期; none for 预约日期), the typed-length tip and what
// the edit timer does by the panel typed in last.
#include "figuresfixture.h"

#include "platform/dialogs.h"
#include "workorders/orderstate.h"

namespace {

using figurestest::FiguresTest;

// The rule works on two places, the state shown in the header panel and the order's record. The
// tests check both, because the date kept in the record decides whether the same date counts
// again.
class DateState : public FiguresTest {
protected:
    // Both places start in the same state, so that a change made by the rule stands out.
    void SetUp() override
    {
        FiguresTest::SetUp();
        setField(header, "HHZT", "待修");
        order.set("HHZT", "待修");
    }
    std::string apply(const std::string& key, const std::string& value)
    {
        return applyDateStateRule(key, value, order, header);
    }
    RecordRow order;
};

TEST_F(DateState, ADateMovesTheOrderIntoItsStateOnce)
{
    EXPECT_EQ("在修", apply("PGRQ", "2019-06-18 10:30"));
    EXPECT_EQ("在修", field(header, "HHZT"));
    EXPECT_EQ("2019-06-18 10:30", order.get("PGRQ"));

    // The state is changed by hand while the record still holds this PGRQ. Applying the same date
    // again answers an empty text, so the state chosen by hand is not overwritten.
    setField(header, "HHZT", "待件");
    EXPECT_EQ("", apply("PGRQ", "2019-06-18 10:30"));
    EXPECT_EQ("待件", field(header, "HHZT"));

    // A later date applies again; each date that has a state sets it in turn.
    EXPECT_EQ("在修", apply("PGRQ", "2019-06-19 08:00"));
    EXPECT_EQ("已完工", apply("WGRQ", "2019-06-20"));
    EXPECT_EQ("已发件", apply("FJRQ", "2019-06-21 09:00"));
    EXPECT_EQ("已发件", field(header, "HHZT"));
    EXPECT_EQ("2019-06-20", order.get("WGRQ"));
}

TEST_F(DateState, NoRealDateOrAnotherKeyChangesNothing)
{
    // 2019-02-30 has the right form but is no day of the calendar, and 2019-06 lacks its day. A
    // refused value is not put into the record either.
    for (const char* value : {"", "0000-00-00", "0000-00-00 00:00", "明天", "2019-02-30", "2019-06"}) {
        EXPECT_EQ("", apply("PGRQ", value)) << value;
        EXPECT_FALSE(order.has("PGRQ")) << value;
    }
    // A key outside the rule has no effect, and keys are compared with their case, so pgrq is not
    // PGRQ.
    EXPECT_EQ("", apply("RQ", "2019-06-18 10:30"));
    EXPECT_EQ("", apply("pgrq", "2019-06-18 10:30"));
    EXPECT_EQ("待修", field(header, "HHZT"));
    EXPECT_EQ(0u, messageCount());
}

TEST_F(DateState, ADateWithoutAStateRowIsTriedAgainLater)
{
    // Without a state for the date nothing is recorded. That is why the very same date takes
    // effect below, once ztk has a row for it; of the two rows, the one with I1 10 is taken.
    EXPECT_EQ("", apply("YYRQ", "2019-06-18 10:30"));
    EXPECT_FALSE(order.has("YYRQ"));
    run("insert into ztk (MC, ZHSJ, I1) values ('已预约', '预约日期', 10), ('再预约', '预约日期', 11)");
    EXPECT_EQ("已预约", apply("YYRQ", "2019-06-18 10:30"));
    EXPECT_EQ("已预约", field(header, "HHZT"));
}

TEST_F(DateState, ABlankStateNameChangesNothing)
{
    run("insert into ztk (MC, ZHSJ) values ('  ', '预约日期')");
    // The blank name is still returned as it stands, so a non-empty answer does not prove that the
    // header or the record changed.
    EXPECT_EQ("  ", apply("YYRQ", "2019-06-18 10:30"));
    EXPECT_EQ("待修", field(header, "HHZT"));
    EXPECT_FALSE(order.has("YYRQ"));
}

TEST_F(DateState, TheAuditDateOnlyAnswersTheState)
{
    // For SHRQ the state's name is only returned; the header and the record are left as they were.
    EXPECT_EQ("已审核", apply("SHRQ", "2024-03-15 10:30"));
    EXPECT_EQ("待修", field(header, "HHZT"));
    EXPECT_FALSE(order.has("SHRQ"));
}

TEST_F(DateState, AFailedReadIsShownAndChangesNothing)
{
    run("drop table ztk");
    // Cleared after the drop, so that the messages counted below come from the rule's own read.
    platform::clearShownMessages();
    EXPECT_EQ("", apply("PGRQ", "2019-06-18 10:30"));
    EXPECT_GE(messageCount(), 1u);
    EXPECT_EQ("待修", field(header, "HHZT"));
    EXPECT_FALSE(order.has("PGRQ"));
}

TEST_F(DateState, TheTypedLengthShowsForPhonesAndMachineNumbers)
{
    openField(header, "YDDH");
    EXPECT_EQ("11", typedLengthTip(header, "13800138000"));
    openField(header, "JH1");
    // Each Chinese character counts as two: 2 * 2 for 机号 and 4 for A1B2 make 8.
    EXPECT_EQ("8", typedLengthTip(header, "机号A1B2"));
    openField(header, "DWID");
    EXPECT_EQ("", typedLengthTip(header, "13800138000"));
}

TEST_F(DateState, TheTimerActsByThePanelTypedInLast)
{
    struct Case {
        int pending;
        FieldPanel* panel;
        const char* key;
        PendingEdit expected;
    };
    // The pending number must go with the field's panel: 3 with finance, 2 with feedback, 1 with
    // header. JCF therefore acts under 3 but not under 2, HJJE the other way round, and 0 and 4
    // give nothing even for a field that acts elsewhere.
    const std::vector<Case> cases = {
        {3, &finance, "JCF", PendingEdit::InspectionFee},    {3, &finance, "HJJE", PendingEdit::None},
        {2, &feedback, "HJJE", PendingEdit::ChargeAmount},   {2, &feedback, "WGRQ", PendingEdit::CompletionDate},
        {2, &feedback, "JCF", PendingEdit::None},            {1, &header, "PGRQ", PendingEdit::HeaderDate},
        {1, &header, "GJRQ", PendingEdit::HeaderDate},       {1, &header, "YDDH", PendingEdit::TypedLength},
        {0, &header, "PGRQ", PendingEdit::None},             {4, &finance, "JCF", PendingEdit::None},
    };
    for (const Case& c : cases) {
        // By the field typed into, whichever field is open when the timer fires.
        openField(finance, "YHJE");
        EXPECT_EQ(c.expected, pendingEditOf(c.pending, c.panel->findField(c.key), header, feedback, finance))
            << c.pending << " " << c.key;
    }
}

}  // namespace
