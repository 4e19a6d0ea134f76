// An order taker's commission as a shop sets it up in the windows: the scheme written in the
// formula editor and checked there, the member tied to it in the staff editor, and the month paid
// in the payroll window and saved.
#include "payrollfixture.h"

#include "platform/messageanswers.h"
#include "staff/commissionschemeform.h"
#include "staff/payrollcalcform.h"
#include "staff/payrolltotals.h"
#include "staff/staffeditform.h"

#include <QComboBox>
#include <QTest>

#include <memory>
#include <string>

namespace {

using namespace payrollcol;

// Member 21 starts with no commission formula, so whatever commission the payroll shows can only
// come from the scheme the test writes and assigns.
class OrderTakerTest : public PayrollTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first: it clears the payroll day that the fixture's settings
        // may hold, and the rows below are written into what it prepares.
        PayrollTest::SetUp();
        clockAt(2024, 3, 10);
        payee("21", "B01", "受理员甲", "2000");
        // Taken by him and completed in March (two), in April (one); one of another member's.
        order({"301", "1", "21", "2024-03-01 09:00", "2024-03-05 10:00", "", "", "300"});
        order({"302", "1", "21", "2024-03-02 09:00", "2024-03-20 10:00", "", "", "500"});
        order({"303", "1", "21", "2024-03-25 09:00", "2024-04-02 10:00", "", "", "900"});
        order({"304", "1", "1", "2024-03-03 09:00", "2024-03-06 10:00", "", "", "700"});
    }
    // Tries the names prefix1, prefix2 and so on in each family until one is not found, so a gap
    // in the numbering ends that family's search. The first matching caption wins. The failure
    // recorded at the end does not stop the test; the check button is returned only because a
    // reference must refer to something.
    static forms::SuperBtn& button(CommissionSchemeForm& w, const std::string& caption)
    {
        for (const char* family : {"超级按钮2_", "超级按钮1_"})
            for (int n = 1; auto* b = w.findAs<forms::SuperBtn>(family + std::to_string(n)); ++n)
                if (b->caption() == caption) return *b;
        ADD_FAILURE() << "no button " << caption;
        return w.checkButton;
    }
    static void press(forms::SuperBtn& b)
    {
        testsupport::click(b.widget());
        forms::pumpEvents();
    }
    // The index counts from zero: Home goes to the first entry, then index 1 takes one Down before
    // Return. A list that is not dropped down fails the assertion, which leaves this helper but
    // not the calling test.
    static void chooseDropped(forms::ComboBox& list, int index)
    {
        ASSERT_TRUE(list.droppedDown());
        auto* view = static_cast<QComboBox*>(list.widget())->view();
        QTest::keyClick(view, Qt::Key_Home);
        for (int i = 0; i < index; ++i) QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Return);
        forms::pumpEvents();
    }
    static void answerName(const std::string& typed)
    {
        // The handler runs later, when the box opens, so it holds its own copy of the text and
        // must be registered before the action that opens the box.
        whenModal([typed](forms::Window& box) {
            auto* edit = box.findAs<forms::EditBox>("编辑框_输入");
            testsupport::click(edit->widget());
            testsupport::typeGbk(edit->widget(), typed);
            testsupport::click(box.findAs<forms::Button>("按钮_确定")->widget());
        });
    }
    static int rowOf(const PayrollCalcForm& w, const std::string& id)
    {
        // Row 0 holds the captions, which leaves 0 free to mean that the member has no row.
        for (int r = 1; r < w.grid.rowCount(); ++r)
            if (w.grid.cellText(r, StaffId) == id) return r;
        return 0;
    }
};

TEST_F(OrderTakerTest, ASchemeWrittenInTheEditorAndAssignedInTheStaffEditorIsPaid)
{
    {
        CommissionSchemeForm scheme;
        scheme.load();
        forms::pumpEvents();
        press(scheme.staffKindButton);
        chooseDropped(scheme.staffKindList, 1);
        // The scheme is pressed together one button at a time; the staff kind chosen above has
        // already put the first bracketed term into the formula.
        for (const char* key : {"*", "收费金额", "*", "0", ".", "1"}) press(button(scheme, key));
        ASSERT_EQ("<人员类别:受理员_维修>*<收费金额>*0.1", scheme.formulaBox.text());
        platform::clearShownMessages();
        press(scheme.checkButton);
        // The count is asserted before the first message is read, as indexing an empty list would
        // be undefined.
        ASSERT_EQ(1u, messages().size());
        EXPECT_NE(std::string::npos, messages()[0].find("您的公式检测正常：0.1")) << messages()[0];
        EXPECT_NE(std::string::npos, messages()[0].find("提成为 1000.00 元")) << messages()[0];
        platform::clearShownMessages();
        answerName("受理提成");
        clickTool(scheme.toolbar, "保存");
        EXPECT_EQ(std::vector<std::string>{" 保存成功！ "}, messages());
    }
    const std::string formulaId = sqliteTool("select ID from tcgs where MC = '受理提成'");
    // Member 21 was written with an empty TCID, so an empty ID here would match it below even if
    // nothing had been assigned.
    ASSERT_FALSE(formulaId.empty());

    // The editor takes its member from this shared variable, so it is set before the form is
    // created and loaded.
    staffEditId = "21";
    {
        StaffEditForm editor;
        editor.load();
        testsupport::clickField(editor.staffFieldPanel, "TCID", true);
        testsupport::chooseInDropDown("受理提成");
        platform::clearShownMessages();
        testsupport::click(editor.saveButton.widget());
        forms::pumpEvents();
        EXPECT_TRUE(messages().empty()) << lastMessage();
    }
    EXPECT_EQ(formulaId, sqliteTool("select TCID from ygsj where ID = 21"));

    // March by completion date: 300 + 500 of charges, a tenth of it.
    PayrollCalcForm payroll;
    payroll.load();
    forms::pumpEvents();
    const int row = rowOf(payroll, "21");
    ASSERT_GT(row, 0);
    EXPECT_EQ("80.00", payroll.grid.cellText(row, Commission));
    // Base pay 2000 plus the commission of 80.
    EXPECT_EQ("2080.00", payroll.grid.cellText(row, Total));
    auto* combo = static_cast<QComboBox*>(payroll.accountBox.widget());
    combo->setFocus();
    // Steps down until the entry whose data is 2 is current; the limit of ten keys keeps the loop
    // finite if no such entry comes up.
    for (int i = 0; i < 10 && payroll.accountBox.itemData(payroll.accountBox.currentIndex()) != 2; ++i)
        testsupport::key(combo, Qt::Key_Down);
    // The reply has to be waiting before the click, since saving puts up its question during it.
    answer("是");
    testsupport::click(payroll.saveButton.widget());
    forms::pumpEvents();
    EXPECT_EQ("保存成功！", lastMessage());
    EXPECT_EQ("80.0|2080.0", sqliteTool("select TC, HJ from gzmx where YGID = '21'"));
}

}  // namespace
