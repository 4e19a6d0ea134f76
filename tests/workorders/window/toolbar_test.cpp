// The work-order toolbar clicked as the operator does: the audit and its cancellation, shown by
// the sqlite3 tool's view of the order, and the customer windows that are not built here.
#include "common/dialogs/messagebox.h"
#include "workorders/window/workorderfixture.h"

#include <QApplication>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

class WorkOrderToolbar : public WorkOrderWindowTest {
protected:
    static forms::SuperBtn* button(const ToolbarButtons& buttons, const std::string& tag)
    {
        for (const auto& ref : buttons)
            if (forms::SuperBtn* b = ref.get(); b && b->tag == tag) return b;
        return nullptr;
    }
    static void click(const ToolbarButtons& buttons, const std::string& tag)
    {
        forms::SuperBtn* b = button(buttons, tag);
        ASSERT_NE(nullptr, b) << tag;
        QTest::mouseClick(b->widget(), Qt::LeftButton);
        QApplication::processEvents();
    }
    void openOrder(const std::string& id, const std::function<void(WorkOrderForm&)>& check)
    {
        openDocument("1", id, 0, 1);
        ASSERT_NE(nullptr, currentWorkOrderWindow) << "the window did not open";
        check(*currentWorkOrderWindow);
    }
};

}  // namespace

TEST_F(WorkOrderToolbar, AuditFromTheToolbarAndItsCancellation)
{
    run("insert into wxsj (ID, BH, NO, KID, MDID, ZH, DWID, KHXM, GDDH, BX, HHZT, SH, WGRQ, RQ) values"
        " (40, 'WX-0040', 40, '1', '2', '0', '7', '李四家电', '13800000000', '保外', '在修', '', '2024-03-05', '2024-03-05 09:00')");
    openOrder("40", [&](WorkOrderForm& form) {
        click(workOrderMainToolbarButtons, "sh");
        EXPECT_EQ("3", scalar("select SH from wxsj where ID = 40")) << lastMessage();
        EXPECT_EQ("3", workOrderAuditState);
        form.savePng(renderingPath("audited-order"));

        // An audited order's bar is disabled; the menu "审核" still cancels the audit.
        EXPECT_FALSE(button(workOrderMainToolbarButtons, "xl4")->enabled());
        platform::scriptedMenuChoices().push_back("取消审核");
        platform::scriptedMessageAnswers().push_back(kMessageYes);
        EXPECT_EQ("取消审核", form.菜单审核.popup());
        EXPECT_EQ("1", scalar("select SH from wxsj where ID = 40")) << lastMessage();
        EXPECT_EQ("1", workOrderAuditState);
    });
}

TEST_F(WorkOrderToolbar, CustomerWindowsNotBuiltSaySo)
{
    run("insert into wxsj (ID, BH, NO, KID, MDID, ZH, DWID, KHXM, SH) values (41, 'WX-0041', 41, '1', '2', '0', '7', '李四家电', '')");
    openOrder("41", [&](WorkOrderForm&) {
        for (const char* tag : {"khhf", "wxzl", "djrz"}) {
            const std::size_t before = platform::shownMessages().size();
            click(workOrderSubToolbarButtons, tag);
            EXPECT_EQ(before + 1, platform::shownMessages().size()) << tag;
            EXPECT_EQ(windowNotAvailableText, lastMessage()) << tag;
        }
    });
}
