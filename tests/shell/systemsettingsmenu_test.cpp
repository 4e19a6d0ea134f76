// The system settings window reached from the main window: the menu opens it on 单位信息, a saved
// company name reaches the banner at once and after the next login, and the exit dialog opens it on
// 其它设置.
#include "admin/systemsettingsdata.h"
#include "admin/systemsettingsform.h"
#include "mainfixture.h"
#include "shell/modulewindows.h"
#include "support/operatorinput.h"

#include <functional>
#include <string>
#include <vector>

namespace settingsmenu {

class SystemSettingsMenuTest : public MainFormTest {
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        registerShellRoutines();
        registerSystemSettingsForm();
        systemSettingsTab = 0;
    }
    // 系统设置 chosen from the 系统管理 menu; the step looks at the window and fills it in.
    static void openFromMenu(MainForm& main, std::function<void(SystemSettingsForm&)> step)
    {
        platform::scriptedModalSteps().push_back([step](forms::Window& w) { step(dynamic_cast<SystemSettingsForm&>(w)); });
        platform::scriptedMenuChoices().push_back("系统设置");
        main.topMenu("&F 系统管理 ")->popup();
    }
    static void typeInto(forms::EditBox& box, const std::string& gbk)
    {
        testsupport::click(box.widget());
        testsupport::typeGbk(box.widget(), gbk);
    }
};

TEST_F(SystemSettingsMenuTest, ASavedCompanyNameShowsInTheBannerAtOnceAndAfterTheNextLogin)
{
    MainForm& main = logInAndOpen();
    EXPECT_EQ(kNoCompanyNameText, main.超级链接框1.text());
    const std::string name = "王'五&电器";
    openFromMenu(main, [name](SystemSettingsForm& form) {
        EXPECT_EQ(kCompanyPage, form.高级选择夹1.currentItem());
        typeInto(form.单位名称编辑框, name);
        testsupport::click(form.确定按钮1.widget());
    });
    EXPECT_EQ(messages(), std::vector<std::string>{"保存完毕"});
    EXPECT_EQ(name, main.超级链接框1.text());
    EXPECT_EQ(name, value("select json_extract(SZ, '$.单位名称') from sysinfo where ID=1"));

    destroyMainForm();
    MainForm& again = logInAndOpen();
    EXPECT_EQ(name, again.超级链接框1.text());
}

TEST_F(SystemSettingsMenuTest, TheExitDialogOpensTheOtherSettingsAndTheMenuAfterwardsTheCompanyPage)
{
    // The stored exit-backup folder is missing, so that 备份后退出 sends the operator to the settings.
    sql("update sysinfo set SZ=replace(SZ, '\"系统备份目录\":\"\"', '\"系统备份目录\":\"" + platform::systemPath(dir.gbkPath()) +
        "/gone\"') where ID=1");
    MainForm& main = logInAndOpen();
    int exitPage = -1, menuPage = -1;
    answerExitDialog("超级按钮备份退出");
    platform::scriptedModalSteps().push_back([&exitPage](forms::Window& w) {
        auto& form = dynamic_cast<SystemSettingsForm&>(w);
        exitPage = form.高级选择夹1.currentItem();
        EXPECT_EQ(kOtherPage, form.卷帘式菜单左.currentIndex());
        testsupport::click(form.取消按钮2.widget());
    });
    main.widget()->close();
    EXPECT_EQ(kOtherPage, exitPage);
    EXPECT_EQ(0, systemSettingsTab);
    ASSERT_EQ(&main, mainForm());

    openFromMenu(main, [&menuPage](SystemSettingsForm& form) { menuPage = form.高级选择夹1.currentItem(); });
    EXPECT_EQ(kCompanyPage, menuPage);
}

}  // namespace settingsmenu
