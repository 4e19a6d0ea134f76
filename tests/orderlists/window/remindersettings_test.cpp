// The reminder and list settings window: the switches written at once to sys.ini, the arrangement
// combo, the template list (28-byte names, six at most, rename, delete) on its first page.
#include "orderlists/window/orderlistfixture.h"

#include "orderlists/remindersettingsform.h"
#include "admin/adminwindows.h"
#include "common/modules/windowinputs.h"
#include "support/htmlinput.h"
#include "support/renderingcheck.h"
#include "support/messageanswers.h"

#include <QPixmap>

#include <memory>
#include <string>

namespace remindersettingstest {

class ReminderSettings : public OrderListTest {
protected:
    std::unique_ptr<ReminderSettingsForm> openPage(int page)
    {
        reminderSettingsPage = page;
        auto f = std::make_unique<ReminderSettingsForm>();
        f->load();
        f->showNormal();
        forms::pumpEvents();
        return f;
    }
    std::string stored(const std::string& sql) { return testsupport::sqlite3Says(dir.file("kv_data.wdb"), sql); }
    static void answerInput(const std::string& text)
    {
        platform::scriptedModalSteps().push_back([text](forms::Window& w) {
            w.findAs<forms::EditBox>("编辑框_输入")->setText(text);
            w.findAs<forms::Button>("按钮_确定")->click();
        });
    }
};

TEST_F(ReminderSettings, SwitchesAreReadOnPageOneAndWrittenAtOnce)
{
    setIni("提醒设置", "微信提醒关闭", "真");
    setIni("提醒设置", "来电提醒关闭", "假");
    auto f = openPage(1);
    EXPECT_EQ(1, f->高级选择夹1.currentItem());
    EXPECT_TRUE(f->选择框微信关闭.checked());
    EXPECT_FALSE(f->选择框来电关闭2.checked());
    EXPECT_FALSE(f->选择框短信关闭1.checked());
    clickBox(f->选择框微信关闭);
    EXPECT_EQ("假", ini("提醒设置", "微信提醒关闭"));
    clickBox(f->选择框短信关闭1);
    EXPECT_EQ("真", ini("提醒设置", "短信提醒关闭"));
    EXPECT_EQ("<none>", ini("维修检测", "搜索区排列方式"));
    const std::string path = testsupport::renderingPath("orderlists", "reminder_settings_switches");
    ASSERT_TRUE(f->widget()->grab().save(QString::fromStdString(path)));
    EXPECT_GT(testsupport::darkPixels(testsupport::readRendering(path),
                                      testsupport::areaIn(f->widget(), f->选择框微信关闭.widget())), 20);
    f.reset();
    EXPECT_EQ(0, reminderSettingsPage);
}

TEST_F(ReminderSettings, TheListPageArrangesAndKeepsTemplates)
{
    run("insert into sysinfo (ID, BH, MC, SZ) values (901, 'rp_templet_setting', '" + std::string(27, 'a') + "', ''),"
        " (902, 'rp_templet_setting', '" + std::string(26, 'b') + "中文', '')");
    auto f = openPage(0);
    EXPECT_EQ(0, f->高级选择夹1.currentItem());
    EXPECT_EQ("6", f->组合框1.itemText(f->组合框1.currentIndex()));
    const std::string html = f->简单超文本框1.content();
    EXPECT_NE(std::string::npos, html.find(std::string(27, 'a') + "</font></a>   </td>"));
    EXPECT_NE(std::string::npos, html.find(std::string(26, 'b') + "中...</font></a></td>"));
    f->组合框1.choose(3);
    forms::pumpEvents();
    EXPECT_EQ("3", ini("维修检测", "搜索区排列方式"));

    // Rename with a quote, stored as typed.
    answerInput("前台'一");
    f->onListTemplateLink("修改:901");
    EXPECT_EQ("前台'一", stored("select MC from sysinfo where ID=901"));
    // Added up to six, then refused.
    for (const char* name : {"c1", "c2", "c3", "c4"}) {
        answerInput(name);
        testsupport::click(f->超级按钮新增模板.widget());
        forms::pumpEvents();
    }
    EXPECT_EQ("6", stored("select count(*) from sysinfo where BH='rp_templet_setting'"));
    EXPECT_EQ("c4", ini("列调整模板", "维修模板"));
    platform::clearShownMessages();
    testsupport::click(f->超级按钮新增模板.widget());
    forms::pumpEvents();
    EXPECT_EQ(std::vector<std::string>{"模板最多只能建6个。"}, shownTexts());
    testsupport::answerMessage("是");
    f->onListTemplateLink("删除:902");
    EXPECT_EQ("", stored("select ID from sysinfo where ID=902"));
    EXPECT_EQ(5, f->templates().count());
    const std::string path = testsupport::renderingPath("orderlists", "reminder_settings_lists");
    ASSERT_TRUE(f->widget()->grab().save(QString::fromStdString(path)));
    EXPECT_GT(testsupport::darkPixels(testsupport::readRendering(path),
                                      testsupport::areaIn(f->widget(), f->简单超文本框1.widget())), 50);
}

// The six are counted when one is added: templates another workstation added since the page listed
// them are kept, the seventh refused as when the list was full, and the page shows them all.
TEST_F(ReminderSettings, ATemplateAddedWhenAnotherWorkstationFilledTheSixIsRefused)
{
    run("insert into sysinfo (BH, MC, SZ) values ('rp_templet_setting', 't1', ''), ('rp_templet_setting', 't2', ''),"
        " ('rp_templet_setting', 't3', ''), ('rp_templet_setting', 't4', '')");
    auto f = openPage(0);
    ASSERT_EQ(4, f->templates().count());
    writeElsewhere("insert into sysinfo (BH, MC, SZ) values ('rp_templet_setting', 'w5', ''), ('rp_templet_setting', 'w6', '')");
    platform::clearShownMessages();
    answerInput("c7");
    testsupport::click(f->超级按钮新增模板.widget());
    forms::pumpEvents();
    EXPECT_EQ(std::vector<std::string>{"模板最多只能建6个。"}, shownTexts());
    EXPECT_EQ("6|", stored("select count(*) || '|' || ifnull(group_concat(case when MC = 'c7' then MC end), '') from sysinfo "
                           "where BH = 'rp_templet_setting'"));
    EXPECT_EQ(6, f->templates().count());
}

TEST_F(ReminderSettings, ADeleteOfATemplateDeletedElsewhereIsToldByItsNameAndLeavesTheList)
{
    run("insert into sysinfo (ID, BH, MC, SZ) values (901, 'rp_templet_setting', '前台', ''), (902, 'rp_templet_setting', '后台', '')");
    auto f = openPage(0);
    ASSERT_EQ(2, f->templates().count());
    // Another workstation deletes the newest template and adds one: it cannot take 902 again.
    testsupport::sqlite3Says(dir.file("kv_data.wdb"), "delete from sysinfo where ID = 902");
    run("insert into sysinfo (BH, MC, SZ) values ('rp_templet_setting', '新的', '')");
    platform::clearShownMessages();
    testsupport::answerMessage("是");
    f->onListTemplateLink("删除:902");
    EXPECT_EQ((std::vector<std::string>{"确定要删除当前模板信息吗？（后台）", "模板【后台】已被其他工作站删除，本次没有写入任何数据。"}),
              shownTexts());
    EXPECT_EQ("901\n903", stored("select ID from sysinfo where BH = 'rp_templet_setting' order by ID"));
    // The list reads its templates again: the deleted one is gone, the new one there.
    ASSERT_EQ(2, f->templates().count());
    EXPECT_EQ("903", f->templates().at(2).get("ID"));
}

// 修改 renames the template as the list showed it: one deleted or renamed elsewhere since is refused
// by its listed name and keeps what the other workstation left; the list reads its templates again,
// and a rename of the template as it now shows goes through.
TEST_F(ReminderSettings, ARenameOfATemplateChangedElsewhereIsRefusedByItsName)
{
    struct Case {
        const char* name;
        const char* elsewhere;
        const char* refusal;
        const char* left;  // the templates' names afterwards
    };
    const Case cases[] = {
        {"deleted elsewhere", "delete from sysinfo where ID = 902", "模板【后台】已被其他工作站删除，本次没有写入任何数据。", "前台"},
        {"renamed elsewhere", "update sysinfo set MC = '维修部' where ID = 902", "模板【后台】已被其他工作站修改，本次没有写入任何数据。",
         "前台\n维修部"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run("delete from sysinfo where BH = 'rp_templet_setting'");
        run("insert into sysinfo (ID, BH, MC, SZ) values (901, 'rp_templet_setting', '前台', ''), (902, 'rp_templet_setting', '后台', '')");
        auto f = openPage(0);
        ASSERT_EQ(2, f->templates().count());
        testsupport::sqlite3Says(dir.file("kv_data.wdb"), c.elsewhere);
        platform::clearShownMessages();
        answerInput("收银台");
        f->onListTemplateLink("修改:902");
        EXPECT_EQ(std::vector<std::string>{c.refusal}, shownTexts());
        EXPECT_EQ(c.left, stored("select group_concat(MC, char(10)) from (select MC from sysinfo where BH = 'rp_templet_setting' order by ID)"));
        ASSERT_EQ(std::string(c.left) == "前台" ? 1 : 2, f->templates().count()) << "the list is read again";
        if (f->templates().count() == 2) {
            platform::clearShownMessages();
            answerInput("收银台");
            f->onListTemplateLink("修改:902");
            EXPECT_TRUE(shownTexts().empty());
            EXPECT_EQ("收银台", stored("select MC from sysinfo where ID = 902"));
        }
    }
}

// A name typed for a new template shows as typed in the list: it adds no link to delete another
// template, and a click on it opens its own template.
TEST_F(ReminderSettings, ATypedTemplateNameShowsAsTypedAndAddsNoLink)
{
    registerAdminWindows();
    run("insert into sysinfo (ID, BH, MC, SZ) values (902, 'rp_templet_setting', '后台', '')");
    auto f = openPage(0);
    const std::string hostile = "x<a event=删除:902>";
    answerInput(hostile);
    testsupport::click(f->超级按钮新增模板.widget());
    forms::pumpEvents();
    const std::string id = stored("select ID from sysinfo where MC='x<a event=删除:902>'");
    ASSERT_NE("", id);
    forms::HtmlView& view = f->简单超文本框1.view();
    EXPECT_NE(std::string::npos, testsupport::shownText(view).find(hostile)) << testsupport::shownText(view);
    ASSERT_TRUE(f->widget()->grab().save(
        QString::fromStdString(testsupport::renderingPath("orderlists", "reminder_settings_typed_name"))));

    platform::clearShownMessages();
    platform::shownModals().clear();
    testsupport::answerMessage("是");
    platform::scriptedModalSteps().push_back([](forms::Window& w) { w.close(); });
    ASSERT_TRUE(testsupport::clickShownText(view, "删除:902"));
    platform::scriptedMessageAnswers().clear();
    platform::scriptedModalSteps().clear();
    EXPECT_EQ(std::vector<std::string>{}, shownTexts());
    EXPECT_EQ("902", stored("select ID from sysinfo where ID=902"));
    EXPECT_EQ(id, columnLayoutArgument);
    columnLayoutArgument.clear();
    columnLayoutKey.clear();
}

}  // namespace remindersettingstest
