// 取消 on the repair list's wait sheet while another workstation holds the file: the list says that
// nothing was read, with no box about a save, and none of the last search's rows, count or totals.
#include "orderlists/window/orderlistfixture.h"

#include "common/pagerbar.h"
#include "data/longread.h"
#include "platform/waitwindow.h"
#include "support/stoppedread.h"

namespace stoppedlisttest {

class StoppedList : public OrderListTest {
protected:
    void SetUp() override
    {
        OrderListTest::SetUp();
        installWaitWindow();
    }
    void TearDown() override
    {
        longread::setWatcher({});
        platform::setWaitWindowHandlers(nullptr, nullptr);
        platform::setWaitProgressHandler(nullptr);
        OrderListTest::TearDown();
    }
};

TEST_F(StoppedList, AStoppedSearchListsNothingAndAsksNothing)
{
    setIni("其它", "维修显示金额总计", "真");
    WorkOrderListForm& f = repairList();
    ASSERT_EQ((std::vector<std::string>{"4", "3", "2", "1"}), listed(f.高级表格1));
    ASSERT_NE(std::string::npos, f.简单超文本框1.content().find("共[4]"));
    platform::clearShownMessages();
    EXPECT_TRUE(testsupport::actStoppingTheRead(dir.file("kv_data.wdb"), [&f] { clickSearch(f); }));
    EXPECT_TRUE(platform::shownMessages().empty()) << platform::shownMessages().front().text;
    EXPECT_EQ(1, f.高级表格1.rowCount());
    EXPECT_NE(std::string::npos, f.简单超文本框1.content().find(kNothingReadText));
    EXPECT_EQ(std::string::npos, f.简单超文本框1.content().find("共["));
    f.setOuterSize(1100, 500);
    forms::pumpEvents();
    ASSERT_TRUE(f.savePng(testsupport::renderingPath("orderlists", "stopped_repairlist")));
    // The next search reads as ever, its count counted anew.
    clickSearch(f);
    EXPECT_EQ((std::vector<std::string>{"4", "3", "2", "1"}), listed(f.高级表格1));
    EXPECT_NE(std::string::npos, f.简单超文本框1.content().find("共[4]"));
}

}  // namespace stoppedlisttest
