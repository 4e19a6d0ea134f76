// The staff list reached from the menu 基础数据 > 员工信息 on the new database: the first member
// entered there is stored as a salesman and repairer with his warehouse.
#include "mainfixture.h"

#include "common/fieldpanel/fieldpanel.h"
#include "shell/modulewindows.h"
#include "staff/commissionschemeform.h"
#include "staff/staffeditform.h"
#include "staff/stafflistform.h"
#include "support/operatorinput.h"
#include "support/panelinput.h"

#include <QToolButton>

namespace {

// The checks inside the two window steps run while popup() is under way; the database checks after
// it read what the save left behind.
TEST_F(MainFormTest, StaffInformationMenuEntersTheFirstMember)
{
    MainForm& main = logInAndOpen();
    registerModuleWindows();
    // Read before the menu opens, since saving moves this number on and the last checks compare
    // against it.
    const std::string counter = value("select NO from klb where KMC='ygsj'");
    // Queued before the popup, and the edit window's step is queued inside it before 新增 is
    // clicked, so each window finds its step waiting when it opens.
    platform::scriptedModalSteps().push_back([](forms::Window& w) {
        auto& list = dynamic_cast<StaffListForm&>(w);
        platform::scriptedModalSteps().push_back([](forms::Window& ew) {
            auto& e = dynamic_cast<StaffEditForm&>(ew);
            EXPECT_EQ("001", e.staffFieldPanel.getFieldText(e.staffFieldPanel.findField("BH")));
            testsupport::typeAndEnter(e.staffFieldPanel, "MC", "张三");
            QTest::mouseClick(e.saveButton.widget(), Qt::LeftButton);
        });
        for (QToolButton* b : list.toolbar.widget()->findChildren<QToolButton*>())
            if (b->text().trimmed() == forms::toQ("新增")) testsupport::click(b);
        forms::pumpEvents();
        EXPECT_EQ("张三", list.grid.cellText(1, 2));
    });
    platform::scriptedMenuChoices().push_back("员工信息");
    main.topMenu("&D 基础数据")->popup();
    bool listShown = false;
    // A step that never ran would fail none of its own checks; this record of shown windows
    // catches that.
    for (const platform::ShownModal& m : platform::shownModals())
        listShown = listShown || (m.form == "StaffListForm" && m.caption == "员工信息");
    EXPECT_TRUE(listShown);
    const std::string id = value("select ID from ygsj where MC = '张三'");
    // ifnull keeps a null MM from turning the whole joined text null; an empty one leaves just the
    // closing bar.
    EXPECT_EQ("001|真|真|", value("select BH || '|' || YWY || '|' || QXZID || '|' || ifnull(MM, '') from ygsj where ID = " + id));
    // One member takes one number: a counter of 1 before must read 2 now.
    EXPECT_EQ(std::to_string(std::stoi(counter) + 1), value("select NO from klb where KMC='ygsj'"));
    EXPECT_EQ("张三库", value("select MC from kfsj where SXYGID = '" + id + "'"));
    EXPECT_TRUE(messages().empty());
}

TEST_F(MainFormTest, CommissionSchemeMenuOpensTheSchemeWindowWithItsPad)
{
    MainForm& main = logInAndOpen();
    registerModuleWindows();
    std::string keyCaption;
    platform::scriptedModalSteps().push_back([&](forms::Window& w) {
        auto& scheme = dynamic_cast<CommissionSchemeForm&>(w);
        // Without the key, keyCaption stays empty and the comparison with "<" below fails instead
        // of a null pointer being read.
        if (auto* key = scheme.findAs<forms::SuperBtn>("超级按钮2_20")) keyCaption = key->caption();
    });
    platform::scriptedMenuChoices().push_back("提成方案设置");
    main.topMenu("&S 员工")->popup();
    bool shown = false;
    for (const platform::ShownModal& m : platform::shownModals())
        shown = shown || (m.form == "CommissionSchemeForm" && m.caption == "提成方案");
    EXPECT_TRUE(shown);
    EXPECT_EQ("<", keyCaption);
    EXPECT_TRUE(messages().empty());
}

}  // namespace
