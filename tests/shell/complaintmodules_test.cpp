// A complaint entered through its module code after a real login: saved without an order.
#include "mainfixture.h"

#include "customers/complaintform.h"
#include "shell/modules.h"
#include "shell/modulewindows.h"
#include "support/operatorinput.h"

#include <algorithm>
#include <string>

namespace complaintmodules {

// Logs in, opens module 2141, fills in the complaint form from a scripted modal step and checks
// both the message shown and the row stored in ts.
TEST_F(MainFormTest, TheComplaintCodeSavesAComplaintWithoutAnOrder)
{
    sql("insert into ygsj (ID, BH, MC, YWY, XS, QXZID) values (8, 'G8', '李四', '真', '假', '真')");
    logInAndOpen();
    registerModuleWindows();
    bool shown = false;
    // Queued before openModule, which brings the form up. A failed ASSERT leaves only this lambda,
    // so shown stays false and the test stops below.
    platform::scriptedModalSteps().push_back([&shown](forms::Window& w) {
        auto* complaint = dynamic_cast<ComplaintForm*>(&w);
        ASSERT_NE(nullptr, complaint);
        shown = true;
        complaint->组合框受理人.choose(complaint->组合框受理人.count() - 1);
        complaint->组合框类别.setText("服务态度");
        testsupport::click(complaint->按钮保存.widget());
        forms::pumpEvents();
    });
    openModule("2141");
    forms::pumpEvents();
    ASSERT_TRUE(shown);
    EXPECT_NE(messages().end(), std::find(messages().begin(), messages().end(), std::string("保存完毕！")));
    // In SQLite, joining NULL with || makes the whole text NULL, hence the ifnull on both order
    // columns.
    EXPECT_EQ("35|||服务态度", value("select KID || '|' || ifnull(XID,'') || '|' || ifnull(LSID,'') || '|' || LB from ts"));
}

}  // namespace complaintmodules
